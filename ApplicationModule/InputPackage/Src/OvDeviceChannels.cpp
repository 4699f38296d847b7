/*
 * Implements the input channels (axis, button, orientation) and the device that holds them by
 * value in three lists. A channel points back to its device, but copying a channel never carries
 * that pointer along, so the device sets it again through adoptChannels after it copies, assigns
 * or resizes its lists. Client writes pass through setValue, which checks the access mode, while
 * setDeviceValue stores without that check. A device also keeps a list of watchers and tells them
 * when it ends.
 */
#include "InputPackage/OvBoundDevice.h"
#include "InputPackage/OvDevice.h"
#include "InputPackage/OvDeviceAxisChannel.h"
#include "InputPackage/OvDeviceButtonChannel.h"
#include "InputPackage/OvDeviceChannel.h"
#include "InputPackage/OvDeviceOrientationChannel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace OvApplication {

// ---- Channel base

OvDeviceChannel::OvDeviceChannel()
  : mAccessMode(OvFoundation::eAccessRead)
  , mName("No name")
  , mEnabled(false)
  , mDevice(nullptr)
{
}

// The copy belongs to no device until one adopts it. Lists that copy their channels while growing
// therefore leave null pointers behind, which adoptChannels repairs.
OvDeviceChannel::OvDeviceChannel(const OvDeviceChannel& other)
  : mAccessMode(other.mAccessMode)
  , mName(other.mName)
  , mEnabled(other.mEnabled)
  , mDevice(nullptr)
{
}

OvDeviceChannel& OvDeviceChannel::operator=(const OvDeviceChannel& other)
{
  // The channel stays in its own device.
  mAccessMode = other.mAccessMode;
  mName = other.mName;
  mEnabled = other.mEnabled;
  return *this;
}

OvDeviceChannel::~OvDeviceChannel() = default;

// ---- Axis

OvDeviceAxisChannel::OvDeviceAxisChannel()
  : mValue(0.0f)
  , mPreviousValue(0.0f)
  , mDeltaValue(0.0f)
  , mMinimum(-1.0f)
  , mMaximum(1.0f)
  , mStepFactor(0.1f)
  , mDeadZoneWidth(0.0f)
  , mDeadZoneValue(0.0f)
  , mAbsolute(false)
  , mClampMode(eAxisClamp)
{
}

OvDeviceAxisChannel::~OvDeviceAxisChannel() = default;

float OvDeviceAxisChannel::getValue() const
{
  return mAbsolute ? mValue : mDeltaValue;
}

void OvDeviceAxisChannel::setValue(float value)
{
  // A write to a read-only channel is dropped without a sign. Read access is what the base
  // constructor sets, so a new channel ignores setValue until its access mode changes.
  if (getAccessMode() != OvFoundation::eAccessRead)
    setDeviceValue(value);
}

// ---- Button

OvDeviceButtonChannel::OvDeviceButtonChannel()
  : mValue(0)
  , mNbValues(2)
  , mPreviousValue(0)
{
}

OvDeviceButtonChannel::~OvDeviceButtonChannel() = default;

void OvDeviceButtonChannel::setValue(unsigned char value)
{
  if (getAccessMode() != OvFoundation::eAccessRead)
    mValue = value;
}

// ---- Orientation

OvDeviceOrientationChannel::OvDeviceOrientationChannel()
  : mValue()
  , mDelta()
  , mAbsolute(false)
{
}

OvDeviceOrientationChannel::~OvDeviceOrientationChannel() = default;

void OvDeviceOrientationChannel::setValue(const OvFoundation::OvQuat<float>& rotation)
{
  if (getAccessMode() != OvFoundation::eAccessRead)
    setDeviceValue(rotation);
}

void OvDeviceOrientationChannel::setDeviceValue(const OvFoundation::OvQuat<float>& rotation)
{
  if (mAbsolute)
    setAbsoluteValue(rotation);
  else
    setDeltaValue(rotation);
}

bool OvDeviceOrientationChannel::isFinite(const OvFoundation::OvQuat<float>& rotation)
{
  return std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z) &&
         std::isfinite(rotation.w);
}

void OvDeviceOrientationChannel::setAbsoluteValue(const OvFoundation::OvQuat<float>& rotation)
{
  // A NaN or infinite component leaves the last good rotation in place.
  if (isFinite(rotation))
    mValue = rotation;
}

