// The video module: FFmpeg's demuxers, decoders and converter behind the scene library's
// decoder interface. Loaded by the library on the first clip opened, never unloaded.

#include "SceneGraphPackage/Src/OvFFmpegDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <cstddef>
#include <cstring>
#include <vector>

namespace OvScene {
namespace {

AVCodecContext* openCodec(AVFormatContext& format, int stream)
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

// Used by one thread at a time (the playing thread while it runs).
class OvFFmpegStreamDecoder final : public OvFFmpegDecoder
{
public:
  ~OvFFmpegStreamDecoder() override
  {
    sws_freeContext(mScaler);
    av_frame_free(&mFrame);
    av_frame_free(&mHeldFrame);
    av_frame_free(&mAudioFrame);
    av_packet_free(&mPacket);
    avcodec_free_context(&mVideo);
    avcodec_free_context(&mAudio);
    avformat_close_input(&mFormat);
  }

  OvOpenResult open(const std::string& path) override
  {
    if (avformat_open_input(&mFormat, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(mFormat, nullptr) < 0)
      return eCannotOpen;
    mVideoStream = av_find_best_stream(mFormat, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (mVideoStream >= 0)
      mVideo = openCodec(*mFormat, mVideoStream);
    if (mVideo == nullptr || mVideo->width <= 0 || mVideo->height <= 0 || mVideo->pix_fmt == AV_PIX_FMT_NONE)
      return eNoDecodableVideo;
    mAudioStream = av_find_best_stream(mFormat, AVMEDIA_TYPE_AUDIO, -1, mVideoStream, nullptr, 0);
    if (mAudioStream >= 0)
      mAudio = openCodec(*mFormat, mAudioStream);
    return eOpened;
  }

  bool prepareConversion() override
  {
    mScaler = sws_getContext(mVideo->width, mVideo->height, mVideo->pix_fmt, mVideo->width, mVideo->height,
                             AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
    mScalerWidth = mVideo->width;
    mScalerHeight = mVideo->height;
    mScalerFormat = mVideo->pix_fmt;
    mPacket = av_packet_alloc();
    mFrame = av_frame_alloc();
    mHeldFrame = av_frame_alloc();
    mAudioFrame = av_frame_alloc();
    return mScaler != nullptr && mPacket != nullptr && mFrame != nullptr && mHeldFrame != nullptr &&
           mAudioFrame != nullptr;
  }

  int getWidth() const override { return mVideo->width; }
  int getHeight() const override { return mVideo->height; }

  double getDuration() const override
  {
    return mFormat->duration <= 0 ? 0.0 : double(mFormat->duration) / AV_TIME_BASE;
  }

  double getFrameRate() const override
  {
    const AVStream* stream = mFormat->streams[mVideoStream];
    // Containers that store no average give the base rate of the stream.
    const AVRational rate = stream->avg_frame_rate.num != 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    return rate.den != 0 && rate.num != 0 ? av_q2d(rate) : 0.0;
  }

  unsigned getAudioSamplingRate() const override { return mAudio != nullptr ? unsigned(mAudio->sample_rate) : 0u; }
  double getFrameTime() const override { return mFrameTime.load(); }

  bool seek(double time) override
  {
    const AVStream* stream = mFormat->streams[mVideoStream];
    const int64_t target = int64_t(time / av_q2d(stream->time_base));
    if (av_seek_frame(mFormat, mVideoStream, target, AVSEEK_FLAG_BACKWARD) < 0)
      return false;
    avcodec_flush_buffers(mVideo);
    if (mAudio != nullptr)
      avcodec_flush_buffers(mAudio);
    mFlushing = false;
    mFrameTime = time;
    // The seek lands on a key frame at or before the time (or on the first frame, in a file
    // without an index): the frames before the one due at the time are decoded and passed over.
    mSeekTarget = time;
    av_frame_unref(mHeldFrame);
    return true;
  }

  void rewind() override
  {
    av_seek_frame(mFormat, mVideoStream, 0, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(mVideo);
    mFlushing = false;
    mSeekTarget = -1.0;
    av_frame_unref(mHeldFrame);
  }

  bool decodeFrame(const OvAudioSink& audio) override
  {
    for (;;) {
      const int received = avcodec_receive_frame(mVideo, mFrame);
      if (received == 0) {
        const AVStream* stream = mFormat->streams[mVideoStream];
        const bool timed = mFrame->best_effort_timestamp != AV_NOPTS_VALUE;
        const double time = timed ? double(mFrame->best_effort_timestamp) * av_q2d(stream->time_base) : 0.0;
        if (timed && isBeforeSeekTarget(time)) {
          // Kept, should the clip end before the frame due.
          av_frame_unref(mHeldFrame);
          av_frame_move_ref(mHeldFrame, mFrame);
          continue;
        }
        mSeekTarget = -1.0;
        av_frame_unref(mHeldFrame);
        if (timed)
          mFrameTime = time;
        return true;
      }
      // The end, a decoding error, or nothing more to come once flushing.
      if (received != AVERROR(EAGAIN) || mFlushing)
        return showHeldFrame();
      if (av_read_frame(mFormat, mPacket) < 0) {
        // The decoder gives back the frames it still holds.
        mFlushing = true;
        avcodec_send_packet(mVideo, nullptr);
        continue;
      }
      if (mPacket->stream_index == mVideoStream)
        avcodec_send_packet(mVideo, mPacket);
      else if (mAudio != nullptr && mPacket->stream_index == mAudioStream && avcodec_send_packet(mAudio, mPacket) == 0)
        receiveAudio(audio);
      av_packet_unref(mPacket);
    }
  }

  bool convertFrame(unsigned char* rgba, int width, int height) override
  {
    // A stream may change its frame size or pixel format on the way: the converter follows the
    // frame it is given, so that it never reads past a smaller frame's planes.
    const AVFrame& frame = *mFrame;
    if (mScaler == nullptr || frame.width != mScalerWidth || frame.height != mScalerHeight ||
        frame.format != mScalerFormat) {
      sws_freeContext(mScaler);
      mScaler = sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), width, height, AV_PIX_FMT_RGBA,
                               SWS_POINT, nullptr, nullptr, nullptr);
      mScalerWidth = frame.width;
      mScalerHeight = frame.height;
      mScalerFormat = frame.format;
    }
    if (mScaler == nullptr)
      return false;
    uint8_t* planes[4] = {rgba, nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    sws_scale(mScaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
    // Engine images hold their bottom row first (a texture coordinate of 0 is the bottom of
    // the picture), FFmpeg's frames their top row: the rows are turned over in place. (The
    // converter writes its rows in order, each past the end of the one before only, so it
    // writes top-down; a bottom-up stride would let a row's overrun spoil the row below it.)
    const std::size_t rowBytes = std::size_t(width) * 4;
    mRow.resize(rowBytes);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
      unsigned char* upper = rgba + std::size_t(top) * rowBytes;
      unsigned char* lower = rgba + std::size_t(bottom) * rowBytes;
      std::memcpy(mRow.data(), upper, rowBytes);
      std::memcpy(upper, lower, rowBytes);
      std::memcpy(lower, mRow.data(), rowBytes);
    }
    return true;
  }

private:
  // Whether a frame at `time` comes before the frame due at the time sought: the next frame,
  // one frame duration later, is due at that time too (a thousandth of a frame's duration
  // taken as the same time).
  bool isBeforeSeekTarget(double time) const
  {
    if (mSeekTarget < 0.0)
      return false;
    const double rate = getFrameRate();
    if (rate <= 0.0)
      return false;
    const double duration = 1.0 / rate;
    return time + duration <= mSeekTarget + duration * 1e-3;
  }

  // At the end of the clip while passing frames over after a seek: the last frame passed over
  // is the one due. False when there is none.
  bool showHeldFrame()
  {
    mSeekTarget = -1.0;
    if (mHeldFrame->buf[0] == nullptr)
      return false;
    av_frame_unref(mFrame);
    av_frame_move_ref(mFrame, mHeldFrame);
    if (mFrame->best_effort_timestamp != AV_NOPTS_VALUE)
      mFrameTime = double(mFrame->best_effort_timestamp) * av_q2d(mFormat->streams[mVideoStream]->time_base);
    return true;
  }

  void receiveAudio(const OvAudioSink& audio)
  {
    while (avcodec_receive_frame(mAudio, mAudioFrame) == 0) {
      const int channels = mAudioFrame->ch_layout.nb_channels;
      const AVSampleFormat format = AVSampleFormat(mAudioFrame->format);
      const int bytes = av_samples_get_buffer_size(nullptr, channels, mAudioFrame->nb_samples, format, 1);
      const bool planar = av_sample_fmt_is_planar(format) != 0;
      const int size = planar && channels > 0 ? bytes / channels : bytes;
      if (size > 0 && audio)
        audio(mAudioFrame->data[0], std::size_t(size));
    }
  }

  AVFormatContext* mFormat = nullptr;
  AVCodecContext* mVideo = nullptr;
  AVCodecContext* mAudio = nullptr;
  SwsContext* mScaler = nullptr;
  // One row of a frame while the rows are turned over.
  std::vector<unsigned char> mRow;
  // The frame size and pixel format the converter was made for.
  int mScalerWidth = 0;
  int mScalerHeight = 0;
  int mScalerFormat = AV_PIX_FMT_NONE;
  AVPacket* mPacket = nullptr;
  AVFrame* mFrame = nullptr;
  AVFrame* mAudioFrame = nullptr;
  // The last frame passed over on the way to the time sought, or an empty frame.
  AVFrame* mHeldFrame = nullptr;
  // The time sought by the last seek until its frame is decoded; negative when none.
  double mSeekTarget = -1.0;
  int mVideoStream = -1;
  int mAudioStream = -1;
  bool mFlushing = false;
  // Written by the decoding thread while the owner of the clip may read the position.
  std::atomic<double> mFrameTime{0.0};
};

} // namespace
} // namespace OvScene

extern "C" __attribute__((visibility("default"))) OvScene::OvFFmpegDecoder* ovCreateFFmpegDecoder()
{
  return new OvScene::OvFFmpegStreamDecoder;
}
