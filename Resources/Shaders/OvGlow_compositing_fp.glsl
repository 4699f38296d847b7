// Glow: the blurred glow added to the previous pass.

/* OvDefine GLOW_ATTENUATION OvMetaData { default=1.4; step=0.1; range_min=0; range_max=10; } */
#ifndef GLOW_ATTENUATION
#define GLOW_ATTENUATION 1.4
#endif

uniform sampler2D uOvPreviousTexture;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=PreviousPass; } */
uniform sampler2D uOvGlowTexture;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=GlowBlurYPass; } */

varying vec2 vTexCoord0;

void main()
{
  vec4 previous = texture2D(uOvPreviousTexture, vTexCoord0);
  vec3 glow = texture2D(uOvGlowTexture, vTexCoord0).rgb;
  gl_FragColor = vec4(previous.rgb + glow * float(GLOW_ATTENUATION), previous.a);
}
