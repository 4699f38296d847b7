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
#include "SystemPackage/OvURL.h"
#include "ViewPackage/OvFrameBufferCanvasUnit.h"
#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvGraphicsBoard.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvGraphicsError.h"
#include "GraphicsPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvSupportedExtensions.h"
#include "GraphicsPackage/OvTextureSection.h"
#include "GraphicsPackage/OvTransformSection.h"
#include "MathPackage/OvMathUtils.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTextureTransformer.h"
#include "ResourcePackage/OvTextureUnitState.h"

#include <epoxy/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace OvGraphics;
using OvFoundation::OvActivationState;

const uint32_t OvAPITextureUnit::msTextureTypeTable[4] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D,
                                                          GL_TEXTURE_CUBE_MAP};
const uint32_t OvAPITextureUnit::msCubeTextureFaceTable[6] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
const uint32_t OvAPITextureUnit::msTextureMinifyFilterTable[6] = {GL_NEAREST,
                                                                  GL_LINEAR,
                                                                  GL_NEAREST_MIPMAP_NEAREST,
                                                                  GL_NEAREST_MIPMAP_LINEAR,
                                                                  GL_LINEAR_MIPMAP_NEAREST,
                                                                  GL_LINEAR_MIPMAP_LINEAR};
const uint32_t OvAPITextureUnit::msTextureMagnifyFilterTable[2] = {GL_NEAREST, GL_LINEAR};
uint32_t OvAPITextureUnit::msTextureWrapModeTable[5] = {GL_REPEAT, GL_CLAMP, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER,
                                                        GL_MIRRORED_REPEAT};
const uint32_t OvAPITextureUnit::msDepthCompareFunctionTable[3] = {GL_LEQUAL, GL_LEQUAL, GL_GEQUAL};
const uint32_t OvAPITextureUnit::msTextureCoordinatesTable[4] = {GL_S, GL_T, GL_R, GL_Q};
const uint32_t OvAPITextureUnit::msTextureGenCoordinatesTable[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
                                                                    GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
const uint32_t OvAPITextureUnit::msCoordGenModeTable[5] = {GL_NORMAL_MAP, GL_REFLECTION_MAP, GL_SPHERE_MAP,
                                                           GL_OBJECT_LINEAR, GL_EYE_LINEAR};
const uint32_t OvAPITextureUnit::msPlaneNameTable[5] = {0, 0, 0, GL_OBJECT_PLANE, GL_EYE_PLANE};
const uint32_t OvAPITextureUnit::msTextureBlendUsageTable[4] = {GL_TEXTURE, GL_PREVIOUS, GL_PRIMARY_COLOR, GL_CONSTANT};

namespace {

void warn(const std::string& message)
{
  OvGraphicsError::create(OvFoundation::OvError::eWarning, message, OvGraphicsError::eTexture, nullptr);
}

void reportNormal(const std::string& message)
{
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::eTexture,
                          manager != nullptr ? manager->editCurrent() : nullptr);
}

void warnCurrent(const std::string& message)
{
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  OvGraphicsError::create(OvFoundation::OvError::eWarning, message, OvGraphicsError::eTexture,
                          manager != nullptr ? manager->editCurrent() : nullptr);
}

const OvGraphicsDeviceCapabilities* currentCapabilities(const OvTextureSection& section)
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
    {GL_GREEN, GL_GREEN, GL_UNSIGNED_BYTE},
    {GL_GREEN, GL_GREEN, GL_UNSIGNED_SHORT},
    {GL_GREEN, GL_GREEN, GL_UNSIGNED_INT},
    {GL_BLUE, GL_BLUE, GL_UNSIGNED_BYTE},
    {GL_BLUE, GL_BLUE, GL_UNSIGNED_SHORT},
    {GL_BLUE, GL_BLUE, GL_UNSIGNED_INT},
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
    {GL_R3_G3_B2, GL_RGB, GL_UNSIGNED_BYTE_3_3_2},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE_2_3_3_REV},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5_REV},
    {GL_RGB, GL_BGR, GL_UNSIGNED_BYTE},
    {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_RGBA, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_RGBA, GL_BGRA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_10_10_10_2},
    {GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_10_10_10_2},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
    {GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV},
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
OvGLDescriptor descriptorOf(const OvPixelFormat& format, const OvPixelFormat& deviceFormat)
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

OvGLDescriptor descriptorOf(const OvImage& image)
{
  return descriptorOf(image.getPixelFormat(), image.getDevicePixelFormat());
}

// The unpack alignment for a texel of s bytes.
GLint alignmentFor(uint32_t s)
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
bool compressionAvailable()
{
  const OvOpenGL::OvSupportedExtensions& ext = OvOpenGL::getSupportedExtensions();
  return (ext.OpenGL13 || ext.ARB_texture_compression) && ext.EXT_texture_compression_s3tc;
}

bool isMipmapFilter(OvTexture::OvMinifyFilter filter)
{
  return filter >= OvTexture::eMinNearestMipmapNearest;
}

} // namespace

namespace {

// The part of a region that lies inside a level of w × h × d texels (sizes of 0 count as 1);
// false when nothing is left.
struct OvRegion
{
  GLint x, y, z;
  GLsizei w, h, d;
};

bool clipRegion(const OvFoundation::OvBox<int>& box, uint32_t width, uint32_t height, uint32_t depth, OvRegion& region)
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
uint64_t alignedSize(uint64_t w, uint64_t h, uint64_t d, uint32_t s, GLint a)
{
  const uint64_t row = (w * s + uint64_t(a) - 1) / uint64_t(a) * uint64_t(a);
  return row * std::max<uint64_t>(h, 1) * std::max<uint64_t>(d, 1);
}

// Whether the image's pixels hold its whole level at the alignment given.
bool holdsLevel(const OvImage& image, GLint alignment)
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

} // namespace

namespace {

void reportMovement(const char* message)
{
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::eTexture, nullptr);
}

// The device pixel format whose internal format the driver names; -1 when none.
int32_t devicePixelFormatOf(GLint internalFormat)
{
  for (int32_t i = 0; i < OvPixelFormat::cNbDevicePixelFormats; ++i)
    if (GLint(cDescriptors[i].internalFormat) == internalFormat)
      return i;
  return -1;
}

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

} // namespace

unsigned OvAPITextureUnit::getFullChainLevelCount(const OvImage& image)
{
  const unsigned border = image.hasBorder() ? 2u : 0u;
  unsigned dimensions[3] = {image.getWidth(), image.getHeight(), image.getDepth()};
  unsigned count = 0;
  switch (image.getImageType()) {
  case OvImage::eImage1D:
    count = 1;
    break;
  case OvImage::eImage2D:
    count = 2;
    break;
  case OvImage::eImage3D:
    count = 3;
    break;
  default:
    return 0;
  }
  unsigned largest = 0;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned size = dimensions[i] > border ? dimensions[i] - border : 0u;
    const unsigned power = OvFoundation::getNearestPowerOfTwo(size, true);
    if (power == 0)
      return 0;
    largest = std::max(largest, power);
  }
  unsigned levels = 1;
  while (largest > 1) {
    largest >>= 1;
    ++levels;
  }
  return levels;
}

namespace {

// The lock of a texture's first image, which holds off the loader threads while the images
// reach the driver, with a reference for its duration; the image may be gone from the set
// when the lock ends.
class OvFirstImageLock
{
public:
  explicit OvFirstImageLock(const OvTexture& texture)
    : mImage(const_cast<OvImage*>(texture.getImageSet(OvTexture::ePositiveX).getImage(0)))
  {
    if (mImage != nullptr && mImage->lock(OvImage::OvLockContext(eRead)))
      mImage->addReference();
    else
      mLocked = false;
  }
  ~OvFirstImageLock()
  {
    if (!mLocked)
      return;
    mImage->unlock();
    mImage->removeReference();
    mImage->destroy(true);
  }
  OvFirstImageLock(const OvFirstImageLock&) = delete;
  OvFirstImageLock& operator=(const OvFirstImageLock&) = delete;

  bool hasImage() const { return mImage != nullptr; }
  bool isLocked() const { return mLocked; }

private:
  OvImage* mImage;
  bool mLocked = true;
};

} // namespace

bool OvAPITextureUnit::setImageSet(const OvTexture& texture, OvTexture::OvTextureType type)
{
  const OvImageSet& set = texture.getImageSet(OvTexture::ePositiveX);
  const OvFirstImageLock lock(texture);
  if (!lock.hasImage())
    return true;
  // Without the lock nothing is uploaded.
  if (!lock.isLocked())
    return false;
  bool uploaded = false;
  if (type == OvTexture::eTexture2D)
    uploaded = set2DImageSet(texture, set, GL_TEXTURE_2D, GL_PROXY_TEXTURE_2D);
  else if (type == OvTexture::eTexture1D)
    uploaded = set1DImageSet(texture, set, GL_TEXTURE_1D, GL_PROXY_TEXTURE_1D);
  else if (type == OvTexture::eCubeTexture) {
    uploaded = true;
    for (unsigned face = 0; face < 6; ++face)
      uploaded = set2DImageSet(texture, texture.getImageSet(static_cast<OvTexture::OvTextureFace>(face)),
                               GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, GL_PROXY_TEXTURE_CUBE_MAP) &&
                 uploaded;
  } else if (type == OvTexture::eTexture3D) {
    uploaded = set3DImageSet(texture, set, GL_TEXTURE_3D, GL_PROXY_TEXTURE_3D);
  }
  return uploaded;
}

namespace {

// Levels wanted by the texture's filter and levels, before the set's own count.
unsigned wantedLevels(const OvTexture& texture)
{
  return isMipmapFilter(texture.getMinifyFilter()) ? texture.getMaximumLevel() + 1 : texture.getBaseLevel() + 1;
}

// What the upload and the update of one image set share: the level counts, the row alignment
// and the driver formats of the set's first image.
struct OvSetPlan
{
  // Levels the texture's filter and levels ask for.
  unsigned wanted = 0;
  // Levels of the chain: 1 when mipmaps are made by hand, at most a full chain.
  unsigned levels = 0;
  // Images in the set.
  unsigned n = 0;
  uint32_t texel = 0;
  GLint alignment = 1;
  OvGLDescriptor descriptor = {0, 0, 0};
  bool compressed = false;
};

// False with "OvAPITextureUnit::<where>() : Invalid pixel format." when the first image has no
// driver formats, or is compressed and the driver takes no compressed images.
bool planSet(const OvTexture& texture, const OvImageSet& set, const char* where, OvSetPlan& plan)
{
  const OvImage& first = *set.getImage(0);
  const OvPixelFormat& format = first.getPixelFormat();
  plan.wanted = wantedLevels(texture);
  plan.levels = isMipmapFilter(texture.getMinifyFilter())
                    ? (texture.isManualMipmapGeneration()
                           ? 1u
                           : std::min(plan.wanted, OvAPITextureUnit::getFullChainLevelCount(first)))
                    : plan.wanted;
  plan.n = set.getNbImages();
  plan.texel = format.getBlockSize() / 8;
  plan.alignment = alignmentFor(plan.texel);
  plan.descriptor = descriptorOf(first);
  plan.compressed = format.isCompressed();
  if (plan.descriptor.internalFormat == 0 || plan.descriptor.format == 0 ||
      (plan.compressed && !compressionAvailable())) {
    reportNormal(std::string("OvAPITextureUnit::") + where + "() : Invalid pixel format.");
    return false;
  }
  return true;
}

// The name an upload report gives an image: its file, else its set's file, else its name.
std::string reportName(const OvImage& image, const OvImageSet& set)
{
  if (!image.getURL().isEmpty())
    return image.getURL().getLocalPath();
  if (!set.getURL().isEmpty())
    return set.getURL().getLocalPath();
  return image.getName();
}

bool settingIsNonZero(const char* name)
{
  const OvFoundation::OvApplicationSetting setting = OvFoundation::OvApplicationSettingsManager::getSetting(name);
  return setting.exist() && setting.getValue() != 0;
}

bool settingIsZero(const char* name)
{
  const OvFoundation::OvApplicationSetting setting = OvFoundation::OvApplicationSettingsManager::getSetting(name);
  return setting.exist() && setting.getValue() == 0;
}

bool nonPowerOfTwoSupported()
{
  return OvOpenGL::getSupportedExtensions().ARB_texture_non_power_of_two;
}

bool isPowerOfTwo(uint32_t value)
{
  return value != 0 && (value & (value - 1)) == 0;
}

// The single compressed image of a mipmap filter keeps one level: no mipmap filter, no
// level above 0.
void dropMipmaps(const OvTexture& texture)
{
  OvTexture& edited = const_cast<OvTexture&>(texture);
  edited.setMaximumLevel(0);
  const OvTexture::OvMinifyFilter filter = texture.getMinifyFilter();
  if (filter == OvTexture::eMinNearestMipmapNearest || filter == OvTexture::eMinNearestMipmapLinear)
    edited.setMinifyFilter(OvTexture::eMinNearest);
  else if (filter == OvTexture::eMinLinearMipmapNearest || filter == OvTexture::eMinLinearMipmapLinear)
    edited.setMinifyFilter(OvTexture::eMinLinear);
}

} // namespace

const char* const OvAPITextureUnit::scMipmapState = "mipmap";
const char* const OvAPITextureUnit::scProxyTexturesState = "proxyTextures";

bool OvAPITextureUnit::checkAndAdjust1DImageSetSize(const OvTexture& texture, OvImageSet& set, unsigned level, uint32_t,
                                                    uint32_t, const OvDevicePixelFormatDescriptor&)
{
  if (!texture.isDeviceResizedAllowed() || nonPowerOfTwoSupported())
    return nonPowerOfTwoSupported();
  const OvImage& image = *set.getImage(level);
  const uint32_t b = image.hasBorder() ? 2u : 0u;
  return image.getWidth() > b && isPowerOfTwo(image.getWidth() - b);
}

