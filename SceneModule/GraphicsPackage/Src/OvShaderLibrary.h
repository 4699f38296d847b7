#pragma once

// The GLSL shader library embedded in the scene library at build time (one text per file of
// Resources/Shaders, stored under its file name).

namespace OvGraphics {
namespace Detail {

struct OvEmbeddedText
{
  const char* name;
  // Followed by a terminating zero that `size` does not count.
  const char* text;
  unsigned size;
};

extern const OvEmbeddedText gShaderLibraryTexts[];
extern const unsigned gNbShaderLibraryTexts;

// The embedded text of that name, or null.
const OvEmbeddedText* findShaderLibraryText(const char* name);

// Stores the embedded text of that name with the program source manager, replacing what the
// name held; false, nothing stored, when the library has no such text.
bool registerShaderLibrarySource(const char* name);

} // namespace Detail
} // namespace OvGraphics
