/*
 * Checks a crash handler by running a small probe program in a child process, because a real crash
 * would end the test itself. The fixture puts a copy of the probe in a temporary folder, one
 * helper starts it and records how it ended and what it printed, and others find the report file
 * it left and split its stack lines into parts. One test body runs over a table of crash modes.
 * Two more tests look at which folder receives the report and, within the test process, at the
 * text given for exception codes.
 */
#include "ObjectPackage/OvCrashHandler.h"

#include "OvTemporaryFolder.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable; no header is required to do so.
extern char** environ;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(OV_ADDRESS_SANITIZER)
// Both branches may apply in one build; repeating a macro with the same value is allowed.
#define OV_TEST_UNDER_ASAN 1
#endif

namespace OvFoundation {
namespace {

namespace fs = std::filesystem;

// The defaults are what a caller gets when the probe could not be started. mSignal counts only
// when mSignaled is true, and mExitCode stays -1 unless the probe exited by itself.
struct OvProbeRun
{
  bool mSignaled = false;
  int mSignal = 0;
  int mExitCode = -1;
  std::string mOutput;
};

// Runs a copy of the crash probe that sits in folder, with mode as its argument and extra
// entries added to the environment; its standard output is kept in outputFolder (folder when
// empty). A user id of 0 or more runs it as that user (the caller must be root).
OvProbeRun runProbe(const fs::path& folder, const std::string& mode, const std::vector<std::string>& extra = {},
                    int user = -1, const fs::path& outputFolder = fs::path())
{
  OvProbeRun run;
  const fs::path probe = folder / "OvCrashProbe";
  const fs::path output = (outputFolder.empty() ? folder : outputFolder) / "probe-output.txt";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    // rfind with position 0 tests for a prefix. Both variables are left out because exec accepts
    // duplicate names and a lookup usually finds the first, so an inherited value would hide the
    // one appended below.
    if (text.rfind("ASAN_OPTIONS=", 0) != 0 && text.rfind("APPDATA=", 0) != 0)
      environment.push_back(text);
  }
  // The sanitizer's own handlers would take the signals before the crash handler.
  environment.push_back("ASAN_OPTIONS=handle_segv=0:handle_abort=0:detect_leaks=0");
  for (const std::string& entry : extra)
    environment.push_back(entry);
  // These pointers lead into the strings of environment, which must not grow or change from here
  // until the probe is started.
  std::vector<char*> envp;
  for (std::string& entry : environment)
    envp.push_back(&entry[0]);
  envp.push_back(nullptr);
  std::string probePath = probe.string();
  std::string argument = mode;
  char* argv[] = {&probePath[0], &argument[0], nullptr};

  pid_t child = 0;
  // posix_spawn cannot switch to a chosen user, so that case needs fork and exec by hand.
  if (user >= 0) {
    // Opened before the fork, with the caller's rights, since the other user may not be allowed to
    // create the file. O_CLOEXEC closes this descriptor at exec, while the copy dup2 makes on
    // descriptor 1 stays open.
    const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    child = fork();
    if (child == 0) {
      // Only async-signal-safe calls between fork and exec.
      const gid_t group = static_cast<gid_t>(user);
      // The groups must go before the user id: after setuid the process has no right left to
      // change them. A failure here shows up as exit code 126, a failed exec as 127.
      if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(static_cast<uid_t>(user)) != 0)
        _exit(126);
      dup2(file, 1);
      execve(probePath.c_str(), argv, envp.data());
      _exit(127);
    }
    close(file);
  } else {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The error comes back as the return value, and child is then unspecified, hence the -1 set
    // below to match what a failed fork gives.
    const int spawned = posix_spawn(&child, probePath.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
      child = -1;
  }
  if (child < 0) {
    ADD_FAILURE() << "cannot start the probe";
    return run;
  }
  int status = 0;
  // Waiting comes before reading the file, so that the output is complete.
  waitpid(child, &status, 0);
  run.mSignaled = WIFSIGNALED(status);
  run.mSignal = run.mSignaled ? WTERMSIG(status) : 0;
  run.mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream stream(output);
  std::stringstream content;
  // A probe that printed nothing makes this insertion set the fail bit on content, yet str() still
  // gives the empty string the cases expect.
  content << stream.rdbuf();
  run.mOutput = content.str();
  return run;
}

// Looks at the folder itself and not below it, in no particular order.
std::vector<fs::path> findReports(const fs::path& folder)
{
  std::vector<fs::path> reports;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("CrashReport_", 0) == 0)
      reports.push_back(entry.path());
  }
  return reports;
}

