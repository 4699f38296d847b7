#pragma once

#include "OvSceneExport.h"

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvRCPointer.h"

#include <cstdint>
#include <string>

namespace OvScene {
class OvSceneLibrary;
}

namespace OvGraphics {

class OvImage;
class OvImageSet;
class OvPixelFormat;

// Converts the levels of one image set between plain, paletted and S3TC pixels, and lets the
// current graphics device build mipmaps. Which destination each source kind gets is the
// converter's table (every kind to eIdentical at first). Compression, decompression and mipmap
// generation pass through a temporary device texture; colour tables are built on the
// processor. Thread of the current device, which must be active. Failures return false and
// leave their text in getLastError.
class OV_SCENE_API OvTextureConverter : public OvFoundation::OvObject
{
public:
  enum OvImageFormat : int32_t
  {
    eUncompressed = 0,
    eUncompressedPaletted = 1,
    eS3TCDXT1Compressed = 2,
    eS3TCDXT3Compressed = 3,
    eS3TCDXT5Compressed = 4,
    eIdentical = 5,
    eIdenticalNoResized = 6,
    eUnsupported = 7
  };
  enum OvConversionStatus : int32_t
  {
    eWrongParameters = 0,
    eColorTableFailed = 1,
    eCompressionFailed = 2,
    eConversionSucceeded = 3
  };

  explicit OvTextureConverter(bool mipMapsGenerationEnabled = true, unsigned int maximumLevel = 1000);
  OvTextureConverter(const OvTextureConverter& other);
  OvTextureConverter& operator=(const OvTextureConverter& other);
  ~OvTextureConverter() override;

  // Converts a copy of the source into the destination; a single image with mipmap
  // generation on also gets its mipmaps. Levels converted before a failing level stay
  // converted; the failing level keeps its source image.
  bool convert(const OvImageSet& source, OvImageSet& destination) const;
  // Replaces the set by the device-built mipmap chain of its first level, up to the maximum
  // level, in the first level's pixel format.
  bool generateMipMaps(OvImageSet& set) const;

  OvImageFormat getConversionFormat(OvImageFormat source) const;
  void setConversionFormat(OvImageFormat source, OvImageFormat destination);
  bool isConversionSupported(OvImageFormat source, OvImageFormat destination) const;
  bool isMipMapsGenerationEnabled() const { return mMipMapsGenerationEnabled; }
  void setMipMapsGenerationEnabled(bool enabled) { mMipMapsGenerationEnabled = enabled; }
  unsigned int getMaximumLevel() const { return mMaximumLevel; }
  void setMaximumLevel(unsigned int level) { mMaximumLevel = level; }
  const std::string& getLastError() const { return mLastError; }

  OV_CLASS_REGISTRATION(OvTextureConverter)

protected:
  // The scene library's utilities shut-down deletes the type.
  friend class OvScene::OvSceneLibrary;

  // Each step sets result to null first and hands its image over with one use reference,
  // the one the counting pointer holds.
  typedef OvFoundation::OvRCPointer<OvImage> OvImagePointer;
  OvConversionStatus convertImage(OvImage& image, OvImagePointer& result, OvImageFormat source,
                                  OvImageFormat destination) const;
  bool uncompress(OvImage& image, OvImagePointer& result, OvImageFormat source) const;
  bool palette(OvImage& image, OvImagePointer& result, OvImageFormat source) const;
  bool compress(OvImage& image, OvImagePointer& result, OvImageFormat source, OvImageFormat destination) const;
  bool identical(OvImage& image, OvImagePointer& result, OvImageFormat source) const;
  bool identicalNoResize(OvImage& image, OvImagePointer& result, OvImageFormat source) const;
  bool convertTextureImage(OvImageSet& set) const;
  static bool doWeKnowGenerateMipmaps(OvImageFormat destination);
  static OvImageFormat getImageFormat(const OvPixelFormat& format);

private:
  bool validateContext() const;
  void setLastError(const std::string& error) const { mLastError = error; }
  void clearLastError() const { mLastError.clear(); }

  mutable std::string mLastError;
  OvImageFormat mConversionFormats[5];
  uint32_t mMaximumLevel;
  bool mMipMapsGenerationEnabled;
};

} // namespace OvGraphics
