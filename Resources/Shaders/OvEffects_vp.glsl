// Screen effects: the common vertex program.

#include "OvEffects_defs.glsl"

void main()
{
  vTexCoord0 = aTexCoord0;
  gl_Position = uOvProjectionMatrix * uOvModelViewMatrix * aPosition;
}
