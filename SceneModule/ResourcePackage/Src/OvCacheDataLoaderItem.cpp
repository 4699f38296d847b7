/*
 * Ties a resource's data to the loader that fills it, and loads new content in two steps.
 * loadDataFromStorageVirtual reads the URL and parks the result as loading data; replaceData later
 * moves that content into the live data. The loader holds its data and the data counts as a holder
 * of the loader, so the pair stays alive until setData breaks the link. The resource manager's
 * edit mutex guards the handover of the URL and the parked object.
 */
#include "ResourcePackage/OvCacheDataLoaderItem.h"

#include "ResourcePackage/OvResourceManager.h"
#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "StreamPackage/OvIOManager.h"
#include "SystemPackage/OvLock.h"

#include <vector>

using namespace OvGraphics;

OvCacheDataLoaderItem::OvCacheDataLoaderItem() = default;

OvCacheDataLoaderItem::~OvCacheDataLoaderItem()
{
  // The back pointers are cleared because the data may outlive this loader through other holders.
  // No reference is removed here, since the loader is already ending.
  if (OvGraphicsObjectPointer<OvResourceCacheData> data = std::move(mData)) {
    data->mLoader = nullptr;
    data->mPosition = nullptr;
  }
  clearLoadingData();
  mLoadAttribute = OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute>();
}

void OvCacheDataLoaderItem::setData(OvResourceCacheData* data)
{
  // Setting the same data again must stop here: the code below would clear the back pointer it had
  // just set.
  if (data == mData.get())
    return;
  // Keeps the old data alive until its back pointers have been cleared further down.
  OvGraphicsObjectPointer<OvResourceCacheData> previous(std::move(mData));
  mData.reset(data);
  if (data != nullptr) {
    data->mLoader = this;
    // boundary: the data holds its loader through its raw back pointer; counted here.
    addReference();
  }
  if (previous == nullptr)
    return;
  previous->mLoader = nullptr;
  previous->mPosition = nullptr;
  previous.reset();
  // boundary: the previous data's hold on this loader goes last: it may be the final one.
  removeReference();
}

// Takes over the object passed in: a resource becomes the data, and anything else is destroyed.
void OvCacheDataLoaderItem::setDataFromRead(OvFoundation::OvObject* object)
{
  if (object == nullptr)
    return;
  if (OvResourceCacheData* data = dynamic_cast<OvResourceCacheData*>(object))
    setData(data);
  else
    object->destroy();
}

bool OvCacheDataLoaderItem::replaceData()
{
  if (mLoadingData == nullptr)
    return false;
  // The parked object is dropped whether or not the replacement succeeds, so each load is applied
  // at most once.
  const bool replaced = mData != nullptr && replaceWith(*mLoadingData);
  clearLoadingData();
  return replaced;
}

void OvCacheDataLoaderItem::clearLoadingData()
{
  mLoadingData.reset();
}

void OvCacheDataLoaderItem::setLoadingData(OvResourceCacheData* loaded)
{
  OvResourceManager* manager = OvResourceManager::get();
  if (manager != nullptr)
    manager->editMutex().acquire();
  // The same object stored again stays: it is not ended before it is held again.
  mLoadingData.reset(loaded);
  if (manager != nullptr)
    manager->editMutex().release();
}

void OvCacheDataLoaderItem::setLoadAttribute(const OvFoundation::OvLoadAttribute* attribute)
{
  // A clone is stored, so the caller keeps its own attribute and later changes to it have no
  // effect here.
  mLoadAttribute =
      OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute>(attribute != nullptr ? attribute->clone() : nullptr);
}

const OvFoundation::OvType& OvCacheDataLoaderItem::getExpectedType() const
{
  return OvResourceCacheData::getType();
}

OvResourceCacheData* OvCacheDataLoaderItem::convertFromExpectedType(OvFoundation::OvObject* object) const
{
  return dynamic_cast<OvResourceCacheData*>(object);
}

bool OvCacheDataLoaderItem::loadDataFromStorageVirtual()
{
  OvResourceManager* manager = OvResourceManager::get();
  OvFoundation::OvURL url;
  {
    // The main thread may set the URL again meanwhile (a new request of the same resource).
    if (manager != nullptr)
      manager->editMutex().acquire();
    // The data check and the URL copy happen under one lock; the file access below runs without
    // it, so a slow load does not block other users of the mutex.
    const bool hasData = mData != nullptr;
    url = getResourceURL();
    if (manager != nullptr)
      manager->editMutex().release();
    if (!hasData)
      return false;
  }
  if (manager != nullptr && !manager->isURLAllowed(url)) {
    OvFoundation::OvException::create("OvCacheDataLoaderItem::loadDataFromStorage() : Refused to load '" +
                                      url.toString() + "': its scheme is not one the loaders may open.");
    return false;
  }
  if (OvFoundation::OvIOManager::msDefaultInstance == nullptr)
    return false;
  // Works on a clone because the requested type is written into it, which must not alter the
  // stored attribute.
  OvFoundation::OvRCPointer<OvFoundation::OvLoadAttribute> attribute(
      mLoadAttribute != nullptr ? mLoadAttribute->clone() : new OvFoundation::OvLoadAttribute);
  attribute->mRequestedType = &getExpectedType();
  std::vector<OvFoundation::OvObject*> objects;
  OvFoundation::OvIOManager::msDefaultInstance->loadObjects(url, objects, *attribute);
  // Exactly one object of the expected kind is accepted. If the URL yields two, both are destroyed
  // and the load fails, even when one would have fitted.
  OvResourceCacheData* loaded = objects.size() == 1 ? convertFromExpectedType(objects[0]) : nullptr;
  if (loaded == nullptr) {
    for (OvFoundation::OvObject* object : objects)
      if (object != nullptr)
        object->destroy();
    return false;
  }
  // True means the object is parked, not yet visible in the live data.
  setLoadingData(loaded);
  return true;
}

std::string OvCacheDataLoaderItem::getResourceKey() const
{
  // The key is the one the manager's map holds, and is empty for an item outside the manager.
  return mInManager && mMapPosition != nullptr ? mMapPosition->first : std::string();
}

bool OvCacheDataLoaderItem::isUpdated() const
{
  return mInManager && mMapPosition != nullptr && (*mMapPosition->second)->isUpdated();
}

void OvCacheDataLoaderItem::checkRemoveFromResourceManager()
{
  if (OvResourceManager::get() != nullptr)
    OvResourceManager::get()->remove(*this);
}

OV_CLASS_DEFINITION(OvCacheDataLoaderItem, "OvCacheDataLoaderItem", OvResourceLoaderItem, 0)
{
  typedef OvCacheDataLoaderItem I;
  // Abstract: no factory, no constructor.
  block.method("getResourceURL", &I::getResourceURL);
  // The live object, editable, as the row hands it out.
  block.adaptedMethod(
      "getData", +[](const I& item) -> OvResourceCacheData* { return item.editData(); });
  block.method("setData", &I::setData);
  block.method("getLoadAttribute", &I::getLoadAttribute);
  block.method("editLoadAttribute", &I::editLoadAttribute);
  block.method("setLoadAttribute", &I::setLoadAttribute);
  block.method("getResourceKey", &I::getResourceKey);
  block.method("isInResourceManager", &I::isInResourceManager);
  block.method("isUpdated", &I::isUpdated);
}
