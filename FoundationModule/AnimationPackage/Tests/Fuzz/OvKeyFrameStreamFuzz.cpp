// Loads arbitrary bytes as an object file of the encoding it opens with (K3 text with '<', K4
// text with '{', K3 binary otherwise), then plays what it gave: every sequence and controller
// among the roots is updated at a few times, has its time range read and set, and is
// converted to double precision, so that the key records read from the input are evaluated
// as well as read. Every outcome but a crash, a hang, a leak or a sanitizer report is
// acceptable: readers and evaluators report and go on.

#include "StreamPackage/Tests/Fuzz/OvFuzzHarness.h"

#include "AnimationPackage/OvController.h"
#include "AnimationPackage/OvSequence.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvObject.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

void registerNoTestClasses() {}

std::vector<OvObject*> load(const uint8_t* data, size_t size)
{
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios_base::in);
  std::vector<OvObject*> objects;
  if (size > 0 && data[0] == '<') {
    OvK3TextStream stream(&buffer);
    stream.load("K3A_File_1.0", objects, nullptr);
  } else if (size > 0 && data[0] == '{') {
    OvK4TextStream stream(&buffer);
    stream.load("", objects, nullptr);
  } else {
    OvK3BinaryStream stream(&buffer);
    stream.load("KOB_File_1.0", objects, nullptr);
  }
  return objects;
}

// Times around the keys a file usually holds, the far ends of a time line and the times at
// which a clock that started long ago wraps a looping sequence.
const double cTimes[] = {0.0, 0.25, 1.0, 1.5, 2.0, 3.75, 10.0, -1.0, 1e6, 86400.5, 1e12};

void play(OvController& controller)
{
  for (double time : cTimes)
    controller.update(static_cast<float>(time));
  const OvVec2<float> range = controller.getTimeRange();
  controller.setTimeRange(OvVec2<float>(range.x + 0.5f, range.y * 2.0f + 1.0f));
  controller.update(0.5f);
  // The copy is this run's own.
  if (OvController* copy = controller.cloneReal())
    copy->destroy();
}

void play(OvSequence& sequence)
{
  for (double time : cTimes)
    sequence.update(time);
  for (unsigned index = 0; index < sequence.getNbControllers(); ++index)
    if (OvController* controller = sequence.editController(index))
      play(*controller);
  sequence.toRealControllers();
  sequence.setReverse(true);
  sequence.start();
  for (double time : cTimes)
    sequence.update(time + 100.0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool started = (OvFuzzHarness::startFoundation(&registerNoTestClasses), true);
  (void)started;

  const std::vector<OvObject*> objects = load(data, size);
  // A root may also be held by another root (a controller of a sequence): each is reached
  // through a guard, which reads null once its object has ended.
  const std::vector<OvGuardedObject> roots(objects.begin(), objects.end());
  for (const OvGuardedObject& root : roots) {
    if (OvSequence* sequence = OvSequence::cast(root.get()))
      play(*sequence);
    else if (OvController* controller = OvController::cast(root.get()))
      play(*controller);
  }
  for (const OvGuardedObject& root : roots)
    if (root)
      root.get()->destroy();
  // Nothing the load or the playing made may outlive what the load gave back.
  OvFuzzHarness::gTracker->destroyGivenBack({});
  return 0;
}
