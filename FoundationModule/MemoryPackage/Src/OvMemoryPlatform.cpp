#include "OvMemoryPlatform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace OvFoundation {
namespace MemoryPlatform {

void writeDebuggerOutput(const char* text, std::size_t length)
{
  while (length > 0) {
    const ssize_t written = ::write(STDERR_FILENO, text, length);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    text += written;
    length -= std::size_t(written);
  }
}

bool isDebuggerAttached()
{
  const int file = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (file < 0)
    return false;
  // The status file is a few kilobytes; "TracerPid" comes early in it.
  char buffer[4096];
  std::size_t filled = 0;
  while (filled < sizeof(buffer) - 1) {
    const ssize_t count = ::read(file, buffer + filled, sizeof(buffer) - 1 - filled);
    if (count < 0 && errno == EINTR)
      continue;
    if (count <= 0)
      break;
    filled += std::size_t(count);
  }
  ::close(file);
  buffer[filled] = '\0';
  const char* key = "\nTracerPid:";
  const char* found = std::strstr(buffer, key);
  if (found == nullptr)
    return false;
  found += std::strlen(key);
  while (*found == ' ' || *found == '\t')
    ++found;
  return *found != '\0' && *found != '0';
}

void breakIntoDebugger()
{
  if (isDebuggerAttached())
    std::raise(SIGTRAP);
}

bool isEnvironmentSwitchSet(const char* name)
{
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

} // namespace MemoryPlatform
} // namespace OvFoundation
