/*
 * Caches resources by canonical URL, has them read by loader threads or on the calling thread, and
 * evicts or releases them within the memory accounts of their pools. A tick of the task runs
 * update(), which settles finished, withdrawn and removed loads, then at intervals updateLoads(),
 * which lets the pools push new ones, and last resetUpdateTimeStamp(), which closes the period
 * that use marks belong to. A load is a record that holds its entry and the size committed at its
 * push; it moves from the pushed list to a hand-over or to the unload queue, and the committed
 * size is corrected or given back on the way. The map, use lists and record lists share one mutex
 * that nested calls lock again, while reads and hand-overs of finished data are done outside it
 * where a method can let go of it. The singleton must be created before use and finalized after
 * its task is removed.
 */
#include "ResourcePackage/OvResourceManager.h"

#include "GraphicsObjectPackage/OvDeferredDestroyer.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvResourceLoaderPool.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "SystemPackage/OvLock.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvThread.h"

#include <boost/lockfree/queue.hpp>

#include <algorithm>
#include <mutex>
#include <set>

using namespace OvGraphics;
using OvFoundation::OvLock;
using OvFoundation::OvRCPointer;

// Null before initializeSingleton and again after finalizeSingleton; both use it to turn a
// repeated call into a no-op.
OvResourceManager* OvResourceManager::msInstance = nullptr;
OvFoundation::OvSignal0 OvResourceManager::ovsignal_preUpdate;

// The lock-free queue takes what any thread hands in, up to cDeleteLaterCapacity objects
// between two updates; what does not fit waits in the overflow list, under its own lock, for
// the same update. The queue's nodes are made as it first fills and are kept for reuse, so a
// manager that never defers a deletion holds none of them. `queued` counts the objects handed
// to the queue and not yet taken out: it goes up before the push and down after the pop, so
// it is never below the queue's length and the queue never holds more than the capacity.
struct OvResourceManager::DeleteQueue
{
  DeleteQueue()
    : queue(0)
  {
  }

  boost::lockfree::queue<OvGraphicsObject*> queue;
  std::atomic<unsigned> queued{0};
  std::mutex overflowMutex;
  std::vector<OvGraphicsObject*> overflow;
};

namespace {

// The static cache policies' references, from initializeSingleton to finalizeSingleton.
OvRCPointer<OvResourceCachePolicy> gDefaultCachePolicyHolder;
OvRCPointer<OvResourceCachePolicy> gNoLimitCachePolicyHolder;

// The position points at an iterator of a use list, whose element is a counted pointer to the
// entry, hence the double step. Null means that the data has no place in a use list, for example
// after removeInternal cleared it. The result is a plain pointer and holds no reference.
OvResourceCacheEntry* entryOf(const OvResourceCacheData& data)
{
  const OvResourceUseList::iterator* position = data.getPosition();
  return position != nullptr ? (*position)->editPointer() : nullptr;
}

// True when one of the records is the entry's.
bool holdsRecordOf(const std::list<OvResourceManager::PushedLoad>& records, const OvResourceCacheEntry& entry)
{
  // Records are matched by the entry's address, not by URL: an entry removed and one inserted
  // later under the same key are different entries with separate accounts.
  return std::any_of(records.begin(), records.end(),
                     [&entry](const OvResourceManager::PushedLoad& load) { return load.entry.getPointer() == &entry; });
}

// The two states in which a load holds no memory. pushLoad accepts both, so a failed item can be
// read again on an explicit push, whereas checkResourceLoad pushes only the first.
bool isNotLoadedOrFailed(int32_t state)
{
  return state == OvResourceLoaderItem::eNotLoaded || state == OvResourceLoaderItem::eReadFailed;
}

// Null both for an entry without data and for data without a loader, so callers need a single
// test.
OvCacheDataLoaderItem* loaderOf(const OvResourceCacheEntry& entry)
{
  const OvResourceCacheData* data = entry.getResourceData();
  return data != nullptr ? data->editLoader() : nullptr;
}

// Graphics objects released on other threads reach the manager's queue through this while
// the manager exists.
class OvResourceManagerDestroyer final : public OvDeferredDestroyer
{
public:
  void deleteLater(OvGraphicsObject* object) override { OvResourceManager::get()->deleteLater(object); }
};

// One static object is enough, as it has no state of its own and looks the manager up at each
// call.
OvResourceManagerDestroyer gResourceManagerDestroyer;

} // namespace

OvResourceManager::OvResourceManagerTask::OvResourceManagerTask(OvResourceManager& manager)
  : mManager(manager)
{
}

// The order matters: update() withdraws queued loads whose entry has no use mark, and
// resetUpdateTimeStamp() clears those marks. Were the reset first, every limited pool would lose
// loads that are still wanted.
void OvResourceManager::OvResourceManagerTask::update()
{
  mManager.update();
  // An interval of 0 (as wait() sets) checks the loads at every tick, even within the same
  // millisecond.
  if (mFirstRun || mManager.getUpdateInterval() <= 0 || mTimer.getElapsedTime() > mManager.getUpdateInterval()) {
    mTimer.start();
    mManager.updateLoads();
    mFirstRun = false;
  }
  mManager.resetUpdateTimeStamp();
}

// The mutex has to allow a second lock by its holder: pushLoad, for one, calls refuseURL and
// getPoolFromLoaderItem with the mutex held, and both end up locking it again.
OvResourceManager::OvResourceManager()
  : mCachePolicy(OvResourceCachePolicy::msDefaultCachePolicy)
  , mMutex(true)
  , mTask(new OvResourceManagerTask(*this))
  , mDeleteQueue(new DeleteQueue)
  , mAllowedSchemes{"file", "resource"}
{
  // Covers a manager built while no default policy is set, so that mCachePolicy is not null from
  // here on; setCachePolicy keeps the same rule.
  if (!mCachePolicy)
    mCachePolicy = OvResourceCachePolicy::create();
}

// Tears down in dependency order: queued reads are cleaned up, finished ones settled, threads
// ended, loaders detached, and only then do the map and the pools with their use lists go.
OvResourceManager::~OvResourceManager()
{
  if (mLocalLoaderPool != nullptr)
    mLocalLoaderPool->cleanUp();
  if (mRemoteLoaderPool != nullptr)
    mRemoteLoaderPool->cleanUp();
  update();
  // update() empties the dead queue near its start, so items queued by its later steps need this
  // second pass.
  updateDeadQueue();
  // The threads end before the resources they could read go.
  delete mLocalLoaderPool;
  mLocalLoaderPool = nullptr;
  delete mRemoteLoaderPool;
  mRemoteLoaderPool = nullptr;
  {
    OvLock lock(mMutex);
    mPushedLoads.clear();
    mUnloadQueue.clear();
    for (OvResourceMap::value_type& value : mResources) {
      // A loader may outlive the map when someone still holds its data. It is detached first, so
      // that a later remove() on it returns early and does not follow a pointer to an erased map
      // element.
      OvCacheDataLoaderItem* loader = loaderOf(**value.second);
      if (loader != nullptr) {
        loader->mInManager = false;
        loader->mMapPosition = nullptr;
      }
    }
    mResources.clear();
  }
  while (!mPools.empty()) {
    OvResourceManagerPool* pool = mPools.back();
    // Pools can share one memory block, so each gives up its share before it is deleted.
    pool->unshareMemory();
    delete pool;
    mPools.pop_back();
  }
  // Objects queued while the pools went are destroyed too: none is dropped.
  updateDeleteLater();
}

