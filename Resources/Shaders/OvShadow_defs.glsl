// Shadow-map programs: declarations shared by the vertex and fragment stages.

/* OvDefine NB_BONES OvMetaData { default=0; } */
#ifndef NB_BONES
#define NB_BONES 0
#endif
/* OvDefine HAS_DIFFUSE_AND_OPACITY_MAP0 OvMetaData { tracked_state=HasTextureSemantic; tracked_state_value=DiffuseAndOpacityMap0; } */
#ifndef HAS_DIFFUSE_AND_OPACITY_MAP0
#define HAS_DIFFUSE_AND_OPACITY_MAP0 0
#endif
/* OvDefine HAS_DIFFUSE_MAP0 OvMetaData { tracked_state=HasTextureSemantic; tracked_state_value=DiffuseMap0; } */
#ifndef HAS_DIFFUSE_MAP0
#define HAS_DIFFUSE_MAP0 0
#endif
/* OvDefine HAS_OPACITY_MAP OvMetaData { tracked_state=HasTextureSemantic; tracked_state_value=OpacityMap; } */
#ifndef HAS_OPACITY_MAP
#define HAS_OPACITY_MAP 0
#endif

#define ALPHA_TEST_ACTIVATED 1
const float cAlphaShadowThreshold = 0.8;

uniform mat4 uOvModelViewMatrix;
/* OvMetaData { tracked_state=ModelViewMatrix; } */
uniform mat4 uOvProjectionMatrix;
/* OvMetaData { tracked_state=ProjectionMatrix; } */
#if NB_BONES > 0
uniform mat4 uBonesMatrix[NB_BONES];
#endif
uniform vec4 uOvMatDiffuse;
/* OvMetaData { tracked_state=MaterialDiffuse; reinterpret_type=OvColor; } */
uniform float uOvMatOpacity;
/* OvMetaData { tracked_state=MaterialOpacity; } */
uniform bool uOvHasDiffuseAndOpacityMap0;
/* OvMetaData { tracked_state=HasTextureSemantic; tracked_state_value=DiffuseAndOpacityMap0; } */
uniform bool uOvHasOpacityMap;
/* OvMetaData { tracked_state=HasTextureSemantic; tracked_state_value=OpacityMap; } */
uniform sampler2D uOvDiffuseAndOpacityMap0;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=DiffuseAndOpacityMap0; } */
uniform sampler2D uOvOpacityMap;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=OpacityMap; } */

#if HAS_DIFFUSE_AND_OPACITY_MAP0 || HAS_OPACITY_MAP
// The coordinates of the map that carries the opacity.
varying vec2 vOpacityTexCoord;
#endif

#ifdef OV_VERTEX_PROGRAM
attribute vec4 aPosition;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Position; } */
attribute vec4 aSkinningWeight;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=SkinningWeight; } */
attribute vec2 aDiffuseAndOpacityMap0TexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=DiffuseAndOpacityMap0; } */
attribute vec2 aOpacityMapTexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=OpacityMap; } */

// The object position, skinned by the two bones of the vertex.
vec4 skinnedPosition()
{
#if NB_BONES > 0
  int bone1 = int(aSkinningWeight.x);
  int bone2 = int(aSkinningWeight.z);
  vec4 position = aSkinningWeight.y * (uBonesMatrix[bone1] * aPosition) +
                  aSkinningWeight.w * (uBonesMatrix[bone2] * aPosition);
  position.w = 1.0;
  return position;
#else
  return aPosition;
#endif
}

void passOpacityTexCoord()
{
#if HAS_DIFFUSE_AND_OPACITY_MAP0
  vOpacityTexCoord = aDiffuseAndOpacityMap0TexCoord;
#elif HAS_OPACITY_MAP
  vOpacityTexCoord = aOpacityMapTexCoord;
#endif
}
#else
// Discards a fragment whose opacity is below the threshold; without an opacity map nothing
// is discarded.
void alphaTest()
{
#if ALPHA_TEST_ACTIVATED && (HAS_DIFFUSE_AND_OPACITY_MAP0 || HAS_OPACITY_MAP)
#if HAS_DIFFUSE_AND_OPACITY_MAP0
  float alpha = uOvMatOpacity * texture2D(uOvDiffuseAndOpacityMap0, vOpacityTexCoord).a;
#else
  float alpha = uOvMatOpacity * texture2D(uOvOpacityMap, vOpacityTexCoord).a;
#endif
  if (alpha < cAlphaShadowThreshold)
    discard;
#endif
}
#endif
