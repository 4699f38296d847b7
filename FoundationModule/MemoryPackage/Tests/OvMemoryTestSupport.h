#pragma once

#include "MemoryPackage/OvAllocationRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_MEMORY_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(OV_ADDRESS_SANITIZER)
#define OV_MEMORY_TEST_UNDER_ASAN 1
#endif

namespace OvFoundation {
namespace MemoryTest {

// AddressSanitizer's allocator keeps freed memory in quarantine, always moves on realloc and
// reserves most of the address space: tests that rely on the C library's reuse of addresses
// or on an address-space limit relax or skip under it.
#ifdef OV_MEMORY_TEST_UNDER_ASAN
const bool cUnderAddressSanitizer = true;
#else
const bool cUnderAddressSanitizer = false;
#endif

inline std::string readFile(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Whether this process is the child a death test runs its statement in (the program started
// again, its statement run, the process ended without unwinding).
inline bool isDeathTestChild()
{
  return readFile("/proc/self/cmdline").find("--gtest_internal_run_death_test") != std::string::npos;
}

inline bool fileExists(const std::string& path)
{
  return ::access(path.c_str(), F_OK) == 0;
}

// Splits a text into its lines, without the newlines; a last line without newline counts.
inline std::vector<std::string> splitLines(const std::string& text)
{
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    const std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The address as the registry prints it: "0x" and at least eight lower-case hex digits.
inline std::string formatAddress(const void* address)
{
  char text[32];
  std::snprintf(text, sizeof(text), "0x%08llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
  return text;
}

// A fresh folder below the system's temporary folder, removed with its files.
class OvTemporaryFolder
{
public:
  OvTemporaryFolder()
  {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/OvMemoryTest.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) != nullptr)
      mPath = buffer.data();
  }
  ~OvTemporaryFolder()
  {
    if (mPath.empty())
      return;
    if (DIR* folder = ::opendir(mPath.c_str())) {
      while (dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
          ::unlink((mPath + "/" + name).c_str());
      }
      ::closedir(folder);
    }
    ::rmdir(mPath.c_str());
  }
  OvTemporaryFolder(const OvTemporaryFolder&) = delete;
  OvTemporaryFolder& operator=(const OvTemporaryFolder&) = delete;

  const std::string& getPath() const { return mPath; }
  std::string getFile(const std::string& name) const { return mPath + "/" + name; }

private:
  std::string mPath;
};

// Makes a folder the current one until the end of the scope.
class OvWorkingFolder
{
public:
  explicit OvWorkingFolder(const std::string& path)
  {
    char previous[4096];
    if (::getcwd(previous, sizeof(previous)) != nullptr)
      mPrevious = previous;
    if (::chdir(path.c_str()) != 0)
      ADD_FAILURE() << "cannot enter " << path;
  }
  ~OvWorkingFolder()
  {
    if (!mPrevious.empty() && ::chdir(mPrevious.c_str()) != 0)
      ADD_FAILURE() << "cannot go back to " << mPrevious;
  }
  OvWorkingFolder(const OvWorkingFolder&) = delete;
  OvWorkingFolder& operator=(const OvWorkingFolder&) = delete;

private:
  std::string mPrevious;
};

// Sends one of the process's standard streams (1 or 2) to a file until finish(), which gives
// what was written meanwhile.
class OvOutputCapture
{
public:
  explicit OvOutputCapture(int descriptor)
    : mDescriptor(descriptor)
  {
    flushAll();
    const char* base = std::getenv("TMPDIR");
    std::string path = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/OvMemoryCapture.XXXXXX";
    mFile = ::mkstemp(&path[0]);
    ::unlink(path.c_str());
    mSaved = ::dup(mDescriptor);
    ::dup2(mFile, mDescriptor);
  }
  ~OvOutputCapture() { finish(); }
  OvOutputCapture(const OvOutputCapture&) = delete;
  OvOutputCapture& operator=(const OvOutputCapture&) = delete;

  std::string finish()
  {
    if (mSaved >= 0) {
      flushAll();
      ::dup2(mSaved, mDescriptor);
      ::close(mSaved);
      mSaved = -1;
      ::lseek(mFile, 0, SEEK_SET);
      char buffer[4096];
      ssize_t count = 0;
      while ((count = ::read(mFile, buffer, sizeof(buffer))) > 0)
        mText.append(buffer, std::size_t(count));
      ::close(mFile);
    }
    return mText;
  }

private:
  static void flushAll()
  {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
  }

  int mDescriptor;
  int mFile = -1;
  int mSaved = -1;
  std::string mText;
};

// Sets or clears "OV_MEMORY_CHECK" and puts the previous state back.
class OvTrackingSwitch
{
public:
  explicit OvTrackingSwitch(const char* value)
  {
    const char* previous = std::getenv("OV_MEMORY_CHECK");
    mWasSet = previous != nullptr;
    if (mWasSet)
      mPrevious = previous;
    if (value != nullptr)
      ::setenv("OV_MEMORY_CHECK", value, 1);
    else
      ::unsetenv("OV_MEMORY_CHECK");
  }
  ~OvTrackingSwitch()
  {
    if (mWasSet)
      ::setenv("OV_MEMORY_CHECK", mPrevious.c_str(), 1);
    else
      ::unsetenv("OV_MEMORY_CHECK");
  }
  OvTrackingSwitch(const OvTrackingSwitch&) = delete;
  OvTrackingSwitch& operator=(const OvTrackingSwitch&) = delete;

private:
  bool mWasSet = false;
  std::string mPrevious;
};

// The singleton made afresh under a given switch, its report sent to a temporary folder,
// and finalized again at the end, so that tests never share it. Use through edit().
class OvFreshSingleton
{
public:
  explicit OvFreshSingleton(const char* switchValue)
    : mSwitch(switchValue)
  {
    {
      // Whatever singleton an earlier use left goes first.
      OvOutputCapture out(1);
      OvOutputCapture err(2);
      OvAllocationRegistry::initializeClass();
      OvAllocationRegistry::finalizeClass();
    }
    OvAllocationRegistry::initializeClass();
    OvAllocationRegistry::edit().setOutputFile(mFolder.getFile("memoryLeaks.txt").c_str());
  }
  ~OvFreshSingleton()
  {
    OvOutputCapture out(1);
    OvOutputCapture err(2);
    OvAllocationRegistry::finalizeClass();
  }
  OvFreshSingleton(const OvFreshSingleton&) = delete;
  OvFreshSingleton& operator=(const OvFreshSingleton&) = delete;

  OvAllocationRegistry& edit() { return OvAllocationRegistry::edit(); }
  const OvTemporaryFolder& getFolder() const { return mFolder; }

private:
  OvTrackingSwitch mSwitch;
  OvTemporaryFolder mFolder;
};

// Gives back, silently, what a registry made directly still holds when the test ends
// (its destructor does not). Declare it after the registry.
class OvLeakSweeper
{
public:
  explicit OvLeakSweeper(OvAllocationRegistry& registry)
    : mRegistry(registry)
  {
  }
  ~OvLeakSweeper()
  {
    mRegistry.setOutputFile(mFolder.getFile("swept.txt").c_str());
    OvOutputCapture out(1);
    OvOutputCapture err(2);
    mRegistry.checkMemoryLeaks(true);
  }
  OvLeakSweeper(const OvLeakSweeper&) = delete;
  OvLeakSweeper& operator=(const OvLeakSweeper&) = delete;

private:
  OvAllocationRegistry& mRegistry;
  OvTemporaryFolder mFolder;
};

} // namespace MemoryTest
} // namespace OvFoundation
