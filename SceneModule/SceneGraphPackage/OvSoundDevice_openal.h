#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace OvScene {

class OvDtDSound;
class OvSampledSound;

// The OpenAL Soft state of the sound device: the output device and its context, and one
// voice (a source with its buffers) per sound that has played. Streamed voices queue the two
// halves of their stream buffer; a notifier thread watches them while any exists and
// signals the sound's slot when a half has played. Every member is used under mMutex.
class OvSoundDeviceOpenAL
{
public:
  struct OvVoice
  {
    ALuint source = 0;
    // A sampled sound uses the first buffer only; a streamed one both halves.
    ALuint buffers[2] = {0, 0};
    bool queued[2] = {false, false};
    // The half that plays first among those queued.
    unsigned front = 0;
    // A played half was signalled and not yet queued again.
    bool pending = false;
    ALenum format = 0;
    // Bits per sample of the sound's own samples.
    unsigned bits = 0;
    ALsizei frequency = 0;
    OvDtDSound* stream = nullptr;
    int slotIndex = -1;
  };

  OvSoundDeviceOpenAL() = default;
  ~OvSoundDeviceOpenAL();
  OvSoundDeviceOpenAL(const OvSoundDeviceOpenAL&) = delete;
  OvSoundDeviceOpenAL& operator=(const OvSoundDeviceOpenAL&) = delete;

  bool open();
  void close();
  bool isOpen() const { return mContext != nullptr; }

  // The sound's voice, made with its source when missing; null on a closed device.
  OvVoice* editVoice(const OvSampledSound& sound);
  OvVoice* findVoice(const OvSampledSound& sound);
  void releaseVoice(const OvSampledSound& sound);

  // The format of samples of that size and channel count on the open device, or 0: 8, 16,
  // 24 and 32 bits in 1, 2, 4, 6, 7 or 8 channels.
  ALenum getFormat(unsigned bits, unsigned channels) const;
  // The sound's format, reported when the open device has none for it.
  ALenum getPlayableFormat(const OvSampledSound& sound) const;
  // Uploads whole frames of the voice's samples into one of its buffers.
  static void fillBuffer(ALuint buffer, const OvVoice& voice, const unsigned char* data, unsigned size);

  void startNotifier();

  std::recursive_mutex mMutex;

private:
  void deleteVoice(OvVoice& voice);
  void stopNotifier();
  void notify();

  ALCdevice* mDevice = nullptr;
  ALCcontext* mContext = nullptr;
  bool mOpenFailed = false;
  std::map<const OvSampledSound*, OvVoice> mVoices;
  std::thread mNotifier;
  std::atomic<bool> mNotifierRunning{false};
};

} // namespace OvScene
