/*
 * Plays a sampled sound through the shared OvSoundDevice, keeping the status, sample format and
 * buffer on this side. Setters that alter the buffer or its format only raise mChanged, and build
 * clears it once the device has created its sound buffer. Pitch changes go to the device at once
 * through applyParameters. A missing device is tolerated throughout.
 */
#include "SceneGraphPackage/OvSampledSound.h"

#include "SceneGraphPackage/OvSoundDevice.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvType.h"

#include <cmath>

namespace OvScene {

OvSampledSound::OvSampledSound() = default;

OvSampledSound::~OvSampledSound()
{
  if (OvSoundDevice* device = OvSoundDevice::getInstance())
    device->release(*this);
}

void OvSampledSound::play()
{
  OvSoundDevice* device = OvSoundDevice::getInstance();
  // getStatus first turns a finished sound into a stopped one, so it can be played again without a
  // call to stop.
  if (getStatus() == ePlaying || device == nullptr)
    return;
  // The status changes only if the device accepts the sound; a refused play leaves it as it was.
  if (device->play(*this)) {
    setHasBeenPlayed(true);
    setStatus(ePlaying);
  }
}

void OvSampledSound::pause()
{
  if (getStatus() != ePlaying)
    return;
  if (OvSoundDevice* device = OvSoundDevice::getInstance())
    device->pause(*this);
  setStatus(ePaused);
}

void OvSampledSound::stop()
{
  // The stored status is read here, without asking the device, so a sound that has just run out
  // still goes through the full stop below.
  if (OvMedia::getStatus() == eStopped)
    return;
  if (OvSoundDevice* device = OvSoundDevice::getInstance())
    device->stop(*this);
  stopPlay();
  setStatus(eStopped);
}

void OvSampledSound::stopRecord()
{
  if (OvSoundDevice* device = OvSoundDevice::getInstance())
    device->stop(*this);
}

void OvSampledSound::build()
{
  // mChanged stays set when there is no device or creation fails, so the pending change is not
  // lost.
  if (OvSoundDevice* device = OvSoundDevice::getInstance())
    if (device->createSoundBuffer(*this))
      mChanged = false;
}

OvMedia::OvStatus OvSampledSound::getStatus()
{
  // A source that played to its end has stopped on its own.
  if (OvMedia::getStatus() == ePlaying) {
    const OvSoundDevice* device = OvSoundDevice::getInstance();
    if (device != nullptr && !device->isSourceActive(*this))
      setStatus(eStopped);
  }
  return OvMedia::getStatus();
}

unsigned OvSampledSound::getBytesPerSecond() const
{
  // The shift by 3 turns bits into bytes: 16 bits at 44100 Hz on 2 channels give 1411200 >> 3 =
  // 176400.
  return (mSampleSize * mSampleRate * getNbChannels()) >> 3;
}

float OvSampledSound::getLength() const
{
  // Zero rate or pitch gives length 0 instead of a division by zero. For example, 352800 bytes at
  // 176400 bytes per second and pitch 2 last 1 second.
  const unsigned bytesPerSecond = getBytesPerSecond();
  if (bytesPerSecond == 0 || mPitch == 0.0f)
    return 0.0f;
  return float(mBufferSize) / float(bytesPerSecond) / mPitch;
}

void OvSampledSound::setPitch(float pitch)
{
  // NaN passed every comparison below and was kept, and the length became NaN with it; an
  // endless pitch is no rate either.
  if (!std::isfinite(pitch)) {
    OvFoundation::OvError::create("OvSampledSound::setPitch() : pitch must be a finite number.",
                                  OvFoundation::OvError::eNormal);
    return;
  }
  mPitch = pitch;
  const OvSoundDevice* device = OvSoundDevice::getInstance();
  const unsigned maximum = device != nullptr ? device->getMaximumSampleRate() : 100000;
  const double scaled = double(mSampleRate) * double(pitch);
  // The pitch is capped so that rate times pitch stays within the maximum: at 44100 Hz with a
  // limit of 100000, pitch 3 would need 132300 Hz and becomes about 2.27. A sample rate of 0 never
  // reaches this division, as the product is then 0.
  if (std::trunc(scaled) > double(maximum))
    mPitch = float(maximum) / float(mSampleRate);
  else if (pitch <= 0.0f)
    mPitch = 0.0f;
  applyParameters();
}

void OvSampledSound::setBuffer(const unsigned char* data, unsigned size)
{
  mOwnedBuffer.reset();
  // The bytes are not copied: the caller keeps ownership and must keep them alive while this sound
  // uses them.
  mBuffer = data;
  mBufferSize = size;
  mChanged = true;
}

void OvSampledSound::setOwnedBuffer(std::unique_ptr<unsigned char[]> data, unsigned size)
{
  mOwnedBuffer = std::move(data);
  // The pointer is read from the member because data is empty after the move.
  mBuffer = mOwnedBuffer.get();
  mBufferSize = size;
  mChanged = true;
}

void OvSampledSound::setSampleRate(unsigned rate)
{
  const OvSoundDevice* device = OvSoundDevice::getInstance();
  const unsigned maximum = device != nullptr ? device->getMaximumSampleRate() : 100000;
  if (rate > maximum)
    OvFoundation::OvError::create("OvSampledSound::setSampleRate() : sample rate is too high.",
                                  OvFoundation::OvError::eNormal);
  mSampleRate = rate;
  mChanged = true;
}

void OvSampledSound::setSampleSize(unsigned bits)
{
  mSampleSize = bits;
  mChanged = true;
}

void OvSampledSound::applyParameters()
{
  if (OvSoundDevice* device = OvSoundDevice::getInstance())
    device->applyParameters(*this);
}

OV_CLASS_DEFINITION(OvSampledSound, "OvSampledSound", OvSound, 0)
{
  block.setFactory();
  block.constructor<>();
}

} // namespace OvScene
