#version 130
// One-dimensional Gaussian blur of the previous pass along y.

/* OvDefine CONVOLUTION OvMetaData { default=10.0; step=10; range_min=10; range_max=20; } */
#ifndef CONVOLUTION
#define CONVOLUTION 10.0
#endif
/* OvDefine FRAME_RATIO OvMetaData { default=1.0; step=0.25; range_min=0; range_max=1; } */
#ifndef FRAME_RATIO
#define FRAME_RATIO 1.0
#endif

uniform sampler2D uOvTexture;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=PreviousPass; } */
uniform vec2 uOvFrameSize;
/* OvMetaData { tracked_state=FrameSize; } */

varying vec2 vTexCoord0;

const float cWeights10[10] = float[10](0.00935183, 0.0328277, 0.0841875, 0.157732, 0.215901, 0.215901, 0.157732, 0.0841875, 0.0328277, 0.00935183);
const float cWeights20[20] = float[20](0.00969743, 0.0151645, 0.0225646, 0.0319485, 0.0430426, 0.0551788, 0.0673087, 0.078126, 0.086287, 0.0906818, 0.0906818, 0.086287, 0.078126, 0.0673087, 0.0551788, 0.0430426, 0.0319485, 0.0225646, 0.0151645, 0.00969743);

void main()
{
  float tapStep = 1.0 / (float(FRAME_RATIO) * uOvFrameSize.y);
  vec3 sum = vec3(0.0);
  if (float(CONVOLUTION) < 15.0) {
    float origin = vTexCoord0.y - 5.0 * tapStep;
    for (int i = 0; i < 10; ++i)
      sum += cWeights10[i] * texture2D(uOvTexture, vec2(vTexCoord0.x, origin + float(i) * tapStep)).rgb;
  } else {
    float origin = vTexCoord0.y - 10.0 * tapStep;
    for (int i = 0; i < 20; ++i)
      sum += cWeights20[i] * texture2D(uOvTexture, vec2(vTexCoord0.x, origin + float(i) * tapStep)).rgb;
  }
  gl_FragColor = vec4(sum, 1.0);
}
