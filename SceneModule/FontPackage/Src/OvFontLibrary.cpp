#include "FontPackage/OvFontLibrary.h"

#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontCodec.h"
#include "FontPackage/OvFontDecoration.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFreeTypeFontLoader.h"
#include "FontPackage/OvFontManager.h"
#include "FontPackage/OvFontStyle.h"
#include "FontPackage/OvShape2DText.h"
#include "FontPackage/OvShape2DView.h"
#include "FontPackage/OvText.h"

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
  OvFontDecoration::initializeClass();
  OvFont::initializeClass();
  OvText::initializeClass();
  OvCodecs::OvFreeTypeFontLoader::initializeClass();
  OvFontCodec::initializeClass();
}

void OvFontLibrary::finalize()
{
  if (!gIsInitialized)
    return;
  gIsInitialized = false;
  // Registered only by an explicit class start; released here when one ran.
  OvShape2DView::finalizeClass();
  OvShape2DText::finalizeClass();
  OvFontCodec::finalizeClass();
  OvCodecs::OvFreeTypeFontLoader::finalizeClass();
  OvText::finalizeClass();
  OvFont::finalizeClass();
  OvFontDecoration::finalizeClass();
  // Formats still registered are ended first, leaving the manager's cache.
  OvFontFormat::finalizeClass();
  OvFontManager::finalizeClass();
  OvFontStyle::finalizeClass();
}

} // namespace OvGraphics
