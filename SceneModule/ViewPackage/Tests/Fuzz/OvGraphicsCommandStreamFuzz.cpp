#include "FontPackage/OvTextCommand.h"
#include "MathPackage/OvBox.h"
#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"
#include "ViewPackage/OvAxisAlignedBoundCommand.h"
#include "ViewPackage/OvGraphicsCommand.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvTimeStampedGraphicsCommandDecorator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the input as an object file holding graphics commands (shape, bound-box, skinning,
// time-stamped and text commands with their geometries, shaders, environments, transforms and
// texts): the first byte chooses the text or the binary form, the rest is the file. Every command read is pushed
// through a sorter by its sort path and flushed, its bound and frame are asked for, and
// everything read is then released as its holders release it.

namespace {

// The end of the sorter: drops what it gets.
class OvNowhere : public OvGraphics::OvGraphicsCommandConsumer
{
public:
  void push(const OvGraphics::OvGraphicsCommand*) override {}
  void flush() override {}
  void remove(const OvGraphics::OvGraphicsCommand*) override {}
  void clear() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadK3InputChosenByFirstByte(data, size);
  static OvNowhere nowhere;
  OvGraphics::OvSorter* sorter = OvGraphics::OvSorter::create(nullptr);
  sorter->attachConsumer(&nowhere);
  for (OvFoundation::OvObject* object : objects) {
    const OvGraphics::OvGraphicsCommand* command = dynamic_cast<const OvGraphics::OvGraphicsCommand*>(object);
    if (command == nullptr)
      continue;
    sorter->push(command);
    if (const OvGraphics::OvBoundedCommand* bounded = dynamic_cast<const OvGraphics::OvBoundedCommand*>(command)) {
      (void)bounded->getLocalBound().getCenter();
      (void)bounded->getFrame().isIdentity();
    }
    if (const OvGraphics::OvTextCommand* text = dynamic_cast<const OvGraphics::OvTextCommand*>(command))
      (void)text->getBound()->getCenter();
    if (OvGraphics::OvAxisAlignedBoundCommand* bound = dynamic_cast<OvGraphics::OvAxisAlignedBoundCommand*>(object))
      bound->evaluateAxisAlignedBound(
          OvFoundation::OvBox<double>(OvFoundation::OvVec3<double>(1, 2, 3), OvFoundation::OvVec3<double>(2, 2, 2)));
  }
  sorter->flush();
  sorter->destroy();
  OvFuzzing::releaseRoots(OvFuzzing::holdRoots(objects));
  return 0;
}
