/*
 * Loads items in the background: callers queue them by priority, and worker threads take them from
 * the front, read them with neither of the pool's locks held and count the finished loads. The
 * queue's mutex guards the list and the stop flag. Where a function here takes both locks itself,
 * the manager lock comes first and the queue's mutex second, and new code must keep that order to
 * avoid a deadlock. stop() ends the threads but leaves the queue filled, so start() can resume
 * with what is left.
 */
#include "ResourcePackage/OvResourceLoaderPool.h"
#include "OvManagerLock.h"

#include "ResourcePackage/OvResourceLoaderItem.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ObjectPackage/OvRCPointer.h"
#include "SystemPackage/OvMutex.h"
#include "SystemPackage/OvThread.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>

using namespace OvGraphics;

std::atomic<unsigned> OvResourceLoaderPool::msNbDoneLoads{0};

// The queue and the signals of the workers. A condition variable waited on under the queue's
// lock carries the wake-up: a push made between a worker's emptiness check and its wait
// cannot be lost.
struct OvResourceLoaderPool::Queue
{
  std::mutex mutex;
  // Each queued item holds one reference of the queue's.
  std::list<OvFoundation::OvRCPointer<OvResourceLoaderItem>> items;
  std::condition_variable wakeUp;
  // Signalled when a worker runs out of items or leaves run(); cleanUp() waits on it.
  std::condition_variable idle;
  bool stopped = false;
};

using Detail::OvManagerLock;

namespace {
std::list<OvFoundation::OvRCPointer<OvResourceLoaderItem>>::iterator
findQueued(std::list<OvFoundation::OvRCPointer<OvResourceLoaderItem>>& items, const OvResourceLoaderItem* item)
{
  return std::find_if(
      items.begin(), items.end(),
      [item](const OvFoundation::OvRCPointer<OvResourceLoaderItem>& queued) { return queued.getPointer() == item; });
}
} // namespace

OvResourceLoaderPool::OvResourceLoaderPool(const std::string& name, unsigned nbThreads)
  : mName(name)
  , mNbThreads(nbThreads)
  , mQueue(new Queue)
{
  // start() would return at once here, because a new queue is not marked as stopped.
  startThreads();
}

OvResourceLoaderPool::~OvResourceLoaderPool()
{
  // The workers use the queue and other members, so they must end before any of these are
  // destroyed.
  stop();
  std::list<OvFoundation::OvRCPointer<OvResourceLoaderItem>> left;
  {
    OvManagerLock managerLock;
    {
      std::lock_guard<std::mutex> lock(mQueue->mutex);
      left.swap(mQueue->items);
    }
    // In the queue's order, under the manager's mutex.
    for (OvFoundation::OvRCPointer<OvResourceLoaderItem>& item : left) {
      // An item whose state has already moved on keeps that state.
      if (item->getState() == OvResourceLoaderItem::eQueued)
        item->setState(OvResourceLoaderItem::eNotLoaded);
      item = OvFoundation::OvRCPointer<OvResourceLoaderItem>();
    }
  }
}

void OvResourceLoaderPool::startThreads()
{
  for (unsigned i = 0; i < mNbThreads; ++i) {
    // A pool named "Load" with two threads gets "Load0" and "Load1".
    const std::string threadName = mName + std::to_string(i);
    OvFoundation::OvThread* thread = new OvFoundation::OvThread(this, threadName.c_str());
    mThreads.push_back(thread);
    thread->start(0);
  }
}

void OvResourceLoaderPool::start()
{
  {
    std::lock_guard<std::mutex> lock(mQueue->mutex);
    if (!mQueue->stopped)
      return;
    // Cleared before the threads exist; otherwise run() could see the flag and leave immediately.
    mQueue->stopped = false;
  }
  startThreads();
}

void OvResourceLoaderPool::stop()
{
  {
    std::lock_guard<std::mutex> lock(mQueue->mutex);
    if (mQueue->stopped)
      return;
    // Set under the mutex, so a worker about to wait either sees the flag or gets the
    // notification.
    mQueue->stopped = true;
  }
  mQueue->wakeUp.notify_all();
  // From the last to the first; each ends once its read in progress, if any, is over.
  while (!mThreads.empty()) {
    OvFoundation::OvThread* thread = mThreads.back();
    mThreads.pop_back();
    thread->end(true);
    delete thread;
  }
}

bool OvResourceLoaderPool::isStopped() const
{
  std::lock_guard<std::mutex> lock(mQueue->mutex);
  return mQueue->stopped;
}

unsigned OvResourceLoaderPool::getNbThreads() const
{
  // Gives 0 after stop(), while mNbThreads keeps the number for a restart.
  return static_cast<unsigned>(mThreads.size());
}

std::string OvResourceLoaderPool::getThreadName(unsigned index) const
{
  return index < mThreads.size() ? mThreads[index]->getName() : std::string();
}

unsigned OvResourceLoaderPool::getNbQueued() const
{
  std::lock_guard<std::mutex> lock(mQueue->mutex);
  return static_cast<unsigned>(mQueue->items.size());
}

void OvResourceLoaderPool::pushLoad(OvResourceLoaderItem* item)
{
  if (item == nullptr)
    return;
  {
    std::lock_guard<std::mutex> lock(mQueue->mutex);
    const int32_t priority = item->getPriority();
    // Finds the first item of strictly lower priority, so equals stay in arrival order: a new 3 in
    // 5, 3, 3, 1 lands just before the 1.
    const auto at = std::find_if(mQueue->items.begin(), mQueue->items.end(),
                                 [priority](const OvFoundation::OvRCPointer<OvResourceLoaderItem>& queued) {
                                   return queued->getPriority() < priority;
                                 });
    mQueue->items.insert(at, OvFoundation::OvRCPointer<OvResourceLoaderItem>(item));
    // Done before the mutex is released; otherwise a worker could mark the item eReading first and
    // have that overwritten.
    item->setState(OvResourceLoaderItem::eQueued);
  }
  mQueue->wakeUp.notify_one();
}