bool OvAPITextureUnit::checkAndAdjust3DImageSetSize(const OvTexture& texture, OvImageSet& set, unsigned level, uint32_t,
                                                    uint32_t, const OvDevicePixelFormatDescriptor&)
{
  if (!texture.isDeviceResizedAllowed() || nonPowerOfTwoSupported())
    return nonPowerOfTwoSupported();
  const OvImage& image = *set.getImage(level);
  const uint32_t b = image.hasBorder() ? 2u : 0u;
  for (uint32_t size : {image.getWidth(), image.getHeight(), image.getDepth()})
    if (size <= b || !isPowerOfTwo(size - b))
      return false;
  return true;
}

bool OvAPITextureUnit::checkAndAdjust2DImageSetSize(const OvTexture& texture, OvImageSet& set, unsigned level,
                                                    uint32_t target, uint32_t proxy,
                                                    const OvDevicePixelFormatDescriptor& descriptor)
{
  if (settingIsZero(scProxyTexturesState))
    return checkAndAdjust2DImageSetSizePROXYOFF(texture, set, level, target, proxy, descriptor);
  return fitAndRescale2DImage(texture, set, level, proxy, descriptor);
}

bool OvAPITextureUnit::checkAndAdjust2DImageSetSizePROXYOFF(const OvTexture& texture, OvImageSet& set, unsigned level,
                                                            uint32_t target, uint32_t,
                                                            const OvDevicePixelFormatDescriptor& descriptor)
{
  return fitAndRescale2DImage(texture, set, level, target, descriptor);
}

// Tries the level at decreasing sizes on the trial target (a proxy, or the real target that
// the next upload defines again) until the driver takes one, then rescales the image to it.
bool OvAPITextureUnit::fitAndRescale2DImage(const OvTexture& texture, OvImageSet& set, unsigned level, uint32_t trial,
                                            const OvDevicePixelFormatDescriptor& descriptor)
{
  if (!texture.isDeviceResizedAllowed())
    return nonPowerOfTwoSupported();
  const OvImage& image = *set.getImage(level);
  const uint32_t w0 = image.getWidth();
  const uint32_t h0 = std::max<uint32_t>(image.getHeight(), 1);
  const uint32_t b = image.hasBorder() ? 1u : 0u;
  const bool npot = nonPowerOfTwoSupported();
  uint32_t w = w0 > 2 * b ? w0 - 2 * b : 0;
  uint32_t h = h0 > 2 * b ? h0 - 2 * b : 0;
  if (!npot) {
    w = OvFoundation::getNearestPowerOfTwo(w, true);
    h = OvFoundation::getNearestPowerOfTwo(h, true);
  }
  while (w != 0 && h != 0) {
    glTexImage2D(trial, GLint(level), GLint(descriptor.internalFormat), GLsizei(w + 2 * b), GLsizei(h + 2 * b),
                 GLint(b), descriptor.format, descriptor.type, nullptr);
    GLint readW = 0;
    GLint readH = 0;
    glGetTexLevelParameteriv(trial, GLint(level), GL_TEXTURE_WIDTH, &readW);
    glGetTexLevelParameteriv(trial, GLint(level), GL_TEXTURE_HEIGHT, &readH);
    const bool wOk = readW == GLint(w + 2 * b);
    const bool hOk = readH == GLint(h + 2 * b);
    if (wOk || hOk)
      break;
    w /= 2;
    h /= 2;
  }
  if (w + 2 * b == w0 && h + 2 * b == h0)
    return true;
  const OvPixelFormat& format = image.getPixelFormat();
  if (format.isCompressed() || format.isPaletted() || w == 0 || h == 0)
    return false;
  const uint32_t nw = w + 2 * b;
  const uint32_t nh = h + 2 * b;
  // gluScaleImage reads and writes whole rows at the unpack and pack alignments.
  GLint alignment = alignmentFor(format.getBlockSize() / 8);
  if (!holdsLevel(image, alignment))
    return false;
  warnCurrent(std::string("Rescaling 2D texture <") + format.getFormatName() + "> \"" + reportName(image, set) +
              "\" from " + std::to_string(w0) + "x" + std::to_string(h0) + " to " + std::to_string(nw) + "x" +
              std::to_string(nh) + ".");
  OvImage* scaled = OvImage::create(format, image.getDevicePixelFormat(), nw, nh, 0, image.hasBorder(), true);
  if (scaled == nullptr)
    return false;
  scaled->setURL(image.getURL());
  {
    OvPackScope pack(alignment);
    OvUnpackScope unpack(alignment, image, nullptr, false);
    gluScaleImage(descriptor.format, GLint(w0), GLint(h0), descriptor.type, image.getData(), GLint(nw), GLint(nh),
                  descriptor.type, scaled->editData());
  }
  set.setImage(*scaled, level);
  return true;
}

bool OvAPITextureUnit::set2DImageSet(const OvTexture& texture, const OvImageSet& constSet, uint32_t target,
                                     uint32_t proxy)
{
  // The size checks may put rescaled images in the texture's own set.
  OvImageSet& set = const_cast<OvImageSet&>(constSet);
  const OvImage* first = set.getImage(0);
  if (first == nullptr)
    return false;
  if (first->getPixelFormat().isPaletted()) {
    reportNormal("OvAPITextureUnit::set2DImageSet() : Paletted images are not uploaded by this device.");
    return false;
  }
  OvSetPlan plan;
  if (!planSet(texture, set, "set2DImageSet", plan))
    return false;
  glPixelStorei(GL_UNPACK_ALIGNMENT, plan.alignment);
  const OvDevicePixelFormatDescriptor& descriptor = plan.descriptor;
  const bool check = mSection.isCheckEnabled();
  auto refused = [&](const OvImage& image) {
    reportNormal(std::string("Could not rescale 2D texture <") + image.getPixelFormat().getFormatName() + "> \"" +
                 reportName(image, set) + "\" from " + std::to_string(image.getWidth()) + "x" +
                 std::to_string(image.getHeight()) + " to a valid size.");
  };
  bool chainBuilt = false;
  if (plan.n == 1 && plan.levels != 1) {
    if (plan.compressed) {
      dropMipmaps(texture);
      if (holdsLevel(*first, plan.alignment))
        glCompressedTexImage2D(target, 0, descriptor.internalFormat, GLsizei(first->getWidth()),
                               GLsizei(first->getHeight()), first->hasBorder() ? 1 : 0,
                               GLsizei(uint32_t(first->getSize())), first->getData());
    } else if (check && !checkAndAdjust2DImageSetSize(texture, set, 0, target, proxy, descriptor)) {
      refused(*first);
    } else if (holdsLevel(*set.getImage(0), plan.alignment)) {
      buildChain(target, descriptor.internalFormat, descriptor.format, descriptor.type, *set.getImage(0), plan.texel,
                 plan.levels);
      chainBuilt = true;
    }
  } else {
    for (unsigned i = 0; i < plan.wanted && i < plan.n; ++i) {
      if (set.getImage(i) == nullptr)
        continue;
      if (check && !plan.compressed && !checkAndAdjust2DImageSetSize(texture, set, i, target, proxy, descriptor)) {
        refused(*set.getImage(i));
        continue;
      }
      // Read after the check, which may have put a rescaled image in its place.
      const OvImage* image = set.getImage(i);
      if (!holdsLevel(*image, plan.alignment))
        continue;
      const GLint imageBorder = image->hasBorder() ? 1 : 0;
      if (plan.compressed)
        glCompressedTexImage2D(target, GLint(i), descriptor.internalFormat, GLsizei(image->getWidth()),
                               GLsizei(image->getHeight()), imageBorder, GLsizei(uint32_t(image->getSize())),
                               image->getData());
      else
        glTexImage2D(target, GLint(i), GLint(descriptor.internalFormat), GLsizei(image->getWidth()),
                     GLsizei(std::max<uint32_t>(image->getHeight(), 1)), imageBorder, descriptor.format,
                     descriptor.type, image->getData());
    }
  }
  if (target == GL_TEXTURE_2D && OvOpenGL::getSupportedExtensions().SGIS_generate_mipmap &&
      settingIsNonZero(scMipmapState))
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, chainBuilt ? 1 : 0);
  return true;
}

bool OvAPITextureUnit::set1DImageSet(const OvTexture& texture, const OvImageSet& constSet, uint32_t target,
                                     uint32_t proxy)
{
  OvImageSet& set = const_cast<OvImageSet&>(constSet);
  const OvImage* first = set.getImage(0);
  if (first == nullptr)
    return false;
  OvSetPlan plan;
  if (!planSet(texture, set, "set1DImageSet", plan))
    return false;
  glPixelStorei(GL_UNPACK_ALIGNMENT, plan.alignment);
  const OvDevicePixelFormatDescriptor& descriptor = plan.descriptor;
  const bool check = mSection.isCheckEnabled();
  auto refused = [&](const OvImage& image) {
    reportNormal(std::string("Could not rescale 1D texture <") + image.getPixelFormat().getFormatName() + "> \"" +
                 reportName(image, set) + "\" from " + std::to_string(image.getWidth()) + " to a valid size.");
  };
  if (plan.n == 1 && plan.levels != 1) {
    if (plan.compressed || first->getPixelFormat().isPaletted()) {
      reportNormal(std::string("Mipmaps generation of ") + (plan.compressed ? "compressed" : "paletted") +
                   " format on \"" + reportName(*first, set) + "\" is not yet supported.");
      return false;
    }
    if (check && !checkAndAdjust1DImageSetSize(texture, set, 0, target, proxy, descriptor)) {
      refused(*first);
      return true;
    }
    if (holdsLevel(*first, plan.alignment))
      gluBuild1DMipmaps(target, GLint(descriptor.internalFormat), GLsizei(first->getWidth()), descriptor.format,
                        descriptor.type, first->getData());
    return true;
  }
  if (first->getPixelFormat().isPaletted()) {
    // The colour table would go through glColorTable, which this driver does not offer.
    reportNormal("OvAPITextureUnit::set1DImageSet() : Paletted images are not uploaded by this device.");
    return false;
  }
  for (unsigned i = 0; i < plan.wanted && i < plan.n; ++i) {
    const OvImage* image = set.getImage(i);
    if (image == nullptr)
      continue;
    if (check && !checkAndAdjust1DImageSetSize(texture, set, i, target, proxy, descriptor)) {
      refused(*image);
      continue;
    }
    if (!holdsLevel(*image, plan.alignment))
      continue;
    const GLint imageBorder = image->hasBorder() ? 1 : 0;
    if (plan.compressed)
      glCompressedTexImage1D(target, GLint(i), descriptor.internalFormat, GLsizei(image->getWidth()), imageBorder,
                             GLsizei(uint32_t(image->getSize())), image->getData());
    else
      glTexImage1D(target, GLint(i), GLint(descriptor.internalFormat), GLsizei(image->getWidth()), imageBorder,
                   descriptor.format, descriptor.type, image->getData());
  }
  return true;
}

bool OvAPITextureUnit::set3DImageSet(const OvTexture& texture, const OvImageSet& constSet, uint32_t target,
                                     uint32_t proxy)
{
  OvImageSet& set = const_cast<OvImageSet&>(constSet);
  const OvImage* first = set.getImage(0);
  if (first == nullptr)
    return false;
  // 3D images reach the device only from OpenGL 1.2 on.
  if (!OvOpenGL::getSupportedExtensions().OpenGL12)
    return false;
  OvSetPlan plan;
  if (!planSet(texture, set, "set3DImageSet", plan))
    return false;
  glPixelStorei(GL_UNPACK_ALIGNMENT, plan.alignment);
  if (plan.n == 1 && plan.levels != 1) {
    reportNormal("Mipmaps generation of 3D texture is not implemented.");
    return false;
  }
  if (first->getPixelFormat().isPaletted()) {
    reportNormal("OvAPITextureUnit::set3DImageSet() : Paletted images are not uploaded by this device.");
    return false;
  }
  const OvDevicePixelFormatDescriptor& descriptor = plan.descriptor;
  const bool check = mSection.isCheckEnabled();
  // The image rows and slices are tightly packed at the alignment: no row length or skip.
  OvUnpackScope scope(plan.alignment, *first, nullptr, true);
  for (unsigned i = 0; i < plan.wanted && i < plan.n; ++i) {
    const OvImage* image = set.getImage(i);
    if (image == nullptr)
      continue;
    if (check && !checkAndAdjust3DImageSetSize(texture, set, i, target, proxy, descriptor)) {
      reportNormal(std::string("Could not rescale 3D texture (") + image->getPixelFormat().getFormatName() + ") \"" +
                   reportName(*image, set) + "\" from " + std::to_string(image->getWidth()) + "x" +
                   std::to_string(image->getHeight()) + "x" + std::to_string(image->getDepth()) + " to a valid size.");
      continue;
    }
    if (!holdsLevel(*image, plan.alignment))
      continue;
    const GLint imageBorder = image->hasBorder() ? 1 : 0;
    const GLsizei w = GLsizei(image->getWidth());
    const GLsizei h = GLsizei(std::max<uint32_t>(image->getHeight(), 1));
    const GLsizei d = GLsizei(std::max<uint32_t>(image->getDepth(), 1));
    if (plan.compressed)
      glCompressedTexImage3D(target, GLint(i), descriptor.internalFormat, w, h, d, imageBorder,
                             GLsizei(uint32_t(image->getSize())), image->getData());
    else
      glTexImage3D(target, GLint(i), GLint(descriptor.internalFormat), w, h, d, imageBorder, descriptor.format,
                   descriptor.type, image->getData());
  }
  return true;
}

