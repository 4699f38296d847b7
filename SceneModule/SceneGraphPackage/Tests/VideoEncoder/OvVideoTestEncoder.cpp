// The video tests' clip writer: a module of its own, loaded by the first test that writes a clip
// (OvVideoTestSupport.cpp), so that only those tests load FFmpeg and the libraries behind it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Sends the frame (null to flush) and writes every packet the encoder gives.
bool writeEncodedPackets(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, const AVFrame* frame)
{
  // A null frame puts the encoder into draining: the receive loop below then ends on AVERROR_EOF,
  // while after an ordinary frame it ends on EAGAIN. Each call takes out every waiting packet, so
  // the next send finds room.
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
    // The encoder stamps packets in its own time base, but avformat_write_header may have given
    // the stream another. With a rate of 25 and a stream base of 1/1000, pts 3 becomes 120.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // This call takes over the packet's data and leaves the packet blank, so it is reused without
    // an unref. After a failed write the loop still drains the encoder, and the result stays
    // false.
    if (av_interleaved_write_frame(format, packet) < 0)
      ok = false;
  }
  av_packet_free(&packet);
  return ok;
}

} // namespace

// What OvScene::Testing::encodeSplitClip says, the colours as arrays.
extern "C" __attribute__((visibility("default"))) bool
ovTestEncodeSplitClip(const char* path, unsigned width, unsigned height, unsigned rate, const uint32_t* topColors,
                      const uint32_t* bottomColors, size_t colorCount, const char* container)
{
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, container, path) < 0)
    return false;
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_FFV1);
  // The format context owns the stream and frees it at the end; the codec context needs its own
  // free.
  AVStream* stream = encoder != nullptr ? avformat_new_stream(format, nullptr) : nullptr;
  AVCodecContext* codec = encoder != nullptr ? avcodec_alloc_context3(encoder) : nullptr;
  bool ok = stream != nullptr && codec != nullptr;
  AVFrame* frame = av_frame_alloc();
  if (ok) {
    codec->width = int(width);
    codec->height = int(height);
    codec->pix_fmt = AV_PIX_FMT_BGR0;
    // One tick is one frame, so the loop index serves as pts: at a rate of 25, frame 50 is shown
    // at 2 seconds.
    codec->time_base = AVRational{1, int(rate)};
    codec->framerate = AVRational{int(rate), 1};
    // Must be set before avcodec_open2, because opening decides whether the codec headers go into
    // extradata, which the next step copies to the stream.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
      codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ok = avcodec_open2(codec, encoder, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, codec) >= 0;
    stream->time_base = codec->time_base;
  }
  // From here each step runs only if all earlier ones succeeded, while the clean-up at the end
  // runs either way.
  ok = ok && avio_open(&format->pb, path, AVIO_FLAG_WRITE) >= 0;
  ok = ok && avformat_write_header(format, nullptr) >= 0;
  if (ok) {
    frame->format = AV_PIX_FMT_BGR0;
    frame->width = int(width);
    frame->height = int(height);
    ok = av_frame_get_buffer(frame, 0) >= 0;
  }
  for (std::size_t index = 0; ok && index < colorCount; ++index) {
    // The encoder may still hold a reference to the previous picture's buffer; this gives the
    // frame a buffer of its own before the pixels are overwritten.
    ok = av_frame_make_writable(frame) >= 0;
    // An odd height gives its middle row to the top colour: with 5 rows, (5 + 1) / 2 is 3, so rows
    // 0 to 2 are top and 3 to 4 bottom.
    for (unsigned y = 0; ok && y < height; ++y) {
      // Row 0 of a frame is the top of the picture.
      const uint32_t color = y < (height + 1) / 2 ? topColors[index] : bottomColors[index];
      uint8_t* row = frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0];
      for (unsigned x = 0; x < width; ++x) {
        // The lowest byte of the colour is blue and its highest is ignored: 0x00FF8000 is stored
        // as 00, 80, FF, 00.
        row[4 * x + 0] = uint8_t(color & 0xFF);
        row[4 * x + 1] = uint8_t((color >> 8) & 0xFF);
        row[4 * x + 2] = uint8_t((color >> 16) & 0xFF);
        row[4 * x + 3] = 0;
      }
    }
    frame->pts = int64_t(index);
    ok = ok && writeEncodedPackets(format, codec, stream, frame);
  }
  // Packets the encoder still holds must be written before the trailer closes the container.
  ok = ok && writeEncodedPackets(format, codec, stream, nullptr);
  ok = ok && av_write_trailer(format) >= 0;
  av_frame_free(&frame);
  avcodec_free_context(&codec);
  // Freeing the format context does not close its file; pb is null when the file was never opened.
  if (format->pb != nullptr)
    avio_closep(&format->pb);
  avformat_free_context(format);
  return ok;
}

