#include "SceneGraphPackage/OvVideo_ffmpeg.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformLibrary.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "ObjectPackage/OvURL.h"

#include "SceneGraphPackage/Src/OvFFmpegDecoder.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace OvScene {

namespace {

// The largest frames a clip may have: a side no texture exceeds, and a pixel count whose
// frame (four bytes a pixel) stays at 256 MB.
const int cFFmpegMaxSide = 16384;
const int64_t cFFmpegMaxPixels = int64_t(8192) * 8192;
// Bytes past the end of a converted frame that the converter may write (whole blocks of up to
// 64 pixels of 4 bytes).
const std::size_t cFFmpegScalerMargin = 256;

// ---------------------------------------------------------------------------------------
// FFmpeg and the eighty-odd libraries behind it are loaded with the video module on the first
// clip opened, not when the library starts. The module is looked for beside this library,
// then in the installation's library folder, by full path: no search path of the
// environment decides which code is loaded.

const char cFFmpegModuleName[] = "libOvSceneFFmpeg.so";

struct OvFFmpegModule
{
  OvFFmpegDecoderFactory create = nullptr;
  // Why the module could not be loaded, when it could not.
  std::string failure;
};

// Loaded once for the process and never unloaded: FFmpeg keeps one-time state of its own.
OvFFmpegModule loadFFmpegModule()
{
  OvFFmpegModule module;
#ifdef OV_SCENE_INSTALL_LIBRARY_FOLDER
  const std::string installFolder = OV_SCENE_INSTALL_LIBRARY_FOLDER;
#else
  const std::string installFolder;
#endif
  module.create = reinterpret_cast<OvFFmpegDecoderFactory>(
      OvFoundation::Platform::loadModuleEntry(reinterpret_cast<const void*>(&loadFFmpegModule), cFFmpegModuleName,
                                              installFolder, OV_FFMPEG_DECODER_FACTORY, module.failure));
  return module;
}

const OvFFmpegModule& ffmpegModule()
{
  static const OvFFmpegModule module = loadFFmpegModule();
  return module;
}

} // namespace

OvFFmpegVideo::OvFFmpegVideo() = default;

OvFFmpegVideo::~OvFFmpegVideo()
{
  joinPlayback();
}

OvFFmpegVideo* OvFFmpegVideo::open(const OvFoundation::OvURL& url)
{
  const std::string path = url.getLocalPath();
  const OvFFmpegModule& module = ffmpegModule();
  if (module.create == nullptr) {
    OvFoundation::OvException::create("OvFFmpegVideo : Cannot open the video file '" + path +
                                      "': the video module cannot be loaded (" + module.failure + ").");
    return nullptr;
  }
  std::unique_ptr<OvFFmpegVideo> video(new OvFFmpegVideo);
  video->mDecoder.reset(module.create());
  OvFFmpegDecoder& decoder = *video->mDecoder;
  switch (decoder.open(path)) {
  case OvFFmpegDecoder::eOpened:
    break;
  case OvFFmpegDecoder::eCannotOpen:
    OvFoundation::OvException::create("OvFFmpegVideo : Cannot open the video file '" + path + "'.");
    return nullptr;
  case OvFFmpegDecoder::eNoDecodableVideo:
    OvFoundation::OvException::create("OvFFmpegVideo : No decodable video stream in '" + path + "'.");
    return nullptr;
  }
  const int width = decoder.getWidth();
  const int height = decoder.getHeight();
  // The image, the texture and the data buffer each hold a frame: sizes a header claims
  // beyond any texture (one side above 16384, or more than 8192 x 8192 pixels) are refused
  // before anything is allocated for them.
  if (width > cFFmpegMaxSide || height > cFFmpegMaxSide || int64_t(width) * int64_t(height) > cFFmpegMaxPixels) {
    OvFoundation::OvException::create("OvFFmpegVideo : The frames of '" + path + "' are too large (" +
                                      std::to_string(width) + " x " + std::to_string(height) + ").");
    return nullptr;
  }
  if (!decoder.prepareConversion()) {
    OvFoundation::OvException::create("OvFFmpegVideo : Cannot convert the frames of '" + path + "'.");
    return nullptr;
  }

  video->mWidth = uint32_t(width);
  video->mHeight = uint32_t(height);
  const OvGraphics::OvPixelFormat& format = *OvGraphics::OvPixelFormat::create("R8G8B8A8");
  video->mTexture.reset(OvGraphics::OvTexture::create(format, uint32_t(width), uint32_t(height), true));
  // The image is the texture's own: a frame written into it is what the device uploads.
  video->mImage.reset(
      const_cast<OvGraphics::OvImage*>(video->mTexture->getImageSet(OvGraphics::OvTexture::ePositiveX).getImage(0)));
  video->mTexture->setMinifyFilter(OvGraphics::OvTexture::eMinLinear);
  // The converter's vector code writes whole blocks of pixels, so the last row may run a few
  // pixels past the frame: the buffer holds a frame and a margin beyond it, which its size
  // leaves out.
  const uint32_t frameBytes = uint32_t(width) * uint32_t(height) * 4u;
  const std::size_t allocated = (std::size_t(frameBytes) + cFFmpegScalerMargin + 63) / 64 * 64;
  unsigned char* bytes = static_cast<unsigned char*>(std::aligned_alloc(64, allocated));
  if (bytes != nullptr)
    std::memset(bytes, 0, allocated);
  if (bytes == nullptr) {
    OvFoundation::OvException::create("OvFFmpegVideo : Cannot convert the frames of '" + path + "'.");
    return nullptr;
  }
  video->mDataBuffer = OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer>(
      OvFoundation::OvDataBuffer::create(bytes, frameBytes, true));
  return video.release();
}

