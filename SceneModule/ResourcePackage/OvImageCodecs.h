#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "StreamPackage/OvCodec.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

struct FIBITMAP;

namespace OvGraphics {
class OvImage;
class OvPixelFormat;
} // namespace OvGraphics

namespace OvGraphics::Codecs {

// The common image files (PNG, JPEG, BMP, TIFF, DDS and the rest that FreeImage offers), read
// and written through FreeImage and converted to and from engine images. Registered with the
// IO manager once per FreeImage format and once for "image/*"; a URL whose query holds
// OvImageCodecs=.ext is read as a file of that extension. Loading gives an image, an image
// header, an image set, a texture or a cube texture, whichever the load attribute expects.
//
// The size that a file declares is checked before its pixels are decoded: a file whose
// pixels would take more than getMaxPixelBytes() is refused. The size comes from FreeImage's
// header-only load, or for DDS, GIF (the screen and the first frame), SGI, Sun raster and XBM
// from the pack's own reading of the header; a format whose size neither gives before decoding
// is refused, and so is a side above what the format's FreeImage reader counts (65,535 for Sun
// rasters, whose colour maps go with 1 and 8 bits only), or a DDS, Sun raster, SGI, Targa, PCX
// or anymap file too short for the pixels its header declares (FreeImage's readers would read
// on past its end, a row at a time). Files that FreeImage's readers decode out of their buffers
// or without end are refused before decoding: icons of an unknown depth, Dr. Halo files with
// more row ends than rows, XPM files whose colour or pixel strings the reader would refuse or
// read past, Targa colour maps or footers past the file, XBM files whose bits array is not
// whole or holds a value going on with other characters, and Photoshop and JPEG XR files
// (written, not read). High-range and floating-point images are refused before decoding, and
// OpenEXR, Radiance and PFM files (FreeImage gives nothing else for them) before FreeImage reads
// their header. Files are read through a window of their bytes, so that the readers' small
// reads and seeks cost no system call each. The decoded bitmap is checked again before any
// engine image is made. A TIFF whose
// alpha is associated (colours multiplied by it) gives straight colours. ".pnm" files are
// read as the portable anymap their content is.
class OV_SCENE_API OvImageCodecs : public OvFoundation::OvCodec
{
public:
  OV_CLASS_REGISTRATION(OvImageCodecs)

  // The one instance between class start-up and shut-down; null outside.
  static OvImageCodecs* get() { return msInstance; }
  static OvImageCodecs* cast(OvFoundation::OvObject* object);

  // The bytes buffer stays the caller's.
  OvFoundation::OvObject* loadFromBuffer(const void* data, unsigned size, const OvLoadAttribute& attribute) override;
  // The format is the image save attribute's; on success the vector holds the encoded file.
  bool saveToBuffer(const OvFoundation::OvObject* object, std::vector<uint8_t>& bytes,
                    const OvSaveAttribute& attribute) override;

  // What the registration knows of one FreeImage format without loading FreeImage: its
  // number, whether FreeImage reads it, reads its header without the pixels, writes it, its
  // MIME type and its extensions (comma-separated).
  struct OvFormatEntry
  {
    int format;
    bool reads;
    bool readsWithoutPixels;
    bool writes;
    const char* mime;
    const char* extensions;
  };
  // Every format of the FreeImage version built against, last first.
  static const std::vector<OvFormatEntry>& getFormatTable();
  // That version, "major.minor.serial".
  static std::string getFreeImageVersion();

  // The engine pixel-format name a bitmap of that FreeImage colour type and depth becomes;
  // empty when such bitmaps are not read.
  static std::string getPixelFormatDescriptor(int colorType, unsigned bitsPerPixel);

  // A new FreeImage bitmap holding the image (the caller unloads it), or null with a report.
  FIBITMAP* createFIBitmap(const OvGraphics::OvImage* image) const;
  // A new engine image holding the whole bitmap, or null.
  OvGraphics::OvImage* createOvImage(FIBITMAP* bitmap) const;
  // The bitmap's pixels from column x, scanline y on into the image (as wide and high as the
  // image); false only for an unsupported palette or grey depth.
  bool copyImageData(OvGraphics::OvImage* image, FIBITMAP* bitmap, unsigned x = 0, unsigned y = 0) const;
  // A copy of the image whose format has red and blue exchanged ("R8G8B8A8" gives
  // "B8G8R8A8"); null when the format has no red or no blue component.
  OvGraphics::OvImage* convertToFreeImage(const OvGraphics::OvImage* image) const;
  uint32_t createRedMask(const OvGraphics::OvPixelFormat& format) const;
  uint32_t createGreenMask(const OvGraphics::OvPixelFormat& format) const;
  uint32_t createBlueMask(const OvGraphics::OvPixelFormat& format) const;

  // An "R8G8B8A8" copy of an "R8G8B8" or "R8G8B8A8" image in which every pixel within the
  // tolerance of the colour (red, green, blue) is (0, 0, 0, 0); null when no pixel matched or
  // for another format, which also writes the line "ImageCodecs::addTransparentColor : pixel
  // format '<name>' not supported." to the standard error stream (and reports nothing else).
  static OvGraphics::OvImage* addTransparentColor(const OvGraphics::OvImage& image, const uint8_t color[3],
                                                  uint8_t tolerance);

  // The largest pixel block a file may declare (256 MiB unless changed); read by the loader
  // threads, so it may change while they load.
  static uint64_t getMaxPixelBytes();
  static void setMaxPixelBytes(uint64_t bytes);

protected:
  bool internalLoad(const OvFoundation::OvURL& url, std::vector<OvFoundation::OvObject*>& objects,
                    const OvLoadAttribute& attribute) override;
  bool internalSave(const OvFoundation::OvURL& url, const std::vector<const OvFoundation::OvObject*>& objects,
                    const OvSaveAttribute& attribute) override;

private:
  struct OvOpenedBitmap;

  OvImageCodecs();
  ~OvImageCodecs() override;

  // Steps shared by the URL and the memory loads, once the format is known.
  bool openBitmap(std::streambuf& stream, int format, const std::string& name, bool fromBuffer,
                  OvOpenedBitmap& opened) const;
  OvGraphics::OvImage* createOvImage(const OvOpenedBitmap& opened,
                                     const OvFoundation::OvLoadAttribute* attribute) const;
  bool saveImage(const OvGraphics::OvImage& image, int format, const OvFoundation::OvSaveAttribute* attribute,
                 std::streambuf& stream) const;

  static void registerCodec();
  static void unregisterCodec();

  static OvImageCodecs* msInstance;
};

} // namespace OvGraphics::Codecs

extern "C" {
// The memory block that FreeImage_LoadFromMem and FreeImage_SaveToMem read and write: the
// valid length, the capacity, the position, and the block (C allocator).
struct OvFreeImageMemoryHeader
{
  int32_t length;
  int32_t capacity;
  int32_t position;
  void* data;
};

// FreeImage loads and saves over the block: null or false for a null header (or, loading, a
// null block); the position starts at 0, and a save starts with an empty block. A block that
// the pack refuses as a file (cut short of its pixels, larger than it decodes) loads as null,
// with the pack's report.
OV_SCENE_API FIBITMAP* FreeImage_LoadFromMem(int format, OvFreeImageMemoryHeader* header, int flags);
OV_SCENE_API int FreeImage_SaveToMem(int format, FIBITMAP* bitmap, OvFreeImageMemoryHeader* header, int flags);
}

// Also known by the qualified names the library used before.
namespace OvCodecs {
using OvGraphics::Codecs::OvImageCodecs;
} // namespace OvCodecs
