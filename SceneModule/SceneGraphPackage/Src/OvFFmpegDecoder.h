#pragma once

// The FFmpeg side of a video clip. Its code lives in the video module (OvSceneFFmpeg), which
// the scene library loads on the first clip opened, so that neither the library nor the
// programs that link it load FFmpeg and the libraries behind it at start. The module links
// FFmpeg alone: what crosses between the library and the module is this interface, standard
// types and plain bytes.

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

namespace OvScene {

class OvFFmpegDecoder
{
public:
  enum OvOpenResult
  {
    eOpened,
    // The file cannot be opened, or FFmpeg finds no stream information in it.
    eCannotOpen,
    // No video stream, or none with a decoder, a frame size and a pixel format.
    eNoDecodableVideo
  };

  // Decoded audio as the decoder gives it: the bytes of the frame's first plane.
  using OvAudioSink = std::function<void(const unsigned char* samples, std::size_t size)>;

  virtual ~OvFFmpegDecoder() = default;

  // Opens the file and the decoders of its best video stream and of the audio stream that
  // goes with it (audio is optional).
  virtual OvOpenResult open(const std::string& path) = 0;
  // After open: the converter to "R8G8B8A8" at the frame size and the decoding buffers; false
  // when one cannot be made.
  virtual bool prepareConversion() = 0;

  virtual int getWidth() const = 0;
  virtual int getHeight() const = 0;
  // Seconds; 0 when unknown.
  virtual double getDuration() const = 0;
  // Frames per second of the video stream; 0 when unknown.
  virtual double getFrameRate() const = 0;
  // 0 without audio.
  virtual unsigned getAudioSamplingRate() const = 0;
  // The time of the frame last decoded, or the time sought last.
  virtual double getFrameTime() const = 0;

  // Seeks the video stream and flushes both decoders, so that the next frame decoded is the one
  // due at the time (the last frame at or before it); the frame time becomes the time. False
  // when the file cannot seek.
  virtual bool seek(double time) = 0;
  // Back to the clip's start for another loop: seeks the video stream to 0 and flushes its
  // decoder; the frame time stays until the next frame.
  virtual void rewind() = 0;
  // Decodes up to the next video frame, handing the audio met on the way to the sink; false at
  // the end of the clip or on a decoding error.
  virtual bool decodeFrame(const OvAudioSink& audio) = 0;
  // Converts the frame last decoded into `width` x `height` RGBA pixels at `rgba` (rows of
  // width * 4 bytes, the bottom row first as in engine images; the converter may write up to
  // 256 bytes past the last pixel). A frame of
  // another size or pixel format is scaled; false when it cannot be converted (the pixels are
  // left as they were).
  virtual bool convertFrame(unsigned char* rgba, int width, int height) = 0;

  // Set by the playing thread when the clip has ended.
  std::atomic<bool> ended{false};
};

// The module's one entry point, found by name: a new decoder, owned by the caller.
using OvFFmpegDecoderFactory = OvFFmpegDecoder* (*)();
#define OV_FFMPEG_DECODER_FACTORY "ovCreateFFmpegDecoder"

} // namespace OvScene
