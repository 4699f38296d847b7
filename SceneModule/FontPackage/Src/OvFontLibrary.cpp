#include "FontPackage/OvFontLibrary.h"

#include "FontPackage/OvFreeTypeFontLoader.h"
#include "SystemPackage/OvStartupTable.h"

namespace OvGraphics {

namespace {
// The loader registers with the font manager, which its class start makes sure of.
const OvFoundation::OvStartupTable::OvStep cFontSteps[] = {
    {OV_CLASS_STEP(OvCodecs::OvFreeTypeFontLoader)},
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
