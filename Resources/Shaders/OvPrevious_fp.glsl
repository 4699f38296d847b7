// Copy of the previous pass, its opacity multiplied by the material's.

#include "OvPrevious_defs.glsl"

void main()
{
  vec4 colour = texture2D(uOvPreviousPass, vTexCoord0);
  colour.a *= uOvMaterialOpacity;
  gl_FragColor = colour;
}
