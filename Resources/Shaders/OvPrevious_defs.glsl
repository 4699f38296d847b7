// Copy of the previous pass: declarations of both stages.

uniform mat4 uOvModelViewMatrix;
/* OvMetaData { tracked_state=ModelViewMatrix; } */
uniform mat4 uOvProjectionMatrix;
/* OvMetaData { tracked_state=ProjectionMatrix; } */
uniform sampler2D uOvPreviousPass;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=PreviousPass; } */
uniform float uOvMaterialOpacity;
/* OvMetaData { tracked_state=MaterialOpacity; } */

varying vec2 vTexCoord0;

#ifdef OV_VERTEX_PROGRAM
attribute vec4 aPosition;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Position; } */
attribute vec2 aTexCoord0;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=TextureCoord0; } */
#endif
