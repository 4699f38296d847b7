// Fast approximate anti-aliasing, vertex stage: the sample positions.

#include "OvFXAA_defs.glsl"

void main()
{
  vec2 texel = vec2(1.0 / uOvFrameSize.x, 1.0 / uOvFrameSize.y);
  vSamplePosition.xy = aTexCoord0;
  vSamplePosition.zw = aTexCoord0 - texel * (0.5 + FXAA_SUBPIX_SHIFT);
  gl_Position = uOvProjectionMatrix * aPosition;
}
