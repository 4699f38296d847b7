#pragma once

#include "OvSceneExport.h"

#include "MathPackage/OvVec3.h"

#include <cstdint>
#include <memory>

namespace OvScene {

class Ov3DSoundListener;
class OvDtDSound;
class OvSampledSound;
class OvSound;
class OvSoundDeviceOpenAL;

// The audio output of the process (a singleton between initializeClass and finalizeClass),
// on OpenAL Soft: initialize opens the default output device and a context once, finalize
// closes them (every source and buffer of every sound goes; a later play builds them
// again). When no device opens, one warning is made, every operation does nothing and no
// device is tried again before the next finalize.
// Sounds call it on the main thread; the streaming workers call it for their refills.
class OV_SCENE_API OvSoundDevice
{
public:
  enum OvOpeningMode : int32_t
  {
    eDefaultOpening = 1
  };
  enum OvCooperativeModeLevel : int32_t
  {
    eNormalCooperation = 1
  };

  static OvSoundDevice& get() { return *msInstance; }
  static OvSoundDevice* getInstance() { return msInstance; }
  static void initializeClass();
  static void finalizeClass();

  // Opens the output when it is not open; false when it is not available.
  bool initialize(OvOpeningMode mode, OvCooperativeModeLevel level);
  void finalize(unsigned flags);
  bool isOpen() const;

  void* getApplicationId() const { return mApplicationId; }
  void setApplicationId(void* id) { mApplicationId = id; }

  int getMinimumVolume() const { return -100; }
  int getMaximumVolume() const { return 0; }
  int getLeftPan() const { return -100; }
  int getMinimumPan() const { return -100; }
  int getRightPan() const { return 100; }
  int getMaximumPan() const { return 100; }
  unsigned getMaximumSampleRate() const { return 100000; }

  // The gain for a volume: 10^(volume / 20).
  static float getGain(int volume);

protected:
  friend class OvSound;
  friend class OvSampledSound;
  friend class OvDtDSound;

  // Pushes the listener's position, orientation and velocity and marks it built.
  void buildListener(Ov3DSoundListener* listener);
  // Uploads the sound's samples into a buffer of its own (24- and 32-bit ones as floats);
  // false for a sound without samples, a closed device, or samples of other than 8, 16, 24
  // or 32 bits in 1, 2, 4, 6, 7 or 8 channels, which is reported.
  bool createSoundBuffer(OvSampledSound& sound);
  void openCapture(OvSampledSound&) {}
  void closeCapture(OvSampledSound&) {}

  // Starts, pauses or stops the sound's source; play builds the buffer first when the
  // samples changed. False when nothing could be played.
  bool play(OvSampledSound& sound);
  void pause(OvSampledSound& sound);
  void stop(OvSampledSound& sound);
  // True while the sound's source is playing or paused.
  bool isSourceActive(const OvSampledSound& sound) const;
  // Volume, pan, pitch, loop and placement of the sound's source.
  void applyParameters(const OvSampledSound& sound);
  void setPosition(const OvSound& sound, const OvFoundation::OvVec3<double>& position);
  void setVelocity(const OvSound& sound, const OvFoundation::OvVec3<double>& velocity);
  // Forgets every source and buffer of the sound.
  void release(const OvSampledSound& sound);

  // Streaming: queues the first half from memory and the next through the cursor, takes a
  // slot and starts its worker; the device signals event 2 when the first half has played,
  // event 1 for the second.
  bool playStream(OvDtDSound& sound);
  // Queues `size` bytes again in place of the half that played; size 0 queues nothing.
  void requeueHalf(OvDtDSound& sound, unsigned half, const unsigned char* data, unsigned size);

private:
  OvSoundDevice();
  ~OvSoundDevice();
  OvSoundDevice(const OvSoundDevice&) = delete;
  OvSoundDevice& operator=(const OvSoundDevice&) = delete;

  static OvSoundDevice* msInstance;
  static bool msIsClassInitialized;

  void* mApplicationId = nullptr;
  std::unique_ptr<OvSoundDeviceOpenAL> mBackEnd;
};

} // namespace OvScene
