/*
 * Sends a texture's images to OpenGL as a 1D, 2D, cube or 3D texture: setImageSet uploads whole
 * images, and setSubImageSet updates a region, a face or a level. Both lock the texture's first
 * image, choose a method by texture type, and let planSet work out the level counts, row alignment
 * and driver formats. A set of one image that needs more levels has its chain made by buildChain
 * in 2D or by GLU in 1D; other sets go level by level. The GL calls act on whichever texture is
 * bound, so binding comes first; generateMipmap and uploadData bind the texture themselves and put
 * the former one back.
 */
#include "GraphicsPackage/OvAPITextureUnit.h"
#include "GraphicsPackage/Src/OvAPITextureUnitFormats.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/OvColorCanvasUnit.h"
#include "GraphicsPackage/OvDepthCanvasUnit.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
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
#include "GraphicsPackage/Src/OvGLULibrary.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace OvGraphics;
using OvFoundation::OvActivationState;
using namespace OvGraphics::Detail;

// Counts the levels from the image's largest side down to one texel, looking only at the sides its
// type uses. An image of 256x64 gives 256, which takes 8 halvings to reach 1, so 9 levels. The
// result is 0 for an unknown image type or when a used side has no power of two to start from;
// planSet then gets a chain length of 0.
unsigned OvAPITextureUnit::getFullChainLevelCount(const OvImage& image)
{
  // The border adds one texel at each end of a side and is not part of the halved size: a bordered
  // side of 258 counts as 256.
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
    // The comparison comes before the subtraction because the values are unsigned: a side of 1
    // with a border of 2 would otherwise wrap to a huge size.
    const unsigned size = dimensions[i] > border ? dimensions[i] - border : 0u;
    const unsigned power = OvFoundation::getNearestPowerOfTwo(size, true);
    if (power == 0)
      return 0;
    largest = std::max(largest, power);
  }
  unsigned levels = 1;
  // Each halving adds one level to the one already counted, so a largest side of 1 skips the loop
  // and gives 1.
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
  // The const_cast is there because locking changes the image while the texture is only read. A
  // texture without a first image and a lock that fails both leave isLocked() false, so callers
  // ask hasImage() first to tell the two apart.
  explicit OvFirstImageLock(const OvTexture& texture)
    : mImage(const_cast<OvImage*>(texture.getImageSet(OvTexture::ePositiveX).getImage(0)))
  {
    // The reference is taken only once the lock is held, so a failed lock leaves nothing to
    // release in the destructor.
    if (mImage != nullptr && mImage->lock(OvImage::OvLockContext(eRead)))
      mHeld.reset(mImage);
    else
      mLocked = false;
  }
  ~OvFirstImageLock()
  {
    // This also covers the missing image: mLocked is false then, and mImage is not touched.
    if (!mLocked)
      return;
    // The unlock comes before the reference is dropped. This may be the last reference to the
    // image, and the other order could unlock an image already destroyed.
    mImage->unlock();
    mHeld.reset();
  }
  // A copy would unlock the same image a second time when it is destroyed.
  OvFirstImageLock(const OvFirstImageLock&) = delete;
  OvFirstImageLock& operator=(const OvFirstImageLock&) = delete;

  bool hasImage() const { return mImage != nullptr; }
  bool isLocked() const { return mLocked; }

private:
  // Plain pointer that owns nothing; mHeld keeps the image alive from the lock to the unlock.
  OvImage* mImage;
  // Holds the image while it is locked.
  OvGraphicsObjectPointer<OvImage> mHeld;
  // Starts true and is cleared by the constructor when there is no image or its lock fails.
  bool mLocked = true;
};

} // namespace

// Uploads every level the texture wants, in the method for its type. A texture with no first image
// has nothing to send and counts as done, while a failed lock or an unhandled type gives false. A
// level that is refused later is reported and skipped without making the result false.
bool OvAPITextureUnit::setImageSet(const OvTexture& texture, OvTexture::OvTextureType type)
{
  const OvImageSet& set = texture.getImageSet(OvTexture::ePositiveX);
  // Declared at function scope so that the lock lasts until every upload below has returned.
  const OvFirstImageLock lock(texture);
  if (!lock.hasImage())
    return true;
  // Without the lock nothing is uploaded.
  if (!lock.isLocked())
    return false;
  bool uploaded = false;
  if (type == OvTexture::eTexture2D)
    uploaded = set2DImageSet(texture, set, GL_TEXTURE_2D, msProxyTextureTypeTable[OvTexture::eTexture2D]);
  else if (type == OvTexture::eTexture1D)
    uploaded = set1DImageSet(texture, set, GL_TEXTURE_1D, msProxyTextureTypeTable[OvTexture::eTexture1D]);
  else if (type == OvTexture::eCubeTexture) {
    uploaded = true;
    // The six face targets are consecutive GL values starting at positive X, so adding the face
    // index gives the target. The upload stands to the left of && so that it runs for each face
    // even after an earlier one failed; with the operands swapped, the first failure would skip
    // the remaining faces.
    for (unsigned face = 0; face < 6; ++face)
      uploaded =
          set2DImageSet(texture, texture.getImageSet(static_cast<OvTexture::OvTextureFace>(face)),
                        GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, msProxyTextureTypeTable[OvTexture::eCubeTexture]) &&
          uploaded;
  } else if (type == OvTexture::eTexture3D) {
    uploaded = set3DImageSet(texture, set, GL_TEXTURE_3D, msProxyTextureTypeTable[OvTexture::eTexture3D]);
  }
  return uploaded;
}

