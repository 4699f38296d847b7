#include "PlatformLayer/OvPlatformProcess.h"

#include "OvProcStat.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

namespace OvFoundation {
namespace Platform {

namespace {

// Processor times travel in units of 100 ns.
const uint64_t cUnitsPerSecond = 10000000;
const uint64_t cUnitsPerMicrosecond = 10;

// Reads a small file of /proc whole. False when it cannot be opened or read.
bool readProcFile(const std::string& path, std::string& content)
{
  content.clear();
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0)
    return false;
  char buffer[4096];
  bool ok = true;
  for (;;) {
    const ssize_t count = read(file, buffer, sizeof(buffer));
    if (count < 0) {
      if (errno == EINTR)
        continue;
      ok = false;
      break;
    }
    if (count == 0)
      break;
    content.append(buffer, size_t(count));
  }
  close(file);
  return ok;
}

using ProcStat::parseUnsigned;
using ProcStat::splitStatFields;
using ProcStat::statIndex;

bool readStat(const std::string& path, std::vector<std::string>& fields)
{
  std::string line;
  return readProcFile(path, line) && splitStatFields(line, fields);
}

std::string processPath(uint64_t processId)
{
  return "/proc/" + std::to_string(processId);
}

// 'Z' (ended, not yet collected by its parent) and 'X' (being removed) no longer run.
bool isEndedState(const std::string& state)
{
  return state == "Z" || state == "X";
}

uint64_t ticksToUnits(uint64_t ticks)
{
  static const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  if (ticksPerSecond <= 0)
    return 0;
  return ticks * (cUnitsPerSecond / uint64_t(ticksPerSecond));
}

uint64_t timevalToUnits(const timeval& value)
{
  return (uint64_t(value.tv_sec) * 1000000 + uint64_t(value.tv_usec)) * cUnitsPerMicrosecond;
}

int64_t monotonicMilliseconds()
{
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The process's start time in clock ticks since boot: with the id it names one process
// for good, since an id is only reused after its process has gone.
bool readStartTime(uint64_t processId, uint64_t& startTime, bool& ended)
{
  std::vector<std::string> fields;
  if (!readStat(processPath(processId) + "/stat", fields) || fields.size() <= statIndex(22))
    return false;
  ended = isEndedState(fields[0]);
  return parseUnsigned(fields[statIndex(22)], startTime);
}

// The id of the process the task belongs to; a thread that does not lead its process has
// its own entry under /proc as well, which must not be taken for a process.
bool isProcessLeader(uint64_t processId)
{
  std::string status;
  if (!readProcFile(processPath(processId) + "/status", status))
    return false;
  const size_t key = status.find("\nTgid:");
  if (key == std::string::npos)
    return false;
  size_t position = key + 6;
  while (position < status.size() && (status[position] == ' ' || status[position] == '\t'))
    ++position;
  const size_t end = status.find('\n', position);
  uint64_t group = 0;
  return parseUnsigned(status.substr(position, end - position), group) && group == processId;
}

// Called through syscall(): the C library's header for them lacks C linkage in the
// releases that Debian 12 ships.
int openProcessDescriptor(pid_t processId)
{
  return int(syscall(SYS_pidfd_open, processId, 0u));
}

int signalProcessDescriptor(int descriptor, int signal)
{
  return int(syscall(SYS_pidfd_send_signal, descriptor, signal, nullptr, 0u));
}

void setError(int* error, int value)
{
  if (error != nullptr)
    *error = value;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Environment

bool getEnvironment(const std::string& name, std::string& value)
{
  value.clear();
  // Copied at once: the storage behind getenv's answer belongs to the environment.
  const char* found = std::getenv(name.c_str());
  if (found == nullptr)
    return false;
  value = found;
  return true;
}

bool setEnvironment(const std::string& name, const std::string& value)
{
  return setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool unsetEnvironment(const std::string& name)
{
  return unsetenv(name.c_str()) == 0;
}

// ---------------------------------------------------------------------------------------
// Processes

uint32_t getCurrentProcessID()
{
  return static_cast<uint32_t>(getpid());
}

bool listProcesses(std::vector<OvProcessEntry>& entries)
{
  entries.clear();
  DIR* directory = opendir("/proc");
  if (directory == nullptr)
    return false;
  std::vector<std::string> fields;
  while (const dirent* entry = readdir(directory)) {
    uint64_t id = 0;
    if (!parseUnsigned(entry->d_name, id) || id > UINT32_MAX)
      continue;
    // A process that ends while the list is read simply drops out of it.
    uint64_t parent = 0;
    if (!readStat(processPath(id) + "/stat", fields) || fields.size() <= statIndex(4) || isEndedState(fields[0]) ||
        !parseUnsigned(fields[statIndex(4)], parent))
      continue;
    OvProcessEntry process;
    process.mProcessId = uint32_t(id);
    process.mParentProcessId = uint32_t(parent);
    entries.push_back(process);
  }
  closedir(directory);
  return true;
}

// A process descriptor where the kernel has them (Linux 5.3 on). Without them the handle
// keeps the id with the start time of its process, which tells a reused id apart.
struct OvProcessObject
{
  pid_t mProcessId = 0;
  int mDescriptor = -1;
  uint64_t mStartTime = 0;
};

OvProcessHandle openProcess(uint64_t processId, int* error)
{
  // 0 and the negative values of pid_t address groups of processes, never one process.
  if (processId == 0 || processId > uint64_t(INT_MAX)) {
    setError(error, ESRCH);
    return nullptr;
  }
  OvProcessObject* process = new OvProcessObject;
  process->mProcessId = pid_t(processId);
  process->mDescriptor = openProcessDescriptor(process->mProcessId);
  if (process->mDescriptor >= 0)
    return process;
  // Without the system call (old kernels, or a sandbox that filters it out) the id is
  // checked by hand.
  if (errno != ENOSYS && errno != EPERM) {
    setError(error, errno);
    delete process;
    return nullptr;
  }

  bool ended = false;
  if (!isProcessLeader(processId) || !readStartTime(processId, process->mStartTime, ended)) {
    setError(error, ESRCH);
    delete process;
    return nullptr;
  }
  return process;
}

bool terminateProcess(OvProcessHandle process, int* error)
{
  if (process == nullptr) {
    setError(error, EINVAL);
    return false;
  }
  if (process->mDescriptor >= 0) {
    if (signalProcessDescriptor(process->mDescriptor, SIGKILL) == 0)
      return true;
    setError(error, errno);
    return false;
  }

  uint64_t startTime = 0;
  bool ended = false;
  if (!readStartTime(uint64_t(process->mProcessId), startTime, ended) || startTime != process->mStartTime) {
    setError(error, ESRCH);
    return false;
  }
  if (kill(process->mProcessId, SIGKILL) == 0)
    return true;
  setError(error, errno);
  return false;
}

uint32_t waitForProcess(OvProcessHandle process, int timeoutMilliseconds, int* error)
{
  if (process == nullptr) {
    setError(error, EINVAL);
    return cProcessWaitFailed;
  }
  const int64_t deadline = monotonicMilliseconds() + (timeoutMilliseconds > 0 ? timeoutMilliseconds : 0);

  if (process->mDescriptor >= 0) {
    // The descriptor becomes readable when the process has ended.
    for (;;) {
      const int64_t remaining = deadline - monotonicMilliseconds();
      pollfd wait = {process->mDescriptor, POLLIN, 0};
      const int result = poll(&wait, 1, remaining > 0 ? int(remaining) : 0);
      if (result > 0)
        return cProcessWaitEnded;
      if (result == 0)
        return cProcessWaitTimedOut;
      if (errno != EINTR) {
        setError(error, errno);
        return cProcessWaitFailed;
      }
    }
  }

  // Without descriptors the state is looked at every few milliseconds.
  const int cPollMilliseconds = 5;
  for (;;) {
    uint64_t startTime = 0;
    bool ended = false;
    if (!readStartTime(uint64_t(process->mProcessId), startTime, ended) || ended || startTime != process->mStartTime)
      return cProcessWaitEnded;
    const int64_t remaining = deadline - monotonicMilliseconds();
    if (remaining <= 0)
      return cProcessWaitTimedOut;
    const int64_t step = remaining < cPollMilliseconds ? remaining : cPollMilliseconds;
    timespec pause = {0, long(step) * 1000000L};
    nanosleep(&pause, nullptr);
  }
}

void closeProcess(OvProcessHandle process)
{
  if (process == nullptr)
    return;
  if (process->mDescriptor >= 0)
    close(process->mDescriptor);
  delete process;
}

// ---------------------------------------------------------------------------------------
// Processor times

bool getProcessTimes(uint64_t& kernelTime, uint64_t& userTime)
{
  rusage usage;
  if (getrusage(RUSAGE_SELF, &usage) != 0)
    return false;
  kernelTime = timevalToUnits(usage.ru_stime);
  userTime = timevalToUnits(usage.ru_utime);
  return true;
}

bool getThreadTimes(uint32_t threadId, uint64_t& kernelTime, uint64_t& userTime)
{
  if (threadId == 0)
    return false;
  if (threadId == uint32_t(gettid())) {
    rusage usage;
    if (getrusage(RUSAGE_THREAD, &usage) != 0)
      return false;
    kernelTime = timevalToUnits(usage.ru_stime);
    userTime = timevalToUnits(usage.ru_utime);
    return true;
  }

  // The task entry under its own process's folder holds the thread's times alone; the
  // folder /proc/<id> of a thread would give those of its whole process.
  const std::string id = std::to_string(threadId);
  std::vector<std::string> fields;
  uint64_t user = 0, kernel = 0;
  if (!readStat("/proc/" + id + "/task/" + id + "/stat", fields) || fields.size() <= statIndex(15) ||
      !parseUnsigned(fields[statIndex(14)], user) || !parseUnsigned(fields[statIndex(15)], kernel))
    return false;
  kernelTime = ticksToUnits(kernel);
  userTime = ticksToUnits(user);
  return true;
}

bool getSystemTimes(uint64_t& kernelTime, uint64_t& userTime)
{
  std::string content;
  uint64_t user = 0, kernel = 0;
  if (!readProcFile("/proc/stat", content) || !ProcStat::parseSystemTimes(content, user, kernel))
    return false;
  userTime = ticksToUnits(user);
  kernelTime = ticksToUnits(kernel);
  return true;
}

// ---------------------------------------------------------------------------------------

bool getCommittedMemory(int64_t& bytes)
{
  // statm: size resident shared text lib data dt, in pages; "data" counts the private
  // writable mappings and the stacks.
  std::string content;
  if (!readProcFile("/proc/self/statm", content))
    return false;
  size_t position = 0;
  std::string field;
  for (unsigned i = 0; i < 6; ++i) {
    while (position < content.size() && content[position] == ' ')
      ++position;
    const size_t stop = content.find_first_of(" \n", position);
    field = content.substr(position, stop == std::string::npos ? std::string::npos : stop - position);
    position = stop == std::string::npos ? content.size() : stop;
  }
  uint64_t pages = 0;
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (!parseUnsigned(field, pages) || pageSize <= 0 || pages > uint64_t(INT64_MAX) / uint64_t(pageSize))
    return false;
  bytes = int64_t(pages * uint64_t(pageSize));
  return true;
}

bool isAdministrator()
{
  if (geteuid() == 0)
    return true;

  std::vector<gid_t> groups(1, getegid());
  const int count = getgroups(0, nullptr);
  if (count > 0) {
    groups.resize(size_t(count) + 1);
    const int read = getgroups(count, groups.data() + 1);
    groups.resize(read > 0 ? size_t(read) + 1 : 1);
  }

  static const char* const cAdministratorGroups[] = {"sudo", "wheel"};
  std::vector<char> buffer(16384);
  for (const char* name : cAdministratorGroups) {
    group entry;
    group* found = nullptr;
    int result;
    while ((result = getgrnam_r(name, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (size_t(1) << 24))
      buffer.resize(buffer.size() * 2);
    if (result != 0 || found == nullptr)
      continue;
    for (gid_t id : groups)
      if (id == found->gr_gid)
        return true;
  }
  return false;
}

} // namespace Platform
} // namespace OvFoundation
