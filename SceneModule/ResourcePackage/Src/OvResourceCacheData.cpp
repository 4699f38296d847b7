#include "ResourcePackage/OvResourceCacheData.h"

#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvResourceManager.h"
#include "SystemPackage/OvLock.h"

using namespace OvGraphics;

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
  // The count itself is atomic. The manager reads the counts of the resources it holds under
  // its mutex when it decides to unload or release one, so a reference to one of those waits
  // for the decision; a resource without a loader is no part of one and is counted at once.
  // Its loader is set before the object leaves the thread that hands it to the manager.
  OvResourceManager* manager = OvResourceManager::get();
  if (manager == nullptr || __atomic_load_n(&mLoader, __ATOMIC_ACQUIRE) == nullptr) {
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

OV_CLASS_DEFINITION(OvResourceCacheData, "OvResourceCacheData", OvGraphicsObject, 0)
{
  // Abstract: no factory, no constructor.
}
