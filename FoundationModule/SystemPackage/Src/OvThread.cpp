#include "SystemPackage/OvThread.h"

#include "SystemPackage/OvMutex.h"
#include "SystemPackage/OvResource.h"

#include <pthread.h>

using namespace OvFoundation;

uint32_t OvThread::msMainThreadID = 0;
std::atomic<int> OvThread::mThreadCount(0);
bool OvThread::msIsClassInitialized = false;

namespace {

// Holds a thread's mutex for a scope; after destroy() the mutex is gone and the thread has
// no one left to share its state with.
class OvThreadGuard
{
public:
  explicit OvThreadGuard(OvMutex* mutex)
    : mMutex(mutex)
  {
    if (mMutex != nullptr)
      mMutex->acquire();
  }

  ~OvThreadGuard()
  {
    if (mMutex != nullptr)
      mMutex->release();
  }

  // The mutex was given back and ended meanwhile.
  void forget() { mMutex = nullptr; }

  OvThreadGuard(const OvThreadGuard&) = delete;
  OvThreadGuard& operator=(const OvThreadGuard&) = delete;

private:
  OvMutex* mMutex;
};

// Relative resource locations resolve against the calling thread's directory stack. A new
// thread starts on the directory the resources report for its id (the process's current
// directory, as a fresh id has no stack), entered by the thread that starts it, and gives
// its entry back when its work returns, so a recycled thread id starts clean.
void enterThreadDirectory(uint32_t threadID)
{
  OvResource::pushThreadDirectory(threadID, OvResource::getThreadDirectory(threadID));
}

void leaveThreadDirectory(uint32_t threadID)
{
  OvResource::popThreadDirectory(threadID);
}

// The thread object whose entry runs on this thread, whether its work or its finishing hook
// is running, and whether one of them deleted (or destroyed) the object: the entry then
// touches it no more.
thread_local OvThread* tEnteredThread = nullptr;
thread_local bool tIsFinalizing = false;
thread_local bool tEnteredThreadDestroyed = false;

} // namespace

OvThread::OvThread(OvRunnable* runnable, const char* name)
  : mRunnable(runnable)
  , mHandle(nullptr)
  , mThreadID(0)
  , mIsAlive(false)
  , mIsSuspended(false)
  , mMustEnd(false)
{
  construct(name);
}

OvThread::OvThread(const char* name)
  : mRunnable(nullptr)
  , mHandle(nullptr)
  , mThreadID(0)
  , mIsAlive(false)
  , mIsSuspended(false)
  , mMustEnd(false)
{
  construct(name);
}

void OvThread::construct(const char* name)
{
  mMutex = std::make_unique<OvMutex>();
  // The count is raised after naming, so the first unnamed thread is "Thread-0".
  setName(name);
  ++mThreadCount;
}

OvThread::~OvThread()
{
  OvThread::destroy();
}

void OvThread::run()
{
  if (mRunnable != nullptr)
    mRunnable->run();
}

void OvThread::finalize() {}

void OvThread::destroy()
{
  if (mMutex == nullptr)
    return;
  // Destroyed on its own thread, by its work or its finishing hook (a job that deletes its
  // own thread object): the thread cannot wait for itself to finish. It gives its handle up,
  // to be reclaimed when the thread leaves its entry, which touches the object no more.
  if (tEnteredThread == this) {
    // Forgotten at once: a thread object made later at the same place is another one.
    tEnteredThread = nullptr;
    tEnteredThreadDestroyed = true;
    Platform::detachThread(mHandle);
    mHandle = nullptr;
    mMutex->acquire();
    mIsAlive = false;
    mMutex->release();
    // The finishing hook runs with the mutex held by the entry, which will not give it back.
    if (tIsFinalizing)
      mMutex->release();
    mMutex.reset();
    return;
  }
  // A live thread still uses this object: it is asked to end and waited for, never killed.
  if (isAlive()) {
    end(false);
    // Even when the thread deletes its own object: its entry still uses the object once the
    // work returns, so the object cannot go before the thread has finished.
    Platform::waitForThread(mHandle, -1);
    OvThreadGuard guard(mMutex.get());
    mIsAlive = false;
  }
  // Joins the finished system thread, which may still be leaving its entry.
  Platform::closeThread(mHandle);
  mHandle = nullptr;
  mMutex.reset();
}

bool OvThread::start(unsigned stackSize)
{
  OvThreadGuard guard(mMutex.get());
  if (mMutex == nullptr)
    return false;
  if (mIsAlive)
    return true;
  // A thread object may be started again once its earlier work has returned.
  Platform::closeThread(mHandle);
  uint32_t threadID = 0;
  mHandle = Platform::createThread(&OvThread::threadEntry, this, stackSize, &threadID);
  if (mHandle != nullptr) {
    mThreadID = threadID;
    // The new thread waits for this mutex before its work: its directory entry is made here,
    // so that a thread that only waits for work has allocated nothing of its own (the
    // allocator then gives it no heap of its own either).
    enterThreadDirectory(threadID);
  }
  mIsAlive = mHandle != nullptr;
  mMustEnd = !mIsAlive;
  // Read before the mutex is given back: once it is, work that ends at once may already
  // have cleared the bit, and a started thread must not be reported as a failure.
  return mIsAlive;
}

