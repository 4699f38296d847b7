#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"

#include "ObjectPackage/OvDestroyingPointer.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvReferenceCounted.h"

namespace OvScene {

class OvSound;

// What a sound node plays: a sound it owns, started at a scene time. Shared through
// OvRCPointer<OvSourceSound>; the last release ends it, stopping and deleting its sound.
class OV_SCENE_API OvSourceSound : public OvFoundation::OvObject, public OvFoundation::OvReferenceCounted
{
public:
  void destroy() override;

  // At or after the start time the sound is started, once: a sound that played to its end is
  // not started again by later updates. Before the start time (or for a time that does not
  // compare) it stops, and the next update at or after the start time starts it again.
  // Nothing without a sound.
  virtual void update(double time);
  // Passed on to the sound.
  virtual void setPitch(float pitch);
  float getPitch() const { return mPitch; }
  bool isLooping() const { return mLoop; }
  void setLoop(bool loop);
  double getStartTime() const { return mStartTime; }
  void setStartTime(double time) { mStartTime = time; }

  OvSound* editSound() { return mSound.get(); }
  const OvSound* getSound() const { return mSound.get(); }

  static OvSourceSound* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSourceSound*>(object); }
  OV_CLASS_REGISTRATION(OvSourceSound)

protected:
  OvSourceSound();
  ~OvSourceSound() override;

  // Takes the sound (deleting the one owned before).
  void setSound(OvSound* sound);

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  OvFoundation::OvDestroyingPointer<OvSound> mSound;
  float mPitch = 1.0f;
  bool mLoop = false;
  double mStartTime = 0.0;
  bool mStarted = false;
};

} // namespace OvScene
