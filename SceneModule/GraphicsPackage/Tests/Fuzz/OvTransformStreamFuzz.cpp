#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"
#include "GraphicsPackage/OvTransform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the input as an object file holding transforms (and whatever else it names): the
// first byte chooses the text or the binary form, the rest is the file. The matrices read are
// used, then every object is released as its holders release it.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadK3InputChosenByFirstByte(data, size);
  const std::vector<OvGraphics::OvGraphicsObject*> held = OvFuzzing::holdRoots(objects);
  double sum = 0.0;
  for (OvGraphics::OvGraphicsObject* object : held)
    if (const OvGraphics::OvTransform* transform = dynamic_cast<const OvGraphics::OvTransform*>(object)) {
      OvFoundation::OvMat4<double> inverse;
      transform->getMatrix().getInverse(inverse);
      sum += inverse.getValue()[0] + transform->getMatrix().getValue()[15];
    }
  (void)sum;
  OvFuzzing::releaseRoots(held);
  return 0;
}