namespace {

// Levels wanted by the texture's filter and levels, before the set's own count.
unsigned wantedLevels(const OvTexture& texture)
{
  // Levels count from 0, hence the + 1. A mipmap filter with a maximum level of 4 asks for 5
  // levels, 0 to 4. Without a mipmap filter only the base level is sampled, so the levels up to
  // and including it are enough.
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
  // Block size of the first image's format in bytes; it decides the row alignment and the row
  // sizes in buildChain.
  uint32_t texel = 0;
  GLint alignment = 1;
  // An internal format or format of 0 means that the driver has no match for the pixel format, and
  // planSet then fails.
  OvGLDescriptor descriptor = {0, 0, 0};
  bool compressed = false;
};

// False with "OvAPITextureUnit::<where>() : Invalid pixel format." when the first image has no
// driver formats, or is compressed and the driver takes no compressed images.
bool planSet(const OvTexture& texture, const OvImageSet& set, const char* where, OvSetPlan& plan)
{
  // The plan reads the first image without a null test, so callers check getImage(0) before they
  // call planSet. The formats and alignment taken from it are used for all the levels of the set.
  const OvImage& first = *set.getImage(0);
  const OvPixelFormat& format = first.getPixelFormat();
  plan.wanted = wantedLevels(texture);
  // This count decides whether a lone image gets a chain: callers build one when the set has one
  // image and levels is not 1. Manual generation forces 1, so the image is sent alone. Otherwise
  // the count is capped at the full chain: a 64x64 image with a maximum level of 10 wants 11
  // levels but gets 7.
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

// A level wider, higher or deeper than the driver takes would be refused with GL_INVALID_VALUE
// and leave the level undefined behind a texture that seems uploaded: it is reported and not
// sent. The limits count the texels inside the border.
bool fitsDevice(const OvImage& image, const OvImageSet& set, uint32_t target, unsigned level, const char* where)
{
  // This limit serves 1D and 2D targets; volumes and cube faces have limits of their own.
  GLenum limitName = GL_MAX_TEXTURE_SIZE;
  bool volume = false;
  if (target == GL_TEXTURE_3D) {
    limitName = GL_MAX_3D_TEXTURE_SIZE;
    volume = true;
  } else if (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z) {
    limitName = GL_MAX_CUBE_MAP_TEXTURE_SIZE;
  }
  GLint limit = 0;
  glGetIntegerv(limitName, &limit);
  const uint64_t border = image.hasBorder() ? 2u : 0u;
  // The border is allowed on top of the limit: with a limit of 2048, a bordered image may be 2050
  // wide. The sums are done in 64 bits so that they cannot wrap. If the query writes nothing, the
  // limit stays 0 and images with texels inside the border are refused.
  const uint64_t largest = uint64_t(std::max<GLint>(limit, 0)) + border;
  // A 1D upload passes only the width, so the height is neither compared nor reported.
  const bool flat = target == GL_TEXTURE_1D;
  if (uint64_t(image.getWidth()) <= largest && (flat || uint64_t(image.getHeight()) <= largest) &&
      (!volume || uint64_t(image.getDepth()) <= largest))
    return true;
  std::string size = std::to_string(image.getWidth());
  if (!flat)
    size += "x" + std::to_string(image.getHeight());
  if (volume)
    size += "x" + std::to_string(image.getDepth());
  reportNormal(std::string("OvAPITextureUnit::") + where + "() : The level " + std::to_string(level) + " of \"" +
               reportName(image, set) + "\" (" + size + ") is larger than the device takes (" + std::to_string(limit) +
               "); it is not sent.");
  return false;
}

// A changed region that holds no texel of the level (outside it, or of size 0) has nothing to
// send: it is reported, and the level stays as the driver holds it.
bool clippedOrReported(const OvFoundation::OvBox<int>& box, const OvImage& image, unsigned level, const char* where,
                       OvRegion& region)
{
  // The level's own sizes bound the region. On success, region holds what the caller passes on to
  // the GL call; on failure the caller must skip that call.
  if (clipRegion(box, image.getWidth(), image.getHeight(), image.getDepth(), region))
    return true;
  const OvFoundation::OvVec3<int>& offset = box.getCenter();
  const OvFoundation::OvVec3<int>& size = box.getSize();
  reportNormal(std::string("OvAPITextureUnit::") + where + "() : The region at (" + std::to_string(offset.x) + ", " +
               std::to_string(offset.y) + ", " + std::to_string(offset.z) + ") of size " + std::to_string(size.x) +
               "x" + std::to_string(size.y) + "x" + std::to_string(size.z) + " holds no texel of level " +
               std::to_string(level) + "; nothing is sent.");
  return false;
}

// A setting that does not exist gives false here and in settingIsZero too, so the two are not
// opposites. Each caller picks the one whose false answer is its default.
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
  return OvGraphics::OpenGL::getSupportedExtensions().ARB_texture_non_power_of_two;
}

bool isPowerOfTwo(uint32_t value)
{
  // A power of two has a single bit set, so clearing its lowest bit leaves 0: 64 & 63 is 0, while
  // 96 & 95 is 64. Zero would pass that test and is excluded first.
  return value != 0 && (value & (value - 1)) == 0;
}

// The single compressed image of a mipmap filter keeps one level: no mipmap filter, no
// level above 0.
void dropMipmaps(const OvTexture& texture)
{
  // The edit is made on the caller's texture, not on a copy, so later uploads and updates see the
  // new filter and maximum level as well. A mipmap filter over a texture that has only level 0
  // would leave it incomplete, and OpenGL would not sample it.
  OvTexture& edited = const_cast<OvTexture&>(texture);
  edited.setMaximumLevel(0);
  // The filter used inside a level is kept and only the filtering between levels is dropped, so
  // both linear mipmap filters become eMinLinear.
  const OvTexture::OvMinifyFilter filter = texture.getMinifyFilter();
  if (filter == OvTexture::eMinNearestMipmapNearest || filter == OvTexture::eMinNearestMipmapLinear)
    edited.setMinifyFilter(OvTexture::eMinNearest);
  else if (filter == OvTexture::eMinLinearMipmapNearest || filter == OvTexture::eMinLinearMipmapLinear)
    edited.setMinifyFilter(OvTexture::eMinLinear);
}

} // namespace

