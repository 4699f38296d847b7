#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"

#include "MathPackage/OvColor.h"

namespace OvGraphics {

// The loader of one image of the resource manager's image pool. The live image is a 2x2
// image of the not-loaded colour until its file is read; unloading returns it to that.
class OV_SCENE_API OvImageLoaderItem : public OvCacheDataLoaderItem
{
public:
  void createData(const OvFoundation::OvURL& url) override;
  // Back to the 2x2 not-loaded image; the device object of the texture that holds the image
  // goes too.
  void unloadData() override;

  const OvFoundation::OvColor& getNotLoadedColor() const { return mNotLoadedColor; }
  void setNotLoadedColor(const OvFoundation::OvColor& color) { mNotLoadedColor = color; }

  OV_CLASS_REGISTRATION(OvImageLoaderItem)

protected:
  OvImageLoaderItem();

  bool replaceWith(OvResourceCacheData& loaded) override;
  const OvFoundation::OvType& getExpectedType() const override;

private:
  OvFoundation::OvColor mNotLoadedColor;
};

} // namespace OvGraphics