// The policies come first because the manager's constructor picks up the default one, and the
// destroyer comes after msInstance is set because it calls through get().
void OvResourceManager::initializeSingleton()
{
  if (msInstance != nullptr)
    return;
  OvResourceCachePolicy::msDefaultCachePolicy = OvResourceCachePolicy::create();
  // The static member is what other code reads; this holder is what keeps the policy alive until
  // finalizeSingleton lets go of it.
  gDefaultCachePolicyHolder = OvRCPointer<OvResourceCachePolicy>(OvResourceCachePolicy::msDefaultCachePolicy);
  OvResourceCachePolicy::msNoLimitCachePolicy = OvResourceCachePolicy::create();
  gNoLimitCachePolicyHolder = OvRCPointer<OvResourceCachePolicy>(OvResourceCachePolicy::msNoLimitCachePolicy);
  // The largest unsigned value lifts the three limits in practice. wait() switches to this policy
  // so that the pools are not held back while it drains the loads.
  OvResourceCachePolicy::msNoLimitCachePolicy->setNbMaxLoads(0xFFFFFFFFu);
  OvResourceCachePolicy::msNoLimitCachePolicy->setNbLoadsPerPoolUpgrade(0xFFFFFFFFu);
  OvResourceCachePolicy::msNoLimitCachePolicy->setNbEvictionsPerUpdate(0xFFFFFFFFu);
  msInstance = new OvResourceManager;
  OvDeferredDestroyer::install(&gResourceManagerDestroyer);
  msInstance->mTask->setName("OvResourceManagerTask");
  msInstance->initializeLoader();
  if (OvFoundation::OvMainTaskManager::msInstance != nullptr)
    OvFoundation::OvMainTaskManager::msInstance->insertTask(*msInstance->mTask,
                                                            OvFoundation::OvCompositeTask::cInvalidIndex,
                                                            OvFoundation::OvCompositeTask::eActionAnyTime);
}

// The task is removed first, so that no tick can reach a manager that is being torn down. The
// policies go after the manager, which holds a reference to one of them.
void OvResourceManager::finalizeSingleton()
{
  if (msInstance == nullptr)
    return;
  if (OvFoundation::OvMainTaskManager::msInstance != nullptr)
    OvFoundation::OvMainTaskManager::msInstance->removeTask(*msInstance->mTask,
                                                            OvFoundation::OvCompositeTask::eActionAnyTime);
  msInstance->cleanUp();
  // The destructor still finds the manager for the resources it releases.
  delete msInstance;
  msInstance = nullptr;
  OvDeferredDestroyer::install(nullptr);
  gDefaultCachePolicyHolder = OvRCPointer<OvResourceCachePolicy>();
  OvResourceCachePolicy::msDefaultCachePolicy = nullptr;
  gNoLimitCachePolicyHolder = OvRCPointer<OvResourceCachePolicy>();
  OvResourceCachePolicy::msNoLimitCachePolicy = nullptr;
}

// Can be called again without harm, since a pool that exists is kept. The pools are made even when
// threads are disabled and are then stopped at once, so setThreadsEnabled can start them later.
void OvResourceManager::initializeLoader()
{
  if (mLocalLoaderPool == nullptr)
    mLocalLoaderPool = new OvResourceLoaderPool("Local Loader Thread #", 2);
  if (mRemoteLoaderPool == nullptr)
    mRemoteLoaderPool = new OvResourceLoaderPool("Remote Loader Thread #", 7);
  if (!mThreadsEnabled) {
    mLocalLoaderPool->stop();
    mRemoteLoaderPool->stop();
  }
}

// The flag changes before the pools do, so a load pushed from then on already takes the new route.
// Loads still queued when the threads stop stay queued; wait() reads them on its own thread.
void OvResourceManager::setThreadsEnabled(bool enabled)
{
  if (enabled == mThreadsEnabled)
    return;
  mThreadsEnabled = enabled;
  for (OvResourceLoaderPool* pool : {mLocalLoaderPool, mRemoteLoaderPool}) {
    if (pool == nullptr)
      continue;
    if (enabled)
      pool->start();
    else
      pool->stop();
  }
}

// Adds the reads made by pushLoad on the calling thread to those counted by the two pools. wait()
// compares the sum with the requested count, which is why withdrawLoad lowers that count for a
// read that will not happen.
unsigned OvResourceManager::getNbDoneLoads() const
{
  unsigned done = mDoneLoads.load();
  if (mLocalLoaderPool != nullptr)
    done += mLocalLoaderPool->getNbLoadsDone();
  if (mRemoteLoaderPool != nullptr)
    done += mRemoteLoaderPool->getNbLoadsDone();
  return done;
}

// Chooses by URL type: file URLs go to the local pool and the others to the remote one, so slow
// remote reads do not hold up local files. Null is possible as long as initializeLoader has not
// run.
OvResourceLoaderPool* OvResourceManager::getPoolFromLoaderItem(const OvResourceLoaderItem& item)
{
  OvFoundation::OvURL url;
  const OvCacheDataLoaderItem* cacheItem = dynamic_cast<const OvCacheDataLoaderItem*>(&item);
  {
    OvLock lock(mMutex);
    // The URL of the cached data is preferred, as insert() writes the absolute key URL there. It
    // is copied under the lock because insert() may rewrite it.
    if (cacheItem != nullptr && cacheItem->getData() != nullptr)
      url = cacheItem->getData()->getURL();
    else
      url = item.getResourceURL();
  }
  return OvFoundation::OvResource::checkSchemeType(url, OvFoundation::OvURL::eFile) ? mLocalLoaderPool
                                                                                    : mRemoteLoaderPool;
}

// Replaces the list as a whole. An empty list refuses every absolute URL, while relative ones
// still pass isURLAllowed. Loads already pushed are not checked again.
void OvResourceManager::setAllowedSchemes(const std::vector<std::string>& schemes)
{
  OvLock lock(mMutex);
  mAllowedSchemes = schemes;
}

std::vector<std::string> OvResourceManager::getAllowedSchemes() const
{
  OvLock lock(const_cast<OvFoundation::OvMutex&>(mMutex));
  return mAllowedSchemes;
}

// Relative URLs pass without a look at the list. With the initial list of "file" and "resource",
// an absolute URL whose scheme is "http" is refused, and "FILE" is accepted because schemes
// compare without regard to case.
bool OvResourceManager::isURLAllowed(const OvFoundation::OvURL& url)
{
  if (url.isRelative())
    return true;
  const std::string scheme = url.getScheme();
  OvLock lock(mMutex);
  return std::any_of(mAllowedSchemes.begin(), mAllowedSchemes.end(), [&scheme](const std::string& allowed) {
    return OvFoundation::OvURL::isSameScheme(allowed, scheme);
  });
}

