#include "SystemPackage/OvProcessFunctions.h"

#include "PlatformLayer/OvPlatformProcess.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <set>

namespace OvFoundation {

namespace {

// Each outcome of a kill is one line on the standard output, flushed at once so that it
// keeps its place among the lines of the processes the kill ends.
__attribute__((format(printf, 1, 2))) void tellKill(const char* format, ...)
{
  std::va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::fflush(stdout);
}

uint64_t toCount(const FILETIME& time)
{
  return uint64_t(time.dwLowDateTime) | (uint64_t(time.dwHighDateTime) << 32);
}

void fromCount(uint64_t count, FILETIME& time)
{
  time.dwLowDateTime = uint32_t(count);
  time.dwHighDateTime = uint32_t(count >> 32);
}

// Unsigned arithmetic: a sample pair handed to another subject gives a wrapped difference,
// never undefined behaviour.
uint64_t advance(uint64_t kernel, uint64_t user, FILETIME& kernelTime, FILETIME& userTime)
{
  const uint64_t elapsed = (kernel - toCount(kernelTime)) + (user - toCount(userTime));
  fromCount(kernel, kernelTime);
  fromCount(user, userTime);
  return elapsed;
}

const int cTerminationWaitMilliseconds = 2000;

// Process ids are positive values of a signed 32-bit type: 0 and the values whose sign bit
// is set address groups of processes (and pid 0 is the parent of init and of the kernel's
// threads, whose descendants are every process of the system).
bool namesOneProcess(unsigned long processId)
{
  return processId != 0 && processId <= (unsigned long)INT_MAX;
}

} // namespace

std::string getEnvironmentVariable(const std::string& name)
{
  std::string value;
  Platform::getEnvironment(name, value);
  return value;
}

void setEnvironmentVariable(const std::string& name, const std::string& value)
{
  if (value.empty())
    Platform::unsetEnvironment(name);
  else
    Platform::setEnvironment(name, value);
}

void appendEnvironmentVariable(const std::string& name, const std::string& value, bool atEnd)
{
  const std::string current = getEnvironmentVariable(name);
  if (current.empty())
    setEnvironmentVariable(name, value);
  else if (atEnd)
    setEnvironmentVariable(name, current + Platform::cEnvironmentListSeparator + value);
  else
    setEnvironmentVariable(name, value + Platform::cEnvironmentListSeparator + current);
}

void getChildrenProcessIds(unsigned long processId, std::vector<unsigned long>& ids)
{
  ids.clear();
  std::vector<Platform::OvProcessEntry> processes;
  if (!Platform::listProcesses(processes))
    return;
  for (const Platform::OvProcessEntry& process : processes)
    if (process.mParentProcessId == processId)
      ids.push_back(process.mProcessId);
}

void killProcess(unsigned long processId, bool withChildren)
{
  if (withChildren && namesOneProcess(processId)) {
    // Each round ends the children listed; a child that cannot be ended stays listed, so
    // the rounds stop once a listing holds no child that was not tried before.
    std::set<unsigned long> tried;
    std::vector<unsigned long> children;
    getChildrenProcessIds(processId, children);
    while (!children.empty()) {
      bool anyNew = false;
      for (unsigned long child : children) {
        if (!tried.insert(child).second)
          continue;
        anyNew = true;
        killProcess(child, true);
      }
      if (!anyNew)
        break;
      getChildrenProcessIds(processId, children);
    }
  }

  int error = 0;
  Platform::OvProcessHandle process = Platform::openProcess(processId, &error);
  if (process == nullptr) {
    tellKill("Cant't OpenProcess for PID %lu, Reason %u\n", processId, unsigned(error));
    return;
  }
  if (!Platform::terminateProcess(process, &error)) {
    tellKill("Cant't TerminateProcess for PID %lu, Reason %u\n", processId, unsigned(error));
    Platform::closeProcess(process);
    return;
  }
  error = 0;
  const uint32_t result = Platform::waitForProcess(process, cTerminationWaitMilliseconds, &error);
  if (result == Platform::cProcessWaitEnded)
    tellKill("Process %lu Terminated\n", processId);
  else
    tellKill("Failed to Wait for Process Termination for PID %lu, RetVal %u Reason %u\n", processId, unsigned(result),
             unsigned(error));
  Platform::closeProcess(process);
}

int64_t getMemoryUsage()
{
  int64_t bytes = 0;
  if (!Platform::getCommittedMemory(bytes))
    return 0;
  return bytes;
}

uint64_t getProcessElapsedTime(FILETIME& kernelTime, FILETIME& userTime)
{
  uint64_t kernel = 0, user = 0;
  if (!Platform::getProcessTimes(kernel, user))
    return 0;
  return advance(kernel, user, kernelTime, userTime);
}

uint64_t getThreadElapsedTime(unsigned long& threadId, FILETIME& kernelTime, FILETIME& userTime)
{
  uint64_t kernel = 0, user = 0;
  if (threadId > UINT32_MAX || !Platform::getThreadTimes(uint32_t(threadId), kernel, user))
    return 0;
  return advance(kernel, user, kernelTime, userTime);
}

uint64_t getSystemElapsedTime(FILETIME& kernelTime, FILETIME& userTime)
{
  uint64_t kernel = 0, user = 0;
  if (!Platform::getSystemTimes(kernel, user))
    return 0;
  return advance(kernel, user, kernelTime, userTime);
}

bool isRunAsAdmin()
{
  return Platform::isAdministrator();
}

} // namespace OvFoundation
