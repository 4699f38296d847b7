#include "AnimationPackage/OvSequence.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvAssert.h"

#include "AnimationPackage/OvController.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3Stream.h"
#include "StreamPackage/OvK4Stream.h"
#include "StreamPackage/OvStream.h"

#include <cmath>
#include <cstdint>
#include <ios>
#include <limits>

using namespace OvFoundation;

namespace OvFoundation {

const char* gSequenceModeNames[OvSequence::eNbModes] = {"Single", "PingPong", "Loop"};

} // namespace OvFoundation

namespace {

const unsigned cInvalidIndex = ~0u;

// The global time of a sequence that was never updated or has not started. A tick without a
// number changes nothing, so no time the sequence keeps is one.
const double cNoTime = std::numeric_limits<double>::quiet_NaN();

bool hasTime(double time)
{
  return !std::isnan(time);
}

// The pass counter of a wrapped time line: the floor of the quotient, truncated to 32 bits.
// A quotient without a 32-bit value (NaN, infinite, out of range) gives the "integer
// indefinite" value of the x86 truncating conversion, so every input has one result.
int32_t truncateToInt32(float value)
{
  if (!(value >= -2147483648.0f && value < 2147483648.0f))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// The transform attributes whose controllers the scene library wants in double precision.
// A length of a time line: not below 0, and a number (infinite plays for ever).
bool isDuration(float duration)
{
  return duration >= 0.0f;
}

const char* const cNoDurationMessage = "OvSequence: a duration below 0 or without a number is refused.";

bool isTransformAttributeName(const std::string& name)
{
  return name == "Orientation" || name == "Position" || name == "Scale" || name == "ScaleOrientation";
}

typedef OvSlot4<OvSequence, const OvObject*, OvObjectModificationType, const std::string&, unsigned>
    OvControllerEndSlot;

} // namespace

OvSequence::OvSequence(OvMode mode, float duration)
  : mIsEnabled(true)
  , mIsPaused(false)
  , mMode(mode)
  , mIsReverse(false)
  , mDuration(isDuration(duration) ? duration : 0.0f)
  , mLastUpdateTime(cNoTime)
  , mStartTime(cNoTime)
{
  if (!isDuration(duration))
    OvException::create(cNoDurationMessage);
}

void OvSequence::setDuration(float duration)
{
  if (!isDuration(duration)) {
    OvException::create(cNoDurationMessage);
    return;
  }
  mDuration = duration;
}

OvSequence::~OvSequence()
{
  removeAllControllers();
}

OvSequence* OvSequence::clone() const
{
  OvSequence* copy = new OvSequence(mMode, mDuration);
  copy->mIsReverse = mIsReverse;
  copy->mIsEnabled = mIsEnabled;
  copy->mIsPaused = mIsPaused;
  for (const OvDestroyingPointer<OvController>& controller : mControllers)
    copy->insertController(controller ? controller->clone() : nullptr, cInvalidIndex);
  return copy;
}

OvSequence* OvSequence::cast(OvObject* object)
{
  return dynamic_cast<OvSequence*>(object);
}

bool OvSequence::canTake(const OvController* controller, unsigned index) const
{
  if (controller == nullptr || controller->mHolder == nullptr)
    return true;
  // Already here: only at the index it is set to again.
  return controller->mHolder == this && index < mControllers.size() && mControllers[index].get() == controller;
}

bool OvSequence::reportRefused(const OvController* controller, const char* operation) const
{
  // A controller in two entries, or in two sequences, would be ended twice.
  const std::string holder =
      controller->mHolder == this ? "is already in this sequence." : "belongs to another sequence.";
  OvException::create(std::string("OvSequence::") + operation + "(): the controller " + holder);
  return false;
}

void OvSequence::take(OvController* controller)
{
  controller->mHolder = this;
  controller->editModifiedSignal().connect(OvControllerEndSlot(this, &OvSequence::controllerModified));
}

void OvSequence::letGo(OvController* controller)
{
  controller->mHolder = nullptr;
  controller->editModifiedSignal().disconnect(OvControllerEndSlot(this, &OvSequence::controllerModified));
}

void OvSequence::controllerModified(const OvObject* object, OvObjectModificationType type, const std::string& /*name*/,
                                    unsigned /*index*/)
{
  if (type != eObjectDestroyed)
    return;
  // A controller that its holder did not end (a script ending it, or its own update) leaves
  // the list unended; one this sequence ends has left it already.
  for (std::size_t index = 0; index < mControllers.size(); ++index) {
    if (mControllers[index].get() == object) {
      mControllers[index].release();
      mControllers.erase(mControllers.begin() + index);
      return;
    }
  }
}

void OvSequence::setController(OvController* controller, unsigned index)
{
  OV_ASSERT(index < mControllers.size(), "OvSequence::setController: the index must be below the count");
  if (!canTake(controller, index)) {
    reportRefused(controller, "setController");
    return;
  }
  // The replaced controller is let go of, not ended.
  OvController* replaced = mControllers[index].release();
  mControllers[index].reset(controller);
  if (replaced == controller)
    return;
  if (replaced != nullptr)
    letGo(replaced);
  if (controller != nullptr)
    take(controller);
}

void OvSequence::insertController(OvController* controller, unsigned index)
{
  if (controller == nullptr)
    return;
  if (!canTake(controller, cInvalidIndex)) {
    reportRefused(controller, "insertController");
    return;
  }
  if (index >= mControllers.size())
    mControllers.emplace_back(controller);
  else
    mControllers.emplace(mControllers.begin() + index, controller);
  take(controller);
  const float end = controller->getTimeRange().y;
  if (end > mDuration)
    mDuration = end;
}

void OvSequence::insertControllers(const std::vector<OvController*>& controllers, unsigned index)
{
  for (std::size_t k = 0; k < controllers.size(); ++k) {
    // The position saturates instead of wrapping: a list inserted at ~0u is appended in
    // its order rather than partly going to the front.
    const uint64_t position = static_cast<uint64_t>(index) + k;
    insertController(controllers[k], position > cInvalidIndex ? cInvalidIndex : static_cast<unsigned>(position));
  }
}

OvController* OvSequence::removeController(unsigned index, bool destroy)
{
  if (index >= mControllers.size())
    return nullptr;
  OvDestroyingPointer<OvController> controller = std::move(mControllers[index]);
  mControllers.erase(mControllers.begin() + index);
  // An entry that setController emptied goes with nothing to let go of or hand back.
  if (controller == nullptr)
    return nullptr;
  if (!destroy) {
    letGo(controller.get());
    return controller.release();
  }
  controller.reset();
  return nullptr;
}

void OvSequence::removeAllControllers()
{
  while (!mControllers.empty()) {
    OvDestroyingPointer<OvController> controller = std::move(mControllers.back());
    mControllers.pop_back();
    controller.reset();
  }
}

unsigned OvSequence::getControllerIndex(const OvController* controller) const
{
  for (std::size_t index = 0; index < mControllers.size(); ++index)
    if (mControllers[index].get() == controller)
      return static_cast<unsigned>(index);
  return cInvalidIndex;
}

void OvSequence::toRealControllers()
{
  for (OvDestroyingPointer<OvController>& controller : mControllers) {
    if (controller == nullptr || !isTransformAttributeName(controller->getAttributeName()))
      continue;
    OvController* real = controller->cloneReal();
    // A controller that cannot give a counterpart keeps animating as it is.
    if (real == nullptr || real == controller.get())
      continue;
    // The replaced controller is deleted without the end announcement of destroy().
    OvController* replaced = controller.release();
    controller.reset(real);
    take(real);
    letGo(replaced);
    // A controller that animates the replaced one (its time range, its enabled flag)
    // animates its counterpart, rather than an object about to end.
    for (OvDestroyingPointer<OvController>& other : mControllers)
      if (other != nullptr && other->getTarget() == replaced)
        other->setTarget(real);
    delete replaced;
  }
}

void OvSequence::start()
{
  if (mIsPaused) {
    mIsPaused = false;
    return;
  }
  if (!mIsEnabled) {
    mStartTime = cNoTime;
    mIsEnabled = true;
  }
}

void OvSequence::stop()
{
  mIsEnabled = false;
}

void OvSequence::pause()
{
  mIsPaused = true;
}

float OvSequence::computeControllersTime(double time) const
{
  const float duration = mDuration;
  float local = static_cast<float>(time - mStartTime);
  if (mIsReverse)
    local = static_cast<float>(static_cast<double>(duration) + mStartTime - time);
  if (mMode == eSingle)
    return local;

  // Without a duration there is nothing to wrap: the pass counts as even.
  int32_t pass = 0;
  if (duration != 0.0f) {
    const float quotient = local / duration;
    pass = truncateToInt32(static_cast<float>(std::floor(static_cast<double>(quotient))));
    const float covered = static_cast<float>(pass) * duration;
    local = local - covered;
    // The product rounds too: a time a hair before the end of a pass can come out a hair
    // past it, which would end a time line that never ends. It is the end of that pass.
    if (local > duration && duration > 0.0f)
      local = duration;
  }

  if (mMode == ePingPong) {
    // The negative cases only catch the rounding of the wrap.
    const int32_t parity = pass % 2;
    if (parity != 0)
      return local >= 0.0f ? duration - local : duration + local;
    if (local < 0.0f)
      return -local;
    return local;
  }
  // The wrap rounds: a time a hair before the end of a pass can come out a hair below 0,
  // which would give the controllers nothing. It is the end of that pass.
  if (local < 0.0f && duration > 0.0f)
    return local + duration;
  return local;
}

void OvSequence::update(double time)
{
  // A time that is no number would become the start of the time line, or shift it while
  // paused, and the sequence would never play again: such a tick changes nothing.
  if (std::isnan(time))
    return;
  // A previous time of 0 (a clock's first tick), or below, is a time like any other, so that
  // a pause from there on still freezes the local time and a clock that reads negative
  // times plays its sequences.
  const float step = hasTime(mLastUpdateTime) ? static_cast<float>(time - mLastUpdateTime) : 0.0f;
  mLastUpdateTime = time;
  if (!mIsEnabled)
    return;
  if (!hasTime(mStartTime))
    mStartTime = time;
  if (mIsPaused) {
    // The time line moves with the clock, so the local time stands still.
    mStartTime += step;
    return;
  }
  if (mControllers.empty())
    return;

  const float local = computeControllersTime(time);
  if (local >= 0.0f && local <= mDuration) {
    updateControllers(local);
  } else if (local > mDuration) {
    const float end = mDuration;
    if (updateControllers(end))
      mIsEnabled = false;
  } else if (mIsReverse && local < 0.0f) {
    // A reversed run ends at local time 0 as a forward one ends at its duration: the
    // controllers are left at the start of the animation, and the sequence has ended,
    // instead of stopping short of it and running for ever.
    if (updateControllers(0.0f))
      mIsEnabled = false;
  }
  // Below 0 on a forward run (a clock set back before the start): the controllers keep the
  // last time they were given, and the sequence stays enabled.
}

bool OvSequence::updateControllers(float time)
{
  // A controller may change the list in its update (a script behind the animated attribute
  // removing a controller, even itself, or adding some): the walk goes on from where the
  // controller now stands, or from its old place when it left, so that no controller is
  // skipped, none is updated twice and nothing is read from a list that moved. It may also
  // end this sequence (a script ending the node that holds it): the walk then stops, and
  // nothing of the sequence is touched again.
  const OvObjectEndWatch ends;
  for (std::size_t index = 0; index < mControllers.size(); ++index) {
    OvController* controller = mControllers[index].get();
    if (controller == nullptr)
      continue;
    const std::size_t nbEnded = ends.getEnded().size();
    controller->update(time);
    for (std::size_t ended = nbEnded; ended < ends.getEnded().size(); ++ended)
      if (ends.getEnded()[ended].first == this)
        return false;
    if (index < mControllers.size() && mControllers[index].get() == controller)
      continue;
    // Only the address is compared: the controller may have been destroyed.
    const unsigned now = getControllerIndex(controller);
    if (now != cInvalidIndex)
      index = now;
    else
      --index;
  }
  return true;
}

float OvSequence::getControllerTime(double time) const
{
  // A sequence started again after a stop restarts at its next update, from local time 0.
  if (!hasTime(mLastUpdateTime) || !hasTime(mStartTime))
    return 0.0f;
  return computeControllersTime(time);
}

OvStream& OvSequence::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);

  stream.beginField("enable");
  stream << static_cast<bool>(mIsEnabled);
  stream.endField();

  stream.beginField("pause");
  stream << static_cast<bool>(mIsPaused);
  stream.endField();

  // The text encodings write the name at index mode, which must therefore exist. A mode
  // outside the three names plays as a loop, and is written as one.
  const uint32_t mode =
      static_cast<uint32_t>(mMode) < eNbModes ? static_cast<uint32_t>(mMode) : static_cast<uint32_t>(eLoop);
  stream.beginField("mode");
  stream.writeEnum(mode, gSequenceModeNames);
  stream.endField();

  stream.beginField("duration");
  stream << mDuration;
  stream.endField();

  stream.beginField("controllers");
  stream.beginArray();
  for (const OvDestroyingPointer<OvController>& controller : mControllers) {
    stream.writeObject(controller.get());
    stream.writeElementSeparator();
  }
  stream.endArray();
  stream.endField();
  return stream;
}

