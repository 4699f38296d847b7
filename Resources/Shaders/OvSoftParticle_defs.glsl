// Soft particles: the sprites of the particle-system nodes, faded where they come close to
// the opaque surface behind them (the depth buffer of the pass before). With USE_TEXTURE3D
// the texture is a 3D strip texture addressed by three coordinates (the fire command's).

/* OvDefine USE_TEXTURE3D OvMetaData { default=0; } */
#ifndef USE_TEXTURE3D
#define USE_TEXTURE3D 0
#endif

uniform mat4 uOvModelViewMatrix;
/* OvMetaData { tracked_state=ModelViewMatrix; } */
uniform mat4 uOvProjectionMatrix;
/* OvMetaData { tracked_state=ProjectionMatrix; } */
#if USE_TEXTURE3D
uniform sampler3D uOvDiffuseMap0;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=DiffuseAndOpacityMap0; } */
#else
uniform sampler2D uOvDiffuseMap0;
/* OvMetaData { tracked_state=TextureSemantic; tracked_state_value=DiffuseAndOpacityMap0; } */
#endif
uniform sampler2D uOvOpaqueDepthMap;
/* OvMetaData { tracked_state=PassDepthBuffer; tracked_state_value=PreviousPass; } */
uniform float uSoftness;
/* OvMetaData { default=1.0; range_min=0.0; step=0.1; } */
uniform vec2 uOvFrameSize;
/* OvMetaData { tracked_state=FrameSize; } */

#ifdef OV_VERTEX_PROGRAM
attribute vec4 aPosition;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Position; } */
attribute vec4 aColor;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Color; } */
#if USE_TEXTURE3D
attribute vec3 aTexCoord0;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=TextureCoord0; } */
#else
attribute vec2 aTexCoord0;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=TextureCoord0; } */
#endif
#endif

#if USE_TEXTURE3D
varying vec3 vTexCoord0;
#else
varying vec2 vTexCoord0;
#endif
varying vec4 vColor;
// Eye space.
varying vec4 vPosition;
