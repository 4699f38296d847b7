// The bytes of an object file depend only on what is saved: two processes that save the same
// tree, with their classes and objects at other addresses, write the same files in every
// format, through memory and through files.

#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "OvObjectFileFormats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

class OvObjectFileBytesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-object-file-bytes-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mFolder = pattern;
  }
  void TearDown() override
  {
    std::error_code ignored;
    fs::remove_all(mFolder, ignored);
  }

  // Runs the probe, which saves its tree into `folder` in every format; its exit code, -1 when
  // it could not be run or did not end normally. Its standard output goes to a file there.
  int runProbe(const fs::path& folder, int shift)
  {
    fs::create_directories(folder);
    std::string probe = OV_OBJECT_FILE_PROBE;
    std::string target = folder.string();
    std::string argument = std::to_string(shift);
    char* argv[] = {&probe[0], &target[0], &argument[0], nullptr};
    const std::string output = (folder / "probe-output.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, probe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
      return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
      return -1;
    return WEXITSTATUS(status);
  }

  static std::string contents(const fs::path& path)
  {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  fs::path mFolder;
};

TEST_F(OvObjectFileBytesTest, twoProcessesWriteTheSameBytesOfTheSameTreeInEveryFormat)
{
  const fs::path first = mFolder / "first";
  const fs::path second = mFolder / "second";
  ASSERT_EQ(runProbe(first, 0), 0);
  ASSERT_EQ(runProbe(second, 3), 0);
  for (const OvFoundation::Testing::OvObjectFileFormat& format : OvFoundation::Testing::allObjectFileFormats()) {
    SCOPED_TRACE(format.mName);
    const std::string name = std::string(format.mName) + (format.mOpen ? "" : std::string(".") + format.mExtension);
    const std::string bytes = contents(first / name);
    const std::string others = contents(second / name);
    ASSERT_FALSE(bytes.empty());
    if (bytes != others) {
      std::size_t at = 0;
      while (at < bytes.size() && at < others.size() && bytes[at] == others[at])
        ++at;
      ADD_FAILURE() << "the files differ from byte " << at << " (" << bytes.size() << " and " << others.size()
                    << " bytes)";
    }
  }
}

} // namespace
