// Fast approximate anti-aliasing, fragment stage.

#include "OvFXAA_defs.glsl"

#if __VERSION__ >= 130
#define FXAA_TEXTURE_LEVEL0(coordinate) textureLod(uOvColorMap, coordinate, 0.0)
#else
#define FXAA_TEXTURE_LEVEL0(coordinate) texture2D(uOvColorMap, coordinate)
#endif

float luma(vec3 colour)
{
  return dot(colour, vec3(0.299, 0.587, 0.114));
}

void main()
{
  vec2 texel = vec2(1.0 / uOvFrameSize.x, 1.0 / uOvFrameSize.y);
  vec2 position = vSamplePosition.xy;
  vec2 northWest = vSamplePosition.zw;
  float lumaNW = luma(FXAA_TEXTURE_LEVEL0(northWest).rgb);
  float lumaNE = luma(FXAA_TEXTURE_LEVEL0(northWest + vec2(1.0, 0.0) * texel).rgb);
  float lumaSW = luma(FXAA_TEXTURE_LEVEL0(northWest + vec2(0.0, 1.0) * texel).rgb);
  float lumaSE = luma(FXAA_TEXTURE_LEVEL0(northWest + vec2(1.0, 1.0) * texel).rgb);
  vec4 centre = FXAA_TEXTURE_LEVEL0(position);
  float lumaM = luma(centre.rgb);
  float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
  float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));

  vec2 dir = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
  float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * 0.25 * FXAA_REDUCE_MUL, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-FXAA_SPAN_MAX), vec2(FXAA_SPAN_MAX)) * texel;

  vec3 a = 0.5 * (FXAA_TEXTURE_LEVEL0(position + dir * (1.0 / 3.0 - 0.5)).rgb +
                  FXAA_TEXTURE_LEVEL0(position + dir * (2.0 / 3.0 - 0.5)).rgb);
  vec3 b = a * 0.5 + 0.25 * (FXAA_TEXTURE_LEVEL0(position - dir * 0.5).rgb +
                             FXAA_TEXTURE_LEVEL0(position + dir * 0.5).rgb);
  float lumaB = luma(b);
  if (lumaB < lumaMin || lumaB > lumaMax)
    gl_FragColor = vec4(a, centre.a);
  else
    gl_FragColor = vec4(b, centre.a);
}
