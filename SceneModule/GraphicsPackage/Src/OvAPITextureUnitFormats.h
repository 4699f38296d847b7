#pragma once

// The transfer formats, alignments, regions, pack scopes and reports that the texture unit's
// uploads, read-backs and parameters share. Internal to the graphics package.

#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/OvColorCanvasUnit.h"
#include "GraphicsPackage/OvDepthCanvasUnit.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvProgramSection.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/OvException.h"
#include "ResourcePackage/OvBufferObject.h"
#include "ObjectPackage/OvURL.h"
#include "GraphicsPackage/OvFrameBufferCanvasUnit.h"
#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "MathPackage/OvMathUtils.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "GraphicsPackage/Src/OvGLEntryPoints.h"
#include <GL/glu.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace OvGraphics {
namespace Detail {

inline void warn(const std::string& message)
{
  OvGraphicsError::create(OvFoundation::OvError::eWarning, message, OvGraphicsError::eTexture, nullptr);
}

inline void reportNormal(const std::string& message)
{
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::eTexture,
                          manager != nullptr ? manager->editCurrent() : nullptr);
}

inline void warnCurrent(const std::string& message)
{
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  OvGraphicsError::create(OvFoundation::OvError::eWarning, message, OvGraphicsError::eTexture,
                          manager != nullptr ? manager->editCurrent() : nullptr);
}

inline const OvGraphicsDeviceCapabilities* currentCapabilities(const OvTextureSection& section)
{
  const OvGraphicsDevice* device = section.getGraphicsDevice();
  if (device == nullptr || device->getBoard() == nullptr)
    return nullptr;
  return &device->getBoard()->getCapabilities();
}

// Internal format, transfer format and transfer type of each device pixel format, by its
// position in gDevicePixelFormatNames; rows from 74 on are internal formats only.
typedef OvAPITextureUnit::OvDevicePixelFormatDescriptor OvGLDescriptor;

