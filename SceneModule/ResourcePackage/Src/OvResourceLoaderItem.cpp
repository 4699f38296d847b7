#include "ResourcePackage/OvResourceLoaderItem.h"

#include "ResourcePackage/OvResourceManager.h"
#include "SystemPackage/OvLock.h"

using namespace OvGraphics;

OvFoundation::OvType* OvResourceLoaderItem::msType = nullptr;

namespace {

// Holds the resource manager's mutex when there is a manager.
class OvManagerLock
{
public:
  OvManagerLock()
    : mManager(OvResourceManager::get())
  {
    if (mManager != nullptr)
      mManager->editMutex().acquire();
  }
  ~OvManagerLock()
  {
    if (mManager != nullptr)
      mManager->editMutex().release();
  }
  OvManagerLock(const OvManagerLock&) = delete;
  OvManagerLock& operator=(const OvManagerLock&) = delete;

private:
  OvResourceManager* mManager;
};

} // namespace

OvResourceLoaderItem::~OvResourceLoaderItem() = default;

void OvResourceLoaderItem::unloadData()
{
  OvManagerLock lock;
  setState(eNotLoaded);
}

bool OvResourceLoaderItem::loadDataFromStorage()
{
  {
    OvManagerLock lock;
    setState(eReading);
  }
  const bool loaded = loadDataFromStorageVirtual();
  OvManagerLock lock;
  setState(loaded ? eRead : eReadFailed);
  return loaded;
}

void OvResourceLoaderItem::initializeClass()
{
  if (msType == nullptr)
    msType = new OvFoundation::OvType("OvResourceLoaderItem", OvFoundation::OvObject::msType, 0);
}

void OvResourceLoaderItem::finalizeClass()
{
  delete msType;
  msType = nullptr;
}
