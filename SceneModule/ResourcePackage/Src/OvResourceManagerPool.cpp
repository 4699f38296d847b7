/*
 * Keeps the memory limit of a group of cached resources and makes their loader items. Limit,
 * counters and use list sit in a memory block that several pools can point to, so an eviction by
 * one pool counts for those sharing with it. update() evicts from the end of the list once the
 * committed memory passes the limit, while updateLoads() checks for loads from the front. Both
 * mark the block as checked, so a second pool on the same block returns at once.
 */
#include "ResourcePackage/OvResourceManagerPool.h"

#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/OvResourceCacheEntry.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvLock.h"

using namespace OvGraphics;

OvResourceManagerPool::OvResourceManagerPool(const OvFoundation::OvType& loaderItemType)
  : mLoaderItemType(&loaderItemType)
  , mBlock(new OvResourceMemoryBlock)
  , mSorter(new OvCacheSorter)
{
}

OvResourceManagerPool::~OvResourceManagerPool()
{
  if (!isBlockShared())
    delete mBlock;
}

// Sharing is found by comparing block pointers with the manager's other pools. No lock is taken
// here; unshareMemory() calls this with the mutex already held.
bool OvResourceManagerPool::isBlockShared() const
{
  OvResourceManager* manager = OvResourceManager::get();
  if (manager == nullptr)
    return false;
  for (const OvResourceManagerPool* pool : manager->mPools)
    if (pool != this && pool->mBlock == mBlock)
      return true;
  return false;
}

unsigned OvResourceManagerPool::getNbEntriesInMemory() const
{
  OvResourceManager* manager = OvResourceManager::get();
  if (manager == nullptr)
    return 0;
  OvFoundation::OvLock lock(manager->editMutex());
  unsigned count = 0;
  for (const OvFoundation::OvRCPointer<OvResourceCacheEntry>& entry : mBlock->useList) {
    const OvResourceCacheData* data = entry->getResourceData();
    const OvCacheDataLoaderItem* loader = data != nullptr ? data->getLoader() : nullptr;
    if (loader != nullptr && loader->getState() == OvResourceLoaderItem::eHandedOver)
      ++count;
  }
  return count;
}

void OvResourceManagerPool::setMaxMemory(int64_t bytes)
{
  // -1 stands for no limit, as update() tests it. So -5 gives -1, 0 gives 1 and 4096 stays 4096.
  mBlock->maximum = bytes < 0 ? -1 : (bytes == 0 ? 1 : bytes);
}

void OvResourceManagerPool::shareMemory(OvResourceManagerPool* other)
{
  OvResourceManager* manager = OvResourceManager::get();
  if (other == nullptr || other == this || other->mBlock == mBlock || manager == nullptr)
    return;
  OvFoundation::OvLock lock(manager->editMutex());
  OvResourceMemoryBlock* abandoned = mBlock;
  OvResourceMemoryBlock* target = other->mBlock;
  // Each registered pool on the old block moves along, since the block is deleted below and a pool
  // left behind would point to freed memory.
  for (OvResourceManagerPool* pool : manager->mPools)
    if (pool->mBlock == abandoned)
      pool->mBlock = target;
  mBlock = target;
  // The counters add up, so 10 and 30 committed bytes give 40. The old block's limit is dropped
  // and the target's stays in force.
  target->committed += abandoned->committed;
  target->used += abandoned->used;
  // Entries already cached keep their places in the resource map.
  target->useList.splice(target->useList.end(), abandoned->useList);
  delete abandoned;
}

bool OvResourceManagerPool::unshareMemory()
{
  OvResourceManager* manager = OvResourceManager::get();
  if (manager == nullptr)
    return true;
  OvFoundation::OvLock lock(manager->editMutex());
  if (!isBlockShared())
    return true;
  // The shared list isn't divided between pools, so separation is refused until it is empty. The
  // old block then stays with the other pools, and its limit isn't carried over.
  if (!mBlock->useList.empty())
    return false;
  mBlock = new OvResourceMemoryBlock;
  return true;
}

void OvResourceManagerPool::update()
{
  OvResourceMemoryBlock& block = *mBlock;
  if (block.maximum == -1 || block.useList.empty() || block.evictionChecked != 0)
    return;
  block.evictionChecked = 1;
  if (block.committed > block.maximum)
    evictData(block.committed - block.maximum);
}