// What OvScene::Testing::encodeClip says, the colours as an array.
extern "C" __attribute__((visibility("default"))) bool ovTestEncodeClip(const char* path, unsigned width,
                                                                        unsigned height, unsigned rate,
                                                                        const uint32_t* colors, size_t colorCount,
                                                                        const char* container)
{
  return ovTestEncodeSplitClip(path, width, height, rate, colors, colors, colorCount, container);
}

// What OvScene::Testing::encodeSizeChangingClip says.
extern "C" __attribute__((visibility("default"))) bool ovTestEncodeSizeChangingClip(const char* path)
{
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr)
    return false;
  struct OvPart
  {
    int width, height;
    uint8_t y, u, v;
  };
  // Red, then blue, in the limited range of BT.601.
  const OvPart parts[] = {{64, 32, 81, 90, 240}, {32, 16, 41, 240, 110}};
  bool ok = true;
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
  for (const OvPart& part : parts) {
    // An open encoder keeps its picture size, so each part gets a new one, and its packets follow
    // the former part's in the same file.
    AVCodecContext* codec = encoder != nullptr ? avcodec_alloc_context3(encoder) : nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    ok = ok && codec != nullptr && frame != nullptr && packet != nullptr;
    if (ok) {
      codec->width = part.width;
      codec->height = part.height;
      codec->pix_fmt = AV_PIX_FMT_YUV420P;
      codec->time_base = AVRational{1, 25};
      codec->framerate = AVRational{25, 1};
      codec->gop_size = 1;
      ok = avcodec_open2(codec, encoder, nullptr) >= 0;
      frame->format = AV_PIX_FMT_YUV420P;
      frame->width = part.width;
      frame->height = part.height;
      ok = ok && av_frame_get_buffer(frame, 0) >= 0;
    }
    // Turns 0 to 3 send pictures and turn 4 sends null to flush, giving four pictures per part.
    for (int index = 0; ok && index <= 4; ++index) {
      if (index < 4) {
        ok = av_frame_make_writable(frame) >= 0;
        for (int plane = 0; ok && plane < 3; ++plane) {
          // 4:2:0 chroma has half the luma rows: 32 and 16 for the first part.
          const int rows = plane == 0 ? part.height : part.height / 2;
          const uint8_t value = plane == 0 ? part.y : plane == 1 ? part.u : part.v;
          for (int row = 0; row < rows; ++row)
            std::memset(frame->data[plane] + std::ptrdiff_t(row) * frame->linesize[plane], value,
                        std::size_t(frame->linesize[plane]));
        }
        frame->pts = index;
      }
      ok = ok && avcodec_send_frame(codec, index < 4 ? frame : nullptr) >= 0;
      while (ok && avcodec_receive_packet(codec, packet) == 0) {
        ok = std::fwrite(packet->data, 1, std::size_t(packet->size), file) == std::size_t(packet->size);
        av_packet_unref(packet);
      }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
  }
  // The file is closed even after a failure, and a failed close, which may lose buffered bytes,
  // also makes the result false.
  return std::fclose(file) == 0 && ok;
}