// A file that cannot be opened gives no lines, so callers check the size before indexing. A
// newline at the end of the file adds no empty line.
std::vector<std::string> readLines(const fs::path& path)
{
  std::ifstream stream(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  return lines;
}

// "_Z15dereferenceNulli" becomes "dereferenceNull(int)". A name that is not mangled, such as
// "abort", makes the call return null and is passed back as it came.
std::string demangle(const std::string& name)
{
  int status = 0;
  char* readable = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
  if (readable == nullptr)
    return name;
  const std::string text(readable);
  // The demangler allocates its result with malloc, so it is copied first and then released with
  // free.
  std::free(readable);
  return text;
}

// mAddress holds the hexadecimal digits without 0x, and mSymbol is empty for a line that names no
// symbol.
struct OvFrameLine
{
  std::string mModule;
  std::string mSymbol;
  std::string mAddress;
};

// Every frame line has one of the two forms; false for any other line.
bool parseFrame(const std::string& line, OvFrameLine& frame)
{
  // "/p/Probe: _Z1fi [0x4a6] + [0x1c]" gives module "/p/Probe", symbol "_Z1fi" and address "4a6";
  // the last bracket must be there but is not kept. Such a line cannot match the second form,
  // because x is not a hexadecimal digit.
  static const std::regex cWithSymbol("^(.+): (\\S+) \\[0x([0-9a-f]+)\\] \\+ \\[0x[0-9a-f]+\\]$");
  static const std::regex cWithoutSymbol("^(.+) \\[([0-9a-f]+)\\]$");
  std::smatch match;
  if (std::regex_match(line, match, cWithSymbol)) {
    frame = OvFrameLine{match[1], match[2], match[3]};
    return true;
  }
  if (std::regex_match(line, match, cWithoutSymbol)) {
    frame = OvFrameLine{match[1], "", match[2]};
    return true;
  }
  return false;
}

// Each test gets a new folder with its own probe, so a report found there can only come from that
// test's runs.
class OvCrashHandlerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Stops the set-up when the folder could not be made, before anything is copied into it.
    ASSERT_NO_FATAL_FAILURE(mFolder.create("ov-crash-"));
    fs::copy_file(OV_CRASH_PROBE, mFolder.getPath() / "OvCrashProbe");
  }
  void TearDown() override { mFolder.remove(); }

  Testing::OvTemporaryFolder mFolder;
};

struct OvCrashCase
{
  // Becomes the last part of the test's name, so it must be unique and made of letters and digits.
  const char* mName;
  const char* mMode;
  // 0 when the probe exits instead.
  int mSignal;
  // Compared only when mSignal is 0.
  int mExitCode;
  // Null when no report file is written.
  const char* mExceptionLine;
  // A frame whose demangled symbol is this must be in the stack; null for none.
  const char* mFrameSymbol;
  // The whole standard output, compared exactly; empty means that the probe must print nothing.
  const char* mOutput;
};

class OvCrashReportTest : public OvCrashHandlerTest, public ::testing::WithParamInterface<OvCrashCase>
{
};