const OvGLDescriptor cDescriptors[OvPixelFormat::cNbDevicePixelFormats] = {
    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {GL_RED, GL_RED, GL_UNSIGNED_BYTE},
    {GL_RED, GL_RED, GL_UNSIGNED_SHORT},
    {GL_RED, GL_RED, GL_UNSIGNED_INT},
    // OpenGL keeps no texture of green or blue alone: such a level is held in RGB, its other
    // channels 0, and its own channel moves in and out through the transfer format.
    {GL_RGB8, GL_GREEN, GL_UNSIGNED_BYTE},
    {GL_RGB16, GL_GREEN, GL_UNSIGNED_SHORT},
    {GL_RGB, GL_GREEN, GL_UNSIGNED_INT},
    {GL_RGB8, GL_BLUE, GL_UNSIGNED_BYTE},
    {GL_RGB16, GL_BLUE, GL_UNSIGNED_SHORT},
    {GL_RGB, GL_BLUE, GL_UNSIGNED_INT},
    {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_ALPHA16, GL_ALPHA, GL_UNSIGNED_SHORT},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_INT},
    {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE16, GL_LUMINANCE, GL_UNSIGNED_SHORT},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_INT},
    {GL_COLOR_INDEX8_EXT, GL_COLOR_INDEX, GL_UNSIGNED_BYTE},
    {GL_COLOR_INDEX16_EXT, GL_COLOR_INDEX, GL_UNSIGNED_SHORT},
    {GL_COLOR_INDEX, GL_COLOR_INDEX, GL_UNSIGNED_INT},
    {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE16_ALPHA16, GL_LUMINANCE_ALPHA, GL_UNSIGNED_SHORT},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_INT},
    {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB16, GL_RGB, GL_UNSIGNED_SHORT},
    {GL_RGB, GL_RGB, GL_UNSIGNED_INT},
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_INT},
    // Packed pixels: the first component of a name lies in the lowest bits (the pixel layout of
    // OvPixelFormat), which OpenGL's _REV types read in the order of their transfer format and
    // its other packed types in the reverse order.
    {GL_R3_G3_B2, GL_RGB, GL_UNSIGNED_BYTE_2_3_3_REV},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE_3_3_2},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5_REV},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {GL_RGB, GL_BGR, GL_UNSIGNED_BYTE},
    {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {GL_RGBA, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {GL_RGBA, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8},
    {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8},
    {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
    {GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_INT_10_10_10_2},
    {GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_10_10_10_2},
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_UNSIGNED_BYTE},
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_UNSIGNED_BYTE},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_UNSIGNED_BYTE},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_UNSIGNED_BYTE},
    {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE},
    {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
    {GL_ALPHA16F_ARB, GL_ALPHA, GL_HALF_FLOAT},
    {GL_ALPHA32F_ARB, GL_ALPHA, GL_FLOAT},
    {GL_LUMINANCE16F_ARB, GL_LUMINANCE, GL_HALF_FLOAT},
    {GL_LUMINANCE32F_ARB, GL_LUMINANCE, GL_FLOAT},
    {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE16_ALPHA16, GL_LUMINANCE_ALPHA, GL_UNSIGNED_SHORT},
    {GL_LUMINANCE_ALPHA16F_ARB, GL_LUMINANCE_ALPHA, GL_HALF_FLOAT},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_INT},
    {GL_LUMINANCE_ALPHA32F_ARB, GL_LUMINANCE_ALPHA, GL_FLOAT},
    {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB16, GL_RGB, GL_UNSIGNED_SHORT},
    {GL_RGB16F, GL_RGB, GL_HALF_FLOAT},
    {GL_RGB, GL_RGB, GL_UNSIGNED_INT},
    {GL_RGB32F, GL_RGB, GL_FLOAT},
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT},
    {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_INT},
    {GL_RGBA32F, GL_RGBA, GL_FLOAT},
    {GL_DEPTH_COMPONENT24, 0, 0},
    {GL_ALPHA4, 0, 0},
    {GL_ALPHA12, 0, 0},
    {GL_LUMINANCE4, 0, 0},
    {GL_LUMINANCE12, 0, 0},
    {GL_LUMINANCE4_ALPHA4, 0, 0},
    {GL_LUMINANCE6_ALPHA2, 0, 0},
    {GL_LUMINANCE12_ALPHA4, 0, 0},
    {GL_LUMINANCE12_ALPHA12, 0, 0},
    {GL_RGB2_EXT, 0, 0},
    {GL_RGB4, 0, 0},
    {GL_RGB5, 0, 0},
    {GL_RGB10, 0, 0},
    {GL_RGB12, 0, 0},
    {GL_RGBA2, 0, 0},
    {GL_RGBA12, 0, 0},
    {GL_COLOR_INDEX1_EXT, 0, 0},
    {GL_COLOR_INDEX2_EXT, 0, 0},
    {GL_COLOR_INDEX4_EXT, 0, 0},
    {GL_COLOR_INDEX12_EXT, 0, 0},
};

// The descriptor of an image: transfer format and type of its pixel format, internal format
// of its device pixel format; zeros where a device format is missing.
inline OvGLDescriptor descriptorOf(const OvPixelFormat& format, const OvPixelFormat& deviceFormat)
{
  OvGLDescriptor descriptor = {0, 0, 0};
  const int32_t transfer = format.getTransferDevicePixelFormat();
  const int32_t resident = deviceFormat.getResidentDevicePixelFormat();
  if (transfer >= 0 && transfer < OvPixelFormat::cNbDevicePixelFormats) {
    descriptor.format = cDescriptors[transfer].format;
    descriptor.type = cDescriptors[transfer].type;
  }
  if (resident >= 0 && resident < OvPixelFormat::cNbDevicePixelFormats)
    descriptor.internalFormat = cDescriptors[resident].internalFormat;
  return descriptor;
}

inline OvGLDescriptor descriptorOf(const OvImage& image)
{
  return descriptorOf(image.getPixelFormat(), image.getDevicePixelFormat());
}

