#include "ResourcePackage/OvCacheDataLoaderItem.h"

#include "ResourcePackage/OvResourceManager.h"
#include "SystemPackage/OvLock.h"

using namespace OvGraphics;

OvFoundation::OvType* OvCacheDataLoaderItem::msType = nullptr;

OvCacheDataLoaderItem::~OvCacheDataLoaderItem()
{
  if (mData != nullptr) {
    OvResourceCacheData* data = mData;
    mData = nullptr;
    data->mLoader = nullptr;
    data->mPosition = nullptr;
    data->removeReference();
    data->destroy(true);
  }
  clearLoadingData();
}

void OvCacheDataLoaderItem::setData(OvResourceCacheData* data)
{
  if (data == mData)
    return;
  OvResourceCacheData* previous = mData;
  mData = data;
  if (data != nullptr) {
    data->addReference();
    data->mLoader = this;
    // The data holds its loader.
    addReference();
  }
  if (previous == nullptr)
    return;
  previous->mLoader = nullptr;
  previous->mPosition = nullptr;
  previous->removeReference();
  previous->destroy(true);
  // The previous data's hold on this loader goes last: it may be the final one.
  removeReference();
}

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
  const bool replaced = mData != nullptr && replaceWith(*mLoadingData);
  clearLoadingData();
  return replaced;
}

void OvCacheDataLoaderItem::clearLoadingData()
{
  if (mLoadingData == nullptr)
    return;
  OvResourceCacheData* loading = mLoadingData;
  mLoadingData = nullptr;
  loading->removeReference();
  loading->destroy(true);
}

void OvCacheDataLoaderItem::setLoadingData(OvResourceCacheData* loaded)
{
  OvResourceManager* manager = OvResourceManager::get();
  if (manager != nullptr)
    manager->editMutex().acquire();
  clearLoadingData();
  mLoadingData = loaded;
  if (loaded != nullptr)
    loaded->addReference();
  if (manager != nullptr)
    manager->editMutex().release();
}

std::string OvCacheDataLoaderItem::getResourceKey() const
{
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

void OvCacheDataLoaderItem::initializeClass()
{
  if (msType == nullptr)
    msType = new OvFoundation::OvType("OvCacheDataLoaderItem", OvResourceLoaderItem::msType, 0);
}

void OvCacheDataLoaderItem::finalizeClass()
{
  delete msType;
  msType = nullptr;
}
