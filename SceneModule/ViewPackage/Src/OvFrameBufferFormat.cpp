/*
 * Holds a colour buffer count with three optional pixel formats, whose references are counted by
 * hand. Construction, assignment and destruction change the format pointers only through
 * replace(), so the counts stay balanced.
 */
#include "ViewPackage/OvFrameBufferFormat.h"

#include "GraphicsPackage/OvPixelFormat.h"

namespace OvGraphics {

OvFrameBufferFormat::OvFrameBufferFormat(uint8_t nbColorBuffer, OvPixelFormat* color, OvPixelFormat* zBuffer,
                                         OvPixelFormat* stencil)
  : mNbColorBuffer(nbColorBuffer)
{
  // replace() gives back whatever the member held, so the three pointers must already be null at
  // this point.
  replace(mColorBufferPixelFormat, color);
  replace(mZBufferPixelFormat, zBuffer);
  replace(mStencilBufferPixelFormat, stencil);
}

OvFrameBufferFormat::OvFrameBufferFormat(const OvFrameBufferFormat& other)
  : OvFrameBufferFormat(other.mNbColorBuffer, other.mColorBufferPixelFormat, other.mZBufferPixelFormat,
                        other.mStencilBufferPixelFormat)
{
}

OvFrameBufferFormat& OvFrameBufferFormat::operator=(const OvFrameBufferFormat& other)
{
  mNbColorBuffer = other.mNbColorBuffer;
  replace(mColorBufferPixelFormat, other.mColorBufferPixelFormat);
  replace(mZBufferPixelFormat, other.mZBufferPixelFormat);
  replace(mStencilBufferPixelFormat, other.mStencilBufferPixelFormat);
  return *this;
}

OvFrameBufferFormat::~OvFrameBufferFormat()
{
  // A null replacement just gives back the reference held.
  replace(mColorBufferPixelFormat, nullptr);
  replace(mZBufferPixelFormat, nullptr);
  replace(mStencilBufferPixelFormat, nullptr);
}

bool OvFrameBufferFormat::operator==(const OvFrameBufferFormat& other) const
{
  // Formats are compared by address: two separate pixel format objects with the same content count
  // as different.
  return mNbColorBuffer == other.mNbColorBuffer && mColorBufferPixelFormat == other.mColorBufferPixelFormat &&
         mZBufferPixelFormat == other.mZBufferPixelFormat &&
         mStencilBufferPixelFormat == other.mStencilBufferPixelFormat;
}

void OvFrameBufferFormat::replace(OvPixelFormat*& member, OvPixelFormat* format)
{
  // Referenced first: the new format may be the old one, held only here.
  if (format != nullptr)
    format->addReference();
  // The member is switched over before the old format is released, so it no longer points at an
  // object that may go away.
  OvPixelFormat* old = member;
  member = format;
  if (old != nullptr) {
    old->removeReference();
    old->destroy(true);
  }
}

} // namespace OvGraphics
