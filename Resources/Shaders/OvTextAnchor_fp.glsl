#version 130
// Text batcher, anchor lines, fragment stage.
#ifdef GL_ES
precision highp float;
#endif

#include "OvTextAnchor_defs.glsl"
#include "OvTextCommon.glsl"

void main()
{
#if FADE_MODE == 2
  ditheringDiscard(uOvSceneTime, vTime.y, vTime.x, uFadeDuration);
#elif FADE_MODE == 1
  visibleDiscard(uOvSceneTime, vTime.x);
#endif
  gl_FragColor = vec4(vColor.rgb, vColor.a * uGlobalAlpha);
}
