#include "ResourcePackage/OvImageLoaderItem.h"

#include "GraphicsObjectPackage/OvGraphicsDeviceServices.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvImageSet.h"
#include "ResourcePackage/OvTexture.h"

using namespace OvGraphics;

OvImageLoaderItem::OvImageLoaderItem()
  : mNotLoadedColor(1.0f, 1.0f, 1.0f, 1.0f)
{
  setPriority(static_cast<int32_t>(OvImage::getDefaultLoadingPriority()));
}

void OvImageLoaderItem::createData(const OvFoundation::OvURL&)
{
  setData(OvImage::create(mNotLoadedColor, 2, 2));
}

bool OvImageLoaderItem::replaceWith(OvResourceCacheData& loaded)
{
  OvImage* live = OvImage::cast(editData());
  OvImage* image = OvImage::cast(&loaded);
  if (live == nullptr || image == nullptr)
    return false;
  if (!live->lock(OvImage::OvLockContext(eWrite)))
    return false;
  live->replace(*image);
  // The result also depends on unlock(), so false can come back after the content has been
  // replaced.
  return live->unlock();
}

void OvImageLoaderItem::unloadData()
{
  OvImage* live = OvImage::cast(editData());
  if (live != nullptr && live->lock(OvImage::OvLockContext(eWrite))) {
    OvImage* empty = OvImage::create(mNotLoadedColor, 2, 2);
    if (empty != nullptr) {
      live->replace(*empty);
      empty->destroy();
    }
    live->unlock();
    const OvImageSet* set = live->getOwner();
    const OvTexture* texture = set != nullptr ? set->getOwner() : nullptr;
    OvGraphicsDeviceServices* devices = OvGraphicsDeviceServices::get();
    // An image outside a texture, or a texture without a device object, leaves nothing to destroy
    // on the device.
    if (texture != nullptr && texture->getDeviceObject() != OvGraphicsObject::cInvalidDeviceObject &&
        devices != nullptr)
      devices->destroyTextureDeviceObject(*texture, devices->editCurrent());
  }
  OvCacheDataLoaderItem::unloadData();
}

const OvFoundation::OvType& OvImageLoaderItem::getExpectedType() const
{
  return OvImage::getType();
}

OV_CLASS_DEFINITION(OvImageLoaderItem, "OvImageLoaderItem", OvCacheDataLoaderItem, 0)
{
  block.setFactory();
  block.constructor<>();
}
