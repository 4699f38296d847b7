#pragma once

// GLU (the polygon tessellator, the image scaler and the 1D mipmap builder) is loaded on the first use, not when the
// library starts: a program that neither triangulates nor rescales a texture maps neither GLU
// nor the GL dispatch libraries it links. A file that includes the GL headers through epoxy
// includes <epoxy/gl.h> before this header.

#include <GL/glu.h>

namespace OvGraphics {

#define OV_GLU_FUNCTIONS(X)                                                                                            \
  X(Build1DMipmaps)                                                                                                    \
  X(DeleteTess)                                                                                                        \
  X(NewTess)                                                                                                           \
  X(ScaleImage)                                                                                                        \
  X(TessBeginContour)                                                                                                  \
  X(TessBeginPolygon)                                                                                                  \
  X(TessCallback)                                                                                                      \
  X(TessEndContour)                                                                                                    \
  X(TessEndPolygon)                                                                                                    \
  X(TessNormal)                                                                                                        \
  X(TessProperty)                                                                                                      \
  X(TessVertex)

struct OvGLUFunctions
{
#define OV_GLU_POINTER(name) decltype(&::glu##name) name = nullptr;
  OV_GLU_FUNCTIONS(OV_GLU_POINTER)
#undef OV_GLU_POINTER
};

// The functions, loaded once for the process on the first call and never unloaded; null when
// the library cannot be loaded or lacks one of them, which is reported on the first call.
const OvGLUFunctions* getGLUFunctions();

} // namespace OvGraphics
