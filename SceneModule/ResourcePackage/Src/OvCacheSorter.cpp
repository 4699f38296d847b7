#include "ResourcePackage/OvCacheSorter.h"

#include "ResourcePackage/OvResourceManager.h"

#include <algorithm>

using namespace OvGraphics;

void OvCacheSorter::push(const OvResourceCacheData* data, double distance)
{
  if (mEnabled && data != nullptr)
    mResourceList.push_back(Entry{data, distance});
}

void OvCacheSorter::flush()
{
  OvResourceManager* manager = OvResourceManager::get();
  if (manager != nullptr && manager->isMRUEnabled() && !mResourceList.empty()) {
    mSortCallback(mResourceList);
    for (const Entry& entry : mResourceList)
      manager->used(*entry.data);
  }
  mResourceList.clear();
}

void OvCacheSorter::defaultSort(EntryList& list)
{
  std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.distance < b.distance; });
}
