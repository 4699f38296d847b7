/*
 * Looks up embedded shader texts by exact name with a linear scan and hands a match to the program
 * source manager through addLasting; an unknown name stops registerShaderLibrarySource before it
 * touches the manager.
 */
#include "GraphicsPackage/Src/OvShaderLibrary.h"

#include "GraphicsPackage/OvProgramSourceManager.h"

#include <cstring>
#include <string>

namespace OvGraphics {
namespace Detail {

const OvEmbeddedText* findShaderLibraryText(const char* name)
{
  for (unsigned i = 0; i < gNbShaderLibraryTexts; ++i)
    if (std::strcmp(gShaderLibraryTexts[i].name, name) == 0)
      return &gShaderLibraryTexts[i];
  return nullptr;
}

bool registerShaderLibrarySource(const char* name)
{
  const OvEmbeddedText* text = findShaderLibraryText(name);
  if (text == nullptr)
    return false;
  OvProgramSourceManager::get().addLasting(name, text->text, text->size);
  return true;
}

} // namespace Detail
} // namespace OvGraphics