OvStream& OvSequence::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  removeAllControllers();
  OvObject::read(stream);

  if (stream.readField("enable")) {
    bool enabled = mIsEnabled;
    stream >> enabled;
    mIsEnabled = enabled;
    stream.endField();
  }
  if (stream.readField("pause")) {
    bool paused = mIsPaused;
    stream >> paused;
    mIsPaused = paused;
    stream.endField();
  }
  if (stream.readField("mode")) {
    // A name that is none of the three, or a number past them, is reported and keeps the
    // mode the sequence had. An encoding may answer that it read a name it does not know and
    // leave the value as it was: the value starts as no mode.
    uint32_t mode = eNbModes;
    if (stream.readEnum(gSequenceModeNames, eNbModes, mode) && mode < eNbModes)
      mMode = static_cast<OvMode>(mode);
    else
      OvException::create("OvSequence::read(): the stored mode is none of Single, PingPong and Loop; the mode stays "
                          "as it was.");
    stream.endField();
  }
  if (stream.readField("duration")) {
    float duration = mDuration;
    stream >> duration;
    setDuration(duration);
    stream.endField();
  }
  if (stream.readField("controllers")) {
    if (stream.readArray()) {
      do {
        std::streampos before;
        const bool hasPosition = stream.getPosition(before);
        OvObject* object = stream.createObject(nullptr);
        OvK3Stream* k3 = dynamic_cast<OvK3Stream*>(&stream);
        OvK4Stream* k4 = dynamic_cast<OvK4Stream*>(&stream);
        OvController* controller = dynamic_cast<OvController*>(object);
        // A controller of a file that another holder took (a sequence read before, this one
        // in an earlier entry, the caller as a root) stays with that holder; one that only
        // targets named before is this sequence's.
        if (controller != nullptr) {
          if (k4 != nullptr ? k4->isLastObjectNew() : k3 == nullptr || k3->isLastObjectFree()) {
            insertController(controller, cInvalidIndex);
          } else {
            OvException::create("OvSequence::read(): a controller that another holder holds is left to it.");
            if (k3 != nullptr)
              k3->leaveFoundObject(controller);
          }
        } else if (object != nullptr && k3 != nullptr) {
          // Only an object this read made is ended: one found by its identifier (this
          // sequence, say) stays with whoever holds it.
          k3->dropObject(object, k3->isLastObjectNew());
        } else if (object != nullptr && k4 != nullptr && k4->isLastObjectNew()) {
          // The K4 load ends it when it ends, unless a later reader takes it.
          k4->returnLoadedObject(object);
        }
        // An element that consumes nothing would be read again and again.
        std::streampos after;
        if (hasPosition && stream.getPosition(after) && after == before)
          break;
      } while (stream.readElementSeparator());
      stream.endArray();
    }
    stream.endField();
  }
  return stream;
}

