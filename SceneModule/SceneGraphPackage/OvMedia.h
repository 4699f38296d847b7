#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvSignal0.h"
#include "SystemPackage/OvMutex.h"

#include <atomic>
#include <cstdint>

namespace OvScene {

// A timed medium: status, current position in seconds, looping and the "statusUpdated"
// signal. Abstract; the back end of a subclass sets the status and emits the signal. Media
// belong to the main thread; editSignalsMutex() is offered to code that emits or connects
// their signals from another thread.
class OV_SCENE_API OvMedia : public OvFoundation::OvObject
{
public:
  enum OvStatus : int32_t
  {
    ePlaying = 0,
    eStopped = 1,
    ePaused = 2,
    eRecording = 3
  };

  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void stop() = 0;
  virtual void record() = 0;
  // Seconds; 0 when the length cannot be known.
  virtual float getLength() const = 0;
  // A negative time is refused with a warning (the position stays); answers true.
  virtual bool setCurrentPosition(float time);
  virtual float getCurrentPosition() const { return mCurrentPosition; }
  virtual OvStatus getStatus() { return mStatus.load(); }
  virtual void setBufferLength(int64_t length) = 0;
  virtual int64_t getBufferLength() const = 0;

  bool hasBeenPlayed() const { return mHasBeenPlayed; }
  bool isLooping() const { return mLoop.load(); }
  // A change reaches a back end that is playing at once.
  void setLoop(bool loop)
  {
    if (mLoop.exchange(loop) != loop && mLoopChangedHook != nullptr)
      mLoopChangedHook(*this);
  }
  OvFoundation::OvMutex& editSignalsMutex() { return mSignalsMutex; }
  void statusUpdated() { mStatusUpdatedSignal(); }
  OvFoundation::OvSignal0& editStatusUpdatedSignal() { return mStatusUpdatedSignal; }

  static OvMedia* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvMedia*>(object); }
  OV_CLASS_REGISTRATION(OvMedia)
  OV_CLASS_SIGNALS(OvMedia)

protected:
  OvMedia();
  ~OvMedia() override;

  // Stores the status; a change emits "statusUpdated".
  void setStatus(OvStatus status);
  void setHasBeenPlayed(bool played) { mHasBeenPlayed = played; }
  // What setLoop calls after a change of the flag, for a subclass whose back end holds the
  // flag too; none by default.
  typedef void (*OvLoopChangedHook)(OvMedia& media);
  void setLoopChangedHook(OvLoopChangedHook hook) { mLoopChangedHook = hook; }

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  mutable float mCurrentPosition = 0.0f;

private:
  // Read by the streaming workers too.
  std::atomic<OvStatus> mStatus{eStopped};
  bool mHasBeenPlayed = false;
  // Read by the streaming workers and a playing video's decoding thread too.
  std::atomic<bool> mLoop{false};
  OvLoopChangedHook mLoopChangedHook = nullptr;
  OvFoundation::OvMutex mSignalsMutex;
  OvFoundation::OvSignal0 mStatusUpdatedSignal;
};

} // namespace OvScene
