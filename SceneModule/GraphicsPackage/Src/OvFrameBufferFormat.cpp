/*
 * Describes a frame buffer as a number of colour buffers plus one pixel format each for colour,
 * depth and stencil. The pixel formats are shared, not duplicated: construction from arguments,
 * copying, assignment and destruction all go through replace(), which resets a smart pointer to
 * the given object or to null.
 */
#include "GraphicsPackage/OvFrameBufferFormat.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"

namespace OvGraphics {

OvFrameBufferFormat::OvFrameBufferFormat() = default;

OvFrameBufferFormat::OvFrameBufferFormat(uint8_t nbColorBuffer, OvPixelFormat* color, OvPixelFormat* zBuffer,
                                         OvPixelFormat* stencil)
  : mNbColorBuffer(nbColorBuffer)
{
  replace(mColorBufferPixelFormat, color);
  replace(mZBufferPixelFormat, zBuffer);
  replace(mStencilBufferPixelFormat, stencil);
}

OvFrameBufferFormat::OvFrameBufferFormat(const OvFrameBufferFormat& other)
  : OvFrameBufferFormat(other.mNbColorBuffer, other.mColorBufferPixelFormat.get(), other.mZBufferPixelFormat.get(),
                        other.mStencilBufferPixelFormat.get())
{
}

OvFrameBufferFormat& OvFrameBufferFormat::operator=(const OvFrameBufferFormat& other)
{
  mNbColorBuffer = other.mNbColorBuffer;
  replace(mColorBufferPixelFormat, other.mColorBufferPixelFormat.get());
  replace(mZBufferPixelFormat, other.mZBufferPixelFormat.get());
  replace(mStencilBufferPixelFormat, other.mStencilBufferPixelFormat.get());
  return *this;
}

OvFrameBufferFormat::~OvFrameBufferFormat()
{
  replace(mColorBufferPixelFormat, nullptr);
  replace(mZBufferPixelFormat, nullptr);
  replace(mStencilBufferPixelFormat, nullptr);
}

// Pixel formats are compared by identity. Two separate OvPixelFormat objects with the same
// settings make the comparison fail, while a copy of this object equals it because both hold the
// same pointers.
bool OvFrameBufferFormat::operator==(const OvFrameBufferFormat& other) const
{
  return mNbColorBuffer == other.mNbColorBuffer &&
         mColorBufferPixelFormat.get() == other.mColorBufferPixelFormat.get() &&
         mZBufferPixelFormat.get() == other.mZBufferPixelFormat.get() &&
         mStencilBufferPixelFormat.get() == other.mStencilBufferPixelFormat.get();
}

void OvFrameBufferFormat::replace(OvGraphicsObjectPointer<OvPixelFormat>& member, OvPixelFormat* format)
{
  member.reset(format);
}

} // namespace OvGraphics