// Answers true when the load must not go on. The failed state also keeps checkResourceLoad from
// pushing the item at each use, as it pushes only items not yet loaded.
bool OvResourceManager::refuseURL(OvCacheDataLoaderItem& loader)
{
  const OvFoundation::OvURL url = loader.getResourceURL();
  if (isURLAllowed(url))
    return false;
  loader.setState(OvResourceLoaderItem::eReadFailed);
  OvFoundation::OvException::create("OvResourceManager::pushLoad() : Refused to load '" + url.toString() +
                                    "': its scheme is not one the loaders may open.");
  return true;
}

// Succeeds only while the item still waits in its pool; false means that there is no pool or that
// the item could not be taken back, so the caller must treat the read as under way. The committed
// size is left to the caller, which knows the record.
bool OvResourceManager::withdrawLoad(OvResourceLoaderItem& item)
{
  OvResourceLoaderPool* pool = getPoolFromLoaderItem(item);
  if (pool == nullptr || !pool->popLoad(&item))
    return false;
  --mRequestedLoads;
  return true;
}

// The type must derive from OvCacheDataLoaderItem and have a factory method, since the pool
// creates loaders of it; otherwise the answer is -1. The index returned is the one insert() takes,
// and it stays valid because pools are added at the end and go only in the destructor.
int OvResourceManager::createNewPool(const OvFoundation::OvType& loaderItemType)
{
  if (OvCacheDataLoaderItem::msType == nullptr || !loaderItemType.isA(*OvCacheDataLoaderItem::msType) ||
      loaderItemType.getObjectFactoryMethod() == nullptr)
    return -1;
  OvLock lock(mMutex);
  mPools.push_back(new OvResourceManagerPool(loaderItemType));
  return static_cast<int>(mPools.size()) - 1;
}

// Compares type addresses, so a pool made for a base type is not found for a derived one. With two
// pools of one type the first is answered; -1 means none.
int OvResourceManager::getPoolIndex(const OvFoundation::OvType& loaderItemType) const
{
  for (size_t i = 0; i < mPools.size(); ++i)
    if (mPools[i]->mLoaderItemType == &loaderItemType)
      return static_cast<int>(i);
  return -1;
}

namespace {

bool isAsciiLetter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// True when setCanonicalPath would leave the path of the absolute URL as it is: it starts
// with '/', has no empty, "." or ".." segment (a final '/' is kept) and no drive part.
bool hasCanonicalPath(const OvFoundation::OvURL& url)
{
  const std::string& path = url.getPath();
  // Data URLs and empty paths have no segments to tidy, so they count as canonical.
  if (OvFoundation::OvURL::isSameScheme(url.getScheme(), "data") || path.empty())
    return true;
  if (url.isRelative() || path[0] != '/')
    return false;
  // A file path may carry a drive, as in "/C:/x" or "/c|/x", or begin with three slashes. Both are
  // left to setCanonicalPath, and so is the shorter decision for other schemes below.
  if (url.checkScheme(OvFoundation::OvURL::eFile) && path.size() >= 3 &&
      (path.compare(0, 3, "///") == 0 || (isAsciiLetter(path[1]) && (path[2] == ':' || path[2] == '|'))))
    return false;
  // Walks the segments between slashes. "/a/b/" gives "a" and "b" and then ends, as begin reaches
  // the size, so it is canonical; "/a//b" stops at an empty segment and "/a/../b" at "..", so both
  // are not.
  std::size_t begin = 1;
  while (begin < path.size()) {
    std::size_t end = path.find('/', begin);
    if (end == std::string::npos)
      end = path.size();
    const std::size_t length = end - begin;
    if ((length == 0 && end < path.size()) || (length == 1 && path[begin] == '.') ||
        (length == 2 && path[begin] == '.' && path[begin + 1] == '.'))
      return false;
    begin = end + 1;
  }
  return true;
}

bool hasNone(const std::string& text, const char* characters)
{
  return text.find_first_of(characters) == std::string::npos;
}

// True when reading toString() back gives the same URL, field for field, so that the text
// need not be parsed again: a scheme, an authority and a path starting with '/', each part
// free of the characters that would end it early, no control character or space at either
// end of the text.
bool readsBackAsItself(const OvFoundation::OvURL& url, const std::string& text)
{
  if (text.empty() || static_cast<unsigned char>(text.front()) <= ' ' || static_cast<unsigned char>(text.back()) <= ' ')
    return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F)
      return false;
  const std::string& scheme = url.getScheme();
  const std::string& path = url.getPath();
  // Each part is checked for the separators that would cut it short when read. A host with a ':'
  // in it, for example, could be taken for a host and port, so such a URL is parsed again.
  return !scheme.empty() && !OvFoundation::OvURL::isSameScheme(scheme, "data") && hasNone(scheme, ":/?#") &&
         hasNone(url.getUserInformation(), "/?#@") && hasNone(url.getHost(), ":/?#@") && !path.empty() &&
         path[0] == '/' && hasNone(path, "?#") && hasNone(url.getQuery(), "#");
}

bool hasAsciiCapital(const std::string& text)
{
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The URL of the cache key: relative URLs resolved against the thread's resource directory,
// the path made canonical, the scheme in lower case (schemes compare without regard to ASCII
// case, so "FILE:///x" and "file:///x" are one entry).
OvFoundation::OvURL absoluteURLOf(const OvFoundation::OvURL& url)
{
  OvFoundation::OvURL absolute = url;
  if (absolute.isRelative())
    absolute.setAbsoluteURL(OvFoundation::OvResource::getThreadDirectory());
  if (!hasCanonicalPath(absolute))
    absolute.setCanonicalPath();
  // Only A to Z are changed, by arithmetic and not through the locale, so a key does not depend on
  // the locale of the process.
  for (char& c : absolute.editScheme())
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return absolute;
}

} // namespace

std::string OvResourceManager::getKey(const OvFoundation::OvURL& url)
{
  if (!url.isRelative() && hasCanonicalPath(url) && !hasAsciiCapital(url.getScheme()))
    return url.toString();
  return absoluteURLOf(url).toString();
}

bool OvResourceManager::isInDeadQueue(const OvCacheDataLoaderItem* item) const
{
  return item != nullptr && item->mInDeadQueue;
}

