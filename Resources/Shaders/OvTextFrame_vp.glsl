#version 130
// Text batcher, frames, vertex stage: a corner of the frame in pixels around the snapped
// anchor, grown by the border.

#include "OvTextFrame_defs.glsl"
#include "OvTextCommon.glsl"
#include "OvDepthUtil.glsl"

void main()
{
#if USE_VTF
  int row = int(aBorderSizeAndIDVTF.y + 0.5);
  vec3 position = texelFetch(uPositionTexture, ivec2(0, row), 0).rgb;
  vec4 declutter = texelFetch(uDeclutterTexture, ivec2(0, row), 0);
  vec4 background = texelFetch(uColorTexture, ivec2(BACKGROUND_COLOR_INDEX, row), 0);
  vec4 border = texelFetch(uColorTexture, ivec2(BORDER_COLOR_INDEX, row), 0);
  vec4 extra = aHalfAndAlignVTF;
  float borderSize = aBorderSizeAndIDVTF.x;
  vec2 offset = declutter.xy;
  vec2 time = declutter.zw;
#else
  vec3 position = aPositionAndBorderSize.xyz;
  float borderSize = aPositionAndBorderSize.w;
  vec4 background = aBackgroundColor;
  vec4 border = aBorderColor;
  vec4 extra = aExtra;
  vec2 offset = aExtraExtra.zw;
  vec2 time = aExtraExtra.xy;
#endif
#if AUTO_OFFSET
  vec4 clip = autoOffsetClipSpacePosition(position);
#else
  vec4 clip = uOvProjectionMatrix * (uOvModelViewMatrix * vec4(position, 1.0));
#endif
  vec2 pixel = (2.0 * clip.w) / uOvFrameSize;
  clip.xy = floor(clip.xy / pixel) * pixel;
  vec2 grown = borderSize * vec2(sign(extra.x), sign(extra.y));
  clip.xy += (extra.xy + extra.zw + offset + grown) * pixel;
  clip.xy += mod(uOvFrameSize, 2.0) * pixel * 0.5;
  vFrameSizeWithoutBorder = abs(extra.xy);
  vTexCoord0 = extra.xy + grown;
  vBackgroundColor = background;
  vBorderColor = border;
  vTime = time;
  gl_Position = clip;
}
