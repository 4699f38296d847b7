#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvRect.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ResourcePackage/OvAccessMode.h"
#include "ResourcePackage/OvImageInterface.h"
#include "ResourcePackage/OvResourceCacheData.h"
#include "StreamPackage/OvDataBuffer.h"
#include "SystemPackage/OvMutex.h"

#include <atomic>
#include <cstdint>

namespace OvFoundation {
class OvLoadAttribute;
class OvURL;
} // namespace OvFoundation

namespace OvGraphics {

class OvCacheSorter;
class OvImageSet;
class OvPixelFormat;

// One block of pixels in a pixel format, kept in a counted data buffer. It can be locked for
// access (one lock at a time: a second lock on the locking thread is refused, another thread
// waits), belongs to at most one image set and through it to a texture, which a resize or a
// write unlock marks data-modified. Images are created and filled on the loader threads as
// well as the main thread; nothing but the lock is guarded.
class OV_SCENE_API OvImage : public OvResourceCacheData, public OvImageInterface
{
  friend class OvImageSet;

public:
  class OV_SCENE_API OvLockContext
  {
  public:
    OvLockContext()
      : mAccessMode(eRead)
      , mHasRegion(false)
    {
    }
    explicit OvLockContext(OvAccessMode mode)
      : mAccessMode(mode)
      , mHasRegion(false)
    {
    }
    OvLockContext(const OvFoundation::OvBox<int>& region, OvAccessMode mode)
      : mAccessMode(mode)
      , mRegion(region)
      , mHasRegion(true)
    {
    }
    OvLockContext(const OvFoundation::OvRect<int>& rectangle, OvAccessMode mode);

    OvAccessMode getAccessMode() const { return mAccessMode; }
    const OvFoundation::OvBox<int>& getRegion() const { return mRegion; }
    bool hasRegion() const { return mHasRegion; }

  private:
    OvAccessMode mAccessMode;
    OvFoundation::OvBox<int> mRegion;
    bool mHasRegion;
  };

  class OV_SCENE_API OvImageTypeConverter : public OvImageInterfaceTypeConverter
  {
  public:
    OvFoundation::OvObject* convertToOvObject(OvImageInterface* image) const override;
    const OvFoundation::OvObject* convertToOvObject(const OvImageInterface* image) const override;
    OvImageInterface* convertToOvImageInterface(OvFoundation::OvObject* object) const override;
    const OvImageInterface* convertToOvImageInterface(const OvFoundation::OvObject* object) const override;
  };

  // Null with a report for a width of 0. With allocate every byte of the pixels is 0xFF.
  static OvImage* create(const OvPixelFormat& format, const OvPixelFormat& deviceFormat, uint32_t width,
                         uint32_t height, uint32_t depth, bool border, bool allocate);
  static OvImage* create(const OvPixelFormat& format, uint32_t width, uint32_t height, uint32_t depth, bool border,
                         bool allocate);
  // "R8G8B8A8" filled with the colour; a width of 0 gives an invalid image (with a warning).
  static OvImage* create(const OvFoundation::OvColor& color, uint32_t width, uint32_t height);
  // A picture in XPM text, optionally with a second picture whose red channel becomes the
  // alpha; null (with a report where the text is wrong) when it cannot be read.
  static OvImage* create(const char** xpmColor, const char** xpmAlpha);
  // The same with the number of text lines each picture holds, so that a short picture is
  // refused instead of read past its end.
  static OvImage* create(const char* const* xpmColor, size_t nbColorLines, const char* const* xpmAlpha,
                         size_t nbAlphaLines);
  // Loads through the default IO manager; null when nothing or something else was loaded.
  static OvImage* create(const OvFoundation::OvURL& url, const OvFoundation::OvLoadAttribute* attribute);
  static OvImage* createSync(const OvFoundation::OvURL& url) { return create(url, nullptr); }
  // The resource manager's image for that URL, filled in later; null before class start-up.
  static OvImage* createAsync(const OvFoundation::OvURL& url);
  static OvImage* cast(OvFoundation::OvObject* object);
  static const OvImage* cast(const OvFoundation::OvObject* object);

  // OvImageInterface.
  void destroy(bool flag) override { OvResourceCacheData::destroy(flag); }
  using OvResourceCacheData::destroy;
  OvImageInterface* clone(bool copyPixels) const override;
  using OvGraphicsObject::clone;
  OvImageInterface* createCompatibleImageInterface(const OvPixelFormat& format, uint32_t width, uint32_t height,
                                                   uint32_t depth, bool border) const override;
  void setData(const unsigned char* data) override;
  // An image made by the factory and not yet read has the empty format (block size 0).
  const OvPixelFormat& getPixelFormat() const override;
  uint64_t getSize() const override;
  uint64_t getNbPixels() const override;
  uint32_t getWidth() const override { return mWidth; }
  uint32_t getHeight() const override { return mHeight; }
  uint32_t getDepth() const override { return mDepth; }
  bool hasBorder() const override { return mBorder; }
  OvImageType getImageType() const override { return mImageType; }
  bool fill(const OvFoundation::OvColor& color) override;
  void allocatePixels() override;
  void destroyPixels() override;

