// Media loads and decodes against their libraries used by hand, in one program:
// - a 10 MB WAV file (16-bit stereo, 44100 Hz) loaded through the IO manager into a sampled
//   sound, against libsndfile reading the same file into memory;
// - 300 frames of a 640 x 480 MPEG-4 clip decoded and uploaded through OvFFmpegVideo and a
//   texture unit, against the same decoding by hand with glTexSubImage2D, on an off-screen
//   EGL device of Mesa.

// The test support comes first: the X11 headers behind it define names (None, Bool) that
// the GoogleTest headers use.
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvSampledSound.h"
#include "SceneGraphPackage/OvVideo_ffmpeg.h"
#include "StreamPackage/OvIOManager.h"
#include "ObjectPackage/OvURL.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sndfile.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Both sides must be even, because the clip's chroma planes are filled at half the width and
// height. The hand-written decoder also sizes its texture and row stride from these constants, so
// they have to match the clip.
const unsigned cVideoWidth = 640;
const unsigned cVideoHeight = 480;
const unsigned cVideoFrames = 300;
// 10485760 bytes are 2621440 stereo frames of 4 bytes, about 59 seconds at 44100 Hz. Keep it a
// multiple of 4 so that the data ends on a whole frame.
const uint32_t cWAVDataSize = 10u * 1024u * 1024u;