OvObject* OvSequence::factory()
{
  return new OvSequence();
}

OvSequence* OvSequence::internalCreate(OvMode mode, float duration)
{
  return new OvSequence(mode, duration);
}

namespace {

// Scripts, editors and the "Controllers" attribute reach the controllers by index: an index
// not below the count fails the call instead of reaching the members, which assert on it.
bool isControllerIndex(const OvSequence& sequence, unsigned index)
{
  return index < sequence.getNbControllers();
}

typedef OvGuardedAdaptedMethod<OvSequence, const OvSequence, const OvController*, unsigned> OvGetControllerMethod;
typedef OvGuardedAdaptedMethod<OvSequence, OvSequence, OvController*, unsigned> OvEditControllerMethod;

// The setter's record: as a published member without result it empties the result field,
// refused or not.
class OvSetControllerMethod : public OvMethod
{
public:
  typedef OvMethodSignature<void, OvController*, unsigned> OvSignature;

  OvSetControllerMethod()
    : OvMethod(methodKind<OvSignature, &OvSetControllerMethod::invoker>())
  {
  }

private:
  static bool invoker(const OvMethod* /*method*/, OvObject* object, OvField& result,
                      const std::vector<OvField>& arguments)
  {
    OvSequence* sequence = object != nullptr ? dynamic_cast<OvSequence*>(object) : nullptr;
    if (sequence == nullptr)
      return false;
    bool accepted = false;
    const bool converted = OvSignature::call(
        [sequence, &accepted](OvController* controller, unsigned index) {
          if (!isControllerIndex(*sequence, index))
            return;
          // A controller that the sequence cannot take is refused (and reported) by the setter.
          accepted = sequence->canTake(controller, index);
          sequence->setController(controller, index);
        },
        result, arguments, OvVoidResult::eEmptiesResult);
    return converted && accepted;
  }
};

} // namespace

