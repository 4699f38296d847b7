#pragma once

#include "OvSceneExport.h"

namespace OvGraphics {

class OvImage;
class OvTexture;

// S3TC blocks of an image on the processor: four 8-bit components give DXT5
// ("C5R8G8B8A8"), three give DXT1 ("C1R8G8B8", or "C1R8G8B8A8" for a name holding "A"). A
// paletted image is expanded first and, once that succeeded, destroyed (it is replaced by its
// expansion); other inputs stay with the caller. Null with a report for anything but three or
// four 8-bit components. The caller owns the result. Any thread.
OV_SCENE_API OvImage* compressImage(OvImage* image);

// "R8G8B8A8" pixels of DXT1, DXT3 or DXT5 blocks; null with a report for other formats. The
// input is not changed; the caller owns the result.
OV_SCENE_API OvImage* decompressImage(OvImage* image);

// A new texture holding the normal map ("R8G8B8A8") of the grey levels of the texture's base
// level, resized to the nearest powers of two; wrap reads the neighbours across the edges
// from the opposite side, otherwise the edge heights repeat. With mipmaps, averaged levels
// down to 1 x 1 follow. Wrap modes, filters and anisotropy are copied from the texture. Null
// when there is no base level or the grey conversion or resizing fails. The caller owns the
// result.
OV_SCENE_API OvTexture* convertToNormalMap(const OvTexture& texture, float scale, bool generateMipmaps, bool wrap);

} // namespace OvGraphics
