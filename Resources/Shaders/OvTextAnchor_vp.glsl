#version 130
// Text batcher, anchor lines, vertex stage: one end of the line in pixels around the
// snapped anchor.

#include "OvTextAnchor_defs.glsl"
#include "OvTextCommon.glsl"
#include "OvDepthUtil.glsl"

void main()
{
#if USE_VTF
  int row = int(aOffsetAndLineWidthAndIDVTF.w + 0.5);
  vec3 position = texelFetch(uPositionTexture, ivec2(0, row), 0).rgb;
  vec4 declutter = texelFetch(uDeclutterTexture, ivec2(0, row), 0);
  vec4 color = texelFetch(uColorTexture, ivec2(ANCHOR_COLOR_INDEX, row), 0);
  vec2 offset = aOffsetAndLineWidthAndIDVTF.xy;
  float lineSize = aOffsetAndLineWidthAndIDVTF.z;
  vec2 time = declutter.zw;
#else
  vec3 position = aPositionAndLineSize.xyz;
  float lineSize = aPositionAndLineSize.w;
  vec4 color = aColor;
  vec2 offset = aOffsetTime.xy;
  vec2 time = aOffsetTime.zw;
#endif
#if AUTO_OFFSET
  vec4 clip = autoOffsetClipSpacePosition(position);
#else
  vec4 clip = uOvProjectionMatrix * (uOvModelViewMatrix * vec4(position, 1.0));
#endif
  vec2 pixel = (2.0 * clip.w) / uOvFrameSize;
  clip.xy = floor(clip.xy / pixel) * pixel;
  clip.xy += offset * pixel;
  clip.xy += mod(uOvFrameSize, 2.0) * pixel * 0.5;
  vColor = color;
  vTime = time;
  gl_PointSize = lineSize;
  gl_Position = clip;
}