OV_CLASS_DEFINITION(OvSequence, "OvSequence", OvObject, 0)
{
  msType->setObjectFactoryMethod(&OvSequence::factory);
  OvType& type = *msType;
  type.pushConstructor("OvSequence", createStaticMethod(&OvSequence::internalCreate));
  type.pushMethod("isEnabled", createMemberMethod<OvSequence>(&OvSequence::isEnabled));
  type.pushMethod("isPaused", createMemberMethod<OvSequence>(&OvSequence::isPaused));
  type.pushMethod("getMode", createMemberMethod<OvSequence>(&OvSequence::getMode));
  type.pushMethod("setMode", createMemberMethod<OvSequence>(&OvSequence::setMode));
  type.pushMethod("getDuration", createMemberMethod<OvSequence>(&OvSequence::getDuration));
  type.pushMethod("setDuration", createMemberMethod<OvSequence>(&OvSequence::setDuration));
  type.pushMethod("getNbControllers", createMemberMethod<OvSequence>(&OvSequence::getNbControllers));
  type.pushMethod("getController", new OvGetControllerMethod(
                                       +[](const OvSequence& sequence, unsigned index) -> const OvController* {
                                         return sequence.getController(index);
                                       },
                                       &isControllerIndex));
  type.pushMethod("editController", new OvEditControllerMethod(
                                        +[](OvSequence& sequence, unsigned index) -> OvController* {
                                          return sequence.editController(index);
                                        },
                                        &isControllerIndex));
  type.pushMethod("setController", new OvSetControllerMethod());
  type.pushMethod("insertController", createMemberMethod<OvSequence>(&OvSequence::insertController));
  type.pushMethod("insertControllers", createMemberMethod<OvSequence>(&OvSequence::insertControllers));
  type.pushMethod("removeController", createMemberMethod<OvSequence>(&OvSequence::removeController));
  type.pushAttribute("Enabled", new OvClassAttribute(type.getMethod("isEnabled"), nullptr, nullptr));
  type.pushAttribute("Paused", new OvClassAttribute(type.getMethod("isPaused"), nullptr, nullptr));
  type.pushAttribute("Mode", new OvClassAttribute(type.getMethod("getMode"), type.getMethod("setMode"), nullptr));
  type.pushAttribute("Duration",
                     new OvClassAttribute(type.getMethod("getDuration"), type.getMethod("setDuration"), nullptr));
  type.pushAttribute("Controllers", new OvClassAttributeContainer(
                                        type.getMethod("getController"), type.getMethod("setController"),
                                        type.getMethod("editController"), type.getMethod("getNbControllers"),
                                        type.getMethod("insertController"), type.getMethod("removeController")));
}
