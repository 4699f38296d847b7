/*
 * Stores how a sound is to be played and passes it on to the sound device. Volume, pan, pitch and
 * listener changes are stored first and then sent on by applyParameters, while position and
 * velocity go to the device directly. The device may be absent: values are then still kept, with
 * fixed fallback ranges for volume and pan.
 */
#include "SceneGraphPackage/OvSound.h"

#include "SceneGraphPackage/Ov3DSoundListener.h"
#include "SceneGraphPackage/OvSoundDevice.h"

#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <algorithm>

namespace OvScene {

OvSound::OvSound()
{
  // The source loops or stops looping at once, also while it plays.
  setLoopChangedHook([](OvMedia& media) { static_cast<OvSound&>(media).applyParameters(); });
  // Each new sound asks the device, if there is one, to initialize with the default opening.
  if (OvSoundDevice* device = OvSoundDevice::getInstance())
    device->initialize(OvSoundDevice::eDefaultOpening, OvSoundDevice::eNormalCooperation);
}

OvSound::~OvSound() = default;

void OvSound::setVolume(int volume)
{
  const OvSoundDevice* device = OvSoundDevice::getInstance();
  const int lowest = device != nullptr ? device->getMinimumVolume() : -100;
  const int highest = device != nullptr ? device->getMaximumVolume() : 0;
  // Clamped to the device's range. Without a device that is -100 to 0, so 20 becomes 0 and -150
  // becomes -100.
  mVolume = std::max(lowest, std::min(highest, volume));
  applyParameters();
}

void OvSound::setPan(int pan)
{
  const OvSoundDevice* device = OvSoundDevice::getInstance();
  const int left = device != nullptr ? device->getLeftPan() : -100;
  const int right = device != nullptr ? device->getRightPan() : 100;
  mPan = std::max(left, std::min(right, pan));
  applyParameters();
}

void OvSound::setPitch(float pitch)
{
  mPitch = pitch;
  applyParameters();
}

void OvSound::mute(bool muted)
{
  // A second mute in a row must stop here, or the muted volume would be saved over the one to
  // restore.
  if (mMuted == muted)
    return;
  mMuted = muted;
  if (muted) {
    // Saved before setVolume overwrites mVolume with the minimum.
    mSavedVolume = mVolume;
    const OvSoundDevice* device = OvSoundDevice::getInstance();
    setVolume(device != nullptr ? device->getMinimumVolume() : -100);
  } else {
    setVolume(mSavedVolume);
  }
}

void OvSound::setHighFocusPolicy(bool policy)
{
  if (policy == mHighFocusPolicy)
    return;
  mHighFocusPolicy = policy;
  // Only marks the change; unlike the other setters, nothing is applied at once.
  mChanged = true;
}

void OvSound::setListener(Ov3DSoundListener* listener)
{
  mListener = listener;
  applyParameters();
}

void OvSound::buildListener()
{
  if (mListener == nullptr)
    return;
  if (OvSoundDevice* device = OvSoundDevice::getInstance())
    device->buildListener(mListener);
}

void OvSound::setPosition(const OvFoundation::OvVec3<double>& position)
{
  mPosition = position;
  // The listener is brought up to date before the device places the source.
  buildListener();
  if (OvSoundDevice* device = OvSoundDevice::getInstance())
    device->setPosition(*this, position);
}

void OvSound::setVelocity(const OvFoundation::OvVec3<double>& velocity)
{
  mVelocity = velocity;
  if (OvSoundDevice* device = OvSoundDevice::getInstance())
    device->setVelocity(*this, velocity);
}

OvFoundation::OvStream& OvSound::write(OvFoundation::OvStream& stream) const
{
  return OvObject::write(stream);
}

OvFoundation::OvStream& OvSound::read(OvFoundation::OvStream& stream)
{
  return OvObject::read(stream);
}

void OvSound::initializeClass()
{
  if (!enterClassState())
    return;
  // The parent class is set up before this type.
  OvMedia::initializeClass();
  initializeType();
}

void OvSound::finalizeClass()
{
  if (!leaveClassState())
    return;
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvSound, "OvSound", OvMedia, 0) {}

} // namespace OvScene
