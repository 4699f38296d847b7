/*
 * Holds the pixels of a 1D, 2D or 3D image with their format, and creates, loads, fills, resizes
 * and streams them. Formats, dimensions and border together decide getSize, and a data buffer
 * counts as pixels only if it holds that many bytes, so format and dimensions are set before
 * anything is allocated. An image may exist without pixels, and the methods check for that. lock
 * and unlock bracket the access of one thread, and a write unlock tells the owning texture.
 * Loading by URL goes through the IO manager or, asynchronously, through a resource pool set up
 * with the class.
 */
#include "ResourcePackage/OvImage.h"

#include "GraphicsObjectPackage/OvGraphicsError.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ResourcePackage/OvImageLoaderItem.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvCacheSorter.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvResourceManagerPool.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/Src/OvImageBits.h"
#include "ResourcePackage/Src/OvReadObject.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvStream.h"
#include "ObjectPackage/OvURL.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace OvGraphics;
using OvFoundation::OvColor;
using OvFoundation::OvStream;

// -1 stands for no pool: staticInitialize sets the index, and createAsync returns null while it is
// negative.
int OvImage::msResourceManagerPoolIndex = -1;
unsigned OvImage::msDefaultLoadingPriority = 15;
OvImage::OvImageTypeConverter OvImage::msImageConverter;
// The context of an image that nobody has locked; the constructors start with it and unlock puts
// it back.
const OvImage::OvLockContext OvImage::msUnlockedLockContext(eNoAccess);

namespace {

void reportWarning(const std::string& message)
{
  OvGraphicsError::create(OvFoundation::OvError::eWarning, message, OvGraphicsError::eTexture, nullptr);
}

void reportGraphicsError(const std::string& message)
{
  OvGraphicsError::create(OvFoundation::OvError::eNormal, message, OvGraphicsError::eTexture, nullptr);
}

// The format of an image that has none yet (made by the factory, not read): no components,
// block size 0, so that every size is 0. Never registered, never freed: callers may hand it
// on as any format (to make an image like another), so it keeps a reference of its own and
// no holder's release ends it.
const OvPixelFormat& emptyFormat()
{
  static const OvGraphicsObjectPointer<const OvPixelFormat>* const format =
      new OvGraphicsObjectPointer<const OvPixelFormat>(new OvPixelFormat);
  return **format;
}

// Bytes of a compressed image: whole 4 x 4 blocks over the dimensions that are not 0.
// a times b, or the largest value when the product does not fit: sizes of images too large to
// count stay too large, instead of wrapping round to a small number a buffer of that many bytes
// would be taken for.
uint64_t saturatingProduct(uint64_t a, uint64_t b)
{
  uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<uint64_t>::max() : product;
}

// Counts whole 4 x 4 blocks by rounding each dimension up to a multiple of 4. A 5 x 5 image at 8
// bytes per block becomes 8 x 8 = 64 pixels, and 64 * 8 / 16 = 32 bytes, which is four blocks.
uint64_t compressedSize(uint32_t width, uint32_t height, uint32_t depth, unsigned bytesPerSixteenPixels)
{
  // Widened to 64 bits before the addition, since a value near the 32-bit limit plus 3 would wrap
  // to a small number.
  auto roundUp = [](uint32_t value) { return (static_cast<uint64_t>(value) + 3u) / 4u * 4u; };
  uint64_t pixels = roundUp(width);
  if (height != 0)
    pixels = saturatingProduct(pixels, roundUp(height));
  if (depth != 0)
    pixels = saturatingProduct(pixels, roundUp(depth));
  const uint64_t bytes = saturatingProduct(pixels, bytesPerSixteenPixels);
  // The saturated value is passed on undivided; a sixteenth of it would look like a size that had
  // really been counted.
  return bytes == std::numeric_limits<uint64_t>::max() ? bytes : bytes / 16u;
}

uint8_t componentByte(float value)
{
  // Truncation toward zero of the component times 255, kept in a byte.
  const float scaled = value * 255.0f;
  // Written as a negated comparison so that NaN, for which every ordered comparison is false,
  // gives 0 as well and does not reach the cast. A component of 0.5 becomes 127.5 and is cut to
  // 127.
  if (!(scaled > 0.0f))
    return 0;
  if (scaled >= 255.0f)
    return 255;
  return static_cast<uint8_t>(scaled);
}

} // namespace

OvImage::OvLockContext::OvLockContext(const OvFoundation::OvRect<int>& rectangle, OvAccessMode mode)
  : mAccessMode(mode)
  , mHasRegion(true)
{
  mRegion.setCenter(OvFoundation::OvVec3<int>(rectangle.getOrigin().x, rectangle.getOrigin().y, 0));
  mRegion.setSize(OvFoundation::OvVec3<int>(rectangle.getWidth(), rectangle.getHeight(), 0));
}

// OvImage derives from both the object and the image interface, so going from one to the other
// needs a dynamic_cast by way of OvImage. Null, or another class that implements the interface,
// gives null. The three conversions below work alike.
OvFoundation::OvObject* OvImage::OvImageTypeConverter::convertToOvObject(OvImageInterface* image) const
{
  return dynamic_cast<OvImage*>(image);
}

const OvFoundation::OvObject* OvImage::OvImageTypeConverter::convertToOvObject(const OvImageInterface* image) const
{
  return dynamic_cast<const OvImage*>(image);
}

OvImageInterface* OvImage::OvImageTypeConverter::convertToOvImageInterface(OvFoundation::OvObject* object) const
{
  return dynamic_cast<OvImage*>(object);
}

