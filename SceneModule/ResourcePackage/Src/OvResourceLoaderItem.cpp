#include "ResourcePackage/OvResourceLoaderItem.h"
#include "OvManagerLock.h"

#include "ResourcePackage/OvResourceManager.h"
#include "SystemPackage/OvLock.h"

using namespace OvGraphics;

OvFoundation::OvType* OvResourceLoaderItem::msType = nullptr;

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
