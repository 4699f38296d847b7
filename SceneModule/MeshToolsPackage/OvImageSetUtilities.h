#pragma once

#include "OvSceneExport.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvTexture.h"

#include <vector>

namespace OvGraphics {

class OvGraphicsObject;
class OvImageSet;

// "C1R8G8B8" or "C1R8G8B8A8" (a name holding "A"), "C3R8G8B8A8", "C5R8G8B8A8" for DXT1, 3
// and 5; the format itself for no compression; null for other values.
OV_SCENE_API const OvPixelFormat* getNearestCompressedPixelFormat(const OvPixelFormat& format,
                                                                  OvPixelFormat::OvCompressedFormat compressed);
// The format itself when not compressed; "R8G8B8" or "R8G8B8A8" for the S3TC formats; null
// for another compressed format.
OV_SCENE_API const OvPixelFormat* getNearestUncompressedPixelFormat(const OvPixelFormat& format);

// Appends to destination one new image per source image, of the source's extent and border,
// in the pixel format, every byte 0xFF; a null device format keeps each source's own.
OV_SCENE_API void allocateImageSet(const OvImageSet& source, OvImageSet& destination, const OvPixelFormat& format,
                                   const OvPixelFormat* deviceFormat);
// Appends a deep copy of every source image, optionally with another device format.
OV_SCENE_API void copyImageSet(const OvImageSet& source, OvImageSet& destination, const OvPixelFormat* deviceFormat);
// Replaces the set by a copy in that device format unless its first image has it already.
OV_SCENE_API void setImageSetDeviceFormat(OvImageSet& set, const OvPixelFormat& deviceFormat);
// Every face's set goes, shared, from the source texture (left empty) to the target.
OV_SCENE_API void moveImageSet(OvTexture& source, OvTexture& target);

// For the textures of the list (other objects are skipped): the device format of every face,
// the device compression, or the filters. Unchanged values leave a texture as it was.
OV_SCENE_API void setTextureDevicePixelFormat(const std::vector<OvGraphicsObject*>& objects,
                                              const OvPixelFormat& format);
OV_SCENE_API void setTextureDeviceCompressionFormat(const std::vector<OvGraphicsObject*>& objects,
                                                    OvPixelFormat::OvCompressedFormat compressed);
OV_SCENE_API void setTextureFiltering(const std::vector<OvGraphicsObject*>& objects, OvTexture::OvMinifyFilter minify,
                                      OvTexture::OvMagnifyFilter magnify, float maximumAnisotropy);

// Reads the texture's device pixels back through the current device: into new image sets in
// the device pixel format (a failed copy is reported and the texture keeps its own set), or
// into its own images.
OV_SCENE_API void downloadTexturePixels(OvTexture& texture, bool intoNewImageSets);

// Passes the set through a temporary device texture held in the device format (with mipmaps
// up to the maximum level when asked) and replaces it by what the device gives back in the
// download format, one image a level. False with a report, the set unchanged, when the device
// cannot take or give the texture. Thread of the current device.
OV_SCENE_API bool uploadAndDownloadImageSetPixels(OvImageSet& set, const OvPixelFormat& deviceFormat,
                                                  const OvPixelFormat& downloadFormat, bool generateMipmaps,
                                                  unsigned int maximumLevel);

} // namespace OvGraphics