// Finds or creates the entry for the URL and answers its data, giving the entry a new loader when
// it has none or when its loader waits in the dead queue. The pool index counts only for a new
// key: a known entry stays in the pool it was made in. Null means an empty URL, an unknown pool or
// a loader that could not be made.
OvResourceCacheData* OvResourceManager::insert(const OvFoundation::OvURL& url, unsigned poolIndex)
{
  if (url.isEmpty() || poolIndex >= mPools.size() || mPools[poolIndex] == nullptr)
    return nullptr;
  // The key URL is the key read back as a URL; most keys read back as the URL they were
  // written from, which then needs no reading.
  OvFoundation::OvURL keyURL = absoluteURLOf(url);
  const std::string key = keyURL.toString();
  if (!readsBackAsItself(keyURL, key))
    keyURL = OvFoundation::OvURL(key);
  OvRCPointer<OvResourceCacheEntry> entry;
  OvResourceCacheData* result = nullptr;
  bool loadNow = false;
  {
    OvLock lock(mMutex);
    OvResourceManagerPool* pool = mPools[poolIndex];
    // A single emplace both looks up and reserves the key: when the key is known, the map is
    // unchanged and added.second is false.
    const std::pair<OvResourceMap::iterator, bool> added = mResources.emplace(key, OvResourceUseList::iterator());
    // The loader keeps this address as its map position, so the element must stay where it is
    // until removeInternal erases it.
    OvResourceMapPosition position = &*added.first;
    if (added.second) {
      entry = new OvResourceCacheEntry;
      entry->setResourcePool(pool);
      // The entry goes to the tail, and the iterator stored in the map remains valid when the list
      // is reordered, because splice moves nodes without copying them.
      pool->mBlock->useList.push_back(entry);
      position->second = std::prev(pool->mBlock->useList.end());
      // The read is put off until the lock is released, as without threads pushLoad reads on this
      // thread and would otherwise keep the others waiting for the whole read.
      loadNow = !mThreadsEnabled;
    } else {
      entry = *position->second;
    }
    OvResourceCacheData* data = entry->editResourceData();
    OvCacheDataLoaderItem* loader = data != nullptr ? data->editLoader() : nullptr;
    if (loader == nullptr || isInDeadQueue(loader)) {
      if (loader != nullptr) {
        // The search is bound to succeed: mInDeadQueue is set exactly when a record is queued and
        // cleared when the queue is emptied.
        const auto dead = std::find_if(mDeadQueue.begin(), mDeadQueue.end(),
                                       [loader](const DeadItem& queued) { return queued.item == loader; });
        // The reference is moved out and dropped last, after the queue and the flag agree again,
        // since a release may run code that comes back to the manager.
        OvRCPointer<OvResourceCacheEntry> queued(std::move(dead->entry));
        mDeadQueue.erase(dead);
        loader->mInDeadQueue = false;
        queued = OvRCPointer<OvResourceCacheEntry>();
        // The old loader leaves the manager with its data.
        loader->mInManager = false;
        loader->mMapPosition = nullptr;
      }
      loader = entry->editResourcePool()->createLoader(position, url);
      if (loader == nullptr) {
        // Only an entry created by this call is taken back. A known one stays in the map without
        // being changed further.
        if (added.second) {
          entry->editResourcePool()->mBlock->useList.erase(position->second);
          mResources.erase(added.first);
        }
        return nullptr;
      }
    }
    // A known entry's loader and live object have the key's URL already: they are written only
    // when they differ, as the holders of the live object read them on other threads.
    if (loader->mURL != keyURL)
      loader->mURL = keyURL;
    if (loader->editData()->getURL() != keyURL)
      loader->editData()->setURL(keyURL);
    entry->setResourceData(loader->editData());
    result = loader->editData();
  }
  if (loadNow)
    pushLoad(*entry);
  return result;
}

// The reference is copied under the lock, so the entry lives on for the caller even if it is
// removed right afterwards. An unknown URL gives an empty pointer.
OvRCPointer<OvResourceCacheEntry> OvResourceManager::getResourceCacheEntry(const OvFoundation::OvURL& url)
{
  const std::string key = getKey(url);
  OvLock lock(mMutex);
  const OvResourceMap::iterator found = mResources.find(key);
  if (found == mResources.end())
    return OvRCPointer<OvResourceCacheEntry>();
  return *found->second;
}

// lastUpdate splits the use list: entries before it were used this period, those from it on were
// not. With A B | C D, a use of D splices it in front of C and gives A B D | C; a use of C just
// moves the boundary past it. The caller must hold the lock and skip entries already marked, which
// would otherwise be moved within the used part.
void OvResourceManager::markUsed(OvResourceMemoryBlock& block, const OvResourceUseList::iterator& position)
{
  if (position == block.lastUpdate)
    ++block.lastUpdate;
  else if (block.lastUpdate != block.useList.end())
    block.useList.splice(block.lastUpdate, block.useList, position);
}

void OvResourceManager::used(const OvResourceCacheData& data)
{
  if (!mMRUEnabled || !data.isInResourceManager() || data.getPosition() == nullptr)
    return;
  used(*entryOf(data)->editResourcePool(), data);
}

void OvResourceManager::used(OvResourceManagerPool& pool, const OvResourceCacheData& data)
{
  if (!mMRUEnabled || !data.isInResourceManager() || data.getPosition() == nullptr)
    return;
  OvLock lock(mMutex);
  OvResourceMemoryBlock& block = *pool.mBlock;
  OvResourceCacheEntry& entry = *entryOf(data);
  // Blocks without a maximum keep no use order. The mark makes a second use in the same period
  // cheap and leaves the used part in order of first use.
  if (block.maximum == -1 || entry.isUpdated())
    return;
  markUsed(block, *data.getPosition());
  entry.setUpdated(true);
}

// Hands the use with its distance to the pool's sorter and marks nothing here, so the order can be
// settled by distance and not by call.
void OvResourceManager::sortUsed(const OvResourceCacheData& data, float distance)
{
  if (!mMRUEnabled || !data.isInResourceManager() || data.getPosition() == nullptr)
    return;
  OvResourceManagerPool* pool = entryOf(data)->editResourcePool();
  if (pool != nullptr)
    pool->editSorter().push(&data, distance);
}

void OvResourceManager::enableAllSorter()
{
  for (OvResourceManagerPool* pool : mPools)
    pool->editSorter().setEnabled(true);
}

void OvResourceManager::disableAllSorter()
{
  for (OvResourceManagerPool* pool : mPools)
    pool->editSorter().setEnabled(false);
}

void OvResourceManager::flushAllCacheSorter()
{
  for (OvResourceManagerPool* pool : mPools)
    pool->editSorter().flush();
}

// Puts the entry ahead of those already used this period, whereas used() puts it behind them. It
// does not depend on the MRU switch.
void OvResourceManager::moveToFront(const OvResourceCacheData& data)
{
  if (!data.isInResourceManager() || data.getPosition() == nullptr)
    return;
  OvLock lock(mMutex);
  OvResourceCacheEntry& entry = *entryOf(data);
  OvResourceMemoryBlock& block = *entry.editResourcePool()->mBlock;
  if (block.maximum == -1 || entry.isUpdated())
    return;
  const OvResourceUseList::iterator position = *data.getPosition();
  // The boundary must leave this entry before the splice, because the iterator would follow the
  // moved node to the head. From A B | C D, moving C gives C A B | D; without the step the used
  // part would come out empty.
  if (position == block.lastUpdate)
    ++block.lastUpdate;
  block.useList.splice(block.useList.begin(), block.useList, position);
  entry.setUpdated(true);
}

