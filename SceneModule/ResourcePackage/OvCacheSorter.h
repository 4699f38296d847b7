#pragma once

#include "OvSceneExport.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvObjectModificationType.h"
#include "ObjectPackage/OvReferenceCounted.h"

#include <string>
#include <vector>

namespace OvFoundation {
class OvObject;
}

namespace OvGraphics {

class OvResourceCacheData;

// Collects, during a frame, the managed resources that were drawn with their distance to the
// viewer; flush marks them used in the resource manager in the order its sort callback leaves
// them (nearest first by default), so that the nearest load first and are evicted last.
class OV_SCENE_API OvCacheSorter : public OvFoundation::OvReferenceCounted, public OvFoundation::OvHasSlots
{
public:
  struct Entry
  {
    const OvResourceCacheData* data;
    double distance;
  };
  typedef std::vector<Entry> EntryList;
  typedef void (*SortCallback)(EntryList& list);

  OvCacheSorter() = default;
  OvCacheSorter(const OvCacheSorter&) = delete;
  OvCacheSorter& operator=(const OvCacheSorter&) = delete;
  ~OvCacheSorter() override = default;

  // Appends while enabled. The entries of a resource that ends before the flush leave the
  // list with it.
  void push(const OvResourceCacheData* data, double distance);
  // With the manager's MRU enabled: sorts, then marks each entry used in list order. The
  // list is emptied in every case.
  void flush();

  const EntryList& getResourceList() const { return mResourceList; }
  EntryList& editResourceList() { return mResourceList; }
  // Null restores defaultSort.
  void setSortCallback(SortCallback callback) { mSortCallback = callback != nullptr ? callback : &defaultSort; }
  SortCallback getSortCallback() const { return mSortCallback; }
  void setEnabled(bool enabled) { mEnabled = enabled; }
  bool isEnabled() const { return mEnabled; }

  // By increasing distance; equal distances keep no particular order.
  static void defaultSort(EntryList& list);

private:
  void dataModified(const OvFoundation::OvObject* data, OvFoundation::OvObjectModificationType type,
                    const std::string& name, unsigned index);

  EntryList mResourceList;
  SortCallback mSortCallback = &defaultSort;
  bool mEnabled = true;
};

} // namespace OvGraphics
