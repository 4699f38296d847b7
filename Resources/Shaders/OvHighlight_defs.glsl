// A blinking highlight for programs that want to show a selection. The including program
// declares uOvTime.

/* OvDefine HL_MODE OvMetaData { default=0; } */
#ifndef HL_MODE
#define HL_MODE 0
#endif

uniform vec4 uOvHLColor;
/* OvMetaData { reinterpret_type=OvColor; } */
uniform float uOvHLFreq;
/* OvMetaData { default=0.1; } */
uniform float uOvHLInitialTime;
/* OvMetaData { default=0.0; } */
uniform float uOvHLMixCoeff;
/* OvMetaData { default=1.0; } */

vec4 applyHighlight(vec4 colour)
{
#if HL_MODE == 0
  return colour;
#else
  float c = (cos((uOvTime - uOvHLInitialTime) * 6.28318530718 * uOvHLFreq) + 1.0) / 2.0;
  return (1.0 - uOvHLMixCoeff) * colour + uOvHLMixCoeff * (c * colour + (1.0 - c) * uOvHLColor);
#endif
}
