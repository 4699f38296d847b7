/*
 * Plays a sound from its file through two half buffers that are refilled in turn. play() starts
 * the stream on the device, and a worker thread waits on the events of the sound's slot; each
 * signal makes update() choose a half, which loadHalfBuffer() reads through the cursor and queues
 * on the device. Slots sit in a shared list guarded by one mutex, while each slot has a recursive
 * mutex of its own for the sound it serves. releaseSlot() must end the worker before the sound
 * goes away.
 */
#include "SceneGraphPackage/OvDtDSound.h"

#include "SceneGraphPackage/OvSoundDevice.h"

#include <cstdint>
#include <vector>

namespace OvScene {

std::vector<std::unique_ptr<OvDtDSound::OvDtdThread>> OvDtDSound::msDtDThreads;

std::mutex& OvDtDSound::getDtDThreadsMutex()
{
  static std::mutex mutex;
  return mutex;
}

OvDtDSound::OvDtDSound(int streamBufferSize)
{
  const uint32_t size = uint32_t(streamBufferSize);
  mCursor.setStreamBufferSize(size);
  // The first half is in memory already: the next read starts after it.
  mCursor.setFilePosition(size);
  mCursor.setFirstBufferLoaded(true);
  // For a half of 4096 bytes the position starts at 4096 and the end position is 8192.
  mCursor.setEndPosition(2 * size);
  mCursor.setFileSize(0);
  std::lock_guard<std::mutex> lock(getDtDThreadsMutex());
  if (msDtDThreads.capacity() < 8)
    msDtDThreads.reserve(8);
}

OvDtDSound::~OvDtDSound()
{
  releaseSlot();
  if (OvSoundDevice* device = OvSoundDevice::getInstance())
    device->release(*this);
}

int OvDtDSound::addDtDThread(OvDtDSound* sound, bool waitsOnThree)
{
  std::unique_ptr<OvDtdThread> slot(new OvDtdThread);
  slot->sound = sound;
  slot->waitsOnThree = waitsOnThree;
  std::lock_guard<std::mutex> lock(getDtDThreadsMutex());
  // The list holds pointers, so a slot keeps its address when the list grows and a worker can go
  // on using it. releaseSlot() leaves the slot in the list, which keeps the indices of other
  // sounds valid.
  msDtDThreads.push_back(std::move(slot));
  return int(msDtDThreads.size()) - 1;
}

OvDtDSound::OvDtdThread* OvDtDSound::getDtDThread(int index)
{
  std::lock_guard<std::mutex> lock(getDtDThreadsMutex());
  if (index < 0 || std::size_t(index) >= msDtDThreads.size())
    return nullptr;
  return msDtDThreads[std::size_t(index)].get();
}

// The worker's loop. The argument is the slot's index itself cast to a pointer, not an address to
// read from.
void OvDtDSound::updateDtDSounds(void* slotIndex)
{
  OvDtdThread* slot = getDtDThread(int(reinterpret_cast<intptr_t>(slotIndex)));
  if (slot == nullptr)
    return;
  for (;;) {
    int count = 1;
    {
      // The lock covers only the reading of the flag. Held during the wait, it would block lock()
      // in other threads until the next event.
      std::lock_guard<std::recursive_mutex> lock(slot->mutex);
      count = slot->waitsOnThree ? 3 : 1;
    }
    const int signalled = slot->events.waitForAny(count);
    if (signalled < 0)
      return;
    std::lock_guard<std::recursive_mutex> lock(slot->mutex);
    OvDtDSound* sound = slot->sound;
    if (sound == nullptr)
      continue;
    // The signal number is turned into a half by its low bit: 1 gives half 0, 2 gives half 1, and
    // 0 wraps to the largest unsigned value, which gives half 1.
    if (sound->OvMedia::getStatus() == ePlaying && sound->getCurrentPosition() >= sound->getLength())
      sound->stop();
    else
      sound->update((unsigned(signalled) - 1u) & 1u);
  }
}

void OvDtDSound::update(unsigned half)
{
  const OvStatus status = OvMedia::getStatus();
  if (status == ePlaying) {
    // The half named by the signal is not the one loaded: 1 loads the first half and 0 the second.
    // The flags keep a repeated signal from loading the same half twice. After play() only the
    // first half counts as loaded, so half 0 is the first signal to have an effect.
    if (half == 1 && !mCursor.isFirstBufferLoaded()) {
      mCursor.setFirstBufferLoaded(true);
      mCursor.setSecondBufferLoaded(false);
      loadHalfBuffer(0, getStreamHalfSize());
    } else if (half == 0 && !mCursor.isSecondBufferLoaded()) {
      mCursor.setFirstBufferLoaded(false);
      mCursor.setSecondBufferLoaded(true);
      loadHalfBuffer(1, getStreamHalfSize());
    }
  } else if (status == eRecording) {
    const bool first = mCursor.isFirstBufferRecorded();
    const bool second = mCursor.isSecondBufferRecorded();
    if (first && second)
      return;
    if (second) {
      mCursor.setFirstBufferRecorded(true);
      mCursor.setSecondBufferRecorded(false);
    } else {
      mCursor.setFirstBufferRecorded(false);
      mCursor.setSecondBufferRecorded(true);
    }
  }
}

void OvDtDSound::loadHalfBuffer(unsigned half, unsigned size)
{
  OvSoundDevice* device = OvSoundDevice::getInstance();
  if (device == nullptr || mSlotIndex < 0)
    return;
  std::vector<unsigned char> bytes(size);
  uint32_t read = size;
  mCursor.read(bytes.data(), read);
  // The end of the file and its start are not joined in one half. With 1000 bytes left of a
  // 4096-byte half, those 1000 are queued alone; the next call reads nothing, goes back to
  // position 0 and reads again.
  if (read == 0 && isLooping()) {
    mCursor.setFilePosition(0);
    read = size;
    mCursor.read(bytes.data(), read);
  }
  // The memory buffer mirrors the half when the sound owns it.
  if (unsigned char* memory = editOwnedBuffer())
    if (std::size_t(half + 1) * size <= getBufferSize())
      std::copy(bytes.begin(), bytes.begin() + read, memory + std::size_t(half) * size);
  device->requeueHalf(*this, half, bytes.data(), read);
}

void OvDtDSound::lock()
{
  if (OvDtdThread* slot = getDtDThread(mSlotIndex))
    slot->mutex.lock();
}

void OvDtDSound::unlock()
{
  if (OvDtdThread* slot = getDtDThread(mSlotIndex))
    slot->mutex.unlock();
}

unsigned OvDtDSound::getStreamHalfSize() const
{
  const unsigned size = mCursor.getStreamBufferSize();
  const unsigned frame = getFrameSize();
  // A half holds whole frames only: 4096 bytes with 6-byte frames give 4092. A frame size of zero,
  // or one above the buffer size, leaves the size as it is.
  return frame != 0 && size >= frame ? size - size % frame : size;
}

float OvDtDSound::getLength() const
{
  const unsigned bytesPerSecond = getBytesPerSecond();
  if (bytesPerSecond == 0 || mPitch == 0.0f)
    return 0.0f;
  return float(mCursor.getFileSize()) / float(bytesPerSecond) / mPitch;
}

float OvDtDSound::getCurrentPosition() const
{
  mCurrentPosition = 0.0f;
  return 0.0f;
}

OvMedia::OvStatus OvDtDSound::getStatus()
{
  // Asking for the status can change it: a drained sound is stopped once its source is no longer
  // active. The other methods call OvMedia::getStatus() to read the stored value without this
  // effect.
  if (OvMedia::getStatus() == ePlaying && mDrained) {
    const OvSoundDevice* device = OvSoundDevice::getInstance();
    if (device == nullptr || !device->isSourceActive(*this))
      stop();
  }
  return OvMedia::getStatus();
}

void OvDtDSound::play()
{
  OvSoundDevice* device = OvSoundDevice::getInstance();
  if (OvMedia::getStatus() == ePlaying || device == nullptr)
    return;
  if (OvMedia::getStatus() == ePaused && mSlotIndex >= 0) {
    if (device->play(*this))
      setStatus(ePlaying);
    return;
  }
  // A worker that stopped its own sound could not join itself, so its slot may still be attached
  // here.
  releaseSlot();
  mDrained = false;
  // The file is read on from the end of the first half's last whole frame.
  mCursor.setFilePosition(getStreamHalfSize());
  mCursor.setFirstBufferLoaded(true);
  mCursor.setSecondBufferLoaded(false);
  // The status is set before the worker starts: it refills only a playing sound.
  setStatus(ePlaying);
  if (!device->playStream(*this)) {
    releaseSlot();
    setStatus(eStopped);
    return;
  }
  setHasBeenPlayed(true);
}

void OvDtDSound::stop()
{
  if (OvMedia::getStatus() == eStopped)
    return;
  if (OvSoundDevice* device = OvSoundDevice::getInstance())
    device->stop(*this);
  releaseSlot();
  setStatus(eStopped);
}

void OvDtDSound::releaseSlot()
{
  OvDtdThread* slot = getDtDThread(mSlotIndex);
  if (slot == nullptr)
    return;
  slot->events.close();
  if (slot->worker.joinable()) {
    // A thread cannot join itself. When the worker gets here through stop(), the slot stays
    // attached and a later call from another thread joins it. That other thread must not hold the
    // slot's mutex, which the worker needs to finish its turn.
    if (slot->worker.get_id() == std::this_thread::get_id())
      return;
    slot->worker.join();
  }
  {
    std::lock_guard<std::recursive_mutex> lock(slot->mutex);
    slot->sound = nullptr;
  }
  mSlotIndex = -1;
}

} // namespace OvScene
