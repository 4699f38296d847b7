#include "GraphicsPackage/OvTransform.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvModuleManager.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Reads the input as an object file holding transforms (and whatever else it names): the
// first byte chooses the text or the binary form, the rest is the file. The matrices read are
// used, then every object is released as its holders release it.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static bool initialized = false;
  if (!initialized) {
    Ov::initialize();
    initialized = true;
  }
  if (size == 0)
    return 0;
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data + 1), size - 1), std::ios_base::in);
  std::vector<OvFoundation::OvObject*> objects;
  if ((data[0] & 1) == 0) {
    OvFoundation::OvK3TextStream stream(&buffer);
    stream.load("KOA_File_1.0", objects, nullptr);
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.load("KOB_File_1.0", objects, nullptr);
  }
  const std::set<OvFoundation::OvObject*> distinct(objects.begin(), objects.end());
  std::vector<OvGraphics::OvGraphicsObject*> held;
  for (OvFoundation::OvObject* object : distinct) {
    if (OvGraphics::OvGraphicsObject* graphics = dynamic_cast<OvGraphics::OvGraphicsObject*>(object)) {
      graphics->addReference();
      held.push_back(graphics);
    } else if (object != nullptr) {
      object->destroy();
    }
  }
  double sum = 0.0;
  for (OvGraphics::OvGraphicsObject* object : held)
    if (const OvGraphics::OvTransform* transform = dynamic_cast<const OvGraphics::OvTransform*>(object)) {
      OvFoundation::OvMat4<double> inverse;
      transform->getMatrix().getInverse(inverse);
      sum += inverse.getValue()[0] + transform->getMatrix().getValue()[15];
    }
  (void)sum;
  for (OvGraphics::OvGraphicsObject* object : held) {
    object->removeReference();
    object->destroy(true);
  }
  return 0;
}
