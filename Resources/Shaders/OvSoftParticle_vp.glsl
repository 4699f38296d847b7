// Soft particles, vertex stage: the sprite corner in eye space.

#include "OvSoftParticle_defs.glsl"

void main()
{
  vTexCoord0 = aTexCoord0;
  vColor = aColor;
  vPosition = uOvModelViewMatrix * aPosition;
  gl_Position = uOvProjectionMatrix * vPosition;
}
