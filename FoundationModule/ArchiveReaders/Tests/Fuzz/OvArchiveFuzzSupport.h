#pragma once

// What the archive reader fuzz targets share: the foundation started with every report thrown
// away, and a scratch folder of the process where each input is written as a file for the
// reader to open.

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace OvArchiveFuzz {

// Takes every report and keeps none: a fuzz run makes millions.
class OvSilentHandler : public OvFoundation::OvExceptionHandler
{
public:
  bool accept(OvFoundation::OvException*) override { return false; }
};

// The scratch folder; empty before startWithScratchFolder.
inline std::string& scratchFolder()
{
  static std::string folder;
  return folder;
}

// The files of the scratch folder that go with it at exit.
inline std::vector<std::string>& scratchNames()
{
  static std::vector<std::string> names;
  return names;
}

inline std::string scratchFile(const std::string& name)
{
  return scratchFolder() + "/" + name;
}

inline void removeScratchFolder()
{
  for (const std::string& name : scratchNames())
    std::remove(scratchFile(name).c_str());
  rmdir(scratchFolder().c_str());
}

// Sets the silent default handler, starts the foundation and makes the folder
// <temporary folder>/<prefix>-XXXXXX (TMPDIR, else /tmp), removed at exit with the files `names`; aborts when it cannot be
// made. Once per process, from LLVMFuzzerInitialize.
inline void startWithScratchFolder(const std::string& prefix, std::initializer_list<const char*> names)
{
  OvFoundation::OvException::setDefaultExceptionHandler(new OvSilentHandler);
  OvFoundation::OvFoundationLibrary::initialize();
  std::string pattern = OvFoundation::Testing::temporaryBase() + "/" + prefix + "-XXXXXX";
  if (mkdtemp(&pattern[0]) == nullptr)
    std::abort();
  scratchFolder() = pattern;
  scratchNames().assign(names.begin(), names.end());
  std::atexit(&removeScratchFolder);
}

// Replaces the scratch file `name` by the bytes.
inline void writeScratchFile(const std::string& name, const uint8_t* data, std::size_t size)
{
  std::ofstream file(scratchFile(name), std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A broken law of the reader is a crash the fuzzer keeps.
inline void require(bool condition)
{
  if (!condition)
    std::abort();
}

} // namespace OvArchiveFuzz