void OvDeviceOrientationChannel::setDeltaValue(const OvFoundation::OvQuat<float>& rotation)
{
  if (!isFinite(rotation))
    return;
  // Two finite rotations can still overflow when multiplied, so the product is checked before
  // anything is stored. mDelta and mValue thus change together or not at all; one bad value in
  // mValue would spoil all later products.
  const OvFoundation::OvQuat<float> value = mValue * rotation;
  if (!isFinite(value))
    return;
  mDelta = rotation;
  mValue = value;
}

// ---- Devices

OvDevice::OvDevice()
  : mName("Unnamed")
{
}

OvDevice::OvDevice(const OvDevice& other)
  : OvFoundation::OvTask(other)
  , OvFoundation::OvReferenceCounted(other)
  , mAxes(other.mAxes)
  , mButtons(other.mButtons)
  , mOrientations(other.mOrientations)
  , mName(other.mName)
{
  // The copied channels hold a null device at this point. The other device's watchers are not
  // taken over: they asked to hear of that device's end, not of this one's.
  adoptChannels();
}

OvDevice& OvDevice::operator=(const OvDevice& other)
{
  if (this == &other)
    return *this;
  OvFoundation::OvTask::operator=(other);
  mAxes = other.mAxes;
  mButtons = other.mButtons;
  mOrientations = other.mOrientations;
  mName = other.mName;
  // List assignment may reuse channels, which keep their device, or build new ones, which have
  // none; adopting them all covers both cases.
  adoptChannels();
  return *this;
}

OvDevice::~OvDevice()
{
  // One at a time from the end: a watcher told may stop watching for others.
  while (!mWatchers.empty()) {
    // The entry leaves the list before the call, so a watcher that calls removeWatcher from
    // deviceEnding cannot upset the loop. Derived parts of the device are already destroyed here,
    // and a watcher can rely on the OvDevice part alone.
    OvDeviceWatcher* watcher = mWatchers.back();
    mWatchers.pop_back();
    watcher->deviceEnding(*this);
  }
}

void OvDevice::destroy()
{
  // Requires a device made with new; nothing may touch it after this call.
  delete this;
}

void OvDevice::addWatcher(OvDeviceWatcher& watcher)
{
  mWatchers.push_back(&watcher);
}

void OvDevice::removeWatcher(OvDeviceWatcher& watcher)
{
  // Searches from the end, so the latest registration goes first: removing A from A, B, A leaves
  // A, B. A watcher added twice must be removed twice. The base of the next reverse iterator is
  // the forward iterator to the found element.
  const auto found = std::find(mWatchers.rbegin(), mWatchers.rend(), &watcher);
  if (found != mWatchers.rend())
    mWatchers.erase(std::next(found).base());
}

void OvDevice::setNbChannels(unsigned axes, unsigned buttons, unsigned orientations)
{
  // Channels below the new count keep their state, those above it are dropped, and added ones
  // start with the defaults.
  mAxes.resize(axes);
  mButtons.resize(buttons);
  mOrientations.resize(orientations);
  adoptChannels();
}

void OvDevice::adoptChannels()
{
  for (OvDeviceAxisChannel& channel : mAxes)
    channel.mDevice = this;
  for (OvDeviceButtonChannel& channel : mButtons)
    channel.mDevice = this;
  for (OvDeviceOrientationChannel& channel : mOrientations)
    channel.mDevice = this;
}

void OvDevice::setEnabledVirtual(bool enabled)
{
  for (OvDeviceAxisChannel& channel : mAxes)
    channel.setEnabled(enabled);
  for (OvDeviceButtonChannel& channel : mButtons)
    channel.setEnabled(enabled);
  for (OvDeviceOrientationChannel& channel : mOrientations)
    channel.setEnabled(enabled);
}

OvBoundDevice::OvBoundDevice()
  : mWindowId(nullptr)
{
}

OvBoundDevice::~OvBoundDevice() = default;

void OvBoundDevice::bindToWindow(void* window)
{
  if (window == mWindowId)
    return;
  // Stored before the hook runs, so the hook already sees the new window. Passing null to a bound
  // device also counts as a change.
  mWindowId = window;
  windowBindingChanged();
}

} // namespace OvApplication
