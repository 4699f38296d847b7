#include "AnimationPackage/OvBoostErrorHook.h"

#include "ObjectPackage/OvException.h"

#include <cstdlib>
#include <string>

// Code compiled with BOOST_NO_EXCEPTIONS calls boost::throw_exception in place of a throw
// and expects the user to define it. The definitions below are the engine's, and they are
// built into the library whatever the configuration of its other sources, so that every
// library and program built without Boost exceptions links against them. Defining the
// macro in this file alone changes nothing elsewhere: with it <boost/throw_exception.hpp>
// only declares these two functions, and the throwing templates that the other sources see
// are distinct entities.
#ifndef BOOST_NO_EXCEPTIONS
#define BOOST_NO_EXCEPTIONS
#endif
#include <boost/throw_exception.hpp>

namespace OvFoundation {

void reportBoostException(const std::exception& exception)
{
  const char* text = exception.what();
  OvException::create(std::string(text != nullptr ? text : ""));
}

} // namespace OvFoundation

namespace {

// Boost's callers assume the hook does not return: the code after the call site is the
// code that would have run had no failure occurred (a null pointer dereferenced after a
// failed allocation, an index past the end used). Nothing may be thrown either, as the
// caller was compiled without exception support. Once the report has reached the
// handlers (which write it out before returning), the only sound way to end the failed
// operation is to end the process.
[[noreturn]] void reportAndAbort(const std::exception& exception)
{
  OvFoundation::reportBoostException(exception);
  std::abort();
}

} // namespace

namespace boost {

OV_FOUNDATION_API void throw_exception(const std::exception& exception)
{
  reportAndAbort(exception);
}

OV_FOUNDATION_API void throw_exception(const std::exception& exception, const boost::source_location& /*location*/)
{
  reportAndAbort(exception);
}

} // namespace boost
