#pragma once

#include "SceneGraphPackage/OvSound.h"

#include <memory>

namespace OvScene {

// PCM samples in memory, played through one source of the sound device. The buffer either
// belongs to the caller (setBuffer: it must outlive the sound's use of it) or to the sound
// (setOwnedBuffer: released with the sound or the next buffer). Status: play sets ePlaying,
// pause ePaused, stop eStopped, each with "statusUpdated"; a sound that played to its end
// reads eStopped from getStatus().
class OV_SCENE_API OvSampledSound : public OvSound
{
public:
  OvSampledSound();
  ~OvSampledSound() override;

  void play() override;
  void pause() override;
  void stop() override;
  void record() override {}
  void build() override;
  // Buffer size / bytes per second / pitch; 0 while either is 0.
  float getLength() const override;
  OvStatus getStatus() override;
  void setVolume(int volume) override { OvSound::setVolume(volume); }
  void setPan(int pan) override { OvSound::setPan(pan); }
  // Past the device's maximum sample rate the pitch is cut to the highest that fits; zero
  // and negative pitches become 0.
  void setPitch(float pitch) override;
  void setBufferLength(int64_t) override {}
  int64_t getBufferLength() const override { return 0; }

  const unsigned char* getBuffer() const { return mBuffer; }
  unsigned getBufferSize() const { return mBufferSize; }
  // The bytes stay the caller's.
  void setBuffer(const unsigned char* data, unsigned size);
  // The sound takes the bytes (allocated with new[]) and deletes them.
  void setOwnedBuffer(std::unique_ptr<unsigned char[]> data, unsigned size);
  unsigned getSampleRate() const { return mSampleRate; }
  // Above the device's maximum a report is made and the rate is kept all the same.
  void setSampleRate(unsigned rate);
  unsigned getSampleSize() const { return mSampleSize; }
  void setSampleSize(unsigned bits);
  // (sample size x rate x channels) / 8, in 32-bit unsigned arithmetic.
  unsigned getBytesPerSecond() const;
  // The bytes of one sample in every channel: (sample size / 8) x channels.
  unsigned getFrameSize() const { return (mSampleSize / 8) * getNbChannels(); }

  static OvSampledSound* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSampledSound*>(object); }
  OV_CLASS_REGISTRATION(OvSampledSound)

protected:
  void stopPlay() {}
  void stopRecord();
  void applyParameters() override;
  unsigned char* editOwnedBuffer() { return mOwnedBuffer.get(); }

private:
  const unsigned char* mBuffer = nullptr;
  std::unique_ptr<unsigned char[]> mOwnedBuffer;
  unsigned mBufferSize = 0;
  unsigned mSampleRate = 0;
  unsigned mSampleSize = 0;
};

} // namespace OvScene
