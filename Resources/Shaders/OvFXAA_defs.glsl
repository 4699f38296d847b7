// Fast approximate anti-aliasing: declarations of both stages.

uniform mat4 uOvModelViewMatrix;
/* OvMetaData { tracked_state=ModelViewMatrix; } */
uniform mat4 uOvProjectionMatrix;
/* OvMetaData { tracked_state=ProjectionMatrix; } */
uniform mat3 uOvNormalMatrix;
/* OvMetaData { tracked_state=NormalMatrix; } */
uniform sampler2D uOvColorMap;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=PreviousPass; } */
uniform vec2 uOvFrameSize;
/* OvMetaData { tracked_state=FrameSize; } */
uniform float FXAA_SPAN_MAX;
/* OvMetaData { default=8.0; min=0; step=0.5; } */
uniform float FXAA_REDUCE_MUL;
/* OvMetaData { default=0.0; min=0; step=0.005; } */
uniform float FXAA_SUBPIX_SHIFT;
/* OvMetaData { default=0.0; min=0; step=0.05; } */

// The texture coordinate in xy, the north-west sample position in zw.
varying vec4 vSamplePosition;

#ifdef OV_VERTEX_PROGRAM
attribute vec4 aPosition;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Position; } */
attribute vec2 aTexCoord0;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=TextureCoord0; } */
#endif
