// The first byte chooses the node's size (bits 0-6: 0 for the picture's own size, else a node
// of that width and half that height) and whether it keeps the picture's aspect (bit 7), the
// rest is an image file (see QtIntegration's OvImageFileFuzzInput.h) shown by a picture node:
// the node loads it inside the flush, converts it for Qt and fits its scale to the node. The
// same file's image is also converted on its own; a converted image has the image's size.

#include "QtIntegration/Tests/Fuzz/OvImageFileFuzzInput.h"

#include "Graphics2DPackage/Ov2DImage.h"
#include "Graphics2DPackage/Ov2DUtil.h"

#include "ResourcePackage/OvImage.h"
#include "ObjectPackage/OvURL.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace OvGraphics;
using namespace OvApplication;

namespace {

OvFuzzing::OvImageFileInput* gInput = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  gInput = &OvFuzzing::OvImageFileInput::start(argc, argv);
  Ov2DImage::initializeClass();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  if (size < 2)
    return 0;
  const std::string path = gInput->write(data + 1, size - 1);
  if (path.empty())
    return 0;
  Ov2DImage* node = Ov2DImage::create();
  if ((data[0] & 127) != 0) {
    node->setWidth(double(data[0] & 127));
    node->setHeight(double(data[0] & 127) / 2.0);
  }
  node->setPreserveAspectRatio((data[0] & 128) != 0);
  node->setFileLocalPath(path);
  Ov2DNode::applyModification();
  node->destroy();

  if (OvImage* image = OvImage::create(OvFoundation::OvURL(path, OvFoundation::OvURL::eLocalPath), nullptr)) {
    const std::unique_ptr<QImage> converted(Ov2DUtil::OvImageToQImage(*image));
    if (converted != nullptr && !converted->isNull() &&
        (uint32_t(converted->width()) != image->getWidth() || uint32_t(converted->height()) != image->getHeight()))
      __builtin_trap();
    image->destroy(true);
  }
  return 0;
}