// The unpack alignment for a texel of s bytes.
inline GLint alignmentFor(uint32_t s)
{
  switch (s) {
  case 2:
  case 4:
  case 8:
    return GLint(s);
  case 6:
    return 2;
  case 12:
  case 16:
    return 4;
  default:
    return 1;
  }
}

// Compressed images reach the driver (and come back) only through its compression entry
// points, which need compression support and the S3TC formats all compressed images use.
inline bool compressionAvailable()
{
  const OvGraphics::OpenGL::OvSupportedExtensions& ext = OvGraphics::OpenGL::getSupportedExtensions();
  return (ext.OpenGL13 || ext.ARB_texture_compression) && ext.EXT_texture_compression_s3tc;
}

inline bool isMipmapFilter(OvTexture::OvMinifyFilter filter)
{
  return filter >= OvTexture::eMinNearestMipmapNearest;
}

} // namespace Detail
} // namespace OvGraphics

namespace OvGraphics {
namespace Detail {

// The part of a region that lies inside a level of w × h × d texels (sizes of 0 count as 1);
// false when nothing is left.
struct OvRegion
{
  GLint x, y, z;
  GLsizei w, h, d;
};

inline bool clipRegion(const OvFoundation::OvBox<int>& box, uint32_t width, uint32_t height, uint32_t depth,
                       OvRegion& region)
{
  const OvFoundation::OvVec3<int>& offset = box.getCenter();
  const OvFoundation::OvVec3<int>& size = box.getSize();
  const int64_t limits[3] = {int64_t(std::max<uint32_t>(width, 1)), int64_t(std::max<uint32_t>(height, 1)),
                             int64_t(std::max<uint32_t>(depth, 1))};
  int64_t start[3];
  int64_t end[3];
  for (int i = 0; i < 3; ++i) {
    start[i] = std::max<int64_t>(offset[i], 0);
    end[i] = std::min<int64_t>(int64_t(offset[i]) + int64_t(size[i]), limits[i]);
    if (end[i] <= start[i])
      return false;
  }
  region = {GLint(start[0]),
            GLint(start[1]),
            GLint(start[2]),
            GLsizei(end[0] - start[0]),
            GLsizei(end[1] - start[1]),
            GLsizei(end[2] - start[2])};
  return true;
}

// Unpack state for a region taken at its place inside the image's tightly packed pixels;
// restores the driver's values when it goes.
class OvUnpackScope
{
public:
  OvUnpackScope(GLint alignment, const OvImage& image, const OvRegion* region, bool volume)
    : mVolume(volume)
  {
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &mAlignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &mRowLength);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &mSkipPixels);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &mSkipRows);
    if (volume) {
      glGetIntegerv(GL_UNPACK_IMAGE_HEIGHT, &mImageHeight);
      glGetIntegerv(GL_UNPACK_SKIP_IMAGES, &mSkipImages);
    }
    const GLint border = image.hasBorder() ? 2 : 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, region != nullptr ? GLint(image.getWidth()) + border : 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, region != nullptr ? region->x : 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, region != nullptr ? region->y : 0);
    if (volume) {
      glPixelStorei(GL_UNPACK_IMAGE_HEIGHT,
                    region != nullptr ? GLint(std::max<uint32_t>(image.getHeight(), 1)) + border : 0);
      glPixelStorei(GL_UNPACK_SKIP_IMAGES, region != nullptr ? region->z : 0);
    }
  }
  ~OvUnpackScope()
  {
    glPixelStorei(GL_UNPACK_ALIGNMENT, mAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, mRowLength);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, mSkipPixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, mSkipRows);
    if (mVolume) {
      glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, mImageHeight);
      glPixelStorei(GL_UNPACK_SKIP_IMAGES, mSkipImages);
    }
  }

private:
  bool mVolume;
  GLint mAlignment = 4, mRowLength = 0, mSkipPixels = 0, mSkipRows = 0, mImageHeight = 0, mSkipImages = 0;
};

