#version 120
// The converged luminance, kept for the next frame.

uniform sampler2D uOvTexture;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=LumAndTimePass; } */

varying vec2 vTexCoord0;

void main()
{
  gl_FragColor = texture2D(uOvTexture, vTexCoord0);
}
