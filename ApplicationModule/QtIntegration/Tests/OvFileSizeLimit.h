#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace OvApplication::Testing {
// Files written by this process stop growing past limit bytes while one exists (a short write
// then fails with EFBIG instead of raising SIGXFSZ).
class OvFileSizeLimit
{
public:
  explicit OvFileSizeLimit(rlim_t limit)
  {
    getrlimit(RLIMIT_FSIZE, &mOld);
    mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit reduced = mOld;
    reduced.rlim_cur = limit;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &reduced), 0);
  }
  ~OvFileSizeLimit()
  {
    setrlimit(RLIMIT_FSIZE, &mOld);
    std::signal(SIGXFSZ, mOldHandler);
  }
  OvFileSizeLimit(const OvFileSizeLimit&) = delete;
  OvFileSizeLimit& operator=(const OvFileSizeLimit&) = delete;

private:
  rlimit mOld;
  void (*mOldHandler)(int);
};
} // namespace OvApplication::Testing
