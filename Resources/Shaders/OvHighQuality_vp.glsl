// Per-fragment lit material, vertex stage: skinning, eye-space normal and tangent frame,
// light vectors, texture coordinates and draping of the position.

#include "OvHighQuality_defs.glsl"
#include "OvHighQualityLighting_defs.glsl"
#include "OvDraping_defs.glsl"

void main()
{
#if MATERIAL_COLOR_TRACK_MODE != MATERIAL_COLOR_TRACK_MODE_NONE
  vVertexColor = aColor;
#endif

#if NB_BONES > 0
  int bone1 = int(aSkinningWeight.x);
  int bone2 = int(aSkinningWeight.z);
  float weight1 = aSkinningWeight.y;
  float weight2 = aSkinningWeight.w;
  vec4 position = weight1 * (uBonesMatrix[bone1] * aPosition) + weight2 * (uBonesMatrix[bone2] * aPosition);
  position.w = 1.0;
  mat3 skin1 = upperLeft3x3(uBonesMatrix[bone1]);
  mat3 skin2 = upperLeft3x3(uBonesMatrix[bone2]);
  vNormal = normalize(uOvNormalMatrix * (weight1 * (skin1 * aNormal) + weight2 * (skin2 * aNormal)));
#if HAS_NORMAL_MAP
  vTangent = normalize(uOvNormalMatrix * (weight1 * (skin1 * aTangent) + weight2 * (skin2 * aTangent)));
  vBinormal = normalize(uOvNormalMatrix * (weight1 * (skin1 * aBinormal) + weight2 * (skin2 * aBinormal)));
#endif
#else
  vec4 position = aPosition;
  vNormal = normalize(uOvNormalMatrix * aNormal);
#if HAS_NORMAL_MAP
  vTangent = normalize(uOvNormalMatrix * aTangent);
  vBinormal = normalize(uOvNormalMatrix * aBinormal);
#endif
#endif

  vec4 eyePosition = uOvModelViewMatrix * position;
  vEyeVector = -eyePosition.xyz;

#if NB_LIGHTS > 0
  $ovFor(%i%,atomic,0,NB_LIGHTS,1)
  vLightVector[%i%] = eyePosition.xyz - uOvLightsPos[%i%];
  $endFor(%i%)
#endif

#if HAS_REFLECTION_MAP
  vec3 r = reflect(normalize(eyePosition.xyz), vNormal);
  float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
  vReflectionTexCoord = vec2(r.x / m + 0.5, r.y / m + 0.5);
#endif
#if HAS_DIFFUSE_AND_OPACITY_MAP0
  vDiffuseMap0TexCoord = aDiffuseAndOpacityMap0TexCoord;
#elif HAS_DIFFUSE_MAP0
  vDiffuseMap0TexCoord = aDiffuseMap0TexCoord;
#endif
#if HAS_DIFFUSE_MAP1
  vDiffuseMap1TexCoord = aDiffuseMap1TexCoord;
#endif
#if HAS_NORMAL_MAP
  vNormalMapTexCoord = aNormalMapTexCoord;
#endif
#if HAS_SPECULAR_AND_SHININESS_MAP
  vSpecularMapTexCoord = aSpecularAndShininessMapTexCoord;
#elif HAS_SPECULAR_MAP
  vSpecularMapTexCoord = aSpecularMapTexCoord;
#endif
#if HAS_SHININESS_MAP
  vShininessMapTexCoord = aShininessMapTexCoord;
#endif
#if HAS_OPACITY_MAP
  vOpacityMapTexCoord = aOpacityMapTexCoord;
#endif
#if HAS_EMISSIVE_MAP
  vEmissiveMapTexCoord = aEmissiveMapTexCoord;
#endif

#if NB_SHADOW_LIGHTS > 0
  vObjectPosition = position;
#endif

  gl_ClipVertex = uOvModelViewMatrix * position;
#if PROJECTION_VECTOR != 0
  eyePosition = applyDrapingVertex(eyePosition);
#endif
  gl_Position = uOvProjectionMatrix * eyePosition;
}
