// Soft-particle compose, vertex stage: the screen rectangle.

#include "OvSoftParticleCompose_defs.glsl"

void main()
{
  vTexCoord0 = aTexCoord0;
  gl_Position = uOvProjectionMatrix * aPosition;
}
