// Linear depth, fragment stage: the alpha test, then the depth between the near and far
// planes, linear in the eye distance.

#include "OvLinearDepth_defs.glsl"

void main()
{
  alphaTest();
  float depth = gl_FragCoord.z;
  gl_FragColor = vec4(depth, depth, depth, 1.0);
  gl_FragDepth = (vEyeVector.z - uOvNear + fwidth(vEyeVector.z)) / (uOvFar - uOvNear);
}
