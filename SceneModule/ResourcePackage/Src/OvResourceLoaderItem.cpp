/*
 * Moves a loader item through its load states, taking the manager lock for each state change but
 * not for the read between them, so a slow read does not keep that lock from other threads.
 */
#include "ResourcePackage/OvResourceLoaderItem.h"
#include "OvManagerLock.h"

#include "ResourcePackage/OvResourceManager.h"
#include "SystemPackage/OvLock.h"

using namespace OvGraphics;

using Detail::OvManagerLock;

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

OV_CLASS_DEFINITION(OvResourceLoaderItem, "OvResourceLoaderItem", OvFoundation::OvObject, 0)
{
  // Abstract: no factory, no constructor.
}