// Level 0 from the image, then each level scaled from the one before (never from level 0)
// until the level of one texel or `levels` levels.
void OvAPITextureUnit::buildChain(uint32_t target, uint32_t internalFormat, uint32_t format, uint32_t type,
                                  const OvImage& image, uint32_t texel, unsigned levels)
{
  GLsizei width = GLsizei(image.getWidth());
  GLsizei height = GLsizei(std::max<uint32_t>(image.getHeight(), 1));
  const GLint border = image.hasBorder() ? 1 : 0;
  glTexImage2D(target, 0, GLint(internalFormat), width, height, border, format, type, image.getData());
  GLint unpack = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  GLint pack = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
  glPixelStorei(GL_PACK_ALIGNMENT, unpack);
  const unsigned char* previous = image.getData();
  std::vector<unsigned char> buffers[2];
  unsigned current = 0;
  auto rowBytes = [texel, unpack](GLsizei w) {
    const size_t bytes = size_t(texel) * size_t(w);
    return (bytes + size_t(unpack) - 1) / size_t(unpack) * size_t(unpack);
  };
  for (unsigned level = 1; level < levels && width * height > 1; ++level) {
    const GLsizei w = width > 1 ? width / 2 : 1;
    const GLsizei h = height > 1 ? height / 2 : 1;
    std::vector<unsigned char>& next = buffers[current];
    next.assign(rowBytes(w) * size_t(h), 0);
    gluScaleImage(format, width, height, type, previous, w, h, type, next.data());
    glTexImage2D(target, GLint(level), GLint(internalFormat), w, h, border, format, type, next.data());
    previous = next.data();
    current = 1 - current;
    width = w;
    height = h;
  }
  glPixelStorei(GL_PACK_ALIGNMENT, pack);
}

OvAPITextureUnit::OvAPITextureUnit(OvTextureSection& section, unsigned int index)
  : mSection(section)
  , mState(nullptr)
  , mStateVersion(0)
  , mTextureVersion(0)
  , mBlenderVersion(0)
  , mTransformerVersion(0)
  , mCoordinateGeneratorVersion(0)
  , mCurrentTexture(nullptr)
  , mCurrentTextureVersion(0)
  , mBlenderActivation(-1)
  , mBlenderKnown(false)
  , mCombineModeSet(false)
  , mBlenderFunction(&OvAPITextureUnit::internalSetTextureBlenderGL11)
  , mColorBlendingFunction(&OvAPITextureUnit::internalSetTextureColorBlendingGL11)
  , mAlphaBlendingFunction(&OvAPITextureUnit::internalSetTextureAlphaBlendingGL11)
  , mTransformerActivation(-1)
  , mCoordinateGeneratorActivation(-1)
  , mCoordinateGeneratorKnown(false)
  , mViewpointDependent(false)
  , mViewpoint(nullptr)
  , mViewpointVersion(0)
  , mGenerationSwitches{-1, -1, -1, -1}
  , mGenerationModes{-1, -1, -1, -1}
  , mEnabledTarget(-2)
  , mTextureSemantic(0)
  , mTextureChannel(-1)
  , mIndex(index)
  , mEnabled(false)
  , mPassStateBlender(false)
  , mRetryTexture(false)
  , mTargetLevel(13)
{
  resetRecord();
  const OvOpenGL::OvSupportedExtensions& ext = OvOpenGL::getSupportedExtensions();
  const bool first = section.getNbAPITextureUnits() == 0;
  if (ext.OpenGL13) {
    mTargetLevel = 13;
  } else if (!ext.OpenGL12) {
    mTargetLevel = 11;
    if (first)
      warn("OvAPITextureUnit::OvAPITextureUnit() : The API doesn't support cube map and 3D texture.");
  } else if (ext.ARB_texture_cube_map) {
    mTargetLevel = 13;
  } else {
    mTargetLevel = 12;
    if (first)
      warn("OvAPITextureUnit::OvAPITextureUnit() : The API doesn't support cube map.");
  }
  if (ext.ARB_texture_env_combine && ext.ARB_texture_env_add && ext.ARB_texture_env_dot3) {
    mBlenderFunction = &OvAPITextureUnit::internalSetTextureBlenderGL13;
    mColorBlendingFunction = &OvAPITextureUnit::internalSetTextureColorBlendingGL13;
    mAlphaBlendingFunction = &OvAPITextureUnit::internalSetTextureAlphaBlendingGL13;
  } else if (first) {
    warn("OvAPITextureUnit::OvAPITextureUnit() : The API doesn't support advanced texture blender.");
  }
  msTextureWrapModeTable[OvTexture::eMirrorOnce] = ext.ARB_texture_mirrored_repeat ? GL_MIRRORED_REPEAT : GL_REPEAT;
}

OvAPITextureUnit::~OvAPITextureUnit()
{
  mState = nullptr;
  mCurrentTexture = nullptr;
}

void OvAPITextureUnit::resetRecord()
{
  mState = nullptr;
  mCurrentTexture = nullptr;
  mViewpointDependent = false;
  mViewpoint = nullptr;
  mViewpointVersion = 0;
  mBlenderActivation = -1;
  mTransformerActivation = -1;
  mCoordinateGeneratorActivation = -1;
  // The copies are marked unknown: they never compare equal to a real stage.
  mBlenderKnown = false;
  mCurrentBlender.incrementVersion();
  mCombineModeSet = false;
  mCoordinateGeneratorKnown = false;
  mCurrentCoordinateGenerator.incrementVersion();
  for (int i = 0; i < 4; ++i) {
    mGenerationSwitches[i] = -1;
    mGenerationModes[i] = -1;
  }
  mEnabledTarget = -2;
}

void OvAPITextureUnit::recordApplied(const OvTextureUnitState& state)
{
  mState = &state;
  mStateVersion = state.getVersion();
  mTextureVersion =
      state.getTexture() != nullptr ? state.getTexture()->getVersion() : OvGraphicsObject::cInvalidVersion;
  mBlenderVersion = state.getTextureBlender().getVersion();
  mTransformerVersion = state.getTextureTransformer().getVersion();
  mCoordinateGeneratorVersion = state.getTextureCoordinateGenerator().getVersion();
}

void OvAPITextureUnit::activate() const
{
  mSection.activateAPITextureUnit(static_cast<unsigned char>(mIndex));
}

bool OvAPITextureUnit::hasFixedUnit() const
{
  const OvGraphicsDeviceCapabilities* capabilities = currentCapabilities(mSection);
  return capabilities != nullptr && mIndex < capabilities->getNbFixedTextureUnits();
}

bool OvAPITextureUnit::hasTextureCoords() const
{
  const OvGraphicsDeviceCapabilities* capabilities = currentCapabilities(mSection);
  return capabilities != nullptr && mIndex < capabilities->getNbTextureCoords();
}

const OvTexture* OvAPITextureUnit::getValidTexture(const OvTextureUnitState& state)
{
  const OvTexture* texture = state.getTexture();
  return texture != nullptr && texture->getTextureType() != OvTexture::eInvalid ? texture : nullptr;
}

OvTexture::OvTextureType OvAPITextureUnit::getSupportedTextureType(const OvTexture& texture)
{
  const OvTexture::OvTextureType type = texture.getTextureType();
  if (!texture.isDeviceResizedAllowed() && !OvOpenGL::getSupportedExtensions().ARB_texture_non_power_of_two &&
      type != OvTexture::eTexture2D) {
    OvGraphicsError::create(OvFoundation::OvError::eFatal,
                            "OvAPITextureUnit::getSupportedTextureType() : None power of two textures are only "
                            "supported on 2D Texture.",
                            OvGraphicsError::eTexture, nullptr);
    return OvTexture::eInvalid;
  }
  return type;
}

bool OvAPITextureUnit::isTextureSupported(const OvTexture& texture)
{
  const OvOpenGL::OvSupportedExtensions& ext = OvOpenGL::getSupportedExtensions();
  const OvTexture::OvTextureType type = texture.getTextureType();
  if (type == OvTexture::eCubeTexture && !ext.ARB_texture_cube_map) {
    warn("OvAPITextureUnit::isTextureSupported() : The API doesn't support cube map.");
    return false;
  }
  if (type == OvTexture::eTexture3D && !ext.OpenGL12) {
    warn("OvAPITextureUnit::isTextureSupported() : The API doesn't support 3D texture.");
    return false;
  }
  if (type == OvTexture::eTexture2D && !texture.isDeviceResizedAllowed() && !ext.textureRectangle &&
      !ext.ARB_texture_non_power_of_two) {
    warn("OvAPITextureUnit::isTextureSupported() : The API doesn't support texture rectangle.");
    return false;
  }
  const OvImage* image = texture.getImageSet(OvTexture::ePositiveX).getImage(0);
  if (image == nullptr)
    return true;
  const OvPixelFormat& format = image->getPixelFormat();
  const OvPixelFormat& device = image->getDevicePixelFormat();
  if (format.getTransferDevicePixelFormat() == -1) {
    reportNormal("OvAPITextureUnit::isTextureSupported() : Invalid pixel format.");
    return false;
  }
  if (format.getResidentDevicePixelFormat() == -1) {
    reportNormal("OvAPITextureUnit::isTextureSupported() : Invalid device pixel format.");
    return false;
  }
  if (device.isCompressed() && !ext.ARB_texture_compression) {
    reportNormal("OvAPITextureUnit::isTextureSupported() : The API doesn't support compressed format.");
    return false;
  }
  const bool deviceDepth = device.getNbComponents() > 0 && device.getComponentType(0) == OvPixelFormat::eDepth;
  const bool formatDepth = format.getNbComponents() > 0 && format.getComponentType(0) == OvPixelFormat::eDepth;
  if (deviceDepth && !formatDepth) {
    reportNormal("OvAPITextureUnit::isTextureSupported() : Wrong set of pixel formats -  Use depth component in "
                 "pixel format.");
    return false;
  }
  if ((deviceDepth || formatDepth) && !ext.ARB_depth_texture) {
    reportNormal("OvAPITextureUnit::isTextureSupported() : The API doesn't support depth texture format.");
    return false;
  }
  return true;
}

// ---- Targets.

void OvAPITextureUnit::enableAPI(OvTexture::OvTextureType type)
{
  if (mEnabledTarget == static_cast<int32_t>(type))
    return;
  const int32_t previous = mEnabledTarget;
  mEnabledTarget = static_cast<int32_t>(type);
  const bool send = hasFixedUnit();
  if (send)
    activate();
  auto enableTarget = [send](GLenum target) {
    if (send)
      glEnable(target);
  };
  auto disableTarget = [send, previous](GLenum target) {
    if (send && previous != -1)
      glDisable(target);
  };
  switch (type) {
  case OvTexture::eTexture1D:
    if (mTargetLevel >= 13)
      disableTarget(GL_TEXTURE_CUBE_MAP);
    if (mTargetLevel >= 12)
      disableTarget(GL_TEXTURE_3D);
    disableTarget(GL_TEXTURE_2D);
    enableTarget(GL_TEXTURE_1D);
    break;
  case OvTexture::eTexture2D:
    if (mTargetLevel >= 13)
      disableTarget(GL_TEXTURE_CUBE_MAP);
    if (mTargetLevel >= 12)
      disableTarget(GL_TEXTURE_3D);
    enableTarget(GL_TEXTURE_2D);
    break;
  case OvTexture::eTexture3D:
    if (mTargetLevel == 11) {
      warn("OvAPITextureUnit::internalEnableAPIGL11() : The API doesn't support 3D texture.");
      break;
    }
    if (mTargetLevel >= 13)
      disableTarget(GL_TEXTURE_CUBE_MAP);
    enableTarget(GL_TEXTURE_3D);
    break;
  case OvTexture::eCubeTexture:
    if (mTargetLevel == 11) {
      warn("OvAPITextureUnit::internalEnableAPIGL11() : The API doesn't support cube map.");
      break;
    }
    if (mTargetLevel == 12) {
      warn("OvAPITextureUnit::internalEnableAPIGL12() : The API doesn't support cube map.");
      break;
    }
    enableTarget(GL_TEXTURE_CUBE_MAP);
    break;
  default:
    disableTarget(GL_TEXTURE_1D);
    disableTarget(GL_TEXTURE_2D);
    if (mTargetLevel >= 12)
      disableTarget(GL_TEXTURE_3D);
    if (mTargetLevel >= 13)
      disableTarget(GL_TEXTURE_CUBE_MAP);
    break;
  }
}

void OvAPITextureUnit::disableAPI()
{
  if (mEnabledTarget == -1)
    return;
  const int32_t previous = mEnabledTarget;
  mEnabledTarget = -1;
  const bool send = hasFixedUnit();
  if (send)
    activate();
  auto disableTarget = [send](GLenum target) {
    if (send)
      glDisable(target);
  };
  if (previous == OvTexture::eTexture1D) {
    disableTarget(GL_TEXTURE_1D);
    return;
  }
  if (previous == OvTexture::eTexture2D) {
    disableTarget(GL_TEXTURE_2D);
    disableTarget(GL_TEXTURE_1D);
    return;
  }
  if (previous == OvTexture::eTexture3D && mTargetLevel == 11)
    warn("OvAPITextureUnit::internalDisableAPIGL11() : The API doesn't support 3d texture.");
  if (previous == OvTexture::eCubeTexture && mTargetLevel == 11)
    warn("OvAPITextureUnit::internalDisableAPIGL11() : The API doesn't support cube map.");
  if (previous == OvTexture::eCubeTexture && mTargetLevel == 12)
    warn("OvAPITextureUnit::internalDisableAPIGL12() : The API doesn't support cube map.");
  // 3D: from the 3D target down; cube or unknown: every target of the level.
  if (mTargetLevel >= 13 && previous != OvTexture::eTexture3D)
    disableTarget(GL_TEXTURE_CUBE_MAP);
  if (mTargetLevel >= 12)
    disableTarget(GL_TEXTURE_3D);
  disableTarget(GL_TEXTURE_2D);
  disableTarget(GL_TEXTURE_1D);
}