void OvThread::threadEntry(void* argument)
{
  OvThread* thread = static_cast<OvThread*>(argument);
  const uint32_t threadID = Platform::getCurrentThreadID();
  {
    // Waits here until start() has stored the handle and the flags and made the thread's
    // directory entry.
    OvThreadGuard guard(thread->mMutex.get());
    thread->mThreadID = threadID;
    setThreadName(threadID, thread->mName);
  }

  tEnteredThread = thread;
  tEnteredThreadDestroyed = false;
  thread->run();
  leaveThreadDirectory(threadID);
  if (!tEnteredThreadDestroyed) {
    OvThreadGuard guard(thread->mMutex.get());
    thread->mIsAlive = false;
    tIsFinalizing = true;
    thread->finalize();
    tIsFinalizing = false;
    // A hook that deleted the object has given the mutex back and ended it.
    if (tEnteredThreadDestroyed)
      guard.forget();
  }
  tEnteredThread = nullptr;
  tEnteredThreadDestroyed = false;
}

void OvThread::end(bool wait)
{
  {
    OvThreadGuard guard(mMutex.get());
    if (!mMustEnd) {
      mMustEnd = true;
      mIsSuspended = false;
    }
  }
  // A thread that asks itself to end cannot wait for its own end: the request is all it
  // can make, and its work returns afterwards.
  if (!wait || isCallingThread())
    return;
  while (isAlive())
    yield();
}

void OvThread::join() const
{
  // Waiting on itself would never return; the thread is still alive.
  if (!isAlive() || isCallingThread())
    return;
  Platform::waitForThread(mHandle, -1);
  OvThreadGuard guard(mMutex.get());
  mIsAlive = false;
}

bool OvThread::isCallingThread() const
{
  OvThreadGuard guard(mMutex.get());
  return mIsAlive && mThreadID == getCurrentThreadID();
}

void OvThread::suspend()
{
  OvThreadGuard guard(mMutex.get());
  mIsSuspended = true;
}

void OvThread::resume()
{
  OvThreadGuard guard(mMutex.get());
  mIsSuspended = false;
}

bool OvThread::isAlive() const
{
  OvThreadGuard guard(mMutex.get());
  return mIsAlive;
}

bool OvThread::isSuspended() const
{
  OvThreadGuard guard(mMutex.get());
  return mIsSuspended;
}

bool OvThread::mustEnd() const
{
  OvThreadGuard guard(mMutex.get());
  return mMustEnd;
}

std::string OvThread::getName() const
{
  OvThreadGuard guard(mMutex.get());
  return mName;
}

void OvThread::setName(const char* name)
{
  OvThreadGuard guard(mMutex.get());
  if (name != nullptr)
    mName = name;
  else
    mName = "Thread-" + std::to_string(mThreadCount.load());
}

namespace {

// The calling thread's id, asked of the system once per thread: the id is the thread's for
// its whole life, and callers such as every graphics object's end ask for it. 0 until asked.
thread_local uint32_t tCurrentThreadID = 0;

// A forked child runs on the forking thread alone, under a new id: it asks again.
void forgetCurrentThreadIDInChild()
{
  tCurrentThreadID = 0;
}

const bool cForkHandlerSet = pthread_atfork(nullptr, nullptr, &forgetCurrentThreadIDInChild) == 0;

} // namespace

uint32_t OvThread::getCurrentThreadID()
{
  if (tCurrentThreadID == 0) {
    static_cast<void>(cForkHandlerSet);
    tCurrentThreadID = Platform::getCurrentThreadID();
  }
  return tCurrentThreadID;
}

uint32_t OvThread::getMainThreadID()
{
  return msMainThreadID;
}

bool OvThread::areThreadIDEqual(const uint32_t& first, const uint32_t& second)
{
  return first == second;
}

void OvThread::sleep(int milliseconds)
{
  Platform::sleepThread(milliseconds);
}

void OvThread::yield()
{
  Platform::yieldThread();
}

void OvThread::setThreadName(const uint32_t& threadID, const std::string& name)
{
  // Naming only helps debugging: a refusal changes nothing for the thread.
  Platform::setThreadName(threadID, name);
}

void OvThread::initializePThread()
{
  msMainThreadID = getCurrentThreadID();
}

void OvThread::finalizePThread() {}

void OvThread::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializePThread();
}

void OvThread::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
}
