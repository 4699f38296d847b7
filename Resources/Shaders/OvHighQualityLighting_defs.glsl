// Per-fragment lighting: light and shadow uniforms, the light-contribution record, the four
// light models, the shadow lookups and the lighting sums.

/* OvDefine NB_LIGHTS OvMetaData { tracked_state=LightCount; } */
#ifndef NB_LIGHTS
#define NB_LIGHTS 0
#endif
/* OvDefine PACKED_LIGHT_TYPE OvMetaData { tracked_state=PackedLightType; } */
#ifndef PACKED_LIGHT_TYPE
#define PACKED_LIGHT_TYPE 0
#endif
/* OvDefine NB_SHADOW_LIGHTS OvMetaData { tracked_state=ShadowCasterLightCount; } */
#ifndef NB_SHADOW_LIGHTS
#define NB_SHADOW_LIGHTS 0
#endif

#define SHADOW_PCF_FILTER 1

#define SPOT_LIGHT 0
#define DIRECTIONAL_LIGHT 1
#define POINT_LIGHT 2
#define AMBIENT_LIGHT 3
#define GET_PACKEDLIGHT_TYPE(packed, index) (((packed) >> (2 * (index))) & 3)

#if NB_LIGHTS > 0
uniform vec3 uOvLightsPos[NB_LIGHTS];
/* OvMetaData { tracked_state=LightPositionViewSpace; } */
uniform vec3 uOvLightsDirection[NB_LIGHTS];
/* OvMetaData { tracked_state=LightDirectionViewSpace; } */
uniform int uOvLightsType[NB_LIGHTS];
/* OvMetaData { tracked_state=LightType; } */
uniform vec4 uOvLightsAmbient[NB_LIGHTS];
/* OvMetaData { tracked_state=LightAmbientColor; reinterpret_type=OvColor; } */
uniform vec4 uOvLightsDiffuse[NB_LIGHTS];
/* OvMetaData { tracked_state=LightDiffuseColor; reinterpret_type=OvColor; } */
uniform vec4 uOvLightsSpecular[NB_LIGHTS];
/* OvMetaData { tracked_state=LightSpecularColor; reinterpret_type=OvColor; } */
uniform float uOvLightsSpotCosCutOff[NB_LIGHTS];
/* OvMetaData { tracked_state=LightCosCutOff; } */
uniform float uOvLightsBeamWidth[NB_LIGHTS];
/* OvMetaData { tracked_state=LightBeamWidth; } */
uniform vec3 uOvLightsAttenuation[NB_LIGHTS];
/* OvMetaData { tracked_state=LightAttenuation; } */

// From each light to the vertex, in eye space.
varying vec3 vLightVector[NB_LIGHTS];
#endif

#if NB_SHADOW_LIGHTS > 0
uniform sampler2DShadow uOvLightShadowMap[NB_SHADOW_LIGHTS];
/* OvMetaData { tracked_state=LightShadowMap; } */
uniform vec2 uOvLightShadowMapPixelOffset[NB_SHADOW_LIGHTS];
/* OvMetaData { tracked_state=LightShadowMapPixelOffset; } */
uniform mat4 uOvLightShadowModelViewProjBiasMatrix[NB_SHADOW_LIGHTS];
/* OvMetaData { tracked_state=LightShadowModelViewProjBiasMatrix; } */

// The object-space position, for the shadow lookups.
varying vec4 vObjectPosition;
#endif

struct OvLightContribution
{
  vec4 mA;
  vec4 mD;
  vec4 mS;
};

OvLightContribution ambientLight(vec4 la, vec4 ma)
{
  OvLightContribution result;
  result.mA = la * ma;
  result.mD = vec4(0.0, 0.0, 0.0, 1.0);
  result.mS = vec4(0.0, 0.0, 0.0, 1.0);
  return result;
}

OvLightContribution directionalLight(vec3 n, vec3 e, vec3 direction, vec4 la, vec4 ld, vec4 ls, vec4 ma, vec4 md,
                                     vec4 ms, float shininess)
{
  n = normalize(n);
  e = normalize(e);
  vec3 l = normalize(direction);
  OvLightContribution result = ambientLight(la, ma);
  float lambert = dot(n, -l);
  if (lambert > 0.0) {
    result.mD = ld * md * lambert;
    result.mS = ls * ms * pow(max(dot(reflect(l, n), e), 0.0), shininess);
  }
  return result;
}

OvLightContribution pointLight(vec3 n, vec3 e, vec3 lightVector, vec3 attenuation, vec4 la, vec4 ld, vec4 ls,
                               vec4 ma, vec4 md, vec4 ms, float shininess)
{
  float d = length(lightVector);
  OvLightContribution result = directionalLight(n, e, lightVector, la, ld, ls, ma, md, ms, shininess);
  float factor = 1.0 / (attenuation.x + attenuation.y * d + attenuation.z * d * d);
  result.mD *= factor;
  result.mS *= factor;
  return result;
}

