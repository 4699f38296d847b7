#pragma once

#include "OvFoundationExport.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Fatal signals and the async-signal-safe tools a crash report is made with. Functions
// marked "signal-safe" allocate nothing and take no lock that the crashing code may hold;
// they may be called from a fatal-signal handler.
namespace OvFoundation {
namespace Platform {

// A fatal event as the processor reported it.
struct OvFaultInfo
{
  // SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT.
  int mSignal = 0;
  // The signal's si_code: which fault of its kind; 0 or below when another process or
  // abort() sent the signal.
  int mReason = 0;
  // The faulting instruction; 0 when the signal came from no instruction.
  uintptr_t mInstructionAddress = 0;
};

// Runs on the faulting thread with every fatal signal blocked, so that a second fault inside
// it ends the process at once. When it returns, the signal's default action is restored
// and the signal raised again: the process still ends with its signal.
typedef void (*OvFatalSignalHandler)(const OvFaultInfo& fault);

// Installs handler for the five fatal signals, replacing (not chaining) earlier handlers.
// The calling thread also gets an alternate signal stack, so that its stack overflowing is
// reported too. False when the system refuses.
OV_FOUNDATION_API bool installFatalSignalHandler(OvFatalSignalHandler handler);
// Claims the one crash report that the process makes at a time for the calling thread,
// waiting while another thread reports. False, at once, when the calling thread reports
// already. Signal-safe.
OV_FOUNDATION_API bool claimCrashReport();
OV_FOUNDATION_API void releaseCrashReport();

// Puts the five signals back to their default action. Signal-safe.
OV_FOUNDATION_API void removeFatalSignalHandler();

// The return addresses of the calling stack, innermost first; at most capacity of them.
// Signal-safe once prepareStackCapture has run.
OV_FOUNDATION_API int captureStack(void** frames, int capacity);
// Loads what the stack walk needs, which a first walk would otherwise load on the spot.
OV_FOUNDATION_API void prepareStackCapture();

// What the dynamic linker knows of an instruction address. Signal-safe in practice: the
// linker's look-up allocates nothing (it takes the linker's own recursive lock).
struct OvAddressInfo
{
  // Null when no module holds the address.
  const char* mModulePath = nullptr;
  uintptr_t mModuleBase = 0;
  // Null when the module exports no symbol there.
  const char* mSymbolName = nullptr;
  uintptr_t mSymbolAddress = 0;
};
OV_FOUNDATION_API bool describeAddress(const void* address, OvAddressInfo& info);

// A local calendar time. Signal-safe: the distance to UTC is taken once by
// prepareLocalTime, so a change of daylight saving time after it is not seen.
struct OvCivilTime
{
  int mYear = 0;
  int mMonth = 0;
  int mDay = 0;
  int mHour = 0;
  int mMinute = 0;
  int mSecond = 0;
};
OV_FOUNDATION_API void prepareLocalTime();
OV_FOUNDATION_API OvCivilTime getLocalTimeSignalSafe();

// Creates or truncates the file for writing; -1 on failure. Signal-safe.
OV_FOUNDATION_API int createReportFile(const char* path);
// Writes all bytes, resuming after interruptions; false on failure. Signal-safe.
OV_FOUNDATION_API bool writeAllBytes(int file, const char* data, size_t size);
// Signal-safe.
OV_FOUNDATION_API void closeReportFile(int file);

// The full path of the running program; false when the system cannot tell.
OV_FOUNDATION_API bool getExecutablePath(std::string& path);
// Where the user's own files go: APPDATA when it is set, otherwise XDG_CONFIG_HOME, otherwise
// ~/.config. Empty when none of them is known.
OV_FOUNDATION_API std::string getUserDataFolder();

} // namespace Platform
} // namespace OvFoundation
