// Per-vertex lit material: defines, engine uniforms, varyings, vertex attributes, the
// light-contribution record and the material getters of the low-quality programs.

/* OvDefine LOD_FADE_MODE OvMetaData { default=0; tracked_state=LODFadeMode; } */
#ifndef LOD_FADE_MODE
#define LOD_FADE_MODE 0
#endif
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
/* OvDefine HAS_DIFFUSE_MAP1 OvMetaData { tracked_state=HasTextureSemantic; tracked_state_value=DiffuseMap1; } */
#ifndef HAS_DIFFUSE_MAP1
#define HAS_DIFFUSE_MAP1 0
#endif
/* OvDefine HAS_REFLECTION_MAP OvMetaData { tracked_state=HasTextureSemantic; tracked_state_value=ReflectionMap; } */
#ifndef HAS_REFLECTION_MAP
#define HAS_REFLECTION_MAP 0
#endif
/* OvDefine HAS_OPACITY_MAP OvMetaData { tracked_state=HasTextureSemantic; tracked_state_value=OpacityMap; } */
#ifndef HAS_OPACITY_MAP
#define HAS_OPACITY_MAP 0
#endif
/* OvDefine HAS_EMISSIVE_MAP OvMetaData { tracked_state=HasTextureSemantic; tracked_state_value=EmissiveMap; } */
#ifndef HAS_EMISSIVE_MAP
#define HAS_EMISSIVE_MAP 0
#endif
/* OvDefine MATERIAL_COLOR_TRACK_MODE OvMetaData { default=0; tracked_state=MaterialColorTrackMode; } */
#ifndef MATERIAL_COLOR_TRACK_MODE
#define MATERIAL_COLOR_TRACK_MODE 0
#endif

#define MATERIAL_COLOR_TRACK_MODE_NONE 0
#define MATERIAL_COLOR_TRACK_MODE_EMISSIVE 1
#define MATERIAL_COLOR_TRACK_MODE_AMBIENT 2
#define MATERIAL_COLOR_TRACK_MODE_DIFFUSE 3
#define MATERIAL_COLOR_TRACK_MODE_SPECULAR 4
#define MATERIAL_COLOR_TRACK_MODE_AMBIENT_AND_DIFFUSE 5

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

#define SHADOW_PCF_FILTER 0

#define SPOT_LIGHT 0
#define DIRECTIONAL_LIGHT 1
#define POINT_LIGHT 2
#define AMBIENT_LIGHT 3
#define GET_PACKEDLIGHT_TYPE(packed, index) (((packed) >> (2 * (index))) & 3)

uniform mat4 uOvModelViewMatrix;
/* OvMetaData { tracked_state=ModelViewMatrix; } */
uniform mat3 uOvNormalMatrix;
/* OvMetaData { tracked_state=NormalMatrix; } */
uniform mat4 uOvProjectionMatrix;
/* OvMetaData { tracked_state=ProjectionMatrix; } */
uniform float uOvTime;
/* OvMetaData { tracked_state=SceneTime; } */
uniform float uOvLodFadeValue;
/* OvMetaData { tracked_state=LODFadeValue; default=0.25; step=0.005; range_min=0; range_max=1; } */
uniform sampler2D uOvBayerMap;
/* OvMetaData { tracked_state=BayerMap; } */

#if NB_BONES > 0
uniform mat4 uBonesMatrix[NB_BONES];
#endif

uniform vec4 uOvMatAmbient;
/* OvMetaData { tracked_state=MaterialAmbient; reinterpret_type=OvColor; } */
uniform vec4 uOvMatDiffuse;
/* OvMetaData { tracked_state=MaterialDiffuse; reinterpret_type=OvColor; } */
uniform vec4 uOvMatSpecular;
/* OvMetaData { tracked_state=MaterialSpecular; reinterpret_type=OvColor; } */
uniform vec4 uOvMatEmissive;
/* OvMetaData { tracked_state=MaterialEmissive; reinterpret_type=OvColor; } */
uniform float uOvMatShininess;
/* OvMetaData { tracked_state=MaterialShininess; } */
uniform float uOvMatOpacity;
/* OvMetaData { tracked_state=MaterialOpacity; } */
uniform float uOvReflectionFactor;
/* OvMetaData { tracked_state=MaterialReflectionFactor; } */

uniform sampler2D uOvDiffuseAndOpacityMap0;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=DiffuseAndOpacityMap0; } */
uniform sampler2D uOvDiffuseMap0;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=DiffuseMap0; } */
uniform sampler2D uOvDiffuseMap1;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=DiffuseMap1; } */
uniform sampler2D uOvReflectionMap;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=ReflectionMap; } */
uniform sampler2D uOvOpacityMap;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=OpacityMap; } */
uniform sampler2D uOvEmissiveMap;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=EmissiveMap; } */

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
#endif
uniform int uOvNbLights;
/* OvMetaData { tracked_state=LightCount; } */
uniform int uOvNbShadowLights;
/* OvMetaData { tracked_state=ShadowCasterLightCount; } */

