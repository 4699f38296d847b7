// Glow: Gaussian blur of the thresholded image along x.

/* OvDefine CONVOLUTION OvMetaData { default=10.0; step=10; range_min=10; range_max=20; } */
#ifndef CONVOLUTION
#define CONVOLUTION 10.0
#endif
/* OvDefine FRAME_RATIO OvMetaData { default=1.0; step=0.25; range_min=0; range_max=1; } */
#ifndef FRAME_RATIO
#define FRAME_RATIO 1.0
#endif

uniform sampler2D uOvTexture;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=GlowThresholdPass; } */
uniform vec2 uOvFrameSize;
/* OvMetaData { tracked_state=FrameSize; } */

varying vec2 vTexCoord0;

// Tap i of the 10-tap Gaussian, mirrored around the middle.
float weight10(int i)
{
  if (i >= 5)
    i = 9 - i;
  if (i == 0)
    return 0.00935183;
  if (i == 1)
    return 0.0328277;
  if (i == 2)
    return 0.0841875;
  if (i == 3)
    return 0.157732;
  return 0.215901;
}

// Tap i of the 20-tap Gaussian, mirrored around the middle.
float weight20(int i)
{
  if (i >= 10)
    i = 19 - i;
  if (i == 0)
    return 0.00969743;
  if (i == 1)
    return 0.0151645;
  if (i == 2)
    return 0.0225646;
  if (i == 3)
    return 0.0319485;
  if (i == 4)
    return 0.0430426;
  if (i == 5)
    return 0.0551788;
  if (i == 6)
    return 0.0673087;
  if (i == 7)
    return 0.078126;
  if (i == 8)
    return 0.086287;
  return 0.0906818;
}

void main()
{
  float tapStep = 1.0 / (float(FRAME_RATIO) * uOvFrameSize.x);
  vec3 sum = vec3(0.0);
  if (float(CONVOLUTION) < 15.0) {
    float origin = vTexCoord0.x - 5.0 * tapStep;
    for (int i = 0; i < 10; ++i)
      sum += weight10(i) * texture2D(uOvTexture, vec2(origin + float(i) * tapStep, vTexCoord0.y)).rgb;
  } else {
    float origin = vTexCoord0.x - 10.0 * tapStep;
    for (int i = 0; i < 20; ++i)
      sum += weight20(i) * texture2D(uOvTexture, vec2(origin + float(i) * tapStep, vTexCoord0.y)).rgb;
  }
  gl_FragColor = vec4(sum, 1.0);
}
