// Reads arbitrary bytes as a plug-in's library file and lists the libraries it needs, as the
// plug-in manager does for a plug-in that failed to load (the ELF DT_NEEDED entries). Only a
// crash, a hang or a sanitizer report is a failure, plus the contract of the reader: a file it
// refuses leaves the list as it was, and every name it lists is a non-empty text without a
// NUL.
//
// Seeds: shared objects the system's linker wrote (with two imports, with none) and the
// first pages of one of the project's test plug-ins.

#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "PlatformLayer/OvPlatformLibrary.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string gFolder;

void removeFolder()
{
  std::remove((gFolder + "/input.so").c_str());
  rmdir(gFolder.c_str());
}

void require(bool condition)
{
  if (!condition)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static bool initialized = false;
  if (!initialized) {
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-imports-fuzz-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
      std::abort();
    gFolder = pattern;
    std::atexit(&removeFolder);
    initialized = true;
  }
  const std::string path = gFolder + "/input.so";
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<std::string> names{"kept"};
  const bool read = OvFoundation::Platform::getLibraryImports(path, names);
  require(!names.empty() && names.front() == "kept");
  if (!read)
    require(names.size() == 1);
  for (std::size_t i = 1; i < names.size(); ++i)
    require(!names[i].empty() && names[i].find('\0') == std::string::npos);
  return 0;
}
