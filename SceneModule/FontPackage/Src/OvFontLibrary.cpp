#include "FontPackage/OvFontLibrary.h"

#include "FontPackage/OvFreeTypeFontLoader.h"
#include "SystemPackage/OvStartupTable.h"

namespace OvGraphics {

namespace {
// The loader registers with the font manager, which its class start makes sure of.
// The row keeps the name the loader had under the codecs namespace.
const OvFoundation::OvStartupTable::OvStep cFontSteps[] = {
    {"OvCodecs::OvFreeTypeFontLoader", &OvGraphics::Codecs::OvFreeTypeFontLoader::initializeClass,
     &OvGraphics::Codecs::OvFreeTypeFontLoader::finalizeClass},
};

OvFoundation::OvStartupTable& fontTable()
{
  static OvFoundation::OvStartupTable table("OvFont", cFontSteps);
  return table;
}
} // namespace

void OvFontLibrary::initialize()
{
  fontTable().start();
}

void OvFontLibrary::finalize()
{
  fontTable().stop();
}

} // namespace OvGraphics
