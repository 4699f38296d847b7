// Linear depth, vertex stage: the skinned position and the eye vector.

#include "OvLinearDepth_defs.glsl"

void main()
{
  passOpacityTexCoord();
  vec4 eyePosition = uOvModelViewMatrix * skinnedPosition();
  vEyeVector = vec4(-eyePosition.xyz, eyePosition.w);
  gl_Position = uOvProjectionMatrix * eyePosition;
}
