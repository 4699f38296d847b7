#include "ResourcePackage/OvResourceLoaderPool.h"
#include "OvManagerLock.h"

#include "ResourcePackage/OvResourceLoaderItem.h"
#include "ResourcePackage/OvResourceManager.h"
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
  std::list<OvResourceLoaderItem*> items;
  std::condition_variable wakeUp;
  std::condition_variable idle;
  bool stopped = false;
};

using Detail::OvManagerLock;

OvResourceLoaderPool::OvResourceLoaderPool(const std::string& name, unsigned nbThreads)
  : mName(name)
  , mNbThreads(nbThreads)
  , mQueue(new Queue)
{
  startThreads();
}

OvResourceLoaderPool::~OvResourceLoaderPool()
{
  stop();
  std::list<OvResourceLoaderItem*> left;
  {
    OvManagerLock managerLock;
    {
      std::lock_guard<std::mutex> lock(mQueue->mutex);
      left.swap(mQueue->items);
    }
    for (OvResourceLoaderItem* item : left) {
      if (item->getState() == OvResourceLoaderItem::eQueued)
        item->setState(OvResourceLoaderItem::eNotLoaded);
      // boundary: the loader queue shared with the worker threads holds raw pointers.
      item->removeReference();
    }
  }
}

void OvResourceLoaderPool::startThreads()
{
  for (unsigned i = 0; i < mNbThreads; ++i) {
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
    std::list<OvResourceLoaderItem*>::iterator at =
        std::find_if(mQueue->items.begin(), mQueue->items.end(),
                     [priority](const OvResourceLoaderItem* queued) { return queued->getPriority() < priority; });
    mQueue->items.insert(at, item);
    // boundary: the loader queue shared with the worker threads holds raw pointers.
    item->addReference();
    item->setState(OvResourceLoaderItem::eQueued);
  }
  mQueue->wakeUp.notify_one();
}

bool OvResourceLoaderPool::popLoad(OvResourceLoaderItem* item)
{
  if (item == nullptr)
    return false;
  {
    std::lock_guard<std::mutex> lock(mQueue->mutex);
    std::list<OvResourceLoaderItem*>::iterator at = std::find(mQueue->items.begin(), mQueue->items.end(), item);
    if (at == mQueue->items.end())
      return false;
    mQueue->items.erase(at);
    if (item->getState() == OvResourceLoaderItem::eQueued)
      item->setState(OvResourceLoaderItem::eNotLoaded);
  }
  // The caller still holds the item (it asked for it by pointer).
  // boundary: the loader queue shared with the worker threads holds raw pointers.
  item->removeReference();
  return true;
}

void OvResourceLoaderPool::rescheduleFirst(OvResourceLoaderItem* item)
{
  if (item == nullptr)
    return;
  std::lock_guard<std::mutex> lock(mQueue->mutex);
  std::list<OvResourceLoaderItem*>& items = mQueue->items;
  std::list<OvResourceLoaderItem*>::iterator at = std::find(items.begin(), items.end(), item);
  if (at == items.end())
    return;
  const int32_t priority = item->getPriority();
  std::list<OvResourceLoaderItem*>::iterator first =
      std::find_if(items.begin(), items.end(),
                   [priority](const OvResourceLoaderItem* queued) { return queued->getPriority() <= priority; });
  items.splice(first, items, at);
}

OvResourceLoaderItem* OvResourceLoaderPool::getNextItem()
{
  std::lock_guard<std::mutex> lock(mQueue->mutex);
  if (mQueue->items.empty())
    return nullptr;
  OvResourceLoaderItem* item = mQueue->items.front();
  mQueue->items.pop_front();
  return item;
}

void OvResourceLoaderPool::cleanUp()
{
  std::list<OvResourceLoaderItem*> taken;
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
    for (OvResourceLoaderItem* item : taken) {
      if (counted)
        manager->withdrawRequestedLoad();
      item->setState(OvResourceLoaderItem::eNotLoaded);
      // boundary: the loader queue shared with the worker threads holds raw pointers.
      item->removeReference();
    }
  }
  // Workers finish their reads without the queue's lock; each says when it goes idle.
  std::unique_lock<std::mutex> lock(mQueue->mutex);
  mQueue->idle.wait(lock, [this] { return mRunning.load() == 0 || mQueue->stopped; });
}

void OvResourceLoaderPool::run()
{
  {
    std::lock_guard<std::mutex> lock(mQueue->mutex);
    ++mRunning;
  }
  for (;;) {
    OvResourceLoaderItem* item = nullptr;
    {
      OvManagerLock managerLock;
      std::lock_guard<std::mutex> lock(mQueue->mutex);
      if (mQueue->stopped)
        break;
      if (!mQueue->items.empty()) {
        item = mQueue->items.front();
        mQueue->items.pop_front();
        item->setState(OvResourceLoaderItem::eReading);
      }
    }
    if (item != nullptr) {
      item->loadDataFromStorage();
      ++mNbLoadsDone;
      ++msNbDoneLoads;
      // The queue's reference goes under the manager's mutex: the item may end here.
      OvManagerLock managerLock;
      // boundary: the loader queue shared with the worker threads holds raw pointers.
      item->removeReference();
      continue;
    }
    std::unique_lock<std::mutex> lock(mQueue->mutex);
    --mRunning;
    mQueue->idle.notify_all();
    mQueue->wakeUp.wait(lock, [this] { return mQueue->stopped || !mQueue->items.empty(); });
    ++mRunning;
  }
  std::lock_guard<std::mutex> lock(mQueue->mutex);
  --mRunning;
  mQueue->idle.notify_all();
}
