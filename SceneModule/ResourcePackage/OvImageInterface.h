#pragma once

#include "OvSceneExport.h"
#include "MathPackage/OvColor.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvSaveAttribute.h"

#include <string>

#include <cstdint>
#include <vector>

namespace OvFoundation {
class OvObject;
}

namespace OvGraphics {

class OvPixelFormat;

// Access to one block of pixels of one, two or three dimensions in one pixel format. The
// pixels lie slice after slice, line after line (line 0 is the bottom line), pixel after
// pixel, without padding; each pixel takes the format's block size in bits. An image with a
// border has one extra pixel at each end of a line and one extra line below and above the
// picture; line access addresses the inner pixels.
class OV_SCENE_API OvImageInterface
{
  friend class OvImageInterpolator;

public:
  enum OvImageType : int32_t
  {
    eImage1D = 0,
    eImage2D = 1,
    eImage3D = 2,
    eInvalidImage = 3
  };

  // The region of a copy: destination origin (may be negative), extent (0xFFFFFFFF: the whole
  // destination) and source origin.
  class OV_SCENE_API OvCopyPixelsContext
  {
  public:
    OvCopyPixelsContext() = default;
    OvCopyPixelsContext(int32_t x, int32_t y, int32_t z, uint32_t width = 65535, uint32_t height = 65535,
                        uint32_t depth = 65535, int32_t sourceX = 0, int32_t sourceY = 0, int32_t sourceZ = 0)
      : destinationX(x)
      , destinationY(y)
      , destinationZ(z)
      , width(width)
      , height(height)
      , depth(depth)
      , sourceX(sourceX)
      , sourceY(sourceY)
      , sourceZ(sourceZ)
    {
    }
    virtual ~OvCopyPixelsContext() = default;

    int32_t destinationX = 0;
    int32_t destinationY = 0;
    int32_t destinationZ = 0;
    uint32_t width = 65535;
    uint32_t height = 65535;
    uint32_t depth = 65535;
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    int32_t sourceZ = 0;
  };

  // Turns objects into image interfaces and back; the registered converters are asked in
  // registration order.
  class OV_SCENE_API OvImageInterfaceTypeConverter
  {
  public:
    virtual ~OvImageInterfaceTypeConverter() = default;
    virtual OvFoundation::OvObject* convertToOvObject(OvImageInterface* image) const = 0;
    virtual const OvFoundation::OvObject* convertToOvObject(const OvImageInterface* image) const = 0;
    virtual OvImageInterface* convertToOvImageInterface(OvFoundation::OvObject* object) const = 0;
    virtual const OvImageInterface* convertToOvImageInterface(const OvFoundation::OvObject* object) const = 0;
  };

  // The options of an image load that the image codecs read.
  class OV_SCENE_API OvImageLoadAttribute : public OvFoundation::OvLoadAttribute
  {
  public:
    enum : uint32_t
    {
      eHeaderOnly = 1,
      eWholeImage = 2,
      eRegionOnly = 4
    };

    OvImageLoadAttribute() = default;
    OvImageLoadAttribute(const OvImageLoadAttribute& other) = default;
    // A new attribute of this class with clones of the post-processes.
    OvFoundation::OvLoadAttribute* clone() const override;

    // 1: only the header (an OvImageHeader); 4: only `region`; any other value: everything.
    uint32_t loadMode = eWholeImage;
    // Origin x, origin y, width, height of the part loaded in mode 4.
    int64_t region[4] = {0, 0, 0, 0};
    bool useTransparentColor = false;
    uint8_t transparentColorTolerance = 0;
    uint8_t transparentColor[3] = {255, 255, 255};
    // The file type (an extension) of an image read from memory.
    std::string formatHint;

  protected:
    ~OvImageLoadAttribute() override = default;
  };

  // The options of an image save that the image codecs read.
  class OV_SCENE_API OvImageSaveAttribute : public OvFoundation::OvSaveAttribute
  {
  public:
    OvImageSaveAttribute() = default;
    OvImageSaveAttribute(const OvImageSaveAttribute& other) = default;
    OvFoundation::OvSaveAttribute* clone() const override;

    uint32_t quality = 75;
    bool quantize = false;
    bool useTransparentColor = false;
    uint8_t transparentColor[3] = {255, 255, 255};
    // The file type (an extension) of an image written to memory.
    std::string format;

