#include "MeshToolsPackage/OvTextureCompression.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "MathPackage/OvMathUtils.h"
#include "MeshToolsPackage/OvColorTable.h"
#include "MeshToolsPackage/OvImageSetUtilities.h"
#include "ObjectPackage/OvException.h"
#include "PlatformLayer/OvPlatformLibrary.h"
#include "ResourcePackage/OvGrayscaleImageInterpolator.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvResizeImageInterpolator.h"
#include "ResourcePackage/OvTexture.h"

#include <squish.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace OvGraphics {

namespace {

const OvPixelFormat& pixelFormatOf(const OvImage& image)
{
  return static_cast<const OvImageInterface&>(image).getPixelFormat();
}

// True when every component of the format is 8 bits wide and there are n of them.
bool hasByteComponents(const OvPixelFormat& format, unsigned n)
{
  if (format.getNbComponents() != n || format.isCompressed() || format.getBlockSize() != 8 * n)
    return false;
  for (unsigned i = 0; i < n; ++i)
    if (format.getComponentSize(i) != 8)
      return false;
  return true;
}

// Where red, green, blue and alpha lie among the bytes of a pixel of the format; -1 for a
// channel the format does not hold. False when red, green or blue is missing.
bool findChannelBytes(const OvPixelFormat& format, int (&bytes)[4])
{
  const OvPixelFormat::OvComponentType channels[4] = {OvPixelFormat::eRed, OvPixelFormat::eGreen, OvPixelFormat::eBlue,
                                                      OvPixelFormat::eAlpha};
  for (int c = 0; c < 4; ++c) {
    bytes[c] = -1;
    for (unsigned i = 0; i < format.getNbComponents(); ++i)
      if (format.getComponentType(i) == channels[c])
        bytes[c] = int(i);
  }
  return bytes[0] >= 0 && bytes[1] >= 0 && bytes[2] >= 0;
}

// libsquish, and OpenMP's run time that it links, are loaded on the first image compressed or
// decompressed, not when the library starts. Its two functions are C++ ones, looked up by
// their linker names (the forms without a row pitch).
const char cSquishLibraryName[] = "libsquish.so.0";

struct OvSquishFunctions
{
  void (*compressImage)(squish::u8 const* rgba, int width, int height, void* blocks, int flags,
                        float* metric) = nullptr;
  void (*decompressImage)(squish::u8* rgba, int width, int height, void const* blocks, int flags) = nullptr;
};

OvSquishFunctions loadSquish()
{
  OvSquishFunctions functions;
  std::string reason;
  OvFoundation::Platform::OvLibraryHandle handle =
      OvFoundation::Platform::loadSystemLibrary(cSquishLibraryName, reason);
  if (handle == nullptr) {
    OvFoundation::OvException::create(std::string("[OvTextureUtils]> The compression library ") + cSquishLibraryName +
                                      " cannot be loaded: " + reason + ".");
    return functions;
  }
  const bool compress = OvFoundation::Platform::resolveLibraryFunction(handle, "_ZN6squish13CompressImageEPKhiiPviPf",
                                                                       functions.compressImage);
  const bool decompress = OvFoundation::Platform::resolveLibraryFunction(handle, "_ZN6squish15DecompressImageEPhiiPKvi",
                                                                         functions.decompressImage);
  if (!compress || !decompress) {
    OvFoundation::OvException::create(std::string("[OvTextureUtils]> The compression library ") + cSquishLibraryName +
                                      " lacks the image functions.");
    return OvSquishFunctions();
  }
  return functions;
}

// Loaded once for the process and never unloaded; null when it cannot be (reported once).
const OvSquishFunctions* squishLibrary()
{
  static const OvSquishFunctions functions = loadSquish();
  return functions.compressImage != nullptr ? &functions : nullptr;
}

} // namespace

