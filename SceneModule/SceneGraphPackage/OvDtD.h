#pragma once

#include "OvSceneExport.h"

#include <cstdint>

namespace OvFoundation {
class OvResource;
class OvURL;
} // namespace OvFoundation

namespace OvScene {

// The file cursor of a streamed sound: where in the audio data of a file the next read or
// write goes, and which halves of the sound's stream buffer are loaded or recorded. Owns the
// resource it opened (closed and deleted with the cursor). Not copyable.
class OV_SCENE_API OvDtD
{
public:
  OvDtD() = default;
  ~OvDtD();
  OvDtD(const OvDtD&) = delete;
  OvDtD& operator=(const OvDtD&) = delete;

  uint32_t getFilePosition() const { return mFilePosition; }
  // A new position makes the next read or write seek first.
  void setFilePosition(uint32_t position);
  uint32_t getStreamBufferSize() const { return mStreamBufferSize; }
  void setStreamBufferSize(uint32_t size) { mStreamBufferSize = size; }
  bool isFirstBufferLoaded() const { return mFirstBufferLoaded; }
  void setFirstBufferLoaded(bool loaded) { mFirstBufferLoaded = loaded; }
  bool isSecondBufferLoaded() const { return mSecondBufferLoaded; }
  void setSecondBufferLoaded(bool loaded) { mSecondBufferLoaded = loaded; }
  bool isFirstBufferRecorded() const { return mFirstBufferRecorded; }
  void setFirstBufferRecorded(bool recorded) { mFirstBufferRecorded = recorded; }
  bool isSecondBufferRecorded() const { return mSecondBufferRecorded; }
  void setSecondBufferRecorded(bool recorded) { mSecondBufferRecorded = recorded; }
  uint32_t getEndPosition() const { return mEndPosition; }
  void setEndPosition(uint32_t position) { mEndPosition = position; }
  uint32_t getFileSize() const { return mFileSize; }
  void setFileSize(uint32_t size) { mFileSize = size; }
  uint32_t getDataStart() const { return mDataStart; }
  bool isSeekPending() const { return mSeekPending; }

  // Opens the file for reading (and writing where the scheme allows); the audio data starts
  // at byte `start`. A previous resource is closed first.
  void setURL(const OvFoundation::OvURL& url, uint32_t start);
  // Reads up to `size` bytes, never past the file size; `size` becomes the number read
  // (0 at the end or without an open file) and the position advances by it.
  void read(unsigned char* destination, uint32_t& size);
  // Writes `size` bytes at the position; `size` becomes the number written.
  void write(const unsigned char* source, uint32_t& size);

private:
  void close();
  // Positions the stream at data start + file position; false when it cannot.
  bool seek();

  uint32_t mFilePosition = 0;
  uint32_t mStreamBufferSize = 0;
  bool mFirstBufferLoaded = false;
  bool mSecondBufferLoaded = false;
  bool mFirstBufferRecorded = false;
  bool mSecondBufferRecorded = false;
  OvFoundation::OvResource* mResource = nullptr;
  uint32_t mEndPosition = 0;
  uint32_t mFileSize = 0;
  uint32_t mDataStart = 0;
  bool mSeekPending = false;
};

} // namespace OvScene
