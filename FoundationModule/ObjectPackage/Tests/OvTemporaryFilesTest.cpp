#include "OvTemporaryFiles.h"

#include "OvTemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace OvFoundation {
namespace Testing {
namespace {

// TMPDIR as the test found it, given back afterwards.
class OvTemporaryDirectoryVariable
{
public:
  OvTemporaryDirectoryVariable()
  {
    if (const char* value = std::getenv("TMPDIR"))
      mSaved = value;
  }
  ~OvTemporaryDirectoryVariable()
  {
    if (mSaved)
      ::setenv("TMPDIR", mSaved->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

private:
  std::optional<std::string> mSaved;
};

TEST(OvTemporaryFilesTest, TheBaseIsTheFolderTheEnvironmentGives)
{
  struct Case
  {
    const char* what;
    const char* value; // nullptr: TMPDIR unset
    const char* base;
  };
  const Case cases[] = {
      {"unset", nullptr, "/tmp"},
      {"empty", "", "/tmp"},
      {"a folder", "/var/tmp/ov-run", "/var/tmp/ov-run"},
  };
  OvTemporaryDirectoryVariable saved;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.value != nullptr)
      ::setenv("TMPDIR", c.value, 1);
    else
      ::unsetenv("TMPDIR");
    EXPECT_EQ(temporaryBase(), c.base);
  }
}

// What a process registers goes when it ends through exit(), as libFuzzer ends a run: a folder
// with everything in it and a single file; what it did not register stays.
TEST(OvTemporaryFilesTest, WhatIsRegisteredGoesAtExit)
{
  OvTemporaryFolder root;
  ASSERT_NO_FATAL_FAILURE(root.create("OvTemporaryFilesTest-"));
  const std::filesystem::path folder = root.getPath() / "folder";
  const std::filesystem::path file = root.getPath() / "single.kmd";
  const std::filesystem::path kept = root.getPath() / "kept.kmd";
  std::filesystem::create_directories(folder / "nested");
  for (const std::filesystem::path& path : {folder / "a.txt", folder / "nested" / "b.txt", file, kept})
    std::ofstream(path) << "bytes";

  // In a child forked at this point, so that it ends with the paths of this process.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        removeAtExit(folder.string());
        removeAtExit(file.string());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);

  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(std::filesystem::exists(kept));
  root.remove();
}

} // namespace
} // namespace Testing
} // namespace OvFoundation
