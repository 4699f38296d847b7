#include "SceneGraphPackage/OvVideo_ffmpeg.h"

#include "GraphicsPackage/OvPixelFormat.h"
#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "SystemPackage/OvURL.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace OvScene {

// The decoder's state; used by one thread at a time (the playing thread while it runs).
struct OvFFmpegDecoder
{
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  SwsContext* scaler = nullptr;
  // The frame size and pixel format the converter was made for.
  int scalerWidth = 0;
  int scalerHeight = 0;
  int scalerFormat = AV_PIX_FMT_NONE;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* audioFrame = nullptr;
  int videoStream = -1;
  int audioStream = -1;
  bool flushing = false;
  double frameTime = 0.0;
  // Set by the playing thread when the clip has ended.
  std::atomic<bool> ended{false};

  ~OvFFmpegDecoder()
  {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_frame_free(&audioFrame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
  }
};

namespace {

// The largest frames a clip may have: a side no texture exceeds, and a pixel count whose
// frame (four bytes a pixel) stays at 256 MB.
const int cFFmpegMaxSide = 16384;
const int64_t cFFmpegMaxPixels = int64_t(8192) * 8192;
// Bytes past the end of a converted frame that the converter may write (whole blocks of up to
// 64 pixels of 4 bytes).
const std::size_t cFFmpegScalerMargin = 256;

AVCodecContext* openFFmpegDecoder(AVFormatContext& format, int stream)
{
  const AVCodecParameters* parameters = format.streams[stream]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (codec == nullptr)
    return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (context == nullptr)
    return nullptr;
  if (avcodec_parameters_to_context(context, parameters) < 0 || avcodec_open2(context, codec, nullptr) < 0)
    avcodec_free_context(&context);
  return context;
}

} // namespace

OvFFmpegVideo::OvFFmpegVideo()
  : mDecoder(new OvFFmpegDecoder)
{
}

OvFFmpegVideo::~OvFFmpegVideo()
{
  joinPlayback();
}

OvFFmpegVideo* OvFFmpegVideo::open(const OvFoundation::OvURL& url)
{
  const std::string path = url.getLocalPath();
  std::unique_ptr<OvFFmpegVideo> video(new OvFFmpegVideo);
  OvFFmpegDecoder& decoder = *video->mDecoder;
  if (avformat_open_input(&decoder.format, path.c_str(), nullptr, nullptr) < 0 ||
      avformat_find_stream_info(decoder.format, nullptr) < 0) {
    OvFoundation::OvException::create("OvFFmpegVideo : Cannot open the video file '" + path + "'.");
    return nullptr;
  }
  decoder.videoStream = av_find_best_stream(decoder.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (decoder.videoStream >= 0)
    decoder.video = openFFmpegDecoder(*decoder.format, decoder.videoStream);
  if (decoder.video == nullptr || decoder.video->width <= 0 || decoder.video->height <= 0 ||
      decoder.video->pix_fmt == AV_PIX_FMT_NONE) {
    OvFoundation::OvException::create("OvFFmpegVideo : No decodable video stream in '" + path + "'.");
    return nullptr;
  }
  decoder.audioStream = av_find_best_stream(decoder.format, AVMEDIA_TYPE_AUDIO, -1, decoder.videoStream, nullptr, 0);
  if (decoder.audioStream >= 0)
    decoder.audio = openFFmpegDecoder(*decoder.format, decoder.audioStream);
  const int width = decoder.video->width;
  const int height = decoder.video->height;
  // The image, the texture and the data buffer each hold a frame: sizes a header claims
  // beyond any texture (one side above 16384, or more than 8192 x 8192 pixels) are refused
  // before anything is allocated for them.
  if (width > cFFmpegMaxSide || height > cFFmpegMaxSide || int64_t(width) * int64_t(height) > cFFmpegMaxPixels) {
    OvFoundation::OvException::create("OvFFmpegVideo : The frames of '" + path + "' are too large (" +
                                      std::to_string(width) + " x " + std::to_string(height) + ").");
    return nullptr;
  }
  decoder.scaler = sws_getContext(width, height, decoder.video->pix_fmt, width, height, AV_PIX_FMT_RGBA, SWS_POINT,
                                  nullptr, nullptr, nullptr);
  decoder.scalerWidth = width;
  decoder.scalerHeight = height;
  decoder.scalerFormat = decoder.video->pix_fmt;
  decoder.packet = av_packet_alloc();
  decoder.frame = av_frame_alloc();
  decoder.audioFrame = av_frame_alloc();
  if (decoder.scaler == nullptr || decoder.packet == nullptr || decoder.frame == nullptr ||
      decoder.audioFrame == nullptr) {
    OvFoundation::OvException::create("OvFFmpegVideo : Cannot convert the frames of '" + path + "'.");
    return nullptr;
  }

  video->mWidth = uint32_t(width);
  video->mHeight = uint32_t(height);
  const OvGraphics::OvPixelFormat& format = *OvGraphics::OvPixelFormat::create("R8G8B8A8");
  video->mTexture = OvGraphics::OvTexture::create(format, uint32_t(width), uint32_t(height), true);
  video->mTexture->addReference();
  // The image is the texture's own: a frame written into it is what the device uploads.
  video->mImage =
      const_cast<OvGraphics::OvImage*>(video->mTexture->getImageSet(OvGraphics::OvTexture::ePositiveX).getImage(0));
  video->mImage->addReference();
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
  const AVFormatContext* format = mDecoder->format;
  if (format->duration <= 0)
    return 0.0f;
  return float(double(format->duration) / AV_TIME_BASE);
}

double OvFFmpegVideo::getFrameRate() const
{
  const AVStream* stream = mDecoder->format->streams[mDecoder->videoStream];
  // Containers that store no average give the base rate of the stream.
  const AVRational rate = stream->avg_frame_rate.num != 0 ? stream->avg_frame_rate : stream->r_frame_rate;
  return rate.den != 0 && rate.num != 0 ? av_q2d(rate) : 0.0;
}

unsigned OvFFmpegVideo::getAudioSamplingRate() const
{
  return mDecoder->audio != nullptr ? unsigned(mDecoder->audio->sample_rate) : 0u;
}

float OvFFmpegVideo::getCurrentPosition() const
{
  return float(mDecoder->frameTime);
}

bool OvFFmpegVideo::setCurrentPosition(float time)
{
  if (mPlaybackRunning.load() || time < 0.0f || (getLength() > 0.0f && time > getLength()))
    return false;
  OvFFmpegDecoder& decoder = *mDecoder;
  const AVStream* stream = decoder.format->streams[decoder.videoStream];
  const int64_t target = int64_t(double(time) / av_q2d(stream->time_base));
  if (av_seek_frame(decoder.format, decoder.videoStream, target, AVSEEK_FLAG_BACKWARD) < 0)
    return false;
  avcodec_flush_buffers(decoder.video);
  if (decoder.audio != nullptr)
    avcodec_flush_buffers(decoder.audio);
  decoder.flushing = false;
  decoder.frameTime = time;
  return true;
}

bool OvFFmpegVideo::decodeFrame()
{
  OvFFmpegDecoder& decoder = *mDecoder;
  for (;;) {
    const int received = avcodec_receive_frame(decoder.video, decoder.frame);
    if (received == 0) {
      const AVStream* stream = decoder.format->streams[decoder.videoStream];
      if (decoder.frame->best_effort_timestamp != AV_NOPTS_VALUE)
        decoder.frameTime = double(decoder.frame->best_effort_timestamp) * av_q2d(stream->time_base);
      return true;
    }
    // The end, a decoding error, or nothing more to come once flushing.
    if (received != AVERROR(EAGAIN) || decoder.flushing)
      return false;
    if (av_read_frame(decoder.format, decoder.packet) < 0) {
      // The decoder gives back the frames it still holds.
      decoder.flushing = true;
      avcodec_send_packet(decoder.video, nullptr);
      continue;
    }
    if (decoder.packet->stream_index == decoder.videoStream) {
      avcodec_send_packet(decoder.video, decoder.packet);
    } else if (decoder.audio != nullptr && decoder.packet->stream_index == decoder.audioStream &&
               avcodec_send_packet(decoder.audio, decoder.packet) == 0) {
      while (avcodec_receive_frame(decoder.audio, decoder.audioFrame) == 0) {
        const int bytes =
            av_samples_get_buffer_size(nullptr, decoder.audioFrame->ch_layout.nb_channels,
                                       decoder.audioFrame->nb_samples, AVSampleFormat(decoder.audioFrame->format), 1);
        const bool planar = av_sample_fmt_is_planar(AVSampleFormat(decoder.audioFrame->format)) != 0;
        const int size = planar && decoder.audioFrame->ch_layout.nb_channels > 0
                             ? bytes / decoder.audioFrame->ch_layout.nb_channels
                             : bytes;
        if (size <= 0)
          continue;
        editAudioBufferMutex().acquire();
        if (!mAudioBuffer || mAudioBuffer->getSize() < uint32_t(size))
          mAudioBuffer = OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer>(
              OvFoundation::OvDataBuffer::create(uint32_t(size), true));
        std::memcpy(mAudioBuffer->editData(), decoder.audioFrame->data[0], std::size_t(size));
        mAudioBufferDataSize = uint32_t(size);
        editAudioBufferMutex().release();
        audioBufferUpdated();
      }
    }
    av_packet_unref(decoder.packet);
  }
}

void OvFFmpegVideo::storeFrame()
{
  OvFFmpegDecoder& decoder = *mDecoder;
  // A stream may change its frame size or pixel format on the way: the converter follows the
  // frame it is given (scaling it to the clip's size), so that it never reads past a smaller
  // frame's planes. A frame it cannot convert leaves the buffer as it was.
  const AVFrame& frame = *decoder.frame;
  if (decoder.scaler == nullptr || frame.width != decoder.scalerWidth || frame.height != decoder.scalerHeight ||
      frame.format != decoder.scalerFormat) {
    sws_freeContext(decoder.scaler);
    decoder.scaler = sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), int(mWidth), int(mHeight),
                                    AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
    decoder.scalerWidth = frame.width;
    decoder.scalerHeight = frame.height;
    decoder.scalerFormat = frame.format;
  }
  if (decoder.scaler == nullptr)
    return;
  editDataBufferMutex().acquire();
  uint8_t* planes[4] = {mDataBuffer->editData(), nullptr, nullptr, nullptr};
  int strides[4] = {int(mWidth * 4), 0, 0, 0};
  sws_scale(decoder.scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
  editDataBufferMutex().release();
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
  if (!decodeFrame()) {
    if (!isLooping() || !setCurrentPosition(0.0f) || !decodeFrame())
      return false;
  }
  storeFrame();
  if (getTargetMode() == eTextureTarget)
    copyToTexture();
  return true;
}

bool OvFFmpegVideo::updateTexture()
{
  if (!mFramePending.exchange(false))
    return false;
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
  const double origin = mDecoder->frameTime;
  bool first = true;
  while (mPlaybackRunning.load()) {
    if (!decodeFrame()) {
      if (!isLooping()) {
        mDecoder->ended.store(true);
        mFramePending.store(true);
        return;
      }
      OvFFmpegDecoder& decoder = *mDecoder;
      av_seek_frame(decoder.format, decoder.videoStream, 0, AVSEEK_FLAG_BACKWARD);
      avcodec_flush_buffers(decoder.video);
      decoder.flushing = false;
      continue;
    }
    // The frame is shown when its time has come at the playback rate.
    const double rate = getPlaybackRate() > 0.0 ? getPlaybackRate() : 1.0;
    const double due = first ? 0.0 : (mDecoder->frameTime - origin) / rate;
    first = false;
    while (mPlaybackRunning.load() &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < due)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    storeFrame();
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