OvImage* compressImage(OvImage* image)
{
  if (image == nullptr)
    return nullptr;
  const OvSquishFunctions* library = squishLibrary();
  if (library == nullptr)
    return nullptr;
  OvImage* working = image;
  bool ownsWorking = false;
  if (pixelFormatOf(*image).isPaletted()) {
    working = applyColorTable(*image);
    if (working == nullptr) {
      OvFoundation::OvException::create("[OvTextureUtils]> CompressImage() : apply color table failed");
      return nullptr;
    }
    // The given image goes only once its expansion stands in for it.
    image->destroy(true);
    ownsWorking = true;
  }
  const OvPixelFormat& format = pixelFormatOf(*working);
  const OvPixelFormat* target = nullptr;
  int flags = squish::kColourIterativeClusterFit;
  std::vector<unsigned char> rgba;
  const unsigned char* pixels = working->getData();
  const uint64_t nbPixels = uint64_t(working->getWidth()) * std::max<uint32_t>(working->getHeight(), 1);
  int channelBytes[4];
  const bool fourBytes = hasByteComponents(format, 4);
  const bool threeBytes = hasByteComponents(format, 3);
  if ((fourBytes || threeBytes) && findChannelBytes(format, channelBytes)) {
    if (fourBytes) {
      target = OvPixelFormat::create("C5R8G8B8A8");
      flags |= squish::kDxt5;
    } else {
      target = getNearestCompressedPixelFormat(format, OvPixelFormat::eS3TC_DXT1);
      flags |= squish::kDxt1;
    }
    const bool inOrder =
        fourBytes && channelBytes[0] == 0 && channelBytes[1] == 1 && channelBytes[2] == 2 && channelBytes[3] == 3;
    // The compressor reads red, green, blue and alpha bytes: pixels held in another order, or
    // without alpha (opaque), are put in that order first.
    if (!inOrder && pixels != nullptr) {
      const unsigned width = fourBytes ? 4 : 3;
      rgba.resize(size_t(nbPixels) * 4);
      for (uint64_t p = 0; p < nbPixels; ++p)
        for (int c = 0; c < 4; ++c)
          rgba[4 * p + c] = channelBytes[c] >= 0 ? pixels[width * p + unsigned(channelBytes[c])] : 255;
      pixels = rgba.data();
    }
  } else {
    OvFoundation::OvException::create("Unsupported input image file format");
    if (ownsWorking)
      working->destroy(true);
    return nullptr;
  }
  // A one-dimensional image is compressed as the one row that it is: an image of no rows has
  // no room for the row of blocks written.
  const uint32_t rows = std::max<uint32_t>(working->getHeight(), 1);
  OvImage* result = target != nullptr && pixels != nullptr
                        ? OvImage::create(*target, working->getWidth(), rows, 0, false, true)
                        : nullptr;
  if (result != nullptr)
    library->compressImage(pixels, int(working->getWidth()), int(rows), result->editData(), flags, nullptr);
  if (ownsWorking)
    working->destroy(true);
  return result;
}

OvImage* decompressImage(OvImage* image)
{
  int flags = 0;
  switch (image != nullptr ? pixelFormatOf(*image).getCompressedFormat() : OvPixelFormat::eNotCompressed) {
  case OvPixelFormat::eS3TC_DXT1:
    flags = squish::kDxt1;
    break;
  case OvPixelFormat::eS3TC_DXT3:
    flags = squish::kDxt3;
    break;
  case OvPixelFormat::eS3TC_DXT5:
    flags = squish::kDxt5;
    break;
  default:
    OvFoundation::OvException::create("[OvTextureUtils]> Unsupported compression format for decompression");
    return nullptr;
  }
  if (image->getData() == nullptr)
    return nullptr;
  // The blocks that the width and height cover, every row of blocks whole: a one-dimensional
  // compressed image holds less than one row of them.
  const uint64_t blocks =
      (uint64_t(image->getWidth()) + 3) / 4 * ((uint64_t(std::max<uint32_t>(image->getHeight(), 1)) + 3) / 4);
  if (image->getSize() < blocks * (flags == squish::kDxt1 ? 8 : 16)) {
    OvFoundation::OvException::create("[OvTextureUtils]> The compressed image holds fewer bytes than its blocks need");
    return nullptr;
  }
  const OvSquishFunctions* library = squishLibrary();
  if (library == nullptr)
    return nullptr;
  OvImage* result =
      OvImage::create(*OvPixelFormat::create("R8G8B8A8"), image->getWidth(), image->getHeight(), 0, false, true);
  if (result != nullptr)
    library->decompressImage(result->editData(), int(image->getWidth()), int(std::max<uint32_t>(image->getHeight(), 1)),
                             image->getData(), flags);
  return result;
}

