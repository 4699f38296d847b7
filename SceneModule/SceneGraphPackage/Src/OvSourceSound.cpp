/*
 * Starts and stops a sound along a timeline: update() is given a time, plays the held sound once
 * that time reaches mStartTime and stops it while the time lies before. mStarted links update()
 * and setSound(), so that one crossing of the start time gives one play(). Pitch and loop are kept
 * here and passed on to the sound when one is held.
 */
#include "SceneGraphPackage/OvSourceSound.h"

#include "SceneGraphPackage/OvSound.h"

#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

#include <cmath>

namespace OvScene {

namespace {
const char* const cSourceSoundStartTimeField = "startTime";
const char* const cSourceSoundPitchField = "pitch";
} // namespace

OvSourceSound::OvSourceSound() = default;

OvSourceSound::~OvSourceSound()
{
  setSound(nullptr);
}

void OvSourceSound::destroy()
{
  delete this;
}

void OvSourceSound::setSound(OvSound* sound)
{
  // Giving the sound already held changes nothing, so it plays on undisturbed.
  if (mSound.get() == sound)
    return;
  if (mSound != nullptr) {
    mSound->stop();
    mSound.reset();
  }
  mSound.reset(sound);
  // Left true, update() would take the new sound for started and not call play().
  mStarted = false;
}

void OvSourceSound::update(double time)
{
  if (mSound == nullptr)
    return;
  // With a start time of 2.0, update(1.5) stops, update(2.0) plays, update(2.5) does nothing, and
  // a jump back to 1.0 stops again and makes the next crossing play.
  if (time >= mStartTime) {
    if (!mStarted)
      mSound->play();
    mStarted = true;
  } else {
    mSound->stop();
    mStarted = false;
  }
}

void OvSourceSound::setPitch(float pitch)
{
  // Such a pitch is no rate: kept, it was written into the file and read back as it was.
  if (!std::isfinite(pitch)) {
    OvFoundation::OvError::create("OvSourceSound::setPitch() : pitch must be a finite number.",
                                  OvFoundation::OvError::eNormal);
    return;
  }
  mPitch = pitch;
  if (mSound != nullptr)
    mSound->setPitch(pitch);
}

void OvSourceSound::setLoop(bool loop)
{
  mLoop = loop;
  if (mSound != nullptr)
    mSound->setLoop(loop);
}

OvFoundation::OvStream& OvSourceSound::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  stream.beginField(cSourceSoundStartTimeField);
  stream << mStartTime;
  stream.endField();
  stream.beginField(cSourceSoundPitchField);
  stream << mPitch;
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvSourceSound::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  if (stream.readField(cSourceSoundStartTimeField)) {
    stream >> mStartTime;
    stream.endField();
  }
  if (stream.readField(cSourceSoundPitchField)) {
    float pitch = 1.0f;
    stream >> pitch;
    stream.endField();
    // Through the setter, so that a non-finite pitch in the record is refused and a held sound
    // gets the new one.
    setPitch(pitch);
  }
  return stream;
}

OV_CLASS_DEFINITION(OvSourceSound, "OvSourceSound", OvFoundation::OvObject, 0)
{
  const OvFoundation::OvMethod* getPitch = block.method("getPitch", &OvSourceSound::getPitch);
  const OvFoundation::OvMethod* setPitch = block.method("setPitch", &OvSourceSound::setPitch);
  block.attribute("Pitch", getPitch, setPitch);
}

} // namespace OvScene