// ---- States.

template <class Apply> void OvAPITextureUnit::applyStage(OvActivationState activation, int32_t& recorded, Apply&& apply)
{
  if (static_cast<int32_t>(activation) == recorded && activation != OvFoundation::eEnabled)
    return;
  apply(activation);
  recorded = static_cast<int32_t>(activation);
}

void OvAPITextureUnit::setState(const OvTextureUnitState& state)
{
  if (mSection.getSemanticUnit(mTextureSemantic) == this)
    mSection.setSemanticUnit(mTextureSemantic, nullptr);
  mTextureSemantic = state.getTextureSemantic();
  mSection.setSemanticUnit(mTextureSemantic, this);
  mTextureChannel = state.getTextureChannel();

  const OvGraphicsDevice* device = mSection.getGraphicsDevice();
  const OvGraphicsObject* viewpoint = device != nullptr ? device->getViewpoint() : nullptr;
  if (&state == mState && state.getVersion() == mStateVersion &&
      (state.getTexture() != nullptr ? state.getTexture()->getVersion() : OvGraphicsObject::cInvalidVersion) ==
          mTextureVersion &&
      state.getTextureBlender().getVersion() == mBlenderVersion &&
      state.getTextureTransformer().getVersion() == mTransformerVersion &&
      state.getTextureCoordinateGenerator().getVersion() == mCoordinateGeneratorVersion) {
    if (!mViewpointDependent)
      return;
    if (viewpoint == mViewpoint && (viewpoint == nullptr || viewpoint->getVersion() == mViewpointVersion))
      return;
  }

  if (const OvTexture* texture = getValidTexture(state)) {
    if (mEnabled)
      enableAPI(getSupportedTextureType(*texture));
    else
      disableAPI();
    setTexture(*texture);
  } else {
    disableAPI();
  }

  const OvTextureUnitState* defaults = mSection.getDefaultTextureUnitState();
  applyStage(state.getTextureBlenderActivation(), mBlenderActivation, [&](OvActivationState activation) {
    if (activation == OvFoundation::eEnabled)
      setTextureBlender(state.getTextureBlender());
    else if (activation == OvFoundation::eDisabled && defaults != nullptr)
      setTextureBlender(defaults->getTextureBlender());
  });
  applyStage(state.getTextureTransformerActivation(), mTransformerActivation, [&](OvActivationState activation) {
    if (activation == OvFoundation::eEnabled)
      setTextureTransformer(state.getTextureTransformer());
    else if (activation == OvFoundation::eDisabled)
      resetTextureTransformer();
  });
  if (hasTextureCoords())
    applyStage(state.getTextureCoordinateGeneratorActivation(), mCoordinateGeneratorActivation,
               [&](OvActivationState activation) {
                 if (activation == OvFoundation::eEnabled)
                   setTextureCoordinateGenerator(state.getTextureCoordinateGenerator());
                 else if (activation == OvFoundation::eDisabled)
                   resetTextureCoordinateGenerator();
               });
  recordApplied(state);
  if (mRetryTexture) {
    mTextureVersion = OvGraphicsObject::cInvalidVersion - 1;
    mRetryTexture = false;
  }
}

void OvAPITextureUnit::setTexture(const OvTexture& texture, const OvFoundation::OvBox<int>* box, unsigned int face,
                                  unsigned int level)
{
  // A texture whose type the device cannot use never reaches a bind or parameter call.
  const OvTexture::OvTextureType type = getSupportedTextureType(texture);
  if (type == OvTexture::eInvalid || type >= OvTexture::eNbTextureTypes - 1)
    return;
  if (&texture == mCurrentTexture && texture.getVersion() == mCurrentTextureVersion)
    return;
  const GLenum target = msTextureTypeTable[type];
  OvCreationPolicy policy = texture.getCreationPolicy();
  if (policy == eDefaultCreation && OvGraphicsObjectManager::get() != nullptr)
    policy = OvGraphicsObjectManager::get()->getDefaultCreationPolicy();
  OvGraphicsDevice* device = mSection.editGraphicsDevice();
  if (texture.isUsageModified() && texture.getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject &&
      policy != eUserManaged)
    OvTextureSection::destroyTextureDeviceObject(texture, device);

  activate();
  bool sendAll = false;
  if (texture.getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject) {
    if (policy == eNever || policy == eUserManaged || !isTextureSupported(texture)) {
      glBindTexture(target, 0);
    } else if (!createDeviceTexture(texture, target, type)) {
      // Nothing reached the device: the next apply of the state tries again.
      mCurrentTexture = nullptr;
      mRetryTexture = true;
      return;
    } else {
      sendAll = true;
    }
  } else {
    if (&texture != mCurrentTexture) {
      glBindTexture(target, texture.getDeviceObject());
      mSection.increaseTextureMemoryBound(unsigned(texture.getDeviceObjectSize() * OvTextureSection::cConstantKo));
    }
    sendAll = texture.isParameterModified();
    if (texture.isDataModified() && !setSubImageSet(texture, type, box, face, level)) {
      // Nothing was sent: the change stays pending and the next bind sends it.
      if (sendAll)
        sendParameters(texture, target, type);
      const_cast<OvTexture&>(texture).resetParameterModified();
      mCurrentTexture = &texture;
      mCurrentTextureVersion = OvGraphicsObject::cInvalidVersion;
      mRetryTexture = true;
      return;
    }
  }
  if (sendAll)
    sendParameters(texture, target, type);
  mCurrentTexture = &texture;
  mCurrentTextureVersion = texture.getVersion();
  OvTexture& edited = const_cast<OvTexture&>(texture);
  edited.resetParameterModified();
  edited.resetDataModified();
}

bool OvAPITextureUnit::createDeviceTexture(const OvTexture& texture, uint32_t target, OvTexture::OvTextureType type)
{
  GLuint name = 0;
  glGenTextures(1, &name);
  if (name == 0) {
    warn("OvAPITextureUnit::setTexture() : Cannot create the device object.");
    glBindTexture(target, 0);
    const_cast<OvTexture&>(texture).setDeviceObjectSize(0);
    return false;
  }
  glBindTexture(target, name);
  if (!setImageSet(texture, type)) {
    // Not uploaded (its first image is locked elsewhere, or its format has no transfer): the
    // name goes again, so that the next bind tries anew instead of sampling an empty texture.
    glBindTexture(target, 0);
    glDeleteTextures(1, &name);
    return false;
  }
  OvGraphicsDeviceManager::get()->editDeviceObjectManager().setDeviceObjectToGraphicsObject(texture, name);
  const unsigned size = texture.getImageSet(OvTexture::ePositiveX).getSize();
  mSection.increaseTextureMemoryBound(unsigned(size * OvTextureSection::cConstantKo));
  if (texture.getUsedMemoryPolicy() == eShared)
    const_cast<OvTexture&>(texture).freeApplicationData();
  const_cast<OvTexture&>(texture).setDeviceObjectSize(size);
  mSection.increaseTextureMemoryUsed(unsigned(size * OvTextureSection::cConstantKo));
  return true;
}

void OvAPITextureUnit::sendParameters(const OvTexture& texture, uint32_t target, OvTexture::OvTextureType type)
{
  const OvOpenGL::OvSupportedExtensions& ext = OvOpenGL::getSupportedExtensions();
  const OvImageSet& set = texture.getImageSet(OvTexture::ePositiveX);
  if (ext.OpenGL12) {
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, GLint(texture.getBaseLevel()));
    const unsigned images = set.getNbImages();
    const unsigned maximum =
        images == 1 ? texture.getMaximumLevel() : std::min(texture.getMaximumLevel(), images == 0 ? 0u : images - 1);
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, GLint(maximum));
    glTexParameterf(target, GL_TEXTURE_LOD_BIAS, texture.getBiasLOD());
    glTexParameterf(target, GL_TEXTURE_MIN_LOD, texture.getMinimumLOD());
    glTexParameterf(target, GL_TEXTURE_MAX_LOD, texture.getMaximumLOD());
  }
  const unsigned minify = static_cast<unsigned>(texture.getMinifyFilter());
  const unsigned magnify = static_cast<unsigned>(texture.getMagnifyFilter());
  if (minify < 6)
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(msTextureMinifyFilterTable[minify]));
  if (magnify < 2)
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(msTextureMagnifyFilterTable[magnify]));
  if (ext.EXT_texture_filter_anisotropic)
    glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, texture.getMaximumAnisotropyDegree());
  if (ext.ARB_shadow) {
    const unsigned mode = static_cast<unsigned>(texture.getDepthCompareMode());
    if (mode == 0 || mode >= 3) {
      glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    } else {
      glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
      glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GLint(msDepthCompareFunctionTable[mode]));
    }
  }
  auto wrap = [target](GLenum parameter, OvTexture::OvWrap value) {
    const unsigned index = static_cast<unsigned>(value);
    if (index < 5)
      glTexParameteri(target, parameter, GLint(msTextureWrapModeTable[index]));
  };
  if (type == OvTexture::eTexture3D || type == OvTexture::eCubeTexture)
    wrap(GL_TEXTURE_WRAP_R, texture.getWrapR());
  if (type != OvTexture::eTexture1D)
    wrap(GL_TEXTURE_WRAP_T, texture.getWrapT());
  wrap(GL_TEXTURE_WRAP_S, texture.getWrapS());
  const OvFoundation::OvColor& border = texture.getBorderColor();
  const GLfloat color[4] = {border.getRed(), border.getGreen(), border.getBlue(), border.getAlpha()};
  glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, color);
}

void OvAPITextureUnit::setTextureBlender(const OvTextureBlender& blender)
{
  if (mBlenderKnown && blender == mCurrentBlender)
    return;
  const OvFoundation::OvColor& constant = blender.getConstantColor();
  mBlenderFunction(blender, *this);
  mColorBlendingFunction(static_cast<uint8_t>(blender.getColorOperation()),
                         static_cast<uint8_t>(blender.getFirstColorArgument()),
                         static_cast<uint8_t>(blender.getSecondColorArgument()), constant, *this);
  mAlphaBlendingFunction(static_cast<uint8_t>(blender.getAlphaOperation()),
                         static_cast<uint8_t>(blender.getFirstAlphaArgument()),
                         static_cast<uint8_t>(blender.getSecondAlphaArgument()), constant, *this);
  // A dot product on both sides writes its result into all four channels.
  if (mBlenderFunction == &OvAPITextureUnit::internalSetTextureBlenderGL13 &&
      blender.getColorOperation() == OvTextureBlender::eDot3 &&
      blender.getAlphaOperation() == OvTextureBlender::eDot3 && blender.getFirstColorArgument() >= 0 &&
      blender.getFirstColorArgument() < OvTextureBlender::eNbBlendArgs && blender.getSecondColorArgument() >= 0 &&
      blender.getSecondColorArgument() < OvTextureBlender::eNbBlendArgs && hasFixedUnit()) {
    activate();
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_DOT3_RGBA);
  }
  mCurrentBlender = blender;
  mCurrentBlender.incrementVersion();
  mBlenderKnown = true;
}

namespace {

const OvFoundation::OvColor cOpaqueWhite(1.0f, 1.0f, 1.0f, 1.0f);

void sendEnvironmentColor(const OvFoundation::OvColor& color)
{
  const GLfloat values[4] = {color.getRed(), color.getGreen(), color.getBlue(), color.getAlpha()};
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, values);
}

// One side of the combiner: its combine function, up to three sources with their operands and
// its scale, sent in that order (the scale right after the function when `scaleFirst`).
struct OvCombinerSide
{
  GLenum combine;
  GLenum sources[3];
  GLenum operands[3];
  unsigned nbSources;
  GLint scale;
  bool scaleFirst;
  bool white;
};

