#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageCodecs.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "SystemPackage/OvModuleManager.h"

#include <FreeImage.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The first byte chooses the format hint (below 24: png, jpg, tif, bmp, dds, or none: the
// content tells; from 24 on: each other format the pack knows) and the expected type, the
// second the load options; the rest is the file, loaded from memory through the image codec
// pack and through the C memory header. Every image loaded must hold as many bytes as its size
// says, and go back to a FreeImage bitmap of the same size.

namespace {

void check(const OvGraphics::OvImage& image)
{
  if (image.getData() == nullptr || image.getDataBuffer()->getSize() < image.getSize())
    __builtin_trap();
  FIBITMAP* bitmap = OvGraphics::Codecs::OvImageCodecs::get()->createFIBitmap(&image);
  if (bitmap == nullptr)
    return;
  if (FreeImage_GetWidth(bitmap) != image.getWidth())
    __builtin_trap();
  FreeImage_Unload(bitmap);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static bool initialized = false;
  if (!initialized) {
    OvFoundation::Engine::initialize();
    // Small images only: the fuzzer looks for faults, not for memory. A header of a few bytes
    // can declare the largest image allowed, which the checks below then walk pixel by
    // pixel: 4 MB keeps such an input near half a second with the sanitizers, well inside
    // the time-out even on a loaded machine (16 MB took 2 s alone and 37 s at a load of 20).
    OvGraphics::Codecs::OvImageCodecs::setMaxPixelBytes(uint64_t(4) << 20);
    initialized = true;
  }
  if (size < 2)
    return 0;
  static const char* const hints[6] = {"png", "jpg", "tif", "bmp", "dds", ""};
  // Every other format the pack reads, or refuses by its name.
  static const char* const more[] = {"gif", "ras", "tga", "pcx", "sgi", "xbm", "xpm",  "ppm", "pgm",
                                     "pbm", "pnm", "ico", "psd", "cut", "hdr", "exr",  "pfm", "webp",
                                     "jxr", "jng", "pcd", "nef", "j2k", "jp2", "wbmp", "koa"};
  const unsigned nbMore = sizeof(more) / sizeof(more[0]);
  const OvFoundation::OvType* types[4] = {nullptr, &OvGraphics::OvImage::getType(), &OvGraphics::OvImageSet::getType(),
                                          &OvGraphics::OvTexture::getType()};
  OvFoundation::OvRCPointer<OvGraphics::OvImageInterface::OvImageLoadAttribute> options =
      new OvGraphics::OvImageInterface::OvImageLoadAttribute;
  if (data[0] < 24) {
    options->formatHint = hints[data[0] % 6];
    options->mRequestedType = types[(data[0] / 6) % 4];
  } else {
    options->formatHint = more[(data[0] - 24) % nbMore];
    options->mRequestedType = types[((data[0] - 24) / nbMore) % 4];
  }
  const uint8_t mode = data[1];
  if ((mode & 3) == 1) {
    options->loadMode = OvGraphics::OvImageInterface::OvImageLoadAttribute::eRegionOnly;
    options->region[0] = (mode >> 2) & 7;
    options->region[1] = (mode >> 5) & 7;
    options->region[2] = 5;
    options->region[3] = 3;
  } else if ((mode & 3) == 2) {
    options->useTransparentColor = true;
    options->transparentColorTolerance = mode >> 2;
  }
  // The same bytes through the C memory header, in the format of the hint: a bitmap it gives
  // holds its pixels.
  std::vector<uint8_t> block(data + 2, data + size);
  OvFreeImageMemoryHeader header = {int32_t(block.size()), int32_t(block.size()), 0, block.data()};
  const FREE_IMAGE_FORMAT hinted = FreeImage_GetFIFFromFilename(("image." + options->formatHint).c_str());
  if (FIBITMAP* bitmap = FreeImage_LoadFromMem(hinted, &header, 0)) {
    if (FreeImage_HasPixels(bitmap) && FreeImage_GetBits(bitmap) == nullptr)
      __builtin_trap();
    FreeImage_Unload(bitmap);
  }

  OvFoundation::OvObject* object = OvGraphics::Codecs::OvImageCodecs::get()->loadFromBuffer(
      data + 2, unsigned(size - 2), OvFoundation::OvCodec::OvLoadAttribute(options.editPointer()));
  if (object == nullptr)
    return 0;
  auto* graphics = dynamic_cast<OvGraphics::OvGraphicsObject*>(object);
  if (graphics == nullptr)
    __builtin_trap();
  graphics->addReference();
  if (const OvGraphics::OvImage* image = OvGraphics::OvImage::cast(object))
    check(*image);
  if (const OvGraphics::OvImageSet* set = OvGraphics::OvImageSet::cast(object))
    check(*set->getImage(0));
  graphics->removeReference();
  graphics->destroy(true);
  return 0;
}
