#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "OvSceneExport.h"
#include "ObjectPackage/OvObject.h"

#include <cstdint>
#include <string>

namespace OvGraphics {

// What a header-only image load gives instead of an image: the size and the name of the
// pixel format the file holds.
class OV_SCENE_API OvImageHeader : public OvFoundation::OvObject
{
public:
  OvImageHeader() = default;
  OvImageHeader(uint32_t width, uint32_t height, const std::string& pixelFormatName)
    : mWidth(width)
    , mHeight(height)
    , mPixelFormatName(pixelFormatName)
  {
  }

  uint32_t getWidth() const { return mWidth; }
  uint32_t getHeight() const { return mHeight; }
  const std::string& getPixelFormatName() const { return mPixelFormatName; }
  void setWidth(uint32_t width) { mWidth = width; }
  void setHeight(uint32_t height) { mHeight = height; }
  void setPixelFormatName(const std::string& name) { mPixelFormatName = name; }

  // The reflected type, without factory.
  OV_CLASS_REGISTRATION(OvImageHeader)

private:
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  std::string mPixelFormatName;
};

} // namespace OvGraphics