  const OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer>& getDataBuffer() const { return mDataBuffer; }
  // Refused with a report when the image has pixels and the new buffer is smaller.
  void setDataBuffer(OvFoundation::OvDataBuffer* buffer);
  const unsigned char* getData() const { return getPrivateData(); }
  unsigned char* editData() { return const_cast<unsigned char*>(getPrivateData()); }
  const unsigned char* getDeviceData() const { return mDeviceData; }
  unsigned char* editDeviceData() { return mDeviceData; }
  void setDeviceData(unsigned char*) {}
  const OvPixelFormat& getDevicePixelFormat() const;
  const OvLockContext& getLockContext() const { return mLockContext; }
  const OvImageSet* getOwner() const { return mOwner; }
  bool isValid() const { return mImageType != eInvalidImage; }
  uint64_t getResourceSize() const override { return getSize(); }

  // Black (0, 0, 0, 1) outside the image (every position of a one-dimensional image or of one
  // of no width), without pixels (these two reported as warnings), and for formats other than
  // "R8G8B8", "R8G8B8A8", "B8G8R8A8", "L8" and "L8A8".
  OvFoundation::OvColor getPixelColor(uint32_t x, uint32_t y, uint32_t z) const;
  // One value per component, in component order; zeros (reading) or nothing (writing) for
  // an index outside the pixels.
  void getUnpackedPixel(uint64_t index, uint32_t* values) const { getUnpackedPixelInterleaved(index, values); }
  void setUnpackedPixel(uint64_t index, const uint32_t* values) { setUnpackedPixelInterleaved(index, values); }

  void resize(uint32_t width, uint32_t height, uint32_t depth);
  // Takes the other image's size, formats, border and pixels; the other keeps the null buffer.
  void replace(OvImage& other);
  // Only for "R8G8B8A8": swaps red and blue of every pixel.
  bool swapRGB();

  // False when already locked (on this thread; another thread waits) or for eNoAccess.
  bool lock(const OvLockContext& context);
  // False when not locked; a write unlock marks the owning texture.
  bool unlock();
  bool isLocked() const { return mLocked; }

  void finalize(bool flag) override;

  static unsigned getDefaultLoadingPriority() { return msDefaultLoadingPriority; }
  static void setDefaultLoadingPriority(unsigned priority) { msDefaultLoadingPriority = priority; }
  static int getImagePoolIndex() { return msResourceManagerPoolIndex; }
  // The cache sorter of the resource manager's image pool while it is enabled: where the
  // nodes drawn this frame report the images they use. Null without manager or pool, or while
  // the sorter is off.
  static OvCacheSorter* getEnabledImageSorter();

  OV_CLASS_REGISTRATION(OvImage)
  static void staticInitialize();
  static void staticFinalize();

  static const OvLockContext msUnlockedLockContext;

protected:
  OvImage();
  OvImage(const OvImage& other);
  ~OvImage() override;

  // The reflected factory: an empty, invalid image.
  static OvImage* create();

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  const unsigned char* getPrivateData() const override;

  void setOwner(OvImageSet* set);

private:
  OvImage& operator=(const OvImage&) = delete;

  void updateTypeAndSize(uint32_t width, uint32_t height, uint32_t depth);
  void setFormats(OvPixelFormat* format, OvPixelFormat* deviceFormat);
  void releaseFormats(bool destroyThem);
  void swapDataEndianness();
  void markOwnerTextureModified() const;
  void readPixels(OvFoundation::OvStream& stream);

  OvFoundation::OvRCPointer<OvFoundation::OvDataBuffer> mDataBuffer;
  unsigned char* mDeviceData;
  OvGraphicsObjectPointer<OvPixelFormat> mPixelFormat;
  OvGraphicsObjectPointer<OvPixelFormat> mDevicePixelFormat;
  uint32_t mWidth;
  uint32_t mHeight;
  uint32_t mDepth;
  OvImageType mImageType;
  bool mBorder;
  OvLockContext mLockContext;
  OvFoundation::OvMutex mLock;
  std::atomic<bool> mLocked;
  OvImageSet* mOwner;

  static int msResourceManagerPoolIndex;
  static unsigned msDefaultLoadingPriority;
  static OvImageTypeConverter msImageConverter;
};

} // namespace OvGraphics