bool OvResourceLoaderPool::popLoad(OvResourceLoaderItem* item)
{
  if (item == nullptr)
    return false;
  // The queue's reference goes after the queue's lock; the caller still holds the item (it
  // asked for it by pointer).
  OvFoundation::OvRCPointer<OvResourceLoaderItem> queued;
  {
    std::lock_guard<std::mutex> lock(mQueue->mutex);
    const auto at = findQueued(mQueue->items, item);
    // Also the case when a worker has already taken the item: its read is not interrupted.
    if (at == mQueue->items.end())
      return false;
    queued = std::move(*at);
    mQueue->items.erase(at);
    if (item->getState() == OvResourceLoaderItem::eQueued)
      item->setState(OvResourceLoaderItem::eNotLoaded);
  }
  return true;
}

void OvResourceLoaderPool::rescheduleFirst(OvResourceLoaderItem* item)
{
  if (item == nullptr)
    return;
  std::lock_guard<std::mutex> lock(mQueue->mutex);
  std::list<OvFoundation::OvRCPointer<OvResourceLoaderItem>>& items = mQueue->items;
  const auto at = findQueued(items, item);
  if (at == items.end())
    return;
  const int32_t priority = item->getPriority();
  // Unlike pushLoad(), this stops at equal priority: the second 3 in 5, 3, 3, 1 moves ahead of the
  // first but stays behind the 5. The search may stop at the item itself, and the splice then
  // changes nothing.
  const auto first = std::find_if(items.begin(), items.end(),
                                  [priority](const OvFoundation::OvRCPointer<OvResourceLoaderItem>& queued) {
                                    return queued->getPriority() <= priority;
                                  });
  items.splice(first, items, at);
}

// Leaves the item's state and the running count alone, unlike the workers' own path in run().
OvResourceLoaderItem* OvResourceLoaderPool::getNextItem()
{
  std::lock_guard<std::mutex> lock(mQueue->mutex);
  if (mQueue->items.empty())
    return nullptr;
  OvFoundation::OvRCPointer<OvResourceLoaderItem> item(std::move(mQueue->items.front()));
  mQueue->items.pop_front();
  // The caller takes the queue's reference over.
  return item.release();
}

void OvResourceLoaderPool::cleanUp()
{
  std::list<OvFoundation::OvRCPointer<OvResourceLoaderItem>> taken;
  {
    OvManagerLock managerLock;
    {
      std::lock_guard<std::mutex> lock(mQueue->mutex);
      taken.swap(mQueue->items);
    }
    OvResourceManager* manager = OvResourceManager::get();
    // Only the manager's own pools count in its requested loads.
    const bool counted =
        manager != nullptr && (manager->editLocalLoaderPool() == this || manager->editRemoteLoaderPool() == this);
    // In the queue's order, under the manager's mutex.
    for (OvFoundation::OvRCPointer<OvResourceLoaderItem>& item : taken) {
      // One withdrawal for each dropped item, so three queued loads take three off the manager's
      // requests.
      if (counted)
        manager->withdrawRequestedLoad();
      item->setState(OvResourceLoaderItem::eNotLoaded);
      item = OvFoundation::OvRCPointer<OvResourceLoaderItem>();
    }
  }
  // Workers finish their reads without the queue's lock; each says when it goes idle.
  std::unique_lock<std::mutex> lock(mQueue->mutex);
  // The manager lock must be free by now, since workers need it to finish an item and look for the
  // next. A stopped pool ends the wait at once.
  mQueue->idle.wait(lock, [this] { return mRunning.load() == 0 || mQueue->stopped; });
}

void OvResourceLoaderPool::run()
{
  {
    std::lock_guard<std::mutex> lock(mQueue->mutex);
    ++mRunning;
  }
  for (;;) {
    OvFoundation::OvRCPointer<OvResourceLoaderItem> item;
    {
      OvManagerLock managerLock;
      std::lock_guard<std::mutex> lock(mQueue->mutex);
      if (mQueue->stopped)
        break;
      if (!mQueue->items.empty()) {
        item = std::move(mQueue->items.front());
        mQueue->items.pop_front();
        // Removal and the new state happen under both locks, so popLoad() cannot find an item that
        // is already being read.
        item->setState(OvResourceLoaderItem::eReading);
      }
    }
    if (item != nullptr) {
      item->loadDataFromStorage();
      // Failed reads count too, as the result is not looked at.
      ++mNbLoadsDone;
      ++msNbDoneLoads;
      // The queue's reference goes under the manager's mutex: the item may end here.
      OvManagerLock managerLock;
      item = OvFoundation::OvRCPointer<OvResourceLoaderItem>();
      continue;
    }
    std::unique_lock<std::mutex> lock(mQueue->mutex);
    --mRunning;
    mQueue->idle.notify_all();
    // Another worker may take the item first; the loop then finds an empty queue and comes back
    // here.
    mQueue->wakeUp.wait(lock, [this] { return mQueue->stopped || !mQueue->items.empty(); });
    ++mRunning;
  }
  std::lock_guard<std::mutex> lock(mQueue->mutex);
  // Balances the increment made at entry or after the last wait.
  --mRunning;
  mQueue->idle.notify_all();
}
