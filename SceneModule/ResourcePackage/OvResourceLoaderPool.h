#pragma once

#include "OvSceneExport.h"
#include "SystemPackage/OvRunnable.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace OvFoundation {
class OvThread;
}

namespace OvGraphics {

class OvResourceLoaderItem;

// A few worker threads that read loader items from one queue, highest priority first and in
// push order among equal priorities. The resource manager's mutex is always taken before the
// queue's lock, never the other way round; item states change under the manager's mutex,
// the reads themselves run without any lock.
class OV_SCENE_API OvResourceLoaderPool final : public OvFoundation::OvRunnable
{
public:
  // Starts nbThreads threads named name and their index in decimal.
  OvResourceLoaderPool(const std::string& name, unsigned nbThreads);
  // Stops the threads (a read in progress ends first) and lets go of the items still queued.
  ~OvResourceLoaderPool();
  OvResourceLoaderPool(const OvResourceLoaderPool&) = delete;
  OvResourceLoaderPool& operator=(const OvResourceLoaderPool&) = delete;

  // Queues the item behind every item of greater or equal priority, takes a reference on it
  // and sets its state to queued; a null item is ignored.
  void pushLoad(OvResourceLoaderItem* item);
  // Withdraws a queued item (its state returns to not loaded); false when it was not queued,
  // for instance because a worker already took it.
  bool popLoad(OvResourceLoaderItem* item);
  // Moves a queued item ahead of the other items of its priority.
  void rescheduleFirst(OvResourceLoaderItem* item);

  // Starts the threads again after stop().
  void start();
  // Ends and joins every thread; the queue is kept for start().
  void stop();
  bool isStopped() const;
  // Empties the queue (each item back to not loaded, the manager's requested loads reduced)
  // and returns once every worker has finished its read and waits for work.
  void cleanUp();

  const std::string& getName() const { return mName; }
  unsigned getNbThreads() const;
  std::string getThreadName(unsigned index) const;
  unsigned getNbQueued() const;
  unsigned getNbRunningWorkers() const { return mRunning.load(); }
  // Loads finished by all pools since the program started, and by this pool.
  static unsigned getNbDoneLoads() { return msNbDoneLoads.load(); }
  unsigned getNbLoadsDone() const { return mNbLoadsDone.load(); }

  // The worker loop of each thread.
  void run() override;

protected:
  // Takes the first queued item out (the caller gets the queue's reference), or null.
  OvResourceLoaderItem* getNextItem();

private:
  struct Queue;

  void startThreads();

  std::string mName;
  unsigned mNbThreads;
  std::unique_ptr<Queue> mQueue;
  std::vector<OvFoundation::OvThread*> mThreads;
  std::atomic<unsigned> mRunning{0};
  std::atomic<unsigned> mNbLoadsDone{0};

  static std::atomic<unsigned> msNbDoneLoads;
};

} // namespace OvGraphics