float OvFFmpegVideo::getLength() const
{
  return float(mDecoder->getDuration());
}

double OvFFmpegVideo::getFrameRate() const
{
  return mDecoder->getFrameRate();
}

unsigned OvFFmpegVideo::getAudioSamplingRate() const
{
  return mDecoder->getAudioSamplingRate();
}

float OvFFmpegVideo::getCurrentPosition() const
{
  return float(mDecoder->getFrameTime());
}

bool OvFFmpegVideo::setCurrentPosition(float time)
{
  if (mPlaybackRunning.load() || time < 0.0f || (getLength() > 0.0f && time > getLength()))
    return false;
  return mDecoder->seek(double(time));
}

void OvFFmpegVideo::setPlaybackRate(double rate)
{
  OvVideo::setPlaybackRate(rate);
  mThreadPlaybackRate.store(getPlaybackRate());
}

bool OvFFmpegVideo::decodeFrame(bool onPlaybackThread)
{
  return mDecoder->decodeFrame([this, onPlaybackThread](const unsigned char* samples, std::size_t size) {
    editAudioBufferMutex().acquire();
    if (!mAudioBuffer || mAudioBuffer->getSize() < size)
      mAudioBuffer = OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer>(
          OvFoundation::OvDataBuffer::create(uint32_t(size), true));
    std::memcpy(mAudioBuffer->editData(), samples, size);
    mAudioBufferDataSize = uint32_t(size);
    editAudioBufferMutex().release();
    if (onPlaybackThread)
      mAudioBufferPending.store(true);
    else
      audioBufferUpdated();
  });
}

void OvFFmpegVideo::storeFrame(bool onPlaybackThread)
{
  // A frame the decoder cannot convert leaves the buffer as it was.
  editDataBufferMutex().acquire();
  const bool converted = mDecoder->convertFrame(mDataBuffer->editData(), int(mWidth), int(mHeight));
  editDataBufferMutex().release();
  if (!converted)
    return;
  if (onPlaybackThread)
    mDataBufferPending.store(true);
  else
    dataBufferUpdated();
}

void OvFFmpegVideo::copyToTexture()
{
  const std::size_t size = std::size_t(mWidth) * mHeight * 4;
  editDataBufferMutex().acquire();
  if (mImage->editData() != nullptr && mImage->getSize() >= size)
    std::memcpy(mImage->editData(), mDataBuffer->getData(), size);
  editDataBufferMutex().release();
  mTexture->setDataModified();
  updated();
}

bool OvFFmpegVideo::decodeNextFrame()
{
  if (mPlaybackRunning.load())
    return false;
  if (!decodeFrame(false)) {
    if (!isLooping() || !setCurrentPosition(0.0f) || !decodeFrame(false))
      return false;
  }
  storeFrame(false);
  if (getTargetMode() == eTextureTarget)
    copyToTexture();
  return true;
}

bool OvFFmpegVideo::updateTexture()
{
  if (!mFramePending.exchange(false))
    return false;
  // Listeners belong to this thread: what the decoding thread filled is told here.
  if (mAudioBufferPending.exchange(false))
    audioBufferUpdated();
  if (mDataBufferPending.exchange(false))
    dataBufferUpdated();
  if (getTargetMode() == eTextureTarget)
    copyToTexture();
  if (mDecoder->ended.load() && getStatus() == ePlaying) {
    joinPlayback();
    setStatus(eStopped);
  }
  return true;
}

void OvFFmpegVideo::runPlayback()
{
  const auto start = std::chrono::steady_clock::now();
  const double origin = mDecoder->getFrameTime();
  bool first = true;
  while (mPlaybackRunning.load()) {
    if (!decodeFrame(true)) {
      if (!isLooping()) {
        mDecoder->ended.store(true);
        mFramePending.store(true);
        return;
      }
      mDecoder->rewind();
      continue;
    }
    // The frame is shown when its time has come at the playback rate.
    const double playbackRate = mThreadPlaybackRate.load();
    const double rate = playbackRate > 0.0 ? playbackRate : 1.0;
    const double due = first ? 0.0 : (mDecoder->getFrameTime() - origin) / rate;
    first = false;
    while (mPlaybackRunning.load() &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < due)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    storeFrame(true);
    mFramePending.store(true);
  }
}

void OvFFmpegVideo::joinPlayback()
{
  mPlaybackRunning.store(false);
  if (mPlayback.joinable())
    mPlayback.join();
}

void OvFFmpegVideo::play()
{
  if (getStatus() == ePlaying)
    return;
  joinPlayback();
  mDecoder->ended.store(false);
  mPlaybackRunning.store(true);
  mPlayback = std::thread(&OvFFmpegVideo::runPlayback, this);
  setHasBeenPlayed(true);
  setStatus(ePlaying);
}

void OvFFmpegVideo::pause()
{
  if (getStatus() != ePlaying)
    return;
  joinPlayback();
  setStatus(ePaused);
}

void OvFFmpegVideo::stop()
{
  if (getStatus() == eStopped)
    return;
  joinPlayback();
  setCurrentPosition(0.0f);
  setStatus(eStopped);
}

} // namespace OvScene
