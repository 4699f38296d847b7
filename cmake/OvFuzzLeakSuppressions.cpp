// Linked into every fuzz target (cmake/OvBuild.cmake): LeakSanitizer's built-in suppressions
// are the project's list, scripts/lsan.supp, so that a target replayed on its own
// (build-clang/fuzz/<Name> <input>) reports the leaks that the fuzzing run and the sanitizer
// stage report, no more and no fewer. The list is read with plain system calls, once, when
// LeakSanitizer first asks for it (from inside its own leak check); a list that cannot be
// read, or that passes the buffer, suppresses nothing beyond what it holds.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>

extern "C" const char* __lsan_default_suppressions()
{
  static char text[1 << 16];
  static bool read = false;
  if (!read) {
    read = true;
    const int file = open(OV_LSAN_SUPPRESSIONS_FILE, O_RDONLY | O_CLOEXEC);
    if (file >= 0) {
      std::size_t size = 0;
      ssize_t got = 0;
      while (size + 1 < sizeof(text) && (got = ::read(file, text + size, sizeof(text) - 1 - size)) > 0)
        size += static_cast<std::size_t>(got);
      close(file);
      // A line cut by the end of the buffer would suppress more than it says.
      while (size > 0 && got > 0 && text[size - 1] != '\n')
        --size;
      text[size] = '\0';
    }
  }
  return text;
}
