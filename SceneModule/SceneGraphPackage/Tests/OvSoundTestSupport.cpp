/*
 * Builds 16-bit PCM sound input for tests and analyses what the audio library rendered from it. A
 * global object made before main writes a configuration that sends OpenAL Soft's output to a WAV
 * file in a per-process folder, and removes that folder at exit. Samples from the sine generator
 * can be wrapped as a WAV image and written to disk. After playback, one channel of the rendered
 * file is decoded and reduced to a frequency or a peak level.
 */
#include "OvSoundTestSupport.h"

#include "ObjectPackage/Tests/OvTemporaryFolder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace OvScene {
namespace Testing {

namespace {

// Emits the low byte first whatever the host's byte order: 0x1234 with size 2 becomes 34 12. Bits
// above size bytes are dropped.
void putSoundLittle(std::vector<unsigned char>& bytes, uint32_t value, unsigned size)
{
  for (unsigned i = 0; i < size; ++i)
    bytes.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

// Exactly four bytes are copied, without looking for a terminator, so tag must point to at least
// four.
void putSoundTag(std::vector<unsigned char>& bytes, const char* tag)
{
  bytes.insert(bytes.end(), tag, tag + 4);
}

uint32_t getSoundLittle(const unsigned char* bytes, unsigned size)
{
  uint32_t value = 0;
  for (unsigned i = 0; i < size; ++i)
    value |= uint32_t(bytes[i]) << (8 * i);
  return value;
}

struct OvSoundTestFiles
{
  OvSoundTestFiles()
  {
    // A death test's child keeps the configuration its parent made and left in the
    // environment, and leaves the folder to that parent.
    const char* inherited = std::getenv("ALSOFT_CONF");
    if (inherited != nullptr && OvFoundation::Testing::isDeathTestChild()) {
      folder = std::filesystem::path(inherited).parent_path().string();
      output = folder + "/output.wav";
      owner = false;
      return;
    }
    // The process id keeps test programs running at the same time out of each other's folder.
    folder = (std::filesystem::temp_directory_path() / ("OvSoundTest-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    output = folder + "/output.wav";
    const std::string config = folder + "/alsoft.conf";
    std::ofstream file(config);
    file << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
            "dither = false\nperiod_size = 512\n[wave]\nfile = "
         << output << "\n";
    file.close();
    // The final 1 replaces a value the user may already have set, so a personal configuration
    // cannot redirect the output.
    setenv("ALSOFT_CONF", config.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  ~OvSoundTestFiles()
  {
    if (!owner)
      return;
    // With an error code remove_all reports failure instead of throwing; an exception leaving this
    // destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string folder;
  std::string output;
  bool owner = true;
};

// Made before main: no device may open before the configuration is in place.
OvSoundTestFiles gSoundTestFiles;

} // namespace

const std::string& getWaveOutputPath()
{
  return gSoundTestFiles.output;
}

const std::string& getSoundTestFolder()
{
  return gSoundTestFiles.folder;
}

std::vector<unsigned char> makeWAV(const OvWAVLayout& layout, const std::vector<unsigned char>& samples)
{
  std::vector<unsigned char> bytes;
  putSoundTag(bytes, "RIFF");
  // Placeholder for the RIFF size, patched below once the total length is known.
  putSoundLittle(bytes, 0, 4);
  putSoundTag(bytes, "WAVE");
  for (const auto& chunk : layout.leadingChunks) {
    putSoundTag(bytes, chunk.first.c_str());
    putSoundLittle(bytes, uint32_t(chunk.second.size()), 4);
    bytes.insert(bytes.end(), chunk.second.begin(), chunk.second.end());
    // Chunks start on even offsets; the pad byte is not counted in the chunk's stored size.
    if (chunk.second.size() % 2 != 0)
      bytes.push_back(0);
  }
  putSoundTag(bytes, "fmt ");
  putSoundLittle(bytes, layout.formatChunkSize, 4);
  putSoundLittle(bytes, layout.format, 2);
  putSoundLittle(bytes, layout.channels, 2);
  putSoundLittle(bytes, layout.sampleRate, 4);
  // Bytes per frame: 2 channels at 16 bits give 4, hence 176400 bytes per second at 44100 Hz.
  const uint32_t block = uint32_t(layout.channels) * layout.bitsPerSample / 8;
  putSoundLittle(bytes, layout.sampleRate * block, 4);
  putSoundLittle(bytes, block, 2);
  putSoundLittle(bytes, layout.bitsPerSample, 2);
  // Sizes above 16 are filled with zeros. A smaller size changes only the declared number, as the
  // sixteen bytes above are written regardless.
  for (uint32_t extra = 16; extra < layout.formatChunkSize; ++extra)
    bytes.push_back(0);
  if (layout.listChunk) {
    putSoundTag(bytes, "LIST");
    // Four bytes of INFO plus the six that follow.
    putSoundLittle(bytes, 10, 4);
    putSoundTag(bytes, "INFO");
    bytes.insert(bytes.end(), {'d', 'a', 't', '-', 0, 0});
  }
  putSoundTag(bytes, "data");
  // The override lets the declared size disagree with the samples actually appended.
  putSoundLittle(bytes, layout.overrideDataSize ? layout.dataSize : uint32_t(samples.size()), 4);
  bytes.insert(bytes.end(), samples.begin(), samples.end());
  // The RIFF size leaves out its own tag and size field: 4 sample bytes after a plain 44-byte
  // header give 40.
  const uint32_t riff = uint32_t(bytes.size() - 8);
  for (unsigned i = 0; i < 4; ++i)
    bytes[4 + i] = static_cast<unsigned char>((riff >> (8 * i)) & 0xFF);
  return bytes;
}

// Interleaved 16-bit frames at about half of full scale, the same value in each channel. A
// fractional frame is cut off.
std::vector<unsigned char> makeSine(double frequency, uint32_t sampleRate, uint16_t channels, double seconds)
{
  const std::size_t frames = std::size_t(seconds * sampleRate);
  std::vector<unsigned char> bytes;
  bytes.reserve(frames * channels * 2);
  const double pi = std::acos(-1.0);
  for (std::size_t i = 0; i < frames; ++i) {
    const int16_t value = int16_t(std::lround(16383.0 * std::sin(2.0 * pi * frequency * double(i) / sampleRate)));
    for (uint16_t c = 0; c < channels; ++c)
      putSoundLittle(bytes, uint16_t(value), 2);
  }
  return bytes;
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened yields an empty vector, the same as an empty file.
std::vector<unsigned char> readFile(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Expects 16-bit samples. The result is empty if the header is wrong, the channel does not exist
// or no data chunk follows the format chunk; sampleRate is untouched until a format chunk is
// found.
std::vector<int16_t> readChannel(const std::string& path, unsigned channel, uint32_t& sampleRate)
{
  const std::vector<unsigned char> bytes = readFile(path);
  std::vector<int16_t> left;
  if (bytes.size() < 12 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return left;
  unsigned channels = 0;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint32_t size = getSoundLittle(bytes.data() + at + 4, 4);
    // 24 is the 8-byte chunk header plus the 16 format bytes. Requiring channel < channels below
    // also rules out zero channels, which would leave the sample loop without a step.
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
      channels = getSoundLittle(bytes.data() + at + 10, 2);
      sampleRate = getSoundLittle(bytes.data() + at + 12, 4);
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0 && channel < channels) {
      // The writer may not have written the final size yet: the data runs to the end.
      for (std::size_t i = at + 8; i + 2 * channels <= bytes.size(); i += 2 * channels)
        left.push_back(int16_t(getSoundLittle(bytes.data() + i + 2 * channel, 2)));
      return left;
    }
    // Skips the pad byte too: a chunk of size 5 advances by 14.
    at += 8 + size + (size & 1);
  }
  return left;
}

double measureFrequency(const std::vector<int16_t>& samples, std::size_t begin, std::size_t end, uint32_t rate)
{
  double first = -1.0, last = -1.0;
  unsigned crossings = 0;
  for (std::size_t i = begin + 1; i < end && i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      const double a = samples[i - 1], b = samples[i];
      // Interpolates where the line between both samples meets zero: -100 then 300 crosses a
      // quarter of a sample after i - 1. Since a < 0 <= b, the divisor is positive.
      const double t = double(i - 1) + (-a) / (b - a);
      if (first < 0)
        first = t;
      last = t;
      ++crossings;
    }
  }
  if (crossings < 2)
    return 0.0;
  // N crossings span N - 1 periods: 11 crossings over 1000 samples at 44100 Hz give 441 Hz.
  return double(crossings - 1) * rate / (last - first);
}

int peak(const std::vector<int16_t>& samples, std::size_t begin, std::size_t end)
{
  int highest = 0;
  // Widening to int first matters for -32768, whose magnitude does not fit in 16 bits. An empty
  // range gives 0.
  for (std::size_t i = begin; i < end && i < samples.size(); ++i)
    highest = std::max(highest, std::abs(int(samples[i])));
  return highest;
}

} // namespace Testing
} // namespace OvScene
