// Writes to pipes whose reader may have gone: the process must live on and see the failure.
#include "PlatformLayer/OvPlatformFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

using namespace OvFoundation;

namespace {

bool isBlocked(int signal)
{
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

bool isPending(int signal)
{
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, signal) == 1;
}

// A pipe, with SIGPIPE at its default disposition (which ends the process) while the fixture
// lives, whatever the test program had set.
class OvDescriptorWriteTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(::pipe2(mEnds, O_CLOEXEC), 0);
    struct sigaction fatal = {};
    fatal.sa_handler = SIG_DFL;
    sigemptyset(&fatal.sa_mask);
    ASSERT_EQ(sigaction(SIGPIPE, &fatal, &mPrevious), 0);
    mRestore = true;
  }
  void TearDown() override
  {
    closeEnd(0);
    closeEnd(1);
    if (mRestore)
      sigaction(SIGPIPE, &mPrevious, nullptr);
  }
  void closeEnd(int end)
  {
    if (mEnds[end] >= 0)
      ::close(mEnds[end]);
    mEnds[end] = -1;
  }

  int mEnds[2] = {-1, -1};
  struct sigaction mPrevious = {};
  bool mRestore = false;
};

} // namespace

TEST_F(OvDescriptorWriteTest, AReaderGetsTheBytes)
{
  EXPECT_EQ(Platform::writeToDescriptor(mEnds[1], "bytes", 5), 5);
  char read[8] = {};
  EXPECT_EQ(::read(mEnds[0], read, sizeof(read)), 5);
  EXPECT_EQ(std::string(read, 5), "bytes");
}

TEST_F(OvDescriptorWriteTest, AGoneReaderFailsTheWriteAndTheProcessLivesOn)
{
  closeEnd(0);
  errno = 0;
  EXPECT_EQ(Platform::writeToDescriptor(mEnds[1], "lost", 4), -1);
  EXPECT_EQ(errno, EPIPE) << "the failure is the broken pipe's";
  // Reached only because no SIGPIPE ended the process; none is left to end it later.
  EXPECT_FALSE(isPending(SIGPIPE));
  EXPECT_FALSE(isBlocked(SIGPIPE)) << "the thread's signal mask is as it was";
  // A second write fails the same way.
  EXPECT_EQ(Platform::writeToDescriptor(mEnds[1], "lost", 4), -1);
  EXPECT_EQ(errno, EPIPE);
}

TEST_F(OvDescriptorWriteTest, ASignalPendingBeforeTheWriteStaysPending)
{
  // A thread that blocks SIGPIPE itself and has one pending keeps it: the write takes back
  // only what it raised.
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  sigset_t previous;
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous), 0);
  ASSERT_EQ(pthread_kill(pthread_self(), SIGPIPE), 0);
  ASSERT_TRUE(isPending(SIGPIPE));

  closeEnd(0);
  EXPECT_EQ(Platform::writeToDescriptor(mEnds[1], "lost", 4), -1);
  EXPECT_EQ(errno, EPIPE);
  EXPECT_TRUE(isPending(SIGPIPE));
  EXPECT_TRUE(isBlocked(SIGPIPE)) << "the thread's own block stays";

  const timespec now = {0, 0};
  EXPECT_EQ(sigtimedwait(&brokenPipe, nullptr, &now), SIGPIPE);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// A write through the C library, which says nothing of the signal, under the guard: it fails,
// the process lives on, and the guard leaves the thread's mask and pending signals as they
// were, a SIGPIPE pending before it included.
TEST_F(OvDescriptorWriteTest, UnderTheGuardAStreamWriteToAGoneReaderFailsAndTheProcessLivesOn)
{
  FILE* stream = ::fdopen(::dup(mEnds[1]), "w");
  ASSERT_NE(stream, nullptr);
  closeEnd(0);
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  for (const bool pendingBefore : {false, true}) {
    SCOPED_TRACE(pendingBefore ? "a SIGPIPE pending before" : "none pending before");
    sigset_t previous;
    ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &previous), 0);
    if (pendingBefore) {
      ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr), 0);
      ASSERT_EQ(pthread_kill(pthread_self(), SIGPIPE), 0);
    }
    {
      Platform::OvBrokenPipeGuard guard;
      EXPECT_TRUE(isBlocked(SIGPIPE));
      std::fputs("lost", stream);
      EXPECT_NE(std::fflush(stream), 0) << "the write fails";
      std::clearerr(stream);
    }
    EXPECT_EQ(isPending(SIGPIPE), pendingBefore) << "only what the write raised is taken back";
    EXPECT_EQ(isBlocked(SIGPIPE), pendingBefore) << "the thread's mask is as it was";
    if (pendingBefore) {
      const timespec now = {0, 0};
      EXPECT_EQ(sigtimedwait(&brokenPipe, nullptr, &now), SIGPIPE);
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
  }
  std::fclose(stream);
}
