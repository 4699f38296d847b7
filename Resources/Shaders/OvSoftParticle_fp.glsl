// Soft particles, fragment stage: the sprite is hidden behind the opaque depth (a factor
// rather than a discard, which costs more on most hardware) and fades in over 1 / uSoftness
// eye units in front of it. The eye depth of a window depth comes from the fixed-function
// projection matrix, which the device keeps equal to uOvProjectionMatrix.

#include "OvSoftParticle_defs.glsl"

float eyeDepth(float windowDepth)
{
  return gl_ProjectionMatrix[3].z / (-2.0 * windowDepth + 1.0 - gl_ProjectionMatrix[2].z);
}

void main()
{
  vec2 uv = gl_FragCoord.xy / uOvFrameSize;
  float opaque = texture2D(uOvOpaqueDepthMap, uv).r;
  float visible = gl_FragCoord.z < opaque ? 1.0 : 0.0;
#if USE_TEXTURE3D
  vec4 texel = texture3D(uOvDiffuseMap0, vTexCoord0);
#else
  vec4 texel = texture2D(uOvDiffuseMap0, vTexCoord0);
#endif
  float fade = clamp((eyeDepth(gl_FragCoord.z) - eyeDepth(opaque)) * uSoftness, 0.0, 1.0);
  gl_FragColor = vec4(texel.rgb * vColor.rgb, texel.a * vColor.a * fade * visible);
}
