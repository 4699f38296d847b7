#version 130
// Text batcher, glyphs, fragment stage: the glyph coverage of the font texture in the text's
// colour.
#ifdef GL_ES
precision highp float;
#endif

#include "OvText_defs.glsl"
#include "OvTextCommon.glsl"

void main()
{
#if FADE_MODE == 2
  ditheringDiscard(uOvSceneTime, vTime.y, vTime.x, uFadeDuration);
#elif FADE_MODE == 1
  visibleDiscard(uOvSceneTime, vTime.x);
#endif
  vec4 glyph = texture2D(uFontTexture, vTexCoord0);
  gl_FragColor = vColor * vec4(1.0 - glyph.rgb, glyph.a * uGlobalAlpha);
}
