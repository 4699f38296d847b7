#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvResourceCacheEntry.h"
#include "ResourcePackage/OvResourceCachePolicy.h"
#include "ResourcePackage/OvResourceManagerPool.h"

#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSignal0.h"
#include "SystemPackage/OvMutex.h"
#include "SystemPackage/OvTask.h"
#include "SystemPackage/OvTimer.h"

#include <atomic>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace OvGraphics {

class OvCacheDataLoaderItem;
class OvGraphicsObject;
class OvResourceLoaderItem;
class OvResourceLoaderPool;

// Caches resources named by URL in pools with memory budgets. insert returns a live object
// at once; its content is read later and swapped in on the main thread by the manager's task
// "OvResourceManagerTask". Over-budget pools unload their least recently used resources
// (the objects stay, empty, and load again when used). Also completes, on the main thread,
// the destruction of graphics objects that other threads asked for.
// One recursive mutex guards the map, pools, blocks, use lists and queues; everything but
// deleteLater and the reference counting of resources runs on the main thread.
class OV_SCENE_API OvResourceManager : public OvFoundation::OvObject
{
  OV_CLASS_REGISTRATION(OvResourceManager)
  OV_CLASS_SIGNALS(OvResourceManager)

  // Null for a null object or an object of another class.
  static OvResourceManager* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvResourceManager*>(object); }
  struct PushedLoad
  {
    OvFoundation::OvRCPointer<OvResourceCacheEntry> entry;
    uint64_t size = 0;
  };

  class OV_SCENE_API OvResourceManagerTask : public OvFoundation::OvTask
  {
  public:
    explicit OvResourceManagerTask(OvResourceManager& manager);
    void update() override;

  private:
    OvResourceManager& mManager;
    OvFoundation::OvTimer mTimer;
    bool mFirstRun = true;
  };

  // The deferred-deletion queue holds this many objects between two updates.
  static const unsigned cDeleteLaterCapacity = 16384;

  // The singleton; null outside initializeClass (or initializeSingleton) and finalizeClass.
  static OvResourceManager* get() { return msInstance; }
  // initializeClass registers the type, then makes the singleton; finalizeClass ends the
  // singleton before it deletes the type.
  static void initializeSingleton();
  static void finalizeSingleton();

  // Starts the loader pools: "Local Loader Thread #" with 2 threads for file URLs and
  // "Remote Loader Thread #" with 7 for every other allowed scheme. Nothing when they exist.
  void initializeLoader();
  OvResourceLoaderPool* editLocalLoaderPool() { return mLocalLoaderPool; }
  OvResourceLoaderPool* editRemoteLoaderPool() { return mRemoteLoaderPool; }
  // The pool that reads the item: the local pool for a file URL, else the remote pool.
  OvResourceLoaderPool* getPoolFromLoaderItem(const OvResourceLoaderItem& item);

  // The schemes whose URLs the loaders open; "file" and "resource" unless configured
  // otherwise. A URL of any other scheme is refused with a report and never fetched; a
  // relative URL is found by the search paths and is always allowed.
  void setAllowedSchemes(const std::vector<std::string>& schemes);
  std::vector<std::string> getAllowedSchemes() const;
  bool isURLAllowed(const OvFoundation::OvURL& url);

  // -1 unless the type derives from OvCacheDataLoaderItem and has a factory.
  int createNewPool(const OvFoundation::OvType& loaderItemType);
  unsigned getNbPools() const { return static_cast<unsigned>(mPools.size()); }
  const OvResourceManagerPool* getPool(unsigned index) const { return index < mPools.size() ? mPools[index] : nullptr; }
  OvResourceManagerPool* editPool(unsigned index) { return index < mPools.size() ? mPools[index] : nullptr; }
  int getPoolIndex(const OvFoundation::OvType& loaderItemType) const;

  // The live object of the URL, created empty for a new URL; null for an empty URL or a bad
  // pool index. The caller takes its own reference if it keeps the object.
  OvResourceCacheData* insert(const OvFoundation::OvURL& url, unsigned poolIndex);
  // Null when the URL is not cached.
  OvFoundation::OvRCPointer<OvResourceCacheEntry> getResourceCacheEntry(const OvFoundation::OvURL& url);
  // A relative URL resolved against the calling thread's resource directory, its path made
  // canonical and its scheme in lower case: URLs that differ only in the case of the scheme
  // share one entry.
  static std::string getKey(const OvFoundation::OvURL& url);
  unsigned getNbResources() const { return static_cast<unsigned>(mResources.size()); }
  // The position of the URL in the resource map; the null iterator when it is not cached.
  OvResourceMap::const_iterator getResourceIterator(const OvFoundation::OvURL& url) const
  {
    return mResources.find(getKey(url));
  }
  OvResourceMap::const_iterator getNullResourceIterator() const { return mResources.end(); }
  bool isResourceIteratorValid(const OvResourceMap::const_iterator& iterator) const
  {
    return iterator != mResources.end();
  }

  // Use marks: rendering code calls used each time it draws a managed resource.
  void used(const OvResourceCacheData& data);
  void used(OvResourceManagerPool& pool, const OvResourceCacheData& data);
  void moveToFront(const OvResourceCacheData& data);
  // Hands a drawn resource to its pool's cache sorter (MRU enabled, managed data only).
  void sortUsed(const OvResourceCacheData& data, float distance);
  void enableAllSorter();
  void disableAllSorter();
  // Marks the resources of every pool's sorter used, nearest first; views call it after
  // rendering.
  void flushAllCacheSorter();
  void resetUpdateTimeStamp();

  // Reads the resource now (or waits for its read) and hands it over.
  void synchronousLoad(const OvFoundation::OvURL& url);
  void synchronousLoad(OvResourceCacheData* data);
  // Runs updates until every requested load is done.
  void wait();

  // Queues the item for reading (read at once while threads are disabled).
  void pushLoad(OvResourceLoaderItem* item);
  // A load taken back out of a loader queue without being read.
  void withdrawRequestedLoad() { --mRequestedLoads; }

  void remove(OvCacheDataLoaderItem& item);
  // Queues an object whose destroy() was called off the main thread; it is destroyed on the
  // next update. Any thread; null is ignored. A full queue keeps further objects aside
  // until then: none is lost.
  void deleteLater(OvGraphicsObject* object);

  void setCachePolicy(OvResourceCachePolicy* policy);
  const OvResourceCachePolicy& getCachePolicy() const { return *mCachePolicy; }
  OvResourceCachePolicy& editCachePolicy() { return *mCachePolicy; }

  bool threadsEnabled() const { return mThreadsEnabled; }
  // On a change, starts or stops both loader pools; while disabled, loads are read on the
  // thread that asks for them.
  void setThreadsEnabled(bool enabled);
  bool isMRUEnabled() const { return mMRUEnabled; }
  void enableMRU(bool enabled) { mMRUEnabled = enabled; }
  int getUpdateInterval() const { return mUpdateInterval; }
  void setUpdateInterval(int milliseconds) { mUpdateInterval = milliseconds; }

  unsigned getNbRequestedLoads() const { return mRequestedLoads.load(); }
  unsigned getNbDoneLoads() const;
  unsigned getNbPendingLoads() const { return getNbRequestedLoads() - getNbDoneLoads(); }
  unsigned getNbPushedLoads() const { return static_cast<unsigned>(mPushedLoads.size()); }
  unsigned getNbDeadItems() const { return static_cast<unsigned>(mDeadQueue.size()); }
  unsigned getNbUnloads() const { return static_cast<unsigned>(mUnloadQueue.size()); }
  int getNbEvictionsThisUpdate() const { return mEvictionsThisUpdate; }

  OvFoundation::OvMutex& editMutex() { return mMutex; }
  OvResourceManagerTask& editTask() { return *mTask; }

  // Once per tick on the main thread: dead queue, pushed loads, eviction, unload queue,
  // deferred deletions.
  void update();
  void updateLoads();
  void cleanUp();

  // Shared by every caller; index 1 and "preUpdate" of the signal accessors, access 2.
  static OvFoundation::OvSignal0 ovsignal_preUpdate;
  static void preUpdate() { ovsignal_preUpdate(); }

  // Destroys the objects still queued for deletion.
  ~OvResourceManager() override;

