#version 130
// Text batcher, glyphs, vertex stage: the anchor is projected and snapped to the pixel grid,
// then the glyph corner is placed in pixels around it.

#include "OvText_defs.glsl"
#include "OvTextCommon.glsl"
#include "OvDepthUtil.glsl"

void main()
{
#if USE_VTF
  int row = int(aTextureIDVTF + 0.5);
  vec3 position = texelFetch(uPositionTexture, ivec2(0, row), 0).rgb;
  vec4 declutter = texelFetch(uDeclutterTexture, ivec2(0, row), 0);
  vec4 color = texelFetch(uColorTexture, ivec2(USE_VTF - 1, row), 0);
  vec4 posTex = aPosTexVTF;
  vec2 offset = declutter.xy;
  vec2 time = declutter.zw;
#else
  vec3 position = aPosition;
  vec4 color = aColor;
  vec4 posTex = aPosTex;
  vec2 offset = aTimeAndOffset.zw;
  vec2 time = aTimeAndOffset.xy;
#endif
#if AUTO_OFFSET
  vec4 clip = autoOffsetClipSpacePosition(position);
#else
  vec4 clip = uOvProjectionMatrix * (uOvModelViewMatrix * vec4(position, 1.0));
#endif
  vec2 pixel = (2.0 * clip.w) / uOvFrameSize;
  clip.xy = floor(clip.xy / pixel) * pixel;
  clip.xy += (posTex.xy + offset) * pixel;
  // Half a pixel on each axis of odd size, so that pixel edges stay on pixel edges.
  clip.xy += mod(uOvFrameSize, 2.0) * pixel * 0.5;
  vTexCoord0 = posTex.zw;
  vColor = color;
  vTime = time;
  gl_Position = clip;
}