// When this setting is non-zero and the driver has SGIS_generate_mipmap, set2DImageSet sets the
// driver's own mipmap generation on or off, and setSub2DImageSet may send just the changed region
// of level 0.
const char* const OvAPITextureUnit::scMipmapState = "mipmap";
// When this setting is 0, the 2D size trials use the real target. A missing setting or another
// value keeps them on the proxy target.
const char* const OvAPITextureUnit::scProxyTexturesState = "proxyTextures";

// Only answers whether the driver can take the width; the set is left as it is and nothing is
// rescaled.
bool OvAPITextureUnit::checkAndAdjust1DImageSetSize(const OvTexture& texture, OvImageSet& set, unsigned level, uint32_t,
                                                    uint32_t, const OvDevicePixelFormatDescriptor&)
{
  if (!texture.isDeviceResizedAllowed() || nonPowerOfTwoSupported())
    return nonPowerOfTwoSupported();
  const OvImage& image = *set.getImage(level);
  const uint32_t b = image.hasBorder() ? 2u : 0u;
  // The first test keeps the unsigned subtraction from wrapping. A bordered width of 66 passes as
  // 64, and a width equal to the border holds no texels and fails.
  return image.getWidth() > b && isPowerOfTwo(image.getWidth() - b);
}

// The 3D counterpart of the 1D check: all three sides must pass, and again nothing is rescaled. A
// 64x64x48 image fails on its depth when the driver takes powers of two only.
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
  // The test is for an explicit 0, so without the setting the trials go to the proxy, which leaves
  // the bound texture untouched.
  if (settingIsZero(scProxyTexturesState))
    return checkAndAdjust2DImageSetSizePROXYOFF(texture, set, level, target, proxy, descriptor);
  return fitAndRescale2DImage(texture, set, level, proxy, descriptor);
}

