// Shadow map, vertex stage: the skinned position seen from the light.

#include "OvShadow_defs.glsl"

void main()
{
  passOpacityTexCoord();
  gl_Position = uOvProjectionMatrix * uOvModelViewMatrix * skinnedPosition();
}