const OvImageInterface*
OvImage::OvImageTypeConverter::convertToOvImageInterface(const OvFoundation::OvObject* object) const
{
  return dynamic_cast<const OvImage*>(object);
}

OvImage::OvImage()
  : mDataBuffer(OvFoundation::OvDataBuffer::null)
  , mDeviceData(nullptr)
  , mWidth(0)
  , mHeight(0)
  , mDepth(0)
  , mImageType(eInvalidImage)
  , mBorder(false)
  , mLockContext(msUnlockedLockContext)
  , mLocked(false)
  , mOwner(nullptr)
{
}

// Copies the pixels into a buffer of its own but shares the formats. The lock state, the owner and
// the device data belong to the original alone, so the copy starts unlocked, without a set and
// with null device data.
OvImage::OvImage(const OvImage& other)
  : OvResourceCacheData(other)
  , OvImageInterface(other)
  , mDataBuffer(OvFoundation::OvDataBuffer::null)
  , mDeviceData(nullptr)
  , mWidth(0)
  , mHeight(0)
  , mDepth(0)
  , mImageType(eInvalidImage)
  , mBorder(other.mBorder)
  , mLockContext(msUnlockedLockContext)
  , mLocked(false)
  , mOwner(nullptr)
{
  setFormats(other.mPixelFormat.get(), other.mDevicePixelFormat.get());
  mWidth = other.mWidth;
  mHeight = other.mHeight;
  mDepth = other.mDepth;
  mImageType = other.mImageType;
  // Formats and dimensions are in place by now, which allocatePixels needs to compute the size. A
  // source without pixels leaves the copy without a buffer, and if the allocation fails the copy
  // keeps its dimensions but has no pixels.
  if (other.getPrivateData() != nullptr) {
    allocatePixels();
    if (editData() != nullptr)
      std::memcpy(editData(), other.getPrivateData(), static_cast<size_t>(getSize()));
  }
}

OvImage::~OvImage()
{
  // An image destroyed while locked (by its locking thread) lets its lock go first.
  if (mLocked.load()) {
    mLocked.store(false);
    mLock.release();
  }
  releaseFormats(true);
}

void OvImage::finalize(bool flag)
{
  releaseFormats(flag);
}

// Either pointer may be null, which leaves the image without that format; the getters then fall
// back to a substitute. Neither the dimensions nor the buffer are adapted, so a caller that
// changes the format must see to the pixels itself.
void OvImage::setFormats(OvPixelFormat* format, OvPixelFormat* deviceFormat)
{
  // The empty format stands for none: an image given it has no format.
  if (format == &emptyFormat())
    format = nullptr;
  if (deviceFormat == &emptyFormat())
    deviceFormat = nullptr;
  // The new formats are held before the old ones go: they may be the same.
  OvGraphicsObjectPointer<OvPixelFormat> heldFormat(format);
  OvGraphicsObjectPointer<OvPixelFormat> heldDeviceFormat(deviceFormat);
  releaseFormats(true);
  mPixelFormat = std::move(heldFormat);
  mDevicePixelFormat = std::move(heldDeviceFormat);
}

void OvImage::releaseFormats(bool destroyThem)
{
  OvGraphicsObjectPointer<OvPixelFormat> formats[2] = {std::move(mPixelFormat), std::move(mDevicePixelFormat)};
  for (OvGraphicsObjectPointer<OvPixelFormat>& format : formats) {
    if (destroyThem)
      format.reset();
    else
      // Without destroy a shared format is only let go of; the registry keeps it.
      format.handOver();
  }
}

// Callers need no null check: an image without a format answers with the shared empty one.
const OvPixelFormat& OvImage::getPixelFormat() const
{
  return mPixelFormat != nullptr ? *mPixelFormat : emptyFormat();
}

// Falls back first to the pixel format and through it to the empty format, so an image given no
// device format appears to use the same one for both.
const OvPixelFormat& OvImage::getDevicePixelFormat() const
{
  return mDevicePixelFormat != nullptr ? *mDevicePixelFormat : getPixelFormat();
}

// The other overloads that build an image themselves start here, so that the object information is
// created for each image before it is set up further.
OvImage* OvImage::create()
{
  OvImage* image = new OvImage;
  OvGraphicsObjectManager::createObjectInfo(*image);
  return image;
}

// Returns null only for a width of 0. If the pixels cannot be allocated the image is still
// returned, so a caller that needs them has to check the data.
OvImage* OvImage::create(const OvPixelFormat& format, const OvPixelFormat& deviceFormat, uint32_t width,
                         uint32_t height, uint32_t depth, bool border, bool allocate)
{
  if (width == 0) {
    reportGraphicsError("OvImage::create() : Not allowed to create an image with null-width.");
    return nullptr;
  }
  OvImage* image = create();
  // The image keeps references to the formats passed in rather than copies, and its counted
  // pointers are not const, hence the casts.
  image->setFormats(const_cast<OvPixelFormat*>(&format), const_cast<OvPixelFormat*>(&deviceFormat));
  image->mBorder = border;
  image->updateTypeAndSize(width, height, depth);
  if (allocate) {
    image->allocatePixels();
    // New pixels start with every bit set, which reads as opaque white in R8G8B8A8. Pixel data
    // left out by the caller therefore does not show as black.
    if (unsigned char* data = image->editData())
      std::memset(data, 0xFF, static_cast<size_t>(image->getSize()));
  }
  return image;
}

OvImage* OvImage::create(const OvPixelFormat& format, uint32_t width, uint32_t height, uint32_t depth, bool border,
                         bool allocate)
{
  return create(format, format, width, height, depth, border, allocate);
}

