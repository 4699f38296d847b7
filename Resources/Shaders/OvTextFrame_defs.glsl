// Text batcher, frames: the uniforms and attributes of the program.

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

varying vec2 vTexCoord0;
varying vec4 vBackgroundColor;
varying vec4 vBorderColor;
varying vec2 vTime;
varying vec2 vFrameSizeWithoutBorder;

#ifdef OV_VERTEX_PROGRAM
#if USE_VTF
attribute vec4 aHalfAndAlignVTF;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=User0; } */
attribute vec2 aBorderSizeAndIDVTF;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=User1; } */
#else
attribute vec4 aPositionAndBorderSize;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=User0; } */
attribute vec4 aBackgroundColor;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=User1; } */
attribute vec4 aBorderColor;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=User2; } */
attribute vec4 aExtra;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=User3; } */
attribute vec4 aExtraExtra;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=User4; } */
#endif
#endif
