/*
 * Collects cached resources with their distances and, on flush, reports them to the resource
 * manager in the order the sort callback leaves them. While a resource is listed, the sorter
 * listens to its modified signal, so one destroyed before the flush drops out instead of leaving a
 * dangling pointer. The flush then stops listening and empties the list for the next round.
 */
#include "ResourcePackage/OvCacheSorter.h"

#include "ResourcePackage/OvResourceCacheData.h"
#include "ResourcePackage/OvResourceManager.h"

#include "ObjectPackage/OvSlot.h"

#include <algorithm>

using namespace OvGraphics;

namespace {
typedef OvFoundation::OvSlot4<OvCacheSorter, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvDataSlot;
} // namespace

void OvCacheSorter::push(const OvResourceCacheData* data, double distance)
{
  if (!mEnabled || data == nullptr)
    return;
  // A resource pushed again is watched once (connect keeps one slot per receiver).
  const_cast<OvResourceCacheData*>(data)->editModifiedSignal().connect(OvDataSlot(this, &OvCacheSorter::dataModified));
  mResourceList.push_back(Entry{data, distance});
}

void OvCacheSorter::dataModified(const OvFoundation::OvObject* data, OvFoundation::OvObjectModificationType type,
                                 const std::string& /*name*/, unsigned /*index*/)
{
  if (type != OvFoundation::eObjectDestroyed)
    return;
  // The same resource can be listed several times, so every entry with this pointer has to go.
  mResourceList.erase(std::remove_if(mResourceList.begin(), mResourceList.end(),
                                     [data](const Entry& entry) {
                                       return static_cast<const OvFoundation::OvObject*>(entry.data) == data;
                                     }),
                      mResourceList.end());
}

void OvCacheSorter::flush()
{
  OvResourceManager* manager = OvResourceManager::get();
  // Without a manager or with MRU off nothing is reported, yet the disconnecting and clearing
  // below still run.
  if (manager != nullptr && manager->isMRUEnabled() && !mResourceList.empty()) {
    mSortCallback(mResourceList);
    for (const Entry& entry : mResourceList)
      manager->used(*entry.data);
  }
  for (const Entry& entry : mResourceList)
    const_cast<OvResourceCacheData*>(entry.data)
        ->editModifiedSignal()
        .disconnect(OvDataSlot(this, &OvCacheSorter::dataModified));
  mResourceList.clear();
}

void OvCacheSorter::defaultSort(EntryList& list)
{
  // Ascending order: distances 5, 1, 3 are reported as 1, 3, 5.
  std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.distance < b.distance; });
}