bool OvAPITextureUnit::checkAndAdjust2DImageSetSizePROXYOFF(const OvTexture& texture, OvImageSet& set, unsigned level,
                                                            uint32_t target, uint32_t,
                                                            const OvDevicePixelFormatDescriptor& descriptor)
{
  // Passing the real target makes each trial define that level of the bound texture with empty
  // storage, so the caller has to upload the level afterwards.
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
  // Here the border is counted per side, as glTexImage2D takes it, so sizes add or remove 2 * b. A
  // bordered width of 258 is tried as 256 texels and passed to the driver as 258.
  const uint32_t b = image.hasBorder() ? 1u : 0u;
  const bool npot = nonPowerOfTwoSupported();
  uint32_t w = w0 > 2 * b ? w0 - 2 * b : 0;
  uint32_t h = h0 > 2 * b ? h0 - 2 * b : 0;
  // Starting from powers of two keeps each halved size a power of two as well.
  if (!npot) {
    w = OvFoundation::getNearestPowerOfTwo(w, true);
    h = OvFoundation::getNearestPowerOfTwo(h, true);
  }
  while (w != 0 && h != 0) {
    // Null data asks for the storage alone, so a trial transfers no texels. The level number is
    // passed too, because the size a driver accepts depends on the level.
    glTexImage2D(trial, GLint(level), GLint(descriptor.internalFormat), GLsizei(w + 2 * b), GLsizei(h + 2 * b),
                 GLint(b), descriptor.format, descriptor.type, nullptr);
    GLint readW = 0;
    GLint readH = 0;
    // A proxy that refuses the definition reports sizes of 0 instead of raising an error, so the
    // sizes read back are the driver's answer.
    glGetTexLevelParameteriv(trial, GLint(level), GL_TEXTURE_WIDTH, &readW);
    glGetTexLevelParameteriv(trial, GLint(level), GL_TEXTURE_HEIGHT, &readH);
    const bool wOk = readW == GLint(w + 2 * b);
    const bool hOk = readH == GLint(h + 2 * b);
    if (wOk || hOk)
      break;
    // Both sides are halved together, which keeps the proportions until one side runs out: 4x1
    // becomes 2x0 and ends the loop with no size found.
    w /= 2;
    h /= 2;
  }
  // The driver took the image at its own size, so the set keeps its image.
  if (w + 2 * b == w0 && h + 2 * b == h0)
    return true;
  const OvPixelFormat& format = image.getPixelFormat();
  // gluScaleImage averages plain components, so it cannot work on compressed blocks or palette
  // indices. A side of 0 means that no size was accepted.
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
  const OvGLUFunctions* glu = getGLUFunctions();
  if (glu == nullptr)
    return false;
  // The rescaled image keeps the format and the border of the original, so the descriptor already
  // worked out for the set still fits it.
  OvImage* scaled = OvImage::create(format, image.getDevicePixelFormat(), nw, nh, 0, image.hasBorder(), true);
  if (scaled == nullptr)
    return false;
  // With the URL carried over, later reports name the same file for the rescaled image.
  scaled->setURL(image.getURL());
  {
    OvPackScope pack(alignment);
    OvUnpackScope unpack(alignment, image, nullptr, false);
    glu->ScaleImage(descriptor.format, GLint(w0), GLint(h0), descriptor.type, image.getData(), GLint(nw), GLint(nh),
                    descriptor.type, scaled->editData());
  }
  // From here on the set holds the smaller image, and a later upload starts from it. Callers fetch
  // the image again after the check, since a pointer they read before may no longer be the one in
  // the set.
  set.setImage(*scaled, level);
  return true;
}

// Uploads one 2D image set, or one face of a cube, to the bound texture. False means that the set
// as a whole cannot be sent: no first image, a paletted format or no usable driver format.
// Problems with a single level are reported, and the other levels still go.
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
  // Set before the first upload because the driver steps from row to row with it; buildChain reads
  // it back to lay out its own rows.
  glPixelStorei(GL_UNPACK_ALIGNMENT, plan.alignment);
  const OvDevicePixelFormatDescriptor& descriptor = plan.descriptor;
  const bool check = mSection.isCheckEnabled();
  auto refused = [&](const OvImage& image) {
    reportNormal(std::string("Could not rescale 2D texture <") + image.getPixelFormat().getFormatName() + "> \"" +
                 reportName(image, set) + "\" from " + std::to_string(image.getWidth()) + "x" +
                 std::to_string(image.getHeight()) + " to a valid size.");
  };
  // Remembers whether buildChain ran, because the driver's mipmap generation at the end is
  // switched by it.
  bool chainBuilt = false;
  // One image for several levels: the missing ones have to be made from it. A set of several
  // images, or one that needs a single level, takes the loop below instead.
  if (plan.n == 1 && plan.levels != 1) {
    if (plan.compressed) {
      // No smaller levels can be made from compressed data here, so the texture is changed to need
      // only level 0.
      dropMipmaps(texture);
      if (fitsDevice(*first, set, target, 0, "set2DImageSet") && holdsLevel(*first, plan.alignment))
        glCompressedTexImage2D(target, 0, descriptor.internalFormat, GLsizei(first->getWidth()),
                               GLsizei(first->getHeight()), first->hasBorder() ? 1 : 0,
                               GLsizei(uint32_t(first->getSize())), first->getData());
    } else if (check && !checkAndAdjust2DImageSetSize(texture, set, 0, target, proxy, descriptor)) {
      // first can still be used here: the check replaces the image only when it returns true.
      refused(*first);
    } else if (fitsDevice(*set.getImage(0), set, target, 0, "set2DImageSet") &&
               holdsLevel(*set.getImage(0), plan.alignment)) {
      // The image is read from the set again, since the check may have replaced the one first
      // points to.
      buildChain(target, descriptor.internalFormat, descriptor.format, descriptor.type, *set.getImage(0), plan.texel,
                 plan.levels);
      chainBuilt = true;
    }
  } else {
    // The shorter of the two counts ends the loop: with 3 levels wanted and 5 images, levels 0 to
    // 2 are sent. An empty slot is skipped and the later images keep their own level numbers.
    for (unsigned i = 0; i < plan.wanted && i < plan.n; ++i) {
      if (set.getImage(i) == nullptr)
        continue;
      // Compressed images skip the trial, which describes uncompressed texels and could not end in
      // a rescaled image.
      if (check && !plan.compressed && !checkAndAdjust2DImageSetSize(texture, set, i, target, proxy, descriptor)) {
        refused(*set.getImage(i));
        continue;
      }
      // Read after the check, which may have put a rescaled image in its place.
      const OvImage* image = set.getImage(i);
      if (!fitsDevice(*image, set, target, i, "set2DImageSet") || !holdsLevel(*image, plan.alignment))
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
  // Done after the uploads, so that switching generation on does not remake the levels just sent.
  // When a chain was built, the driver remakes it on later changes to level 0, which is what lets
  // setSub2DImageSet send a region alone. For levels given one by one it is switched off, or the
  // driver would overwrite them.
  if (target == GL_TEXTURE_2D && OvGraphics::OpenGL::getSupportedExtensions().SGIS_generate_mipmap &&
      settingIsNonZero(scMipmapState))
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, chainBuilt ? 1 : 0);
  return true;
}

