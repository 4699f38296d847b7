/*
 * Converts the levels of an image set between uncompressed, paletted and DXT pixel formats,
 * leaving decompression and compression to the graphics device by upload and read-back. A table
 * gives the destination for each source format; convert copies the source set, consults the table
 * and runs one step per level, building mipmaps before or after according to the destination. Each
 * step hands its image over through a counted pointer, and the set then takes it. convert and
 * generateMipMaps check for a current, active device first, and explain a false return through the
 * last error.
 */
#include "MeshToolsPackage/OvTextureConverter.h"

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvFieldManager.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "MeshToolsPackage/OvColorTable.h"
#include "MeshToolsPackage/OvImageSetUtilities.h"
#include "ObjectPackage/OvError.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"

#include <utility>

namespace OvGraphics {

namespace {

// Position i is registered below as the value of name i, so the order must follow OvImageFormat
// exactly; a new format also needs the loop bound and the count of 8 raised.
const char* gImageFormatNames[] = {"eUncompressed",       "eUncompressedPaletted", "eS3TCDXT1Compressed",
                                   "eS3TCDXT3Compressed", "eS3TCDXT5Compressed",   "eIdentical",
                                   "eIdenticalNoResized", "eUnsupported"};

const OvPixelFormat& pixelFormatOf(const OvImage& image)
{
  return static_cast<const OvImageInterface&>(image).getPixelFormat();
}

bool isDXT(OvTextureConverter::OvImageFormat format)
{
  return format == OvTextureConverter::eS3TCDXT1Compressed || format == OvTextureConverter::eS3TCDXT3Compressed ||
         format == OvTextureConverter::eS3TCDXT5Compressed;
}

typedef OvFoundation::OvRCPointer<OvImage> OvImagePointer;

// The image alone through a device texture (no mipmaps), read back in the download format,
// held by the pointer returned (the temporary set would take it along otherwise); null when
// the device refused.
OvImagePointer readBack(const OvImage& image, const OvPixelFormat& deviceFormat, const OvPixelFormat& downloadFormat)
{
  OvImageSet set(image);
  if (!uploadAndDownloadImageSetPixels(set, deviceFormat, downloadFormat, false, 1000))
    return nullptr;
  return set.editImage(0);
}

// Ends a working image that no set took: the pointer lets its use reference go, then the
// image goes (a use reference deletes nothing by itself).
void release(OvImagePointer& image)
{
  // Needs a non-null image. The raw pointer is saved first because clearing the counted pointer
  // forgets the address that destroy is called on.
  OvImage* working = image.editPointer();
  image = nullptr;
  working->destroy(true);
}

// The uncompressed pixels of a compressed image, through the device.
OvImagePointer decompressed(const OvImage& image)
{
  const OvPixelFormat* plain = getNearestUncompressedPixelFormat(pixelFormatOf(image));
  return plain != nullptr ? readBack(image, image.getDevicePixelFormat(), *plain) : nullptr;
}

OvFoundation::OvObject* createConverter()
{
  return new OvTextureConverter(true, 1000);
}

} // namespace

OvTextureConverter::OvTextureConverter(bool mipMapsGenerationEnabled, unsigned int maximumLevel)
  : mMaximumLevel(maximumLevel)
  , mMipMapsGenerationEnabled(mipMapsGenerationEnabled)
{
  // With every entry at eIdentical, a converter that has not been configured sends each image
  // through the device and reads it back in its own format.
  for (OvImageFormat& format : mConversionFormats)
    format = eIdentical;
}

OvTextureConverter::OvTextureConverter(const OvTextureConverter& other)
  : OvFoundation::OvObject(other)
  , mLastError(other.mLastError)
  , mMaximumLevel(other.mMaximumLevel)
  , mMipMapsGenerationEnabled(other.mMipMapsGenerationEnabled)
{
  // The table has one entry per source format, from eUncompressed to eS3TCDXT5Compressed; the
  // other three enumerators cannot be a source and have no entry.
  for (unsigned i = 0; i < 5; ++i)
    mConversionFormats[i] = other.mConversionFormats[i];
}

OvTextureConverter& OvTextureConverter::operator=(const OvTextureConverter& other)
{
  if (this == &other)
    return *this;
  OvFoundation::OvObject::operator=(other);
  mLastError = other.mLastError;
  for (unsigned i = 0; i < 5; ++i)
    mConversionFormats[i] = other.mConversionFormats[i];
  mMaximumLevel = other.mMaximumLevel;
  mMipMapsGenerationEnabled = other.mMipMapsGenerationEnabled;
  return *this;
}

OvTextureConverter::~OvTextureConverter() = default;

OvTextureConverter::OvImageFormat OvTextureConverter::getConversionFormat(OvImageFormat source) const
{
  if (source < eUncompressed || source > eS3TCDXT5Compressed)
    return eUnsupported;
  const OvImageFormat destination = mConversionFormats[source];
  // A format mapped to itself counts as unsupported: keeping a format must be asked for with
  // eIdentical or eIdenticalNoResized. For instance, eUncompressed mapped to eUncompressed makes
  // convert fail with a bad destination format, while eUncompressed mapped to eIdentical is
  // accepted.
  return destination == eUnsupported || destination == source ? eUnsupported : destination;
}

void OvTextureConverter::setConversionFormat(OvImageFormat source, OvImageFormat destination)
{
  // A source outside the table is ignored silently. The destination is stored unchecked and is
  // judged when it is used, by getConversionFormat and convertImage.
  if (source >= eUncompressed && source <= eS3TCDXT5Compressed)
    mConversionFormats[source] = destination;
}

bool OvTextureConverter::isConversionSupported(OvImageFormat source, OvImageFormat destination) const
{
  if (destination == eUnsupported || destination == source)
    return false;
  return source >= eUncompressed && source <= eS3TCDXT5Compressed;
}

// Tells convert whether the mipmaps can be made after the conversion. For the DXT destinations the
// answer is false, so convert builds the chain first, in the source format, and compresses the
// levels afterwards.
bool OvTextureConverter::doWeKnowGenerateMipmaps(OvImageFormat destination)
{
  return destination == eUncompressed || destination == eUncompressedPaletted || destination == eIdentical ||
         destination == eIdenticalNoResized;
}

OvTextureConverter::OvImageFormat OvTextureConverter::getImageFormat(const OvPixelFormat& format)
{
  if (format.isPaletted())
    return eUncompressedPaletted;
  switch (format.getCompressedFormat()) {
  case OvPixelFormat::eNotCompressed:
    return eUncompressed;
  case OvPixelFormat::eS3TC_DXT3:
    return eS3TCDXT3Compressed;
  case OvPixelFormat::eS3TC_DXT5:
    return eS3TCDXT5Compressed;
  // Whatever is compressed but neither DXT3 nor DXT5 is handled as DXT1.
  default:
    return eS3TCDXT1Compressed;
  }
}

bool OvTextureConverter::validateContext() const
{
  OvGraphicsDeviceManager* manager = OvGraphicsDeviceManager::get();
  OvGraphicsDevice* device = manager != nullptr ? manager->editCurrent() : nullptr;
  if (device != nullptr && device->isActive()) {
    device->synchronizeState(0xFFFFFFFEu);
    return true;
  }
  setLastError("The current graphics device is not a valid graphics device.");
  return false;
}

bool OvTextureConverter::convert(const OvImageSet& source, OvImageSet& destination) const
{
  clearLastError();
  if (!validateContext())
    return false;
  if (!source.isValid() || source.getNbImages() == 0) {
    setLastError("The source image set is not valid.");
    return false;
  }
  // The work is done in the destination set itself, so after a failure the levels before the
  // failing one may already be converted. Callers must go by the returned value.
  destination = source;
  {
    // Counted while the set takes it: the format may be the image's own.
    const OvFoundation::OvRCPointer<const OvPixelFormat> format(&pixelFormatOf(*destination.getImage(0)));
    if (&destination.getImage(0)->getDevicePixelFormat() != format.getPointer())
      setImageSetDeviceFormat(destination, *format);
  }
  if (destination.getNbImages() == 1 && mMipMapsGenerationEnabled) {
    // Looked up before any work, because the target decides the order of the two steps below. A
    // DXT5 image bound for eUncompressed is converted first and gets its mipmaps from the plain
    // pixels; an uncompressed image bound for DXT1 gets its mipmaps first, and then each level is
    // compressed.
    const OvImageFormat target = getConversionFormat(getImageFormat(pixelFormatOf(*destination.getImage(0))));
    if (target == eUnsupported) {
      setLastError("OvTextureConverter::convert() : Bad destination format.");
      return false;
    }
    if (doWeKnowGenerateMipmaps(target))
      return convertTextureImage(destination) && generateMipMaps(destination);
    return generateMipMaps(destination) && convertTextureImage(destination);
  }
  return convertTextureImage(destination);
}

bool OvTextureConverter::convertTextureImage(OvImageSet& set) const
{
  // Taken from level 0 so that the later paletted levels can index the same colors; it stays null
  // when level 0 is not paletted.
  OvImage* sharedTable = nullptr;
  for (unsigned i = 0; i < set.getNbImages(); ++i) {
    OvImage* image = set.editImage(i);
    const OvImageFormat source = getImageFormat(pixelFormatOf(*image));
    const OvImageFormat destination = getConversionFormat(source);
    if (destination == eUnsupported) {
      setLastError("OvTextureConverter::convert() : Bad destination format.");
      return false;
    }
    OvImagePointer result;
    OvConversionStatus status;
    {
      // The step may put the image in a temporary set; this reference keeps it alive until the
      // step is over.
      const OvImagePointer held(image);
      status = convertImage(*image, result, source, destination);
    }
    // A step that failed after making an image does not keep it.
    if (status != eConversionSucceeded && result != nullptr) {
      // A step may hand back the level itself, which the set still holds, so only a separate image
      // is destroyed.
      if (result.editPointer() != image)
        release(result);
      result = nullptr;
    }
    switch (status) {
    case eWrongParameters:
      setLastError("OvTextureConverter::convert() : Some texture converter parameters are wrong.");
      return false;
    case eColorTableFailed:
      set.setImage(*image, i);
      setLastError("OvTextureConverter::convert() : Could not generate color table.");
      return false;
    case eCompressionFailed:
      set.setImage(*image, i);
      setLastError("OvTextureConverter::convert() : Could not compress texture.");
      return false;
    case eConversionSucceeded:
      break;
    }
    // The set takes its own reference; the step's goes with the pointer.
    set.setImage(*result, i);
    result = nullptr;
    OvImage* level = set.editImage(i);
    if (!pixelFormatOf(*level).isPaletted())
      continue;
    if (i == 0) {
      sharedTable = OvImage::cast(const_cast<OvGraphicsObject*>(pixelFormatOf(*level).getColorTable()));
    } else if (sharedTable != nullptr) {
      // A later level can arrive with a palette of its own, so its pixels are translated to the
      // table of level 0. A failure here is only reported: the level stays as it is and the
      // conversion goes on.
      OvImage* remapped = useColorTable(*level, *sharedTable);
      if (remapped != nullptr)
        set.setImage(*remapped, i);
      else
        OvFoundation::OvError::create(
            "OvTextureConverter::convert() : Could not share the color table - will cause visual problem.",
            OvFoundation::OvError::eNormal);
    }
  }
  return true;
}

OvTextureConverter::OvConversionStatus OvTextureConverter::convertImage(OvImage& image, OvImagePointer& result,
                                                                        OvImageFormat source,
                                                                        OvImageFormat destination) const
{
  // Cleared so that a non-null result after the call can only come from this step;
  // convertTextureImage relies on that to clean up after a failure.
  result = nullptr;
  switch (destination) {
  case eUncompressed:
    // A step that gives no image fails like the compression, never leaving a level of nothing.
    return uncompress(image, result, source) ? eConversionSucceeded : eCompressionFailed;
  case eUncompressedPaletted:
    return palette(image, result, source) ? eConversionSucceeded : eColorTableFailed;
  case eS3TCDXT1Compressed:
  case eS3TCDXT3Compressed:
  case eS3TCDXT5Compressed:
    return compress(image, result, source, destination) ? eConversionSucceeded : eCompressionFailed;
  case eIdentical:
    return identical(image, result, source) ? eConversionSucceeded : eCompressionFailed;
  case eIdenticalNoResized:
    return identicalNoResize(image, result, source) ? eConversionSucceeded : eCompressionFailed;
  default:
    return eWrongParameters;
  }
}

// Handles paletted and DXT sources. An uncompressed source leaves result null and so fails;
// convert does not ask for that, as getConversionFormat rejects a format mapped to itself.
bool OvTextureConverter::uncompress(OvImage& image, OvImagePointer& result, OvImageFormat source) const
{
  result = nullptr;
  if (source == eUncompressedPaletted) {
    result = applyColorTable(image);
  } else if (isDXT(source)) {
    result = decompressed(image);
  }
  return result != nullptr;
}

bool OvTextureConverter::palette(OvImage& image, OvImagePointer& result, OvImageFormat source) const
{
  result = nullptr;
  // Starts as a reference to the caller's image and may be swapped for a temporary decompressed
  // one. The comparison with &image below tells which it is, so that only the temporary is
  // destroyed.
  OvImagePointer working(&image);
  if (isDXT(source)) {
    working = decompressed(image);
    if (working == nullptr)
      return false;
  }
  if (pixelFormatOf(*working).isPaletted()) {
    result = std::move(working);
  } else {
    result = createColorTable(*working, 256);
    if (working.editPointer() != &image)
      release(working);
  }
  // A result that is not paletted stays in the pointer although false is returned;
  // convertTextureImage then destroys it.
  return result != nullptr && pixelFormatOf(*result).isPaletted();
}

bool OvTextureConverter::compress(OvImage& image, OvImagePointer& result, OvImageFormat source,
                                  OvImageFormat destination) const
{
  result = nullptr;
  OvImagePointer working(&image);
  // Compression starts from unpaletted, uncompressed pixels, even between two DXT formats: DXT1 to
  // DXT5 is decompressed here, then sent up again in the new format.
  if (source == eUncompressedPaletted)
    working = applyColorTable(image);
  else if (isDXT(source))
    working = decompressed(image);
  if (working == nullptr)
    return false;
  const OvPixelFormat::OvCompressedFormat compressed =
      destination == eS3TCDXT1Compressed
          ? OvPixelFormat::eS3TC_DXT1
          : (destination == eS3TCDXT3Compressed ? OvPixelFormat::eS3TC_DXT3 : OvPixelFormat::eS3TC_DXT5);
  const OvPixelFormat* target = getNearestCompressedPixelFormat(pixelFormatOf(*working), compressed);
  // The same format serves for upload and download, so the device does the compression and the
  // result is read back still compressed.
  if (target != nullptr)
    result = readBack(*working, *target, *target);
  if (working.editPointer() != &image)
    release(working);
  return result != nullptr && pixelFormatOf(*result).isCompressed();
}

bool OvTextureConverter::identical(OvImage& image, OvImagePointer& result, OvImageFormat) const
{
  result = readBack(image, image.getDevicePixelFormat(), pixelFormatOf(image));
  return result != nullptr;
}

bool OvTextureConverter::identicalNoResize(OvImage& image, OvImagePointer& result, OvImageFormat) const
{
  result = &image;
  return true;
}

bool OvTextureConverter::generateMipMaps(OvImageSet& set) const
{
  clearLastError();
  if (!validateContext())
    return false;
  if (!set.isValid() || set.getNbImages() == 0) {
    setLastError("The source image set is not valid.");
    return false;
  }
  const OvPixelFormat& format = pixelFormatOf(*set.getImage(0));
  // Counted while the set changes: the format may be the image's own.
  const OvFoundation::OvRCPointer<const OvPixelFormat> held(&format);
  if (&set.getImage(0)->getDevicePixelFormat() != &format)
    setImageSetDeviceFormat(set, format);
  if (format.isCompressed()) {
    OvImagePointer result;
    if (!uncompress(*set.editImage(0), result, getImageFormat(format))) {
      setLastError("The texture object could not be uncompressed by the graphics device.");
      return false;
    }
    set.setImage(*result, 0);
    result = nullptr;
    // Level 0 now holds plain pixels but is set to go up in the original compressed format, and
    // the transfer below reads back in that format too. A DXT5 image is thus decompressed once and
    // ends as a chain of DXT5 levels.
    setImageSetDeviceFormat(set, format);
  }
  const bool generated = uploadAndDownloadImageSetPixels(set, format, format, true, mMaximumLevel);
  if (!generated) {
    setLastError("Enable to generate the mipmaps.");
    return false;
  }
  return true;
}

OV_CLASS_DEFINITION(OvTextureConverter, "OvTextureConverter", OvObject, 0)
{
  typedef OvTextureConverter C;
  // Made by name: mipmaps on, at most 1000 levels; the constructor takes both.
  block.setFactory(&createConverter);
  block.constructor<bool, unsigned int>();
  OvFoundation::OvType::OvEnumValueMap values;
  for (int32_t i = 0; i < 8; ++i)
    values[gImageFormatNames[i]] = i;
  block.getType().pushEnum("OvImageFormat", values);
  // Adds the enumeration only when the field manager exists and does not know the name yet.
  if (OvFoundation::OvFieldManager::msInstance != nullptr &&
      !OvFoundation::OvFieldManager::get().getHolderPtrTableFromIdentifier("OvImageFormat"))
    OvFoundation::OvFieldManager::get().addEnumerationType<OvImageFormat>("OvImageFormat", 8, gImageFormatNames);
  block.method("setMipMapsGenerationEnabled", &C::setMipMapsGenerationEnabled);
  block.method("isMipMapsGenerationEnabled", &C::isMipMapsGenerationEnabled);
  block.method("setMaximumLevel", &C::setMaximumLevel);
  block.method("getMaximumLevel", &C::getMaximumLevel);
  block.method("setConversionFormat", &C::setConversionFormat);
  block.method("getConversionFormat", &C::getConversionFormat);
  block.method("convert", &C::convert);
  block.method("isConversionSupported", &C::isConversionSupported);
  block.method("generateMipMaps", &C::generateMipMaps);
  block.method("getLastError", &C::getLastError);
}

} // namespace OvGraphics
