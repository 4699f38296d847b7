#version 120
// Screen-space motion blur (GPU Gems 3, chapter 27): the picture of the previous pass
// averaged along each pixel's motion on screen since the previous frame, found by projecting
// the pixel's world point with this frame's and the previous frame's view-projection, and
// blended with the sharp picture.

#include "OvEffects_defs.glsl"

uniform sampler2D uOvDiffuse;
/* OvMetaData { tracked_state=PassColorBuffer0;tracked_state_value=PreviousPass; } */
uniform sampler2D uOvNormalsWZLinear;
/* OvMetaData { tracked_state=PassColorBuffer1;tracked_state_value=MainCameraPass; } */
uniform sampler2D uOvDepthMapCamera;
/* OvMetaData { tracked_state=PassDepthBuffer;tracked_state_value=MainCameraPass; } */
uniform int uOvCanvasWidth;
/* OvMetaData { tracked_state=CanvasWidth; } */
uniform int uOvCanvasHeight;
/* OvMetaData { tracked_state=CanvasHeight; } */

// The camera of the main pass and the smoothed frame time, set by the pass each frame.
uniform float uOvCamNear;
uniform float uOvCamFar;
uniform mat4 uOvCamViewProjectionMatrix;
uniform mat4 uOvCamInverseViewProjectionMatrix;
uniform mat4 uOvPreviousCamViewProjectionMatrix;
uniform float uOvSceneFrameTime;

uniform float uBlendFactor;
/* OvMetaData { default=0.6;min=0.0;max=1.0;step=0.1; } */
uniform float uMBFactor;
/* OvMetaData { default=0.015;min=0.1;max=10;step=0.01; } */
uniform int uNbSample;
/* OvMetaData { default=8;min=1;max=128;step=1; } */

const int cMaxNbSamples = 128;

vec3 positionFromDepth(vec2 c, mat4 m)
{
  float depth = texture2D(uOvDepthMapCamera, c).r;
  vec4 p = m * (vec4(c, depth, 1.0) * 2.0 - 1.0);
  return p.xyz / p.w;
}

vec2 coordinateFromPosition(vec3 p, mat4 m)
{
  // A point on the plane z = 0, or next to it for its distance (what a camera looking along z
  // at that plane sees, an orthographic one above all), has no image on the plane z = -1: the
  // division would give infinities and their difference no number. It is taken as it is, which
  // gives a camera that moves without turning the same motion as any other scale of the point.
  vec3 q = abs(p.z) > 1.0e-4 * length(p) ? p / -p.z : p;
  q = (m * vec4(q, 1.0)).xyz;
  return q.xy * 0.5 + 0.5;
}

void main()
{
  vec2 c = vTexCoord0;
  float range = uOvCamFar - uOvCamNear;
  float linearDepth = texture2D(uOvNormalsWZLinear, c).a * range;
  vec3 colour = texture2D(uOvDiffuse, c).rgb;
  int count = min(uNbSample, cMaxNbSamples);
  // Beyond the far plane, or without samples, the picture stays as it is.
  if (!(linearDepth < range) || count <= 0) {
    gl_FragColor = vec4(colour, 1.0);
    return;
  }
  vec2 velocity = vec2(0.0);
  if (uOvSceneFrameTime > 0.0) {
    vec3 w = positionFromDepth(c, uOvCamInverseViewProjectionMatrix);
    vec2 motion = coordinateFromPosition(w, uOvCamViewProjectionMatrix) -
                  coordinateFromPosition(w, uOvPreviousCamViewProjectionMatrix);
    velocity = (motion * uMBFactor / linearDepth) / uOvSceneFrameTime;
  }
  vec2 stride = velocity / float(count);
  vec2 s = c + stride;
  vec3 sum = vec3(0.0);
  for (int i = 0; i < cMaxNbSamples; ++i) {
    if (i >= count)
      break;
    sum += texture2D(uOvDiffuse, s).rgb;
    s += stride;
  }
  sum /= float(count);
  gl_FragColor = vec4(sum * uBlendFactor + colour * (1.0 - uBlendFactor), 1.0);
}