void sendCombinerSide(const OvCombinerSide& side, bool alpha)
{
  static const GLenum cSourceNames[3] = {GL_SOURCE0_RGB, GL_SOURCE1_RGB, GL_SOURCE2_RGB};
  static const GLenum cOperandNames[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
  static const GLenum cAlphaSourceNames[3] = {GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_SOURCE2_ALPHA};
  static const GLenum cAlphaOperandNames[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
  const GLenum scaleName = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
  if (side.white)
    sendEnvironmentColor(cOpaqueWhite);
  glTexEnvi(GL_TEXTURE_ENV, alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB, GLint(side.combine));
  if (side.scaleFirst)
    glTexEnvi(GL_TEXTURE_ENV, scaleName, side.scale);
  for (unsigned i = 0; i < side.nbSources; ++i) {
    glTexEnvi(GL_TEXTURE_ENV, alpha ? cAlphaSourceNames[i] : cSourceNames[i], GLint(side.sources[i]));
    glTexEnvi(GL_TEXTURE_ENV, alpha ? cAlphaOperandNames[i] : cOperandNames[i], GLint(side.operands[i]));
  }
  if (!side.scaleFirst)
    glTexEnvi(GL_TEXTURE_ENV, scaleName, side.scale);
}

const char* const cRefusedAlphaMessages[4] = {"Operation eBlendDiffuseAlpha invalid for alpha texture blending",
                                              "Operation eBlendTextureAlpha invalid for alpha texture blending",
                                              "Operation eBlendPreviousAlpha invalid for alpha texture blending",
                                              "Operation eBlendConstantAlpha invalid for alpha texture blending"};

} // namespace

void OvAPITextureUnit::internalSetTextureBlenderGL13(const OvTextureBlender& blender, OvAPITextureUnit& unit)
{
  const bool fixed = unit.hasFixedUnit();
  if (fixed)
    unit.activate();
  if (!unit.mCombineModeSet) {
    if (fixed)
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    unit.mCombineModeSet = true;
  }
  const bool constant = blender.getFirstColorArgument() == OvTextureBlender::eConstant ||
                        blender.getSecondColorArgument() == OvTextureBlender::eConstant ||
                        blender.getFirstAlphaArgument() == OvTextureBlender::eConstant ||
                        blender.getSecondAlphaArgument() == OvTextureBlender::eConstant ||
                        blender.getColorOperation() == OvTextureBlender::eBlendConstantAlpha;
  if (constant && fixed)
    sendEnvironmentColor(blender.getConstantColor());
}

void OvAPITextureUnit::internalSetTextureColorBlendingGL13(uint8_t operation, uint8_t first, uint8_t second,
                                                           const OvFoundation::OvColor&, OvAPITextureUnit& unit)
{
  if (operation >= OvTextureBlender::eNbBlendOps || first >= OvTextureBlender::eNbBlendArgs ||
      second >= OvTextureBlender::eNbBlendArgs || !unit.hasFixedUnit())
    return;
  const GLenum a1 = msTextureBlendUsageTable[first];
  const GLenum a2 = msTextureBlendUsageTable[second];
  const GLenum c = GL_SRC_COLOR;
  OvCombinerSide side = {GL_MODULATE, {a1, a2, 0}, {c, c, c}, 2, 1, false, false};
  switch (operation) {
  case OvTextureBlender::eSelectArg1:
    side = {GL_REPLACE, {a1, 0, 0}, {c, c, c}, 1, 1, false, false};
    break;
  case OvTextureBlender::eSelectArg2:
    side = {GL_REPLACE, {a2, 0, 0}, {c, c, c}, 1, 1, false, false};
    break;
  case OvTextureBlender::eModulate:
    break;
  case OvTextureBlender::eModulate2X:
    side.scale = 2;
    break;
  case OvTextureBlender::eModulate4X:
    side.scale = 4;
    break;
  case OvTextureBlender::eAdd:
    side.combine = GL_ADD;
    break;
  case OvTextureBlender::eAddSigned:
    side.combine = GL_ADD_SIGNED;
    break;
  case OvTextureBlender::eAddSigned2X:
    side.combine = GL_ADD_SIGNED;
    side.scale = 2;
    break;
  case OvTextureBlender::eAddSmooth:
    // a1 + a2 - a1 a2 as an interpolation of white and a1 by a2.
    side = {GL_INTERPOLATE, {GL_CONSTANT, a1, a2}, {c, c, c}, 3, 1, false, true};
    break;
  case OvTextureBlender::eBlendDiffuseAlpha:
  case OvTextureBlender::eBlendTextureAlpha:
  case OvTextureBlender::eBlendPreviousAlpha:
  case OvTextureBlender::eBlendConstantAlpha: {
    static const GLenum cWeights[4] = {GL_PRIMARY_COLOR, GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
    side = {GL_INTERPOLATE,
            {a1, a2, cWeights[operation - OvTextureBlender::eBlendDiffuseAlpha]},
            {c, c, GL_SRC_ALPHA},
            3,
            1,
            false,
            false};
    break;
  }
  case OvTextureBlender::eDot3:
    side.combine = GL_DOT3_RGB;
    side.scaleFirst = true;
    break;
  case OvTextureBlender::eSubtract:
    side.combine = GL_SUBTRACT;
    break;
  }
  unit.activate();
  sendCombinerSide(side, false);
}

void OvAPITextureUnit::internalSetTextureAlphaBlendingGL13(uint8_t operation, uint8_t first, uint8_t second,
                                                           const OvFoundation::OvColor&, OvAPITextureUnit& unit)
{
  if (operation >= OvTextureBlender::eBlendDiffuseAlpha && operation <= OvTextureBlender::eBlendConstantAlpha) {
    reportNormal(cRefusedAlphaMessages[operation - OvTextureBlender::eBlendDiffuseAlpha]);
    return;
  }
  if (operation >= OvTextureBlender::eNbBlendOps || first >= OvTextureBlender::eNbBlendArgs ||
      second >= OvTextureBlender::eNbBlendArgs || !unit.hasFixedUnit())
    return;
  const GLenum a1 = msTextureBlendUsageTable[first];
  const GLenum a2 = msTextureBlendUsageTable[second];
  const GLenum a = GL_SRC_ALPHA;
  OvCombinerSide side = {GL_MODULATE, {a1, a2, 0}, {a, a, a}, 2, 1, false, false};
  switch (operation) {
  case OvTextureBlender::eSelectArg1:
  case OvTextureBlender::eDot3:
    // The alpha combiner has no dot product: alpha passes the first argument through (a dot
    // product on both sides is sent as one that fills alpha too).
    side = {GL_REPLACE, {a1, 0, 0}, {a, a, a}, 1, 1, false, false};
    break;
  case OvTextureBlender::eSelectArg2:
    side = {GL_REPLACE, {a2, 0, 0}, {a, a, a}, 1, 1, false, false};
    break;
  case OvTextureBlender::eModulate:
    break;
  case OvTextureBlender::eModulate2X:
    side.scale = 2;
    break;
  case OvTextureBlender::eModulate4X:
    side.scale = 4;
    break;
  case OvTextureBlender::eAdd:
    side.combine = GL_ADD;
    break;
  case OvTextureBlender::eAddSigned:
    side.combine = GL_ADD_SIGNED;
    break;
  case OvTextureBlender::eAddSigned2X:
    side.combine = GL_ADD_SIGNED;
    side.scale = 2;
    break;
  case OvTextureBlender::eAddSmooth:
    side = {GL_INTERPOLATE, {GL_CONSTANT, a1, a2}, {a, a, a}, 3, 1, false, true};
    break;
  case OvTextureBlender::eSubtract:
    side.combine = GL_SUBTRACT;
    break;
  }
  unit.activate();
  sendCombinerSide(side, true);
}

void OvAPITextureUnit::internalSetTextureBlenderGL11(const OvTextureBlender& blender, OvAPITextureUnit& unit)
{
  if (blender.getColorOperation() == OvTextureBlender::eBlendConstantAlpha && unit.hasFixedUnit()) {
    unit.activate();
    sendEnvironmentColor(blender.getConstantColor());
  }
}

void OvAPITextureUnit::internalSetTextureColorBlendingGL11(uint8_t operation, uint8_t, uint8_t,
                                                           const OvFoundation::OvColor&, OvAPITextureUnit& unit)
{
  static const GLenum cModes[OvTextureBlender::eNbBlendOps] = {
      GL_REPLACE,  GL_REPLACE, GL_MODULATE, GL_MODULATE, GL_MODULATE, GL_MODULATE, GL_MODULATE, GL_MODULATE,
      GL_MODULATE, GL_BLEND,   GL_DECAL,    GL_BLEND,    GL_BLEND,    GL_MODULATE, GL_MODULATE};
  if (operation >= OvTextureBlender::eNbBlendOps || !unit.hasFixedUnit())
    return;
  unit.activate();
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(cModes[operation]));
}

void OvAPITextureUnit::internalSetTextureAlphaBlendingGL11(uint8_t, uint8_t, uint8_t, const OvFoundation::OvColor&,
                                                           OvAPITextureUnit&)
{
}

void OvAPITextureUnit::setPassStateBlenderEnabled(bool enabled)
{
  mPassStateBlender = enabled;
  const OvTextureUnitState* defaults = mSection.getDefaultTextureUnitState();
  if (!enabled && mBlenderActivation == OvFoundation::eEnabled && mState != nullptr)
    setTextureBlender(mState->getTextureBlender());
  else if (enabled && mBlenderActivation != OvFoundation::eDisabled && defaults != nullptr)
    setTextureBlender(defaults->getTextureBlender());
}

void OvAPITextureUnit::setTextureTransformer(const OvTextureTransformer& transformer)
{
  if (!hasTextureCoords())
    return;
  activate();
  mSection.editGraphicsDevice()->editTransformSection().setFrameSpace(OvTransformSection::eTextureSpace);
  glLoadMatrixf(transformer.getMatrix().getValue());
}

void OvAPITextureUnit::resetTextureTransformer()
{
  if (!hasTextureCoords())
    return;
  activate();
  mSection.editGraphicsDevice()->editTransformSection().setFrameSpace(OvTransformSection::eTextureSpace);
  glLoadIdentity();
}

void OvAPITextureUnit::setTextureCoordinateGenerator(const OvTextureCoordinateGenerator& generator)
{
  if (!hasTextureCoords())
    return;
  const OvGraphicsObject* viewpoint = mSection.getGraphicsDevice()->getViewpoint();
  if (mCoordinateGeneratorKnown && generator == mCurrentCoordinateGenerator) {
    if (!mViewpointDependent)
      return;
    if (viewpoint == mViewpoint && (viewpoint == nullptr || viewpoint->getVersion() == mViewpointVersion))
      return;
  }
  mViewpointDependent = false;
  for (unsigned c = 0; c < 4; ++c)
    mViewpointDependent = mViewpointDependent || generator.getMode(c) == OvTextureCoordinateGenerator::eEyeLinear;
  activate();
  // Eye planes are given under the model-view matrix the transform section holds.
  for (unsigned c = 0; c < 4; ++c) {
    if (generator.isCoordinateGenerationEnabled(c)) {
      if (mGenerationSwitches[c] != 1) {
        glEnable(msTextureGenCoordinatesTable[c]);
        mGenerationSwitches[c] = 1;
      }
      const unsigned mode = static_cast<unsigned>(generator.getMode(c));
      if (mode >= OvTextureCoordinateGenerator::eNbTexGenModes)
        continue;
      if (mGenerationModes[c] != int32_t(mode)) {
        glTexGeni(msTextureCoordinatesTable[c], GL_TEXTURE_GEN_MODE, GLint(msCoordGenModeTable[mode]));
        mGenerationModes[c] = int32_t(mode);
      }
      if (mode == OvTextureCoordinateGenerator::eObjectLinear || mode == OvTextureCoordinateGenerator::eEyeLinear) {
        const OvFoundation::OvPlane<float>& plane = generator.getPlane(c);
        const GLfloat terms[4] = {plane[0], plane[1], plane[2], plane[3]};
        glTexGenfv(msTextureCoordinatesTable[c], msPlaneNameTable[mode], terms);
      }
    } else if (mGenerationSwitches[c] != 0) {
      glDisable(msTextureGenCoordinatesTable[c]);
      mGenerationSwitches[c] = 0;
    }
  }
  if (mViewpointDependent) {
    mViewpoint = viewpoint;
    mViewpointVersion = viewpoint != nullptr ? viewpoint->getVersion() : 0;
  }
  mCurrentCoordinateGenerator = generator;
  mCurrentCoordinateGenerator.incrementVersion();
  mCoordinateGeneratorKnown = true;
}

void OvAPITextureUnit::resetTextureCoordinateGenerator()
{
  if (!hasTextureCoords())
    return;
  for (unsigned c = 0; c < 4; ++c)
    if (mGenerationSwitches[c] != 0) {
      activate();
      glDisable(msTextureGenCoordinatesTable[c]);
      mGenerationSwitches[c] = 0;
    }
  for (unsigned c = 0; c < 4; ++c)
    mCurrentCoordinateGenerator.setCoordinateGenerationEnabled(false, c);
}

void OvAPITextureUnit::setEnabled(bool enabled)
{
  if (mEnabled == enabled)
    return;
  const OvTexture* texture = mState != nullptr ? getValidTexture(*mState) : nullptr;
  if (enabled && texture != nullptr)
    enableAPI(getSupportedTextureType(*texture));
  else
    disableAPI();
  if (enabled)
    mSection.increaseNbEnabledTextureUnits();
  else
    mSection.decreaseNbEnabledTextureUnits();
  mEnabled = enabled;
}

void OvAPITextureUnit::synchronizeState()
{
  if (mEnabled) {
    mEnabled = false;
    mSection.decreaseNbEnabledTextureUnits();
  }
  const OvTextureUnitState* previous = mState;
  resetRecord();
  const OvTextureUnitState* defaults = mSection.getDefaultTextureUnitState();
  if (defaults != nullptr)
    recordApplied(*defaults);
  disableAPI();
  if (hasTextureCoords()) {
    resetTextureCoordinateGenerator();
    mCoordinateGeneratorActivation = OvFoundation::eDisabled;
    activate();
    mSection.editGraphicsDevice()->editTransformSection().setFrameSpace(OvTransformSection::eTextureSpace);
    glLoadIdentity();
    mTransformerActivation = OvFoundation::eDisabled;
  }
  if (defaults != nullptr)
    setTextureBlender(defaults->getTextureBlender());
  mBlenderActivation = OvFoundation::eDisabled;
  if (previous != nullptr && previous != defaults)
    setState(*previous);
}

void OvAPITextureUnit::removeState()
{
  mEnabled = false;
  if (const OvTextureUnitState* defaults = mSection.getDefaultTextureUnitState())
    recordApplied(*defaults);
  else
    mState = nullptr;
  mCurrentTexture = nullptr;
}

bool OvAPITextureUnit::removeTextureObject(const OvGraphicsObject& object)
{
  if (&object != mCurrentTexture)
    return false;
  mCurrentTexture = nullptr;
  return true;
}

bool OvAPITextureUnit::removeTextureUnitStateObject(const OvGraphicsObject& object)
{
  if (&object != mState)
    return false;
  mState = nullptr;
  return true;
}

bool OvAPITextureUnit::removeViewpointObject(const OvGraphicsObject& object)
{
  if (&object != mViewpoint)
    return false;
  mViewpoint = nullptr;
  return true;
}

bool OvAPITextureUnit::uploadData(const OvTexture& texture)
{
  const OvTexture::OvLockContext& lock = texture.getLockContext();
  const OvTexture* remembered =
      bindForTransfer(texture, lock.hasRegion() ? &lock.getRegion() : nullptr, 0xFFFFFFFFu, 0xFFFFFFFFu);
  bool result = true;
  if (texture.getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal,
                            "OvAPITextureUnit::uploadData() : The texture object has no device object.",
                            OvGraphicsError::eTexture, mSection.editGraphicsDevice());
    result = false;
  }
  bindBack(remembered, texture);
  return result;
}

