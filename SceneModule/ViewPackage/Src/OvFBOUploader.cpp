/*
 * Reads the colour pixels of a framebuffer object back into an image through two pixel pack
 * buffers used in turn. Each grabBuffer() starts a read into one buffer and copies the previous
 * read out of the other, so the image runs one grab behind. resize() makes the buffers and the
 * image, and must follow setOutFormat() before anything can be grabbed. A width of zero marks an
 * uploader without buffers, and the GL calls need a current context.
 */
#include "ViewPackage/OvFBOUploader.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvImage.h"

#include "GraphicsPackage/Src/OvGLEntryPoints.h"

#include <algorithm>
#include <cstring>

namespace OvGraphics {

namespace {

const char* formatName(OvFBOUploader::OvFormat format)
{
  switch (format) {
  case OvFBOUploader::eR8G8B8:
    return "R8G8B8";
  case OvFBOUploader::eB8G8R8:
    return "B8G8R8";
  case OvFBOUploader::eB8G8R8A8:
    return "B8G8R8A8";
  default:
    return "R8G8B8A8";
  }
}

// Must name the same layout as formatName(), since grabbed bytes are copied into the image
// unconverted; both fall back to RGBA.
GLenum glFormat(OvFBOUploader::OvFormat format)
{
  switch (format) {
  case OvFBOUploader::eR8G8B8:
    return GL_RGB;
  case OvFBOUploader::eB8G8R8:
    return GL_BGR;
  case OvFBOUploader::eB8G8R8A8:
    return GL_BGRA;
  default:
    return GL_RGBA;
  }
}

} // namespace

OvFBOUploader::OvFBOUploader() = default;

OvFBOUploader::~OvFBOUploader()
{
  destroyImage();
  // An uploader that was never sized makes no GL call here.
  if (mWidth != 0)
    deletePixelBuffers();
}

void OvFBOUploader::setOutFormat(OvFormat format)
{
  if (format != eR8G8B8 && format != eB8G8R8 && format != eB8G8R8A8)
    format = eR8G8B8A8;
  mOutFormat = format;
  mGLFormat = glFormat(format);
  if (mWidth != 0)
    deletePixelBuffers();
  // With the size at zero, the next resize() rebuilds even for the dimensions used before, and
  // grabBuffer() does nothing until then.
  mWidth = 0;
  mHeight = 0;
  mHasPendingRead = false;
}

void OvFBOUploader::resize(unsigned width, unsigned height)
{
  if (width == mWidth && height == mHeight)
    return;
  if (mWidth != 0)
    deletePixelBuffers();
  // Worked out here rather than in setOutFormat(), which forces a new resize() anyway.
  mBytesPerPixel = (mOutFormat == eR8G8B8 || mOutFormat == eB8G8R8) ? 3u : 4u;
  mHasPendingRead = false;
  mCurrentBuffer = 0;
  destroyImage();
  mWidth = width;
  mHeight = height;
  if (width == 0 || height == 0) {
    mWidth = 0;
    mHeight = 0;
    return;
  }
  // Widened before multiplying, as 65536 x 65536 would wrap to 0 in 32 bits. An RGBA canvas of
  // 1920 x 1080 takes 8294400 bytes.
  const GLsizeiptr size = GLsizeiptr(uint64_t(width) * height * mBytesPerPixel);
  GLint previous = 0;
  glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &previous);
  glGenBuffers(2, mPixelBuffers);
  for (GLuint buffer : mPixelBuffers) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    glBufferData(GL_PIXEL_PACK_BUFFER, size, nullptr, GL_STREAM_READ);
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(previous));
  if (OvPixelFormat* format = OvPixelFormat::create(formatName(mOutFormat))) {
    mImage.reset(OvImage::create(*format, width, height, 0, false, true));
    if (mImage != nullptr)
      mImageData = mImage->editData();
  }
}

void OvFBOUploader::grabBuffer()
{
  if (mWidth == 0 || mPixelBuffers[0] == 0)
    return;
  // Flips between the two buffers: 1 - 0 gives 1, 1 - 1 gives 0.
  const uint32_t next = 1u - mCurrentBuffer;
  GLint previousRead = 0;
  GLint previousPack = 0;
  GLint previousAlignment = 4;
  GLint previousRowLength = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
  glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &previousPack);
  glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
  glGetIntegerv(GL_PACK_ROW_LENGTH, &previousRowLength);
  // Packed lines: the buffers hold width times bytes-per-pixel per line, and an alignment of
  // four would write past them for RGB widths that are not a multiple of four.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, mFramebufferObject);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, mPixelBuffers[mCurrentBuffer]);
  // While a pack buffer is bound, the null pointer means byte offset 0 in that buffer, not client
  // memory.
  glReadPixels(0, 0, GLsizei(mWidth), GLsizei(mHeight), mGLFormat, GL_UNSIGNED_BYTE, nullptr);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
  // The first grab after a resize fills buffer 0 and leaves the image untouched; the second fills
  // buffer 1 and copies buffer 0.
  if (mHasPendingRead) {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, mPixelBuffers[next]);
    const void* pixels = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    // If mapping fails, the image keeps its earlier content and the GL state is still restored
    // below.
    if (pixels != nullptr) {
      if (mImage != nullptr && mImageData != nullptr) {
        // Line by line: the image may pad its lines, the buffer does not.
        const uint64_t packedLine = uint64_t(mWidth) * mBytesPerPixel;
        const uint64_t imageLine = mImage->getLineSizeInBytes();
        const uint64_t imageSize = mImage->getSize();
        if (imageLine == packedLine) {
          std::memcpy(mImageData, pixels, size_t(std::min<uint64_t>(imageSize, packedLine * mHeight)));
        } else {
          for (uint32_t y = 0; y < mHeight && (y + 1) * imageLine <= imageSize; ++y)
            std::memcpy(mImageData + y * imageLine, static_cast<const unsigned char*>(pixels) + y * packedLine,
                        size_t(std::min(packedLine, imageLine)));
        }
      }
      glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(previousPack));
  glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
  glPixelStorei(GL_PACK_ROW_LENGTH, previousRowLength);
  mCurrentBuffer = next;
  mHasPendingRead = true;
}

void OvFBOUploader::deletePixelBuffers()
{
  if (mPixelBuffers[0] != 0 || mPixelBuffers[1] != 0)
    glDeleteBuffers(2, mPixelBuffers);
  mPixelBuffers[0] = 0;
  mPixelBuffers[1] = 0;
  mHasPendingRead = false;
}

void OvFBOUploader::destroyImage()
{
  if (mImage == nullptr)
    return;
  // The image's bytes are forgotten before the image goes.
  mImageData = nullptr;
  mImage = nullptr;
}

} // namespace OvGraphics