// Builds an R8G8B8A8 image of one colour, for which fill has a direct path. Null means that the
// format could not be created; a width of 0 gives an image of invalid type instead, unlike the
// overload that takes formats.
OvImage* OvImage::create(const OvColor& color, uint32_t width, uint32_t height)
{
  OvPixelFormat* format = OvPixelFormat::create("R8G8B8A8");
  if (format == nullptr)
    return nullptr;
  OvImage* image = create();
  image->setFormats(format, format);
  image->updateTypeAndSize(width, height, 0);
  if (image->isValid()) {
    image->allocatePixels();
    image->fill(color);
  }
  return image;
}

// Loads at once and returns the first object found at the URL if it is an image. The result is
// null when nothing was loaded or when the first object is of another class; a later image in the
// list is not considered.
OvImage* OvImage::create(const OvFoundation::OvURL& url, const OvFoundation::OvLoadAttribute* attribute)
{
  // Declared at this level because it owns the default attribute, which must live until
  // loadObjects has returned.
  OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> defaultAttribute;
  if (attribute == nullptr) {
    defaultAttribute = new OvFoundation::OvLoadAttribute;
    defaultAttribute->mRequestedType = msType;
    attribute = defaultAttribute.getPointer();
  }
  std::vector<OvFoundation::OvObject*> objects;
  OvFoundation::OvIOManager::get().loadObjects(url, objects, *attribute);
  if (objects.empty())
    return nullptr;
  OvImage* image = cast(objects[0]);
  if (image == nullptr)
    reportGraphicsError("OvImage::create() : An object was created from an URL but is not an Image");
  // The caller receives a single object, so the others loaded with it are destroyed here. When the
  // first one is not an image, image is null and that object goes too.
  for (OvFoundation::OvObject* object : objects)
    if (object != nullptr && object != image)
      object->destroy();
  return image;
}

// Hands the URL to the pool of images and returns what the manager inserts for it. Needs a
// resource manager and the pool made by staticInitialize, otherwise the answer is null.
OvImage* OvImage::createAsync(const OvFoundation::OvURL& url)
{
  OvResourceManager* manager = OvResourceManager::get();
  if (manager == nullptr || msResourceManagerPoolIndex < 0)
    return nullptr;
  return cast(manager->insert(url, static_cast<unsigned>(msResourceManagerPoolIndex)));
}

// msType is null while the type is not initialized, and the cast then gives null rather than
// reading through it.
OvImage* OvImage::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? dynamic_cast<OvImage*>(object) : nullptr;
}

const OvImage* OvImage::cast(const OvFoundation::OvObject* object)
{
  return cast(const_cast<OvFoundation::OvObject*>(object));
}

OvImageInterface* OvImage::clone(bool copyPixels) const
{
  // A width of 0 makes create return null, so an invalid image cannot be cloned. With copyPixels
  // false the clone still has a buffer, filled with 0xFF by create.
  OvImage* copy = create(getPixelFormat(), getDevicePixelFormat(), mWidth, mHeight, mDepth, mBorder, true);
  if (copy == nullptr || !copyPixels)
    return copy;
  // The copy has this image's formats, sizes and border, so its block is laid out alike and
  // is copied whole: copied line by line, a compressed block, the border pixels and lines that
  // start inside a byte would stay as allocated.
  const unsigned char* pixels = getData();
  unsigned char* copied = copy->editData();
  if (pixels != nullptr && copied != nullptr)
    std::memcpy(copied, pixels, static_cast<size_t>(getSize()));
  return copy;
}

OvImageInterface* OvImage::createCompatibleImageInterface(const OvPixelFormat& format, uint32_t width, uint32_t height,
                                                          uint32_t depth, bool border) const
{
  return create(format, format, width, height, depth, border, true);
}

// Keeps the dimensions and the image type consistent: width 0 is invalid, height 0 means 1D and
// forces the depth to 0, depth 0 means 2D. So 16, 0, 4 becomes a 1D image of width 16 with a
// warning. The buffer is left as it is; callers resize or replace it.
void OvImage::updateTypeAndSize(uint32_t width, uint32_t height, uint32_t depth)
{
  if (width == 0) {
    mWidth = mHeight = mDepth = 0;
    mImageType = eInvalidImage;
    reportWarning("OvImage::updateTypeAndSize() : Null-width images don't exist.");
    return;
  }
  mWidth = width;
  if (height == 0) {
    mHeight = mDepth = 0;
    mImageType = eImage1D;
    if (depth != 0)
      reportWarning("OvImage::updateTypeAndSize() : The specified Depth is not 0 but the Height is. The Depth value "
                    "is ignored and the Image is 1D.");
    return;
  }
  mHeight = height;
  mDepth = depth;
  mImageType = depth == 0 ? eImage2D : eImage3D;
}

// A dimension of 0 is absent rather than empty, so it is left out of the product. The border adds
// one pixel at both ends of each dimension in use: a 4 x 4 image with border has 6 * 6 = 36
// pixels, while a 1D image of width 4 has 6.
uint64_t OvImage::getNbPixels() const
{
  if (mWidth == 0)
    return 0;
  const uint64_t b = mBorder ? 2u : 0u;
  uint64_t pixels = mWidth + b;
  if (mHeight != 0)
    pixels = saturatingProduct(pixels, mHeight + b);
  if (mDepth != 0)
    pixels = saturatingProduct(pixels, mDepth + b);
  return pixels;
}

