/*
 * Catches fatal signals, passes them to one registered handler, and supplies what such a handler
 * needs: stack capture, address lookup, local time and file output. Installing the handler does
 * the allocating and time-zone work ahead, so that little of it is left for the moment of a crash.
 * A signal enters onFatalSignal, which claims the report, calls the handler, restores the default
 * actions and raises the signal again, so that the process ends by it.
 */
#include "PlatformLayer/OvPlatformCrash.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

namespace OvFoundation {
namespace Platform {

namespace {

const int cFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::atomic<OvFatalSignalHandler> gHandler{nullptr};
// The kernel id of the thread that is reporting, 0 when none.
std::atomic<long> gReportingThread{0};
// Stored ahead by prepareLocalTime, because localtime_r may take locks and read zone data;
// getLocalTimeSignalSafe just adds it to the UTC seconds.
std::atomic<long> gUtcOffsetSeconds{0};

// Big enough for the reporting code's own frames; static so that installing allocates
// nothing either.
alignas(16) char gAlternateStack[256 * 1024];

uintptr_t instructionAddress(void* context)
{
  if (context == nullptr)
    return 0;
  const ucontext_t* machine = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<uintptr_t>(machine->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(machine->uc_mcontext.pc);
#elif defined(__i386__)
  return static_cast<uintptr_t>(machine->uc_mcontext.gregs[REG_EIP]);
#else
  (void)machine;
  return 0;
#endif
}

void onFatalSignal(int signal, siginfo_t* information, void* context)
{
  if (!claimCrashReport()) {
    // A fault while this thread reports: end at once.
    ::signal(signal, SIG_DFL);
    raise(signal);
    return;
  }
  OvFatalSignalHandler handler = gHandler.load();
  if (handler != nullptr) {
    OvFaultInfo fault;
    fault.mSignal = signal;
    // A positive si_code marks a signal the kernel raised for a fault; kill and raise give 0 or
    // less.
    fault.mReason = information != nullptr ? information->si_code : 0;
    // Only a processor fault has an instruction to name.
    if (fault.mReason > 0 && signal != SIGABRT)
      fault.mInstructionAddress = instructionAddress(context);
    handler(fault);
  }
  // The default actions must be back before the raise, or the signal would enter this function
  // again. The claim is not given back here, so a thread already waiting in claimCrashReport does
  // not start a second report.
  removeFatalSignalHandler();
  // Pending until the handler returns (the signal is blocked here); a processor fault
  // would also come again from the faulting instruction.
  raise(signal);
}

} // namespace

// The first thread swaps its kernel id in for 0 and wins. The same thread asking again gets false
// at once, since waiting for itself would never end; another thread looks again every millisecond
// until releaseCrashReport stores 0.
bool claimCrashReport()
{
  const long self = syscall(SYS_gettid);
  for (;;) {
    long expected = 0;
    if (gReportingThread.compare_exchange_strong(expected, self))
      return true;
    if (expected == self)
      return false;
    struct timespec pause = {0, 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

void releaseCrashReport()
{
  gReportingThread.store(0);
}

bool installFatalSignalHandler(OvFatalSignalHandler handler)
{
  prepareStackCapture();
  prepareLocalTime();
  gHandler.store(handler);
  // sigaltstack works per thread, so this stack serves the installing thread. It lets the handler
  // run even when that thread's own stack is used up.
  stack_t alternate{};
  alternate.ss_sp = gAlternateStack;
  alternate.ss_size = sizeof(gAlternateStack);
  alternate.ss_flags = 0;
  sigaltstack(&alternate, nullptr);
  struct sigaction action
  {
  };
  action.sa_sigaction = &onFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  // All the fatal signals are blocked on the thread while its handler runs.
  for (int signal : cFatalSignals)
    sigaddset(&action.sa_mask, signal);
  bool ok = true;
  // The call stands before the &&, so the remaining signals are still installed after one has
  // failed.
  for (int signal : cFatalSignals)
    ok = sigaction(signal, &action, nullptr) == 0 && ok;
  return ok;
}

void removeFatalSignalHandler()
{
  gHandler.store(nullptr);
  struct sigaction action
  {
  };
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal : cFatalSignals)
    sigaction(signal, &action, nullptr);
}

void prepareStackCapture()
{
  // The first walk loads the unwinder, which allocates.
  void* frames[4];
  backtrace(frames, 4);
}

int captureStack(void** frames, int capacity)
{
  if (capacity <= 0)
    return 0;
  return backtrace(frames, capacity);
}

bool describeAddress(const void* address, OvAddressInfo& info)
{
  info = OvAddressInfo();
  Dl_info found{};
  if (dladdr(address, &found) == 0)
    return false;
  info.mModulePath = found.dli_fname;
  info.mModuleBase = reinterpret_cast<uintptr_t>(found.dli_fbase);
  // dladdr also succeeds when it finds the module but no matching symbol; name and address of the
  // symbol are null then.
  info.mSymbolName = found.dli_sname;
  info.mSymbolAddress = reinterpret_cast<uintptr_t>(found.dli_saddr);
  return true;
}

void prepareLocalTime()
{
  const time_t now = time(nullptr);
  struct tm local
  {
  };
  if (localtime_r(&now, &local) != nullptr)
    gUtcOffsetSeconds.store(local.tm_gmtoff);
}

OvCivilTime getLocalTimeSignalSafe()
{
  struct timespec now
  {
  };
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t seconds = static_cast<int64_t>(now.tv_sec) + gUtcOffsetSeconds.load();
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Division rounds towards zero, so times before 1970 need the correction: -1 second gives day 0
  // and rest -1, which becomes day -1 and 86399, or 23:59:59 on 1969-12-31.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Days since 1970-01-01 to the proleptic Gregorian calendar, in integers only.
  const int64_t shifted = days + 719468;
  // An era is 400 years of 146097 days, counted from 1 March so that a leap day ends its year. Day
  // 0 gives shifted 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306 and monthIndex
  // 10, hence 1 January 1970.
  const int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
  const int64_t dayOfEra = shifted - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  OvCivilTime civil;
  civil.mDay = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  civil.mMonth = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  // January and February close a year that began in March, so they belong to the next calendar
  // year: 369 + 1600 + 1 = 1970.
  civil.mYear = static_cast<int>(yearOfEra + era * 400 + (civil.mMonth <= 2 ? 1 : 0));
  civil.mHour = static_cast<int>(rest / 3600);
  civil.mMinute = static_cast<int>(rest % 3600 / 60);
  civil.mSecond = static_cast<int>(rest % 60);
  return civil;
}

int createReportFile(const char* path)
{
  return open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

bool writeAllBytes(int file, const char* data, size_t size)
{
  while (size > 0) {
    // write may take fewer bytes than asked, so the loop goes on with the rest.
    const ssize_t written = write(file, data, size);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

void closeReportFile(int file)
{
  if (file >= 0)
    close(file);
}

bool getExecutablePath(std::string& path)
{
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
  // readlink cuts a long path silently and adds no terminating zero; a completely filled buffer
  // therefore counts as a failure.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof(buffer))
    return false;
  path.assign(buffer, static_cast<size_t>(length));
  return true;
}

// The first variable that is set and not empty decides, in the order APPDATA, XDG_CONFIG_HOME,
// HOME; without any of them the result is empty.
std::string getUserDataFolder()
{
  const char* appData = std::getenv("APPDATA");
  if (appData != nullptr && appData[0] != '\0')
    return appData;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] != '\0')
    return config;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0')
    return std::string(home) + "/.config";
  return std::string();
}

} // namespace Platform
} // namespace OvFoundation