#if NB_SHADOW_LIGHTS > 0
// Only the first shadow-casting light is shadowed in this quality.
uniform sampler2DShadow uOvLightShadowMap;
/* OvMetaData { tracked_state=LightShadowMap; } */
uniform vec2 uOvLightShadowMapPixelOffset;
/* OvMetaData { tracked_state=LightShadowMapPixelOffset; } */
uniform mat4 uOvLightShadowModelViewProjBiasMatrix;
/* OvMetaData { tracked_state=LightShadowModelViewProjBiasMatrix; } */

varying vec4 vObjectPosition;
#endif

// The lighting sums of the vertex: ambient with emissive, diffuse and specular.
varying vec4 vLightAmbient;
varying vec4 vLightDiffuse;
varying vec4 vLightSpecular;
varying float vFogCoord;
#if HAS_REFLECTION_MAP
varying vec2 vReflectionTexCoord;
#endif
#if HAS_DIFFUSE_MAP0 || HAS_DIFFUSE_AND_OPACITY_MAP0
varying vec2 vDiffuseMap0TexCoord;
#endif
#if HAS_DIFFUSE_MAP1
varying vec2 vDiffuseMap1TexCoord;
#endif
#if HAS_OPACITY_MAP
varying vec2 vOpacityMapTexCoord;
#endif
#if HAS_EMISSIVE_MAP
varying vec2 vEmissiveMapTexCoord;
#endif
#if (MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_DIFFUSE || MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_AMBIENT_AND_DIFFUSE)
// The opacity of the vertex colour.
varying float vVertexOpacity;
#endif

struct OvLightContribution
{
  vec4 mA;
  vec4 mD;
  vec4 mS;
};

#ifdef OV_VERTEX_PROGRAM
attribute vec4 aPosition;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Position; } */
attribute vec3 aNormal;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Normal; } */
attribute vec4 aColor;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Color; } */
attribute vec4 aSkinningWeight;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=SkinningWeight; } */
attribute vec2 aDiffuseMap0TexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=DiffuseMap0; } */
attribute vec2 aDiffuseAndOpacityMap0TexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=DiffuseAndOpacityMap0; } */
attribute vec2 aDiffuseMap1TexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=DiffuseMap1; } */
attribute vec2 aOpacityMapTexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=OpacityMap; } */
attribute vec2 aEmissiveMapTexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=EmissiveMap; } */

// The material colours, replaced by the vertex colour as the track mode says.
vec4 getMaterialAmbient()
{
#if MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_AMBIENT || MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_AMBIENT_AND_DIFFUSE
  return aColor;
#else
  return uOvMatAmbient;
#endif
}

vec4 getMaterialDiffuse()
{
#if MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_DIFFUSE || MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_AMBIENT_AND_DIFFUSE
  return aColor;
#else
  return uOvMatDiffuse;
#endif
}

vec4 getMaterialSpecular()
{
#if MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_SPECULAR
  return aColor;
#else
  return uOvMatSpecular;
#endif
}

vec4 getMaterialEmissive()
{
#if MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_EMISSIVE
  return aColor;
#else
  return uOvMatEmissive;
#endif
}

mat3 upperLeft3x3(mat4 m)
{
  return mat3(m[0].xyz, m[1].xyz, m[2].xyz);
}
#else
float getMaterialOpacity()
{
#if MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_DIFFUSE || MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_AMBIENT_AND_DIFFUSE
  return vVertexOpacity;
#else
  return uOvMatOpacity;
#endif
}

// The base colour of the textures: diffuse map 0 (or the diffuse-and-opacity map), modulated
// by diffuse map 1; opaque white without them.
vec4 getDiffuse()
{
#if HAS_DIFFUSE_MAP0
  vec4 base = texture2D(uOvDiffuseMap0, vDiffuseMap0TexCoord);
#elif HAS_DIFFUSE_AND_OPACITY_MAP0
  vec4 base = texture2D(uOvDiffuseAndOpacityMap0, vDiffuseMap0TexCoord);
#else
  vec4 base = vec4(1.0);
#endif
#if (HAS_DIFFUSE_MAP0 || HAS_DIFFUSE_AND_OPACITY_MAP0) && HAS_DIFFUSE_MAP1
  base.rgb *= texture2D(uOvDiffuseMap1, vDiffuseMap1TexCoord).rgb;
#endif
  return base;
}
#endif
