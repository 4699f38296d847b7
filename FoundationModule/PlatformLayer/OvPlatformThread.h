#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <string>
#include <string_view>

// The platform layer: threads, recursive locks, events and thread-local slots.
// Every handle here is opaque; the system objects behind them never show in a header.
namespace OvFoundation {
namespace Platform {

// ---------------------------------------------------------------------------------------
// Threads

struct OvThreadObject;
typedef OvThreadObject* OvThreadHandle;

typedef void (*OvThreadEntry)(void* argument);

// The kernel's thread ids are below 2^22 (pid_max), so they fit the engine's 32-bit ids;
// they are unique in the system while the thread lives. 0 is never a thread's id.
OV_FOUNDATION_API uint32_t getCurrentThreadID();

// Runs entry(argument) on a new thread. A stack size of 0 takes the system default; other
// sizes are rounded up to what the system accepts (at least its minimum, whole pages).
// The new thread's id is known, and stored in threadID when given, before this returns and
// before the entry starts. Null when the system creates no thread.
OV_FOUNDATION_API OvThreadHandle createThread(OvThreadEntry entry, void* argument, unsigned stackSize,
                                              uint32_t* threadID = nullptr);

// Waits until the entry of the thread has returned. A negative time-out waits without
// limit. True when the entry has returned; false on time-out or for a null handle.
OV_FOUNDATION_API bool waitForThread(OvThreadHandle thread, int timeoutMilliseconds);

// Reclaims the thread and frees the handle: waits without limit for the entry to return
// (a thread is never killed), then joins it. A null handle does nothing.
OV_FOUNDATION_API void closeThread(OvThreadHandle thread);

// Gives the handle up without waiting: the thread is reclaimed, and the handle freed, once
// its entry has returned, by the thread itself (at once when it already has). For a thread
// that must let go of its own handle, which it cannot wait for. A null handle does nothing.
OV_FOUNDATION_API void detachThread(OvThreadHandle thread);

// Negative lengths sleep not at all.
OV_FOUNDATION_API void sleepThread(int milliseconds);
OV_FOUNDATION_API void yieldThread();

// The longest thread name the system keeps, in bytes, without the terminating NUL.
const unsigned cMaxThreadNameLength = 15;

// The name cut to cMaxThreadNameLength bytes, never inside a UTF-8 sequence.
OV_FOUNDATION_API std::string cutThreadName(std::string_view name);

// Names any thread of this process for debuggers and system tools, cut as above.
// False when the thread is unknown or the system refuses.
OV_FOUNDATION_API bool setThreadName(uint32_t threadID, const std::string& name);

// The name the system keeps for a thread of this process; empty when it is unknown.
OV_FOUNDATION_API std::string getThreadName(uint32_t threadID);

// Scheduling levels of the calling thread. Linux schedules ordinary threads by their nice
// value only, so the levels map onto nice values; raising a thread above normal needs the
// right to do so (CAP_SYS_NICE) and otherwise fails.
enum OvThreadPriority : int32_t
{
  eThreadPriorityIdle = 0,
  eThreadPriorityLowest = 1,
  eThreadPriorityBelowNormal = 2,
  eThreadPriorityNormal = 3,
  eThreadPriorityAboveNormal = 4,
  eThreadPriorityHighest = 5,
  eThreadPriorityTimeCritical = 6
};

OV_FOUNDATION_API bool setCurrentThreadPriority(OvThreadPriority priority);
// The level nearest to the calling thread's nice value.
OV_FOUNDATION_API OvThreadPriority getCurrentThreadPriority();

// Processors the calling thread may run on, bit i for processor i (the first 64 only).
// An empty mask is refused. getCurrentThreadAffinity answers 0 on failure.
OV_FOUNDATION_API bool setCurrentThreadAffinity(uint64_t mask);
OV_FOUNDATION_API uint64_t getCurrentThreadAffinity();

// ---------------------------------------------------------------------------------------
// Recursive locks: the owning thread may lock again; each lock needs its unlock.

struct OvMutexObject;
typedef OvMutexObject* OvMutexHandle;

OV_FOUNDATION_API OvMutexHandle createRecursiveMutex();
// The lock must not be held.
OV_FOUNDATION_API void destroyMutex(OvMutexHandle mutex);
OV_FOUNDATION_API void lockMutex(OvMutexHandle mutex);
// False when the calling thread does not hold the lock; nothing changes then.
OV_FOUNDATION_API bool unlockMutex(OvMutexHandle mutex);

// ---------------------------------------------------------------------------------------
// Events with manual reset: an active event satisfies every wait until it is made inactive.

struct OvEventObject;
typedef OvEventObject* OvEventHandle;

// Results of waitForEvents besides the index of the event that satisfied the wait.
const int cWaitTimedOut = -1;
const int cWaitFailed = -2;

// A new event, inactive.
OV_FOUNDATION_API OvEventHandle createEvent();
// Pulses the event, fails every wait that still needs it, and frees it.
OV_FOUNDATION_API void destroyEvent(OvEventHandle event);
OV_FOUNDATION_API void setEventActive(OvEventHandle event, bool active);
// Releases the waits that this event satisfies at this moment and leaves it inactive.
OV_FOUNDATION_API void pulseEvent(OvEventHandle event);

// Waits until one of the events (all of them at once, when all is true) is active. Answers
// the lowest index of an active event (0 when all is true), cWaitTimedOut when the time-out
// passed, or cWaitFailed for an empty or null array, a null event, or an event destroyed
// during the wait. A negative time-out waits without limit; 0 only looks.
OV_FOUNDATION_API int waitForEvents(const OvEventHandle* events, int count, bool all, int timeoutMilliseconds);

// ---------------------------------------------------------------------------------------
// Thread-local slots: one pointer per thread, null until set.

typedef unsigned OvThreadLocalIndex;
const OvThreadLocalIndex cInvalidThreadLocalIndex = ~0u;

// A new slot, or cInvalidThreadLocalIndex with the system's error number stored in error.
OV_FOUNDATION_API OvThreadLocalIndex allocateThreadLocal(int* error = nullptr);
// An invalid index does nothing.
OV_FOUNDATION_API void freeThreadLocal(OvThreadLocalIndex index);
// Null for an invalid index.
OV_FOUNDATION_API void* getThreadLocalValue(OvThreadLocalIndex index);
// False for an invalid index or when the system cannot store the value.
OV_FOUNDATION_API bool setThreadLocalValue(OvThreadLocalIndex index, void* value);

// ---------------------------------------------------------------------------------------

// The system's message for an error number. Library code never sets a locale, so this is
// the message of the C locale.
OV_FOUNDATION_API std::string getErrorMessage(int error);

} // namespace Platform
} // namespace OvFoundation
