// Glow: the intensity ramp of the bright parts of the previous pass.

/* OvDefine INTENSITY_MIN OvMetaData { default=0.8; step=0.1; range_min=0; range_max=10; } */
#ifndef INTENSITY_MIN
#define INTENSITY_MIN 0.8
#endif
/* OvDefine INTENSITY_MAX OvMetaData { default=1.0; step=0.1; range_min=0; range_max=10; } */
#ifndef INTENSITY_MAX
#define INTENSITY_MAX 1.0
#endif
/* OvDefine SEPARATE_COMPONENT_THRESHOLD OvMetaData { default=0.0; step=1; range_min=0; range_max=1; } */
#ifndef SEPARATE_COMPONENT_THRESHOLD
#define SEPARATE_COMPONENT_THRESHOLD 0.0
#endif

uniform sampler2D uOvTexture;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=PreviousPass; } */

varying vec2 vTexCoord0;

void main()
{
  vec3 rgb = texture2D(uOvTexture, vTexCoord0).rgb;
  if (!(float(SEPARATE_COMPONENT_THRESHOLD) > 0.0))
    rgb = vec3(dot(rgb, vec3(0.2126, 0.7152, 0.0722)));
  float low = float(INTENSITY_MIN);
  float high = float(INTENSITY_MAX);
  // A range that is empty or upside down is a plain threshold at its minimum: without it the
  // ramp divides by zero or turns round, and the dark parts would glow.
  if (high > low)
    rgb = clamp((rgb - low) / (high - low), 0.0, 1.0);
  else
    rgb = step(vec3(low), rgb);
  gl_FragColor = vec4(rgb, 1.0);
}
