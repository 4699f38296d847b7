#pragma once

// Where the tests and the fuzz targets put their temporary files, and the removal of those a
// process keeps to its end.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace OvFoundation {
namespace Testing {

// The folder the environment gives for temporary files: TMPDIR when it is set, else /tmp. Qt's
// temporary files and folders go there too (QDir::tempPath), so that a run given a folder of its
// own finds everything its programs made, and left, in it.
inline std::string temporaryBase()
{
  const char* base = std::getenv("TMPDIR");
  return base != nullptr && base[0] != '\0' ? base : "/tmp";
}

// Removes `path` with all it holds when the process ends normally: at the return from main or
// at exit(), which is how libFuzzer ends a run after its last input. For what a process makes
// once and keeps to its end, held where no destructor reaches it.
inline void removeAtExit(const std::string& path)
{
  // Never deleted: the handler runs after the static objects made later are gone.
  static std::vector<std::string>* paths = nullptr;
  if (paths == nullptr) {
    paths = new std::vector<std::string>;
    std::atexit([] {
      for (const std::string& path : *paths) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
      }
    });
  }
  paths->push_back(path);
}

} // namespace Testing
} // namespace OvFoundation
