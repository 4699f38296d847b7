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
bool gAreFontClassesInitialized = false;
bool gIsFontLoaderInitialized = false;
} // namespace

void OvFontLibrary::initializeClasses()
{
  if (gAreFontClassesInitialized)
    return;
  gAreFontClassesInitialized = true;
  // Each class registers its bases first; the manager is up before the codec, which
  // registers with it.
  OvFont::initializeClass();
  OvFontDecoration::initializeClass();
  OvFontFormat::initializeClass();
  OvFontStyle::initializeClass();
  OvFontManager::initializeClass();
  OvFontCodec::initializeClass();
  OvText::initializeClass();
}

void OvFontLibrary::finalizeClasses()
{
  if (!gAreFontClassesInitialized)
    return;
  gAreFontClassesInitialized = false;
  // Registered only by an explicit class start; released here when one ran.
  OvShape2DView::finalizeClass();
  OvShape2DText::finalizeClass();
  OvFontCodec::finalizeClass();
  OvText::finalizeClass();
  OvFont::finalizeClass();
  OvFontDecoration::finalizeClass();
  // Formats still registered are ended first, leaving the manager's cache.
  OvFontFormat::finalizeClass();
  OvFontManager::finalizeClass();
  OvFontStyle::finalizeClass();
}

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
