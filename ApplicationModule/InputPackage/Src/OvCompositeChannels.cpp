/*
 * Combines device axes, buttons, orientations and constants into composite axis, button and
 * orientation channels. Each insert method stores its source in a list for that kind and adds an
 * entry to the common evaluation sequence; update() then checks the conditions, applies the
 * entries in order, each to the result so far, and returns whether the channel changed. Sources
 * are kept as a device and an index, and looked up again at every update. The base class watches
 * the devices, so that when one ends its references are blanked and the entries that used it are
 * skipped.
 */
#include "InputPackage/OvCompositeAxisChannel.h"
#include "InputPackage/OvCompositeButtonChannel.h"
#include "InputPackage/OvCompositeChannel.h"
#include "InputPackage/OvCompositeOrientationChannel.h"
#include "InputPackage/OvDevice.h"

#include "ObjectPackage/OvException.h"

#include <algorithm>
#include <cmath>

namespace OvApplication {

namespace {

// Source kinds of the evaluation sequences.
const unsigned cKindAxis = 0;
const unsigned cKindButton = 1;
const unsigned cKindOrientation = 2;
// The update() methods handle this kind in their default branch, so a new kind needs a case of its
// own or it would be read as an index into mConstants.
const unsigned cKindConstant = 3;

const double cTwoPi = 6.283185307179586476925;

// A position at or past the end appends. Callers cast a signed position to unsigned, so -1 becomes
// the largest unsigned value and also appends, while 0 puts the value first.
template <class T> void insertAt(std::vector<T>& values, const T& value, unsigned position)
{
  if (position >= values.size())
    values.push_back(value);
  else
    values.insert(values.begin() + position, value);
}

// Exact comparison without tolerance, so even the smallest turn counts as a change. A quaternion
// and its negation count as different although they describe the same rotation.
bool sameQuaternion(const OvFoundation::OvQuat<float>& a, const OvFoundation::OvQuat<float>& b)
{
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

} // namespace

// ---- Channel references

OvCompositeChannel::OvChannelReference OvCompositeChannel::refer(const OvDeviceAxisChannel& axis)
{
  OvChannelReference reference;
  // The loose pointer is the fallback for a channel without a device, or one its device does not
  // list. When the search by address succeeds, device and index replace it: the second axis of a
  // device gives {nullptr, device, 1}.
  reference.loose = &axis;
  if (const OvDevice* device = axis.getDevice())
    for (unsigned i = 0; i < device->getNbAxis(); ++i)
      if (&device->getAxis(i) == &axis)
        return {nullptr, device, i};
  // Only a plain pointer is kept in this case, so the channel has to outlive every use of the
  // reference.
  return reference;
}

OvCompositeChannel::OvChannelReference OvCompositeChannel::refer(const OvDeviceButtonChannel& button)
{
  OvChannelReference reference;
  reference.loose = &button;
  if (const OvDevice* device = button.getDevice())
    for (unsigned i = 0; i < device->getNbButtons(); ++i)
      if (&device->getButton(i) == &button)
        return {nullptr, device, i};
  return reference;
}

OvCompositeChannel::OvChannelReference OvCompositeChannel::refer(const OvDeviceOrientationChannel& orientation)
{
  OvChannelReference reference;
  reference.loose = &orientation;
  if (const OvDevice* device = orientation.getDevice())
    for (unsigned i = 0; i < device->getNbOrientations(); ++i)
      if (&device->getOrientation(i) == &orientation)
        return {nullptr, device, i};
  return reference;
}

// The cast is right only for references made by the axis overload of refer(), which is why each
// source kind has its own list. The index is checked at each call, since a device may have fewer
// axes than when the source was mapped. Null means the source is gone, and callers have to test
// for it.
const OvDeviceAxisChannel* OvCompositeChannel::axisOf(const OvChannelReference& reference)
{
  if (reference.device == nullptr)
    return static_cast<const OvDeviceAxisChannel*>(reference.loose);
  return reference.index < reference.device->getNbAxis() ? &reference.device->getAxis(reference.index) : nullptr;
}

const OvDeviceButtonChannel* OvCompositeChannel::buttonOf(const OvChannelReference& reference)
{
  if (reference.device == nullptr)
    return static_cast<const OvDeviceButtonChannel*>(reference.loose);
  return reference.index < reference.device->getNbButtons() ? &reference.device->getButton(reference.index) : nullptr;
}

const OvDeviceOrientationChannel* OvCompositeChannel::orientationOf(const OvChannelReference& reference)
{
  if (reference.device == nullptr)
    return static_cast<const OvDeviceOrientationChannel*>(reference.loose);
  return reference.index < reference.device->getNbOrientations() ? &reference.device->getOrientation(reference.index)
                                                                 : nullptr;
}

// ---- Conditions and held devices

OvCompositeChannel::OvCompositeChannel() = default;

// The watcher base is built fresh rather than copied, because devices know watchers by address and
// the copy has to register itself. Copying mHeldDevices gives the copy counted references of its
// own.
OvCompositeChannel::OvCompositeChannel(const OvCompositeChannel& other)
  : OvDeviceWatcher()
  , mKinds(other.mKinds)
  , mOperations(other.mOperations)
  , mOrder(other.mOrder)
  , mConditionButtons(other.mConditionButtons)
  , mConditionKinds(other.mConditionKinds)
  , mConditionValues(other.mConditionValues)
  , mHeldDevices(other.mHeldDevices)
  , mWatchedDevices(other.mWatchedDevices)
{
  watchDevices();
}

OvCompositeChannel& OvCompositeChannel::operator=(const OvCompositeChannel& other)
{
  if (this == &other)
    return *this;
  // The other's devices are held before this channel's are let go: letting go may end one
  // of them.
  OvCompositeChannel held(other);
  // This has to run while mWatchedDevices still lists the old devices; once the list is
  // overwritten, this channel could no longer be removed from them.
  releaseDevices();
  mConditionButtons = other.mConditionButtons;
  mConditionKinds = other.mConditionKinds;
  mConditionValues = other.mConditionValues;
  mKinds = other.mKinds;
  mOperations = other.mOperations;
  mOrder = other.mOrder;
  mHeldDevices = other.mHeldDevices;
  mWatchedDevices = other.mWatchedDevices;
  // Registration comes last, when the new device list is in place.
  watchDevices();
  return *this;
}

OvCompositeChannel::~OvCompositeChannel()
{
  releaseDevices();
}

// holdDevice() keeps mWatchedDevices free of duplicates, so each device gets this watcher once and
// one removeWatcher() call matches it.
void OvCompositeChannel::watchDevices()
{
  for (OvDevice* device : mWatchedDevices)
    device->addWatcher(*this);
}

void OvCompositeChannel::releaseDevices()
{
  // Nothing is watched any more before the references go: dropping one may end a device,
  // which must not reach this channel then.
  for (OvDevice* device : mWatchedDevices)
    device->removeWatcher(*this);
  mWatchedDevices.clear();
  // Moving the references into a local delays their release to the end of the function, when both
  // member lists are already empty. The clear() that follows is there because a moved-from vector
  // is not guaranteed to be empty.
  const std::vector<OvFoundation::OvRCPointer<OvDevice>> devices = std::move(mHeldDevices);
  mHeldDevices.clear();
}

// A device is watched once but referenced once per mapping: two axes of one counted device give
// one entry in mWatchedDevices and two in mHeldDevices. An uncounted device is only watched, and
// its end is then learnt through deviceEnding().
void OvCompositeChannel::holdDevice(const OvDeviceChannel& channel)
{
  OvDevice* device = channel.getDevice();
  if (device == nullptr)
    return;
  if (std::find(mWatchedDevices.begin(), mWatchedDevices.end(), device) == mWatchedDevices.end()) {
    device->addWatcher(*this);
    mWatchedDevices.push_back(device);
  }
  // A device nobody counts is its maker's: a reference here would end it early.
  if (device->getNbReferences() == 0)
    return;
  mHeldDevices.emplace_back(device);
}

// References are blanked, not erased: mOrder and the parallel lists address them by position, and
// removing one would shift every later source onto the wrong action or value.
void OvCompositeChannel::forget(std::vector<OvChannelReference>& references, const OvDevice& device)
{
  for (OvChannelReference& reference : references)
    if (reference.device == &device)
      reference = OvChannelReference();
}

// The base knows only the condition buttons. Channels with mapped sources override this, call it
// first and then blank their own lists; a new source list has to be added there, or it would keep
// pointing at a deleted device.
void OvCompositeChannel::forgetDevice(const OvDevice& device)
{
  forget(mConditionButtons, device);
}

void OvCompositeChannel::deviceEnding(OvDevice& device)
{
  // The device is being deleted: its references are not ours to drop any more.
  forgetDevice(device);
  // One device can fill several entries, one per mapping, so the loop does not stop at the first
  // match. release() leaves the entry null, which is what the erase below looks for.
  for (OvFoundation::OvRCPointer<OvDevice>& held : mHeldDevices)
    if (held.getPointer() == &device)
      held.release();
  mHeldDevices.erase(std::remove(mHeldDevices.begin(), mHeldDevices.end(), nullptr), mHeldDevices.end());
  mWatchedDevices.erase(std::remove(mWatchedDevices.begin(), mWatchedDevices.end(), &device), mWatchedDevices.end());
}

// Kind and value sit at the same position as the button in three parallel lists, so they have to
// be added together.
void OvCompositeChannel::insertCondition(const OvDeviceButtonChannel& button, OvButtonCondition condition,
                                         unsigned char value)
{
  holdDevice(button);
  mConditionButtons.push_back(refer(button));
  mConditionKinds.push_back(condition);
  mConditionValues.push_back(value);
}

// Keeps the three sequences aligned: entry i has a kind, an operation and an index into the list
// of that kind. Position changes only the order of evaluation, as the source lists are always
// appended to. Mapping an axis and then a constant at position 0 gives mKinds {3, 0} and mOrder
// {0, 0}.
void OvCompositeChannel::insertChannel(unsigned kind, unsigned operation, unsigned index, unsigned position)
{
  insertAt(mKinds, kind, position);
  insertAt(mOperations, operation, position);
  insertAt(mOrder, index, position);
}

// All conditions have to hold, and a channel without any passes. Once a condition's device has
// ended, its blanked button makes this false at every update, so the sources are no longer
// applied.
bool OvCompositeChannel::isConditionChecked() const
{
  for (std::size_t i = 0; i < mConditionButtons.size(); ++i) {
    // A button its device no longer has cannot be seen to hold.
    const OvDeviceButtonChannel* button = buttonOf(mConditionButtons[i]);
    if (button == nullptr)
      return false;
    // With eConditionEqual and a stored 1, a button reading 0 fails; with eConditionDifferent and
    // the same 1 it passes.
    const unsigned char value = button->getValue();
    if (mConditionKinds[i] == eConditionEqual && value != mConditionValues[i])
      return false;
    if (mConditionKinds[i] == eConditionDifferent && value == mConditionValues[i])
      return false;
  }
  return true;
}

// The first two actions test a state and fire as long as it lasts; the other two need a change
// between the previous and the current value. Going from 0 to 1 fires eWhilePressed and eOnPress;
// staying at 1 fires only eWhilePressed. Any nonzero value counts as pressed.
bool OvCompositeChannel::isActionFiring(OvButtonAction action, const OvDeviceButtonChannel& button)
{
  switch (action) {
  case eWhilePressed:
    return button.getValue() != 0;
  case eWhileReleased:
    return button.getValue() == 0;
  case eOnPress:
    return button.getPreviousValue() == 0 && button.getValue() != 0;
  case eOnRelease:
    return button.getPreviousValue() != 0 && button.getValue() == 0;
  default:
    return false;
  }
}

// ---- Axis

OvCompositeAxisChannel::OvCompositeAxisChannel()
  : mLastPreviousValue(mPreviousValue)
  , mLastDeltaValue(mDeltaValue)
{
  // The last values were initialised from the current ones, so a first update that alters nothing
  // returns false.
  enable();
  setAccessMode(OvFoundation::eAccessRead);
}

OvCompositeAxisChannel::~OvCompositeAxisChannel() = default;

void OvCompositeAxisChannel::forgetDevice(const OvDevice& device)
{
  OvCompositeChannel::forgetDevice(device);
  forget(mMappedAxes, device);
  forget(mMappedButtons, device);
}

// The device is held before the reference is made, so it is already watched when the list starts
// to point at it. The entry's index is the place just filled, hence size() - 1.
void OvCompositeAxisChannel::insertMappedAxis(const OvDeviceAxisChannel& axis, unsigned operation, int position)
{
  holdDevice(axis);
  mMappedAxes.push_back(refer(axis));
  insertChannel(cKindAxis, operation, static_cast<unsigned>(mMappedAxes.size() - 1), static_cast<unsigned>(position));
}

// Action and value share the button's index, so the three lists have to grow together.
void OvCompositeAxisChannel::insertMappedButton(const OvDeviceButtonChannel& button, OvButtonAction action, float value,
                                                unsigned operation, int position)
{
  holdDevice(button);
  mMappedButtons.push_back(refer(button));
  mButtonActions.push_back(action);
  mButtonValues.push_back(value);
  insertChannel(cKindButton, operation, static_cast<unsigned>(mMappedButtons.size() - 1),
                static_cast<unsigned>(position));
}

void OvCompositeAxisChannel::insertConstant(unsigned operation, float value, int position)
{
  mConstants.push_back(value);
  insertChannel(cKindConstant, operation, static_cast<unsigned>(mConstants.size() - 1),
                static_cast<unsigned>(position));
}

// Maps 0..1 linearly onto the axis range: with a minimum of -1 and a maximum of 1, 0.75 becomes 2
// * 0.75 - 1 = 0.5. Input outside 0..1 is not clamped here.
float OvCompositeAxisChannel::mapNormalizedValueToAxis(float normalized) const
{
  return (getMaximum() - getMinimum()) * normalized + getMinimum();
}

// eNormalized is a flag combined with the operation. It is applied to the value first and then
// masked out, so the switch sees the bare operation. The absolute operations start from
// mPreviousValue, while the move operations work on the delta.
void OvCompositeAxisChannel::computeOperation(unsigned operation, float value)
{
  if ((operation & eNormalized) != 0)
    value = mapNormalizedValueToAxis(value);
  switch (operation & ~static_cast<unsigned>(eNormalized)) {
  case eAdd:
    setAbsoluteValue(mPreviousValue + value);
    break;
  case eMultiply:
    setAbsoluteValue(mPreviousValue * value);
    break;
  case eSubtract:
    setAbsoluteValue(mPreviousValue - value);
    break;
  case eSet:
    setAbsoluteValue(value);
    break;
  case eMove:
    setDeltaValue(value);
    break;
  case eAccumulateMove: {
    // A refused step adds nothing to the move.
    const float before = mDeltaValue;
    // With a delta of 2 and a step of 3 that writeStep() stores unchanged, the delta ends at 5.
    // The NaN test covers infinities of opposite sign, whose sum is not a number; the new step
    // then stands alone.
    if (writeStep(value) && !std::isnan(mDeltaValue + before))
      mDeltaValue += before;
    break;
  }
  default:
    break;
  }
}

// Entries are applied one after another, so their order matters: adding 1 and then multiplying by
// 2 differs from the reverse. When a condition fails the sources are skipped, but the comparison
// at the end still runs and reports changes made by other means.
bool OvCompositeAxisChannel::update()
{
  if (isConditionChecked()) {
    for (std::size_t i = 0; i < mOrder.size(); ++i) {
      const unsigned index = mOrder[i];
      switch (mKinds[i]) {
      case cKindAxis: {
        const OvDeviceAxisChannel* axis = axisOf(mMappedAxes[index]);
        // A lost or disabled source skips its own entry only; the remaining ones still apply.
        if (axis != nullptr && axis->isEnabled())
          computeOperation(mOperations[i], axis->getValue());
        break;
      }
      case cKindButton: {
        const OvDeviceButtonChannel* button = buttonOf(mMappedButtons[index]);
        // The button's own reading decides only whether the entry fires. What is applied is the
        // value stored at mapping time, scaled by getStepFactor(), which axis readings and
        // constants are not.
        if (button != nullptr && button->isEnabled() && isActionFiring(mButtonActions[index], *button))
          computeOperation(mOperations[i], getStepFactor() * mButtonValues[index]);
        break;
      }
      case cKindOrientation:
        OvFoundation::OvException::create(
            "OvCompositeAxisChannel::getValue(): Cannot use an orientation mapped on an axis.");
        break;
      default:
        computeOperation(mOperations[i], mConstants[index]);
        break;
      }
    }
  }
  // Both values are compared, because a move may alter the delta while the value stays the same,
  // or the other way round.
  if (mPreviousValue == mLastPreviousValue && mDeltaValue == mLastDeltaValue)
    return false;
  mLastPreviousValue = mPreviousValue;
  mLastDeltaValue = mDeltaValue;
  return true;
}

// ---- Button

OvCompositeButtonChannel::OvCompositeButtonChannel()
{
  enable();
  // Read access would make computeOperation() return at once and the sources would have no effect.
  setAccessMode(OvFoundation::eAccessWrite);
}

OvCompositeButtonChannel::~OvCompositeButtonChannel() = default;

void OvCompositeButtonChannel::forgetDevice(const OvDevice& device)
{
  OvCompositeChannel::forgetDevice(device);
  forget(mMappedButtons, device);
}

// The stored value serves only the operations whose names end in Value; the plain ones use the
// button's own reading, as update() decides.
void OvCompositeButtonChannel::insertMappedButton(const OvDeviceButtonChannel& button, OvButtonAction action,
                                                  unsigned char value, unsigned operation, int position)
{
  holdDevice(button);
  mMappedButtons.push_back(refer(button));
  mButtonActions.push_back(action);
  mButtonValues.push_back(value);
  insertChannel(cKindButton, operation, static_cast<unsigned>(mMappedButtons.size() - 1),
                static_cast<unsigned>(position));
}

void OvCompositeButtonChannel::insertConstant(unsigned operation, unsigned char value, int position)
{
  mConstants.push_back(value);
  insertChannel(cKindConstant, operation, static_cast<unsigned>(mConstants.size() - 1),
                static_cast<unsigned>(position));
}

// Each plain operation and its Value form do the same arithmetic here, as the operand has been
// chosen by the caller. Results wrap modulo 256: 250 + 10 gives 4, and 3 - 5 gives 254.
void OvCompositeButtonChannel::computeOperation(unsigned operation, unsigned char value)
{
  if (getAccessMode() == OvFoundation::eAccessRead)
    return;
  switch (operation) {
  case eAdd:
  case eAddValue:
    mValue = static_cast<unsigned char>(mValue + value);
    break;
  case eMultiply:
  case eMultiplyValue:
    mValue = static_cast<unsigned char>(mValue * value);
    break;
  case eSubtract:
  case eSubtractValue:
    mValue = static_cast<unsigned char>(mValue - value);
    break;
  case eSet:
  case eSetValue:
    mValue = value;
    break;
  default:
    break;
  }
}

// Works directly on mValue, which carries over between updates: a constant 1 with eAdd raises it
// by one each time the conditions hold. If they fail, the value stays as it was.
bool OvCompositeButtonChannel::update()
{
  if (isConditionChecked()) {
    for (std::size_t i = 0; i < mOrder.size(); ++i) {
      const unsigned index = mOrder[i];
      const unsigned operation = mOperations[i];
      switch (mKinds[i]) {
      case cKindAxis:
        OvFoundation::OvException::create("OvCompositeButtonChannel::update(): Cannot use an axis mapped on a button.");
        break;
      case cKindButton: {
        const OvDeviceButtonChannel* button = buttonOf(mMappedButtons[index]);
        // This break leaves the switch, not the loop, so later entries are still evaluated.
        if (button == nullptr || !button->isEnabled() || !isActionFiring(mButtonActions[index], *button))
          break;
        const OvDeviceButtonChannel& source = *button;
        // The distinction matters for eOnRelease: the button reads 0 when it fires, so eSet writes
        // 0, whereas eSetValue writes the stored value.
        if (operation == eAdd || operation == eMultiply || operation == eSubtract || operation == eSet)
          computeOperation(operation, source.getValue());
        else if (operation == eAddValue || operation == eMultiplyValue || operation == eSubtractValue ||
                 operation == eSetValue)
          computeOperation(operation, mButtonValues[index]);
        break;
      }
      case cKindOrientation:
        OvFoundation::OvException::create(
            "OvCompositeButtonChannel::update(): Cannot use an orientation mapped on a button.");
        break;
      default:
        computeOperation(operation, mConstants[index]);
        break;
      }
    }
  }
  // The result tells whether mValue differs from what the last update left, so a change made
  // between two updates is reported as well.
  const unsigned char old = mPreviousValue;
  mPreviousValue = mValue;
  return mValue != old;
}

// ---- Orientation

OvCompositeOrientationChannel::OvCompositeOrientationChannel()
  : mLastValue(mValue)
  , mLastDelta(mDelta)
{
  enable();
  setAccessMode(OvFoundation::eAccessRead);
}

OvCompositeOrientationChannel::~OvCompositeOrientationChannel() = default;

// Covers the three mapped lists besides the conditions. Constants have no device and need nothing.
void OvCompositeOrientationChannel::forgetDevice(const OvDevice& device)
{
  OvCompositeChannel::forgetDevice(device);
  forget(mMappedAxes, device);
  forget(mMappedButtons, device);
  forget(mMappedOrientations, device);
}

void OvCompositeOrientationChannel::insertMappedAxis(const OvDeviceAxisChannel& axis, OvOrientationComponent component,
                                                     OvOperation operation, int position)
{
  holdDevice(axis);
  mMappedAxes.push_back(refer(axis));
  mAxisComponents.push_back(component);
  insertChannel(cKindAxis, static_cast<unsigned>(operation), static_cast<unsigned>(mMappedAxes.size() - 1),
                static_cast<unsigned>(position));
}

// The angle is in radians, as rotationAbout() hands half of it to std::sin and std::cos. Action,
// angle and component all share the button's index.
void OvCompositeOrientationChannel::insertMappedButton(const OvDeviceButtonChannel& button, OvButtonAction action,
                                                       float angle, OvOrientationComponent component,
                                                       OvOperation operation, int position)
{
  holdDevice(button);
  mMappedButtons.push_back(refer(button));
  mButtonActions.push_back(action);
  mButtonAngles.push_back(angle);
  mButtonComponents.push_back(component);
  insertChannel(cKindButton, static_cast<unsigned>(operation), static_cast<unsigned>(mMappedButtons.size() - 1),
                static_cast<unsigned>(position));
}

void OvCompositeOrientationChannel::insertMappedOrientation(const OvDeviceOrientationChannel& orientation,
                                                            OvOperation operation, int position)
{
  holdDevice(orientation);
  mMappedOrientations.push_back(refer(orientation));
  insertChannel(cKindOrientation, static_cast<unsigned>(operation),
                static_cast<unsigned>(mMappedOrientations.size() - 1), static_cast<unsigned>(position));
}

// The rotation is stored as given, without being normalised; update() leaves it out if it is not
// finite.
void OvCompositeOrientationChannel::insertConstant(unsigned operation, const OvFoundation::OvQuat<float>& rotation,
                                                   int position)
{
  mConstants.push_back(rotation);
  insertChannel(cKindConstant, operation, static_cast<unsigned>(mConstants.size() - 1),
                static_cast<unsigned>(position));
}

OvFoundation::OvQuat<float> OvCompositeOrientationChannel::rotationAbout(OvOrientationComponent component, double angle)
{
  // rotation(Y, e0) x rotation(X, e1) x rotation(Z, e2) with one angle set is that one turn.
  const float s = static_cast<float>(std::sin(angle * 0.5));
  // A quaternion holds the sine and cosine of half the angle: a quarter turn about X gives roughly
  // (0.7071, 0, 0, 0.7071). The halves are computed in double and narrowed afterwards.
  const float c = static_cast<float>(std::cos(angle * 0.5));
  switch (component) {
  case eAroundY:
    return OvFoundation::OvQuat<float>(0.0f, s, 0.0f, c);
  case eAroundX:
    return OvFoundation::OvQuat<float>(s, 0.0f, 0.0f, c);
  case eAroundZ:
    return OvFoundation::OvQuat<float>(0.0f, 0.0f, s, c);
  default:
    return OvFoundation::OvQuat<float>();
  }
}

// Maps the axis range linearly onto one full turn: with a range of -1 to 1, a value of 0 has an
// offset of 1 and a span of 2, which gives pi.
float OvCompositeOrientationChannel::mapChannelValueToAngle(const OvDeviceAxisChannel& axis)
{
  const float offset = axis.getValue() - axis.getMinimum();
  // Subtracting in double keeps the span finite even for an axis that reaches from the lowest to
  // the highest float.
  const double span = static_cast<double>(axis.getMaximum()) - axis.getMinimum();
  // An axis whose minimum equals its maximum has no range to map, so it yields 0 instead of a
  // division by zero.
  if (span == 0.0)
    return 0.0f;
  return static_cast<float>(offset * cTwoPi / span);
}

// Quaternion products do not commute, so the side on which the source stands decides the result;
// pre-multiplying puts it on the left. An unknown operation returns the working rotation
// unchanged.
OvFoundation::OvQuat<float>
OvCompositeOrientationChannel::computeOperation(unsigned operation, const OvFoundation::OvQuat<float>& working,
                                                const OvFoundation::OvQuat<float>& source) const
{
  switch (operation) {
  case eReplace:
  case eSet:
    return source;
  case ePreMultiply:
    return source * working;
  case ePostMultiply:
    return working * source;
  default:
    return working;
  }
}

bool OvCompositeOrientationChannel::update()
{
  // A relative channel's step is rebuilt from its sources at every update: starting from the
  // last step would compound it (a constant turn would turn faster at each update).
  OvFoundation::OvQuat<float> working = isAbsolute() ? mValue : OvFoundation::OvQuat<float>();
  // When a condition fails, a relative channel goes on with the fresh default quaternion and
  // writes that as its delta, so the last step is not repeated. An absolute channel writes its
  // present value back.
  if (isConditionChecked()) {
    for (std::size_t i = 0; i < mOrder.size(); ++i) {
      const unsigned index = mOrder[i];
      OvFoundation::OvQuat<float> source;
      // Tells a skipped source apart from a real one. Without it the default quaternion would be
      // applied, and eReplace would then wipe out the rotation built so far.
      bool hasSource = false;
      switch (mKinds[i]) {
      case cKindAxis: {
        const OvDeviceAxisChannel* axis = axisOf(mMappedAxes[index]);
        if (axis != nullptr && axis->isEnabled()) {
          // The axis reading is taken as an angle in radians as it stands.
          source = rotationAbout(mAxisComponents[index], axis->getValue());
          hasSource = true;
        }
        break;
      }
      case cKindButton: {
        const OvDeviceButtonChannel* button = buttonOf(mMappedButtons[index]);
        if (button != nullptr && button->isEnabled() && isActionFiring(mButtonActions[index], *button)) {
          source = rotationAbout(mButtonComponents[index], mButtonAngles[index]);
          hasSource = true;
        }
        break;
      }
      case cKindOrientation: {
        const OvDeviceOrientationChannel* orientation = orientationOf(mMappedOrientations[index]);
        if (orientation != nullptr && orientation->isEnabled()) {
          source = orientation->getValue();
          hasSource = true;
        }
        break;
      }
      default:
        source = mConstants[index];
        hasSource = true;
        break;
      }
      // A source that is not finite (an unclamped axis at infinity) is left out.
      if (hasSource && isFinite(source)) {
        // Two finite quaternions can still overflow when multiplied, so the product is checked
        // too, and the entry is dropped if it is not finite.
        const OvFoundation::OvQuat<float> next = computeOperation(mOperations[i], working, source);
        if (isFinite(next))
          working = next;
      }
    }
  }
  // The channel is written once, after all entries, so intermediate rotations never reach mValue
  // or mDelta.
  if (isAbsolute())
    setAbsoluteValue(working);
  else
    setDeltaValue(working);
  // Value and delta are both compared with those of the last reported change, and the stored
  // copies move on only when one of them differs.
  if (sameQuaternion(mValue, mLastValue) && sameQuaternion(mDelta, mLastDelta))
    return false;
  mLastValue = mValue;
  mLastDelta = mDelta;
  return true;
}

} // namespace OvApplication
