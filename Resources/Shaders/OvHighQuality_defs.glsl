// Per-fragment lit material: defines, engine uniforms, varyings, vertex attributes and the
// material getters shared by the high-quality vertex and fragment programs.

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
/* OvDefine HAS_NORMAL_MAP OvMetaData { tracked_state=HasTextureSemantic; tracked_state_value=NormalMap; } */
#ifndef HAS_NORMAL_MAP
#define HAS_NORMAL_MAP 0
#endif
/* OvDefine HAS_SPECULAR_MAP OvMetaData { tracked_state=HasTextureSemantic; tracked_state_value=SpecularMap; } */
#ifndef HAS_SPECULAR_MAP
#define HAS_SPECULAR_MAP 0
#endif
/* OvDefine HAS_SHININESS_MAP OvMetaData { tracked_state=HasTextureSemantic; tracked_state_value=ShininessMap; } */
#ifndef HAS_SHININESS_MAP
#define HAS_SHININESS_MAP 0
#endif
/* OvDefine HAS_SPECULAR_AND_SHININESS_MAP OvMetaData { tracked_state=HasTextureSemantic; tracked_state_value=SpecularAndShininessMap; } */
#ifndef HAS_SPECULAR_AND_SHININESS_MAP
#define HAS_SPECULAR_AND_SHININESS_MAP 0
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

uniform mat4 uOvModelViewMatrix;
/* OvMetaData { tracked_state=ModelViewMatrix; } */
uniform mat4 uOvViewMatrix;
/* OvMetaData { tracked_state=ViewMatrix; } */
uniform mat3 uOvNormalMatrix;
/* OvMetaData { tracked_state=NormalMatrix; } */
uniform mat4 uOvProjectionMatrix;
/* OvMetaData { tracked_state=ProjectionMatrix; } */
uniform vec2 uOvNearFar;
/* OvMetaData { tracked_state=NearFarPlane; } */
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
uniform vec4 uOvMatFactorPacked;
/* OvMetaData { tracked_state=MaterialOpacityShininessSpecularIntensityReflectionFactorPacked; } */

uniform sampler2D uOvDiffuseAndOpacityMap0;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=DiffuseAndOpacityMap0; } */
uniform sampler2D uOvDiffuseMap0;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=DiffuseMap0; } */
uniform sampler2D uOvDiffuseMap1;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=DiffuseMap1; } */
uniform sampler2D uOvNormalMap;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=NormalMap; } */
uniform sampler2D uOvSpecularMap;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=SpecularMap; } */
uniform sampler2D uOvSpecularAndShininessMap;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=SpecularAndShininessMap; } */
uniform sampler2D uOvShininessMap;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=ShininessMap; } */
uniform sampler2D uOvReflectionMap;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=ReflectionMap; } */
uniform sampler2D uOvOpacityMap;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=OpacityMap; } */
uniform sampler2D uOvEmissiveMap;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=EmissiveMap; } */

// Eye-space normal, eye vector (minus the eye position) and the vertex colour.
varying vec3 vNormal;
varying vec3 vEyeVector;
#if MATERIAL_COLOR_TRACK_MODE != MATERIAL_COLOR_TRACK_MODE_NONE
varying vec4 vVertexColor;
#endif
#if HAS_NORMAL_MAP
varying vec3 vTangent;
varying vec3 vBinormal;
varying vec2 vNormalMapTexCoord;
#endif
#if HAS_REFLECTION_MAP
varying vec2 vReflectionTexCoord;
#endif
#if HAS_DIFFUSE_MAP0 || HAS_DIFFUSE_AND_OPACITY_MAP0
varying vec2 vDiffuseMap0TexCoord;
#endif
#if HAS_DIFFUSE_MAP1
varying vec2 vDiffuseMap1TexCoord;
#endif
#if HAS_SPECULAR_MAP || HAS_SPECULAR_AND_SHININESS_MAP
varying vec2 vSpecularMapTexCoord;
#endif
#if HAS_SHININESS_MAP
varying vec2 vShininessMapTexCoord;
#endif
#if HAS_OPACITY_MAP
varying vec2 vOpacityMapTexCoord;
#endif
#if HAS_EMISSIVE_MAP
varying vec2 vEmissiveMapTexCoord;
#endif

#ifdef OV_VERTEX_PROGRAM
attribute vec4 aPosition;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Position; } */
attribute vec3 aNormal;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Normal; } */
attribute vec4 aColor;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Color; } */
attribute vec3 aTangent;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Tangent; } */
attribute vec3 aBinormal;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Binormal; } */
attribute vec4 aSkinningWeight;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=SkinningWeight; } */
attribute vec3 aLocalUnit;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=User0; } */
attribute vec2 aDiffuseMap0TexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=DiffuseMap0; } */
attribute vec2 aDiffuseAndOpacityMap0TexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=DiffuseAndOpacityMap0; } */
attribute vec2 aDiffuseMap1TexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=DiffuseMap1; } */
attribute vec2 aSpecularMapTexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=SpecularMap; } */
attribute vec2 aShininessMapTexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=ShininessMap; } */
attribute vec2 aSpecularAndShininessMapTexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=SpecularAndShininessMap; } */
attribute vec2 aEmissiveMapTexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=EmissiveMap; } */
attribute vec2 aOpacityMapTexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=OpacityMap; } */
attribute vec2 aNormalMapTexCoord;
/* OvMetaData { tracked_state=AttributeTextureSemantic; tracked_state_value=NormalMap; } */

mat3 upperLeft3x3(mat4 m)
{
  return mat3(m[0].xyz, m[1].xyz, m[2].xyz);
}
#endif

#ifndef OV_VERTEX_PROGRAM
// The material colours, replaced by the vertex colour as the track mode says.
vec4 getMaterialAmbient()
{
#if MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_AMBIENT || MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_AMBIENT_AND_DIFFUSE
  return vVertexColor;
#else
  return uOvMatAmbient;
#endif
}

vec4 getMaterialDiffuse()
{
#if MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_DIFFUSE || MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_AMBIENT_AND_DIFFUSE
  return vVertexColor;
#else
  return uOvMatDiffuse;
#endif
}

vec4 getMaterialSpecular()
{
#if MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_SPECULAR
  return vVertexColor;
#else
  return uOvMatSpecular;
#endif
}

vec4 getMaterialEmissive()
{
#if MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_EMISSIVE
  return vVertexColor;
#else
  return uOvMatEmissive;
#endif
}

float getMaterialOpacity()
{
#if MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_DIFFUSE || MATERIAL_COLOR_TRACK_MODE == MATERIAL_COLOR_TRACK_MODE_AMBIENT_AND_DIFFUSE
  return vVertexColor.a;
#else
  return uOvMatFactorPacked.x;
#endif
}

float getMaterialShininess()
{
  return uOvMatFactorPacked.y;
}

float getMaterialSpecularIntensity()
{
  return uOvMatFactorPacked.z;
}

float getMaterialReflectionFactor()
{
  return uOvMatFactorPacked.w;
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