// The number of bytes the pixels need, whether or not there is a buffer. Allocation, copying,
// streaming and the test in getPrivateData all rest on it. Too large a size comes back as the
// largest 64-bit value, which callers can compare with the 32-bit limit.
uint64_t OvImage::getSize() const
{
  const OvPixelFormat& format = getPixelFormat();
  switch (format.getTransferDevicePixelFormat()) {
  case 49: // "C1R8G8B8"
  case 50: // "C1R8G8B8A8"
    // Eight bytes per 4 x 4 block here and sixteen in the next case; the border is not part of the
    // size of a compressed image.
    return compressedSize(mWidth, mHeight, mDepth, 8);
  case 51: // "C3R8G8B8A8"
  case 52: // "C5R8G8B8A8"
    return compressedSize(mWidth, mHeight, mDepth, 16);
  default: {
    // Pixels are counted in bits and only the total is rounded up, so rows are packed without
    // padding: 10 pixels of 4 bits take 40 bits, or 5 bytes, and 3 such pixels take 2 bytes. The
    // saturated value is returned before adding 7, which would wrap it to a small number.
    const uint64_t bits = saturatingProduct(getNbPixels(), format.getBlockSize());
    return bits == std::numeric_limits<uint64_t>::max() ? bits : (bits + 7u) / 8u;
  }
  }
}

const unsigned char* OvImage::getPrivateData() const
{
  const OvFoundation::OvDataBuffer* buffer = mDataBuffer.getPointer();
  // A buffer smaller than the pixels counts as no pixels: nothing reads past its end.
  if (buffer == nullptr || buffer->getData() == nullptr || buffer->getSize() < getSize())
    return nullptr;
  return buffer->getData();
}

// The source must hold at least getSize() bytes, since that many are read from it whatever its
// real length. Null, or an image without pixels, makes the call do nothing.
void OvImage::setData(const unsigned char* data)
{
  unsigned char* pixels = editData();
  if (pixels != nullptr && data != nullptr)
    std::memcpy(pixels, data, static_cast<size_t>(getSize()));
}

// Shares the given buffer instead of copying it. Once the image has pixels, a buffer smaller than
// the current one is refused with an error and the old one stays. Null counts as size 0, so
// dropping existing pixels is the work of destroyPixels.
void OvImage::setDataBuffer(OvFoundation::OvDataBuffer* buffer)
{
  const OvFoundation::OvDataBuffer* current = mDataBuffer.getPointer();
  const bool hasPixels = current != nullptr && current->getData() != nullptr;
  const uint32_t newSize = buffer != nullptr ? buffer->getSize() : 0u;
  if (hasPixels && newSize < current->getSize()) {
    OvFoundation::OvError::create("OvImage::setDataBuffer() : Failed - Inconsistent buffer size.",
                                  OvFoundation::OvError::eNormal);
    return;
  }
  // The shared null buffer stands in for no buffer, here as in the constructors.
  mDataBuffer = buffer != nullptr ? buffer : OvFoundation::OvDataBuffer::null;
}

// Replaces the buffer with one sized for the current format and dimensions, without carrying old
// pixels over. It can end without pixels, so callers test the data afterwards.
void OvImage::allocatePixels()
{
  const uint64_t size = getSize();
  // The data buffer counts in 32 bits: a larger image has no pixels, and the caller is told,
  // so that an image without pixels is not taken for one filled with zeros.
  if (size == 0 || size > std::numeric_limits<uint32_t>::max()) {
    mDataBuffer = OvFoundation::OvDataBuffer::null;
    if (size != 0)
      reportGraphicsError("OvImage::allocatePixels() : The " + std::to_string(mWidth) + " x " +
                          std::to_string(mHeight) + " x " + std::to_string(mDepth) + " image needs " +
                          std::to_string(size) + " bytes, more than an image holds; it has no pixels.");
    return;
  }
  OvFoundation::OvDataBuffer* buffer = OvFoundation::OvDataBuffer::create(static_cast<uint32_t>(size), true);
  mDataBuffer = buffer != nullptr ? buffer : OvFoundation::OvDataBuffer::null;
}

void OvImage::destroyPixels()
{
  mDataBuffer = OvFoundation::OvDataBuffer::null;
}

OvColor OvImage::getPixelColor(uint32_t x, uint32_t y, uint32_t z) const
{
  OvColor color(0.0f, 0.0f, 0.0f, 1.0f);
  // Black answers a position no pixel colour is read at: outside the image, any position of an
  // image of no width or of a one-dimensional one (it has no rows), and any of an image without
  // pixels. The caller is told, so that black is not taken for a pixel's colour.
  if (x >= mWidth || y >= mHeight || (z != 0 && z >= mDepth)) {
    reportWarning("OvImage::getPixelColor() : The pixel (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                  std::to_string(z) + ") is not in the " + std::to_string(mWidth) + " x " + std::to_string(mHeight) +
                  " x " + std::to_string(mDepth) + " image; it reads black.");
    return color;
  }
  // Null also covers a buffer that is too small for the image.
  const unsigned char* line = getPrivateLine(y, z);
  if (line == nullptr) {
    reportWarning("OvImage::getPixelColor() : The image has no pixel data; it reads black.");
    return color;
  }
  // The format is told by its name, and a format not listed below leaves the colour at opaque
  // black. Each byte is divided by 255, so 255 reads as 1 and 51 as 0.2; formats without alpha
  // read as opaque.
  const std::string& name = getPixelFormat().getFormatName();
  auto unit = [](unsigned char value) { return static_cast<float>(value) / 255.0f; };
  if (name == "R8G8B8") {
    const unsigned char* p = line + static_cast<size_t>(x) * 3u;
    color.setValue(unit(p[0]), unit(p[1]), unit(p[2]), 1.0f);
  } else if (name == "R8G8B8A8") {
    const unsigned char* p = line + static_cast<size_t>(x) * 4u;
    color.setValue(unit(p[0]), unit(p[1]), unit(p[2]), unit(p[3]));
  } else if (name == "B8G8R8A8") {
    const unsigned char* p = line + static_cast<size_t>(x) * 4u;
    // Blue is stored first in this format, so bytes 2 and 0 change places to give red, green,
    // blue.
    color.setValue(unit(p[2]), unit(p[1]), unit(p[0]), unit(p[3]));
  } else if (name == "L8") {
    const float l = unit(line[x]);
    color.setValue(l, l, l, 1.0f);
  } else if (name == "L8A8") {
    const unsigned char* p = line + static_cast<size_t>(x) * 2u;
    const float l = unit(p[0]);
    color.setValue(l, l, l, unit(p[1]));
  }
  return color;
}