// Clears the marks by walking only the used part, so the cost depends on what was used and not on
// the size of the cache. The caller holds the lock.
void OvResourceManager::endUsePeriod(OvResourceMemoryBlock& block)
{
  std::vector<OvResourceUseList::iterator> kept;
  for (OvResourceUseList::iterator it = block.useList.begin(); it != block.lastUpdate; ++it) {
    OvResourceCacheEntry& entry = **it;
    if (entry.canTimeout())
      entry.setUpdated(false);
    else if (entry.isUpdated()) {
      // Collected now and marked again after the walk, as markUsed moves nodes and the boundary
      // that ends this loop. For used A B C where B cannot time out, the result is B | A C.
      kept.push_back(it);
      entry.setUpdated(false);
    }
  }
  block.lastUpdate = block.useList.begin();
  block.evictionChecked = 0;
  block.loadsChecked = 0;
  if (block.maximum == -1)
    return;
  // Entries that cannot time out stay in the used segment, in their order.
  for (const OvResourceUseList::iterator& it : kept) {
    markUsed(block, it);
    (*it)->setUpdated(true);
  }
}

void OvResourceManager::resetUpdateTimeStamp()
{
  OvLock lock(mMutex);
  // Pools that share a block are closed once, through the first of them.
  std::set<OvResourceMemoryBlock*> done;
  for (OvResourceManagerPool* pool : mPools)
    if (done.insert(pool->mBlock).second)
      endUsePeriod(*pool->mBlock);
}

// Linear search, to be called with the lock held; the iterator is valid only until the lock is
// released. The end of the list means that no load of this entry is on record.
std::list<OvResourceManager::PushedLoad>::iterator OvResourceManager::findPushedLoad(const OvResourceCacheEntry& entry)
{
  return std::find_if(mPushedLoads.begin(), mPushedLoads.end(),
                      [&entry](const PushedLoad& load) { return load.entry.getPointer() == &entry; });
}

void OvResourceManager::pushLoad(OvResourceLoaderItem* item)
{
  if (item == nullptr)
    return;
  OvCacheDataLoaderItem* cacheItem = dynamic_cast<OvCacheDataLoaderItem*>(item);
  if (cacheItem != nullptr && cacheItem->isInResourceManager() && cacheItem->getData() != nullptr &&
      cacheItem->getData()->getPosition() != nullptr) {
    // Items that belong to the cache go through the entry, which commits memory and leaves a
    // record; the path below does neither.
    pushLoad(*entryOf(*cacheItem->getData()));
    return;
  }
  OvResourceLoaderPool* pool = mThreadsEnabled ? getPoolFromLoaderItem(*item) : nullptr;
  if (pool != nullptr) {
    OvLock lock(mMutex);
    if (cacheItem != nullptr && refuseURL(*cacheItem))
      return;
    // Counted before the item reaches a thread, so that the done count cannot run ahead of the
    // requested one.
    ++mRequestedLoads;
    pool->pushLoad(item);
    return;
  }
  // Without loader threads the item is read on the calling thread.
  ++mRequestedLoads;
  item->loadDataFromStorage();
  ++mDoneLoads;
}

// Starts a read for an entry that is not loaded or failed, and ignores one that is queued, being
// read, loaded or on record already. Memory is committed at the push and not at the end of the
// read, so pools deciding about further loads see what is on its way.
void OvResourceManager::pushLoad(OvResourceCacheEntry& entry)
{
  // Keeps the entry alive through a read made without the lock, during which another thread may
  // remove it from the cache.
  OvRCPointer<OvResourceCacheEntry> keep(&entry);
  uint64_t size = 0;
  OvCacheDataLoaderItem* loader = nullptr;
  {
    OvLock lock(mMutex);
    loader = loaderOf(entry);
    if (loader == nullptr || !isNotLoadedOrFailed(loader->getState()) || findPushedLoad(entry) != mPushedLoads.end())
      return;
    // Checked before anything is committed, so a refusal has nothing to undo.
    if (refuseURL(*loader))
      return;
    // The entry is wanted again: a waiting unload would otherwise throw away what this load
    // brings.
    mUnloadQueue.remove_if([&entry](const PushedLoad& load) { return load.entry.getPointer() == &entry; });
    size = entry.getResourceData()->getResourceSize();
    entry.editResourcePool()->mBlock->committed += static_cast<int64_t>(size);
    OvResourceLoaderPool* pool = mThreadsEnabled ? getPoolFromLoaderItem(*loader) : nullptr;
    if (pool != nullptr) {
      ++mRequestedLoads;
      PushedLoad load;
      load.entry = keep;
      load.size = size;
      // The record exists before the item reaches the pool, so a read that ends at once is still
      // found by updatePushedLoadsQueue.
      mPushedLoads.push_back(load);
      ++entry.editResourcePool()->mLoadsThisPeriod;
      pool->pushLoad(loader);
      return;
    }
  }
  // Without loader threads the item is read on the calling thread.
  OvRCPointer<OvCacheDataLoaderItem> keepLoader(loader);
  ++mRequestedLoads;
  const bool loaded = loader->loadDataFromStorage();
  ++mDoneLoads;
  if (loaded) {
    PushedLoad load;
    load.entry = keep;
    load.size = size;
    onResourceLoaded(load);
  } else {
    // A failed read commits nothing.
    OvLock lock(mMutex);
    entry.editResourcePool()->mBlock->committed -= static_cast<int64_t>(size);
  }
}

// Called for an entry in use. A failed item is left alone, so a broken resource is not read at
// every use. Among queued items the one with the highest priority is remembered, the first seen
// winning a tie, and updateLoads moves it to the front.
void OvResourceManager::checkResourceLoad(OvResourceCacheEntry& entry)
{
  OvCacheDataLoaderItem* loader = loaderOf(entry);
  if (loader == nullptr)
    return;
  if (loader->getState() == OvResourceLoaderItem::eNotLoaded) {
    pushLoad(entry);
  } else if (loader->getState() == OvResourceLoaderItem::eQueued) {
    if (mMostUrgentQueuedItem == nullptr || loader->getPriority() > mMostUrgentQueuedItem->getPriority())
      mMostUrgentQueuedItem = loader;
  }
}

// Finishes a load whose record the caller has already taken off the pushed list, so its size is
// settled once. The data is handed over before the lock is taken.
void OvResourceManager::onResourceLoaded(PushedLoad& load)
{
  OvCacheDataLoaderItem* loader = loaderOf(*load.entry);
  if (loader == nullptr)
    return;
  const bool replaced = loader->replaceData();
  OvLock lock(mMutex);
  OvResourceMemoryBlock& block = *load.entry->editResourcePool()->mBlock;
  if (!replaced) {
    // Nothing reached the live object: the load ends as a failed read, which holds no memory
    // and is not read again, and what its push committed is released.
    block.committed -= static_cast<int64_t>(load.size);
    loader->setState(OvResourceLoaderItem::eReadFailed);
    return;
  }
  const int64_t size = static_cast<int64_t>(load.entry->getResourceData()->getResourceSize());
  // The estimate made at the push gives way to the real size. If 100 were committed and the data
  // takes 130, committed rises by 30 to 130 in total, and used, which counts only data handed
  // over, rises by 130.
  block.committed += size - static_cast<int64_t>(load.size);
  block.used += size;
  loader->setState(OvResourceLoaderItem::eHandedOver);
}

