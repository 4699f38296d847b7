#pragma once

#include "OvSceneExport.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include <cstdint>

namespace OvGraphics {

class OvImage;

// Reads the pixels of a framebuffer object back into an image through two alternating
// pixel-pack buffers, one frame late, so that the read never stalls the pipeline: each
// grabBuffer starts a read and copies out the one the previous call started. Thread of the
// context current during its calls only; the pixel buffers belong to that context.
class OV_SCENE_API OvFBOUploader
{
public:
  // The pixel-format names of the image: "R8G8B8", "R8G8B8A8", "B8G8R8", "B8G8R8A8".
  enum OvFormat : int32_t
  {
    eR8G8B8 = 0,
    eR8G8B8A8 = 1,
    eB8G8R8 = 2,
    eB8G8R8A8 = 3
  };

  OvFBOUploader();
  ~OvFBOUploader();

  void setFramebufferObject(unsigned framebufferObject) { mFramebufferObject = framebufferObject; }
  unsigned getFramebufferObject() const { return mFramebufferObject; }
  // Values other than the four read as eR8G8B8A8. Drops the buffers: the next resize with a
  // real size builds them again.
  void setOutFormat(OvFormat format);
  OvFormat getOutFormat() const { return mOutFormat; }
  // Nothing for the current size. Otherwise new pixel buffers and a new image of that size;
  // a pending read is dropped. A zero size leaves no buffers and no image.
  void resize(unsigned width, unsigned height);
  // Starts reading the framebuffer into one pixel buffer and copies the read the previous
  // call started into the image; the first call after a resize only starts a read. Lines
  // are packed without padding whatever the width; a failed mapping leaves the image as it
  // was. Nothing without buffers.
  void grabBuffer();
  // The image of the last completed read; null before the first resize. Owned here.
  OvImage* getImageBuffer() const { return mImage.get(); }

  unsigned getWidth() const { return mWidth; }
  unsigned getHeight() const { return mHeight; }

private:
  OvFBOUploader(const OvFBOUploader&) = delete;
  OvFBOUploader& operator=(const OvFBOUploader&) = delete;

  void deletePixelBuffers();
  void destroyImage();

  uint32_t mFramebufferObject = 0;
  bool mHasPendingRead = false;
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  uint32_t mCurrentBuffer = 0;
  uint32_t mPixelBuffers[2] = {0, 0};
  OvFormat mOutFormat = eR8G8B8A8;
  uint32_t mBytesPerPixel = 4;
  uint32_t mGLFormat = 0x1908; // GL_RGBA
  unsigned char* mImageData = nullptr;
  OvGraphicsObjectPointer<OvImage> mImage;
};

} // namespace OvGraphics