namespace {

// True for integer formats made of red, green, blue, alpha and spare components only, whose
// pixels a fill composes component by component.
bool isColourComponentFormat(const OvPixelFormat& format)
{
  // A name ending in F marks a floating-point format, whose components cannot be written as scaled
  // integers. The limit of 32 bits further down matches the 32-bit value that composePixel stores
  // for each component.
  const std::string& name = format.getFormatName();
  if (format.isPaletted() || format.getNbComponents() == 0 || (!name.empty() && name.back() == 'F'))
    return false;
  for (unsigned c = 0; c < format.getNbComponents(); ++c) {
    const OvPixelFormat::OvComponentType type = format.getComponentType(c);
    if (type != OvPixelFormat::eRed && type != OvPixelFormat::eGreen && type != OvPixelFormat::eBlue &&
        type != OvPixelFormat::eAlpha && type != OvPixelFormat::eSpare)
      return false;
    if (format.getComponentSize(c) > 32)
      return false;
  }
  return true;
}

// One pixel of such a format holding the colour: each channel where its component lies, 8-bit
// ones as the byte pattern gives them, wider or narrower ones scaled to their bits.
void composePixel(const OvPixelFormat& format, const OvColor& color, const unsigned char (&bytes)[4],
                  unsigned char (&pixel)[4])
{
  // Components are laid one after another from bit 0, and the four bytes must have room for all of
  // them; fill calls this only for blocks of up to 32 bits. Clearing first leaves any bits beyond
  // the components at 0.
  std::memset(pixel, 0, sizeof(pixel));
  uint64_t bit = 0;
  for (unsigned c = 0; c < format.getNbComponents(); ++c) {
    const unsigned size = format.getComponentSize(c);
    int channel = -1;
    float value = 0.0f;
    switch (format.getComponentType(c)) {
    case OvPixelFormat::eRed:
      channel = 0;
      value = color.getRed();
      break;
    case OvPixelFormat::eGreen:
      channel = 1;
      value = color.getGreen();
      break;
    case OvPixelFormat::eBlue:
      channel = 2;
      value = color.getBlue();
      break;
    case OvPixelFormat::eAlpha:
      channel = 3;
      value = color.getAlpha();
      break;
    default:
      break;
    }
    uint32_t stored = 0;
    // Eight-bit channels take the byte worked out by fill. Alpha does so only in 32-bit pixels,
    // because fill leaves its byte at 0 for smaller ones; there it is scaled from the colour in
    // the branch below.
    if (channel >= 0 && size == 8 && (channel < 3 || format.getBlockSize() == 32)) {
      stored = bytes[channel];
    } else if (channel >= 0 && size != 0) {
      // Computed in double because the top of a 32-bit component, 4294967295, has no exact float.
      // With 5 bits the top is 31, so 0.5 gives 15.5 and is stored as 15.
      const double top = double((uint64_t(1) << size) - 1u);
      const double scaled = double(value) * top;
      stored = !(scaled > 0.0) ? 0u : (scaled >= top ? uint32_t(top) : uint32_t(scaled));
    }
    // Spare components arrive with 0 and still advance the position, so that the channels after
    // them land at their own offset.
    Bits::write(pixel, bit, size, stored);
    bit += size;
  }
}

} // namespace

// Returns false, with the pixels untouched, for compressed formats and for pixels that are not 1
// to 4 whole bytes. An image of a supported format but without pixels returns true, as there is
// nothing to fill.
bool OvImage::fill(const OvColor& color)
{
  const OvPixelFormat& format = getPixelFormat();
  if (format.isCompressed())
    return false;
  const uint32_t block = format.getBlockSize();
  if (block != 8 && block != 16 && block != 24 && block != 32)
    return false;
  unsigned char pattern[4];
  if (block == 32) {
    // Taking the packed value apart from its lowest byte upward fixes the order in memory whatever
    // the byte order of the machine.
    const uint32_t packed = color.toR8G8B8A8();
    for (unsigned i = 0; i < 4; ++i)
      pattern[i] = static_cast<unsigned char>(packed >> (8u * i));
  } else {
    pattern[0] = componentByte(color.getRed());
    pattern[1] = componentByte(color.getGreen());
    pattern[2] = componentByte(color.getBlue());
    pattern[3] = 0;
  }
  // The bytes red, green, blue (and alpha) in that order suit only formats that hold their
  // channels so; others get each channel where their components put it.
  if (isColourComponentFormat(format)) {
    unsigned char composed[4];
    composePixel(format, color, pattern, composed);
    std::memcpy(pattern, composed, sizeof(pattern));
  }
  unsigned char* data = editData();
  if (data == nullptr)
    return true;
  const size_t pixelBytes = block / 8u;
  // Border pixels are included, so the fill covers them too.
  const size_t pixels = static_cast<size_t>(getNbPixels());
  if (pixelBytes == 4) {
    // Sixteen bytes at a time; the compiler turns the inner copy into one vector store.
    unsigned char wide[16];
    for (unsigned i = 0; i < 16; ++i)
      wide[i] = pattern[i % 4u];
    // The wide copies stop while fewer than four pixels remain, as a further one would run past
    // the end of the buffer. For 10 pixels, two of them cover 8 and the second loop writes the
    // last 2.
    size_t p = 0;
    for (; p + 4u <= pixels; p += 4u)
      std::memcpy(data + p * 4u, wide, 16);
    for (; p < pixels; ++p)
      std::memcpy(data + p * 4u, pattern, 4);
    return true;
  }
  for (size_t p = 0; p < pixels; ++p)
    std::memcpy(data + p * pixelBytes, pattern, pixelBytes);
  return true;
}

