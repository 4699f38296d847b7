#include "SystemPackage/OvThread.h"

#include "OvThreadTestSupport.h"
#include "SystemPackage/OvRunnable.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

using namespace OvFoundation;
using namespace OvThreadTestSupport;

namespace {

// Waits for conditions that a loaded machine or the sanitizer build reaches slowly.
const int cSelfDeletionPatienceMS = 30000;

// What a thread that deletes its own object saw, kept outside the object.
struct SelfDeletionRecord
{
  std::atomic<uint32_t> mThreadID{0};
  std::atomic<bool> mDeleted{false};
};

bool isSystemThreadGone(uint32_t threadID)
{
  struct stat status;
  return stat(("/proc/self/task/" + std::to_string(threadID)).c_str(), &status) != 0;
}

// Deletes the thread object that runs it, as a fire-and-forget job does.
class DeletingWork : public OvRunnable
{
public:
  explicit DeletingWork(SelfDeletionRecord& record)
    : mRecord(record)
  {
  }

  void run() override
  {
    mRecord.mThreadID = OvThread::getCurrentThreadID();
    delete mThread;
    mRecord.mDeleted = true;
  }

  OvThread* mThread = nullptr;
  SelfDeletionRecord& mRecord;
};

// A thread whose own work, or its finishing hook, deletes the object.
class SelfDeletingThread : public OvThread
{
public:
  SelfDeletingThread(SelfDeletionRecord& record, bool inFinalize)
    : OvThread("Self-deleting")
    , mRecord(record)
    , mInFinalize(inFinalize)
  {
  }

  ~SelfDeletingThread() override { destroy(); }

protected:
  void run() override
  {
    mRecord.mThreadID = OvThread::getCurrentThreadID();
    if (!mInFinalize)
      deleteSelf();
  }

  void finalize() override
  {
    if (mInFinalize)
      deleteSelf();
  }

private:
  void deleteSelf()
  {
    SelfDeletionRecord& record = mRecord;
    delete this;
    record.mDeleted = true;
  }

  SelfDeletionRecord& mRecord;
  bool mInFinalize;
};

enum class DeletedFrom
{
  eRunnable,
  eOwnRun,
  eFinalize
};

struct SelfDeletionCase
{
  const char* name;
  DeletedFrom from;
};

const SelfDeletionCase cSelfDeletionCases[] = {
    {"a runnable deletes the thread that runs it", DeletedFrom::eRunnable},
    {"a thread deletes itself in its own run", DeletedFrom::eOwnRun},
    {"a thread deletes itself in its finishing hook", DeletedFrom::eFinalize},
};

// Room for one thread object after another at the same address.
alignas(LoopingThread) unsigned char sSharedPlace[std::max(sizeof(OvThread), sizeof(LoopingThread))];

// Ends the thread object that runs it, then makes another thread object in its place, starts
// it and ends it again: that one runs on a thread of its own, which its end must wait for.
class ReplacingWork : public OvRunnable
{
public:
  void run() override
  {
    reinterpret_cast<OvThread*>(sSharedPlace)->~OvThread();
    LoopingThread* other = new (sSharedPlace) LoopingThread(mOtherRecord, "Made in its place");
    if (other->start(0))
      waitUntil([&] { return mOtherRecord.mNbLoops.load() > 0; }, cSelfDeletionPatienceMS);
    other->~LoopingThread();
    mOtherReturnedFirst = mOtherRecord.mHasReturned.load();
    mDone = true;
  }

  LoopRecord mOtherRecord;
  std::atomic<bool> mOtherReturnedFirst{false};
  std::atomic<bool> mDone{false};
};

} // namespace

// A thread object made where the one that ran the work was ended is another thread: ending
// it waits for its own thread as from anywhere else.
TEST(OvThreadSelfDeletionTest, AThreadObjectMadeInThePlaceOfTheEndedOneIsWaitedFor)
{
  OvThread::initializeClass();
  ReplacingWork work;
  OvThread* thread = new (sSharedPlace) OvThread(&work, "Ended by its work");
  ASSERT_TRUE(thread->start(0));
  ASSERT_TRUE(waitUntil([&] { return work.mDone.load(); }, cSelfDeletionPatienceMS));
  EXPECT_TRUE(work.mOtherReturnedFirst) << "the other thread object ended before its thread's work returned";
}

// A thread object deleted on its own thread cannot wait for that thread to finish: the
// deletion returns at once, the work goes on to its end without touching the object again,
// and the system thread is reclaimed when it finishes.
TEST(OvThreadSelfDeletionTest, AThreadObjectDeletedOnItsOwnThreadIsReclaimed)
{
  OvThread::initializeClass();
  for (const SelfDeletionCase& testCase : cSelfDeletionCases) {
    SCOPED_TRACE(testCase.name);
    SelfDeletionRecord record;
    DeletingWork work(record);
    OvThread* thread = nullptr;
    if (testCase.from == DeletedFrom::eRunnable) {
      thread = new OvThread(&work, "Deleted by its work");
      work.mThread = thread;
    } else
      thread = new SelfDeletingThread(record, testCase.from == DeletedFrom::eFinalize);

    ASSERT_TRUE(thread->start(0));
    ASSERT_TRUE(waitUntil([&] { return record.mDeleted.load(); }, cSelfDeletionPatienceMS))
        << "the deletion on the thread itself never returned";
    ASSERT_NE(record.mThreadID.load(), 0u);
    EXPECT_TRUE(waitUntil([&] { return isSystemThreadGone(record.mThreadID); }, cSelfDeletionPatienceMS))
        << "the system thread did not finish after its object was deleted";
  }
}
