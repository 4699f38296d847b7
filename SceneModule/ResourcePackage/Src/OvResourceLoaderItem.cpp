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

OV_GRAPHICS_CLASS_TYPE_ONLY(OvResourceLoaderItem)

void OvResourceLoaderItem::initializeType()
{
  if (msType != nullptr)
    return;
  // Abstract: no factory, no constructor.
  OvClassRegistration<OvResourceLoaderItem> block(msType, "OvResourceLoaderItem", OvFoundation::OvObject::msType, 0);
}
