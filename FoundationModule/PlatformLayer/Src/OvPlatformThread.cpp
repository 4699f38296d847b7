#include "PlatformLayer/OvPlatformThread.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace OvFoundation {
namespace Platform {

namespace {

const long cNanosecondsPerSecond = 1000000000L;

// Every condition variable here waits against the monotonic clock, so that changes of the
// wall-clock time neither shorten nor stretch a time-out.
void initializeCondition(pthread_cond_t* condition)
{
  pthread_condattr_t attributes;
  pthread_condattr_init(&attributes);
  pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
  pthread_cond_init(condition, &attributes);
  pthread_condattr_destroy(&attributes);
}

timespec getDeadline(int timeoutMilliseconds)
{
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += timeoutMilliseconds / 1000;
  deadline.tv_nsec += long(timeoutMilliseconds % 1000) * 1000000L;
  if (deadline.tv_nsec >= cNanosecondsPerSecond) {
    deadline.tv_nsec -= cNanosecondsPerSecond;
    ++deadline.tv_sec;
  }
  return deadline;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Threads

struct OvThreadObject
{
  pthread_t mThread;
  OvThreadEntry mEntry;
  void* mArgument;
  // Guards the three fields below.
  pthread_mutex_t mMutex;
  pthread_cond_t mChanged;
  uint32_t mThreadID;
  bool mIsStarted;
  bool mIsFinished;
  // Given up by its owner: the thread frees the object itself when its entry has returned.
  bool mIsDetached;
};

namespace {

void deleteThreadObject(OvThreadObject* thread)
{
  pthread_cond_destroy(&thread->mChanged);
  pthread_mutex_destroy(&thread->mMutex);
  delete thread;
}

void* runThread(void* argument)
{
  OvThreadObject* thread = static_cast<OvThreadObject*>(argument);
  // The id is only known on the thread itself; the creator waits for it.
  pthread_mutex_lock(&thread->mMutex);
  thread->mThreadID = getCurrentThreadID();
  thread->mIsStarted = true;
  pthread_cond_broadcast(&thread->mChanged);
  pthread_mutex_unlock(&thread->mMutex);

  thread->mEntry(thread->mArgument);

  // The object stays valid: closeThread joins this thread before it frees it, unless the
  // owner gave it up, when no one is left to join it.
  pthread_mutex_lock(&thread->mMutex);
  thread->mIsFinished = true;
  const bool detached = thread->mIsDetached;
  pthread_cond_broadcast(&thread->mChanged);
  pthread_mutex_unlock(&thread->mMutex);
  if (detached) {
    pthread_detach(thread->mThread);
    deleteThreadObject(thread);
  }
  return nullptr;
}

} // namespace

uint32_t getCurrentThreadID()
{
  return static_cast<uint32_t>(gettid());
}

OvThreadHandle createThread(OvThreadEntry entry, void* argument, unsigned stackSize, uint32_t* threadID)
{
  if (entry == nullptr)
    return nullptr;

  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0)
    return nullptr;
  if (stackSize != 0) {
    const size_t pageSize = size_t(sysconf(_SC_PAGESIZE));
    size_t size = std::max<size_t>(stackSize, size_t(PTHREAD_STACK_MIN));
    size = (size + pageSize - 1) / pageSize * pageSize;
    if (pthread_attr_setstacksize(&attributes, size) != 0) {
      pthread_attr_destroy(&attributes);
      return nullptr;
    }
  }

  OvThreadObject* thread = new OvThreadObject;
  thread->mEntry = entry;
  thread->mArgument = argument;
  pthread_mutex_init(&thread->mMutex, nullptr);
  initializeCondition(&thread->mChanged);
  thread->mThreadID = 0;
  thread->mIsStarted = false;
  thread->mIsFinished = false;
  thread->mIsDetached = false;

  const int created = pthread_create(&thread->mThread, &attributes, &runThread, thread);
  pthread_attr_destroy(&attributes);
  if (created != 0) {
    deleteThreadObject(thread);
    return nullptr;
  }

  // Short: the new thread does nothing before it reports its id.
  pthread_mutex_lock(&thread->mMutex);
  while (!thread->mIsStarted)
    pthread_cond_wait(&thread->mChanged, &thread->mMutex);
  if (threadID != nullptr)
    *threadID = thread->mThreadID;
  pthread_mutex_unlock(&thread->mMutex);
  return thread;
}

bool waitForThread(OvThreadHandle thread, int timeoutMilliseconds)
{
  if (thread == nullptr)
    return false;
  const timespec deadline = getDeadline(std::max(timeoutMilliseconds, 0));
  pthread_mutex_lock(&thread->mMutex);
  while (!thread->mIsFinished) {
    if (timeoutMilliseconds < 0)
      pthread_cond_wait(&thread->mChanged, &thread->mMutex);
    else if (pthread_cond_timedwait(&thread->mChanged, &thread->mMutex, &deadline) == ETIMEDOUT)
      break;
  }
  const bool finished = thread->mIsFinished;
  pthread_mutex_unlock(&thread->mMutex);
  return finished;
}

void closeThread(OvThreadHandle thread)
{
  if (thread == nullptr)
    return;
  pthread_join(thread->mThread, nullptr);
  deleteThreadObject(thread);
}

void detachThread(OvThreadHandle thread)
{
  if (thread == nullptr)
    return;
  pthread_mutex_lock(&thread->mMutex);
  const bool finished = thread->mIsFinished;
  thread->mIsDetached = !finished;
  pthread_mutex_unlock(&thread->mMutex);
  // A thread that has already left its entry no longer looks at the flag: it is reclaimed
  // here, at once.
  if (finished)
    closeThread(thread);
}

void sleepThread(int milliseconds)
{
  if (milliseconds <= 0)
    return;
  timespec remaining;
  remaining.tv_sec = milliseconds / 1000;
  remaining.tv_nsec = long(milliseconds % 1000) * 1000000L;
  // A signal handler may interrupt the sleep; the rest is slept.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

void yieldThread()
{
  sched_yield();
}

std::string cutThreadName(std::string_view name)
{
  if (name.size() <= cMaxThreadNameLength)
    return std::string(name);
  size_t length = cMaxThreadNameLength;
  // Back off over continuation bytes so that the cut falls before a sequence's first byte.
  while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
    --length;
  return std::string(name.substr(0, length));
}

namespace {

std::string getThreadCommPath(uint32_t threadID)
{
  return "/proc/self/task/" + std::to_string(threadID) + "/comm";
}

} // namespace

bool setThreadName(uint32_t threadID, const std::string& name)
{
  // The system reads the name up to its first zero. The cut name fits a string's own
  // buffer: a thread that names itself allocates nothing.
  const std::string cut = cutThreadName(std::string_view(name.c_str()));
  if (threadID == getCurrentThreadID())
    return pthread_setname_np(pthread_self(), cut.c_str()) == 0;

  // Another thread of this process: the kernel takes its name through its comm file.
  const int file = open(getThreadCommPath(threadID).c_str(), O_WRONLY | O_CLOEXEC);
  if (file < 0)
    return false;
  const ssize_t written = write(file, cut.data(), cut.size());
  close(file);
  return written == ssize_t(cut.size());
}

std::string getThreadName(uint32_t threadID)
{
  const int file = open(getThreadCommPath(threadID).c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0)
    return std::string();
  char buffer[64];
  const ssize_t length = read(file, buffer, sizeof(buffer));
  close(file);
  if (length <= 0)
    return std::string();
  std::string name(buffer, size_t(length));
  if (!name.empty() && name.back() == '\n')
    name.pop_back();
  return name;
}

namespace {

// Nice values of the levels, from idle to time-critical.
const int cPriorityNiceValues[] = {19, 10, 5, 0, -5, -10, -20};
const int cNbPriorities = int(sizeof(cPriorityNiceValues) / sizeof(cPriorityNiceValues[0]));

} // namespace

bool setCurrentThreadPriority(OvThreadPriority priority)
{
  if (int(priority) < 0 || int(priority) >= cNbPriorities)
    return false;
  // On Linux the nice value of PRIO_PROCESS with a thread id is that thread's alone.
  return setpriority(PRIO_PROCESS, id_t(getCurrentThreadID()), cPriorityNiceValues[priority]) == 0;
}

OvThreadPriority getCurrentThreadPriority()
{
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, id_t(getCurrentThreadID()));
  if (nice == -1 && errno != 0)
    return eThreadPriorityNormal;
  int nearest = 0;
  for (int level = 1; level < cNbPriorities; ++level) {
    if (std::abs(cPriorityNiceValues[level] - nice) < std::abs(cPriorityNiceValues[nearest] - nice))
      nearest = level;
  }
  return OvThreadPriority(nearest);
}

bool setCurrentThreadAffinity(uint64_t mask)
{
  if (mask == 0)
    return false;
  cpu_set_t processors;
  CPU_ZERO(&processors);
  for (int processor = 0; processor < 64 && processor < CPU_SETSIZE; ++processor) {
    if (mask & (uint64_t(1) << processor))
      CPU_SET(processor, &processors);
  }
  return pthread_setaffinity_np(pthread_self(), sizeof(processors), &processors) == 0;
}

uint64_t getCurrentThreadAffinity()
{
  cpu_set_t processors;
  CPU_ZERO(&processors);
  if (pthread_getaffinity_np(pthread_self(), sizeof(processors), &processors) != 0)
    return 0;
  uint64_t mask = 0;
  for (int processor = 0; processor < 64 && processor < CPU_SETSIZE; ++processor) {
    if (CPU_ISSET(processor, &processors))
      mask |= uint64_t(1) << processor;
  }
  return mask;
}

// ---------------------------------------------------------------------------------------
// Recursive locks

struct OvMutexObject
{
  pthread_mutex_t mMutex;
};

OvMutexHandle createRecursiveMutex()
{
  OvMutexObject* mutex = new OvMutexObject;
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&mutex->mMutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  return mutex;
}

void destroyMutex(OvMutexHandle mutex)
{
  if (mutex == nullptr)
    return;
  pthread_mutex_destroy(&mutex->mMutex);
  delete mutex;
}

void lockMutex(OvMutexHandle mutex)
{
  pthread_mutex_lock(&mutex->mMutex);
}

bool unlockMutex(OvMutexHandle mutex)
{
  // A recursive mutex checks its owner: a thread that does not hold it gets EPERM.
  return pthread_mutex_unlock(&mutex->mMutex) == 0;
}

// ---------------------------------------------------------------------------------------
// Events
//
// Linux has no wait on several events at once, so every event and every pending wait
// share one lock. A wait registers itself; each change of an event looks at the waits
// that name it and releases those it satisfies at that moment. That gives a pulse its
// meaning: it releases exactly the waits that were pending when it happened.

struct OvEventObject
{
  bool mIsActive;
};

namespace {

const int cNotSatisfied = -3;

struct EventWait
{
  const OvEventHandle* mEvents;
  int mCount;
  bool mAll;
  pthread_cond_t mReleased;
  bool mIsReleased;
  int mResult;
};

struct EventRegistry
{
  EventRegistry() { pthread_mutex_init(&mMutex, nullptr); }

