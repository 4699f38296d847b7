#include "ResourcePackage/OvResourceCacheData.h"

#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvResourceManager.h"
#include "SystemPackage/OvLock.h"

using namespace OvGraphics;

OvFoundation::OvType* OvResourceCacheData::msType = nullptr;

bool OvResourceCacheData::isInResourceManager() const
{
  return mLoader != nullptr && mLoader->isInResourceManager();
}

bool OvResourceCacheData::hasHoldersOutsideManager() const
{
  return getNbReferences() > (isInResourceManager() ? 2 : 0);
}

bool OvResourceCacheData::canTimeout(bool flag) const
{
  return mLoader != nullptr ? mLoader->canTimeout(flag) : flag;
}

void OvResourceCacheData::addReference() const
{
  OvResourceManager* manager = OvResourceManager::get();
  if (manager == nullptr) {
    OvGraphicsObject::addReference();
    return;
  }
  OvFoundation::OvLock lock(manager->editMutex());
  OvGraphicsObject::addReference();
}

void OvResourceCacheData::destroy(bool flag)
{
  OvResourceManager* manager = OvResourceManager::get();
  if (manager != nullptr) {
    OvFoundation::OvLock lock(manager->editMutex());
    if (isInResourceManager()) {
      mLoader->checkRemoveFromResourceManager();
      return;
    }
  }
  OvGraphicsObject::destroy(flag);
}

OV_GRAPHICS_CLASS_TYPE_ONLY(OvResourceCacheData)

void OvResourceCacheData::initializeType()
{
  if (msType != nullptr)
    return;
  OvGraphicsObject::initializeClass();
  // Abstract: no factory, no constructor.
  OvClassRegistration<OvResourceCacheData> block(msType, "OvResourceCacheData", OvGraphicsObject::msType, 0);
}
