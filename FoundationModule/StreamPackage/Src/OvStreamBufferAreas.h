#pragma once

#include <cstddef>
#include <cstring>
#include <limits>
#include <sstream>
#include <utility>
#include <streambuf>

namespace OvFoundation {
namespace OvStreamBufferAreas {

// The get and put areas of any stream buffer, read and moved without a call through the
// buffer's virtual functions: the encodings scan the characters a buffer already holds in
// place and pass over them in one step, and copy small values straight into the room it has
// for output. What lies past an area still goes through sgetc, sbumpc, sgetn and sputn,
// which refill or flush it. The buffer's own contract is kept: nothing is read past egptr
// or written past epptr.
class OvAccess : public std::streambuf
{
public:
  static const char* next(std::streambuf* buffer) { return (buffer->*&OvAccess::gptr)(); }
  static const char* end(std::streambuf* buffer) { return (buffer->*&OvAccess::egptr)(); }
  static std::size_t available(std::streambuf* buffer) { return static_cast<std::size_t>(end(buffer) - next(buffer)); }
  // Passes over `count` characters of the get area; count stays within it.
  static void pass(std::streambuf* buffer, std::size_t count)
  {
    while (count > 0) {
      const std::size_t step =
          count > std::size_t(std::numeric_limits<int>::max()) ? std::size_t(std::numeric_limits<int>::max()) : count;
      (buffer->*&OvAccess::gbump)(static_cast<int>(step));
      count -= step;
    }
  }
  // Copies `count` bytes into the put area when it has the room; false, nothing written,
  // otherwise.
  static bool put(std::streambuf* buffer, const void* bytes, std::size_t count)
  {
    char* at = (buffer->*&OvAccess::pptr)();
    char* last = (buffer->*&OvAccess::epptr)();
    if (at == nullptr || count > static_cast<std::size_t>(last - at) ||
        count > std::size_t(std::numeric_limits<int>::max()))
      return false;
    std::memcpy(at, bytes, count);
    (buffer->*&OvAccess::pbump)(static_cast<int>(count));
    return true;
  }
  // What a string buffer that was only appended to holds, in place: from the start of its
  // put area to the farthest of its write position and the end of its get area.
  static std::pair<const char*, const char*> appended(std::stringbuf* buffer)
  {
    const char* first = (buffer->*&OvAccess::pbase)();
    const char* last = (buffer->*&OvAccess::pptr)();
    if ((buffer->*&OvAccess::eback)() == first && (buffer->*&OvAccess::egptr)() > last)
      last = (buffer->*&OvAccess::egptr)();
    return std::make_pair(first, last);
  }
};

inline const char* next(std::streambuf* buffer)
{
  return OvAccess::next(buffer);
}
inline const char* end(std::streambuf* buffer)
{
  return OvAccess::end(buffer);
}
inline std::size_t available(std::streambuf* buffer)
{
  return OvAccess::available(buffer);
}
inline void pass(std::streambuf* buffer, std::size_t count)
{
  OvAccess::pass(buffer, count);
}
inline bool put(std::streambuf* buffer, const void* bytes, std::size_t count)
{
  return OvAccess::put(buffer, bytes, count);
}
inline std::pair<const char*, const char*> appended(std::stringbuf* buffer)
{
  return OvAccess::appended(buffer);
}

} // namespace OvStreamBufferAreas
} // namespace OvFoundation