  pthread_mutex_t mMutex;
  std::vector<EventWait*> mWaits;
};

// Never destroyed: events held by static objects may outlive every other static.
EventRegistry& getEventRegistry()
{
  static EventRegistry* registry = new EventRegistry;
  return *registry;
}

// What the wait would answer now, with pulsed (when not null) counted as active.
int evaluateWait(const EventWait& wait, const OvEventObject* pulsed)
{
  for (int index = 0; index < wait.mCount; ++index) {
    const OvEventObject* event = wait.mEvents[index];
    const bool active = event->mIsActive || event == pulsed;
    if (wait.mAll && !active)
      return cNotSatisfied;
    if (!wait.mAll && active)
      return index;
  }
  return wait.mAll ? 0 : cNotSatisfied;
}

bool waitNames(const EventWait& wait, const OvEventObject* event)
{
  return std::find(wait.mEvents, wait.mEvents + wait.mCount, event) != wait.mEvents + wait.mCount;
}

void releaseWait(EventWait& wait, int result)
{
  wait.mIsReleased = true;
  wait.mResult = result;
  pthread_cond_signal(&wait.mReleased);
}

// Called with the registry's lock held.
void releaseSatisfiedWaits(EventRegistry& registry, const OvEventObject* event, const OvEventObject* pulsed)
{
  for (EventWait* wait : registry.mWaits) {
    if (wait->mIsReleased || !waitNames(*wait, event))
      continue;
    const int result = evaluateWait(*wait, pulsed);
    if (result != cNotSatisfied)
      releaseWait(*wait, result);
  }
}

} // namespace

OvEventHandle createEvent()
{
  OvEventObject* event = new OvEventObject;
  event->mIsActive = false;
  return event;
}

void destroyEvent(OvEventHandle event)
{
  if (event == nullptr)
    return;
  EventRegistry& registry = getEventRegistry();
  pthread_mutex_lock(&registry.mMutex);
  releaseSatisfiedWaits(registry, event, event);
  // A wait that still needs this event could never be satisfied: it fails rather than
  // holding on to a freed event.
  for (EventWait* wait : registry.mWaits) {
    if (!wait->mIsReleased && waitNames(*wait, event))
      releaseWait(*wait, cWaitFailed);
  }
  pthread_mutex_unlock(&registry.mMutex);
  delete event;
}

void setEventActive(OvEventHandle event, bool active)
{
  if (event == nullptr)
    return;
  EventRegistry& registry = getEventRegistry();
  pthread_mutex_lock(&registry.mMutex);
  event->mIsActive = active;
  if (active)
    releaseSatisfiedWaits(registry, event, nullptr);
  pthread_mutex_unlock(&registry.mMutex);
}

void pulseEvent(OvEventHandle event)
{
  if (event == nullptr)
    return;
  EventRegistry& registry = getEventRegistry();
  pthread_mutex_lock(&registry.mMutex);
  releaseSatisfiedWaits(registry, event, event);
  event->mIsActive = false;
  pthread_mutex_unlock(&registry.mMutex);
}

int waitForEvents(const OvEventHandle* events, int count, bool all, int timeoutMilliseconds)
{
  if (events == nullptr || count <= 0)
    return cWaitFailed;
  for (int index = 0; index < count; ++index) {
    if (events[index] == nullptr)
      return cWaitFailed;
  }

  EventRegistry& registry = getEventRegistry();
  EventWait wait;
  wait.mEvents = events;
  wait.mCount = count;
  wait.mAll = all;
  wait.mIsReleased = false;
  wait.mResult = cWaitTimedOut;

  pthread_mutex_lock(&registry.mMutex);
  const int immediate = evaluateWait(wait, nullptr);
  if (immediate != cNotSatisfied || timeoutMilliseconds == 0) {
    pthread_mutex_unlock(&registry.mMutex);
    return immediate != cNotSatisfied ? immediate : cWaitTimedOut;
  }

  initializeCondition(&wait.mReleased);
  registry.mWaits.push_back(&wait);
  const timespec deadline = getDeadline(std::max(timeoutMilliseconds, 0));
  while (!wait.mIsReleased) {
    if (timeoutMilliseconds < 0)
      pthread_cond_wait(&wait.mReleased, &registry.mMutex);
    else if (pthread_cond_timedwait(&wait.mReleased, &registry.mMutex, &deadline) == ETIMEDOUT)
      break;
  }
  registry.mWaits.erase(std::find(registry.mWaits.begin(), registry.mWaits.end(), &wait));
  const int result = wait.mIsReleased ? wait.mResult : cWaitTimedOut;
  pthread_mutex_unlock(&registry.mMutex);
  pthread_cond_destroy(&wait.mReleased);
  return result;
}

// ---------------------------------------------------------------------------------------
// Thread-local slots

static_assert(sizeof(pthread_key_t) == sizeof(OvThreadLocalIndex), "a slot index is a pthread key");

OvThreadLocalIndex allocateThreadLocal(int* error)
{
  pthread_key_t key;
  const int result = pthread_key_create(&key, nullptr);
  if (error != nullptr)
    *error = result;
  if (result != 0)
    return cInvalidThreadLocalIndex;
  return OvThreadLocalIndex(key);
}

void freeThreadLocal(OvThreadLocalIndex index)
{
  if (index != cInvalidThreadLocalIndex)
    pthread_key_delete(pthread_key_t(index));
}

void* getThreadLocalValue(OvThreadLocalIndex index)
{
  if (index == cInvalidThreadLocalIndex)
    return nullptr;
  return pthread_getspecific(pthread_key_t(index));
}

bool setThreadLocalValue(OvThreadLocalIndex index, void* value)
{
  if (index == cInvalidThreadLocalIndex)
    return false;
  return pthread_setspecific(pthread_key_t(index), value) == 0;
}

// ---------------------------------------------------------------------------------------

std::string getErrorMessage(int error)
{
  char buffer[256];
  // The GNU form: answers a pointer to the message, in the buffer or a static string.
  return std::string(strerror_r(error, buffer, sizeof(buffer)));
}

} // namespace Platform
} // namespace OvFoundation
