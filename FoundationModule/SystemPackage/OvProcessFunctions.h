#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <string>
#include <vector>

// The process environment and what the system knows of processes, threads and the machine.
// These functions keep no state and take no lock; each call asks the system afresh.
namespace OvFoundation {

// A processor-time sample in units of 100 ns, as a 64-bit count kept in two 32-bit
// halves, low half first. A caller starts a pair of them at zero and hands the same pair to
// every call of one sampling function.
struct FILETIME
{
  uint32_t dwLowDateTime = 0;
  uint32_t dwHighDateTime = 0;
};

// The value of the variable; empty when it is not set or set to the empty string.
OV_FOUNDATION_API std::string getEnvironmentVariable(const std::string& name);

// Seen by getEnvironmentVariable, by getenv and by the processes started afterwards. The
// empty value removes the variable, as the C library's putenv does; a name the system
// refuses changes nothing.
OV_FOUNDATION_API void setEnvironmentVariable(const std::string& name, const std::string& value);

// Adds value to the list held in the variable, at its end or in front, with the system's
// list separator (':'). An unset or empty variable becomes value alone. A value already in
// the list is added again.
OV_FOUNDATION_API void appendEnvironmentVariable(const std::string& name, const std::string& value, bool atEnd);

// Clears ids, then appends the id of every running process whose parent is processId, in
// the order in which the system lists processes; empty when the list cannot be read.
OV_FOUNDATION_API void getChildrenProcessIds(unsigned long processId, std::vector<unsigned long>& ids);

// Ends the process with that id, after all its descendants, deepest first, when
// withChildren is set; waits up to 2 s for each. Each process tried gives one line on the
// standard output: "Process <id> Terminated", or the failure ("Cant't OpenProcess for PID
// <id>, Reason <error>", "Cant't TerminateProcess for PID <id>, Reason <error>", "Failed to
// Wait for Process Termination for PID <id>, RetVal <result> Reason <error>"); nothing goes
// to the report handlers. An id that names no single process (0, or beyond the range of
// process ids) ends nothing, not even processes whose parent id it happens to be.
OV_FOUNDATION_API void killProcess(unsigned long processId, bool withChildren);

// The bytes this process has committed (private writable memory and stacks); 0 when they
// cannot be read.
OV_FOUNDATION_API int64_t getMemoryUsage();

// Processor time consumed since the sample held in the two arguments, which then receive
// the new sample: the first call with zeroed arguments gives the whole time so far. 0, with
// the arguments unchanged, when the times cannot be read.
OV_FOUNDATION_API uint64_t getProcessElapsedTime(FILETIME& kernelTime, FILETIME& userTime);
// The same for one thread of the system, by its id (only read). A thread's pair of samples
// should always be taken from the same thread: see Platform::getThreadTimes.
OV_FOUNDATION_API uint64_t getThreadElapsedTime(unsigned long& threadId, FILETIME& kernelTime, FILETIME& userTime);
// The same for the whole machine, summed over its processors; kernel time includes idle time.
OV_FOUNDATION_API uint64_t getSystemElapsedTime(FILETIME& kernelTime, FILETIME& userTime);

// Whether this process runs with administrator rights: see Platform::isAdministrator for
// the rule.
OV_FOUNDATION_API bool isRunAsAdmin();

} // namespace OvFoundation
