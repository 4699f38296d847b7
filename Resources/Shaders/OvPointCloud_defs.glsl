// Point clouds: colour modes, point shapes and the uniforms and functions of both stages.

/* OvDefine COLOR_MODE OvMetaData { default=1; range_min=0; range_max=6; step=1; show_slider=false; } */
#ifndef COLOR_MODE
#define COLOR_MODE 1
#endif
/* OvDefine POINT_SHAPE OvMetaData { default=1; range_min=0; range_max=3; step=1; show_slider=false; } */
#ifndef POINT_SHAPE
#define POINT_SHAPE 1
#endif
/* OvDefine HAS_VTF_SUPPORT OvMetaData { default=0; } */
#ifndef HAS_VTF_SUPPORT
#define HAS_VTF_SUPPORT 0
#endif
/* OvDefine ELLIPTICAL_COORDINATE OvMetaData { default=0; } */
#ifndef ELLIPTICAL_COORDINATE
#define ELLIPTICAL_COORDINATE 0
#endif
/* OvDefine HAS_DIFFUSE_MAP0 OvMetaData { tracked_state=HasTextureSemantic; tracked_state_value=DiffuseMap0; } */
#ifndef HAS_DIFFUSE_MAP0
#define HAS_DIFFUSE_MAP0 0
#endif

#define FORCE_COLOR_MODE 0
#define RGB_COLOR_MODE 1
#define INTENSITY_COLOR_MODE 2
#define ALTITUDE_COLOR_MODE 3
#define CLASSIFICATION_COLOR_MODE 4
#define EDL_MODE 5

#define SQUARE_POINTS 0
#define ROUND_POINTS 1
#define FANCY_POINTS 2

#ifdef GL_ES
#define FRAG_COLOR gl_FragColor
#else
#define FRAG_COLOR gl_FragData[0]
#endif

const vec4 cErrorColor = vec4(1.0, 0.0, 1.0, 1.0);

uniform mat4 uOvModelViewMatrix;
/* OvMetaData { tracked_state=ModelViewMatrix; } */
uniform mat4 uOvProjectionMatrix;
/* OvMetaData { tracked_state=ProjectionMatrix; } */
uniform mat4 uOvModelMatrix;
/* OvMetaData { tracked_state=ModelMatrix; } */
uniform mat4 uOvViewMatrix;
/* OvMetaData { tracked_state=ViewMatrix; } */
uniform vec2 uOvNearFar;
/* OvMetaData { tracked_state=NearFarPlane; } */
uniform float uOvTime;
/* OvMetaData { tracked_state=SceneTime; } */
uniform vec3 uOvCameraPosition;
/* OvMetaData { tracked_state=CameraPosition; } */
#ifdef GL_ES
uniform sampler2D uOvDiffuseMap0;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=DiffuseMap0; } */
#else
uniform sampler1D uOvDiffuseMap0;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=DiffuseMap0; } */
#endif
uniform vec3 uRefPosition;
/* OvMetaData { default=0 0 0; } */
uniform vec4 uForceColor;
/* OvMetaData { default=1 1 1 1; reinterpret_type=OvColor; } */
uniform vec2 uVerticalRange;
/* OvMetaData { default=0 0; } */
uniform float uPointSize;
/* OvMetaData { default=3.0; } */
uniform float uPointOutlineSize;
/* OvMetaData { default=0.0; } */
uniform vec4 uPointOutlineColor;
/* OvMetaData { default=0 0 0 1; reinterpret_type=OvColor; } */

varying vec4 vColor;
#if COLOR_MODE == ALTITUDE_COLOR_MODE
// The world position of the point.
varying vec4 vWorldPosition;
#endif
#if COLOR_MODE == CLASSIFICATION_COLOR_MODE
varying float vClassification;
#endif

#ifdef OV_VERTEX_PROGRAM
attribute vec4 aPosition;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Position; } */
attribute float aIntensity;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Intensity; } */
attribute vec3 aRGB;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=RGB; } */
attribute float aClassification;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Classification; } */
#else
// The colour ramp at u, magenta without a ramp.
vec4 rampColor(float u)
{
#if HAS_DIFFUSE_MAP0
#ifdef GL_ES
  return texture2D(uOvDiffuseMap0, vec2(u, 0.5));
#else
  return texture1D(uOvDiffuseMap0, u);
#endif
#else
  return cErrorColor;
#endif
}

// Where the value lies between the low and high ends of the vertical range.
float rampCoordinate(float value)
{
  return (value - uVerticalRange.x) / abs(uVerticalRange.y - uVerticalRange.x);
}

// The coordinate inside the point sprite, from 0 to 1 on both axes.
vec2 pointCoordinate()
{
#if __VERSION__ >= 120 || defined(GL_ES)
  return gl_PointCoord;
#else
  return gl_TexCoord[0].xy;
#endif
}
#endif
