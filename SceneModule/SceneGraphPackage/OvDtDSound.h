#pragma once

#include "SceneGraphPackage/OvDtD.h"
#include "SceneGraphPackage/OvSampledSound.h"
#include "SceneGraphPackage/OvSoundEvents.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace OvScene {

// A sound streamed from its file: the memory buffer holds two halves of the stream buffer
// size each; the first half is loaded before playing and the cursor reads the rest. While it
// plays, the sound holds a slot of msDtDThreads whose worker thread (updateDtDSounds) refills
// each half when the device signals that it has been consumed. Answers OvSampledSound's
// type.
class OV_SCENE_API OvDtDSound : public OvSampledSound
{
public:
  // One streaming slot: its lock, its events and the worker serving them. The worker waits
  // on three events when waitsOnThree is set, on event 0 alone otherwise. `sound` is null
  // once the slot is let go.
  struct OvDtdThread
  {
    std::recursive_mutex mutex;
    OvSoundEvents events;
    bool waitsOnThree = true;
    OvDtDSound* sound = nullptr;
    std::thread worker;
  };

  explicit OvDtDSound(int streamBufferSize = 0x40000);
  ~OvDtDSound() override;

  void play() override;
  void stop() override;
  void record() override {}
  void build() override {}
  // Cursor file size / bytes per second / pitch; 0 while either is 0.
  float getLength() const override;
  // The playing position is not tracked: 0.
  float getCurrentPosition() const override;
  bool setCurrentPosition(float) override { return true; }
  OvStatus getStatus() override;
  virtual void stopRecord() {}

  OvDtD& editDtDManager() { return mCursor; }
  const OvDtD& getDtDManager() const { return mCursor; }
  int getSlotIndex() const { return mSlotIndex; }
  // The bytes played from each half of the stream buffer: the whole frames it holds, so that
  // every half read from the file starts on a frame.
  unsigned getStreamHalfSize() const;

  // The slots, indexed by the sounds' slot indices; slots are never removed, only let go.
  // Read and grown under getDtDThreadsMutex().
  static std::vector<std::unique_ptr<OvDtdThread>> msDtDThreads;
  static std::mutex& getDtDThreadsMutex();
  // Adds a slot serving `sound` (without starting a worker) and answers its index.
  static int addDtDThread(OvDtDSound* sound, bool waitsOnThree);
  // The slot at `index`, or null.
  static OvDtdThread* getDtDThread(int index);

  // The worker: serves the events of slot (intptr_t)slotIndex until its events are closed.
  // Every signalled event k (0 ... count - 1) is served: at the end of a playing sound it is
  // stopped, otherwise update((k - 1) & 1) refills a half.
  static void updateDtDSounds(void* slotIndex);

  // Flags of the halves: while playing, update(1) marks the first half loaded, update(0) the
  // second; while recording the recorded flags alternate. The back end then refills the
  // half that was consumed.
  void update(unsigned half);

protected:
  void lock();
  void unlock();
  // Reads the next `size` bytes through the cursor into the half and hands them to the
  // device; at the end of the data a looping sound starts over.
  void loadHalfBuffer(unsigned half, unsigned size);
  void writeHalfBuffer(unsigned, unsigned) {}
  void openCapture() {}
  void closeCapture() {}

private:
  friend class OvSoundDevice;

  // Lets the slot go: closes its events, joins its worker (unless called from it).
  void releaseSlot();

  OvDtD mCursor;
  int mSlotIndex = -1;
  // Set by the device when the last queued half has played out.
  std::atomic<bool> mDrained{false};
};

} // namespace OvScene
