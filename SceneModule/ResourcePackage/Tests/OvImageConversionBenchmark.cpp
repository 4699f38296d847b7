/*
 * Measures two conversions, packing four bytes into a 16-bit word and reordering them into three
 * bytes, each once through the converter and once through a minimal loop. Buffers are allocated
 * and filled ahead of the timed loop, so only the conversion itself is counted. Both sides fill
 * their source with the same byte formula and report pixels as items, which makes their rates
 * comparable. The converter cases share one helper that takes the destination format name, while
 * the hand loops work on plain vectors.
 */
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "ResourcePackage/OvFormatConverterImageInterpolator.h"
#include "ResourcePackage/OvImage.h"
#include "SystemPackage/OvModuleManager.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace OvGraphics;

// Converting a 4096 x 4096 image between two pixel formats with the format converter, and
// the same conversion written by hand for these two formats, as the reference.

namespace {

const uint32_t cSide = 4096;

OvImage* sourceImage()
{
  OvImage* image = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), cSide, cSide, 0, false, true);
  unsigned char* data = image->editData();
  // The product is 64 bits wide because i is, and the cast keeps its bits 13 to 20: i = 0 gives 0,
  // i = 1 gives 187. The hand loops repeat this formula, so a change here has to be made there
  // too.
  for (uint64_t i = 0; i < image->getSize(); ++i)
    data[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
  return image;
}

void convertWithInterpolator(benchmark::State& state, const char* destinationFormat)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvImage* source = sourceImage();
  OvImage* destination = OvImage::create(*OvPixelFormat::create(destinationFormat), cSide, cSide, 0, false, true);
  OvFormatConverterImageInterpolator converter;
  for (auto _ : state) {
    converter.interpolate(*source, *destination);
    // These two calls make the written pixels count as observable, so the compiler cannot drop or
    // merge the stores of successive iterations.
    benchmark::DoNotOptimize(destination->getData());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(cSide) * cSide);
  source->destroy(true);
  destination->destroy(true);
}

void BM_ConverterRGBA8ToR5G6B5(benchmark::State& state)
{
  convertWithInterpolator(state, "R5G6B5");
}

void BM_ConverterRGBA8ToB8G8R8(benchmark::State& state)
{
  convertWithInterpolator(state, "B8G8R8");
}

void BM_HandLoopRGBA8ToR5G6B5(benchmark::State& state)
{
  const size_t pixels = size_t(cSide) * cSide;
  std::vector<unsigned char> source(pixels * 4);
  for (size_t i = 0; i < source.size(); ++i)
    source[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
  std::vector<unsigned char> destination(pixels * 2);
  for (auto _ : state) {
    const unsigned char* in = source.data();
    unsigned char* out = destination.data();
    for (size_t p = 0; p < pixels; ++p, in += 4, out += 2) {
      // Red lands in bits 0 to 4, green in 5 to 10, blue in 11 to 15. Input 8, 4, 8 gives 1 + 32 +
      // 2048 = 0x0821, stored low byte first as 0x21, 0x08.
      const unsigned word = (in[0] >> 3) | ((in[1] >> 2) << 5) | ((in[2] >> 3) << 11);
      out[0] = static_cast<unsigned char>(word);
      out[1] = static_cast<unsigned char>(word >> 8);
    }
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pixels));
}

void BM_HandLoopRGBA8ToB8G8R8(benchmark::State& state)
{
  const size_t pixels = size_t(cSide) * cSide;
  std::vector<unsigned char> source(pixels * 4);
  for (size_t i = 0; i < source.size(); ++i)
    source[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
  std::vector<unsigned char> destination(pixels * 3);
  for (auto _ : state) {
    const unsigned char* in = source.data();
    unsigned char* out = destination.data();
    // The source steps over its fourth byte, which has no place in the three-byte destination.
    for (size_t p = 0; p < pixels; ++p, in += 4, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(pixels));
}

} // namespace

// Each converter case is registered next to its hand loop, so the pairs to compare are adjacent in
// the report.
BENCHMARK(BM_ConverterRGBA8ToR5G6B5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandLoopRGBA8ToR5G6B5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConverterRGBA8ToB8G8R8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandLoopRGBA8ToB8G8R8)->Unit(benchmark::kMillisecond);
