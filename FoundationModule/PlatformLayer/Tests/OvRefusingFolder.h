#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace OvFoundation {
namespace Testing {

// A folder that refuses new entries to the calling thread, for real, until the end of the
// scope: its write permission is taken away, and a process running as root (which permissions
// do not stop) drops the capability to pass over them (CAP_DAC_OVERRIDE) from the calling
// thread's effective set, as an unprivileged user would be. Files in the folder keep their own
// permissions. refuses() tells whether a new entry was indeed refused; a test skips otherwise.
class OvRefusingFolder
{
public:
  explicit OvRefusingFolder(const std::string& folder)
    : mFolder(folder)
  {
    struct stat entry;
    if (::stat(folder.c_str(), &entry) != 0)
      return;
    mMode = entry.st_mode & 07777;
    if (::chmod(folder.c_str(), 0555) != 0)
      return;
    mChanged = true;
    mHeader.version = _LINUX_CAPABILITY_VERSION_3;
    mHeader.pid = 0;
    if (::syscall(SYS_capget, &mHeader, mSaved) == 0 && (mSaved[0].effective & (1u << CAP_DAC_OVERRIDE)) != 0) {
      __user_cap_data_struct reduced[2] = {mSaved[0], mSaved[1]};
      reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
      mDropped = ::syscall(SYS_capset, &mHeader, reduced) == 0;
    }
    const std::string probe = folder + "/.refusal-probe";
    const int descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    mRefuses = descriptor < 0 && errno == EACCES;
    if (descriptor >= 0) {
      ::close(descriptor);
      ::unlink(probe.c_str());
    }
  }
  ~OvRefusingFolder()
  {
    if (mDropped)
      ::syscall(SYS_capset, &mHeader, mSaved);
    if (mChanged)
      ::chmod(mFolder.c_str(), mMode);
  }
  OvRefusingFolder(const OvRefusingFolder&) = delete;
  OvRefusingFolder& operator=(const OvRefusingFolder&) = delete;

  bool refuses() const { return mRefuses; }
  static const char* skipReason()
  {
    return "this machine lets the test process create files in a folder without write permission";
  }

private:
  std::string mFolder;
  mode_t mMode = 0;
  bool mChanged = false;
  bool mDropped = false;
  bool mRefuses = false;
  __user_cap_header_struct mHeader{};
  __user_cap_data_struct mSaved[2]{};
};

} // namespace Testing
} // namespace OvFoundation
