#pragma once

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"

namespace OvGraphics {
namespace Testing {

// An opaque RGBA8 texture of one colour, size by size texels, sampled without filtering and
// held with one reference.
inline OvTexture* solidTexture(unsigned char r, unsigned char g, unsigned char b, unsigned size = 2)
{
  OvTexture* texture = OvTexture::create(*OvPixelFormat::create("R8G8B8A8"), size, size, true);
  OvImage* image = const_cast<OvImage*>(texture->getImageSet(OvTexture::ePositiveX).getImage(0));
  for (unsigned y = 0; y < size; ++y)
    for (unsigned x = 0; x < size; ++x) {
      unsigned char* texel = image->editData() + y * image->getLineSizeInBytes() + x * 4;
      texel[0] = r;
      texel[1] = g;
      texel[2] = b;
      texel[3] = 255;
    }
  texture->setMinifyFilter(OvTexture::eMinNearest);
  texture->setMagnifyFilter(OvTexture::eMagNearest);
  texture->addReference();
  return texture;
}

} // namespace Testing
} // namespace OvGraphics