OvLightContribution spotLight(vec3 n, vec3 e, vec3 lightVector, vec3 direction, float cosCutOff, vec3 attenuation,
                              float beamWidth, vec4 la, vec4 ld, vec4 ls, vec4 ma, vec4 md, vec4 ms, float shininess)
{
  n = normalize(n);
  e = normalize(e);
  float d = length(lightVector);
  vec3 v = normalize(lightVector);
  OvLightContribution result = ambientLight(la, ma);
  float lambert = dot(n, -v);
  float cosAngle = dot(v, normalize(direction));
  if (lambert > 0.0 && cosAngle > cosCutOff) {
    float fading = pow(clamp((cosAngle - cosCutOff) / (1.0 - cosCutOff), 0.0, 1.0), beamWidth);
    float factor = fading / (attenuation.x + attenuation.y * d + attenuation.z * d * d);
    result.mD = ld * md * lambert * factor;
    result.mS = ls * ms * pow(max(dot(reflect(v, n), e), 0.0), shininess) * factor;
  }
  return result;
}

#if NB_SHADOW_LIGHTS > 0 && !defined(OV_VERTEX_PROGRAM)
// One depth comparison: 0 in the shadow, 1 lit.
float shadowLookup(sampler2DShadow map, vec4 c)
{
#if __VERSION__ >= 140
  return textureProj(map, c);
#else
  return shadow2DProj(map, c).r;
#endif
}

float getShadow(sampler2DShadow map, vec4 c, vec2 pixelOffset)
{
#if SHADOW_PCF_FILTER
  float sum = 0.0;
  for (float y = -1.5; y <= 1.5; y += 1.0)
    for (float x = -1.5; x <= 1.5; x += 1.0)
      sum += shadowLookup(map, c + vec4(x * pixelOffset.x * c.w, y * pixelOffset.y * c.w, 0.0, 0.0));
  return sum / 16.0;
#else
  return shadowLookup(map, c);
#endif
}

// Beyond the light's far plane everything is lit.
float getShadowWithFix(sampler2DShadow map, vec4 c, vec2 pixelOffset)
{
  if (c.z >= 1.0)
    return 1.0;
  return getShadow(map, c, pixelOffset);
}
#endif

#ifndef OV_VERTEX_PROGRAM
// The sum over the lights; each light's model is chosen when the program is compiled.
OvLightContribution totalLightContribution(vec3 n, vec3 e, vec4 specular, float shininess)
{
  OvLightContribution total;
  total.mA = vec4(0.0, 0.0, 0.0, 1.0);
  total.mD = vec4(0.0, 0.0, 0.0, 1.0);
  total.mS = vec4(0.0, 0.0, 0.0, 1.0);
  OvLightContribution light;
  vec4 ma = getMaterialAmbient();
  vec4 md = getMaterialDiffuse();
  $ovFor(%i%,atomic,0,NB_LIGHTS,1)
#if GET_PACKEDLIGHT_TYPE(PACKED_LIGHT_TYPE, %i%) == SPOT_LIGHT
  light = spotLight(n, e, vLightVector[%i%], uOvLightsDirection[%i%], uOvLightsSpotCosCutOff[%i%],
                    uOvLightsAttenuation[%i%], uOvLightsBeamWidth[%i%], uOvLightsAmbient[%i%], uOvLightsDiffuse[%i%],
                    uOvLightsSpecular[%i%], ma, md, specular, shininess);
#if %i% < NB_SHADOW_LIGHTS
  {
    float shadow = getShadow(uOvLightShadowMap[%i%], uOvLightShadowModelViewProjBiasMatrix[%i%] * vObjectPosition,
                             uOvLightShadowMapPixelOffset[%i%]);
    light.mD *= shadow;
    light.mS *= shadow;
  }
#endif
#elif GET_PACKEDLIGHT_TYPE(PACKED_LIGHT_TYPE, %i%) == DIRECTIONAL_LIGHT
  light = directionalLight(n, e, uOvLightsDirection[%i%], uOvLightsAmbient[%i%], uOvLightsDiffuse[%i%],
                           uOvLightsSpecular[%i%], ma, md, specular, shininess);
#if %i% < NB_SHADOW_LIGHTS
  {
    float shadow = getShadowWithFix(uOvLightShadowMap[%i%],
                                    uOvLightShadowModelViewProjBiasMatrix[%i%] * vObjectPosition,
                                    uOvLightShadowMapPixelOffset[%i%]);
    light.mD *= shadow;
    light.mS *= shadow;
  }
#endif
#elif GET_PACKEDLIGHT_TYPE(PACKED_LIGHT_TYPE, %i%) == POINT_LIGHT
  light = pointLight(n, e, vLightVector[%i%], uOvLightsAttenuation[%i%], uOvLightsAmbient[%i%],
                     uOvLightsDiffuse[%i%], uOvLightsSpecular[%i%], ma, md, specular, shininess);
#else
  light = ambientLight(uOvLightsAmbient[%i%], ma);
#endif
  total.mA += light.mA;
  total.mD += light.mD;
  total.mS += light.mS;
  $endFor(%i%)
  return total;
}

vec4 applyLighting(vec4 base, vec3 normal, vec4 emissive, vec4 specular, float shininess)
{
  OvLightContribution light = totalLightContribution(normal, vEyeVector, specular, shininess);
  vec4 ambient = clamp(light.mA + emissive, 0.0, 1.0);
  return base * ambient + base * light.mD + light.mS;
}

vec4 applyLightingWithReflection(vec4 base, vec3 normal, vec4 emissive, vec4 specular, float shininess,
                                 float reflectionFactor, vec4 reflection)
{
  OvLightContribution light = totalLightContribution(normal, vEyeVector, specular, shininess);
  vec4 ambient = clamp(light.mA + emissive, 0.0, 1.0);
  return base * ambient + base * (1.0 - reflectionFactor) * light.mD + reflectionFactor * reflection + light.mS;
}
#endif