  protected:
    ~OvImageSaveAttribute() override = default;
  };

  virtual void destroy(bool flag) = 0;
  // A new image with the same formats, size and border; the caller owns it.
  virtual OvImageInterface* clone(bool copyPixels) const = 0;
  // A new image in that format with its pixels allocated; null for a width of 0.
  virtual OvImageInterface* createCompatibleImageInterface(const OvPixelFormat& format, uint32_t width, uint32_t height,
                                                           uint32_t depth, bool border) const = 0;
  // Copies getSize() bytes.
  virtual void setData(const unsigned char* data) = 0;
  // The first inner pixel of line y of slice z; null without pixels.
  virtual unsigned char* editLine(uint32_t y, uint32_t z);
  // Copies pixels first to last (inclusive, clamped to the line) into out.
  virtual void getLine(unsigned char* out, uint32_t y, uint32_t z, uint32_t first, uint32_t last) const;
  virtual const unsigned char* getLine(uint32_t y, uint32_t z) const;
  // Planar layouts only: null for interleaved formats.
  virtual unsigned char* editLineNonInterleaved(uint32_t component, uint32_t y, uint32_t z);
  virtual const unsigned char* getLineNonInterleaved(uint32_t component, uint32_t y, uint32_t z) const;
  // Copies pixels first to last (inclusive, clamped to the line) from data.
  virtual void setLine(const unsigned char* data, uint32_t y, uint32_t z, uint32_t first, uint32_t last);
  virtual void setLineNonInterleaved(const unsigned char* data, uint32_t component, uint32_t y, uint32_t z);
  virtual const OvPixelFormat& getPixelFormat() const = 0;
  virtual uint64_t getSize() const = 0;
  virtual uint64_t getNbPixels() const = 0;
  virtual uint32_t getWidth() const = 0;
  virtual uint32_t getHeight() const = 0;
  virtual uint32_t getDepth() const = 0;
  virtual bool hasBorder() const = 0;
  virtual OvImageType getImageType() const = 0;
  // False for a compressed format or a block size other than 8, 16, 24 or 32.
  virtual bool fill(const OvFoundation::OvColor& color) = 0;
  // Copies a region of this image into destination (same image type, same pixel-format
  // object); false with a report when they differ, false without one for an origin outside.
  virtual bool copyPixels(OvImageInterface& destination, const OvCopyPixelsContext& context) const;
  virtual void allocatePixels() = 0;
  virtual void destroyPixels() = 0;
  virtual ~OvImageInterface() = default;

  // The bytes a line takes: the width (with the border pixels) times the block size,
  // rounded up to whole bytes.
  uint64_t getLineSizeInBytes() const;

  static void registerImageTypeConverter(OvImageInterfaceTypeConverter* converter);
  static void unregisterImageTypeConverter(OvImageInterfaceTypeConverter* converter);
  static OvImageInterface* convertToOvImageInterface(OvFoundation::OvObject* object);
  static const OvImageInterface* convertToOvImageInterface(const OvFoundation::OvObject* object);
  static OvFoundation::OvObject* convertToOvObject(OvImageInterface* image);
  static const OvFoundation::OvObject* convertToOvObject(const OvImageInterface* image);

  static std::vector<OvImageInterfaceTypeConverter*> mImageTypeConverters;

protected:
  virtual const unsigned char* getPrivateData() const = 0;
  // The address of line y of slice z (the first inner pixel); null without pixels.
  virtual const unsigned char* getPrivateLine(uint32_t y, uint32_t z) const;
  virtual const unsigned char* getPrivateLineNonInterleaved(uint32_t component, uint32_t y, uint32_t z) const;
  virtual void getUnpackedPixelInterleaved(uint64_t index, uint32_t* values) const;
  virtual void getUnpackedPixelNonInterleaved(uint64_t index, uint32_t* values) const;
  virtual void setUnpackedPixelInterleaved(uint64_t index, const uint32_t* values);
  virtual void setUnpackedPixelNonInterleaved(uint64_t index, const uint32_t* values);

  // The pixels a line holds, border pixels included.
  uint64_t getLinePixelCount() const;
};

} // namespace OvGraphics
