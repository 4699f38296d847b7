#include "MemoryPackage/OvAllocationRegistry.h"
#include "MemoryPackage/OvMemoryZoneManager.h"
#include "ObjectPackage/Tests/OvGoneReaderChild.h"

#include "OvMemoryTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace OvFoundation {
namespace {

using namespace MemoryTest;

struct OvProbeRun
{
  int mExitCode = -1;
  std::string mOut;
  std::string mErr;
};

// Runs a probe program (the leak probe unless told) in a folder with "OV_MEMORY_CHECK" set to a
// value or unset (none).
OvProbeRun runProbe(const std::string& folder, const char* mode, const char* switchValue,
                    const char* program = OV_MEMORY_LEAK_PROBE)
{
  OvProbeRun run;
  const std::string outPath = folder + "/probe.out";
  const std::string errPath = folder + "/probe.err";
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(folder.c_str()) != 0)
      ::_exit(120);
    if (switchValue != nullptr)
      ::setenv("OV_MEMORY_CHECK", switchValue, 1);
    else
      ::unsetenv("OV_MEMORY_CHECK");
    ::execl(program, program, mode, static_cast<char*>(nullptr));
    ::_exit(121);
  }
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
    run.mExitCode = WEXITSTATUS(status);
  run.mOut = readFile(outPath);
  run.mErr = readFile(errPath);
  ::unlink(outPath.c_str());
  ::unlink(errPath.c_str());
  return run;
}

const char* const cProbeSummary = R"([^\n]*OvAllocationRegistryLeakReport\.cpp\( \d+ \) : )"
                                  R"(>> MEMORY LEAKS << 2 memory-leak\(s\) detected & \[! DEALLOCATED !\] : )"
                                  R"(0\.00147438 MegaByte\(s\) = 1\.50977 kiloByte\(s\) = 1546 Byte\(s\)\n\n\n)";

void expectProbeReport(const std::string& report)
{
  const std::string scene =
      R"(scene\.cpp\( 42 \) : >> MEMORY LEAK << #0 - \[\]\[Object\]\[\] - )"
      R"(Object\[ 1536 byte\(s\) @ 0x[0-9a-f]{8,} \] - Block\[ 1536 byte\(s\) @ 0x[0-9a-f]{8,} \] )"
      R"(=> \[! DEALLOCATED !\]\n\n)";
  const std::string small = R"(probe\.cpp\( 7 \) : >> MEMORY LEAK << #2 - \[\]\[Object\]\[\] - )"
                            R"(Object\[ 10 byte\(s\) @ 0x[0-9a-f]{8,} \] - Block\[ 10 byte\(s\) @ 0x[0-9a-f]{8,} \] )"
                            R"(=> \[! DEALLOCATED !\]\n\n)";
  EXPECT_TRUE(std::regex_match(report, std::regex("(" + scene + small + "|" + small + scene + ")" + cProbeSummary)))
      << report;
}

TEST(OvMemoryProcessTest, AProgramThatLeaksGetsItsReportAtExit)
{
  OvTemporaryFolder folder;
  const OvProbeRun run = runProbe(folder.getPath(), "leak", "1");
  EXPECT_EQ(run.mExitCode, 0);
  EXPECT_EQ(run.mOut, "Writing memory leak report\n");
  expectProbeReport(readFile(folder.getFile("memoryLeaks.txt")));
  EXPECT_TRUE(std::regex_search(run.mErr, std::regex(R"(OvAllocationRegistry::sInstance finalized\.\n\n$)")))
      << run.mErr;
  EXPECT_EQ(run.mErr.find(">> WARNING <<"), std::string::npos) << run.mErr;
}

// A host whose operator new goes through the registry: the report's own memory (its file, its
// sorting) must neither be listed, nor be given back while the report still writes into it,
// nor count as allocations.
TEST(OvMemoryProcessTest, AReportInAHostThatTracksOperatorNewListsOnlyTheHostsLeaks)
{
  const std::string leak = R"(host\.cpp\( 1 \) : >> MEMORY LEAK << #0 - \[\]\[Object\]\[\] - )"
                           R"(Object\[ 100 byte\(s\) @ 0x[0-9a-f]{8,} \] - Block\[ 100 byte\(s\) @ 0x[0-9a-f]{8,} \] )"
                           R"(=> \[! DEALLOCATED !\]\n\n)";
  const std::string summary = R"([^\n]*OvAllocationRegistryLeakReport\.cpp\( \d+ \) : )"
                              R"(>> MEMORY LEAKS << 1 memory-leak\(s\) detected & \[! DEALLOCATED !\] : )"
                              R"(9\.53674e-05 MegaByte\(s\) = 0\.0976562 kiloByte\(s\) = 100 Byte\(s\)\n\n\n)";
  for (const char* mode : {"list", "release"}) {
    SCOPED_TRACE(mode);
    OvTemporaryFolder folder;
    const OvProbeRun run = runProbe(folder.getPath(), mode, "1", OV_MEMORY_HOST_PROBE);
    EXPECT_EQ(run.mExitCode, 0);
    EXPECT_EQ(run.mOut, "Writing memory leak report\nWriting memory leak report\n");
    const std::string during = readFile(folder.getFile("during.txt"));
    EXPECT_TRUE(std::regex_match(during, std::regex(leak + summary))) << during;
    // At exit the array is listed once more unless the report of its own gave it back.
    const std::string atExit = readFile(folder.getFile("memoryLeaks.txt"));
    if (std::string(mode) == "list") {
      EXPECT_TRUE(std::regex_match(atExit, std::regex(leak + summary))) << atExit;
    } else {
      EXPECT_EQ(atExit, "");
    }
    EXPECT_EQ(run.mErr.find(">> ERROR <<"), std::string::npos) << run.mErr;
  }
}

