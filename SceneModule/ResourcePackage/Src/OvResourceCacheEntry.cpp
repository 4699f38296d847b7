#include "ResourcePackage/OvResourceCacheEntry.h"

#include "ResourcePackage/OvCacheDataLoaderItem.h"

using namespace OvGraphics;

OvResourceCacheEntry::~OvResourceCacheEntry()
{
  OvResourceCacheData* data = mData;
  mData = nullptr;
  if (data != nullptr)
    release(data);
}

void OvResourceCacheEntry::setResourceData(OvResourceCacheData* data)
{
  if (data == mData)
    return;
  // boundary: the entry's release lets a loader that is the last other holder end the data.
  if (data != nullptr)
    data->addReference();
  OvResourceCacheData* previous = mData;
  mData = data;
  if (previous != nullptr)
    release(previous);
}

void OvResourceCacheEntry::release(OvResourceCacheData* data)
{
  // boundary: the entry's release lets a loader that is the last other holder end the data.
  data->removeReference();
  OvCacheDataLoaderItem* loader = data->editLoader();
  if (data->getNbReferences() < 2 && loader != nullptr) {
    // Only the loader holds the data now: the loader lets it go (and the data its loader).
    OvFoundation::OvRCPointer<OvCacheDataLoaderItem> keep(loader);
    loader->setData(nullptr);
    return;
  }
  data->destroy(true);
}

bool OvResourceCacheEntry::canTimeout() const
{
  return mData != nullptr ? mData->canTimeout(mCanTimeout) : mCanTimeout;
}
