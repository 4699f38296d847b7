#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OvFoundation {

// Turns a fatal failure of the process into a crash report: the fatal signals (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) and an allocation the allocator cannot satisfy. The
// report is handed to a callback; the default one writes a text file beside the program, or
// into the user's data folder when that folder cannot be written. No library installs it:
// a hosting program calls installDefaultCrashHandler early.
//
// The report is made in storage prepared at installation, so that making it allocates
// nothing; a callback that runs for a signal must itself keep to async-signal-safe calls
// (the default one does). Symbol names come as the dynamic linker knows them: mangled, and
// only for exported functions.
class OV_FOUNDATION_API OvCrashHandler
{
public:
  struct OvCrashFrame
  {
    // The module's full path, or "Unknown"; at most 260 characters.
    std::string mModule;
    // Empty when the module exports no symbol there; at most 260 characters.
    std::string mSymbol;
    // With a symbol the instruction's address; without one its offset in the module, or its
    // address in the program itself or in no module. Lower-case hexadecimal, no prefix.
    std::string mAddress;
    // Distance from the symbol's start, hexadecimal; empty without a symbol.
    std::string mDisplacement;
  };

  struct OvCrashReport
  {
    std::string mDescription;
    // The exception code, such as c0000005 for an access violation; empty when the event
    // was no processor exception.
    std::string mCode;
    // The faulting instruction, hexadecimal; empty with the code.
    std::string mAddress;
    // Innermost first, the faulting function's frame first; at most 4097 frames.
    std::vector<OvCrashFrame> mStack;
  };

  typedef void (*OvCrashCallback)(const OvCrashReport& report);

  // The first installation stays until removed or until a report tears it down.
  static void installCrashHandler(OvCrashCallback callback);
  static void installDefaultCrashHandler();
  static void removeCrashHandler();
  // Writes the report as "CrashReport_<year>-<month>-<day>_<hour>-<minute>-<second>.log"
  // (local time) into the report folder. A file that cannot be written loses the report
  // without a message. Async-signal-safe once a handler was installed.
  static void defaultCrashHandlerCallback(const OvCrashReport& report);

  // The description of an exception code: "Access violation" for c0000005 and so on,
  // "Unknown exception" for a code outside the table.
  static const char* getExceptionDescription(uint32_t code);
  // Where the default callback writes: the program's folder, or the user's data folder when
  // the program's cannot be written. Fixed at installation.
  static std::string getReportFolder();
};

} // namespace OvFoundation
