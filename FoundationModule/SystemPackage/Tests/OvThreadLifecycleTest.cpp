#include "SystemPackage/OvThread.h"

#include "OvThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace OvThreadLifecycleTesting {

using namespace OvFoundation;
using namespace OvThreadTestSupport;

// A thread whose work may act on its own thread object before it returns.
class SelfActingThread : public OvThread
{
public:
  explicit SelfActingThread(std::function<void(SelfActingThread&)> action)
    : OvThread("Self Acting")
    , mAction(std::move(action))
  {
  }

  ~SelfActingThread() override { destroy(); }

  bool isEndRequested() const { return mustEnd(); }

  void run() override
  {
    ++mNbRuns;
    if (mAction)
      mAction(*this);
    mHasReturned = true;
  }

  std::atomic<int> mNbRuns{0};
  std::atomic<bool> mHasReturned{false};

private:
  std::function<void(SelfActingThread&)> mAction;
};

class OvThreadLifecycleTest : public ::testing::Test
{
protected:
  void SetUp() override { OvThread::initializeClass(); }
};

// End and join requests made before a start, made twice, or made by the thread on itself:
// each returns, and the thread ends as its work decides.
TEST_F(OvThreadLifecycleTest, EndAndJoinReturnInEveryOrder)
{
  struct Case
  {
    std::string name;
    std::function<void(SelfActingThread&)> insideRun;   // what the work does to its own thread
    std::function<void(SelfActingThread&)> beforeStart; // what the owner does before start()
    bool start;
    int nbRuns;
    bool endRequested; // after the work has returned
  };
  const auto endWithWait = [](SelfActingThread& thread) { thread.end(true); };
  const auto endWithoutWait = [](SelfActingThread& thread) { thread.end(false); };
  const auto join = [](SelfActingThread& thread) { thread.join(); };
  const auto twice = [](std::function<void(SelfActingThread&)> step) {
    return [step](SelfActingThread& thread) {
      step(thread);
      step(thread);
    };
  };
  const std::vector<Case> cases = {
      {"never started, ended with wait", nullptr, endWithWait, false, 0, true},
      {"never started, ended twice", nullptr, twice(endWithoutWait), false, 0, true},
      {"never started, joined", nullptr, join, false, 0, false},
      // A start clears an earlier end request: the new work runs to its end.
      {"ended before its start", nullptr, endWithoutWait, true, 1, false},
      {"ends itself without waiting", endWithoutWait, nullptr, true, 1, true},
      {"ends itself with wait", endWithWait, nullptr, true, 1, true},
      {"ends itself twice with wait", twice(endWithWait), nullptr, true, 1, true},
      {"joins itself", join, nullptr, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Owned here only once it has ended: a thread stuck in its work is left, not waited for.
    auto* thread = new SelfActingThread(c.insideRun);
    if (c.beforeStart)
      c.beforeStart(*thread);
    if (c.start) {
      ASSERT_TRUE(thread->start(0));
      if (!waitUntil([&] { return thread->mHasReturned.load(); }) || !joinWithin(*thread)) {
        ADD_FAILURE() << "the work did not return";
        continue;
      }
      EXPECT_EQ(c.endRequested, thread->isEndRequested());
    } else {
      EXPECT_EQ(c.endRequested, thread->isEndRequested());
      EXPECT_FALSE(thread->isSuspended());
    }
    EXPECT_FALSE(thread->isAlive());
    EXPECT_EQ(c.nbRuns, thread->mNbRuns);

    // Asked again once everything has returned, each request still returns at once.
    thread->end(true);
    thread->join();
    EXPECT_FALSE(thread->isAlive());
    delete thread;
  }
}

} // namespace OvThreadLifecycleTesting
