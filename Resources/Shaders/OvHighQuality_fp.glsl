// Per-fragment lit material, fragment stage: normal, specular, shininess, reflection,
// emissive and opacity maps, fog, draping and the level-of-detail dither. The second output
// holds the view-space normal and the linear depth for the ambient-occlusion pass.

#include "OvHighQuality_defs.glsl"
#include "OvHighQualityLighting_defs.glsl"
#include "OvFogFunctions.glsl"
#include "OvDraping_defs.glsl"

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

#if HAS_NORMAL_MAP
  vec3 texel = texture2D(uOvNormalMap, vNormalMapTexCoord).xyz * 2.0 - 1.0;
  vec3 normal = mat3(vTangent, vBinormal, vNormal) * texel;
#else
  vec3 normal = vNormal;
#endif

  vec4 base = getDiffuse();
#if HAS_EMISSIVE_MAP
  vec4 emissive = texture2D(uOvEmissiveMap, vEmissiveMapTexCoord) + getMaterialEmissive();
#else
  vec4 emissive = getMaterialEmissive();
#endif

#if HAS_SPECULAR_AND_SHININESS_MAP
  vec4 specularTexel = texture2D(uOvSpecularAndShininessMap, vSpecularMapTexCoord);
  vec4 specular = vec4(specularTexel.rgb * getMaterialSpecularIntensity(), 1.0);
  float shininess = specularTexel.a * 128.0;
#elif HAS_SPECULAR_MAP && HAS_SHININESS_MAP
  vec4 specular = vec4(texture2D(uOvSpecularMap, vSpecularMapTexCoord).rgb * getMaterialSpecularIntensity(), 1.0);
  float shininess = texture2D(uOvShininessMap, vSpecularMapTexCoord).a * 128.0;
#elif HAS_SPECULAR_MAP
  vec4 specular = vec4(texture2D(uOvSpecularMap, vSpecularMapTexCoord).rgb * getMaterialSpecularIntensity(), 1.0);
  float shininess = getMaterialShininess();
#elif HAS_SHININESS_MAP
  vec4 specular = getMaterialSpecular();
  float shininess = texture2D(uOvShininessMap, vShininessMapTexCoord).a * 128.0;
#else
  vec4 specular = getMaterialSpecular();
  float shininess = getMaterialShininess();
#endif

#if PROJECTION_VECTOR != 0
  base = drape3D(base);
#endif

#if HAS_REFLECTION_MAP
  vec4 reflection = texture2D(uOvReflectionMap, vReflectionTexCoord);
#if HAS_SPECULAR_MAP || HAS_SPECULAR_AND_SHININESS_MAP
  reflection *= specular;
#endif
  vec4 colour = applyLightingWithReflection(base, normal, emissive, specular, shininess,
                                            getMaterialReflectionFactor(), reflection);
#else
  vec4 colour = applyLighting(base, normal, emissive, specular, shininess);
#endif

  colour.rgb = applyFog(colour.rgb, vEyeVector.z);

#if HAS_OPACITY_MAP
  colour.a = texture2D(uOvOpacityMap, vOpacityMapTexCoord).a;
#else
  colour.a = base.a;
#endif
  colour.a *= getMaterialOpacity();

  gl_FragData[0] = colour;
  mat3 view = mat3(uOvViewMatrix[0].xyz, uOvViewMatrix[1].xyz, uOvViewMatrix[2].xyz);
  float linearDepth = (vEyeVector.z - uOvNearFar.x) / (uOvNearFar.y - uOvNearFar.x);
  gl_FragData[1] = vec4(view * normal * 0.5 + 0.5, linearDepth);
}
