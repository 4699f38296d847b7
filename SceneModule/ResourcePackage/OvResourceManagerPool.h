#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvCacheSorter.h"
#include "ResourcePackage/OvResourceCacheData.h"

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvRCPointer.h"

#include <cstdint>

namespace OvGraphics {

class OvCacheDataLoaderItem;

// One memory budget and its use list, shared by the pools that share memory. Guarded by the
// resource manager's mutex.
struct OvResourceMemoryBlock
{
  int64_t maximum = -1;
  int64_t used = 0;
  int64_t committed = 0;
  OvResourceUseList useList;
  // End of the segment at the front of the use list that holds the entries used this period.
  OvResourceUseList::iterator lastUpdate = useList.end();
  uint8_t evictionChecked = 0;
  uint8_t loadsChecked = 0;
};

// The resources of one type in the resource manager: the loader item type that reads them
// and the memory block they are budgeted in.
class OV_SCENE_API OvResourceManagerPool : public OvFoundation::OvObject
{
  friend class OvResourceManager;

  OV_CLASS_REGISTRATION(OvResourceManagerPool)

  // Null for a null object or an object of another class.
  static OvResourceManagerPool* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvResourceManagerPool*>(object);
  }
  const OvFoundation::OvType& getLoaderItemType() const { return *mLoaderItemType; }

  // Bytes; a negative value removes the limit, 0 becomes 1.
  void setMaxMemory(int64_t bytes);
  int64_t getMaxMemory() const { return mBlock->maximum; }
  int64_t getUsedMemory() const { return mBlock->used; }
  int64_t getCommittedMemory() const { return mBlock->committed; }
  // Maximum less committed; 0 without a limit.
  int64_t getFreeMemory() const { return mBlock->maximum < 0 ? 0 : mBlock->maximum - mBlock->committed; }
  unsigned getNbEntriesInMRUList() const { return static_cast<unsigned>(mBlock->useList.size()); }
  // The entries of the memory block whose content is read and handed over (what the used
  // memory counts). Takes the resource manager's mutex.
  unsigned getNbEntriesInMemory() const;
  const OvResourceUseList& getMRUList() const { return mBlock->useList; }
  OvResourceUseList::const_iterator getLastUpdate() const { return mBlock->lastUpdate; }

  // Puts this pool (and the pools already sharing with it) on the other pool's block; meant
  // for pools that hold no entries yet.
  void shareMemory(OvResourceManagerPool* other);
  // A fresh unlimited block when the shared one is empty; false when it is not.
  bool unshareMemory();

  unsigned getNbLoadsThisPeriod() const { return mLoadsThisPeriod; }

  // Orders the resources of this pool drawn during a frame by their distance.
  const OvCacheSorter& getSorter() const { return *mSorter; }
  OvCacheSorter& editSorter() { return *mSorter; }

  ~OvResourceManagerPool() override;

protected:
  explicit OvResourceManagerPool(const OvFoundation::OvType& loaderItemType);

  // Evicts over-budget entries, least recently used first (once per block and period).
  void update();
  void updateLoads();
  void evictData(int64_t needed);
  OvCacheDataLoaderItem* createLoader(OvResourceMapPosition position, const OvFoundation::OvURL& url);
  bool isBlockShared() const;

private:
  const OvFoundation::OvType* mLoaderItemType;
  OvResourceMemoryBlock* mBlock;
  unsigned mLoadsThisPeriod = 0;
  OvFoundation::OvRCPointer<OvCacheSorter> mSorter;
};

} // namespace OvGraphics