namespace {

// Images made for one conversion, destroyed when it ends whatever its outcome.
class OvTemporaryImages
{
public:
  OvTemporaryImages() = default;
  OvTemporaryImages(const OvTemporaryImages&) = delete;
  OvTemporaryImages& operator=(const OvTemporaryImages&) = delete;
  ~OvTemporaryImages()
  {
    for (OvImage* image : mImages)
      image->destroy(true);
  }
  // Keeps image (null is nothing) and answers it.
  OvImage* keep(OvImage* image)
  {
    if (image != nullptr)
      mImages.push_back(image);
    return image;
  }

private:
  std::vector<OvImage*> mImages;
};

// The heights a normal map is made from: source itself when it is L8 of power-of-two sizes,
// otherwise its grey levels, resized to the nearest powers of two. Null when an image cannot
// be made or converted.
const OvImage* heightsOf(const OvImage& bordered, OvTemporaryImages& temporaries)
{
  // The heights of an image with a border are its inner pixels: the rows below are read as
  // width bytes each, which the block of a bordered image does not hold.
  const OvImage* inner = &bordered;
  if (bordered.hasBorder()) {
    OvImage* copy = temporaries.keep(OvImage::create(pixelFormatOf(bordered), bordered.getDevicePixelFormat(),
                                                     bordered.getWidth(), bordered.getHeight(), 0, false, true));
    if (copy == nullptr || copy->editData() == nullptr)
      return nullptr;
    const uint32_t rows = std::max<uint32_t>(bordered.getHeight(), 1);
    const uint64_t lineBytes = copy->getSize() / rows;
    for (uint32_t y = 0; y < rows; ++y)
      bordered.getLine(copy->editData() + y * lineBytes, y, 0, 0, bordered.getWidth() - 1);
    inner = copy;
  }
  const OvImage& source = *inner;
  const OvImage* heights = &source;
  if (pixelFormatOf(source).getFormatName() != "L8") {
    OvImage* grey = temporaries.keep(
        OvImage::create(*OvPixelFormat::create("L8"), source.getWidth(), source.getHeight(), 0, false, true));
    OvGrayscaleImageInterpolator interpolator;
    if (grey == nullptr || !interpolator.interpolate(source, *grey))
      return nullptr;
    heights = grey;
  }
  const uint32_t w = OvFoundation::getNearestPowerOfTwo(unsigned(heights->getWidth()), false);
  const uint32_t h = OvFoundation::getNearestPowerOfTwo(unsigned(std::max<uint32_t>(heights->getHeight(), 1)), false);
  if (w == heights->getWidth() && h == heights->getHeight())
    return heights;
  OvImage* resized =
      temporaries.keep(OvImage::create(pixelFormatOf(*heights), heights->getDevicePixelFormat(), w, h, 0, false, true));
  OvResizeImageInterpolator interpolator;
  if (resized == nullptr || !interpolator.interpolate(*heights, *resized))
    return nullptr;
  return resized;
}

// The w x h heights with a ring of border values, so that every height has four neighbours:
// the opposite edge's when wrapping, the same edge's otherwise.
std::vector<unsigned char> paddedHeights(const unsigned char* rows, uint32_t w, uint32_t h, bool wrap)
{
  const size_t pw = size_t(w) + 2;
  std::vector<unsigned char> padded(pw * (size_t(h) + 2));
  for (uint32_t y = 0; y < h; ++y)
    std::copy(rows + size_t(y) * w, rows + size_t(y + 1) * w, &padded[(y + 1) * pw + 1]);
  const uint32_t top = wrap ? h - 1 : 0;
  const uint32_t bottom = wrap ? 0 : h - 1;
  std::copy(rows + size_t(top) * w, rows + size_t(top + 1) * w, &padded[1]);
  std::copy(rows + size_t(bottom) * w, rows + size_t(bottom + 1) * w, &padded[(h + 1) * pw + 1]);
  for (uint32_t y = 0; y < h; ++y) {
    const unsigned char* row = rows + size_t(y) * w;
    padded[(y + 1) * pw] = wrap ? row[w - 1] : row[0];
    padded[(y + 1) * pw + w + 1] = wrap ? row[0] : row[w - 1];
  }
  return padded;
}

// The normals of the padded heights' central differences, scaled, as R8G8B8A8 around 128
// with opaque alpha. Null when the image cannot be made.
OvImage* normalsOf(const std::vector<unsigned char>& padded, uint32_t w, uint32_t h, float scale,
                   const OvPixelFormat& rgba)
{
  OvImage* normals = OvImage::create(rgba, w, h, 0, false, true);
  if (normals == nullptr)
    return nullptr;
  const size_t pw = size_t(w) + 2;
  const float k = scale * (1.0f / 255.0f);
  unsigned char* out = normals->editData();
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      const size_t at = (y + 1) * pw + x + 1;
      const float sx = k * (float(padded[at + 1]) - float(padded[at - 1]));
      const float sy = k * (float(padded[at + pw]) - float(padded[at - pw]));
      const double l = std::sqrt(double(sy) * sy + double(sx) * sx + 1.0);
      const double i = 1.0 / l;
      unsigned char* pixel = out + (size_t(y) * w + x) * 4;
      pixel[0] = static_cast<unsigned char>(int(i * sx * 127.0 + 128.0));
      pixel[1] = static_cast<unsigned char>(int(i * sy * 127.0 + 128.0));
      pixel[2] = static_cast<unsigned char>(int(i * 127.0 + 128.0));
      pixel[3] = 255;
    }
  }
  return normals;
}