// Exchanges red and blue in place. The format keeps its name although the bytes are now in the
// other order, so the caller has to remember it; a second call restores the pixels.
bool OvImage::swapRGB()
{
  if (getPixelFormat().getFormatName() != "R8G8B8A8")
    return false;
  unsigned char* data = editData();
  if (data == nullptr)
    return true;
  // Every pixel of the block, whatever the image's dimensions.
  const size_t pixels = static_cast<size_t>(getNbPixels());
  for (size_t p = 0; p < pixels; ++p)
    std::swap(data[p * 4u], data[p * 4u + 2u]);
  return true;
}

// Reverses the bytes of each word, in place, so two calls cancel out. The word width comes from
// the first component alone and is applied to the whole buffer, which suits formats whose
// components all have that width. Widths other than 16 and 32 are left alone.
void OvImage::swapDataEndianness()
{
  if (mPixelFormat == nullptr || mPixelFormat->getNbComponents() == 0)
    return;
  unsigned char* data = editData();
  if (data == nullptr)
    return;
  const unsigned width = mPixelFormat->getComponentSize(0);
  if (width != 16 && width != 32)
    return;
  const size_t wordBytes = width / 8u;
  // The division drops a remainder shorter than a word, so the last reversal stays inside the
  // buffer.
  const size_t words = static_cast<size_t>(getSize()) / wordBytes;
  for (size_t w = 0; w < words; ++w)
    std::reverse(data + w * wordBytes, data + (w + 1u) * wordBytes);
}

// Changes the dimensions and the size of the buffer but moves no pixel to its new place: after a
// change of width the old bytes no longer line up with the rows, and the caller has to write the
// pixels again. Equal dimensions return early without a new version.
void OvImage::resize(uint32_t width, uint32_t height, uint32_t depth)
{
  if (width == mWidth && height == mHeight && depth == mDepth)
    return;
  updateTypeAndSize(width, height, depth);
  const uint64_t size = getSize();
  OvFoundation::OvDataBuffer* buffer = mDataBuffer.editPointer();
  // The null buffer is shared by images without pixels and must not be given a size. Such an image
  // only changes its dimensions here and still has no pixels.
  if (buffer != nullptr && buffer != OvFoundation::OvDataBuffer::null) {
    // A size beyond 32 bits must not reach the cast, which would cut it down to a small number.
    // allocatePixels handles that case by dropping the buffer and reporting it, and otherwise
    // tries a fresh buffer.
    if (size > std::numeric_limits<uint32_t>::max() || !buffer->setSize(static_cast<uint32_t>(size)))
      allocatePixels();
  }
  incrementVersion();
  markOwnerTextureModified();
}

// Takes over the content of the other image: formats are shared, the buffer changes hands. The
// other image keeps its formats and dimensions but has no pixels afterwards. The owner and the
// lock of both images stay as they were.
void OvImage::replace(OvImage& other)
{
  if (&other == this)
    return;
  setFormats(other.mPixelFormat.get(), other.mDevicePixelFormat.get());
  mBorder = other.mBorder;
  // updateTypeAndSize would warn about a null width, but taking over an empty image is valid, so
  // its state is set directly.
  if (other.mWidth == 0) {
    mWidth = mHeight = mDepth = 0;
    mImageType = eInvalidImage;
  } else {
    updateTypeAndSize(other.mWidth, other.mHeight, other.mDepth);
  }
  // Assigned directly, since setDataBuffer would refuse a buffer smaller than the present one.
  mDataBuffer = other.mDataBuffer;
  other.mDataBuffer = OvFoundation::OvDataBuffer::null;
}

// Waits for the lock and, when it returns true, keeps it held until unlock, which the same thread
// must call. When it returns false the lock has already been given back, so no unlock may follow
// for that call.
bool OvImage::lock(const OvLockContext& context)
{
  mLock.acquire();
  // The lock is recursive: a second lock on the locking thread gets here and is refused.
  if (mLocked.load() || context.getAccessMode() == eNoAccess) {
    mLock.release();
    return false;
  }
  mLockContext = context;
  mLocked.store(true);
  return true;
}

bool OvImage::unlock()
{
  if (!mLocked.load())
    return false;
  // Read before the context is reset below, which would lose the mode. The texture is told while
  // the lock is still held, so no other thread can lock the image between the change and its
  // notice.
  const OvAccessMode mode = mLockContext.getAccessMode();
  if (mode == eWrite || mode == eReadWrite)
    markOwnerTextureModified();
  mLockContext = msUnlockedLockContext;
  // Cleared before the release: a thread waiting in lock would otherwise find the flag still set
  // and be refused.
  mLocked.store(false);
  mLock.release();
  return true;
}