// Rebuilds each pool's count from the loads still on record before the pools push more, so loads
// left from earlier periods count towards this one.
void OvResourceManager::updateLoads()
{
  for (OvResourceManagerPool* pool : mPools)
    pool->mLoadsThisPeriod = 0;
  OvLock lock(mMutex);
  for (const PushedLoad& load : mPushedLoads)
    ++load.entry->editResourcePool()->mLoadsThisPeriod;
  for (size_t i = 0; i < mPools.size(); ++i)
    mPools[i]->updateLoads();
  if (mMostUrgentQueuedItem != nullptr) {
    OvResourceLoaderPool* pool = getPoolFromLoaderItem(*mMostUrgentQueuedItem);
    if (pool != nullptr)
      pool->rescheduleFirst(mMostUrgentQueuedItem);
    // A plain pointer that holds no reference, so it is not carried over to the next call.
    mMostUrgentQueuedItem = nullptr;
  }
}

// Sorts the pushed loads by loader state: waiting ones stay, finished ones are handed over, failed
// ones give back what they committed. The hand-over comes after the lock is released.
void OvResourceManager::updatePushedLoadsQueue()
{
  std::list<PushedLoad> loaded;
  {
    OvLock lock(mMutex);
    for (std::list<PushedLoad>::iterator it = mPushedLoads.begin(); it != mPushedLoads.end();) {
      OvCacheDataLoaderItem* loader = loaderOf(*it->entry);
      const int32_t state = loader != nullptr ? loader->getState() : -1;
      // A pool without a limit keeps no use marks: its queued loads are never given up.
      const bool limited = it->entry->editResourcePool()->mBlock->maximum != -1;
      // withdrawLoad stands last because it changes the pool's queue and must run only when the
      // other conditions hold. If a loader thread has taken the item in the meantime, it answers
      // false and the record stays, as the next branch still sees the queued state read above.
      if (state == OvResourceLoaderItem::eQueued && limited && !it->entry->isUpdated() && withdrawLoad(*loader)) {
        // Nobody asked for it this period: the load is given up.
        it->entry->editResourcePool()->mBlock->committed -= static_cast<int64_t>(it->size);
        it = mPushedLoads.erase(it);
      } else if (state == OvResourceLoaderItem::eQueued || state == OvResourceLoaderItem::eReading) {
        ++it;
      } else if (state == OvResourceLoaderItem::eRead) {
        // The successor is taken first, since after the splice the iterator belongs to the other
        // list.
        std::list<PushedLoad>::iterator next = std::next(it);
        loaded.splice(loaded.end(), mPushedLoads, it);
        it = next;
      } else {
        if (isNotLoadedOrFailed(state))
          it->entry->editResourcePool()->mBlock->committed -= static_cast<int64_t>(it->size);
        it = mPushedLoads.erase(it);
      }
    }
  }
  for (PushedLoad& load : loaded)
    onResourceLoaded(load);
}

// Takes an entry's data and its share of the accounts away, by loader state. False is answered
// only for persistent data still in the manager; true also covers cases with nothing to release or
// with a read still running.
bool OvResourceManager::unload(const PushedLoad& load)
{
  OvLock lock(mMutex);
  OvResourceCacheEntry& entry = *load.entry.editPointer();
  OvCacheDataLoaderItem* loader = loaderOf(entry);
  if (loader == nullptr)
    return true;
  OvResourceCacheData* data = loader->editData();
  if (loader->isInResourceManager() && data->isPersistent())
    return false;
  const int64_t current = static_cast<int64_t>(data->getResourceSize());
  OvResourceMemoryBlock& block = *entry.editResourcePool()->mBlock;
  bool withdrawn = false;
  // Taking a queued load back also ends its record, and the loader's new state then selects the
  // case below.
  if (loader->getState() == OvResourceLoaderItem::eQueued && withdrawLoad(*loader)) {
    withdrawn = true;
    const std::list<PushedLoad>::iterator queued = findPushedLoad(entry);
    if (queued != mPushedLoads.end())
      mPushedLoads.erase(queued);
  }
  const std::list<PushedLoad>::iterator record = findPushedLoad(entry);
  switch (loader->getState()) {
  // Without a withdrawal nothing was committed for this state, so only a load taken back just now
  // gives its size back.
  case OvResourceLoaderItem::eNotLoaded:
    if (withdrawn)
      block.committed -= current;
    return true;
  case OvResourceLoaderItem::eReading:
    // The read cannot be stopped: the accounting waits for its end. An entry already waiting
    // there (given up once before in the same read) is settled once.
    if (record != mPushedLoads.end())
      mUnloadQueue.splice(mUnloadQueue.end(), mPushedLoads, record);
    else if (!holdsRecordOf(mUnloadQueue, entry))
      mUnloadQueue.push_back(load);
    return true;
  case OvResourceLoaderItem::eReadFailed:
    // A read that ended in failure after its entry was given up: what its push committed is
    // released, as the pushed-load processing does for a failed read it still holds.
    if (record != mPushedLoads.end()) {
      block.committed -= static_cast<int64_t>(record->size);
      mPushedLoads.erase(record);
    } else {
      block.committed -= static_cast<int64_t>(load.size);
    }
    return true;
  case OvResourceLoaderItem::eRead:
    // The record's size is what the push committed, so it goes before the one passed in.
    if (record != mPushedLoads.end()) {
      block.committed -= static_cast<int64_t>(record->size);
      mPushedLoads.erase(record);
    } else {
      block.committed -= static_cast<int64_t>(load.size);
    }
    break;
  // Data handed over was counted in both totals by onResourceLoaded, so both go down by its
  // present size.
  case OvResourceLoaderItem::eHandedOver:
    block.committed -= current;
    block.used -= current;
    break;
  default:
    return true;
  }
  // A loader that has left the manager only has its accounts settled: its data is left to those
  // who still hold it.
  if (loader->isInResourceManager()) {
    mUnloadQueue.remove_if([&entry](const PushedLoad& queued) { return queued.entry.getPointer() == &entry; });
    OvRCPointer<OvCacheDataLoaderItem> keep(loader);
    loader->unloadData();
    loader->clearLoadingData();
  }
  ++mEvictionsThisUpdate;
  return true;
}

// Queues an item for removal when nearly nobody holds its data. With 3 references, 2 remain
// besides the loader's own and the item stays; with 2, one remains and it is queued. The removal
// itself waits for updateDeadQueue, which counts again.
void OvResourceManager::remove(OvCacheDataLoaderItem& item)
{
  OvLock lock(mMutex);
  const OvResourceCacheData* data = item.getData();
  if (data == nullptr || !item.isInResourceManager() || item.mMapPosition == nullptr)
    return;
  // The loader's own reference does not count as a holder.
  if (data->getNbReferences() - 1 > 1 || isInDeadQueue(&item))
    return;
  // The record also holds a reference to the entry, so the item it names stays alive while it
  // waits.
  mDeadQueue.push_back(DeadItem{&item, *item.mMapPosition->second});
  item.mInDeadQueue = true;
}

