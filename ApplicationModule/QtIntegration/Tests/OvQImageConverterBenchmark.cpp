#include "QtIntegration/OvQImageConverter.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvImage.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>
#include <memory>

// Runs in the package's benchmark program, whose main body starts Qt and the engine.
namespace {

using OvGraphics::OvImage;
using OvGraphics::OvPixelFormat;

const uint32_t cSide = 2048;

// One 2048 x 2048 "R8G8B8A8" image of varied pixels, kept for the whole program.
OvImage& getImage()
{
  static OvImage* image = [] {
    OvImage* made = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), cSide, cSide, 0, false, true);
    unsigned char* data = made->editData();
    for (uint64_t i = 0; i < made->getSize(); ++i)
      data[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    return made;
  }();
  return *image;
}

void BM_ConvertEngineImage(benchmark::State& state)
{
  OvImage& image = getImage();
  for (auto _ : state) {
    QSize size(-1, -1);
    std::unique_ptr<QImage> result(OvQImageConverter::getConvertedImage(image, size));
    benchmark::DoNotOptimize(result->constBits());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.getSize()));
}
BENCHMARK(BM_ConvertEngineImage)->Unit(benchmark::kMillisecond);

// The reference: Qt alone over the same bytes, flipped and premultiplied.
void BM_BareQtConversion(benchmark::State& state)
{
  OvImage& image = getImage();
  for (auto _ : state) {
    const QImage view(image.getData(), int(cSide), int(cSide), QImage::Format_RGBA8888);
    // The flipped copy is kept as a value: converting the temporary in place aborted this
    // program with a corrupted heap under Debian 12's Qt.
    const QImage flipped = view.mirrored();
    const QImage result = flipped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    benchmark::DoNotOptimize(result.constBits());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.getSize()));
}
BENCHMARK(BM_BareQtConversion)->Unit(benchmark::kMillisecond);

} // namespace