// Needs a living manager. Walks backwards, unloading entries until the gain passes what is needed
// or the update's eviction budget is spent. With 50 needed, gains of 30 and 40 end the walk at the
// second entry, as 20 is left after the first.
void OvResourceManagerPool::evictData(int64_t needed)
{
  OvResourceManager& manager = *OvResourceManager::get();
  OvResourceUseList& list = mBlock->useList;
  if (list.empty())
    return;
  const int64_t allowed = static_cast<int64_t>(manager.getCachePolicy().getNbEvictionsPerUpdate());
  OvResourceUseList::iterator current = list.end();
  do {
    --current;
    if (allowed - manager.mEvictionsThisUpdate < 1)
      return;
    OvResourceCacheEntry& entry = **current;
    const OvResourceCacheData* data = entry.getResourceData();
    const OvCacheDataLoaderItem* loader = data != nullptr ? data->getLoader() : nullptr;
    if (loader == nullptr || loader->getState() == OvResourceLoaderItem::eNotLoaded ||
        loader->getState() == OvResourceLoaderItem::eReadFailed)
      continue;
    // The gain is measured from the free memory, so an unload that frees nothing at once doesn't
    // lower what is still needed.
    const int64_t before = getFreeMemory();
    OvResourceManager::PushedLoad load;
    load.entry = *current;
    load.size = data->getResourceSize();
    manager.unload(load);
    const int64_t gain = getFreeMemory() - before;
    if (gain > 0) {
      if (gain > needed)
        return;
      needed -= gain;
    }
  } while (current != list.begin());
}

void OvResourceManagerPool::updateLoads()
{
  OvResourceManager& manager = *OvResourceManager::get();
  OvResourceMemoryBlock& block = *mBlock;
  if (block.loadsChecked != 0 || block.useList.empty())
    return;
  block.loadsChecked = 1;
  const uint32_t limit = manager.getCachePolicy().getNbLoadsPerPoolUpgrade();
  // lastUpdate is an exclusive end: that entry and those behind it are not checked.
  for (OvResourceUseList::iterator it = block.useList.begin(); it != block.lastUpdate && mLoadsThisPeriod < limit; ++it)
    if ((*it)->isUpdated())
      manager.checkResourceLoad(**it);
}

OvCacheDataLoaderItem* OvResourceManagerPool::createLoader(OvResourceMapPosition position,
                                                           const OvFoundation::OvURL& url)
{
  OvFoundation::OvType::OvObjectFactoryMethod factory = mLoaderItemType->getObjectFactoryMethod();
  OvFoundation::OvObject* object = factory != nullptr ? factory() : nullptr;
  OvCacheDataLoaderItem* item = dynamic_cast<OvCacheDataLoaderItem*>(object);
  // The registered type may make something that isn't a loader item; that object is destroyed
  // before null is returned.
  if (item == nullptr) {
    if (object != nullptr)
      object->destroy();
    return nullptr;
  }
  item->mMapPosition = position;
  item->mInManager = true;
  item->createData(url);
  OvResourceCacheData* data = item->editData();
  if (data == nullptr) {
    // Nothing holds the item yet: a first holder let go of at once ends it.
    {
      const OvFoundation::OvRCPointer<OvCacheDataLoaderItem> last(item);
    }
    return nullptr;
  }
  data->setURL(url);
  // The data keeps the address of the map's value, not a copy, so the entry has to stay in the map
  // while the data uses it.
  data->mPosition = &position->second;
  return item;
}

OV_CLASS_DEFINITION(OvResourceManagerPool, "OvResourceManagerPool", OvFoundation::OvObject, 0)
{
  typedef OvResourceManagerPool P;
  // Pools are made by the resource manager only: no factory, no constructor.
  block.method("setMaxMemory", &P::setMaxMemory);
  block.method("getMaxMemory", &P::getMaxMemory);
  block.method("getUsedMemory", &P::getUsedMemory);
  block.method("getCommittedMemory", &P::getCommittedMemory);
  block.method("getFreeMemory", &P::getFreeMemory);
  block.method("getNbEntriesInMRUList", &P::getNbEntriesInMRUList);
  block.method("getNbEntriesInMemory", &P::getNbEntriesInMemory);
  block.method("shareMemory", &P::shareMemory);
  block.method("unshareMemory", &P::unshareMemory);
  // The sorter is answered by reference; the rows hand it out as a pointer.
  block.adaptedMethod(
      "editSorter", +[](P& pool) -> OvCacheSorter* { return &pool.editSorter(); });
  block.adaptedMethod(
      "getSorter", +[](const P& pool) -> const OvCacheSorter* { return &pool.getSorter(); });
}