// Uploads a 1D image set. It follows set2DImageSet, but sizes are only checked and not changed,
// and a chain comes from GLU. A lone image that needs mipmaps but is compressed or paletted is
// refused, where the 2D method falls back to one level for compressed data.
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
  // As in 2D, one image with several levels to fill needs a chain made from it.
  if (plan.n == 1 && plan.levels != 1) {
    if (plan.compressed || first->getPixelFormat().isPaletted()) {
      reportNormal(std::string("Mipmaps generation of ") + (plan.compressed ? "compressed" : "paletted") +
                   " format on \"" + reportName(*first, set) + "\" is not yet supported.");
      return false;
    }
    if (check && !checkAndAdjust1DImageSetSize(texture, set, 0, target, proxy, descriptor)) {
      refused(*first);
      // A refused size has been reported and counts as handled, as it does for a single level in
      // the loop below.
      return true;
    }
    const OvGLUFunctions* glu = getGLUFunctions();
    if (glu == nullptr)
      return false;
    // gluBuild1DMipmaps makes the chain down to one texel by itself and is not given plan.levels.
    if (fitsDevice(*first, set, target, 0, "set1DImageSet") && holdsLevel(*first, plan.alignment))
      glu->Build1DMipmaps(target, GLint(descriptor.internalFormat), GLsizei(first->getWidth()), descriptor.format,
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
    // The check leaves the 1D set unchanged, so the image read above stays valid for the upload.
    if (check && !checkAndAdjust1DImageSetSize(texture, set, i, target, proxy, descriptor)) {
      refused(*image);
      continue;
    }
    if (!fitsDevice(*image, set, target, i, "set1DImageSet") || !holdsLevel(*image, plan.alignment))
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

// Uploads a 3D image set level by level. No chain is made for volumes: a lone image under a mipmap
// filter is refused unless manual generation, or a level count of 1, makes the plan ask for a
// single level.
bool OvAPITextureUnit::set3DImageSet(const OvTexture& texture, const OvImageSet& constSet, uint32_t target,
                                     uint32_t proxy)
{
  OvImageSet& set = const_cast<OvImageSet&>(constSet);
  const OvImage* first = set.getImage(0);
  if (first == nullptr)
    return false;
  // 3D images reach the device only from OpenGL 1.2 on.
  if (!OvGraphics::OpenGL::getSupportedExtensions().OpenGL12)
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
    if (!fitsDevice(*image, set, target, i, "set3DImageSet") || !holdsLevel(*image, plan.alignment))
      continue;
    const GLint imageBorder = image->hasBorder() ? 1 : 0;
    const GLsizei w = GLsizei(image->getWidth());
    // A height or depth of 0 is sent as 1, since a size of 0 would define an empty level.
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

namespace {

// The components of a byte texel in the formats whose halving the chain does itself; 0 for the
// others, which gluScaleImage scales.
unsigned chainHalvingComponents(uint32_t format, uint32_t type)
{
  // The halving works on single bytes, so 16-bit, float and packed types are left to
  // gluScaleImage.
  if (type != GL_UNSIGNED_BYTE)
    return 0;
  switch (format) {
  case GL_RGBA:
  case GL_BGRA:
    return 4;
  case GL_RGB:
  case GL_BGR:
    return 3;
  case GL_LUMINANCE_ALPHA:
    return 2;
  case GL_LUMINANCE:
  case GL_ALPHA:
  case GL_RED:
  case GL_INTENSITY:
    return 1;
  default:
    return 0;
  }
}

// True when the pixel stores gluScaleImage reads are those the chain's own halving assumes:
// rows at the alignments, no row length, no skipped rows or pixels.
bool chainHalvingStoresAreDefault()
{
  // OpenGL starts with all eight of these at 0. A row length or a skip would move the texels
  // gluScaleImage reads or writes, and halveChainLevel takes no account of them, so one non-zero
  // value sends the whole chain through GLU.
  const GLenum names[] = {GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SWAP_BYTES,
                          GL_PACK_ROW_LENGTH,   GL_PACK_SKIP_ROWS,   GL_PACK_SKIP_PIXELS,   GL_PACK_SWAP_BYTES};
  for (GLenum name : names) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    if (value != 0)
      return false;
  }
  return true;
}

// Halves a byte image of `width` x `height` texels (both even) of `components` bytes, rows
// `inRow` bytes apart, into `out` (rows `outRow` bytes apart): each byte from the 2x2 box
// above it with gluScaleImage's arithmetic (bytes widened to 16 bits as b * 257, the four
// averaged with rounding, then narrowed by dropping the low byte), so that the levels are
// byte for byte those gluScaleImage makes.
void halveChainLevel(const unsigned char* in, size_t inRow, unsigned width, unsigned height, unsigned components,
                     unsigned char* out, size_t outRow)
{
  // Bytes of texels in one output row without padding; outRow may be larger, and the padding bytes
  // are not written.
  const size_t rowBytes = size_t(width / 2) * components;
  for (unsigned y = 0; y < height / 2; ++y) {
    // Output row y comes from input rows 2y and 2y + 1. Because the height is even, row b exists
    // for the last output row too.
    const unsigned char* a = in + size_t(2 * y) * inRow;
    const unsigned char* b = a + inRow;
    unsigned char* o = out + size_t(y) * outRow;
    // Both branches use the same formula, here with the component count fixed at 4. A change to
    // one has to be made in the other, or the levels would differ between formats.
    if (components == 4) {
      for (size_t x = 0; x < rowBytes; x += 4) {
        for (unsigned c = 0; c < 4; ++c) {
          // x is a byte offset in the output, so 2 * x is the matching offset in the input: output
          // byte 4 reads input texels at bytes 8 and 12, in both rows.
          const uint32_t sum = uint32_t(a[2 * x + c]) + a[2 * x + 4 + c] + b[2 * x + c] + b[2 * x + 4 + c];
          // Bytes 10, 11, 12 and 14 sum to 47; 47 * 257 + 2 is 12081, a quarter of that is 3020,
          // and dropping the low byte gives 11. Four bytes of 255 give 65535 and then 255, so
          // white stays white and the result cannot exceed a byte.
          o[x + c] = static_cast<unsigned char>(((sum * 257u + 2u) >> 2) >> 8);
        }
      }
    } else {
      for (size_t x = 0; x < rowBytes; x += components) {
        for (unsigned c = 0; c < components; ++c) {
          const uint32_t sum =
              uint32_t(a[2 * x + c]) + a[2 * x + components + c] + b[2 * x + c] + b[2 * x + components + c];
          o[x + c] = static_cast<unsigned char>(((sum * 257u + 2u) >> 2) >> 8);
        }
      }
    }
  }
}

} // namespace

// Level 0 from the image, then each level scaled from the one before (never from level 0)
// until the level of one texel or `levels` levels.
void OvAPITextureUnit::buildChain(uint32_t target, uint32_t internalFormat, uint32_t format, uint32_t type,
                                  const OvImage& image, uint32_t texel, unsigned levels)
{
  GLsizei width = GLsizei(image.getWidth());
  GLsizei height = GLsizei(std::max<uint32_t>(image.getHeight(), 1));
  const GLint border = image.hasBorder() ? 1 : 0;
  // Level 0 goes out straight from the image's own data and is sent even when `levels` is 0 or 1,
  // as the loop then does not run.
  glTexImage2D(target, 0, GLint(internalFormat), width, height, border, format, type, image.getData());
  GLint unpack = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
  GLint pack = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
  // Each level written is the input of the next one, so rows have to be written at the same
  // alignment they are read with. The former pack alignment is put back at the end.
  glPixelStorei(GL_PACK_ALIGNMENT, unpack);
  const unsigned char* previous = image.getData();
  // Two buffers take turns: level 1 is read from the image into the first, level 2 from the first
  // into the second, and level 3 overwrites the first. The level being read is therefore never the
  // buffer being resized.
  std::vector<unsigned char> buffers[2];
  unsigned current = 0;
  // Rounds a row up to the alignment: 5 texels of 3 bytes are 15 bytes, and at an alignment of 4
  // the row takes 16.
  auto rowBytes = [texel, unpack](GLsizei w) {
    const size_t bytes = size_t(texel) * size_t(w);
    return (bytes + size_t(unpack) - 1) / size_t(unpack) * size_t(unpack);
  };
  // Byte images at the usual stores are halved here (gluScaleImage's results, without its
  // conversions to and from 16 bits); the other levels and formats go through gluScaleImage.
  const unsigned components = chainHalvingComponents(format, type);
  // The component count has to equal the texel size as well, or the halving would step through the
  // rows at a different pace than rowBytes lays them out.
  const bool halveHere = components != 0 && components == texel && chainHalvingStoresAreDefault();
  // Stops at the level count or once a level of one texel has been made, whichever comes first.
  for (unsigned level = 1; level < levels && width * height > 1; ++level) {
    // Sides are halved rounding down and stay at 1 once they reach it: 8x2 goes to 4x1, 2x1 and
    // 1x1.
    const GLsizei w = width > 1 ? width / 2 : 1;
    const GLsizei h = height > 1 ? height / 2 : 1;
    std::vector<unsigned char>& next = buffers[current];
    // Both sides must be even for every output texel to have a full 2x2 box. In the 8x2 chain only
    // the first step qualifies; from 4x1 on the height is 1 and gluScaleImage does the work.
    if (halveHere && width % 2 == 0 && height % 2 == 0) {
      // The old bytes that resize may leave in the row padding do no harm, since the driver skips
      // the padding when it reads the rows.
      next.resize(rowBytes(w) * size_t(h));
      halveChainLevel(previous, rowBytes(width), unsigned(width), unsigned(height), components, next.data(),
                      rowBytes(w));
    } else {
      // Without GLU the chain ends at the levels made so far (the failure is reported).
      const OvGLUFunctions* glu = getGLUFunctions();
      // Leaves the loop and not the method, so that the pack alignment is still put back below.
      if (glu == nullptr)
        break;
      next.assign(rowBytes(w) * size_t(h), 0);
      glu->ScaleImage(format, width, height, type, previous, w, h, type, next.data());
    }
    // glTexImage2D has read the data by the time it returns, which is what allows the buffer to be
    // used again two levels later.
    glTexImage2D(target, GLint(level), GLint(internalFormat), w, h, border, format, type, next.data());
    previous = next.data();
    current = 1 - current;
    width = w;
    height = h;
  }
  glPixelStorei(GL_PACK_ALIGNMENT, pack);
}

// Has the texture transferred through bindForTransfer, limited to the lock's region when it has
// one. The last two arguments are the values that setSubImageSet and subLevels read as every face
// and every level.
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
  // Runs after a failure too, so the unit gets its former texture back in both cases.
  bindBack(remembered, texture);
  return result;
}

// Lets the driver build the mipmaps from the texture's base level with glGenerateMipmap. The unit
// is switched to the texture for the call and then set back to its former target and texture. The
// early returns come before any of that switching, so they have nothing to restore.
bool OvAPITextureUnit::generateMipmap(const OvTexture& texture)
{
  const OvGraphics::OpenGL::OvSupportedExtensions& ext = OvGraphics::OpenGL::getSupportedExtensions();
  const OvTexture::OvTextureType type = texture.getTextureType();
  if (!ext.EXT_framebuffer_object || !ext.ARB_framebuffer_object || type == OvTexture::eInvalid ||
      type >= OvTexture::eNbTextureTypes)
    return false;
  // Both are saved before the unit is switched over, as they are what the end of the method
  // restores.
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
    // The target follows the supported type found above, which is also the one enabled on the
    // unit, and not the texture's declared type.
    glGenerateMipmap(msTextureTypeTable[supported]);
  }
  // A valid type index is enabled again, and -1 stands for a unit that had no target enabled. The
  // target is restored before bindBack puts the former texture back.
  if (rememberedTarget >= 0 && rememberedTarget < OvTexture::eInvalid)
    enableAPI(static_cast<OvTexture::OvTextureType>(rememberedTarget));
  else if (rememberedTarget == -1)
    disableAPI();
  bindBack(remembered, texture);
  return result;
}

