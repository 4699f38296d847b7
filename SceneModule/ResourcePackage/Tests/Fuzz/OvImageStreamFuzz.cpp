#include "ObjectPackage/OvObject.h"
#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"
#include "ResourcePackage/OvImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Loads the input as a K3 object file (text when it starts with '<', else binary): images,
// image sets, textures and cube textures read their fields, sizes and pixels from it. Every
// image read must hold as many bytes as its size says, or none.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadK3Input(data, size);
  // The loaded graphics objects are held as their holders hold them: a reference each, let go
  // with removeReference and destroy(true), since one may hold another (a colour table).
  for (OvFoundation::OvObject* object : objects)
    if (auto* graphics = dynamic_cast<OvGraphics::OvGraphicsObject*>(object))
      graphics->addReference();
  for (OvFoundation::OvObject* object : objects) {
    if (const OvGraphics::OvImage* image = OvGraphics::OvImage::cast(object)) {
      const unsigned char* pixels = image->getData();
      if (pixels != nullptr && image->getDataBuffer()->getSize() < image->getSize())
        __builtin_trap();
      // Every line address stays inside the pixels.
      for (uint32_t y = 0; y < 4; ++y)
        if (const unsigned char* line = image->getLine(y, 0))
          if (line < pixels || line >= pixels + image->getSize())
            __builtin_trap();
    }
    if (auto* graphics = dynamic_cast<OvGraphics::OvGraphicsObject*>(object)) {
      graphics->removeReference();
      graphics->destroy(true);
    } else {
      object->destroy();
    }
  }
  return 0;
}
