// Per-vertex lit material, fragment stage: textures, one shadow map, reflection, fog and the
// level-of-detail dither.

#include "OvLowQuality_defs.glsl"
#include "OvFogFunctions.glsl"

void main()
{
#if LOD_FADE_MODE > 0 && NB_SHADOW_LIGHTS == 0
  float dither = texture2D(uOvBayerMap, gl_FragCoord.xy / 16.0).r;
#if LOD_FADE_MODE == 1
  if (dither > uOvLodFadeValue)
    discard;
#else
  if (!(dither > uOvLodFadeValue))
    discard;
#endif
#endif

  vec4 base = getDiffuse();
#if HAS_EMISSIVE_MAP
  vec4 ambient = clamp(vLightAmbient + texture2D(uOvEmissiveMap, vEmissiveMapTexCoord), 0.0, 1.0);
#else
  vec4 ambient = vLightAmbient;
#endif
  vec4 diffuse = vLightDiffuse;
  vec4 specular = vLightSpecular;
#if HAS_REFLECTION_MAP
  vec4 reflection = texture2D(uOvReflectionMap, vReflectionTexCoord);
#endif

#if NB_SHADOW_LIGHTS > 0
  vec4 c = uOvLightShadowModelViewProjBiasMatrix * vObjectPosition;
  float shadow = 1.0;
  if (c.z < 1.0) {
#if __VERSION__ >= 140
    shadow = textureProj(uOvLightShadowMap, c);
#else
    shadow = shadow2DProj(uOvLightShadowMap, c).r;
#endif
  }
#if HAS_REFLECTION_MAP
  vec4 colour = base * ambient + (reflection + base) * diffuse * shadow + specular * shadow;
#else
  vec4 colour = base * ambient + base * diffuse * shadow + specular * shadow;
#endif
#else
#if HAS_REFLECTION_MAP
  vec4 colour = base * ambient + (1.0 - uOvReflectionFactor) * base * diffuse + uOvReflectionFactor * reflection +
                specular;
#else
  vec4 colour = base * ambient + base * diffuse + specular;
#endif
#endif

  colour.rgb = applyFog(colour.rgb, vFogCoord);
#if HAS_OPACITY_MAP
  colour.a = texture2D(uOvOpacityMap, vOpacityMapTexCoord).a;
#else
  colour.a = base.a;
#endif
  colour.a *= getMaterialOpacity();
  gl_FragData[0] = colour;
}