// The next mipmap level of a normal map: each pixel the average of a 2 x 2 block around 128
// (a side of 1 repeats its pixel), opaque. Null when the image cannot be made.
OvImage* halvedNormals(const OvImage& level, const OvPixelFormat& rgba)
{
  const uint32_t lw = level.getWidth();
  const uint32_t lh = std::max<uint32_t>(level.getHeight(), 1);
  const uint32_t nw = std::max<uint32_t>(lw / 2, 1);
  const uint32_t nh = std::max<uint32_t>(lh / 2, 1);
  OvImage* next = OvImage::create(rgba, nw, nh, 0, false, true);
  if (next == nullptr)
    return nullptr;
  const unsigned char* in = level.getData();
  unsigned char* o = next->editData();
  for (uint32_t j = 0; j < nh; ++j) {
    for (uint32_t i = 0; i < nw; ++i) {
      const uint32_t x0 = 2 * i % lw, x1 = (2 * i + 1) % lw;
      const uint32_t y0 = 2 * j % lh, y1 = (2 * j + 1) % lh;
      const unsigned char* a = in + (size_t(y0) * lw + x0) * 4;
      const unsigned char* b = in + (size_t(y1) * lw + x0) * 4;
      const unsigned char* c = in + (size_t(y1) * lw + x1) * 4;
      const unsigned char* d = in + (size_t(y0) * lw + x1) * 4;
      unsigned char* pixel = o + (size_t(j) * nw + i) * 4;
      for (unsigned ch = 0; ch < 3; ++ch)
        pixel[ch] = static_cast<unsigned char>((int(a[ch]) + b[ch] + c[ch] + d[ch] - 512) / 4 + 128);
      pixel[3] = 255;
    }
  }
  return next;
}

} // namespace

OvTexture* convertToNormalMap(const OvTexture& texture, float scale, bool generateMipmaps, bool wrap)
{
  const OvImageSet& set = texture.getImageSet(OvTexture::OvTextureFace(0));
  const OvImage* source = set.getImage(texture.getBaseLevel());
  if (source == nullptr || source->getData() == nullptr)
    return nullptr;
  OvTemporaryImages temporaries;
  const OvImage* heights = heightsOf(*source, temporaries);
  if (heights == nullptr)
    return nullptr;
  const uint32_t w = heights->getWidth();
  const uint32_t h = heights->getHeight();
  const OvPixelFormat& rgba = *OvPixelFormat::create("R8G8B8A8");
  OvImage* normals = normalsOf(paddedHeights(heights->getData(), w, h, wrap), w, h, scale, rgba);
  if (normals == nullptr)
    return nullptr;

  OvImageSet result(*normals);
  const OvImage* level = normals;
  while (generateMipmaps && (level->getWidth() > 1 || level->getHeight() > 1)) {
    OvImage* next = halvedNormals(*level, rgba);
    if (next == nullptr)
      break;
    result.push(*next);
    level = next;
  }
  OvTexture* normalMap = OvTexture::create(result);
  if (normalMap != nullptr) {
    normalMap->setWrapS(texture.getWrapS());
    normalMap->setWrapT(texture.getWrapT());
    normalMap->setMinifyFilter(texture.getMinifyFilter());
    normalMap->setMagnifyFilter(texture.getMagnifyFilter());
    normalMap->setMaximumAnisotropyDegree(texture.getMaximumAnisotropyDegree());
  }
  return normalMap;
}

} // namespace OvGraphics
