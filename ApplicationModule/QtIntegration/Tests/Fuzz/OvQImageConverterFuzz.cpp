// The first byte chooses a box (0: the image's own size; else 1 to 256 pixels a side, in steps
// of 17), the rest is an image file (see OvImageFileFuzzInput.h). Each image the file gives is
// converted for Qt into its own size and into the box. A converted image has the size the
// converter says it produced, within the box; an image it cannot convert leaves the size asked
// for as it was.

#include "OvImageFileFuzzInput.h"

#include "QtIntegration/OvQImageConverter.h"

#include "ResourcePackage/OvImage.h"
#include "ObjectPackage/OvURL.h"

#include <QImage>
#include <QSize>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

OvFuzzing::OvImageFileInput* gInput = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  gInput = &OvFuzzing::OvImageFileInput::start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  if (size < 2)
    return 0;
  const std::string path = gInput->write(data + 1, size - 1);
  if (path.empty())
    return 0;
  OvGraphics::OvImage* image =
      OvGraphics::OvImage::create(OvFoundation::OvURL(path, OvFoundation::OvURL::eLocalPath), nullptr);
  if (image == nullptr)
    return 0;
  // The converter makes a Qt image of the image's declared size even without pixels (they are
  // transparent black then): a header of a few bytes could ask for a terabyte. Beyond 4 million
  // pixels only an image of a side Qt cannot hold is tried.
  const uint64_t pixels = uint64_t(image->getWidth()) * image->getHeight();
  if (pixels > (uint64_t(4) << 20) && image->getWidth() <= uint32_t(INT_MAX) &&
      image->getHeight() <= uint32_t(INT_MAX)) {
    image->destroy(true);
    return 0;
  }
  const QSize boxes[2] = {QSize(-1, -1),
                          data[0] == 0 ? QSize(-1, -1) : QSize(1 + (data[0] & 15) * 17, 1 + (data[0] >> 4) * 17)};
  for (const QSize& box : boxes) {
    QSize produced = box;
    const std::unique_ptr<QImage> converted(OvQImageConverter::getConvertedImage(*image, produced));
    if (converted == nullptr || converted->isNull()) {
      if (produced != box)
        __builtin_trap();
      continue;
    }
    if (converted->size() != produced)
      __builtin_trap();
    if (box.width() > 0 && (produced.width() > box.width() || produced.height() > box.height()))
      __builtin_trap();
  }
  image->destroy(true);
  return 0;
}