bool OvAPITextureUnit::generateMipmap(const OvTexture& texture)
{
  const OvOpenGL::OvSupportedExtensions& ext = OvOpenGL::getSupportedExtensions();
  const OvTexture::OvTextureType type = texture.getTextureType();
  if (!ext.EXT_framebuffer_object || !ext.ARB_framebuffer_object || type == OvTexture::eInvalid ||
      type >= OvTexture::eNbTextureTypes)
    return false;
  const int32_t rememberedTarget = mEnabledTarget;
  const OvTexture* remembered = mCurrentTexture;
  const OvTexture::OvTextureType supported = getSupportedTextureType(texture);
  if (supported == OvTexture::eInvalid)
    return false;
  enableAPI(supported);
  setTexture(texture);
  bool result = true;
  if (texture.getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal,
                            "OvAPITextureUnit::generateMipmap() : The texture object has no device object.",
                            OvGraphicsError::eTexture, mSection.editGraphicsDevice());
    result = false;
  } else {
    activate();
    glGenerateMipmap(msTextureTypeTable[supported]);
  }
  if (rememberedTarget >= 0 && rememberedTarget < OvTexture::eInvalid)
    enableAPI(static_cast<OvTexture::OvTextureType>(rememberedTarget));
  else if (rememberedTarget == -1)
    disableAPI();
  bindBack(remembered, texture);
  return result;
}

bool OvAPITextureUnit::setSubImageSet(const OvTexture& texture, OvTexture::OvTextureType type,
                                      const OvFoundation::OvBox<int>* box, unsigned int face, unsigned int level)
{
  const OvImageSet& set = texture.getImageSet(OvTexture::ePositiveX);
  const OvFirstImageLock lock(texture);
  if (!lock.hasImage())
    return true;
  // Without the lock nothing is sent.
  if (!lock.isLocked())
    return false;
  switch (type) {
  case OvTexture::eCubeTexture:
    for (unsigned f = 0; f < 6; ++f)
      if (face == 0xFFFFFFFFu || face == f)
        setSub2DImageSet(texture, texture.getImageSet(static_cast<OvTexture::OvTextureFace>(f)),
                         msCubeTextureFaceTable[f], box, level);
    break;
  case OvTexture::eTexture1D:
    setSub1DImageSet(texture, set, GL_TEXTURE_1D, box, level);
    break;
  case OvTexture::eTexture2D:
    setSub2DImageSet(texture, set, GL_TEXTURE_2D, box, level);
    break;
  case OvTexture::eTexture3D:
    setSub3DImageSet(texture, set, GL_TEXTURE_3D, box, level);
    break;
  default:
    break;
  }
  return true;
}

namespace {

// The levels a sub-image update sends: every wanted level the set holds, or the one given;
// false with the report when the given level is not in the set.
bool subLevels(unsigned wanted, unsigned n, unsigned level, const char* where, unsigned& begin, unsigned& end)
{
  if (level == 0xFFFFFFFFu) {
    begin = 0;
    end = std::min(wanted, n);
    return true;
  }
  if (level >= n) {
    reportNormal(std::string("OvAPITextureUnit::") + where + "() : The level to set is not valid.");
    return false;
  }
  begin = level;
  end = level + 1;
  return true;
}

} // namespace

void OvAPITextureUnit::setSub2DImageSet(const OvTexture& texture, const OvImageSet& set, uint32_t target,
                                        const OvFoundation::OvBox<int>* box, unsigned int level)
{
  const OvImage* first = set.getImage(0);
  if (first == nullptr)
    return;
  if (first->getPixelFormat().isPaletted()) {
    reportNormal("OvAPITextureUnit::setSub2DImageSet() : Paletted images are not uploaded by this device.");
    return;
  }
  OvSetPlan plan;
  if (!planSet(texture, set, "setSub2DImageSet", plan))
    return;
  const OvDevicePixelFormatDescriptor& descriptor = plan.descriptor;
  if (plan.n == 1 && plan.levels != 1 && level == 0xFFFFFFFFu) {
    if (!holdsLevel(*first, plan.alignment))
      return;
    if (plan.compressed) {
      OvUnpackScope scope(plan.alignment, *first, nullptr, false);
      dropMipmaps(texture);
      glCompressedTexImage2D(target, 0, descriptor.internalFormat, GLsizei(first->getWidth()),
                             GLsizei(first->getHeight()), first->hasBorder() ? 1 : 0,
                             GLsizei(uint32_t(first->getSize())), first->getData());
      return;
    }
    OvRegion region = {0, 0, 0, 0, 0, 0};
    // With the driver's own mipmap generation the region alone goes, and the driver builds
    // the other levels from level 0.
    if (box != nullptr && OvOpenGL::getSupportedExtensions().SGIS_generate_mipmap && settingIsNonZero(scMipmapState)) {
      if (clipRegion(*box, first->getWidth(), first->getHeight(), 1, region)) {
        OvUnpackScope scope(plan.alignment, *first, &region, false);
        glTexSubImage2D(target, 0, region.x, region.y, region.w, region.h, descriptor.format, descriptor.type,
                        first->getData());
      }
      return;
    }
    // Every level follows from the first: the chain is built again.
    OvUnpackScope scope(plan.alignment, *first, nullptr, false);
    buildChain(target, descriptor.internalFormat, descriptor.format, descriptor.type, *first, plan.texel, plan.levels);
    return;
  }
  unsigned begin = 0;
  unsigned end = 0;
  if (!subLevels(plan.wanted, plan.n, level, "setSub2DImageSet", begin, end))
    return;
  for (unsigned i = begin; i < end; ++i) {
    const OvImage* image = set.getImage(i);
    if (image == nullptr || !holdsLevel(*image, plan.alignment))
      continue;
    const GLint imageBorder = image->hasBorder() ? 1 : 0;
    const GLsizei w = GLsizei(image->getWidth());
    const GLsizei h = GLsizei(std::max<uint32_t>(image->getHeight(), 1));
    OvRegion region = {0, 0, 0, w, h, 1};
    // The region serves the first level sent only; compressed levels are sent whole, since
    // their blocks cannot be cut at any texel.
    const bool sub = box != nullptr && i == begin && !plan.compressed;
    if (sub && !clipRegion(*box, image->getWidth(), image->getHeight(), 1, region))
      continue;
    OvUnpackScope scope(plan.alignment, *image, sub ? &region : nullptr, false);
    if (plan.compressed)
      glCompressedTexImage2D(target, GLint(i), descriptor.internalFormat, w, h, imageBorder,
                             GLsizei(uint32_t(image->getSize())), image->getData());
    else if (sub)
      glTexSubImage2D(target, GLint(i), region.x, region.y, region.w, region.h, descriptor.format, descriptor.type,
                      image->getData());
    else
      glTexImage2D(target, GLint(i), GLint(descriptor.internalFormat), w, h, imageBorder, descriptor.format,
                   descriptor.type, image->getData());
  }
}

void OvAPITextureUnit::setSub1DImageSet(const OvTexture& texture, const OvImageSet& set, uint32_t target,
                                        const OvFoundation::OvBox<int>* box, unsigned int level)
{
  const OvImage* first = set.getImage(0);
  if (first == nullptr)
    return;
  OvSetPlan plan;
  if (!planSet(texture, set, "setSub1DImageSet", plan))
    return;
  const OvDevicePixelFormatDescriptor& descriptor = plan.descriptor;
  const bool paletted = first->getPixelFormat().isPaletted();
  if (plan.n == 1 && plan.levels != 1 && level == 0xFFFFFFFFu) {
    if (plan.compressed || paletted) {
      reportNormal(std::string("Mipmaps generation of ") + (plan.compressed ? "compressed" : "paletted") +
                   " format on \"" + reportName(*first, set) + "\" is not yet supported.");
      return;
    }
    if (!holdsLevel(*first, plan.alignment))
      return;
    OvUnpackScope scope(plan.alignment, *first, nullptr, false);
    gluBuild1DMipmaps(target, GLint(descriptor.internalFormat), GLsizei(first->getWidth()), descriptor.format,
                      descriptor.type, first->getData());
    return;
  }
  if (paletted) {
    reportNormal("OvAPITextureUnit::setSub1DImageSet() : Paletted images are not uploaded by this device.");
    return;
  }
  unsigned begin = 0;
  unsigned end = 0;
  if (!subLevels(plan.wanted, plan.n, level, "setSub1DImageSet", begin, end))
    return;
  for (unsigned i = begin; i < end; ++i) {
    const OvImage* image = set.getImage(i);
    if (image == nullptr || !holdsLevel(*image, plan.alignment))
      continue;
    OvRegion region = {0, 0, 0, GLsizei(image->getWidth()), 1, 1};
    const bool sub = box != nullptr && i == begin && !plan.compressed;
    if (sub && !clipRegion(*box, image->getWidth(), 1, 1, region))
      continue;
    OvUnpackScope scope(plan.alignment, *image, sub ? &region : nullptr, false);
    if (plan.compressed)
      glCompressedTexSubImage1D(target, GLint(i), 0, GLsizei(image->getWidth()), descriptor.format,
                                GLsizei(uint32_t(image->getSize())), image->getData());
    else
      glTexSubImage1D(target, GLint(i), region.x, region.w, descriptor.format, descriptor.type, image->getData());
  }
}

void OvAPITextureUnit::setSub3DImageSet(const OvTexture& texture, const OvImageSet& set, uint32_t target,
                                        const OvFoundation::OvBox<int>* box, unsigned int level)
{
  const OvImage* first = set.getImage(0);
  if (first == nullptr)
    return;
  OvSetPlan plan;
  if (!planSet(texture, set, "set3DImageSet", plan))
    return;
  const OvDevicePixelFormatDescriptor& descriptor = plan.descriptor;
  if (plan.n == 1 && plan.levels != 1 && level == 0xFFFFFFFFu) {
    reportNormal("Mipmaps generation of 3D texture is not implemented.");
    return;
  }
  // 3D images reach the device only from OpenGL 1.2 on; nothing is sent without it.
  if (!OvOpenGL::getSupportedExtensions().OpenGL12)
    return;
  unsigned begin = 0;
  unsigned end = 0;
  if (!subLevels(plan.wanted, plan.n, level, "setSub3DImageSet", begin, end))
    return;
  for (unsigned i = begin; i < end; ++i) {
    const OvImage* image = set.getImage(i);
    if (image == nullptr || !holdsLevel(*image, plan.alignment))
      continue;
    OvRegion region = {0,
                       0,
                       0,
                       GLsizei(image->getWidth()),
                       GLsizei(std::max<uint32_t>(image->getHeight(), 1)),
                       GLsizei(std::max<uint32_t>(image->getDepth(), 1))};
    const bool sub = box != nullptr && i == begin && !plan.compressed;
    if (sub && !clipRegion(*box, image->getWidth(), image->getHeight(), image->getDepth(), region))
      continue;
    OvUnpackScope scope(plan.alignment, *image, sub ? &region : nullptr, true);
    if (plan.compressed)
      glCompressedTexSubImage3D(target, GLint(i), 0, 0, 0, region.w, region.h, region.d, descriptor.format,
                                GLsizei(uint32_t(image->getSize())), image->getData());
    else
      glTexSubImage3D(target, GLint(i), region.x, region.y, region.z, region.w, region.h, region.d, descriptor.format,
                      descriptor.type, image->getData());
  }
}

bool OvAPITextureUnit::getImageSet(const OvTexture& source, unsigned int sourceFace, unsigned int sourceLevel,
                                   OvTexture& destination, unsigned int destinationFace,
                                   unsigned int destinationLevel) const
{
  const OvTexture::OvTextureType type = getSupportedTextureType(source);
  if (type == OvTexture::eInvalid || type >= OvTexture::eNbTextureTypes - 1)
    return false;
  auto faceOf = [](unsigned f) { return static_cast<OvTexture::OvTextureFace>(f < 6 ? f : 0); };
  if (type != OvTexture::eCubeTexture)
    return getImageSet(source, sourceLevel, msTextureTypeTable[type], destination,
                       faceOf(sourceFace == 0xFFFFFFFFu ? 0 : destinationFace), destinationLevel);
  if (sourceFace != 0xFFFFFFFFu) {
    if (sourceFace >= 6)
      return false;
    return getImageSet(source, sourceLevel, msCubeTextureFaceTable[sourceFace], destination, faceOf(destinationFace),
                       destinationLevel);
  }
  // A cube destination is known by its six faces: an empty one has no texture type yet.
  if (destination.getNbTextureFaces() != 6)
    return getImageSet(source, sourceLevel, GL_TEXTURE_CUBE_MAP_POSITIVE_X, destination, OvTexture::ePositiveX,
                       destinationLevel);
  bool result = true;
  for (unsigned f = 0; f < 6; ++f)
    result =
        getImageSet(source, sourceLevel, msCubeTextureFaceTable[f], destination, faceOf(f), destinationLevel) && result;
  return result;
}

