/*
 * Times one resampling pass per iteration, with images made once before the timed loop and
 * destroyed after it, so that creation and filling stay out of the figures. The filter benchmarks
 * share one routine and differ only in the filter they hand to it. The hand-written loop works on
 * plain vectors with the same sides and the same byte pattern. Both paths count source pixels as
 * items, so their rates can be compared directly.
 */
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvResizeImageInterpolator.h"
#include "SystemPackage/OvModuleManager.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

using namespace OvGraphics;

// Resampling a 2048 x 2048 "R8G8B8A8" image to 1024 x 1024 with each filter of the resize
// interpolator, and a plain 2 x 2 box average written by hand as the reference.

namespace {

const uint32_t cSide = 2048;
const uint32_t cHalf = cSide / 2;

// Multiplies the index, shifts it right by 13 and keeps the low eight bits, which gives varied
// bytes that are the same on each run. Byte 0 is 0; byte 1 is 2654435761 >> 13 = 324027, whose low
// eight bits are 187.
void fillPattern(unsigned char* data, size_t size)
{
  for (size_t i = 0; i < size; ++i)
    data[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
}

void resizeWith(benchmark::State& state, OvResizeImageInterpolator::OvResizeFilter filter)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvPixelFormat& format = *OvPixelFormat::create("R8G8B8A8");
  OvImage* source = OvImage::create(format, cSide, cSide, 0, false, true);
  fillPattern(source->editData(), static_cast<size_t>(source->getSize()));
  OvImage* destination = OvImage::create(format, cHalf, cHalf, 0, false, true);
  OvResizeImageInterpolator resizer;
  resizer.setResizeFilter(filter);
  // Showing the data pointer to the optimizer and clobbering memory keeps the pixel writes from
  // being dropped as unused.
  for (auto _ : state) {
    resizer.interpolate(*source, *destination);
    benchmark::DoNotOptimize(destination->getData());
    benchmark::ClobberMemory();
  }
  // One iteration counts 2048 x 2048 = 4194304 source pixels, not the quarter as many that are
  // written.
  state.SetItemsProcessed(state.iterations() * int64_t(cSide) * cSide);
  source->destroy(true);
  destination->destroy(true);
}

void BM_ResizeBox(benchmark::State& state)
{
  resizeWith(state, OvResizeImageInterpolator::eBox);
}
void BM_ResizeTriangle(benchmark::State& state)
{
  resizeWith(state, OvResizeImageInterpolator::eTriangle);
}
void BM_ResizeQuadratic(benchmark::State& state)
{
  resizeWith(state, OvResizeImageInterpolator::eQuadratic);
}
void BM_ResizeBSpline(benchmark::State& state)
{
  resizeWith(state, OvResizeImageInterpolator::eBSpline);
}
void BM_ResizeHermite(benchmark::State& state)
{
  resizeWith(state, OvResizeImageInterpolator::eHermite);
}
void BM_ResizeLanczos3(benchmark::State& state)
{
  resizeWith(state, OvResizeImageInterpolator::eLanczos3);
}
void BM_ResizeMitchell(benchmark::State& state)
{
  resizeWith(state, OvResizeImageInterpolator::eMitchell);
}

// Each destination pixel the average of a 2 x 2 block, per channel, rounded down.
void BM_HandBoxLoop(benchmark::State& state)
{
  std::vector<unsigned char> source(size_t(cSide) * cSide * 4);
  fillPattern(source.data(), source.size());
  std::vector<unsigned char> destination(size_t(cHalf) * cHalf * 4);
  const size_t line = size_t(cSide) * 4;
  for (auto _ : state) {
    for (uint32_t y = 0; y < cHalf; ++y) {
      const unsigned char* top = source.data() + size_t(2 * y) * line;
      const unsigned char* bottom = top + line;
      unsigned char* out = destination.data() + size_t(y) * cHalf * 4;
      for (uint32_t x = 0; x < cHalf; ++x)
        for (unsigned c = 0; c < 4; ++c) {
          // Byte offset of the left pixel's channel; a + 4 is the same channel one pixel to the
          // right. For x = 1 and c = 2 these are bytes 10 and 14.
          const size_t a = size_t(2 * x) * 4 + c;
          // The sum is made in int, at most 4 x 255 = 1020, so the shifted result still fits a
          // byte.
          out[x * 4 + c] = static_cast<unsigned char>((top[a] + top[a + 4] + bottom[a] + bottom[a + 4]) >> 2);
        }
    }
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(cSide) * cSide);
}

} // namespace

BENCHMARK(BM_ResizeBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeTriangle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeQuadratic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeBSpline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeHermite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeLanczos3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeMitchell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandBoxLoop)->Unit(benchmark::kMillisecond);