// An image belongs to one set at a time. Giving it to another set requires setOwner(nullptr)
// first; naming the present set again is accepted.
void OvImage::setOwner(OvImageSet* set)
{
  if (set != nullptr && mOwner != nullptr && mOwner != set)
    OvFoundation::OvException::create("OvImage::setOwner() : The image is already attached to a texture object.");
  mOwner = set;
}

// The way to the texture leads through the set, and either may be absent: an image outside a set,
// or a set without a texture, has nobody to tell.
void OvImage::markOwnerTextureModified() const
{
  if (mOwner == nullptr)
    return;
  if (OvTexture* texture = mOwner->editOwner())
    texture->setDataModified();
}

// read asks for the fields in this same order, so a new field must be added at the same place in
// both.
OvStream& OvImage::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  const OvPixelFormat& format = getPixelFormat();
  const OvPixelFormat& deviceFormat = getDevicePixelFormat();
  stream.beginField("format");
  // read passes this name to OvPixelFormat::create, together with the colour table written next,
  // to get the format back.
  stream << format.getName();
  stream.endField();
  stream.beginField("colorTable");
  stream.writeObject(format.getColorTable());
  stream.endField();
  stream.beginField("deviceFormat");
  stream << deviceFormat.getName();
  stream.endField();
  stream.beginField("deviceColorTable");
  stream.writeObject(deviceFormat.getColorTable());
  stream.endField();
  stream.beginField("width");
  stream << static_cast<unsigned int>(mWidth);
  stream.endField();
  stream.beginField("height");
  stream << static_cast<unsigned int>(mHeight);
  stream.endField();
  stream.beginField("depth");
  stream << static_cast<unsigned int>(mDepth);
  stream.endField();
  stream.beginField("hasBorder");
  stream << mBorder;
  stream.endField();
  const unsigned char* data = getPrivateData();
  const uint64_t size = getSize();
  // An image without pixels has no "pixels" field: its reader keeps it without pixels.
  if (data != nullptr && size > 0 && size <= std::numeric_limits<uint32_t>::max()) {
    stream.beginField("pixels");
    stream.writeData(data, static_cast<uint32_t>(size));
    stream.endField();
  }
  return stream;
}

namespace {

// The bytes between the stream's position and its end; the maximum when unknown.
uint64_t remainingBytes(const OvStream& stream)
{
  std::streampos position;
  const std::streamoff size = stream.getStreamSize();
  // When the size or the position cannot be told, the answer is the maximum, so that the check in
  // readPixels lets the data through and the result of readData decides.
  if (size <= 0 || !stream.getPosition(position) || position == std::streampos(-1))
    return std::numeric_limits<uint64_t>::max();
  const std::streamoff at = position;
  return at >= size ? 0u : static_cast<uint64_t>(size - at);
}

} // namespace

// Fields that are absent leave the present value in place, except for the pixels: the old ones are
// dropped in any case, because they were laid out for the old format and dimensions.
OvStream& OvImage::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  std::string formatName;
  std::string deviceFormatName;
  Detail::OvReadObject colorTableRead;
  Detail::OvReadObject deviceColorTableRead;
  if (stream.readField("format")) {
    stream >> formatName;
    stream.endField();
  }
  if (stream.readField("colorTable")) {
    colorTableRead = Detail::readFieldObject(stream, msType);
    stream.endField();
  }
  if (stream.readField("deviceFormat")) {
    stream >> deviceFormatName;
    stream.endField();
  }
  if (stream.readField("deviceColorTable")) {
    deviceColorTableRead = Detail::readFieldObject(stream, msType);
    stream.endField();
  }
  // Only an image can serve as a colour table; cast turns any other object into null, and the
  // format is then requested with a null table.
  OvGraphicsObject* colorTable = cast(colorTableRead.object);
  OvGraphicsObject* deviceColorTable = cast(deviceColorTableRead.object);
  OvPixelFormat* format = formatName.empty() ? mPixelFormat.get() : OvPixelFormat::create(formatName, colorTable);
  OvPixelFormat* deviceFormat =
      deviceFormatName.empty() ? mDevicePixelFormat.get() : OvPixelFormat::create(deviceFormatName, deviceColorTable);
  // A format that cannot be created falls back to the one the image had. The device format does
  // the same and, if there was none, uses the pixel format just chosen.
  if (format == nullptr)
    format = mPixelFormat.get();
  if (deviceFormat == nullptr)
    deviceFormat = mDevicePixelFormat != nullptr ? mDevicePixelFormat.get() : format;
  // Must come before the tables are disposed of, so that the formats in use are held by then. Both
  // fields may have yielded the same table object, which the comparison below keeps from being
  // disposed of twice.
  setFormats(format, deviceFormat);
  // The formats hold the tables they use; a new table that none took goes.
  if (deviceColorTableRead.object != colorTableRead.object)
    Detail::disposeReadObject(stream, deviceColorTableRead);
  Detail::disposeReadObject(stream, colorTableRead);

  // Read into locals first, because the three values are only valid together; updateTypeAndSize
  // then sets them along with the type.
  unsigned int width = mWidth;
  unsigned int height = mHeight;
  unsigned int depth = mDepth;
  if (stream.readField("width")) {
    stream >> width;
    stream.endField();
  }
  if (stream.readField("height")) {
    stream >> height;
    stream.endField();
  }
  if (stream.readField("depth")) {
    stream >> depth;
    stream.endField();
  }
  if (stream.readField("hasBorder")) {
    stream >> mBorder;
    stream.endField();
  }
  // Has to follow the format and the border and precede the pixels, since readPixels takes the
  // number of bytes from getSize.
  updateTypeAndSize(width, height, depth);
  destroyPixels();
  if (stream.readField("pixels")) {
    readPixels(stream);
    stream.endField();
  }
  return stream;
}

