#pragma once

#include "SceneGraphPackage/OvMedia.h"

#include "MathPackage/OvVec3.h"

namespace OvScene {

class Ov3DSoundListener;

// A sound: volume (-100 ... 0, 0 the loudest), pan (-100 left ... 100 right), pitch, channel
// count and, for a spatialised sound, the listener it is heard by (not owned). Abstract.
// Constructing a sound opens the sound device when it is not open yet.
class OV_SCENE_API OvSound : public OvMedia
{
public:
  // Clamped to the device's range.
  virtual void setVolume(int volume);
  virtual void setPan(int pan);
  // Stored unclamped.
  virtual void setPitch(float pitch);
  virtual void build() = 0;

  int getVolume() const { return mVolume; }
  int getPan() const { return mPan; }
  float getPitch() const { return mPitch; }
  unsigned getNbChannels() const { return mNbChannels; }
  void setNbChannels(unsigned channels) { mNbChannels = channels; }
  bool isMuted() const { return mMuted; }
  // Muting keeps the volume and sets the minimum; unmuting restores it. Repeats do nothing.
  void mute(bool muted);
  bool hasHighFocusPolicy() const { return mHighFocusPolicy; }
  void setHighFocusPolicy(bool policy);
  bool isChanged() const { return mChanged; }

  void setListener(Ov3DSoundListener* listener);
  Ov3DSoundListener* editListener() { return mListener; }
  const Ov3DSoundListener* getListener() const { return mListener; }
  // Pushes the listener to the device; nothing without a listener.
  void buildListener();

  const OvFoundation::OvVec3<double>& getPosition() const { return mPosition; }
  // The world position of a spatialised sound; also pushes its listener.
  void setPosition(const OvFoundation::OvVec3<double>& position);
  const OvFoundation::OvVec3<double>& getVelocity() const { return mVelocity; }
  void setVelocity(const OvFoundation::OvVec3<double>& velocity);

  static OvSound* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSound*>(object); }
  OV_CLASS_REGISTRATION(OvSound)

protected:
  OvSound();
  ~OvSound() override;

  // Hands volume, pan, pitch, loop and placement to the device; called after each change.
  virtual void applyParameters() {}

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  bool mChanged = true;
  float mPitch = 1.0f;

private:
  Ov3DSoundListener* mListener = nullptr;
  OvFoundation::OvVec3<double> mPosition{0, 0, 0};
  OvFoundation::OvVec3<double> mVelocity{0, 0, 0};
  int mVolume = 0;
  int mSavedVolume = 0;
  int mPan = 0;
  unsigned mNbChannels = 1;
  bool mHighFocusPolicy = false;
  bool mMuted = false;
};

} // namespace OvScene
