#pragma once

#include "OvFoundationExport.h"
#include "PlatformLayer/OvPlatformThread.h"
#include "SystemPackage/OvRunnable.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace OvFoundation {

class OvMutex;

// A named thread that runs an OvRunnable, or its own run() override. Ending and suspending
// are requests: the work watches mustEnd() (and isSuspended(), if it cares) and returns.
// A thread is never killed; owners call end(true) before deleting one. A subclass that
// overrides run() calls destroy() in its own destructor, so that its members outlive the work.
class OV_FOUNDATION_API OvThread : public OvRunnable
{
public:
  // A null name gives "Thread-" and the number of threads constructed before this one.
  explicit OvThread(OvRunnable* runnable = nullptr, const char* name = nullptr);

  // Runs the runnable, if any; subclasses override it.
  void run() override;
  // Calls destroy().
  virtual ~OvThread();
  // Stops a live thread by asking it to end and waiting for it, then reclaims it. A second
  // call does nothing. On the thread itself (its work or its finishing hook deleting the
  // object) it waits for nothing: the thread is reclaimed once it has left its entry, and
  // the finishing hook is not run for an object destroyed in its work.
  virtual void destroy();

  // True when the thread runs: newly started, or already running (then nothing is
  // started). A stack size of 0 takes the system default.
  bool start(unsigned stackSize);
  // Asks the thread to end; with wait, returns once it is no longer alive.
  void end(bool wait);
  // Waits without limit until a live thread's work has returned.
  void join() const;

  // Only set and clear the request; the thread goes on running.
  void suspend();
  void resume();

  bool isAlive() const;
  bool isSuspended() const;

  std::string getName() const;
  void setName(const char* name);

  uint32_t getThreadID() const { return mThreadID.load(); }
  Platform::OvThreadHandle getThreadHandle() const { return mHandle; }

  static uint32_t getCurrentThreadID();
  // The thread that initialised the foundation; 0 before that.
  static uint32_t getMainThreadID();
  static bool areThreadIDEqual(const uint32_t& first, const uint32_t& second);
  static void sleep(int milliseconds);
  static void yield();
  // Names a thread of this process for debuggers and system tools; the system keeps the
  // first 15 bytes of the name.
  static void setThreadName(const uint32_t& threadID, const std::string& name);

  static void initializePThread();
  static void finalizePThread();

  static void initializeClass();
  static void finalizeClass();

protected:
  // For subclasses that override run().
  explicit OvThread(const char* name);

  bool mustEnd() const;
  // Runs on the thread itself after run() returns, with the thread's mutex held.
  virtual void finalize();

private:
  OvThread(const OvThread&) = delete;
  OvThread& operator=(const OvThread&) = delete;

  void construct(const char* name);
  // True when called on this object's own live thread.
  bool isCallingThread() const;
  static void threadEntry(void* argument);

  // Null once the thread is destroyed.
  std::unique_ptr<OvMutex> mMutex;
  std::string mName;
  OvRunnable* mRunnable;
  Platform::OvThreadHandle mHandle;
  // Stored by start() and again by the new thread as it enters, while the owner may read it.
  std::atomic<uint32_t> mThreadID;
  // Read and written under mMutex; join() const clears mIsAlive.
  mutable bool mIsAlive : 1;
  bool mIsSuspended : 1;
  bool mMustEnd : 1;

  static uint32_t msMainThreadID;
  // Threads may be constructed on any thread.
  static std::atomic<int> mThreadCount;
  static bool msIsClassInitialized;
};

} // namespace OvFoundation