// Nothing to say: tracking is off, or the registry was never used (so never finalized either).
TEST(OvMemoryProcessTest, AProgramThatTracksNothingWritesNothing)
{
  struct OvRow
  {
    const char* mName;
    const char* mMode;
    const char* mValue;
  };
  const OvRow rows[] = {{"unset", "leak", nullptr}, {"empty", "leak", ""}, {"set, registry never used", "idle", "1"}};
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.mName);
    OvTemporaryFolder folder;
    const OvProbeRun run = runProbe(folder.getPath(), row.mMode, row.mValue);
    EXPECT_EQ(run.mExitCode, 0);
    EXPECT_EQ(run.mOut, "");
    EXPECT_EQ(run.mErr, "");
    EXPECT_FALSE(fileExists(folder.getFile("memoryLeaks.txt")));
  }
}

TEST(OvMemoryProcessTest, AFinalizedRegistryOnlyWarnsAtExit)
{
  OvTemporaryFolder folder;
  const OvProbeRun run = runProbe(folder.getPath(), "finalize", "1");
  EXPECT_EQ(run.mExitCode, 0);
  expectProbeReport(readFile(folder.getFile("memoryLeaks.txt")));
  EXPECT_TRUE(std::regex_search(
      run.mErr,
      std::regex(
          R"(OvAllocationRegistry::sInstance finalized\.\n\n)"
          R"([^\n]*OvAllocationRegistry\.cpp\( \d+ \) : >> WARNING << OvAllocationRegistry singleton already finalized\.\n\n$)")))
      << run.mErr;
}

// A traced process stops with SIGTRAP at the breakpoint, once; the tracer lets it go on.
TEST(OvMemoryProcessTest, TheBreakpointStopsATracedProcess)
{
  OvTemporaryFolder folder;
  const std::string errPath = folder.getFile("traced.err");
  const pid_t child = ::fork();
  if (child == 0) {
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err < 0 || ::dup2(err, 2) < 0)
      ::_exit(120);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
      ::_exit(77);
    ::raise(SIGSTOP);
    ::unsetenv("OV_MEMORY_CHECK");
    OvAllocationRegistry registry;
    registry.setAllocationBreakpoint(1);
    void* objects[3];
    for (uint32_t i = 0; i < 3; ++i)
      objects[i] = registry.allocateObjectMemoryBlock(8, "t.cpp", 20 + i);
    for (void* object : objects)
      registry.deallocateObjectMemoryBlock(object, "t.cpp", 30);
    ::_exit(registry.getAllocatedBytes() == 0 && registry.getNextAllocationIndex() == 3 ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  int traps = 0;
  int exitCode = -1;
  for (;;) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      exitCode = WEXITSTATUS(status);
      break;
    }
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    if (WSTOPSIG(status) == SIGTRAP)
      ++traps;
    // The stop signals are the tracer's: the process goes on without them.
    ASSERT_EQ(::ptrace(PTRACE_CONT, child, nullptr, nullptr), 0);
  }
  if (exitCode == 77)
    GTEST_SKIP() << "this machine does not let a process be traced";
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(traps, 1);
  EXPECT_EQ(readFile(errPath), "t.cpp( 21 ) : >> BREAKPOINT << Allocation #1\n\n");
}

// The reports go to the standard error stream, often a pipe: a reader that has gone loses the
// report, and the process goes on (SIGPIPE at its default would end it). Each report is
// written in a child whose standard error is a pipe with its reading end closed first.
TEST(OvMemoryProcessTest, AReportToAGoneReaderLeavesTheProcessRunning)
{
  struct Case
  {
    const char* what;
    void (*report)();
  };
  const Case cases[] = {
      {"the registry's report",
       [] { OvAllocationRegistry::raiseException(">> REPORT <<", "t.cpp", nullptr, 7, nullptr); }},
      {"the zone manager's report", [] { OvMemoryZoneManager::raiseException(">> REPORT <<", "t.cpp", 7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Testing::expectChildOutlivesGoneReader(2, [&c] {
      c.report();
      c.report();
      // The signal mask is as it was: SIGPIPE is not left blocked.
      sigset_t mask;
      ::sigprocmask(SIG_SETMASK, nullptr, &mask);
      return sigismember(&mask, SIGPIPE) == 1 ? 2 : 0;
    });
  }
}

} // namespace
} // namespace OvFoundation
