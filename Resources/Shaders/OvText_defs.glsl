// Text batcher, glyphs: the uniforms and attributes of the program.

/* OvDefine USE_VTF OvMetaData { default=0.0; range_min=0; range_max=2; step=1; } */
#ifndef USE_VTF
#define USE_VTF 0
#endif

uniform mat4 uOvModelViewMatrix;
/* OvMetaData { tracked_state=ModelViewMatrix; } */
uniform mat4 uOvProjectionMatrix;
/* OvMetaData { tracked_state=ProjectionMatrix; } */
uniform vec2 uOvFrameSize;
/* OvMetaData { tracked_state=FrameSize; } */
uniform sampler2D uOvBayerMap;
/* OvMetaData { tracked_state=BayerMap; } */
uniform float uOvSceneTime;
/* OvMetaData { tracked_state=GlobalTime; } */
uniform float uGlobalAlpha;
/* OvMetaData { default=1.0; } */
uniform float uFadeDuration;
/* OvMetaData { default=0.5; } */
uniform sampler2D uFontTexture;

varying vec2 vTexCoord0;
varying vec4 vColor;
varying vec2 vTime;

#ifdef OV_VERTEX_PROGRAM
#if USE_VTF
attribute vec4 aPosTexVTF;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=User0; } */
attribute float aTextureIDVTF;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=User1; } */
#else
attribute vec3 aPosition;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=User0; } */
attribute vec4 aColor;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=User1; } */
attribute vec4 aPosTex;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=User2; } */
attribute vec4 aTimeAndOffset;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=User3; } */
#endif
#endif
