// S3TC compression of a 1024 x 1024 photo-like image: compressImage against libsquish's
// CompressImage called directly with the same flags (the bytes must agree), and the texture
// converter's DXT5 road (a device texture read back compressed) against glTexImage2D into
// GL_COMPRESSED_RGBA_S3TC_DXT5_EXT and glGetCompressedTexImage, on an off-screen EGL device.

// The test support comes first: the X11 headers behind it define names (None, Bool) that
// the GoogleTest headers use.
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "MeshToolsPackage/OvTextureCompression.h"
#include "MeshToolsPackage/OvTextureConverter.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <squish.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

// A multiple of 4, so the image divides into 256 * 256 = 65536 whole blocks. At 16 bytes a DXT5
// block that is 1048576 bytes, the same as cSide * cSide, a size the benchmarks below rely on.
const unsigned cSide = 1024;

// Smooth shapes with fine grain, as a photograph has.
OvImage* makePhoto()
{
  OvImage* image = OvImage::create(*OvPixelFormat::create("R8G8B8A8"), cSide, cSide, 0, false, true);
  unsigned char* data = image->editData();
  // A fixed seed gives the same picture in each benchmark, so their times and blocks can be
  // compared.
  uint32_t grain = 12345;
  for (unsigned y = 0; y < cSide; ++y) {
    for (unsigned x = 0; x < cSide; ++x) {
      // The generator relies on unsigned arithmetic wrapping at 32 bits. The top four bits give 0
      // to 15, shifted to a grain of -8 to 7 that is added alike to the three colours.
      grain = grain * 1664525u + 1013904223u;
      const int noise = int(grain >> 28) - 8;
      unsigned char* p = data + (size_t(y) * cSide + x) * 4;
      const double u = double(x) / cSide, v = double(y) / cSide;
      const int r = int(128 + 100 * std::sin(6.0 * u + 2.0 * v)) + noise;
      const int g = int(128 + 90 * std::cos(4.0 * v - 3.0 * u * v)) + noise;
      const int b = int(100 + 80 * std::sin(9.0 * u * u + v)) + noise;
      p[0] = static_cast<unsigned char>(std::min(255, std::max(0, r)));
      p[1] = static_cast<unsigned char>(std::min(255, std::max(0, g)));
      p[2] = static_cast<unsigned char>(std::min(255, std::max(0, b)));
      // Alpha falls along the diagonal from 255 to 255 - 2046 / 16 = 128, so the alpha half of the
      // DXT5 blocks has real work to do.
      p[3] = static_cast<unsigned char>(255 - (x + y) / 16);
    }
  }
  return image;
}

// These flags have to match the ones compressImage uses for an image with alpha; another fit would
// give different blocks and fail the comparison in BM_CompressImage.
const int cFlags = squish::kDxt5 | squish::kColourIterativeClusterFit;

void BM_CompressImage(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvImage* photo = makePhoto();
  std::vector<unsigned char> reference(size_t(squish::GetStorageRequirements(cSide, cSide, cFlags)));
  squish::CompressImage(photo->getData(), cSide, cSide, reference.data(), cFlags);
  for (auto _ : state) {
    OvImage* compressed = compressImage(photo);
    // The comparison and the release of the result stay outside the measured time. The size is
    // compared before memcmp, so that a shorter result is not read past its end.
    state.PauseTiming();
    if (compressed == nullptr || compressed->getSize() != reference.size() ||
        std::memcmp(compressed->getData(), reference.data(), reference.size()) != 0)
      state.SkipWithError("the blocks differ from libsquish's own");
    if (compressed != nullptr)
      compressed->destroy(true);
    state.ResumeTiming();
  }
  photo->destroy(true);
}

void BM_SquishCompressImage(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvImage* photo = makePhoto();
  std::vector<unsigned char> blocks(size_t(squish::GetStorageRequirements(cSide, cSide, cFlags)));
  for (auto _ : state) {
    // The output buffer is reused between iterations, so this baseline measures the compressor
    // without the creation of a result image that compressImage includes.
    squish::CompressImage(photo->getData(), cSide, cSide, blocks.data(), cFlags);
    benchmark::DoNotOptimize(blocks.data());
  }
  photo->destroy(true);
}

void BM_ConverterDXT5(benchmark::State& state)
{
  startBenchmarkLibrary();
  // The small surface serves to get a GL context; the image itself goes through a texture, so its
  // size does not depend on these 16 x 16 pixels.
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(16, 16));
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  device.makeCurrent();
  OvImage* photo = makePhoto();
  OvImageSet source(*photo);
  OvTextureConverter converter(false, 1000);
  converter.setConversionFormat(OvTextureConverter::eUncompressed, OvTextureConverter::eS3TCDXT5Compressed);
  for (auto _ : state) {
    // A new destination for each iteration keeps the expected count at one image. Its size check
    // of one byte per pixel tells DXT5 from uncompressed RGBA, which would take four.
    OvImageSet destination;
    if (!converter.convert(source, destination) || destination.getNbImages() != 1 ||
        destination.getImage(0)->getSize() != uint64_t(cSide) * cSide) {
      state.SkipWithError("the converter gave no DXT5 level");
      break;
    }
    benchmark::DoNotOptimize(destination.getImage(0)->getData());
  }
}

void BM_RawGLCompressedUpload(benchmark::State& state)
{
  startBenchmarkLibrary();
  OvOffScreenDevice device(OvPlatform::eEGL, makeFormat(16, 16));
  if (device.get() == nullptr) {
    state.SkipWithError("no EGL device");
    return;
  }
  device.makeCurrent();
  OvImage* photo = makePhoto();
  std::vector<unsigned char> blocks(size_t(cSide) * cSide);
  for (auto _ : state) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The source is plain RGBA bytes while the internal format is compressed, so the driver does
    // the compression as part of this upload.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, cSide, cSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 photo->getData());
    // Reading the blocks back makes the driver finish the compression within the measured time.
    // The call writes the full 1048576 bytes, which is the size blocks was given.
    glGetCompressedTexImage(GL_TEXTURE_2D, 0, blocks.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &name);
    benchmark::DoNotOptimize(blocks.data());
  }
  photo->destroy(true);
}

} // namespace

// The iteration counts are fixed because a single pass over the image is long; the two libsquish
// benchmarks share one count and the two GL ones another, so each pair is measured alike.
BENCHMARK(BM_CompressImage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SquishCompressImage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ConverterDXT5)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawGLCompressedUpload)->Unit(benchmark::kMillisecond)->Iterations(5);
