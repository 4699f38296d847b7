#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

namespace OvFoundation {
namespace Testing {

// Runs `body` in a child process whose descriptor `fd` (1, the standard output, or 2, the
// standard error) is a pipe with its reading end closed first and SIGPIPE at its default, and
// expects the child to end by itself with body's answer 0: a write that raised SIGPIPE would
// have ended it by the signal.
template <class Body> void expectChildOutlivesGoneReader(int fd, Body body)
{
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  std::fflush(fd == 1 ? stdout : stderr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    if (::dup2(ends[1], fd) < 0)
      ::_exit(120);
    ::_exit(body());
  }
  ::close(ends[1]);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

} // namespace Testing
} // namespace OvFoundation
