#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "MeshToolsPackage/OvColorTable.h"
#include "MeshToolsPackage/OvPixelInterpolator.h"
#include "MeshToolsPackage/OvTextureCompression.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "SystemPackage/OvModuleManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Pixels of any content, as a file or a peer would hand them over, through the image tools that
// read them: colour tables are built, applied and shared, compressed blocks are expanded, images
// are compressed, resampled and made into normal maps, and a paletted image is made of indices
// and a colour table taken from the input. The input's first bytes choose the formats and sizes:
//   0: pixel format of the image, 1: its width - 1, 2: its height (0: one row, one-dimensional),
//   3: the index format of the paletted image, 4: the entries of its colour table,
//   5: the destination width - 1 of the resampling and its kernel size, 6: flags;
// the rest are the pixel bytes, repeated as needed (zero when there are none).

namespace {

const char* const cFormats[] = {"L8",        "L8A8",     "R8G8B8",     "R8G8B8A8",   "L16",
                                "R16G16B16", "C1R8G8B8", "C1R8G8B8A8", "C3R8G8B8A8", "C5R8G8B8A8",
                                "B8G8R8A8",  "A8R8G8B8", "R5G6B5",     "L4A4",       "P8"};
const char* const cIndexFormats[] = {"P8", "P16", "P32", "P4"};

uint8_t byteAt(const uint8_t* data, std::size_t size, std::size_t at)
{
  return at < size ? data[at] : 0;
}

// An image of that format and extent whose bytes are the payload, repeated.
OvGraphics::OvImage* makeImage(const OvGraphics::OvPixelFormat& format, uint32_t width, uint32_t height,
                               const uint8_t* payload, std::size_t payloadSize)
{
  OvGraphics::OvImage* image = OvGraphics::OvImage::create(format, width, height, 0, false, true);
  if (image == nullptr || image->editData() == nullptr)
    return image;
  unsigned char* bytes = image->editData();
  for (uint64_t i = 0; i < image->getSize(); ++i)
    bytes[i] = payloadSize != 0 ? payload[i % payloadSize] : 0;
  return image;
}

void destroy(OvGraphics::OvImage* image)
{
  if (image != nullptr)
    image->destroy(true);
}

void runColourTables(const OvGraphics::OvImage& image)
{
  OvGraphics::OvImage* paletted = OvGraphics::createColorTable(image, 256);
  if (paletted == nullptr)
    paletted = OvGraphics::createColorTable(image, 70000);
  if (paletted == nullptr)
    return;
  destroy(OvGraphics::applyColorTable(*paletted));
  OvGraphics::OvImage* table =
      OvGraphics::OvImage::cast(const_cast<OvGraphics::OvGraphicsObject*>(paletted->getPixelFormat().getColorTable()));
  if (table != nullptr)
    destroy(OvGraphics::useColorTable(*paletted, *table));
  destroy(paletted);
}

void runResampling(const OvGraphics::OvImage& image, uint8_t choice)
{
  const OvGraphics::OvPixelFormat& format = image.getPixelFormat();
  if (format.isCompressed() || format.isPaletted())
    return;
  const uint32_t width = uint32_t(choice & 0x1F) + 1;
  const unsigned kernelSize = unsigned(choice >> 5) + 1;
  OvGraphics::OvImage* destination =
      OvGraphics::OvImage::create(format, width, image.getHeight() == 0 ? 0 : width / 2 + 1, 0, false, true);
  if (destination == nullptr)
    return;
  OvGraphics::OvPixelInterpolator kernel(format, kernelSize, image.getHeight() == 0 ? 0 : kernelSize, 0);
  OvGraphics::OvConvolution convolution(kernel);
  convolution.interpolate(image, *destination);
  destroy(destination);
}

void runNormalMap(OvGraphics::OvImage& image, bool mipmaps, bool wrap)
{
  if (image.getPixelFormat().isCompressed() || image.getPixelFormat().isPaletted())
    return;
  OvGraphics::OvTexture* texture = OvGraphics::OvTexture::create(OvGraphics::OvImageSet(image));
  if (texture == nullptr)
    return;
  texture->addReference();
  OvGraphics::OvTexture* normalMap = OvGraphics::convertToNormalMap(*texture, 3.0f, mipmaps, wrap);
  if (normalMap != nullptr)
    normalMap->destroy(true);
  texture->removeReference();
  texture->destroy(true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static std::stringbuf reports;
  static OvFoundation::OvExceptionHandler* const handler = [] {
    OvFoundation::Engine::initialize();
    OvFoundation::OvExceptionHandler* made = OvFoundation::OvExceptionHandler::create();
    made->setOutputStream(&reports);
    // The reports of every kind come here, not to the standard error of the run.
    OvFoundation::OvException::registerHandler(made, OvFoundation::OvException::getType());
    return made;
  }();
  const std::size_t header = 7;
  const uint8_t* payload = data + std::min(size, header);
  const std::size_t payloadSize = size > header ? size - header : 0;
  const char* formatName = cFormats[byteAt(data, size, 0) % (sizeof(cFormats) / sizeof(cFormats[0]))];
  const uint32_t width = uint32_t(byteAt(data, size, 1) % 64) + 1;
  const uint32_t height = uint32_t(byteAt(data, size, 2) % 33);
  const uint8_t flags = byteAt(data, size, 6);

  const OvGraphics::OvPixelFormat* format = OvGraphics::OvPixelFormat::create(formatName);
  if (format != nullptr) {
    OvGraphics::OvImage* image = makeImage(*format, width, height, payload, payloadSize);
    if (image != nullptr) {
      image->addReference();
      runColourTables(*image);
      runResampling(*image, byteAt(data, size, 5));
      runNormalMap(*image, (flags & 1) != 0, (flags & 2) != 0);
      destroy(OvGraphics::decompressImage(image));
      if (!image->getPixelFormat().isPaletted())
        destroy(OvGraphics::compressImage(image));
      image->removeReference();
      image->destroy(true);
    }
  }

  // A paletted image of indices from the input into a colour table from the input: indices may
  // point past the table.
  const uint32_t entries = uint32_t(byteAt(data, size, 4)) + 1;
  const OvGraphics::OvPixelFormat* tableFormat =
      OvGraphics::OvPixelFormat::create(cFormats[(byteAt(data, size, 0) / 16) % 4 + 2 * ((flags >> 2) & 1)]);
  OvGraphics::OvImage* table =
      tableFormat != nullptr ? makeImage(*tableFormat, entries, 0, payload, payloadSize) : nullptr;
  if (table != nullptr) {
    const char* indexName = cIndexFormats[byteAt(data, size, 3) % 4];
    const OvGraphics::OvPixelFormat* paletted = OvGraphics::OvPixelFormat::create(indexName, table);
    if (paletted != nullptr) {
      OvGraphics::OvImage* indices = makeImage(*paletted, width, height, payload, payloadSize);
      if (indices != nullptr) {
        OvGraphics::OvImage* expanded = OvGraphics::applyColorTable(*indices);
        const bool expands = expanded != nullptr;
        destroy(expanded);
        destroy(OvGraphics::useColorTable(*indices, *table));
        indices->addReference();
        runNormalMap(*indices, false, false);
        indices->removeReference();
        // The compression expands the indices and gives them up; indices that do not expand
        // stay with the caller.
        if (expands)
          destroy(OvGraphics::compressImage(indices));
        else
          indices->destroy(true);
      }
    } else {
      destroy(table);
    }
  }
  handler->clear();
  reports.str(std::string());
  return 0;
}
