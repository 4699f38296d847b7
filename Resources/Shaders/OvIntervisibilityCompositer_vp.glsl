#version 450 compatibility
// Intervisibility compose pass, vertex stage: the screen rectangle and its texture
// coordinates.

uniform mat4 uOvProjectionMatrix;
/* OvMetaData { tracked_state=ProjectionMatrix; } */

attribute vec4 aPosition;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=Position; } */
attribute vec2 aTexCoord0;
/* OvMetaData { tracked_state=AttributeSemantic; tracked_state_value=TextureCoord0; } */

varying vec2 vTexCoord0;

void main()
{
  vTexCoord0 = aTexCoord0;
  gl_Position = uOvProjectionMatrix * aPosition;
}