// Sends changes to the driver, with 0xFFFFFFFF for face or level meaning all of them and a null
// box meaning whole levels. The methods it calls return nothing and report their own problems, so
// the result is false only when the first image could not be locked.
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
    // A given face matches one pass of the loop, and a face number above 5 other than the
    // all-faces value matches none. The same box and level are used for every face that is sent.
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
  // The range is half open. With 5 levels wanted and 3 images in the set, it becomes 0 to 3 and
  // covers levels 0, 1 and 2.
  if (level == 0xFFFFFFFFu) {
    begin = 0;
    end = std::min(wanted, n);
    return true;
  }
  // A given level is compared with the images in the set and not with the wanted count, so a level
  // the current filter does not ask for can still be sent.
  if (level >= n) {
    reportNormal(std::string("OvAPITextureUnit::") + where + "() : The level to set is not valid.");
    return false;
  }
  begin = level;
  end = level + 1;
  return true;
}

} // namespace

// Updates one 2D image set or cube face. Unlike set2DImageSet it does no size trials and rescales
// nothing: the images go as they stand in the set. The alignment is applied through an
// OvUnpackScope around the uploads, together with the region when there is one.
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
  // An update of all levels from one image has to renew the levels made from it. When a level is
  // given, this part is skipped and the image alone is sent.
  if (plan.n == 1 && plan.levels != 1 && level == 0xFFFFFFFFu) {
    if (!holdsLevel(*first, plan.alignment))
      return;
    if (plan.compressed) {
      OvUnpackScope scope(plan.alignment, *first, nullptr, false);
      // As in the full upload, the compressed image becomes the texture's single level, and the
      // texture's filter and maximum level are changed to match.
      dropMipmaps(texture);
      glCompressedTexImage2D(target, 0, descriptor.internalFormat, GLsizei(first->getWidth()),
                             GLsizei(first->getHeight()), first->hasBorder() ? 1 : 0,
                             GLsizei(uint32_t(first->getSize())), first->getData());
      return;
    }
    OvRegion region = {0, 0, 0, 0, 0, 0};
    // With the driver's own mipmap generation the region alone goes, and the driver builds
    // the other levels from level 0.
    if (box != nullptr && OvGraphics::OpenGL::getSupportedExtensions().SGIS_generate_mipmap &&
        settingIsNonZero(scMipmapState)) {
      // A region with no texel in level 0 is reported and ends the update here; the chain is not
      // rebuilt for it.
      if (clippedOrReported(*box, *first, 0, "setSub2DImageSet", region)) {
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
    // Starts as the whole level; clippedOrReported replaces it only when a box applies.
    OvRegion region = {0, 0, 0, w, h, 1};
    // The region serves the first level sent only; compressed levels are sent whole, since
    // their blocks cannot be cut at any texel.
    const bool sub = box != nullptr && i == begin && !plan.compressed;
    // Only whole levels are tested against the device limit, because they define the level anew at
    // the image's size. A region changes texels inside a level that is already defined.
    if (!sub && !fitsDevice(*image, set, target, i, "setSub2DImageSet"))
      continue;
    if (sub && !clippedOrReported(*box, *image, i, "setSub2DImageSet", region))
      continue;
    // The region is also given to the unpack state, since the data pointer below is the start of
    // the whole image and not of the region.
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

// Updates a 1D image set. Outside the chain case it uses the sub-image calls even for whole
// levels, so each level must already have been defined, at least as wide as its image, by an
// earlier upload.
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
    // The chain case refuses the same formats as set1DImageSet does, so an update cannot produce a
    // chain that the first upload would not.
    if (plan.compressed || paletted) {
      reportNormal(std::string("Mipmaps generation of ") + (plan.compressed ? "compressed" : "paletted") +
                   " format on \"" + reportName(*first, set) + "\" is not yet supported.");
      return;
    }
    const OvGLUFunctions* glu = getGLUFunctions();
    if (glu == nullptr || !holdsLevel(*first, plan.alignment))
      return;
    // Without a region: the whole chain is made again from the full image, even when a box was
    // given.
    OvUnpackScope scope(plan.alignment, *first, nullptr, false);
    glu->Build1DMipmaps(target, GLint(descriptor.internalFormat), GLsizei(first->getWidth()), descriptor.format,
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
    // Only x and w reach the GL call in 1D; the other fields just describe a row one texel high
    // and deep.
    OvRegion region = {0, 0, 0, GLsizei(image->getWidth()), 1, 1};
    // The box counts in the texels of the first level sent, so it is not applied to the levels
    // after it, which go whole.
    const bool sub = box != nullptr && i == begin && !plan.compressed;
    if (sub && !clippedOrReported(*box, *image, i, "setSub1DImageSet", region))
      continue;
    OvUnpackScope scope(plan.alignment, *image, sub ? &region : nullptr, false);
    if (plan.compressed)
      glCompressedTexSubImage1D(target, GLint(i), 0, GLsizei(image->getWidth()), descriptor.format,
                                GLsizei(uint32_t(image->getSize())), image->getData());
    else
      glTexSubImage1D(target, GLint(i), region.x, region.w, descriptor.format, descriptor.type, image->getData());
  }
}

// Updates a 3D image set, with whole levels also going through the sub-image calls, so the levels
// must have been defined before. A lone image that would need a chain is reported and not sent, as
// in set3DImageSet, unless a level is given.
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
  if (!OvGraphics::OpenGL::getSupportedExtensions().OpenGL12)
    return;
  unsigned begin = 0;
  unsigned end = 0;
  if (!subLevels(plan.wanted, plan.n, level, "setSub3DImageSet", begin, end))
    return;
  for (unsigned i = begin; i < end; ++i) {
    const OvImage* image = set.getImage(i);
    if (image == nullptr || !holdsLevel(*image, plan.alignment))
      continue;
    // Covers the whole level with sizes of at least 1, as in the full upload. Compressed levels
    // keep these sizes because a box is not applied to them.
    OvRegion region = {0,
                       0,
                       0,
                       GLsizei(image->getWidth()),
                       GLsizei(std::max<uint32_t>(image->getHeight(), 1)),
                       GLsizei(std::max<uint32_t>(image->getDepth(), 1))};
    const bool sub = box != nullptr && i == begin && !plan.compressed;
    if (sub && !clippedOrReported(*box, *image, i, "setSub3DImageSet", region))
      continue;
    // The last argument is true for volumes here and in set3DImageSet, and false in the 1D and 2D
    // methods.
    OvUnpackScope scope(plan.alignment, *image, sub ? &region : nullptr, true);
    if (plan.compressed)
      glCompressedTexSubImage3D(target, GLint(i), 0, 0, 0, region.w, region.h, region.d, descriptor.format,
                                GLsizei(uint32_t(image->getSize())), image->getData());
    else
      glTexSubImage3D(target, GLint(i), region.x, region.y, region.z, region.w, region.h, region.d, descriptor.format,
                      descriptor.type, image->getData());
  }
}
