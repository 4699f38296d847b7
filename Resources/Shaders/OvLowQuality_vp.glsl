// Per-vertex lit material, vertex stage: skinning, the four light models and the lighting
// sums, handed to the fragment stage with the texture coordinates.

#include "OvLowQuality_defs.glsl"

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

void main()
{
#if (MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_DIFFUSE || MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_AMBIENT_AND_DIFFUSE)
  vVertexOpacity = aColor.a;
#endif

#if NB_BONES > 0
  int bone1 = int(aSkinningWeight.x);
  int bone2 = int(aSkinningWeight.z);
  float weight1 = aSkinningWeight.y;
  float weight2 = aSkinningWeight.w;
  vec4 position = weight1 * (uBonesMatrix[bone1] * aPosition) + weight2 * (uBonesMatrix[bone2] * aPosition);
  position.w = 1.0;
  vec3 normal = normalize(uOvNormalMatrix * (weight1 * (upperLeft3x3(uBonesMatrix[bone1]) * aNormal) +
                                             weight2 * (upperLeft3x3(uBonesMatrix[bone2]) * aNormal)));
#else
  vec4 position = aPosition;
  vec3 normal = normalize(uOvNormalMatrix * aNormal);
#endif

  vec4 eyePosition = uOvModelViewMatrix * position;
  vec3 eyeVector = -eyePosition.xyz;

  OvLightContribution total;
  total.mA = vec4(0.0, 0.0, 0.0, 1.0);
  total.mD = vec4(0.0, 0.0, 0.0, 1.0);
  total.mS = vec4(0.0, 0.0, 0.0, 1.0);
  OvLightContribution light;
  vec4 ma = getMaterialAmbient();
  vec4 md = getMaterialDiffuse();
  vec4 ms = getMaterialSpecular();
  $ovFor(%i%,atomic,0,NB_LIGHTS,1)
#if GET_PACKEDLIGHT_TYPE(PACKED_LIGHT_TYPE, %i%) == SPOT_LIGHT
  light = spotLight(normal, eyeVector, eyePosition.xyz - uOvLightsPos[%i%], uOvLightsDirection[%i%],
                    uOvLightsSpotCosCutOff[%i%], uOvLightsAttenuation[%i%], uOvLightsBeamWidth[%i%],
                    uOvLightsAmbient[%i%], uOvLightsDiffuse[%i%], uOvLightsSpecular[%i%], ma, md, ms, uOvMatShininess);
#elif GET_PACKEDLIGHT_TYPE(PACKED_LIGHT_TYPE, %i%) == DIRECTIONAL_LIGHT
  light = directionalLight(normal, eyeVector, uOvLightsDirection[%i%], uOvLightsAmbient[%i%], uOvLightsDiffuse[%i%],
                           uOvLightsSpecular[%i%], ma, md, ms, uOvMatShininess);
#elif GET_PACKEDLIGHT_TYPE(PACKED_LIGHT_TYPE, %i%) == POINT_LIGHT
  light = pointLight(normal, eyeVector, eyePosition.xyz - uOvLightsPos[%i%], uOvLightsAttenuation[%i%],
                     uOvLightsAmbient[%i%], uOvLightsDiffuse[%i%], uOvLightsSpecular[%i%], ma, md, ms,
                     uOvMatShininess);
#else
  light = ambientLight(uOvLightsAmbient[%i%], ma);
#endif
  total.mA += light.mA;
  total.mD += light.mD;
  total.mS += light.mS;
  $endFor(%i%)
  vLightAmbient = clamp(total.mA + getMaterialEmissive(), 0.0, 1.0);
  vLightDiffuse = total.mD;
  vLightSpecular = total.mS;

#if HAS_REFLECTION_MAP
  vec3 r = reflect(normalize(eyePosition.xyz), normal);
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
#if HAS_OPACITY_MAP
  vOpacityMapTexCoord = aOpacityMapTexCoord;
#endif
#if HAS_EMISSIVE_MAP
  vEmissiveMapTexCoord = aEmissiveMapTexCoord;
#endif
#if NB_SHADOW_LIGHTS > 0
  vObjectPosition = position;
#endif
  vFogCoord = -eyePosition.z;

  gl_ClipVertex = eyePosition;
  gl_Position = uOvProjectionMatrix * eyePosition;
}
