#version 450 compatibility
// Intervisibility compose pass, fragment stage: each pixel of the camera image is placed
// back in camera space from the camera's depth, tested against the depth map of every
// observer whose frustum holds it, and blended with the visible, obstructed or gradient
// colour, or, in projector mode, with the projected texture of the last projector that
// holds it. Defines arrive as numbers: they are read through constants, never through #if.

/* OvDefine NB_SUBDIVISION OvMetaData { default=0; } */
#ifndef NB_SUBDIVISION
#define NB_SUBDIVISION 0
#endif
/* OvDefine NB_INTERVISIBILITY_NODES OvMetaData { default=0; } */
#ifndef NB_INTERVISIBILITY_NODES
#define NB_INTERVISIBILITY_NODES 0
#endif
/* OvDefine USE_GRADIENT OvMetaData { default=0; } */
#ifndef USE_GRADIENT
#define USE_GRADIENT false
#endif
/* OvDefine LINEAR_ALPHA_NB_EMITTER OvMetaData { default=0; } */
#ifndef LINEAR_ALPHA_NB_EMITTER
#define LINEAR_ALPHA_NB_EMITTER false
#endif
/* OvDefine IS_PROJECTOR_MODE OvMetaData { default=0; } */
#ifndef IS_PROJECTOR_MODE
#define IS_PROJECTOR_MODE false
#endif
/* OvDefine IS_LINEAR_BUFFER OvMetaData { default=0; } */
#ifndef IS_LINEAR_BUFFER
#define IS_LINEAR_BUFFER false
#endif
/* OvDefine HAS_ZLINEAR_AS_MRT OvMetaData { tracked_state=HasPassColorBuffer1; tracked_state_value=MainCameraPass; } */
#ifndef HAS_ZLINEAR_AS_MRT
#define HAS_ZLINEAR_AS_MRT false
#endif

const int cNbNodes = int(NB_INTERVISIBILITY_NODES);
// Arrays of no element do not compile: a program without node keeps one unused entry.
const int cArraySize = cNbNodes > 0 ? cNbNodes : 1;
const float cNbSubdivision = float(NB_SUBDIVISION);
const bool cUseGradient = float(USE_GRADIENT) > 0.5;
const bool cLinearAlpha = float(LINEAR_ALPHA_NB_EMITTER) > 0.5;
const bool cProjectorMode = float(IS_PROJECTOR_MODE) > 0.5;
const bool cLinearBuffer = float(IS_LINEAR_BUFFER) > 0.5;
const bool cLinearDepthInNormalMap = float(HAS_ZLINEAR_AS_MRT) > 0.5;

uniform sampler2D uOvColorMap;
/* OvMetaData { tracked_state=PassColorBuffer0; tracked_state_value=PreviousPass; } */
uniform sampler2D uOvDepthMapCamera;
/* OvMetaData { tracked_state=PassDepthBuffer; tracked_state_value=MainCameraPass; } */
uniform sampler2D uOvNormalMap;
/* OvMetaData { tracked_state=PassColorBuffer1; tracked_state_value=MainCameraPass; } */
uniform sampler2DShadow uOvDepthBuffer[cArraySize];
/* OvMetaData { } */
uniform mat4 uOvDepthMatrix[cArraySize];
/* OvMetaData { } */
uniform float uOvFarValues[cArraySize];
/* OvMetaData { } */
uniform sampler2D uOvProjectedTexture[cArraySize];
/* OvMetaData { } */
uniform float uOvProjectorBlendingFactor[cArraySize];
/* OvMetaData { } */
uniform sampler1D uOvGradientMap;
/* OvMetaData { } */
uniform vec4 uOvVisibleColor;
/* OvMetaData { reinterpret_type=OvColor; } */
uniform vec4 uOvObstructedColor;
/* OvMetaData { reinterpret_type=OvColor; } */
uniform mat4 uOvInvProjCameraMatrix;
/* OvMetaData { } */
uniform vec2 uOvNearFarMainPass;
/* OvMetaData { } */

varying vec2 vTexCoord0;

// The camera-space position of the pixel.
vec4 cameraPosition(vec2 uv)
{
  if (!cLinearBuffer || !cLinearDepthInNormalMap) {
    vec4 device = vec4(uv, texture(uOvDepthMapCamera, uv).r, 1.0) * 2.0 - 1.0;
    vec4 p = uOvInvProjCameraMatrix * device;
    return p / p.w;
  }
  float z = texture(uOvNormalMap, uv).a * (uOvNearFarMainPass.y - uOvNearFarMainPass.x) + uOvNearFarMainPass.x;
  vec4 p = uOvInvProjCameraMatrix * (vec4(uv, 0.0, 0.0) * 2.0 - 1.0);
  p *= z;
  p.z = -z;
  p.w = 1.0;
  return p;
}

// 1 where the observer sees the point (it is not farther than the depth its map stores).
float depthTest(int i, vec4 clip, vec3 q, vec2 offset)
{
  if (cLinearBuffer)
    return texture(uOvDepthBuffer[i], vec3(q.xy + offset, q.z));
  return textureProj(uOvDepthBuffer[i], clip + vec4(offset * clip.w, 0.0, 0.0));
}

float visibility(int i, vec4 clip, vec3 q)
{
  if (!cUseGradient)
    return round(depthTest(i, clip, q, vec2(0.0)));
  const float d = 1.0 / 1024.0;
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += depthTest(i, clip, q, vec2(float(x), float(y)) * d);
  return sum / 9.0;
}

void main()
{
  vec4 c = texture(uOvColorMap, vTexCoord0);
  c.a = 1.0;
  vec4 p = cameraPosition(vTexCoord0);
  vec4 colour = vec4(0.0);
  float hits = -1.0;
  float inside = 0.0;
  bool onGrid = false;
  float interval = 0.001 * cNbSubdivision;
  for (int i = 0; i < cNbNodes; ++i) {
    vec4 clip = uOvDepthMatrix[i] * p;
    vec3 q = clip.xyz / clip.w;
    if (cLinearBuffer)
      q.z = clip.z / uOvFarValues[i];
    if (any(lessThan(q, vec3(0.0))) || any(greaterThan(q, vec3(1.0, 1.0, 0.999))))
      continue;
    inside += 1.0;
    if (cProjectorMode) {
      colour = texture(uOvProjectedTexture[i], q.xy) * round(textureProj(uOvDepthBuffer[i], clip));
      colour.a *= uOvProjectorBlendingFactor[i];
    } else {
      hits = clamp(hits, 0.0, float(cNbNodes)) + visibility(i, clip, q);
    }
    if (cNbSubdivision > 1.0) {
      vec2 s = q.xy * cNbSubdivision;
      if (abs(s.x - round(s.x)) < interval || abs(s.y - round(s.y)) < interval)
        onGrid = true;
    }
  }
  if (hits != -1.0) {
    if (cUseGradient) {
      colour = texture(uOvGradientMap, hits / float(cArraySize));
      if (cLinearAlpha)
        colour.a *= inside / float(cArraySize);
    } else {
      colour = uOvObstructedColor + clamp(hits, 0.0, 1.0) * (uOvVisibleColor - uOvObstructedColor);
    }
  }
  if (cNbSubdivision > 1.0 && onGrid)
    colour.rgb *= 0.5;
  gl_FragColor = c * (1.0 - colour.a) + colour * colour.a;
}
