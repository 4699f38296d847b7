#include "FontPackage/OvFontLibrary.h"

#include "FontPackage/OvFreeTypeFontLoader.h"

namespace OvGraphics {

namespace {
bool gIsFontLoaderInitialized = false;
} // namespace

void OvFontLibrary::initialize()
{
  if (gIsFontLoaderInitialized)
    return;
  gIsFontLoaderInitialized = true;
  // The loader registers with the font manager, which its class start makes sure of.
  OvCodecs::OvFreeTypeFontLoader::initializeClass();
}

void OvFontLibrary::finalize()
{
  if (!gIsFontLoaderInitialized)
    return;
  gIsFontLoaderInitialized = false;
  OvCodecs::OvFreeTypeFontLoader::finalizeClass();
}

} // namespace OvGraphics