void OvResourceManager::updateDeadQueue()
{
  OvLock lock(mMutex);
  std::vector<DeadItem> dead;
  // The queue is swapped out and the flags cleared before any release, so an item queued by a
  // release goes into the fresh queue and waits for the next pass.
  dead.swap(mDeadQueue);
  for (const DeadItem& queued : dead)
    queued.item->mInDeadQueue = false;
  for (DeadItem& queued : dead) {
    OvCacheDataLoaderItem* item = queued.item;
    const OvResourceCacheData* data = item->getData();
    // Counted again, because the data may have found a new holder since it was queued; such an
    // item simply stays in the cache.
    if (data == nullptr || data->getNbReferences() - 1 <= 1)
      removeInternal(item->mMapPosition);
    // May release the entry, its data and the item.
    queued.entry = OvRCPointer<OvResourceCacheEntry>();
  }
}

// Unlinks the entry from use list, loader and map, and leaves its memory accounts to the unload
// queue. The caller holds the lock.
void OvResourceManager::removeInternal(OvResourceMapPosition position)
{
  // Holds the entry while its references in the list and the map are dropped.
  OvRCPointer<OvResourceCacheEntry> entry = *position->second;
  OvResourceMemoryBlock& block = *entry->editResourcePool()->mBlock;
  // The boundary steps off the node before it is erased, or it would be left pointing at freed
  // memory.
  if (block.lastUpdate == position->second)
    ++block.lastUpdate;
  block.useList.erase(position->second);
  OvCacheDataLoaderItem* loader = loaderOf(*entry);
  if (loader != nullptr) {
    // With the back links cleared, data still held elsewhere no longer counts as cached, and
    // entryOf answers null for it.
    loader->mMapPosition = nullptr;
    loader->mInManager = false;
    loader->editData()->mPosition = nullptr;
  }
  const std::list<PushedLoad>::iterator record = findPushedLoad(*entry);
  const int32_t state = loader != nullptr ? loader->getState() : OvResourceLoaderItem::eNotLoaded;
  if (record != mPushedLoads.end()) {
    mUnloadQueue.splice(mUnloadQueue.end(), mPushedLoads, record);
  } else if (!isNotLoadedOrFailed(state) && !holdsRecordOf(mUnloadQueue, *entry)) {
    // An entry already waiting in the unload queue is settled once; one not loaded or whose
    // read failed holds no memory to give back.
    PushedLoad load;
    load.entry = entry;
    load.size = loader != nullptr ? loader->getData()->getResourceSize() : 0;
    mUnloadQueue.push_back(load);
  }
  // Last, because position points at the element that goes here.
  mResources.erase(position->first);
}

// Settles entries that were removed or given up. One whose read is still running stays in the
// queue until a later update finds the read ended.
void OvResourceManager::updateUnloadQueue()
{
  if (mUnloadQueue.empty())
    return;
  std::vector<PushedLoad> taken;
  {
    OvLock lock(mMutex);
    for (std::list<PushedLoad>::iterator it = mUnloadQueue.begin(); it != mUnloadQueue.end();) {
      const OvResourceCacheEntry* entry = it->entry.getPointer();
      // From here on the unload does the accounting, so a pushed record for the same entry must
      // not settle it a second time.
      mPushedLoads.remove_if([entry](const PushedLoad& load) { return load.entry.getPointer() == entry; });
      OvCacheDataLoaderItem* loader = loaderOf(*it->entry);
      if (loader != nullptr && loader->getState() == OvResourceLoaderItem::eReading) {
        ++it;
        continue;
      }
      taken.push_back(*it);
      it = mUnloadQueue.erase(it);
    }
  }
  // Done after the walk, as unload() may itself remove records from the queue or add them.
  for (const PushedLoad& load : taken)
    unload(load);
}

// Can be called from any thread and takes charge of the object, which is destroyed by a later
// updateDeleteLater. Null is ignored.
void OvResourceManager::deleteLater(OvGraphicsObject* object)
{
  if (object == nullptr)
    return;
  if (mDeleteQueue->queued.fetch_add(1, std::memory_order_acq_rel) < cDeleteLaterCapacity &&
      mDeleteQueue->queue.push(object))
    return;
  // Undoes the count for an object that did not get into the queue, either because the capacity
  // was reached or because the push failed. At the limit, fetch_add answers the capacity itself,
  // which is not below it, so the object goes to the overflow.
  mDeleteQueue->queued.fetch_sub(1, std::memory_order_acq_rel);
  std::lock_guard<std::mutex> lock(mDeleteQueue->overflowMutex);
  mDeleteQueue->overflow.push_back(object);
}

// An object queued while another is destroyed in the first loop is taken by the same loop.
void OvResourceManager::updateDeleteLater()
{
  OvGraphicsObject* object = nullptr;
  while (mDeleteQueue->queue.pop(object)) {
    mDeleteQueue->queued.fetch_sub(1, std::memory_order_acq_rel);
    object->destroy();
  }
  std::vector<OvGraphicsObject*> overflow;
  {
    std::lock_guard<std::mutex> lock(mDeleteQueue->overflowMutex);
    // The list is swapped out so that destroy() runs without the mutex: it may lead to
    // deleteLater, which locks the same non-recursive mutex when the queue is full.
    overflow.swap(mDeleteQueue->overflow);
  }
  for (OvGraphicsObject* waiting : overflow)
    waiting->destroy();
}

// Null selects the default policy, or a new one when there is no default, so the manager is not
// left without a policy.
void OvResourceManager::setCachePolicy(OvResourceCachePolicy* policy)
{
  mCachePolicy = policy != nullptr ? policy : OvResourceCachePolicy::msDefaultCachePolicy;
  if (!mCachePolicy)
    mCachePolicy = OvResourceCachePolicy::create();
}

void OvResourceManager::synchronousLoad(const OvFoundation::OvURL& url)
{
  OvRCPointer<OvResourceCacheEntry> entry = getResourceCacheEntry(url);
  if (entry)
    synchronousLoad(entry->editResourceData());
}

