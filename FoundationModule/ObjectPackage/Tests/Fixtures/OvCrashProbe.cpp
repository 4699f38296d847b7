// Installs a crash handler, then fails as the first argument says:
//   segv      dereferences null in dereferenceNull
//   abort     calls abort()
//   removed   installs, removes the handler, then dereferences null
//   raise-abrt, raise-fpe, raise-ill, raise-segv
//             raises that signal while the handler is installed
//   unset-abrt, unset-fpe, unset-ill, unset-segv
//             installs, removes the handler, then raises that signal
//   custom    installs a callback of its own, then the default one, then aborts; the callback
//             writes the report's description to the standard output
//   twice     installs a callback of its own that writes the description and then faults
//             itself, then dereferences null
//   memory    asks for more memory than the machine has; exits with 3 when the second
//             failure throws
//   folder    prints the report folder and exits with 0

#include "ObjectPackage/OvCrashHandler.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

#include <unistd.h>

using OvFoundation::OvCrashHandler;

int* volatile gTarget = nullptr;

// Exported (the build hides symbols by default), so that its frame carries its name.
// The null store is the point: the undefined-behaviour checker is told not to flag it.
__attribute__((noinline, visibility("default"), no_sanitize("null"))) void dereferenceNull(int value)
{
  *gTarget = value;
}

void writeDescription(const OvCrashHandler::OvCrashReport& report)
{
  const char prefix[] = "custom: ";
  ssize_t ignored = write(1, prefix, sizeof(prefix) - 1);
  ignored = write(1, report.mDescription.data(), report.mDescription.size());
  ignored = write(1, "\n", 1);
  (void)ignored;
}

void writeDescriptionAndFault(const OvCrashHandler::OvCrashReport& report)
{
  writeDescription(report);
  dereferenceNull(8);
}

// The signal that a raise- or unset- mode names, 0 for any other mode.
int signalOfMode(const std::string& mode)
{
  const std::string name = mode.substr(mode.find('-') + 1);
  if (mode.rfind("raise-", 0) != 0 && mode.rfind("unset-", 0) != 0)
    return 0;
  if (name == "abrt")
    return SIGABRT;
  if (name == "fpe")
    return SIGFPE;
  if (name == "ill")
    return SIGILL;
  if (name == "segv")
    return SIGSEGV;
  return 0;
}

int main(int argc, char** argv)
{
  if (argc < 2)
    return 2;
  const std::string mode = argv[1];
  if (mode == "custom") {
    OvCrashHandler::installCrashHandler(&writeDescription);
    OvCrashHandler::installDefaultCrashHandler();
    std::abort();
  }
  if (mode == "twice") {
    OvCrashHandler::installCrashHandler(&writeDescriptionAndFault);
    dereferenceNull(7);
  }
  OvCrashHandler::installDefaultCrashHandler();
  if (const int signal = signalOfMode(mode)) {
    if (mode.rfind("unset-", 0) == 0)
      OvCrashHandler::removeCrashHandler();
    std::raise(signal);
    return 5;
  }
  if (mode == "segv")
    dereferenceNull(7);
  else if (mode == "abort")
    std::abort();
  else if (mode == "removed") {
    OvCrashHandler::removeCrashHandler();
    dereferenceNull(7);
  } else if (mode == "memory") {
    try {
      // The operator itself: a new-expression whose block is not used may be left out.
      void* block = ::operator new(size_t(1) << 60);
      ::operator delete(block);
    } catch (const std::bad_alloc&) {
      return 3;
    }
    return 4;
  } else if (mode == "folder") {
    std::cout << OvCrashHandler::getReportFolder() << std::endl;
    return 0;
  }
  return 2;
}
