#pragma once

#include "SceneGraphPackage/OvVideo.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace OvFoundation {
class OvURL;
}

namespace OvScene {

class OvFFmpegDecoder;

// A video clip decoded by FFmpeg (libavformat, libavcodec, libswscale) into "R8G8B8A8"
// frames held bottom row first, as engine images are, through the video module (libOvSceneFFmpeg.so beside the library), which the first
// clip opened loads: each frame goes into the data buffer (under its mutex, then
// "dataBufferUpdated") and, in the texture target mode, into the image, which is the
// texture's own (then "updated"); decoded audio goes into the audio buffer as the decoder
// gives it (its first plane), then "audioBufferUpdated".
//
// decodeNextFrame() decodes on the calling thread. play() starts a decoding thread that keeps
// the data buffer at the frame due at the playback rate; updateTexture(), on the thread that
// owns the scene, then brings the last frame into the image and texture. The signals of frames
// and audio decoded while playing are emitted there too, on the owner's thread, never on the
// decoding thread. The texture may be resized by the device (it is made at the frame size).
class OV_SCENE_API OvFFmpegVideo : public OvVideo
{
public:
  // Null with a report when the file cannot be opened or holds no decodable video, or when
  // the video module cannot be loaded.
  static OvFFmpegVideo* open(const OvFoundation::OvURL& url);
  ~OvFFmpegVideo() override;

  void play() override;
  void pause() override;
  void stop() override;
  void record() override {}
  // The clip's duration in seconds; 0 when unknown.
  float getLength() const override;
  // Seeks so that the next frame decoded is the one due at the time (the last at or before
  // it); false when the time is negative or past the end, or the file cannot seek.
  bool setCurrentPosition(float time) override;
  // The time of the frame last decoded.
  float getCurrentPosition() const override;
  void setBufferLength(int64_t length) override { mBufferLength = length; }
  int64_t getBufferLength() const override { return mBufferLength; }
  void setPlaybackRate(double rate) override;
  unsigned getAudioSamplingRate() const override;
  // Frames per second of the video stream; 0 when unknown.
  double getFrameRate() const;

  // Decodes the next frame; false at the end of the clip (or when playing). A looping clip
  // starts over at its end.
  bool decodeNextFrame();
  // Brings the frame of the data buffer into the image and the texture when the playing
  // thread decoded a new one; true when it did.
  bool updateTexture();

protected:
  void changeTargetMode(OvTargetMode) override {}

private:
  OvFFmpegVideo();

  // While playing (onPlaybackThread), the buffer signals wait for updateTexture().
  bool decodeFrame(bool onPlaybackThread);
  void storeFrame(bool onPlaybackThread);
  void copyToTexture();
  void runPlayback();
  void joinPlayback();

  std::unique_ptr<OvFFmpegDecoder> mDecoder;
  int64_t mBufferLength = 0;
  std::thread mPlayback;
  std::atomic<bool> mPlaybackRunning{false};
  std::atomic<bool> mFramePending{false};
  // Buffers filled on the decoding thread whose signals updateTexture() emits.
  std::atomic<bool> mDataBufferPending{false};
  std::atomic<bool> mAudioBufferPending{false};
  // The playback rate as the decoding thread reads it.
  std::atomic<double> mThreadPlaybackRate{1.0};
};

} // namespace OvScene
