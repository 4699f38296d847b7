#pragma once

#include <cstdio>
#include <cstdlib>

// Caller mistakes, told apart from bad input. Bad outside data (a file, a stream, a script's
// value) goes to the error handlers and changes nothing; a broken precondition that the caller
// could have checked (an index below a count, a pointer the contract says is not null) is a
// fault of the program and stops it where it happened:
//
//   OV_ASSERT(index < getNbThings(), "OvThing::getThing: the index must be below the count");
//
// On failure the file, the line, the message and the condition go to standard error and the
// process aborts. The check is compiled in without NDEBUG (debug builds) and, in a build with
// NDEBUG, when OV_ASSERTIONS is defined (the CMake option OV_ASSERTIONS, on in the clang folder
// of the sanitizer tests and the fuzzers, which so also prove that no bad input reaches an
// assertion). Compiled out, the condition is not evaluated: it must have no effect the program
// needs. A function whose release build must still not run past the precondition (a write
// through the index) keeps its own test after the assertion.

#if !defined(NDEBUG) || defined(OV_ASSERTIONS)
#define OV_ASSERTIONS_ENABLED 1
#else
#define OV_ASSERTIONS_ENABLED 0
#endif

namespace OvFoundation {

// Whether OV_ASSERT checks in the code that includes this header (tests of the assertions skip
// where it does not).
constexpr bool cOvAssertionsEnabled = OV_ASSERTIONS_ENABLED != 0;

// Writes "<file>:<line>: assertion failed: <message> (<condition>)" to standard error and
// aborts. The error handlers are not used: the program's state is not to be trusted.
[[noreturn]] inline void ovAssertionFailed(const char* file, int line, const char* message,
                                           const char* condition) noexcept
{
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, condition);
  std::fflush(stderr);
  std::abort();
}

} // namespace OvFoundation

#if OV_ASSERTIONS_ENABLED
#define OV_ASSERT(condition, message)                                                                                  \
  ((condition) ? static_cast<void>(0) : ::OvFoundation::ovAssertionFailed(__FILE__, __LINE__, message, #condition))
#else
// Not evaluated, but still compiled, so that a condition cannot rot where assertions are off.
#define OV_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