TEST_P(OvCrashReportTest, TheProbeEndsAsExpectedAndLeavesItsReport)
{
  const OvCrashCase& row = GetParam();
#ifdef OV_TEST_UNDER_ASAN
  if (std::string(row.mMode) == "memory")
    GTEST_SKIP() << "the sanitizer's allocator does not call the new-handler";
#endif
  // Taken on both sides of the run to bound the time written in the report's name.
  const std::time_t before = std::time(nullptr);
  const OvProbeRun run = runProbe(mFolder.getPath(), row.mMode);
  const std::time_t after = std::time(nullptr);
  if (row.mSignal != 0) {
    EXPECT_TRUE(run.mSignaled);
    EXPECT_EQ(run.mSignal, row.mSignal);
  } else {
    EXPECT_FALSE(run.mSignaled);
    EXPECT_EQ(run.mExitCode, row.mExitCode);
  }
  EXPECT_EQ(run.mOutput, row.mOutput);

  const std::vector<fs::path> reports = findReports(mFolder.getPath());
  if (row.mExceptionLine == nullptr) {
    EXPECT_TRUE(reports.empty());
    return;
  }
  ASSERT_EQ(reports.size(), 1u);

  // The name carries the local time of the crash, without leading zeros.
  std::smatch match;
  const std::string name = reports[0].filename().string();
  ASSERT_TRUE(std::regex_match(name, match,
                               std::regex("CrashReport_([1-9][0-9]*)-([1-9][0-9]?)-([1-9][0-9]?)_"
                                          "(0|[1-9][0-9]?)-(0|[1-9][0-9]?)-(0|[1-9][0-9]?)\\.log")))
      << name;
  std::tm stamp{};
  // std::tm counts years from 1900 and months from 0, so a month of 3 in the name is stored as 2.
  stamp.tm_year = std::stoi(match[1]) - 1900;
  stamp.tm_mon = std::stoi(match[2]) - 1;
  stamp.tm_mday = std::stoi(match[3]);
  stamp.tm_hour = std::stoi(match[4]);
  stamp.tm_min = std::stoi(match[5]);
  stamp.tm_sec = std::stoi(match[6]);
  // A negative value lets mktime work out whether daylight saving time applies; 0 could shift the
  // result by an hour in summer.
  stamp.tm_isdst = -1;
  const std::time_t written = std::mktime(&stamp);
  // One second of slack at each end: a run from 100 to 101 accepts 99 to 102. The pattern lets
  // through an hour such as 99, but mktime would carry it into later days and out of this window.
  EXPECT_GE(written, before - 1);
  EXPECT_LE(written, after + 1);

  const std::vector<std::string> lines = readLines(reports[0]);
  // The shortest report has a title, an exception line, an empty line and one frame. This also
  // makes lines[3] valid below.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "OvCrashProbe has Crashed");
  EXPECT_EQ(lines[1], row.mExceptionLine);
  size_t firstFrame = 3;
  std::string faultAddress;
  // A code in the exception line, as in "Access violation 0xc0000005", means that an address line
  // follows, which moves the empty line to index 3 and the first frame to 4. Without a code,
  // frames start at 3.
  if (lines[1].find(" 0x") != std::string::npos) {
    ASSERT_EQ(lines[2].rfind("Exception Address: ", 0), 0u) << lines[2];
    faultAddress = lines[2].substr(std::string("Exception Address: ").size());
    // Lower case, no 0x and no leading zero: the address can then be compared as text with the one
    // in a frame.
    EXPECT_TRUE(std::regex_match(faultAddress, std::regex("[1-9a-f][0-9a-f]*"))) << faultAddress;
    EXPECT_EQ(lines[3], "");
    firstFrame = 4;
  } else {
    EXPECT_EQ(lines[2], "");
  }
  ASSERT_GT(lines.size(), firstFrame);

  bool found = false;
  // Runs to the end of the file, so nothing but frames may follow the header.
  for (size_t i = firstFrame; i < lines.size(); ++i) {
    OvFrameLine frame;
    ASSERT_TRUE(parseFrame(lines[i], frame)) << lines[i];
    EXPECT_FALSE(frame.mModule.empty());
    if (row.mFrameSymbol != nullptr && demangle(frame.mSymbol) == row.mFrameSymbol)
      found = true;
  }
  if (row.mFrameSymbol != nullptr) {
    EXPECT_TRUE(found) << "no frame of " << row.mFrameSymbol;
  }

  // A row whose exception line has a code must also set mFrameSymbol, which is compared here
  // without a null check.
  if (!faultAddress.empty()) {
    // The faulting function's frame comes first, at the faulting instruction, in the program.
    OvFrameLine first;
    ASSERT_TRUE(parseFrame(lines[firstFrame], first));
    EXPECT_EQ(demangle(first.mSymbol), row.mFrameSymbol);
    EXPECT_EQ(first.mAddress, faultAddress);
    EXPECT_EQ(first.mModule, (mFolder.getPath() / "OvCrashProbe").string());
  }
}