// The bytes a level of w × h × d texels of s bytes occupies with rows aligned to a.
inline uint64_t alignedSize(uint64_t w, uint64_t h, uint64_t d, uint32_t s, GLint a)
{
  const uint64_t row = (w * s + uint64_t(a) - 1) / uint64_t(a) * uint64_t(a);
  return row * std::max<uint64_t>(h, 1) * std::max<uint64_t>(d, 1);
}

// Whether the image's pixels hold its whole level at the alignment given.
inline bool holdsLevel(const OvImage& image, GLint alignment)
{
  if (image.getData() == nullptr)
    return false;
  if (image.getPixelFormat().isCompressed())
    return true;
  const uint64_t b = image.hasBorder() ? 2u : 0u;
  const uint32_t texel = image.getPixelFormat().getBlockSize() / 8;
  const uint64_t h = image.getHeight() != 0 ? image.getHeight() + b : 1;
  const uint64_t d = image.getDepth() != 0 ? image.getDepth() + b : 1;
  return alignedSize(image.getWidth() + b, h, d, texel, alignment) <= image.getSize();
}

} // namespace Detail
} // namespace OvGraphics

namespace OvGraphics {
namespace Detail {

inline void reportMovement(const char* message)
{
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::eTexture, nullptr);
}

// The device pixel format whose internal format the driver names; -1 when none. A level held
// in RGB is one of the RGB formats, never a green or blue one.
inline int32_t devicePixelFormatOf(GLint internalFormat)
{
  for (int32_t i = 0; i < OvPixelFormat::cNbDevicePixelFormats; ++i)
    if (GLint(cDescriptors[i].internalFormat) == internalFormat && cDescriptors[i].format != GL_GREEN &&
        cDescriptors[i].format != GL_BLUE)
      return i;
  return -1;
}

// A read of colour pixels as luminance: OpenGL sums red, green and blue into it, so that a
// grey drawn from a luminance image would come back three times as bright (and saturate). The
// luminance of such a read is the red channel, as it is for a luminance texture; the driver's
// scales are back when the scope goes.
class OvLuminanceReadScope
{
public:
  explicit OvLuminanceReadScope(GLenum format)
    : mActive(format == GL_LUMINANCE || format == GL_LUMINANCE_ALPHA)
  {
    if (!mActive)
      return;
    glGetFloatv(GL_GREEN_SCALE, &mGreen);
    glGetFloatv(GL_BLUE_SCALE, &mBlue);
    glPixelTransferf(GL_GREEN_SCALE, 0.0f);
    glPixelTransferf(GL_BLUE_SCALE, 0.0f);
  }
  ~OvLuminanceReadScope()
  {
    if (!mActive)
      return;
    glPixelTransferf(GL_GREEN_SCALE, mGreen);
    glPixelTransferf(GL_BLUE_SCALE, mBlue);
  }
  OvLuminanceReadScope(const OvLuminanceReadScope&) = delete;
  OvLuminanceReadScope& operator=(const OvLuminanceReadScope&) = delete;

private:
  bool mActive;
  GLfloat mGreen = 1.0f;
  GLfloat mBlue = 1.0f;
};

// Pack alignment for a read-back; restores the driver's value when it goes.
class OvPackScope
{
public:
  explicit OvPackScope(GLint alignment, GLint rowLength = 0)
  {
    glGetIntegerv(GL_PACK_ALIGNMENT, &mAlignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &mRowLength);
    glGetIntegerv(GL_PACK_SKIP_PIXELS, &mSkipPixels);
    glGetIntegerv(GL_PACK_SKIP_ROWS, &mSkipRows);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  }
  ~OvPackScope()
  {
    glPixelStorei(GL_PACK_ALIGNMENT, mAlignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, mRowLength);
    glPixelStorei(GL_PACK_SKIP_PIXELS, mSkipPixels);
    glPixelStorei(GL_PACK_SKIP_ROWS, mSkipRows);
  }

private:
  GLint mAlignment = 4;
  GLint mRowLength = 0;
  GLint mSkipPixels = 0;
  GLint mSkipRows = 0;
};

} // namespace Detail
} // namespace OvGraphics
