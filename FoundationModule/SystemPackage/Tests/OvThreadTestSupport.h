#pragma once

#include "PlatformLayer/OvPlatformThread.h"
#include "SystemPackage/OvThread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace OvThreadTestSupport {

// Every wait of the thread tests is bounded by this, so that a fault fails a test
// instead of hanging the program.
const int cPatienceMS = 5000;

inline bool waitUntil(const std::function<bool()>& condition, int timeoutMS = cPatienceMS)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMS);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    OvFoundation::OvThread::sleep(1);
  }
  return true;
}

// True while the thread of this process with that id is asleep in the system: blocked on a
// lock, a wait or a sleep (the state letter after the name in its /proc entry is S or D). A
// test that must act while another thread waits for a lock polls this with waitUntil.
inline bool isThreadAsleep(uint32_t threadID)
{
  std::ifstream file("/proc/self/task/" + std::to_string(threadID) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The name, in parentheses, may itself hold spaces and parentheses: the state follows the last.
  const std::string::size_type nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size())
    return false;
  const char state = stat[nameEnd + 2];
  return state == 'S' || state == 'D';
}

// Joins a thread once its work has returned within the time allowed.
inline bool joinWithin(const OvFoundation::OvThread& thread, int timeoutMS = cPatienceMS)
{
  if (!OvFoundation::Platform::waitForThread(thread.getThreadHandle(), timeoutMS))
    return false;
  thread.join();
  return true;
}

// What a looping thread saw, kept outside it so that it can be read after its deletion.
struct LoopRecord
{
  std::atomic<int> mNbLoops{0};
  std::atomic<bool> mSawEndRequest{false};
  std::atomic<bool> mHasReturned{false};
  std::atomic<uint32_t> mRunThreadID{0};
  std::atomic<uint32_t> mFinalizeThreadID{0};
  std::atomic<int> mAliveInFinalize{-1};
};

// Works in small steps until asked to end; gives up on its own after twice the patience,
// so that it ends even when the request is lost.
class LoopingThread : public OvFoundation::OvThread
{
public:
  explicit LoopingThread(LoopRecord& record, const char* name = "Looping Thread")
    : OvThread(name)
    , mRecord(record)
  {
  }

  // Ends the work before this class's part of the object goes away.
  ~LoopingThread() override { destroy(); }

  bool isEndRequested() const { return mustEnd(); }

  void run() override
  {
    mRecord.mRunThreadID = getCurrentThreadID();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * cPatienceMS);
    while (!mustEnd() && std::chrono::steady_clock::now() < deadline) {
      ++mRecord.mNbLoops;
      sleep(1);
    }
    mRecord.mSawEndRequest = mustEnd();
    mRecord.mHasReturned = true;
  }

protected:
  void finalize() override
  {
    mRecord.mFinalizeThreadID = getCurrentThreadID();
    mRecord.mAliveInFinalize = isAlive() ? 1 : 0;
  }

private:
  LoopRecord& mRecord;
};

} // namespace OvThreadTestSupport
