#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace OvScene {
namespace Testing {

// The test program's audio output: OpenAL Soft's "wave" driver, configured through a file
// named by ALSOFT_CONF before anything opens a device, writes what is played (44100 Hz,
// 16-bit stereo, no dither) to getWaveOutputPath().
const std::string& getWaveOutputPath();
// A fresh folder of the test program for the files tests write.
const std::string& getSoundTestFolder();

// The fields of a WAV file the tests write; `formatChunkSize` 16 or 18, and an optional
// "LIST" chunk between the format and the data chunks.
struct OvWAVLayout
{
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t sampleRate = 44100;
  uint16_t bitsPerSample = 16;
  uint32_t formatChunkSize = 16;
  bool listChunk = false;
  // Chunks (tag and bytes) written between "WAVE" and the format chunk, each padded to an even
  // size, as recorders put a "JUNK" or "LIST" chunk there.
  std::vector<std::pair<std::string, std::vector<unsigned char>>> leadingChunks;
  // When set, the size written in the data chunk instead of the real one.
  bool overrideDataSize = false;
  uint32_t dataSize = 0;
};

std::vector<unsigned char> makeWAV(const OvWAVLayout& layout, const std::vector<unsigned char>& samples);
// 16-bit samples of a sine of `frequency` at half the full scale, for every channel.
std::vector<unsigned char> makeSine(double frequency, uint32_t sampleRate, uint16_t channels, double seconds);
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> readFile(const std::string& path);

// One channel (0 left, 1 right) of a 16-bit WAV file (the wave driver's output), or nothing.
std::vector<int16_t> readChannel(const std::string& path, unsigned channel, uint32_t& sampleRate);
inline std::vector<int16_t> readLeftChannel(const std::string& path, uint32_t& sampleRate)
{
  return readChannel(path, 0, sampleRate);
}
// The frequency of the signal from its rising zero crossings between `begin` and `end`; 0
// with fewer than two crossings.
double measureFrequency(const std::vector<int16_t>& samples, std::size_t begin, std::size_t end, uint32_t rate);
// The largest absolute sample between `begin` and `end`.
int peak(const std::vector<int16_t>& samples, std::size_t begin, std::size_t end);

} // namespace Testing
} // namespace OvScene
