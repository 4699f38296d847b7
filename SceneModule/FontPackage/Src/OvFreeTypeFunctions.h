#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_MODULE_H
#include FT_STROKER_H

namespace OvGraphics::Codecs {

// FreeType (and the PNG, zlib and Brotli libraries behind it) is loaded when a font loader
// opens its first face, not when the library starts: the library does not link it, and the
// font loaders call it through this table.
#define OV_FREETYPE_FUNCTIONS(X)                                                                                       \
  X(FT_Add_Default_Modules)                                                                                            \
  X(FT_Done_Face)                                                                                                      \
  X(FT_Done_FreeType)                                                                                                  \
  X(FT_Done_Glyph)                                                                                                     \
  X(FT_Get_Char_Index)                                                                                                 \
  X(FT_Get_Glyph)                                                                                                      \
  X(FT_Get_Module)                                                                                                     \
  X(FT_Glyph_Get_CBox)                                                                                                 \
  X(FT_Glyph_Stroke)                                                                                                   \
  X(FT_Glyph_To_Bitmap)                                                                                                \
  X(FT_Load_Glyph)                                                                                                     \
  X(FT_New_Face)                                                                                                       \
  X(FT_New_Library)                                                                                                    \
  X(FT_Set_Char_Size)                                                                                                  \
  X(FT_Set_Default_Properties)                                                                                         \
  X(FT_Set_Pixel_Sizes)                                                                                                \
  X(FT_Stroker_Done)                                                                                                   \
  X(FT_Stroker_New)                                                                                                    \
  X(FT_Stroker_Set)

struct OvFreeTypeFunctions
{
#define OV_FREETYPE_POINTER(name) decltype(&::name) name = nullptr;
  OV_FREETYPE_FUNCTIONS(OV_FREETYPE_POINTER)
#undef OV_FREETYPE_POINTER
  bool loaded = false;
};

// The table, FreeType loaded by the first call, once for the process and never unloaded; null
// when it cannot be loaded (reported once through the error handlers).
const OvFreeTypeFunctions* loadFreeType();

// The loaded table, for code working on a library or face that FreeType made.
inline const OvFreeTypeFunctions& freeType()
{
  return *loadFreeType();
}

} // namespace OvGraphics::Codecs
