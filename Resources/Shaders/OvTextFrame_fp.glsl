#version 130
// Text batcher, frames, fragment stage: the background inside the half sizes, the border
// colour on the rim outside them.
#ifdef GL_ES
precision highp float;
#endif

#include "OvTextFrame_defs.glsl"
#include "OvTextCommon.glsl"

void main()
{
#if FADE_MODE == 2
  ditheringDiscard(uOvSceneTime, vTime.y, vTime.x, uFadeDuration);
#elif FADE_MODE == 1
  visibleDiscard(uOvSceneTime, vTime.x);
#endif
  vec2 inside = vFrameSizeWithoutBorder - abs(vTexCoord0);
  vec4 color = min(inside.x, inside.y) <= 0.0 ? vBorderColor : vBackgroundColor;
  gl_FragColor = vec4(color.rgb, color.a * uGlobalAlpha);
}
