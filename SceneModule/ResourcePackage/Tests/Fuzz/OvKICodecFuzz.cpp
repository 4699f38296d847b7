#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvRCPointer.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvGrayscaleImageInterpolator.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvResizeImageInterpolator.h"
#include "ResourcePackage/OvTexture.h"
#include "StreamPackage/OvIOManager.h"
#include "SystemPackage/OvModuleManager.h"
#include "ObjectPackage/OvURL.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// Writes the input into an engine image file ("kia" when it starts with '<', else "kib") and
// loads it through the IO manager, asking for no type, an image, an image set, a texture or a
// cube texture by the input size; the loaded images are then resampled and turned to gray.
// Every image loaded must hold as many bytes as its size says, or none.

namespace {

std::string gFolder;

void removeFolder()
{
  std::remove((gFolder + "/input.kia").c_str());
  std::remove((gFolder + "/input.kib").c_str());
  rmdir(gFolder.c_str());
}

void check(const OvGraphics::OvImage& image)
{
  const unsigned char* pixels = image.getData();
  if (pixels != nullptr && image.getDataBuffer()->getSize() < image.getSize())
    __builtin_trap();
  if (pixels == nullptr || image.getImageType() != OvGraphics::OvImageInterface::eImage2D)
    return;
  OvGraphics::OvPixelFormat& format = const_cast<OvGraphics::OvPixelFormat&>(image.getPixelFormat());
  OvGraphics::OvImage* small = OvGraphics::OvImage::create(format, 3, 2, 0, false, true);
  if (small != nullptr) {
    OvGraphics::OvResizeImageInterpolator resize;
    resize.setResizeFilter(static_cast<OvGraphics::OvResizeImageInterpolator::OvResizeFilter>(image.getWidth() % 7));
    resize.interpolate(image, *small);
    small->destroy(true);
  }
  OvGraphics::OvImage* gray = OvGraphics::OvImage::create(*OvGraphics::OvPixelFormat::create("L8"), image.getWidth(),
                                                          image.getHeight(), 0, false, true);
  if (gray != nullptr) {
    OvGraphics::OvGrayscaleImageInterpolator grayscale;
    grayscale.interpolate(image, *gray);
    gray->destroy(true);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static bool initialized = false;
  if (!initialized) {
    OvFoundation::Engine::initialize();
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-ki-fuzz-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
      std::abort();
    gFolder = pattern;
    std::atexit(&removeFolder);
    initialized = true;
  }
  const std::string path = gFolder + (size > 0 && data[0] == '<' ? "/input.kia" : "/input.kib");
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const OvFoundation::OvType* types[5] = {nullptr, &OvGraphics::OvImage::getType(), &OvGraphics::OvImageSet::getType(),
                                          &OvGraphics::OvTexture::getType(), &OvGraphics::OvCubeTexture::getType()};
  OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> attribute = new OvFoundation::OvLoadAttribute;
  attribute->mRequestedType = types[size % 5];
  OvFoundation::OvURL url;
  url.fromLocalPath(path);
  std::vector<OvFoundation::OvObject*> objects;
  OvFoundation::OvIOManager::get().loadObjects(url, objects, *attribute);

  // Held as their holders hold them: a reference each, let go with removeReference and
  // destroy(true), since one may hold another.
  for (OvFoundation::OvObject* object : objects)
    if (auto* graphics = dynamic_cast<OvGraphics::OvGraphicsObject*>(object))
      graphics->addReference();
  for (OvFoundation::OvObject* object : objects) {
    if (const OvGraphics::OvImage* image = OvGraphics::OvImage::cast(object))
      check(*image);
    if (const OvGraphics::OvImageSet* set = OvGraphics::OvImageSet::cast(object))
      for (unsigned i = 0; i < set->getNbImages() && i < 4; ++i)
        check(*set->getImage(i));
  }
  for (OvFoundation::OvObject* object : objects) {
    if (auto* graphics = dynamic_cast<OvGraphics::OvGraphicsObject*>(object)) {
      graphics->removeReference();
      graphics->destroy(true);
    } else {
      object->destroy();
    }
  }
  return 0;
}
