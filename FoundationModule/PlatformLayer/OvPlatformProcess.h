#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <string>
#include <vector>

// The platform layer: the process environment, other processes, processor times, memory
// and rights. Nothing here goes through a shell; a process is only ever addressed by the
// id its caller names.
namespace OvFoundation {
namespace Platform {

// ---------------------------------------------------------------------------------------
// Environment: one copy per process, shared with the C library's getenv.

// The separator of list-valued variables such as PATH and LD_LIBRARY_PATH.
const char cEnvironmentListSeparator = ':';

// False when the variable is not set; value is then left empty.
OV_FOUNDATION_API bool getEnvironment(const std::string& name, std::string& value);
// False for a name the system refuses (empty or holding '=') or when memory runs out.
OV_FOUNDATION_API bool setEnvironment(const std::string& name, const std::string& value);
// Removing a variable that is not set succeeds.
OV_FOUNDATION_API bool unsetEnvironment(const std::string& name);

// ---------------------------------------------------------------------------------------
// Processes

struct OvProcessEntry
{
  uint32_t mProcessId = 0;
  uint32_t mParentProcessId = 0;
};

OV_FOUNDATION_API uint32_t getCurrentProcessID();

// Every process that is still running (ended processes whose parent has not collected them
// yet are left out), in the order in which the system lists them. False when the list
// cannot be read; entries is cleared first in any case.
OV_FOUNDATION_API bool listProcesses(std::vector<OvProcessEntry>& entries);

struct OvProcessObject;
typedef OvProcessObject* OvProcessHandle;

// Results of waitForProcess. The values are those the engine's messages have always shown
// for an ended process, a time-out and a failed wait.
const uint32_t cProcessWaitEnded = 0;
const uint32_t cProcessWaitTimedOut = 258;
const uint32_t cProcessWaitFailed = 0xFFFFFFFFu;

// A handle on the running process with that id, fixed to that process: should the id be
// given to a new process later, the handle still means the old one. Null, with the
// system's error number in error, when no process has the id (ids outside 1 to 2^31 - 1
// name no single process, as do the ids of threads that do not lead a process).
OV_FOUNDATION_API OvProcessHandle openProcess(uint64_t processId, int* error = nullptr);
// Ends the process at once (it cannot catch or ignore this). False, with the system's error
// number, when the system refuses (another user's process) or the handle is null.
OV_FOUNDATION_API bool terminateProcess(OvProcessHandle process, int* error = nullptr);
// Waits at most timeoutMilliseconds (0 only looks; negative counts as 0, so a wait always
// ends) for the process to end. Answers one of the three results above.
OV_FOUNDATION_API uint32_t waitForProcess(OvProcessHandle process, int timeoutMilliseconds, int* error = nullptr);
// A null handle does nothing.
OV_FOUNDATION_API void closeProcess(OvProcessHandle process);

// ---------------------------------------------------------------------------------------
// Processor times, in units of 100 nanoseconds. False when they cannot be read; the
// arguments are left unchanged then.

// Of the calling process, all its threads together.
OV_FOUNDATION_API bool getProcessTimes(uint64_t& kernelTime, uint64_t& userTime);
// Of any thread of the system, by its kernel id. A thread read from itself is read to the
// microsecond, any other thread to the system clock tick (10 ms), so one thread should
// always be sampled from the same thread.
OV_FOUNDATION_API bool getThreadTimes(uint32_t threadId, uint64_t& kernelTime, uint64_t& userTime);
// Summed over all processors since the system started; the kernel time includes the time
// the processors spent idle or waiting for input and output.
OV_FOUNDATION_API bool getSystemTimes(uint64_t& kernelTime, uint64_t& userTime);

// ---------------------------------------------------------------------------------------

// The bytes the calling process has committed: its private writable memory and its stacks,
// the memory that the system must be able to back. False when it cannot be read.
OV_FOUNDATION_API bool getCommittedMemory(int64_t& bytes);

// Whether the calling process runs with administrator rights. The rule: the effective user
// is root (uid 0), or one of the process's own groups (effective or supplementary) is one
// of the groups through which Debian and its relatives hand out administration: "sudo"
// or "wheel" ("adm" only reads logs and grants nothing). Group membership is taken from the process's credentials, as the
// system checks it, not from the group file.
OV_FOUNDATION_API bool isAdministrator();

} // namespace Platform
} // namespace OvFoundation
