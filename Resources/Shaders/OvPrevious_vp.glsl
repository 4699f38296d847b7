// Copy of the previous pass, vertex stage.

#include "OvPrevious_defs.glsl"

void main()
{
  vTexCoord0 = aTexCoord0;
  gl_Position = uOvProjectionMatrix * uOvModelViewMatrix * aPosition;
}