protected:
  OvResourceManager();

private:
  friend class OvResourceManagerPool;

  struct DeleteQueue;

  void pushLoad(OvResourceCacheEntry& entry);
  void checkResourceLoad(OvResourceCacheEntry& entry);
  void onResourceLoaded(PushedLoad& load);
  bool unload(const PushedLoad& load);
  void removeInternal(OvResourceMapPosition position);
  void updateDeadQueue();
  void updatePushedLoadsQueue();
  void updateUnloadQueue();
  void updateDeleteLater();
  void readQueuedLoads();
  void markUsed(OvResourceMemoryBlock& block, const OvResourceUseList::iterator& position);
  void endUsePeriod(OvResourceMemoryBlock& block);
  std::list<PushedLoad>::iterator findPushedLoad(const OvResourceCacheEntry& entry);
  bool isInDeadQueue(const OvCacheDataLoaderItem* item) const;
  bool withdrawLoad(OvResourceLoaderItem& item);
  bool refuseURL(OvCacheDataLoaderItem& loader);

  OvFoundation::OvRCPointer<OvResourceCachePolicy> mCachePolicy;
  OvFoundation::OvMutex mMutex;
  OvResourceMap mResources;
  std::vector<OvResourceManagerPool*> mPools;
  std::list<PushedLoad> mPushedLoads;
  std::list<PushedLoad> mUnloadQueue;
  // An item whose data only the cache held, with the reference the queue keeps on its entry.
  struct DeadItem
  {
    OvCacheDataLoaderItem* item;
    OvFoundation::OvRCPointer<OvResourceCacheEntry> entry;
  };
  std::vector<DeadItem> mDeadQueue;
  int mEvictionsThisUpdate = 0;
  bool mMRUEnabled = true;
  std::unique_ptr<OvResourceManagerTask> mTask;
  int mUpdateInterval = 30;
  bool mThreadsEnabled = true;
  std::atomic<unsigned> mRequestedLoads{0};
  std::atomic<unsigned> mDoneLoads{0};
  std::unique_ptr<DeleteQueue> mDeleteQueue;
  OvResourceLoaderPool* mLocalLoaderPool = nullptr;
  OvResourceLoaderPool* mRemoteLoaderPool = nullptr;
  // The queued item of highest priority that was asked for again; cleared by each load check.
  OvCacheDataLoaderItem* mMostUrgentQueuedItem = nullptr;
  std::vector<std::string> mAllowedSchemes;

  static OvResourceManager* msInstance;
};

} // namespace OvGraphics
