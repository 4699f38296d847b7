#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontManager.h"
#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the input as an object file holding fonts (every record version, legacy glyph data
// included) and font formats with "fontrenderdata" fields: the first byte chooses the text or
// the binary form (bit 0) and whether the manager keeps render data (bit 1), the rest is the
// file. Every glyph and polygon buffer of each font read is looked at, then the roots are ended
// as their holders would end them: a font may hold another root (its format).

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  OvFuzzing::startEngine();
  if (size == 0)
    return 0;
  OvGraphics::OvFontManager::get().setSerializeRenderData((data[0] & 2) != 0);
  const std::vector<OvGraphics::OvGraphicsObject*> held =
      OvFuzzing::holdRoots(OvFuzzing::loadK3InputChosenByFirstByte(data, size));
  float sum = 0.0f;
  for (OvGraphics::OvGraphicsObject* object : held)
    if (OvGraphics::OvFont* font = OvGraphics::OvFont::cast(object)) {
      const OvGraphics::OvFont::OvFontParameter& parameter = font->getParameter();
      const uint32_t last =
          parameter.mEndIndex - parameter.mStartIndex > 512u ? parameter.mStartIndex + 512u : parameter.mEndIndex;
      for (uint32_t code = parameter.mStartIndex; code <= last && code >= parameter.mStartIndex; ++code) {
        sum += font->getGlyphWidth(code) + font->getGlyphVerticalBearing(code);
        for (unsigned set = 0; set <= font->getNbSets(); ++set)
          sum += font->getPolygonBuffer(code, set) != nullptr ? 1.0f : 0.0f;
      }
    }
  (void)sum;
  OvFuzzing::releaseRoots(held);
  // Render data read into the cache and never taken go with their formats.
  OvGraphics::OvFontManager::get().setSerializeRenderData(false);
  return 0;
}