// Expects an image whose old pixels are already gone, so each early return leaves it with its
// header values and no pixels. The bytes are read straight into the new buffer.
void OvImage::readPixels(OvStream& stream)
{
  const uint64_t size = getSize();
  if (size == 0)
    return;
  // Checked before allocating: the stream must hold every byte the header promises.
  if (size > std::numeric_limits<uint32_t>::max() || size > remainingBytes(stream)) {
    OvFoundation::OvError::create("OvImage::read() : Failed - The pixel data of " + std::to_string(size) +
                                      " bytes is larger than what the stream holds.",
                                  OvFoundation::OvError::eNormal);
    return;
  }
  allocatePixels();
  unsigned char* data = editData();
  if (data == nullptr)
    return;
  // A failed read may have filled part of the buffer, so all of it is dropped rather than kept as
  // a half-read image.
  if (!stream.readData(data, static_cast<uint32_t>(size)))
    destroyPixels();
}

// Once: the type, its load-from-URL method, then the class-level state.
OV_CLASS_TYPE_DEFINITION(OvImage, "OvImage", OvResourceCacheData, 1)
{
  // The factory makes an empty image with no format and width 0, which read can then fill in.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  // create is overloaded, so the casts are needed to pick the one meant by each registration.
  block.constructor(
      "create",
      static_cast<OvImage* (*)(const OvPixelFormat&, const OvPixelFormat&, uint32_t, uint32_t, uint32_t, bool, bool)>(
          &OvImage::create));
  block.constructor("create", static_cast<OvImage* (*)(const OvPixelFormat&, uint32_t, uint32_t, uint32_t, bool, bool)>(
                                  &OvImage::create));
  block.constructor(
      "create",
      static_cast<OvImage* (*)(const OvFoundation::OvURL&, const OvFoundation::OvLoadAttribute*)>(&OvImage::create));
  block.constructor("create",
                    static_cast<OvImage* (*)(const OvFoundation::OvColor&, uint32_t, uint32_t)>(&OvImage::create));
  block.staticMethod("createAsync", &OvImage::createAsync);
  block.staticMethod("createSync", &OvImage::createSync);
  block.method("getPixelFormat", &OvImage::getPixelFormat);
  block.method("getDevicePixelFormat", &OvImage::getDevicePixelFormat);
  block.method("getSize", &OvImage::getSize);
  block.method("getWidth", &OvImage::getWidth);
  block.method("getHeight", &OvImage::getHeight);
  block.method("getDepth", &OvImage::getDepth);
  block.method("hasBorder", &OvImage::hasBorder);
  block.method("getImageType", &OvImage::getImageType);
  block.method("fill", &OvImage::fill);
  block.method("swapRGB", &OvImage::swapRGB);
  block.method("getOwner", &OvImage::getOwner);
  block.staticMethod("getImagePoolIndex", &OvImage::getImagePoolIndex);
  // Scripts give and take the priority as a signed number, as for the other resources; the
  // loader items hand it on as one.
  block.staticMethod(
      "getDefaultLoadingPriority", +[]() -> int { return static_cast<int>(OvImage::getDefaultLoadingPriority()); });
  block.staticMethod(
      "setDefaultLoadingPriority",
      +[](int priority) { OvImage::setDefaultLoadingPriority(static_cast<unsigned>(priority)); });
  // Loading by URL through the type is asynchronous, so it returns null when createAsync does,
  // that is, without a manager or a pool.
  block.getType().setLoadObjectFromURLMethod(
      [](const OvFoundation::OvURL& url) -> OvFoundation::OvObject* { return createAsync(url); });
  // Runs as part of defining the type, which is why initializeClass does not call it.
  staticInitialize();
}

void OvImage::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
}

void OvImage::finalizeClass()
{
  // Only the call that leaveClassState lets through tears down. The class-level state goes before
  // the type, the reverse of the order in which the two were set up.
  if (!leaveClassState())
    return;
  staticFinalize();
  finalizeType();
}

// Gives the sorter of the image pool, or null when there is no manager, no pool or the sorter is
// disabled, so callers test one pointer. The index is checked against the pools of the present
// manager before it is used.
OvCacheSorter* OvImage::getEnabledImageSorter()
{
  OvResourceManager* manager = OvResourceManager::get();
  const int index = msResourceManagerPoolIndex;
  if (manager == nullptr || index < 0 || unsigned(index) >= manager->getNbPools())
    return nullptr;
  OvResourceManagerPool* pool = manager->editPool(unsigned(index));
  if (pool == nullptr || !pool->editSorter().isEnabled())
    return nullptr;
  return &pool->editSorter();
}

void OvImage::staticInitialize()
{
  registerImageTypeConverter(&msImageConverter);
  OvResourceManager* manager = OvResourceManager::get();
  // A negative index means that no pool has been made, so running this twice does not add a second
  // one. Without a manager the index stays at -1 and only the converter is registered; synchronous
  // loading by create does not need the pool.
  if (manager != nullptr && msResourceManagerPoolIndex < 0) {
    msResourceManagerPoolIndex = manager->createNewPool(OvImageLoaderItem::getType());
    if (OvResourceManagerPool* pool = manager->editPool(static_cast<unsigned>(msResourceManagerPoolIndex)))
      pool->setMaxMemory(0x40000000);
  }
}

void OvImage::staticFinalize()
{
  unregisterImageTypeConverter(&msImageConverter);
  // Back to -1, so that createAsync returns null from here on and a later staticInitialize makes a
  // pool again.
  msResourceManagerPoolIndex = -1;
}
