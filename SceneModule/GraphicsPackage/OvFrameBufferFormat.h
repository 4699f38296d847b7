#pragma once

#include "OvSceneExport.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include <cstdint>

namespace OvGraphics {

class OvPixelFormat;

// How many colour buffers a frame buffer has and with which pixel formats, plus its optional
// depth and stencil formats. A value: copies share the pixel formats, each holding one
// reference on every format it points to. Equality compares the count and the three formats
// by identity.
class OV_SCENE_API OvFrameBufferFormat
{
public:
  OvFrameBufferFormat();
  // Null depth or stencil formats mean no such buffer.
  OvFrameBufferFormat(uint8_t nbColorBuffer, OvPixelFormat* color, OvPixelFormat* zBuffer, OvPixelFormat* stencil);
  OvFrameBufferFormat(const OvFrameBufferFormat& other);
  OvFrameBufferFormat& operator=(const OvFrameBufferFormat& other);
  ~OvFrameBufferFormat();

  bool operator==(const OvFrameBufferFormat& other) const;
  bool operator!=(const OvFrameBufferFormat& other) const { return !(*this == other); }

  uint8_t getNbColorBuffer() const { return mNbColorBuffer; }
  void setNbColorBuffer(uint8_t count) { mNbColorBuffer = count; }
  OvPixelFormat* getColorBufferPixelFormat() const { return mColorBufferPixelFormat.get(); }
  // Each setter references the new format before it releases the old one.
  void setColorBufferPixelFormat(OvPixelFormat* format) { replace(mColorBufferPixelFormat, format); }
  OvPixelFormat* getZBufferPixelFormat() const { return mZBufferPixelFormat.get(); }
  void setZBufferPixelFormat(OvPixelFormat* format) { replace(mZBufferPixelFormat, format); }
  OvPixelFormat* getStencilBufferPixelFormat() const { return mStencilBufferPixelFormat.get(); }
  void setStencilBufferPixelFormat(OvPixelFormat* format) { replace(mStencilBufferPixelFormat, format); }

  bool hasZBuffer() const { return mZBufferPixelFormat != nullptr; }
  bool hasStencilBuffer() const { return mStencilBufferPixelFormat != nullptr; }
  // At least one colour buffer and a colour format.
  bool isValid() const { return mNbColorBuffer != 0 && mColorBufferPixelFormat != nullptr; }

private:
  static void replace(OvGraphicsObjectPointer<OvPixelFormat>& member, OvPixelFormat* format);

  uint8_t mNbColorBuffer = 0;
  OvGraphicsObjectPointer<OvPixelFormat> mColorBufferPixelFormat;
  OvGraphicsObjectPointer<OvPixelFormat> mZBufferPixelFormat;
  OvGraphicsObjectPointer<OvPixelFormat> mStencilBufferPixelFormat;
};

} // namespace OvGraphics