// A null exception line means that the probe must end as listed and leave no report. To add a
// mode, add a row here and support its argument in the probe.
INSTANTIATE_TEST_SUITE_P(
    Probes, OvCrashReportTest,
    ::testing::Values(
        OvCrashCase{"NullDereference", "segv", SIGSEGV, 0, "Exception: Access violation 0xc0000005",
                    "dereferenceNull(int)", ""},
        OvCrashCase{"Abort", "abort", SIGABRT, 0, "Exception: Abnormal program termination", "abort", ""},
        OvCrashCase{"RemovedHandler", "removed", SIGSEGV, 0, nullptr, nullptr, ""},
        OvCrashCase{"FirstCallbackStays", "custom", SIGABRT, 0, nullptr, nullptr,
                    "custom: Abnormal program termination\n"},
        OvCrashCase{"FaultInsideTheCallbackEndsAtOnce", "twice", SIGSEGV, 0, nullptr, nullptr,
                    "custom: Access violation\n"},
        // A signal that no fault sent is an abnormal termination, whichever it is.
        OvCrashCase{"RaisedAbort", "raise-abrt", SIGABRT, 0, "Exception: Abnormal program termination", nullptr, ""},
        OvCrashCase{"RaisedFloatingPointSignal", "raise-fpe", SIGFPE, 0, "Exception: Abnormal program termination",
                    nullptr, ""},
        OvCrashCase{"RaisedIllegalInstructionSignal", "raise-ill", SIGILL, 0, "Exception: Abnormal program termination",
                    nullptr, ""},
        OvCrashCase{"RaisedSegmentationSignal", "raise-segv", SIGSEGV, 0, "Exception: Abnormal program termination",
                    nullptr, ""},
        // Once removed, none of the four signals reaches the handler.
        OvCrashCase{"RemovedBeforeAbort", "unset-abrt", SIGABRT, 0, nullptr, nullptr, ""},
        OvCrashCase{"RemovedBeforeFloatingPointSignal", "unset-fpe", SIGFPE, 0, nullptr, nullptr, ""},
        OvCrashCase{"RemovedBeforeIllegalInstructionSignal", "unset-ill", SIGILL, 0, nullptr, nullptr, ""},
        OvCrashCase{"RemovedBeforeSegmentationSignal", "unset-segv", SIGSEGV, 0, nullptr, nullptr, ""},
        OvCrashCase{"OutOfMemory", "memory", 0, 3, "Exception: Failed to allocate memory",
                    "operator new(unsigned long)", ""}),
    [](const ::testing::TestParamInfo<OvCrashCase>& info) { return info.param.mName; });

