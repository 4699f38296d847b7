#pragma once

#include "ObjectPackage/Tests/OvTemporaryFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace OvFoundation {
namespace Testing {

// Whether this process is the child a death test runs its statement in. Such a child starts
// the program again from the top (its static objects, main, the test environments) and ends
// without unwinding, so a folder it made for itself would outlive it: it uses its parent's.
inline bool isDeathTestChild()
{
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string arguments((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return arguments.find("--gtest_internal_run_death_test") != std::string::npos;
}

// A folder of one test's own in the temporary folder (temporaryBase), removed with all it holds afterwards.
class OvTemporaryFolder
{
public:
  // Fails the test fatally when no folder can be made; the caller stops too when it calls
  // this inside ASSERT_NO_FATAL_FAILURE.
  void create(const std::string& prefix)
  {
    std::random_device seed;
    for (;;) {
      const std::filesystem::path candidate =
          std::filesystem::path(temporaryBase()) / (prefix + std::to_string(seed()));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) {
        // Canonical, so that paths built on it compare equal to those the system gives back.
        mPath = std::filesystem::canonical(candidate);
        return;
      }
      ASSERT_FALSE(error) << error.message();
    }
  }

  // The working directory until remove().
  void enter()
  {
    mPreviousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(mPath);
  }

  // Leaves the folder first when entered, so that the process is not left in a removed one.
  void remove()
  {
    if (!mPreviousDirectory.empty()) {
      std::filesystem::current_path(mPreviousDirectory);
      mPreviousDirectory.clear();
    }
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }

  const std::filesystem::path& getPath() const { return mPath; }

private:
  std::filesystem::path mPath;
  std::filesystem::path mPreviousDirectory;
};

} // namespace Testing
} // namespace OvFoundation
