#include "MeshToolsPackage/OvSnapShot.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"
#include "GraphicsPackage/OvFrameBuffer.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include "ObjectPackage/OvRCPointer.h"

#include <cstdio>

namespace OvGraphics {

namespace {

// Every user stores this buffer selector in a canvas lock context.
const OvAccessMode cBufferSelector = static_cast<OvAccessMode>(4);

// 0..1 to 0..255 in single precision, truncated: every stored byte b reads back as b.
unsigned toByte(float component)
{
  return static_cast<unsigned>(component * 255.0f);
}

enum class OvMapKind
{
  eGrey,
  eColour
};

bool saveMap(const std::string& fileName, const OvImage& image, OvMapKind kind)
{
  const std::string& format = static_cast<const OvImageInterface&>(image).getPixelFormat().getFormatName();
  const bool accepted =
      kind == OvMapKind::eGrey ? (format == "L8" || format == "L8A8") : (format == "R8G8B8A8" || format == "R8G8B8");
  if (!accepted)
    return false;
  std::FILE* file = std::fopen(fileName.c_str(), "w");
  if (file == nullptr)
    return false;
  // A one-dimensional image (no height) is the one row it holds: a map of no rows would lose its
  // pixels and no reader takes it. Its pixels have no colour by row, so their bytes are read.
  auto oneRow = [&image]() { return image.getWidth() != 0 && image.getHeight() == 0; };
  auto rows = [&image, &oneRow]() { return oneRow() ? 1u : image.getHeight(); };
  uint32_t unpacked[4] = {0, 0, 0, 0};
  auto color = [&](uint32_t x, uint32_t y) {
    if (!oneRow())
      return image.getPixelColor(x, y, 0);
    image.getUnpackedPixel(x, unpacked);
    return OvFoundation::OvColor(unpacked[0] / 255.0f, unpacked[kind == OvMapKind::eGrey ? 0 : 1] / 255.0f,
                                 unpacked[kind == OvMapKind::eGrey ? 0 : 2] / 255.0f, 1.0f);
  };
  bool written = std::fprintf(file, "%s\n#Orvelin OvGraphics::%s\n%u %u\n255\n", kind == OvMapKind::eGrey ? "P2" : "P3",
                              kind == OvMapKind::eGrey ? "savePGM" : "savePPM", image.getWidth(), rows()) > 0;
  // A portable map holds the top row of the picture first, and an image's row 0 is its bottom
  // row: the rows go out from the last to row 0, so that every reader sees the picture upright
  // and reads back the image as it was.
  for (uint32_t row = 0; written && row < rows(); ++row) {
    const uint32_t y = rows() - 1 - row;
    for (uint32_t x = 0; written && x < image.getWidth(); ++x) {
      const OvFoundation::OvColor pixel = color(x, y);
      if (kind == OvMapKind::eGrey)
        written = std::fprintf(file, "%u\t", toByte(pixel[0])) > 0;
      else
        written = std::fprintf(file, "%u %u %u\t", toByte(pixel[0]), toByte(pixel[1]), toByte(pixel[2])) > 0;
    }
    written = written && std::fputc('\n', file) != EOF && std::fflush(file) == 0;
  }
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

} // namespace

OvImage* snapShot(OvCanvas& canvas, const OvFoundation::OvRect<int>& rectangle, OvCanvasSection::OvCanvasUnitId unit,
                  OvAccessMode mode)
{
  OvTexture* texture = OvTexture::create();
  if (texture == nullptr)
    return nullptr;
  OvCanvas::OvRendererTask& task = canvas.editRendererTask();
  const bool autoSwap = task.isAutoSwapEnabled();
  task.setAutoSwapEnabled(false);
  canvas.render();
  task.setAutoSwapEnabled(autoSwap);

  canvas.lock(OvCanvas::OvLockContext(rectangle, cBufferSelector, unit));
  OvImage* result = nullptr;
  // The image is the texture's own: held through the texture's end, then handed to the caller,
  // who owns it.
  OvFoundation::OvRCPointer<OvImage> pin;
  if (texture->lock(OvTexture::OvLockContext(mode))) {
    OvGraphicsDevice* device = canvas.getGraphicsDevice();
    if (device != nullptr && device->editTextureSection().copyData(canvas, *texture, 0, 0, true, true)) {
      result = const_cast<OvImage*>(texture->getImageSet(OvTexture::OvTextureFace(0)).getImage(0));
      pin = OvFoundation::OvRCPointer<OvImage>(result);
    }
    texture->unlock();
  }
  texture->destroy(true);
  return result;
}

OvImage* snapShot(OvCanvas& canvas, OvCanvasSection::OvCanvasUnitId unit, OvAccessMode mode)
{
  return snapShot(canvas, OvFoundation::OvRect<int>(0, 0, int(canvas.getWidth()), int(canvas.getHeight())), unit, mode);
}

OvImage* offscreenSnapShot(OvCanvas& canvas, const OvFoundation::OvRect<int>& rectangle,
                           OvCanvasSection::OvCanvasUnitId unit, OvAccessMode, bool, bool alpha)
{
  const unsigned width = unsigned(rectangle.getWidth());
  const unsigned height = unsigned(rectangle.getHeight());
  OvPixelFormat* color = OvPixelFormat::create(alpha ? "R8G8B8A8" : "R8G8B8");
  if (color == nullptr)
    return nullptr;
  OvImage* image = OvImage::create(*color, width, height, 0, false, true);
  if (image == nullptr)
    return nullptr;
  OvPixelFormat* depth = OvPixelFormat::create("D32");
  OvGraphics::OvGraphicsObjectPointer<OvFrameBuffer> frameBuffer(
      OvFrameBuffer::create(width, height, 1, color, depth, nullptr, true));
  if (frameBuffer == nullptr) {
    image->destroy(true);
    return nullptr;
  }
  // Counted only: the canvas's own frame buffer is the canvas's to end.
  OvFoundation::OvRCPointer<OvFrameBuffer> oldFrameBuffer(canvas.editOutputFrameBuffer());
  const unsigned oldWidth = canvas.getWidth();
  const unsigned oldHeight = canvas.getHeight();
  canvas.setOutputFrameBuffer(frameBuffer.editPointer());
  canvas.setSize(width, height, false);
  for (int frame = 0; frame < 3; ++frame)
    canvas.render();

  canvas.lock(OvCanvas::OvLockContext(cBufferSelector, unit));
  bool copied = false;
  if (image->lock(OvImage::OvLockContext(eWrite))) {
    // The image lives in application memory only: the canvas is read straight into it.
    copied = canvas.getGraphicsDevice() != nullptr && OvTextureSection::copyData(canvas, *image);
    image->unlock();
  }

  canvas.setOutputFrameBuffer(oldFrameBuffer.editPointer());
  canvas.setSize(oldWidth, oldHeight, false);
  oldFrameBuffer = nullptr;
  frameBuffer.reset();
  if (!copied) {
    // An image of 0xFF bytes is no picture of the canvas.
    image->destroy(true);
    return nullptr;
  }
  return image;
}

OvImage* offscreenSnapShot(OvCanvas& canvas, unsigned width, unsigned height, bool flag, bool alpha)
{
  return offscreenSnapShot(canvas, OvFoundation::OvRect<int>(0, 0, int(width), int(height)),
                           OvCanvasSection::eColorUnit, eWrite, flag, alpha);
}

bool savePGM(const std::string& fileName, const OvImage& image)
{
  return saveMap(fileName, image, OvMapKind::eGrey);
}

bool savePPM(const std::string& fileName, const OvImage& image)
{
  return saveMap(fileName, image, OvMapKind::eColour);
}

} // namespace OvGraphics
