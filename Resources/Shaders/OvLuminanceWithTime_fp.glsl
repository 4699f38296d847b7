#version 120
// Luminance converging over time: each frame moves the stored value towards the current one.

/* OvDefine BIAS_LUMINANCE_TEXTURE OvMetaData { default=1000.0; } */
#ifndef BIAS_LUMINANCE_TEXTURE
#define BIAS_LUMINANCE_TEXTURE 1000.0
#endif
/* OvDefine MAX_SAMPLING OvMetaData { default=255.0; } */
#ifndef MAX_SAMPLING
#define MAX_SAMPLING 255.0
#endif

uniform sampler2D uOvCurrentLum;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=LumPass; } */
uniform sampler2D uOvLastLum;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=LumStorePass; } */
uniform float uOvFrameTime;
/* OvMetaData { tracked_state=FrameTime; } */
uniform float uStabilizationSpeed;
/* OvMetaData { default=0.25; range_min=0; range_max=10; step=0.05; } */

varying vec2 vTexCoord0;

void main()
{
  vec4 current;
  if (float(BIAS_LUMINANCE_TEXTURE) > 0.0)
    current = texture2D(uOvCurrentLum, vTexCoord0, float(BIAS_LUMINANCE_TEXTURE));
  else
    current = texture2D(uOvCurrentLum, vTexCoord0);
  vec4 last = texture2D(uOvLastLum, vTexCoord0);
  vec4 progressive = mix(last, current, uStabilizationSpeed * uOvFrameTime);
  float samples = float(MAX_SAMPLING);
  vec4 quantum = clamp((current - last) * 0.5 * samples, -1.0, 1.0) / samples;
  gl_FragColor = progressive + quantum;
}
