/*
 * Times the decoding of one in-memory PNG in two ways, so that the gap between the two results is
 * the cost the codec pack adds to FreeImage. Both benchmarks fetch the shared bytes from png()
 * before their timed loop, so encoding is never measured. Each iteration decodes and frees one
 * picture, and throughput is counted in compressed bytes.
 */
#include "ObjectPackage/OvRCPointer.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageCodecs.h"
#include "SystemPackage/OvModuleManager.h"

#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

// Compiled together with the other benchmarks of the program: its names stay its own.
namespace OvImageCodecsBenchmarkCases {

using namespace OvGraphics;

namespace {

constexpr unsigned cSide = 4096;

// A 4096 x 4096 RGB PNG of gradients and noise, encoded once.
const std::vector<uint8_t>& png()
{
  // Built on the first call and kept until the process ends; later calls return the same bytes.
  static std::vector<uint8_t>* encoded = [] {
    OvFoundation::Engine::initialize();
    FIBITMAP* bitmap = FreeImage_Allocate(int(cSide), int(cSide), 24);
    std::mt19937 random(5);
    for (unsigned y = 0; y < cSide; ++y) {
      BYTE* line = FreeImage_GetScanLine(bitmap, int(y));
      for (unsigned x = 0; x < cSide; ++x) {
        // 4095 >> 4 is 255, so the gradient spans the byte range exactly once without wrapping.
        line[3 * x] = BYTE(x >> 4);
        line[3 * x + 1] = BYTE(y >> 4);
        line[3 * x + 2] = BYTE(random() & 0x1F);
      }
    }
    FIMEMORY* memory = FreeImage_OpenMemory();
    FreeImage_SaveToMemory(FIF_PNG, bitmap, memory, PNG_Z_BEST_SPEED);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(memory, &data, &size);
    // The copy must come before FreeImage_CloseMemory, because data points into the stream's own
    // buffer.
    auto* bytes = new std::vector<uint8_t>(data, data + size);
    FreeImage_CloseMemory(memory);
    FreeImage_Unload(bitmap);
    return bytes;
  }();
  return *encoded;
}

// Through the codec pack: the size check, FreeImage's decoding and the copy into an image.
void BM_DecodePNGThroughCodecPack(benchmark::State& state)
{
  const std::vector<uint8_t>& bytes = png();
  OvFoundation::OvRCPointer<OvImageInterface::OvImageLoadAttribute> options =
      new OvImageInterface::OvImageLoadAttribute;
  options->formatHint = "png";
  const OvFoundation::OvCodec::OvLoadAttribute attribute(options.editPointer());
  for (auto _ : state) {
    OvFoundation::OvObject* image =
        OvGraphics::Codecs::OvImageCodecs::get()->loadFromBuffer(bytes.data(), unsigned(bytes.size()), attribute);
    if (image == nullptr) {
      // SkipWithError does not leave the loop by itself, hence the break.
      state.SkipWithError("the codec pack did not decode the file");
      break;
    }
    // Freed inside the timed loop, as the reference does with FreeImage_Unload.
    static_cast<OvImage*>(image)->destroy(true);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// The reference: FreeImage alone, from memory.
void BM_DecodePNGWithFreeImage(benchmark::State& state)
{
  const std::vector<uint8_t>& bytes = png();
  for (auto _ : state) {
    // Wraps the vector's bytes without copying them, so closing the stream leaves them intact for
    // the next iteration.
    FIMEMORY* memory = FreeImage_OpenMemory(const_cast<BYTE*>(bytes.data()), DWORD(bytes.size()));
    FIBITMAP* bitmap = FreeImage_LoadFromMemory(FIF_PNG, memory, 0);
    benchmark::DoNotOptimize(bitmap);
    FreeImage_Unload(bitmap);
    FreeImage_CloseMemory(memory);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

} // namespace

BENCHMARK(BM_DecodePNGThroughCodecPack)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodePNGWithFreeImage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace OvImageCodecsBenchmarkCases
