#include "FontPackage/OvFont.h"
#include "FontPackage/OvFontCodec.h"
#include "FontPackage/OvFontFormat.h"
#include "FontPackage/OvFontLoadAttribute.h"
#include "StreamPackage/OvIOManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "SystemPackage/OvModuleManager.h"
#include "ObjectPackage/OvURL.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Reads the input as a font file through the font codec, as a .ttf dropped on the program is
// read: the FreeType loader names the format after the face, then builds the font in one
// rendering mode. The first byte chooses the mode (bits 0-1: textured, outlined, filled, both)
// and whether the size is in points or pixels (bit 2), the second the size (1 to 32) and the
// first code of the range (bits 5-7, eight codes apart); the range holds 24 codes and the atlas
// is 256 pixels a side, so that each input stays small. The rest is the file, written to a
// folder of the process's own. Every glyph record and polygon buffer of a font built is looked
// at, then the font is ended. Reports go to a buffer that each input empties.

namespace {

std::string fontPath()
{
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/OvFontFileFuzz-XXXXXX";
    if (mkdtemp(&folder[0]) == nullptr)
      std::abort();
    static std::string made;
    made = folder;
    std::atexit([] {
      std::remove((made + "/input.ttf").c_str());
      rmdir(made.c_str());
    });
    return folder + "/input.ttf";
  }();
  return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static std::stringbuf reports;
  static OvFoundation::OvExceptionHandler* const handler = [] {
    OvFoundation::Engine::initialize();
    OvFoundation::OvExceptionHandler* made = OvFoundation::OvExceptionHandler::create();
    made->setOutputStream(&reports);
    made->setMaxNbExceptionsStored(1);
    OvFoundation::OvException::registerHandler(made, OvFoundation::OvException::getType());
    return made;
  }();
  handler->clear();
  reports.str(std::string());
  if (size < 2)
    return 0;
  {
    std::ofstream file(fontPath(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data + 2), std::streamsize(size - 2));
  }
  static const OvGraphics::OvFontFormat::OvFontRenderingMode modes[4] = {
      OvGraphics::OvFontFormat::eTextured, OvGraphics::OvFontFormat::eOutlined,
      OvGraphics::OvFontFormat::eOutlinedFilled, OvGraphics::OvFontFormat::eOutlinedAndOutlinedFilled};
  OvGraphics::OvFontLoadAttribute* attribute = new OvGraphics::OvFontLoadAttribute;
  attribute->mRenderingMode = modes[data[0] & 3];
  const int points = 1 + (data[1] & 31);
  attribute->mSize = (data[0] & 4) != 0 ? -points : points;
  attribute->mParameter.mStartIndex = 32u + 8u * (data[1] >> 5);
  attribute->mParameter.mEndIndex = attribute->mParameter.mStartIndex + 23u;
  attribute->mParameter.mTextureSize = 256;
  attribute->mParameter.mNbSubdivisions = 3;
  const OvFoundation::OvCodec::OvLoadAttribute holder(attribute);
  std::vector<OvFoundation::OvObject*> objects;
  OvFoundation::OvIOManager::get().loadObjects(OvFoundation::OvURL(fontPath(), OvFoundation::OvURL::eLocalPath),
                                               objects, *attribute);
  float sum = 0.0f;
  for (OvFoundation::OvObject* object : objects) {
    OvGraphics::OvFont* font = OvGraphics::OvFont::cast(object);
    if (font == nullptr)
      __builtin_trap();
    font->addReference();
    const OvGraphics::OvFont::OvFontParameter& parameter = font->getParameter();
    for (uint32_t code = parameter.mStartIndex; code <= parameter.mEndIndex; ++code) {
      sum += font->getGlyphWidth(code) + font->getGlyphHeight(code) + font->getGlyphHorizontalAdvance(code);
      for (unsigned set = 0; set < font->getNbSets(); ++set)
        if (const OvGraphics::OvPolygonBuffer* buffer = font->getPolygonBuffer(code, set))
          sum += float(buffer->getNbPolygonIndexRanges());
    }
    font->removeReference();
    font->destroy(true);
  }
  (void)sum;
  return 0;
}
