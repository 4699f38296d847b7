#include "OvVideoTestSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace OvScene {
namespace Testing {

namespace {

// Sends the frame (null to flush) and writes every packet the encoder gives.
bool writeEncodedPackets(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, const AVFrame* frame)
{
  if (avcodec_send_frame(codec, frame) < 0)
    return false;
  AVPacket* packet = av_packet_alloc();
  bool ok = true;
  for (;;) {
    const int received = avcodec_receive_packet(codec, packet);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
      break;
    if (received < 0) {
      ok = false;
      break;
    }
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (av_interleaved_write_frame(format, packet) < 0)
      ok = false;
  }
  av_packet_free(&packet);
  return ok;
}

} // namespace

bool encodeClip(const std::string& path, unsigned width, unsigned height, unsigned rate,
                const std::vector<uint32_t>& colors)
{
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, "avi", path.c_str()) < 0)
    return false;
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_FFV1);
  AVStream* stream = encoder != nullptr ? avformat_new_stream(format, nullptr) : nullptr;
  AVCodecContext* codec = encoder != nullptr ? avcodec_alloc_context3(encoder) : nullptr;
  bool ok = stream != nullptr && codec != nullptr;
  AVFrame* frame = av_frame_alloc();
  if (ok) {
    codec->width = int(width);
    codec->height = int(height);
    codec->pix_fmt = AV_PIX_FMT_BGR0;
    codec->time_base = AVRational{1, int(rate)};
    codec->framerate = AVRational{int(rate), 1};
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
      codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ok = avcodec_open2(codec, encoder, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
    stream->time_base = codec->time_base;
  }
  ok = ok && avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
  ok = ok && avformat_write_header(format, nullptr) >= 0;
  if (ok) {
    frame->format = AV_PIX_FMT_BGR0;
    frame->width = int(width);
    frame->height = int(height);
    ok = av_frame_get_buffer(frame, 0) >= 0;
  }
  for (std::size_t index = 0; ok && index < colors.size(); ++index) {
    ok = av_frame_make_writable(frame) >= 0;
    const uint32_t color = colors[index];
    for (unsigned y = 0; ok && y < height; ++y) {
      uint8_t* row = frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0];
      for (unsigned x = 0; x < width; ++x) {
        row[4 * x + 0] = uint8_t(color & 0xFF);
        row[4 * x + 1] = uint8_t((color >> 8) & 0xFF);
        row[4 * x + 2] = uint8_t((color >> 16) & 0xFF);
        row[4 * x + 3] = 0;
      }
    }
    frame->pts = int64_t(index);
    ok = ok && writeEncodedPackets(format, codec, stream, frame);
  }
  ok = ok && writeEncodedPackets(format, codec, stream, nullptr);
  ok = ok && av_write_trailer(format) >= 0;
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  if (format->pb != nullptr)
    avio_closep(&format->pb);
  avformat_free_context(format);
  return ok;
}

} // namespace Testing
} // namespace OvScene
