#include "FontPackage/OvFontLibrary.h"

#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontManager.h"
#include "FontPackage/OvFontStyle.h"

namespace OvGraphics {

namespace {
bool gIsInitialized = false;
}

void OvFontLibrary::initialize()
{
  if (gIsInitialized)
    return;
  gIsInitialized = true;
  OvFontStyle::initializeClass();
  OvFontFormat::initializeClass();
  OvFontManager::initializeClass();
}

void OvFontLibrary::finalize()
{
  if (!gIsInitialized)
    return;
  gIsInitialized = false;
  // Formats still registered are ended first: their destruction needs no manager.
  OvFontFormat::finalizeClass();
  OvFontManager::finalizeClass();
  OvFontStyle::finalizeClass();
}

} // namespace OvGraphics
