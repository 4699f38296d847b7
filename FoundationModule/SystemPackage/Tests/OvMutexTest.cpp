/*
 * Checks that the thread holding a mutex can take it again, and that another thread gets in only
 * once the matching releases have been made. A worker that blocks on the lock acts as the probe:
 * one atomic flag reports that it got in, and the other lets it leave. The test sets the second
 * flag and joins the worker before the mutex goes out of scope.
 */
#include "SystemPackage/OvMutex.h"

#include "OvThreadTestSupport.h"
#include "SystemPackage/OvLock.h"
#include "SystemPackage/OvThread.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace OvFoundation;
using namespace OvThreadTestSupport;

namespace {

// Takes the lock once and holds it until released by the test.
class TakerWork : public OvRunnable
{
public:
  explicit TakerWork(OvMutex& mutex)
    : mMutex(mutex)
  {
  }

  void run() override
  {
    OvLock lock(mMutex);
    mHasLock = true;
    waitUntil([&] { return mMayRelease.load(); });
  }

  OvMutex& mMutex;
  std::atomic<bool> mHasLock{false};
  std::atomic<bool> mMayRelease{false};
};

} // namespace

TEST(OvMutexTest, HolderMayAcquireAgainAndOthersWaitForTheLastRelease)
{
  OvMutex mutex;
  TakerWork work(mutex);
  OvThread thread(&work, "Taker");

  mutex.acquire();
  {
    OvLock again(mutex);
    OvLock andAgain(mutex);
  }
  ASSERT_TRUE(thread.start(0));
  // Gives the worker time to reach the lock. The plain acquire is still held here, so a slow start
  // cannot make the next check fail.
  OvThread::sleep(50);
  EXPECT_FALSE(work.mHasLock) << "one release of three acquires is not enough";
  mutex.release();
  EXPECT_TRUE(waitUntil([&] { return work.mHasLock.load(); }));

  work.mMayRelease = true;
  ASSERT_TRUE(joinWithin(thread));

  // Released by the worker: free again for this thread.
  OvLock lock(mutex);
}

TEST(OvMutexTest, LockScopesNestOnOneThread)
{
  OvMutex mutex(true);
  int depth = 0;
  {
    OvLock outer(mutex);
    ++depth;
    {
      OvLock inner(mutex);
      ++depth;
    }
  }
  EXPECT_EQ(2, depth);
  TakerWork work(mutex);
  OvThread thread(&work, "Taker");
  ASSERT_TRUE(thread.start(0));
  EXPECT_TRUE(waitUntil([&] { return work.mHasLock.load(); })) << "every scope released its acquire";
  work.mMayRelease = true;
  ASSERT_TRUE(joinWithin(thread));
}
