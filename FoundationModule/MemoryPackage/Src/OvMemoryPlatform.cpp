#include "OvMemoryPlatform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace OvFoundation {
namespace MemoryPlatform {

void writeDebuggerOutput(const char* text, std::size_t length)
{
  // The standard error stream is often a pipe (to a test runner, or to the program that
  // started this one): a reader that has gone loses the message, and must not end the
  // process with SIGPIPE. The signal goes to the writing thread: blocked on it for the
  // write, and taken back when the write raised it, it never reaches the disposition.
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
  sigset_t pending;
  const bool wasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  const int savedError = errno;
  while (length > 0) {
    const ssize_t written = ::write(STDERR_FILENO, text, length);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      if (errno == EPIPE && !wasPending) {
        const timespec now = {0, 0};
        while (sigtimedwait(&brokenPipe, nullptr, &now) < 0 && errno == EINTR) {
        }
      }
      break;
    }
    text += written;
    length -= std::size_t(written);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = savedError;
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

int openFileForWriting(const char* name)
{
  int file = -1;
  do {
    file = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (file < 0 && errno == EINTR);
  return file;
}

void writeFile(int file, const char* text, std::size_t length)
{
  while (length > 0) {
    const ssize_t written = ::write(file, text, length);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    text += written;
    length -= std::size_t(written);
  }
}

void closeFile(int file)
{
  if (file >= 0)
    ::close(file);
}

} // namespace MemoryPlatform
} // namespace OvFoundation
