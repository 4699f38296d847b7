// Shadow map, fragment stage: the alpha test, then the material's diffuse colour.

#include "OvShadow_defs.glsl"

void main()
{
  alphaTest();
  gl_FragColor = uOvMatDiffuse;
}
