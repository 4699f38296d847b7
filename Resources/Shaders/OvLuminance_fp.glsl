#version 120
// Luminance of the previous pass, darkened towards the corners of the screen.

/* OvDefine WEIGHT_R OvMetaData { default=0.2126; } */
#ifndef WEIGHT_R
#define WEIGHT_R 0.2126
#endif
/* OvDefine WEIGHT_G OvMetaData { default=0.7152; } */
#ifndef WEIGHT_G
#define WEIGHT_G 0.7152
#endif
/* OvDefine WEIGHT_B OvMetaData { default=0.0722; } */
#ifndef WEIGHT_B
#define WEIGHT_B 0.0722
#endif
/* OvDefine ATTENUATE_CORNERS OvMetaData { default=1.0; step=1; range_min=0; range_max=1; } */
#ifndef ATTENUATE_CORNERS
#define ATTENUATE_CORNERS 1.0
#endif

uniform sampler2D uOvTexture;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=PreviousPass; } */
uniform float uAttenuationCompensation;
/* OvMetaData { default=1.5; range_min=0; range_max=10; step=0.1; } */

varying vec2 vTexCoord0;

void main()
{
  vec4 colour = texture2D(uOvTexture, vTexCoord0);
  float luminance = dot(colour.rgb, vec3(float(WEIGHT_R), float(WEIGHT_G), float(WEIGHT_B)));
  if (float(ATTENUATE_CORNERS) > 0.0) {
    vec2 d = 1.414 * (vTexCoord0 - vec2(0.5, 0.5));
    luminance *= (1.0 - dot(d, d)) * uAttenuationCompensation;
  }
  gl_FragColor = vec4(luminance, luminance, luminance, colour.a);
}