bool OvAPITextureUnit::getImageSet(const OvTexture& source, unsigned int sourceLevel, uint32_t target,
                                   OvTexture& destination, OvTexture::OvTextureFace destinationFace,
                                   unsigned int destinationLevel) const
{
  const OvGraphicsDeviceCapabilities* capabilities = currentCapabilities(mSection);
  const uint32_t maximum = capabilities != nullptr ? capabilities->getMaximumTextureWidth() : 0;
  // The level queries take the face's own target; the cube as a whole has no level.
  int last = -1;
  if (maximum != 0) {
    unsigned probes = 1;
    for (uint32_t m = maximum; m > 1; m >>= 1)
      ++probes;
    for (unsigned l = 0; l < probes; ++l) {
      GLint w = 0;
      GLint h = 0;
      glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_WIDTH, &w);
      glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_HEIGHT, &h);
      if (w == 0 || h == 0)
        break;
      last = int(l);
      if (w == 1 && h == 1)
        break;
    }
  }
  if (last < 0) {
    reportMovement("OvAPITextureUnit::get2DImageSet() : Invalid texture device object for data movement.");
    return false;
  }
  const unsigned top = std::min(unsigned(last), source.getMaximumLevel());
  unsigned from = 0;
  unsigned to = top;
  unsigned d = 0;
  if (sourceLevel != 0xFFFFFFFFu) {
    if (sourceLevel > top) {
      reportMovement("OvAPITextureUnit::get2DImageSet() : Invalid texture level for data movement.");
      return false;
    }
    from = to = sourceLevel;
    d = destinationLevel;
  }
  const bool same = &source == &destination;
  for (unsigned l = from; l <= to; ++l, ++d) {
    const OvImageSet& set = destination.getImageSet(destinationFace);
    if (set.getNbImages() < d) {
      reportMovement("OvAPITextureUnit::get2DImageSet() : Invalid contiguous image set for data movement.");
      return false;
    }
    const OvImage* model = set.getImage(d) != nullptr ? set.getImage(d) : set.getImage(0);
    const OvPixelFormat* format = nullptr;
    const OvPixelFormat* deviceFormat = nullptr;
    bool border = false;
    if (model != nullptr) {
      format = &model->getPixelFormat();
      deviceFormat = &model->getDevicePixelFormat();
      border = model->hasBorder();
    } else {
      GLint internalFormat = 0;
      GLint levelBorder = 0;
      glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
      glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_BORDER, &levelBorder);
      format = deviceFormat = OvPixelFormat::getTransferPixelFormat(devicePixelFormatOf(internalFormat));
      border = levelBorder != 0;
    }
    const OvGLDescriptor descriptor =
        format != nullptr && deviceFormat != nullptr ? descriptorOf(*format, *deviceFormat) : OvGLDescriptor{0, 0, 0};
    // Paletted levels need the colour-table read, which this device does not offer.
    if (descriptor.internalFormat == 0 || descriptor.format == 0 || format->getColorTable() != nullptr) {
      reportMovement("OvAPITextureUnit::get2DImageSet() : Invalid pixel format.");
      return false;
    }
    GLint width = 0;
    GLint height = 0;
    GLint depth = 0;
    glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_DEPTH, &depth);
    if (depth == 1)
      depth = 0;
    // Sizes without the border, as the images hold them.
    const GLint b = border ? 2 : 0;
    const uint32_t w = uint32_t(std::max(width - b, 0));
    const uint32_t h = target == GL_TEXTURE_1D ? 0u : uint32_t(std::max(height - b, 0));
    const uint32_t dd = depth != 0 ? uint32_t(std::max(depth - b, 0)) : 0u;
    const OvImage* present = set.getImage(d);
    OvImage* image = const_cast<OvImage*>(present);
    const OvImage::OvImageType kind = target == GL_TEXTURE_1D   ? OvImage::eImage1D
                                      : target == GL_TEXTURE_3D ? OvImage::eImage3D
                                                                : OvImage::eImage2D;
    if (present == nullptr || present->getImageType() != kind || present->getWidth() != w ||
        present->getHeight() != h || present->getDepth() != dd || present->hasBorder() != border) {
      image = OvImage::create(*format, *deviceFormat, w, h, dd, border, true);
      if (image == nullptr) {
        reportMovement("OvAPITextureUnit::get2DImageSet() : Invalid pixel format.");
        return false;
      }
      OvImageSet copy(set);
      if (present == nullptr)
        copy.push(*image);
      else
        copy.setImage(*image, d);
      destination.setImageSet(copy, destinationFace);
      if (same)
        destination.resetIsUsageModified();
      image = const_cast<OvImage*>(destination.getImageSet(destinationFace).getImage(d));
      if (image == nullptr)
        return false;
    }
    if (image->getData() == nullptr)
      image->allocatePixels();
    const GLint alignment = alignmentFor(format->getBlockSize() / 8);
    // The driver writes the whole level: the image must hold it at the pack alignment.
    if (!holdsLevel(*image, alignment)) {
      reportMovement("OvAPITextureUnit::get2DImageSet() : Invalid pixel format.");
      return false;
    }
    OvPackScope scope(alignment);
    if (format->isCompressed()) {
      if (!compressionAvailable()) {
        reportMovement("OvAPITextureUnit::get2DImageSet() : Invalid pixel format.");
        return false;
      }
      GLint bytes = 0;
      glGetTexLevelParameteriv(target, GLint(l), GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &bytes);
      if (bytes <= 0 || uint64_t(bytes) > image->getSize()) {
        reportMovement("OvAPITextureUnit::get2DImageSet() : Invalid pixel format.");
        return false;
      }
      glGetCompressedTexImage(target, GLint(l), image->editData());
    } else {
      glGetTexImage(target, GLint(l), descriptor.format, descriptor.type, image->editData());
    }
  }
  return true;
}

bool OvAPITextureUnit::downloadData(const OvTexture& texture, unsigned int face, unsigned int level)
{
  return copyData(texture, face, level, const_cast<OvTexture&>(texture), face, level);
}

bool OvAPITextureUnit::copyData(const OvTexture& source, unsigned int sourceFace, unsigned int sourceLevel,
                                OvTexture& destination, unsigned int destinationFace, unsigned int destinationLevel)
{
  const OvTexture* remembered = bindForTransfer(source, nullptr, 0xFFFFFFFFu, 0xFFFFFFFFu);
  bool result = false;
  if (source.getDeviceObject() == OvGraphicsObject::cInvalidDeviceObject || mCurrentTexture != &source) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal,
                            &source == &destination
                                ? "OvAPITextureUnit::downloadData() : The texture object has no device object."
                                : "OvAPITextureUnit::copyData() : The source texture object has no device object.",
                            OvGraphicsError::eTexture, mSection.editGraphicsDevice());
  } else {
    result = getImageSet(source, sourceFace, sourceLevel, destination, destinationFace, destinationLevel);
  }
  bindBack(remembered, source);
  return result;
}

// ---- Canvas copies.

const OvTexture* OvAPITextureUnit::bindForTransfer(const OvTexture& texture, const OvFoundation::OvBox<int>* box,
                                                   unsigned int face, unsigned int level)
{
  activate();
  const OvTexture* remembered = mCurrentTexture;
  setTexture(texture, box, face, level);
  return remembered;
}

void OvAPITextureUnit::bindBack(const OvTexture* remembered, const OvTexture& texture)
{
  if (remembered != nullptr && remembered != &texture)
    setTexture(*remembered);
}

namespace {

// 0 (the copy may stay in device memory) when bit 3 of the access mode is set, else 1.
unsigned memorySpaceOf(OvAccessMode mode)
{
  return (uint32_t(mode) & 8u) != 0 ? 0u : 1u;
}

// The bytes of one pixel in client memory for a transfer format and type; 0 when unknown.
uint32_t transferPixelBytes(GLenum format, GLenum type)
{
  switch (type) {
  case GL_UNSIGNED_BYTE_3_3_2:
  case GL_UNSIGNED_BYTE_2_3_3_REV:
    return 1;
  case GL_UNSIGNED_SHORT_5_6_5:
  case GL_UNSIGNED_SHORT_5_6_5_REV:
  case GL_UNSIGNED_SHORT_4_4_4_4:
  case GL_UNSIGNED_SHORT_4_4_4_4_REV:
  case GL_UNSIGNED_SHORT_5_5_5_1:
  case GL_UNSIGNED_SHORT_1_5_5_5_REV:
    return 2;
  case GL_UNSIGNED_INT_8_8_8_8:
  case GL_UNSIGNED_INT_8_8_8_8_REV:
  case GL_UNSIGNED_INT_10_10_10_2:
  case GL_UNSIGNED_INT_2_10_10_10_REV:
    return 4;
  default:
    break;
  }
  uint32_t components = 0;
  switch (format) {
  case GL_RED:
  case GL_GREEN:
  case GL_BLUE:
  case GL_ALPHA:
  case GL_LUMINANCE:
  case GL_DEPTH_COMPONENT:
  case GL_STENCIL_INDEX:
  case GL_COLOR_INDEX:
    components = 1;
    break;
  case GL_LUMINANCE_ALPHA:
    components = 2;
    break;
  case GL_RGB:
  case GL_BGR:
    components = 3;
    break;
  case GL_RGBA:
  case GL_BGRA:
    components = 4;
    break;
  default:
    return 0;
  }
  switch (type) {
  case GL_UNSIGNED_BYTE:
  case GL_BYTE:
    return components;
  case GL_UNSIGNED_SHORT:
  case GL_SHORT:
  case GL_HALF_FLOAT:
    return components * 2;
  case GL_UNSIGNED_INT:
  case GL_INT:
  case GL_FLOAT:
    return components * 4;
  default:
    return 0;
  }
}

// The bytes from the first pixel of a block of w × h pixels to its last one, with rows of
// `rowPixels` pixels aligned to `alignment`.
uint64_t blockBytes(uint64_t w, uint64_t h, uint64_t rowPixels, uint32_t pixel, GLint alignment)
{
  const uint64_t a = uint64_t(alignment);
  const uint64_t stride = (rowPixels * pixel + a - 1) / a * a;
  return stride * (h - 1) + w * pixel;
}

OvGraphicsDevice* currentDevice()
{
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  return manager != nullptr ? manager->editCurrent() : nullptr;
}

const char* const cCanvasToImage = "OvAPITextureUnit::copyData(const OvCanvas& pSource, OvImage& pDestination) : ";

} // namespace

void OvAPITextureUnit::updateTransferFormatFromCanvasBuffer(unsigned int& format, unsigned int source)
{
  switch (source) {
  case OvCanvasSection::eColorUnit:
    break;
  case OvCanvasSection::eDepthUnit:
    format = GL_DEPTH_COMPONENT;
    break;
  case OvCanvasSection::eStencilUnit:
    format = GL_STENCIL_INDEX;
    break;
  default:
    OvFoundation::OvException::create(
        "OvAPITextureUnit::updateTransferFormatFromCanvasBuffer() : Invalid buffer source.");
    break;
  }
}

bool OvAPITextureUnit::copyData(const OvCanvas& source, OvImage& destination)
{
  OvGraphicsDevice* device = currentDevice();
  if (device != nullptr && source.editOutputFrameBuffer() != nullptr)
    device->editCanvasSection().editFrameBufferUnit().setFrameBuffer(*source.editOutputFrameBuffer());
  const OvFoundation::OvRect<int> region = source.getRegion();
  const OvImage::OvImageType kind = destination.getImageType();
  if (kind == OvImage::eImage3D) {
    reportMovement((std::string(cCanvasToImage) + "Copy into 3D texture not yet implemented.").c_str());
    return false;
  }
  if (kind != OvImage::eImage1D && kind != OvImage::eImage2D) {
    reportMovement((std::string(cCanvasToImage) + "Invalid image type.").c_str());
    return false;
  }
  const OvDevicePixelFormatDescriptor descriptor = descriptorOf(destination);
  // Compressed blocks cannot be read from a canvas.
  if (descriptor.internalFormat == 0 || descriptor.format == 0 || destination.getPixelFormat().isCompressed()) {
    reportMovement((std::string(cCanvasToImage) + "Invalid pixel format.").c_str());
    return false;
  }
  unsigned int format = descriptor.format;
  updateTransferFormatFromCanvasBuffer(format, source.getLockContext().getCanvasUnit());
  const GLint alignment = alignmentFor(destination.getPixelFormat().getBlockSize() / 8);
  const bool line = kind == OvImage::eImage1D;
  const int rows = line ? 1 : region.getHeight();
  const uint32_t pixel = transferPixelBytes(format, descriptor.type);
  if (destination.getData() == nullptr)
    destination.allocatePixels();
  // The region lands at the image's origin, row after row at the image's own row length, so
  // that the image holds the canvas texels at their places; nothing is written past it.
  if (region.getWidth() <= 0 || rows <= 0 || uint32_t(region.getWidth()) > destination.getWidth() ||
      (!line && uint32_t(rows) > destination.getHeight()) || pixel == 0 || destination.getData() == nullptr ||
      blockBytes(uint64_t(region.getWidth()), uint64_t(rows), destination.getWidth(), pixel, alignment) >
          destination.getSize()) {
    reportMovement((std::string(cCanvasToImage) + "Invalid image size.").c_str());
    return false;
  }
  OvPackScope scope(alignment, GLint(destination.getWidth()));
  glReadPixels(region.getOrigin().x, region.getOrigin().y, region.getWidth(), rows, format, descriptor.type,
               destination.editData());
  return true;
}