// The first run has the probe print its folder. The second crashes a copy in a folder closed to
// writing and expects the report in the folder named by APPDATA instead.
TEST_F(OvCrashHandlerTest, ReportsGoBesideTheProgramOrToTheUserDataFolder)
{
  OvProbeRun run = runProbe(mFolder.getPath(), "folder");
  EXPECT_EQ(run.mExitCode, 0);
  EXPECT_EQ(run.mOutput, mFolder.getPath().string() + "\n");
  // A user who cannot write beside the program; root writes everywhere, so it runs the probe
  // as nobody.
  const int user = geteuid() == 0 ? 65534 : -1;
  if (user >= 0) {
    // nobody must reach the build's libraries: a build below a folder closed to others (a
    // private temporary folder, say) cannot run the probe under that user.
    for (fs::path folder = fs::canonical("/proc/self/exe").parent_path().parent_path(); folder != folder.root_path();
         folder = folder.parent_path()) {
      // On a folder, the execute permission is the right to pass through it; one closed folder on
      // the way up is enough to stop the other user.
      if ((fs::status(folder).permissions() & fs::perms::others_exec) == fs::perms::none)
        GTEST_SKIP() << folder << " is closed to other users, so the probe cannot run as nobody";
    }
  }
  const fs::path data = mFolder.getPath() / "data";
  fs::create_directory(data);
  // Set with chmod because the mode given at creation is cut down by the umask; the probe's user
  // must be able to write here.
  chmod(data.c_str(), 0777);
  const fs::path locked = mFolder.getPath() / "locked";
  fs::create_directory(locked);
  fs::copy_file(mFolder.getPath() / "OvCrashProbe", locked / "OvCrashProbe");
  // Closed after the copy, which needs to write into it. Reading and passing through stay allowed,
  // so the probe can still be started.
  chmod(locked.c_str(), 0555);
  // The other user has to pass through this folder to reach both the probe and data.
  chmod(mFolder.getPath().c_str(), 0755);
  // The output goes to the outer folder, since locked refuses new files when the caller is not
  // root.
  run = runProbe(locked, "segv", {"APPDATA=" + data.string()}, user, mFolder.getPath());
  // Opened again before the checks, as a failed ASSERT leaves the test at once and the folder's
  // contents could then not be removed.
  chmod(locked.c_str(), 0755);
  EXPECT_TRUE(run.mSignaled);
  EXPECT_TRUE(findReports(locked).empty());
  const std::vector<fs::path> reports = findReports(data);
  ASSERT_EQ(reports.size(), 1u);
  const std::vector<std::string> lines = readLines(reports[0]);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Exception: Access violation 0xc0000005");
}

TEST(OvCrashHandlerDescriptionTest, ExceptionCodesHaveTheirNames)
{
  struct OvRow
  {
    uint32_t mCode;
    const char* mName;
  };
  // The last three rows share one text: a code without a name of its own, 0 included, gets the
  // fallback and not a null pointer.
  const OvRow rows[] = {
      {0xC0000005u, "Access violation"},
      {0x80000001u, "Guard page"},
      {0x80000002u, "Datatype misalignment"},
      {0x80000003u, "Breakpoint"},
      {0x80000004u, "Single step"},
      {0xC0000006u, "In page error"},
      {0xC0000008u, "Invalid handle"},
      {0xC000001Du, "Illegal instruction"},
      {0xC0000025u, "Noncontinuable exception"},
      {0xC0000026u, "Invalid disposition"},
      {0xC000008Cu, "Array bounds exceeded"},
      {0xC000008Du, "Float denormal operand"},
      {0xC000008Eu, "Float divide by zero"},
      {0xC000008Fu, "Float inexact result"},
      {0xC0000090u, "Float invalid operation"},
      {0xC0000091u, "Float overflow"},
      {0xC0000092u, "Float stack check"},
      {0xC0000093u, "Float underflow"},
      {0xC0000094u, "Integer divide by zero"},
      {0xC0000095u, "Integer overflow"},
      {0xC0000096u, "Privileged instruction"},
      {0xC00000FDu, "Stack overflow"},
      {0xE06D7363u, "Unknown exception"},
      {0xC0000007u, "Unknown exception"},
      {0u, "Unknown exception"},
  };
  for (const OvRow& row : rows)
    EXPECT_STREQ(OvCrashHandler::getExceptionDescription(row.mCode), row.mName) << std::hex << row.mCode;
}

} // namespace
} // namespace OvFoundation