// The benchmark's files, written once and removed at exit.
struct OvMediaBenchmarkFiles
{
  OvMediaBenchmarkFiles()
  {
    // The process id in the name keeps two runs at the same time from sharing a folder.
    folder = (std::filesystem::temp_directory_path() / ("OvMediaBenchmark-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
  }
  ~OvMediaBenchmarkFiles()
  {
    // With an error code, remove_all reports a file system failure there instead of throwing out
    // of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string folder;
};

const std::string& getBenchmarkFolder()
{
  // Built on the first call and destroyed at normal exit, so a run that needs no file creates no
  // folder.
  static OvMediaBenchmarkFiles files;
  return files.folder;
}

// Writes the low `size` bytes of the value, least significant first, whatever the host's byte
// order: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00. The size may be at most 4, since a larger
// one would shift past the value's width.
void putBenchmarkLittle(std::ofstream& file, uint32_t value, unsigned size)
{
  for (unsigned i = 0; i < size; ++i)
    file.put(char((value >> (8 * i)) & 0xFF));
}

const std::string& getWAVPath()
{
  // The lambda runs once, on the first call. Its stream is closed when it returns, so the file is
  // complete on disk before a caller gets the path.
  static const std::string path = [] {
    const std::string name = getBenchmarkFolder() + "/large.wav";
    std::ofstream file(name, std::ios::binary);
    file.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    putBenchmarkLittle(file, 36 + cWAVDataSize, 4);
    file.write("WAVEfmt ", 8);
    putBenchmarkLittle(file, 16, 4);
    putBenchmarkLittle(file, 1, 2);
    putBenchmarkLittle(file, 2, 2);
    putBenchmarkLittle(file, 44100, 4);
    // Bytes per second: 44100 frames of 4 bytes, where a frame is 2 channels of 2 bytes. The next
    // field holds that frame size.
    putBenchmarkLittle(file, 44100 * 4, 4);
    putBenchmarkLittle(file, 4, 2);
    putBenchmarkLittle(file, 16, 2);
    file.write("data", 4);
    putBenchmarkLittle(file, cWAVDataSize, 4);
    std::vector<char> samples(cWAVDataSize);
    // The product wraps at 32 bits and its top byte is kept, giving repeatable but uneven data: i
    // = 1 gives 0x9E, i = 2 gives 0x3C.
    for (uint32_t i = 0; i < cWAVDataSize; ++i)
      samples[i] = char((i * 2654435761u) >> 24);
    file.write(samples.data(), std::streamsize(samples.size()));
    return name;
  }();
  return path;
}

void BM_LoadWAVThroughTheCodec(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  // Asking for the path here writes the file before the loop, which keeps that work out of the
  // measured time.
  const OvFoundation::OvURL url(getWAVPath());
  for (auto _ : state) {
    std::vector<OvFoundation::OvObject*> objects;
    OvFoundation::OvLoadAttribute* attribute = new OvFoundation::OvLoadAttribute;
    attribute->addReference();
    OvFoundation::OvIOManager::get().loadObjects(url, objects, *attribute);
    attribute->removeReference();
    OvScene::OvSampledSound* sound = objects.size() == 1 ? OvScene::OvSampledSound::cast(objects[0]) : nullptr;
    // Anything but exactly one sampled sound becomes null above. Comparing the size then shows
    // that the whole data chunk arrived, so a partial load can't pass as a fast one.
    if (sound == nullptr || sound->getBufferSize() != cWAVDataSize) {
      state.SkipWithError("the WAV file did not load");
      break;
    }
    benchmark::DoNotOptimize(sound->getBuffer()[cWAVDataSize - 1]);
    // Releases the sound in each iteration, so buffers don't pile up; the release is part of the
    // measured time.
    sound->destroy();
  }
}
BENCHMARK(BM_LoadWAVThroughTheCodec)->Unit(benchmark::kMillisecond);

void BM_LoadWAVWithLibsndfile(benchmark::State& state)
{
  const std::string path = getWAVPath();
  for (auto _ : state) {
    // libsndfile expects the format field to be zero when a file is opened for reading, hence the
    // cleared struct.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
      state.SkipWithError("libsndfile cannot open the file");
      break;
    }
    // One short per channel and frame: 2621440 * 2 = 5242880. The read below counts in frames, not
    // shorts, so its result is compared with info.frames.
    std::vector<short> samples(std::size_t(info.frames) * std::size_t(info.channels));
    const sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    if (read != info.frames) {
      state.SkipWithError("libsndfile read too little");
      break;
    }
    benchmark::DoNotOptimize(samples.back());
  }
}
BENCHMARK(BM_LoadWAVWithLibsndfile)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------
// Video

void writeBenchmarkPackets(AVFormatContext* format, AVCodecContext* codec, AVStream* stream, const AVFrame* frame)
{
  // A null frame tells the encoder that no more input follows, and the loop below then collects
  // what it still holds. One frame may yield no packet or several, so the loop runs until the
  // encoder has none ready.
  avcodec_send_frame(codec, frame);
  AVPacket* packet = av_packet_alloc();
  while (avcodec_receive_packet(codec, packet) == 0) {
    // The encoder stamps packets in its own time base, while the muxer may have chosen another for
    // the stream when the header was written.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // This call takes over the packet's data and leaves the packet blank, so it can be reused
    // without an unref.
    av_interleaved_write_frame(format, packet);
  }
  av_packet_free(&packet);
}

// An MPEG-4 clip whose frames hold a moving gradient, so that every frame carries detail.
const std::string& getClipPath()
{
  static const std::string path = [] {
    const std::string name = getBenchmarkFolder() + "/clip.avi";
    AVFormatContext* format = nullptr;
    avformat_alloc_output_context2(&format, nullptr, "avi", name.c_str());
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    codec->width = int(cVideoWidth);
    codec->height = int(cVideoHeight);
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = AVRational{1, 30};
    codec->framerate = AVRational{30, 1};
    codec->bit_rate = 4000000;
    codec->gop_size = 30;
    // Some containers keep the codec headers once in the file header rather than in the packets.
    // The flag only works if set before the encoder is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
      codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    avcodec_open2(codec, encoder, nullptr);
    // Copied after opening, when the encoder has filled in its parameters and any global header.
    // The muxer needs them before avformat_write_header.
    avcodec_parameters_from_context(stream->codecpar, codec);
    stream->time_base = codec->time_base;
    avio_open(&format->pb, name.c_str(), AVIO_FLAG_WRITE);
    if (avformat_write_header(format, nullptr) < 0) {
      std::fprintf(stderr, "the benchmark clip %s could not be written\n", name.c_str());
      std::abort();
    }
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = int(cVideoWidth);
    frame->height = int(cVideoHeight);
    av_frame_get_buffer(frame, 0);
    for (unsigned index = 0; index < cVideoFrames; ++index) {
      // The encoder may still hold a reference to the previous frame's buffer. This call gives the
      // frame a buffer of its own in that case, so the new pixels don't alter a picture still in
      // use.
      av_frame_make_writable(frame);
      // Rows are addressed through linesize, which may be larger than the width because of
      // padding. The sum wraps at 256: x = 200, y = 100 in frame 0 gives 300, stored as 44.
      for (unsigned y = 0; y < cVideoHeight; ++y)
        for (unsigned x = 0; x < cVideoWidth; ++x)
          frame->data[0][y * unsigned(frame->linesize[0]) + x] = uint8_t(x + y + 3 * index);
      for (unsigned y = 0; y < cVideoHeight / 2; ++y)
        for (unsigned x = 0; x < cVideoWidth / 2; ++x) {
          frame->data[1][y * unsigned(frame->linesize[1]) + x] = uint8_t(128 + y + index);
          frame->data[2][y * unsigned(frame->linesize[2]) + x] = uint8_t(64 + x + 2 * index);
        }
      // Counted in units of the 1/30 second time base, so the 300 frames last 10 seconds.
      frame->pts = index;
      writeBenchmarkPackets(format, codec, stream, frame);
    }
    // Flushes the encoder before the trailer closes the stream; packets still held would otherwise
    // be missing from the clip.
    writeBenchmarkPackets(format, codec, stream, nullptr);
    av_write_trailer(format);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avio_closep(&format->pb);
    avformat_free_context(format);
    return name;
  }();
  return path;
}

void BM_DecodeAndUploadThroughOvVideo(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  const std::string path = getClipPath();
  OvGraphics::Testing::OvOffScreenDevice device(OvGraphics::Testing::OvPlatform::eEGL,
                                                OvGraphics::Testing::makeFormat(16, 16));
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  for (auto _ : state) {
    OvScene::OvFFmpegVideo* video = OvScene::OvFFmpegVideo::open(OvFoundation::OvURL(path));
    if (video == nullptr) {
      state.SkipWithError("the clip did not open");
      break;
    }
    OvGraphics::OvTextureUnitState* unit = video->createTextureUnitState();
    unit->addReference();
    unsigned frames = 0;
    while (video->decodeNextFrame()) {
      // The loop makes no upload call of its own: decoding and this bind are the only work per
      // frame, so the upload is measured through them.
      device.get()->setTextureUnitState(0, *unit);
      ++frames;
    }
    // Waits for the GL commands to complete, so that their cost falls inside the iteration that
    // issued them.
    glFinish();
    unit->removeReference();
    unit->destroy(true);
    video->destroy();
    if (frames != cVideoFrames) {
      state.SkipWithError("not every frame was decoded");
      break;
    }
  }
  // Reports a rate in frames: 4 iterations of 300 frames are 1200 items.
  state.SetItemsProcessed(int64_t(state.iterations()) * cVideoFrames);
}
BENCHMARK(BM_DecodeAndUploadThroughOvVideo)->Unit(benchmark::kMillisecond)->Iterations(4);

// The same decoding and conversion written against FFmpeg directly, each frame sent with
// glTexSubImage2D into one texture.
void BM_DecodeAndUploadByHand(benchmark::State& state)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  const std::string path = getClipPath();
  OvGraphics::Testing::OvOffScreenDevice device(OvGraphics::Testing::OvPlatform::eEGL,
                                                OvGraphics::Testing::makeFormat(16, 16));
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  // One buffer of 1228800 bytes serves every frame and iteration, so its allocation is not
  // measured.
  std::vector<uint8_t> rgba(std::size_t(cVideoWidth) * cVideoHeight * 4);
  for (auto _ : state) {
    AVFormatContext* format = nullptr;
    avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* decoder = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(codec, format->streams[index]->codecpar);
    avcodec_open2(codec, decoder, nullptr);
    // Source and target sizes are equal, so the scaler only converts the pixel format to RGBA.
    SwsContext* scaler = sws_getContext(codec->width, codec->height, codec->pix_fmt, codec->width, codec->height,
                                        AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps, and this texture has level 0 only.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Allocates the storage once without data; each frame then replaces the contents.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(cVideoWidth), GLsizei(cVideoHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    unsigned frames = 0;
    auto drain = [&] {
      while (avcodec_receive_frame(codec, frame) == 0) {
        // RGBA is packed into a single plane, so only the first entry is used, with rows of 640 *
        // 4 = 2560 bytes and no padding, as glTexSubImage2D reads them.
        uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {int(cVideoWidth * 4), 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, codec->height, planes, strides);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(cVideoWidth), GLsizei(cVideoHeight), GL_RGBA, GL_UNSIGNED_BYTE,
                        rgba.data());
        ++frames;
      }
    };
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == index && avcodec_send_packet(codec, packet) == 0)
        drain();
      // Each packet read holds a reference to its data, so it is released even when it belongs to
      // another stream or was refused.
      av_packet_unref(packet);
    }
    // A null packet switches the decoder to draining. Frames it held back for reordering or delay
    // come out in the last drain, and the count below relies on them.
    avcodec_send_packet(codec, nullptr);
    drain();
    glFinish();
    glDeleteTextures(1, &texture);
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    if (frames != cVideoFrames) {
      state.SkipWithError("not every frame was decoded");
      break;
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * cVideoFrames);
}
BENCHMARK(BM_DecodeAndUploadByHand)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
