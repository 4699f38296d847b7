#version 120
// Screen-space ambient occlusion: the picture of the previous pass, darkened by how much of
// the hemisphere around each pixel's point the geometry of the main camera pass hides. The
// main camera pass gives the eye-space normal in the RGB of its second colour buffer (mapped
// to 0..1), its linear depth in alpha, and its depth buffer.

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

// The camera of the main pass, set by the pass each frame.
uniform mat4 uOvCamProjectionMatrix;
uniform mat4 uOvCamInverseProjectionMatrix;
uniform mat4 uOvViewMatrix;
uniform float uOvCamNear;
uniform float uOvCamFar;

uniform bool uAOActivated;
/* OvMetaData { default=1.0; } */
uniform float uAORadius;
/* OvMetaData { default=9;min=0.1;max=100;step=1.0; } */
uniform float uAOFactor;
/* OvMetaData { default=2.0;min=0.0;max=100;step=0.5; } */
uniform int uNbSamples;
/* OvMetaData { default=16.0;min=0.0;max=32.0;step=1.0; } */

// The sample directions, each component in 0..1 before it is mapped to -1..1.
const int cNbSampleVectors = 32;
const vec3 cSampleVectors[32] = vec3[32](
    vec3(0.225105, 0.425153, 0.802881), vec3(0.056215, 0.008789, 0.918790), vec3(0.484939, 0.205359, 0.743736),
    vec3(0.549547, 0.345988, 0.471725), vec3(0.710501, 0.513535, 0.303995), vec3(0.014985, 0.091403, 0.364452),
    vec3(0.147313, 0.165899, 0.988525), vec3(0.445692, 0.119083, 0.004669), vec3(0.008911, 0.377880, 0.531663),
    vec3(0.571184, 0.601764, 0.607166), vec3(0.166234, 0.663045, 0.450789), vec3(0.352123, 0.057039, 0.607685),
    vec3(0.783319, 0.802606, 0.519883), vec3(0.301950, 0.875973, 0.726676), vec3(0.955901, 0.925718, 0.539354),
    vec3(0.142338, 0.462081, 0.235328), vec3(0.862239, 0.209601, 0.779656), vec3(0.843654, 0.996796, 0.999695),
    vec3(0.611499, 0.392438, 0.266213), vec3(0.297281, 0.840144, 0.023743), vec3(0.375866, 0.092624, 0.677206),
    vec3(0.056215, 0.008789, 0.918790), vec3(0.275887, 0.272896, 0.587909), vec3(0.691183, 0.837611, 0.726493),
    vec3(0.484939, 0.205359, 0.743736), vec3(0.468459, 0.457961, 0.949156), vec3(0.744438, 0.108280, 0.599048),
    vec3(0.385235, 0.735008, 0.608966), vec3(0.572405, 0.361339, 0.151555), vec3(0.225105, 0.425153, 0.802881),
    vec3(0.517106, 0.989990, 0.751549), vec3(0.345561, 0.168981, 0.657308));

// The point under texture coordinate c, through the inverse matrix m.
vec3 positionFromDepth(vec2 c, mat4 m)
{
  float depth = texture2D(uOvDepthMapCamera, c).r;
  vec4 p = m * (vec4(c, depth, 1.0) * 2.0 - 1.0);
  return p.xyz / p.w;
}

// The texture coordinate of point p, through the matrix m.
vec2 coordinateFromPosition(vec3 p, mat4 m)
{
  vec3 q = p / -p.z;
  q = (m * vec4(q, 1.0)).xyz;
  return q.xy * 0.5 + 0.5;
}

// The normal at texture coordinate s; none where the buffer holds no unit vector.
vec3 normalAt(vec2 s)
{
  vec3 e = texture2D(uOvNormalsWZLinear, s).rgb * 2.0 - 1.0;
  if (length(e) < 1.01)
    return mat3(uOvViewMatrix) * e;
  return vec3(0.0);
}

float formFactor(vec3 d, vec3 n, vec2 s)
{
  vec3 u = normalize(d);
  float rho = length(d / uAORadius);
  float a = 1.0 - clamp(dot(normalAt(s), -u), 0.0, 1.0);
  float b = clamp(dot(n, u), 0.0, 1.0);
  float f = 1.0 - 1.0 / sqrt(1.0 / (rho * rho) + 1.0);
  return a * b * f;
}

void main()
{
  vec2 c = vTexCoord0;
  vec4 colour = texture2D(uOvDiffuse, c);
  vec3 n = normalAt(c);
  // Nothing was drawn there.
  if (texture2D(uOvNormalsWZLinear, c).a >= 0.999999) {
    gl_FragColor = colour;
    return;
  }
  // No sample, no occlusion; the table ends the loop.
  int count = min(max(0, uNbSamples), cNbSampleVectors);
  float ao = 0.0;
  if (count > 0) {
    vec3 p0 = positionFromDepth(c, uOvCamInverseProjectionMatrix);
    float sum = 0.0;
    for (int i = 0; i < cNbSampleVectors; ++i) {
      if (i >= count)
        break;
      vec3 r = (cSampleVectors[i] * 2.0 - 1.0) * uAORadius;
      vec2 s = c + (coordinateFromPosition(p0 + r, uOvCamProjectionMatrix) - c);
      vec3 d = positionFromDepth(s, uOvCamInverseProjectionMatrix) - p0;
      sum += formFactor(d, n, s);
    }
    ao = clamp(sum / float(count) * uAOFactor, 0.0, 1.0);
  }
  if (!uAOActivated)
    ao = 0.0;
  gl_FragColor = vec4(colour.rgb * (1.0 - ao), colour.a);
}