// Loads the data before it returns: it reads here what no thread has started, waits for a read
// that a thread has taken, and then hands the result over. Data already handed over or failed is
// left as it is.
void OvResourceManager::synchronousLoad(OvResourceCacheData* data)
{
  if (data == nullptr || data->editLoader() == nullptr)
    return;
  // Keeps the loader through the read and the wait, both of which run without the lock.
  OvRCPointer<OvCacheDataLoaderItem> loader(data->editLoader());
  bool readNow = false;
  {
    OvLock lock(mMutex);
    const int32_t state = loader->getState();
    if (state == OvResourceLoaderItem::eNotLoaded)
      readNow = true;
    else if (state == OvResourceLoaderItem::eQueued)
      readNow = withdrawLoad(*loader);
    else if (state != OvResourceLoaderItem::eReading && state != OvResourceLoaderItem::eRead)
      return;
  }
  if (readNow)
    loader->loadDataFromStorage();
  // A loader thread has the item: its read ends without any lock held here.
  while (loader->getState() == OvResourceLoaderItem::eReading || loader->getState() == OvResourceLoaderItem::eQueued)
    OvFoundation::OvThread::sleep(100);
  PushedLoad load;
  {
    OvLock lock(mMutex);
    // Looked up only now, as the entry may have left the cache during the read. The record is
    // removed here so that the next update does not settle it again.
    OvResourceCacheEntry* entry = entryOf(*data);
    if (entry != nullptr) {
      load.entry = entry;
      const std::list<PushedLoad>::iterator record = findPushedLoad(*entry);
      if (record != mPushedLoads.end()) {
        load.size = record->size;
        mPushedLoads.erase(record);
        // A read that brought nothing releases what its push committed, as the update
        // would have for the record.
        if (isNotLoadedOrFailed(loader->getState()))
          entry->editResourcePool()->mBlock->committed -= static_cast<int64_t>(load.size);
      }
    }
  }
  if (loader->getState() != OvResourceLoaderItem::eRead)
    return;
  if (load.entry) {
    onResourceLoaded(load);
  } else {
    // Data outside the cache has no block to account to, so only the state follows the hand-over.
    const bool replaced = loader->replaceData();
    OvLock lock(mMutex);
    loader->setState(replaced ? OvResourceLoaderItem::eHandedOver : OvResourceLoaderItem::eReadFailed);
  }
}

// Loads left queued when the loader threads stopped would wait for threads that no longer
// run: each is read on the calling thread, as a load pushed without threads is.
void OvResourceManager::readQueuedLoads()
{
  // The entries are gathered first because synchronousLoad erases records from the list walked
  // here; the references keep them alive until their turn.
  std::vector<OvRCPointer<OvResourceCacheEntry>> queued;
  {
    OvLock lock(mMutex);
    for (const PushedLoad& load : mPushedLoads) {
      const OvCacheDataLoaderItem* loader = loaderOf(*load.entry);
      if (loader != nullptr && loader->getState() == OvResourceLoaderItem::eQueued)
        queued.push_back(load.entry);
    }
  }
  for (const OvRCPointer<OvResourceCacheEntry>& entry : queued)
    synchronousLoad(entry->editResourceData());
}

// Runs whole ticks on the calling thread until nothing is requested or on record, then restores
// the policy and the interval. Entries get loaded, evicted and destroyed on the way, as in
// ordinary ticks.
void OvResourceManager::wait()
{
  // The reference keeps the caller's policy alive while the manager holds the other one.
  OvRCPointer<OvResourceCachePolicy> previous = mCachePolicy;
  const int interval = mUpdateInterval;
  setCachePolicy(OvResourceCachePolicy::msNoLimitCachePolicy);
  mUpdateInterval = 0;
  for (;;) {
    mTask->update();
    if (!mThreadsEnabled)
      readQueuedLoads();
    // Both tests are needed: the counts can agree as soon as a read has ended, while its data
    // still waits on record to be handed over.
    if (getNbRequestedLoads() == getNbDoneLoads() && mPushedLoads.empty())
      break;
    OvFoundation::OvThread::sleep(8);
  }
  mCachePolicy = previous;
  mUpdateInterval = interval;
}

// The order lets one update finish what it starts: dead entries pass their accounts to the unload
// queue, finished loads are counted before the pools look at their memory, and graphics objects
// released by these steps are destroyed at the end.
void OvResourceManager::update()
{
  preUpdate();
  mEvictionsThisUpdate = 0;
  updateDeadQueue();
  updatePushedLoadsQueue();
  for (size_t i = 0; i < mPools.size(); ++i)
    mPools[i]->update();
  updateUnloadQueue();
  updateDeleteLater();
}

// Cleans up the loader pools before the update settles what remains. The last call takes the items
// that update() queued after its own pass over the dead queue.
void OvResourceManager::cleanUp()
{
  if (mLocalLoaderPool != nullptr)
    mLocalLoaderPool->cleanUp();
  if (mRemoteLoaderPool != nullptr)
    mRemoteLoaderPool->cleanUp();
  update();
  updateDeadQueue();
}

namespace {

// The singleton as the registered "get" answers it: by reference, never a copy. Only
// reachable while the type exists, which is while the singleton does.
OvResourceManager& resourceManagerSingleton()
{
  return *OvResourceManager::get();
}
} // namespace

// Registration

void OvResourceManager::initializeClass()
{
  if (!enterClassState())
    return;
  // The type is set up before the singleton and taken down after it, so the registered "get" has
  // an instance to answer for nearly the whole life of the type.
  initializeType();
  initializeSingleton();
}

void OvResourceManager::finalizeClass()
{
  if (!leaveClassState())
    return;
  finalizeSingleton();
  finalizeType();
}

OV_CLASS_TYPE_DEFINITION(OvResourceManager, "OvResourceManager", OvFoundation::OvObject, 0)
{
  // The pool type is initialized before the rows that hand pools out.
  OvResourceManagerPool::initializeClass();
  typedef OvResourceManager M;
  // The only instance is the singleton: no factory, no constructor.
  block.method("isMRUEnabled", &M::isMRUEnabled);
  block.method("enableMRU", &M::enableMRU);
  // The policy is answered by reference; the row hands it out read-only by pointer.
  block.adaptedMethod(
      "getCachePolicy", +[](const M& manager) -> const OvResourceCachePolicy* { return &manager.getCachePolicy(); });
  block.method("setCachePolicy", &M::setCachePolicy);
  block.method("getNbPushedLoads", &M::getNbPushedLoads);
  block.method("getResourceCacheEntry", &M::getResourceCacheEntry);
  block.method("update", &M::update);
  block.method("updateLoads", &M::updateLoads);
  block.method("resetUpdateTimeStamp", &M::resetUpdateTimeStamp);
  block.staticMethod("get", &resourceManagerSingleton);
  block.method("getNbPools", &M::getNbPools);
  block.method("getPool", &M::getPool);
  block.method("editPool", &M::editPool);
  // Both rows are kept, because the attribute below is read and written through them.
  const OvFoundation::OvMethod* getUpdateInterval = block.method("getUpdateInterval", &M::getUpdateInterval);
  const OvFoundation::OvMethod* setUpdateInterval = block.method("setUpdateInterval", &M::setUpdateInterval);
  // The cast picks the overload that takes a URL; the name alone would be ambiguous.
  block.method("synchronousLoad", static_cast<void (M::*)(const OvFoundation::OvURL&)>(&M::synchronousLoad));
  block.method("getNbRequestedLoads", &M::getNbRequestedLoads);
  block.method("getNbDoneLoads", &M::getNbDoneLoads);
  block.method("getNbPendingLoads", &M::getNbPendingLoads);
  block.method("setThreadsEnabled", &M::setThreadsEnabled);
  block.method("threadsEnabled", &M::threadsEnabled);
  block.attribute("UpdateInterval", getUpdateInterval, setUpdateInterval);
  block.signal("preUpdate", &OvResourceManager::ovsignal_preUpdate, OvFoundation::eAccessReadWrite);
}
