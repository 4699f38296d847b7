#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontManager.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Reads the input as an object file holding fonts (every record version, legacy glyph data
// included) and font formats with "fontrenderdata" fields: the first byte chooses the text or
// the binary form and whether the manager keeps render data, the rest is the file. Every glyph
// and polygon buffer of each font read is looked at, then every object read is ended.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static bool initialized = false;
  if (!initialized) {
    Ov::initialize();
    initialized = true;
  }
  if (size == 0)
    return 0;
  const uint8_t mode = data[0];
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data + 1), size - 1), std::ios_base::in);
  OvGraphics::OvFontManager::get().setSerializeRenderData((mode & 2) != 0);
  std::vector<OvFoundation::OvObject*> objects;
  if ((mode & 1) == 0) {
    OvFoundation::OvK3TextStream stream(&buffer);
    stream.load("KOA_File_1.0", objects, nullptr);
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.load("KOB_File_1.0", objects, nullptr);
  }
  const std::set<OvFoundation::OvObject*> distinct(objects.begin(), objects.end());
  float sum = 0.0f;
  for (OvFoundation::OvObject* object : distinct)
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
  for (OvFoundation::OvObject* object : distinct) {
    if (OvGraphics::OvFontFormat* format = dynamic_cast<OvGraphics::OvFontFormat*>(object))
      format->destroy(true);
    else if (object != nullptr)
      object->destroy();
  }
  // Render data read into the cache and never taken go with their formats.
  OvGraphics::OvFontManager::get().setSerializeRenderData(false);
  return 0;
}
