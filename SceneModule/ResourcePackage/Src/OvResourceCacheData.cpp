/*
 * Ties the lifetime of cached data to the resource manager. Adding a reference and destroying the
 * data take the manager's edit mutex when a manager exists, and destruction is handed to the
 * loader while the data is in the manager. mLoader may be null, which counts as being outside the
 * manager.
 */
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
  // In the manager a count of 2 gives false and 3 gives true; outside it a single reference is
  // enough.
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

OV_CLASS_DEFINITION(OvResourceCacheData, "OvResourceCacheData", OvGraphicsObject, 0)
{
  // Abstract: no factory, no constructor.
}
