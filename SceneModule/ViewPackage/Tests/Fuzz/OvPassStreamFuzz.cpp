#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsPassGroup.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "ViewPackage/OvScreenPass.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the input as an object file holding pass groups and screen passes (and whatever else
// the file names):
// the first byte chooses the text or the binary form, the rest is the file. Every group read
// is added to a multipass view whose pass list is then built, and cloned, before all is
// released as the holders release it.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadK3InputChosenByFirstByte(data, size);
  const std::vector<OvGraphics::OvGraphicsObject*> held = OvFuzzing::holdRoots(objects);
  OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
  view->setMainPass(OvGraphics::OvGraphicsPass::create(), true);
  for (OvGraphics::OvGraphicsObject* object : held)
    if (OvGraphics::OvGraphicsPassGroup* group = dynamic_cast<OvGraphics::OvGraphicsPassGroup*>(object)) {
      view->addPass(group);
      OvGraphics::OvGraphicsObject* copy = group->clone();
      copy->destroy(true);
    } else if (OvGraphics::OvScreenPass* screen = dynamic_cast<OvGraphics::OvScreenPass*>(object)) {
      OvGraphics::OvGraphicsObject* copy = screen->clone();
      copy->destroy(true);
    }
  (void)view->collectAllPasses();
  view->destroy();
  OvFuzzing::releaseRoots(held);
  return 0;
}