bool OvAPITextureUnit::copyData(const OvImage& source, OvCanvas& destination)
{
  OvGraphicsDevice* current = currentDevice();
  const OvFoundation::OvRect<int> region = destination.getRegion();
  const OvDevicePixelFormatDescriptor descriptor = descriptorOf(source);
  if (descriptor.internalFormat == 0 || descriptor.format == 0 || source.getPixelFormat().isCompressed()) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal, "OvAPITextureUnit::copyData() : Invalid pixel format.",
                            OvGraphicsError::eTexture, current);
    return false;
  }
  OvGraphicsDevice* device = destination.getGraphicsDevice() != nullptr ? destination.getGraphicsDevice() : current;
  const GLint alignment = alignmentFor(source.getPixelFormat().getBlockSize() / 8);
  unsigned int format = descriptor.format;
  updateTransferFormatFromCanvasBuffer(format, destination.getLockContext().getCanvasUnit());
  const GLsizei width = GLsizei(source.getWidth());
  const GLsizei height = GLsizei(std::max<uint32_t>(source.getHeight(), 1));
  const uint32_t pixel = transferPixelBytes(format, descriptor.type);
  // The driver reads the whole image: its pixels must hold it.
  if (device == nullptr || width == 0 || pixel == 0 || source.getData() == nullptr ||
      blockBytes(uint64_t(width), uint64_t(height), uint64_t(width), pixel, alignment) > source.getSize()) {
    OvGraphicsError::create(OvFoundation::OvError::eNormal, "OvAPITextureUnit::copyData() : Invalid image size.",
                            OvGraphicsError::eTexture, current);
    return false;
  }
  OvUnpackScope scope(alignment, source, nullptr, false);
  const bool windowPos = OvOpenGL::getSupportedExtensions().ARB_window_pos;
  OvTransformSection& transform = device->editTransformSection();
  if (windowPos) {
    glWindowPos2iARB(region.getOrigin().x, region.getOrigin().y);
  } else {
    transform.setFrameSpace(OvTransformSection::eModelViewSpace);
    glPushMatrix();
    glLoadIdentity();
    transform.setFrameSpace(OvTransformSection::eProjectionSpace);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, double(destination.getWidth()), 0.0, double(destination.getHeight()), -1.0, 1.0);
    glRasterPos2i(region.getOrigin().x, region.getOrigin().y);
  }
  // Nothing may alter the pixels on their way: these states stay switched off afterwards.
  device->editTextureSection().setEnabled(false);
  OvCanvasSection& canvas = device->editCanvasSection();
  canvas.editColorUnit().disableAlphaFunction();
  canvas.editColorUnit().disableBlendFunction();
  canvas.editColorUnit().disableColorFunction();
  canvas.editDepthUnit().disableDepthFunction();
  canvas.editDepthUnit().disableOffsetFunction();
  device->editProgramSection().setEnabled(false);
  glDrawPixels(width, height, format, descriptor.type, source.getData());
  if (!windowPos) {
    transform.setFrameSpace(OvTransformSection::eProjectionSpace);
    glPopMatrix();
    transform.setFrameSpace(OvTransformSection::eModelViewSpace);
    glPopMatrix();
  }
  return true;
}

bool OvAPITextureUnit::resizeImageFromCanvas(const OvCanvas& canvas, const OvFoundation::OvRect<int>& region,
                                             OvTexture& texture, OvTexture::OvTextureFace face, unsigned int level,
                                             const OvFoundation::OvBox<int>& box, unsigned memorySpace)
{
  const OvImageSet& set = texture.getImageSet(face);
  const unsigned n = set.getNbImages();
  if (level > n) {
    reportMovement("OvAPITextureUnit::resizeImageFromCanvas() : Invalid contiguous image set for data movement.");
    return false;
  }
  const int64_t wide = int64_t(region.getWidth()) + box.getCenter().x;
  const int64_t high =
      texture.getTextureType() == OvTexture::eTexture1D ? 0 : int64_t(region.getHeight()) + box.getCenter().y;
  // A region that ends before the origin needs no texel.
  const uint32_t w = uint32_t(std::clamp<int64_t>(wide, 0, int64_t(UINT32_MAX)));
  const uint32_t h = uint32_t(std::clamp<int64_t>(high, 0, int64_t(UINT32_MAX)));
  const std::string where = "OvAPITextureUnit::resizeImageFromCanvas() : ";
  const std::string incoherent =
      where + "The image size of the level " + std::to_string(level) + " is not coherent with the other levels.";
  if (level < n) {
    const OvImage& image = *set.getImage(level);
    if (image.getWidth() >= w && image.getHeight() >= h)
      return true;
    OvImage* larger =
        OvImage::create(image.getPixelFormat(), image.getDevicePixelFormat(), w, h, 0, image.hasBorder(), true);
    if (larger == nullptr)
      return false;
    warn(where + "Rescaling image <" + image.getPixelFormat().getFormatName() + "> \"" + image.getURL().getLocalPath() +
         "\" from " + std::to_string(image.getWidth()) + "x" + std::to_string(image.getHeight()) + " to " +
         std::to_string(w) + "x" + std::to_string(h) + ".");
    OvImageSet copy(set);
    copy.setImage(*larger, level);
    warn(incoherent);
    texture.setImageSet(copy, face);
    return true;
  }
  const OvGraphicsDevice* device = canvas.getGraphicsDevice();
  const OvGraphicsDeviceFormat* obtained = device != nullptr ? device->getGraphicsDeviceFormat() : nullptr;
  const OvPixelFormat* colour = obtained != nullptr ? obtained->getPixelFormat() : nullptr;
  if (colour == nullptr) {
    warn(where + "Using an invalid graphics device format.");
    colour = OvPixelFormat::create("R8G8B8A8");
  }
  const unsigned depthBits = obtained != nullptr ? obtained->getDepthPixelSize() : 0;
  const unsigned stencilBits = obtained != nullptr ? obtained->getStencilPixelSize() : 0;
  const OvPixelFormat* format = colour;
  const OvPixelFormat* deviceFormat = colour;
  auto bySize = [](unsigned bits) { return bits <= 8 ? "L8" : bits <= 16 ? "L16" : "L32"; };
  switch (canvas.getLockContext().getCanvasUnit()) {
  case OvCanvasSection::eColorUnit:
    break;
  case OvCanvasSection::eDepthUnit: {
    const bool depthTextures = memorySpace == 0 && device != nullptr && device->getBoard() != nullptr &&
                               device->getBoard()->getCapabilities().isDepthTextureSupported();
    if (depthTextures && depthBits <= 16) {
      format = deviceFormat = OvPixelFormat::create("D16");
    } else if (depthTextures) {
      format = deviceFormat = OvPixelFormat::create("D32");
      if (depthBits <= 24) {
        const OvPixelFormat* d24 = OvPixelFormat::create("D24");
        if (d24 != nullptr)
          deviceFormat = d24;
      }
    } else {
      format = deviceFormat = OvPixelFormat::create(depthBits <= 8 ? "L8" : depthBits <= 16 ? "L16" : "L32");
    }
    break;
  }
  case OvCanvasSection::eStencilUnit:
    format = deviceFormat = OvPixelFormat::create(bySize(stencilBits));
    break;
  default:
    OvFoundation::OvException::create(where + "Invalid buffer source.");
    break;
  }
  if (format == nullptr || deviceFormat == nullptr)
    return false;
  OvImage* image = OvImage::create(*format, *deviceFormat, w, h, 0, false, true);
  if (image == nullptr)
    return false;
  warn(where + "Creating image <" + format->getFormatName() + "> " + std::to_string(w) + "x" + std::to_string(h) + ".");
  OvImageSet copy(set);
  copy.push(*image);
  if (n != 0)
    warn(incoherent);
  texture.setImageSet(copy, face);
  return true;
}

bool OvAPITextureUnit::copyData(const OvCanvas& source, OvTexture& destination, OvTexture::OvTextureFace face,
                                unsigned int level, bool resize, bool useTextureLock)
{
  const OvFoundation::OvRect<int> region = source.getRegion();
  OvFoundation::OvBox<int> box;
  unsigned memory = 1;
  if (useTextureLock) {
    const OvTexture::OvLockContext& lock = destination.getLockContext();
    memory = memorySpaceOf(lock.getAccessMode());
    box = lock.hasRegion()
              ? lock.getRegion()
              : OvFoundation::OvBox<int>(OvFoundation::OvVec3<int>(0, 0, 0),
                                         OvFoundation::OvVec3<int>(int(source.getWidth()), int(source.getHeight()), 0));
    if (resize && !resizeImageFromCanvas(source, region, destination, face, level, box, memory))
      return false;
  }
  // A level the face does not hold has nothing to read into.
  OvImage* image = const_cast<OvImage*>(destination.getImageSet(face).getImage(level));
  if (image == nullptr)
    return false;
  if (!useTextureLock) {
    const OvImage::OvLockContext& lock = image->getLockContext();
    memory = memorySpaceOf(lock.getAccessMode());
    box = lock.hasRegion()
              ? lock.getRegion()
              : OvFoundation::OvBox<int>(
                    OvFoundation::OvVec3<int>(0, 0, 0),
                    OvFoundation::OvVec3<int>(int(image->getWidth()), int(image->getHeight()), int(image->getDepth())));
  }
  if (destination.getUsedCreationPolicy() == eNever || memory == 1) {
    const bool result = copyData(source, *image);
    if (result)
      destination.setDataModified();
    return result;
  }
  const uint32_t buffer = source.getLockContext().getCanvasUnit();
  const OvPixelFormat& format = image->getPixelFormat();
  const bool depthImage = format.getNbComponents() > 0 && format.getComponentType(0) == OvPixelFormat::eDepth;
  if (buffer == OvCanvasSection::eStencilUnit || (buffer == OvCanvasSection::eDepthUnit && !depthImage)) {
    // The driver cannot copy these into the texture's format: through the image.
    const bool result = copyData(source, *image);
    destination.setDataModified();
    bindBack(bindForTransfer(destination, &box, face, level), destination);
    return result;
  }
  const OvTexture* remembered = bindForTransfer(destination, nullptr, 0xFFFFFFFFu, 0xFFFFFFFFu);
  bool result =
      destination.getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject && mCurrentTexture == &destination;
  // The copy stays inside the level (the driver refuses the whole copy otherwise).
  const int x = box.getCenter().x;
  const int y = box.getCenter().y;
  const GLsizei w = GLsizei(std::min<int64_t>(region.getWidth(), int64_t(image->getWidth()) - x));
  const GLsizei h = GLsizei(std::min<int64_t>(region.getHeight(), int64_t(image->getHeight()) - y));
  result = result && x >= 0 && y >= 0 && w > 0;
  if (result) {
    const GLint ox = region.getOrigin().x;
    const GLint oy = region.getOrigin().y;
    switch (getSupportedTextureType(destination)) {
    case OvTexture::eTexture1D:
      glCopyTexSubImage1D(GL_TEXTURE_1D, GLint(level), x, ox, oy, w);
      break;
    case OvTexture::eTexture2D:
      if (h > 0)
        glCopyTexSubImage2D(GL_TEXTURE_2D, GLint(level), x, y, ox, oy, w, h);
      break;
    case OvTexture::eCubeTexture:
      if (h > 0 && unsigned(face) < 6)
        glCopyTexSubImage2D(msCubeTextureFaceTable[face], GLint(level), x, y, ox, oy, w, h);
      break;
    default:
      // 3D levels are not copied from a canvas.
      break;
    }
  }
  bindBack(remembered, destination);
  return result;
}

bool OvAPITextureUnit::copyData(const OvCanvas& source, OvBufferObject& destination)
{
  const OvOpenGL::OvSupportedExtensions& extensions = OvOpenGL::getSupportedExtensions();
  const GLuint name = destination.getDeviceObject();
  if ((!extensions.ARB_pixel_buffer_object && !extensions.EXT_pixel_buffer_object) ||
      name == OvGraphicsObject::cInvalidDeviceObject)
    return false;
  switch (destination.getLockContext().accessMode) {
  case eDeviceWrite: {
    const OvFoundation::OvRect<int> region = source.getRegion();
    if (region.getWidth() <= 0 || region.getHeight() <= 0)
      return false;
    const int32_t transfer = destination.getPixelFormat().getTransferDevicePixelFormat();
    unsigned int format = 0;
    GLenum type = 0;
    if (transfer >= 0 && transfer < OvPixelFormat::cNbDevicePixelFormats) {
      format = cDescriptors[transfer].format;
      type = cDescriptors[transfer].type;
    }
    updateTransferFormatFromCanvasBuffer(format, source.getLockContext().getCanvasUnit());
    const GLint alignment = alignmentFor(destination.getPixelFormat().getBlockSize() / 8);
    const uint32_t pixel = transferPixelBytes(format, type);
    if (pixel == 0)
      return false;
    // Four bytes a pixel, or what a wider format needs, so that the read stays in the buffer.
    const uint64_t w = uint64_t(region.getWidth());
    const uint64_t h = uint64_t(region.getHeight());
    const uint64_t bytes = std::max(w * h * 4, blockBytes(w, h, w, pixel, alignment));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, name);
    glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(bytes), nullptr, GL_STATIC_READ);
    {
      OvPackScope scope(alignment, 0);
      glReadPixels(region.getOrigin().x, region.getOrigin().y, GLsizei(w), GLsizei(h), format, type, nullptr);
    }
    glFlush();
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return true;
  }
  case eRead: {
    glBindBuffer(GL_PIXEL_PACK_BUFFER, name);
    if (destination.isReading()) {
      const bool unmapped = glUnmapBuffer(GL_PIXEL_PACK_BUFFER) == GL_TRUE;
      OvBufferObjectAttorney::setReadData(destination, nullptr);
      glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
      return unmapped;
    }
    const void* data = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (data == nullptr)
      return false;
    OvBufferObjectAttorney::setReadData(destination, static_cast<const unsigned char*>(data));
    return true;
  }
  default:
    return false;
  }
}
