// Fog: linear, exponential and squared exponential, for a fog coordinate d (the distance
// along the view direction).

/* OvDefine IS_FOG_ENABLED OvMetaData { tracked_state=FogState; } */
#ifndef IS_FOG_ENABLED
#define IS_FOG_ENABLED 0
#endif
/* OvDefine FOG_MODE OvMetaData { tracked_state=FogMode; } */
#ifndef FOG_MODE
#define FOG_MODE 0
#endif

#define LINEAR_FOG 0
#define EXP_FOG 1
#define EXP2_FOG 2

uniform vec4 uOvFogColor;
/* OvMetaData { tracked_state=FogColor; reinterpret_type=OvColor; } */
uniform vec3 uOvFogParameters;
/* OvMetaData { tracked_state=FogDensityStartEndDistancePacked; } */

vec3 linearFog(vec3 colour, float d)
{
  float f = clamp((uOvFogParameters.z - d) / (uOvFogParameters.z - uOvFogParameters.y), 0.0, 1.0);
  return mix(uOvFogColor.rgb, colour, f);
}

vec3 expFog(vec3 colour, float d)
{
  float f = clamp(exp(-uOvFogParameters.x * d), 0.0, 1.0);
  return mix(uOvFogColor.rgb, colour, f);
}

vec3 exp2Fog(vec3 colour, float d)
{
  float density = uOvFogParameters.x * d;
  float f = clamp(exp(-density * density), 0.0, 1.0);
  return mix(uOvFogColor.rgb, colour, f);
}

vec3 applyFog(vec3 colour, float d)
{
#if IS_FOG_ENABLED == 0
  return colour;
#elif FOG_MODE == LINEAR_FOG
  return linearFog(colour, d);
#elif FOG_MODE == EXP_FOG
  return expFog(colour, d);
#else
  return exp2Fog(colour, d);
#endif
}
