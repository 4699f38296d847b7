#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "PlatformLayer/OvPlatformFile.h"
#include "PlatformLayer/Tests/OvRefusingFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace OvFoundation {
namespace Platform {
namespace {

using OvFoundation::Testing::OvRefusingFolder;

class OvFileReplacementTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-replacement-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mRoot = pattern;
  }
  void TearDown() override
  {
    OvFileReplacement::failReplacementStepForTesting(OvFileReplacement::eNoStep);
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
  }

  std::string path(const std::string& name) const { return mRoot + "/" + name; }

  static std::string bytesOf(const std::string& file)
  {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static void write(const std::string& file, const std::string& bytes)
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  std::vector<std::string> names() const
  {
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(mRoot))
      result.push_back(entry.path().filename().string());
    std::sort(result.begin(), result.end());
    return result;
  }

  std::string mRoot;
};

// What a writer puts in, seeks back to fill in included, is the file once committed; the mode of
// the file replaced is kept, and nothing else stays in the folder.
TEST_F(OvFileReplacementTest, ACommittedReplacementIsTheWholeNewContent)
{
  write(path("file"), "previous content, longer than the new one");
  ASSERT_EQ(::chmod(path("file").c_str(), 0640), 0);
  OvFileReplacement buffer;
  ASSERT_TRUE(buffer.open(path("file")));
  EXPECT_EQ(bytesOf(path("file")), "previous content, longer than the new one");
  const std::string big(200000, 'b');
  buffer.sputn("head????", 8);
  buffer.sputn(big.data(), std::streamsize(big.size()));
  EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::out), std::streampos(8 + big.size()));
  buffer.pubseekpos(4, std::ios_base::out);
  buffer.sputn("SIZE", 4);
  buffer.pubseekoff(0, std::ios_base::end, std::ios_base::out);
  buffer.sputc('!');
  ASSERT_TRUE(buffer.commit());
  EXPECT_EQ(bytesOf(path("file")), "headSIZE" + big + "!");
  struct stat entry;
  ASSERT_EQ(::stat(path("file").c_str(), &entry), 0);
  EXPECT_EQ(entry.st_mode & 07777, 0640u);
  EXPECT_EQ(names(), std::vector<std::string>{"file"});
}

// Whatever step fails, the file keeps its previous bytes and no temporary file is left; a
// replacement abandoned or destroyed without commit changes nothing either.
TEST_F(OvFileReplacementTest, AFailureAtAnyStepLeavesThePreviousFile)
{
  struct Case
  {
    const char* mName;
    OvFileReplacement::OvStep mStep;
    bool mCommit;
  };
  const Case cases[] = {
      {"create", OvFileReplacement::eCreateStep, true}, {"write", OvFileReplacement::eWriteStep, true},
      {"flush", OvFileReplacement::eFlushStep, true},   {"rename", OvFileReplacement::eRenameStep, true},
      {"abandoned", OvFileReplacement::eNoStep, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    write(path("file"), "previous");
    OvFileReplacement::failReplacementStepForTesting(c.mStep);
    {
      OvFileReplacement buffer;
      const bool opened = buffer.open(path("file"));
      EXPECT_EQ(opened, c.mStep != OvFileReplacement::eCreateStep);
      if (opened) {
        buffer.sputn("new content", 11);
        if (c.mCommit) {
          EXPECT_FALSE(buffer.commit());
        }
      }
    }
    OvFileReplacement::failReplacementStepForTesting(OvFileReplacement::eNoStep);
    EXPECT_EQ(bytesOf(path("file")), "previous");
    EXPECT_EQ(names(), std::vector<std::string>{"file"});
  }
}

// A file that can be written in a folder that refuses new entries (made so for real) is written
// in place, its previous content copied aside in the temporary folder first. It gets the whole
// new content and keeps its mode; a writing that fails gives the previous content back; when
// that fails too, the copy stays and the replacement names it. Nothing else is left behind,
// and a file that cannot be written itself is not opened.
TEST_F(OvFileReplacementTest, AFileInAFolderThatRefusesNewEntriesIsWrittenInPlace)
{
  struct Case
  {
    const char* mName;
    OvFileReplacement::OvStep mStep;
    bool mCommit;
    const char* mAfter;
    bool mCopyStays;
  };
  const std::string big(200000, 'n');
  const Case cases[] = {
      {"written", OvFileReplacement::eNoStep, true, nullptr, false},
      {"writing fails", OvFileReplacement::eInPlaceWriteStep, true, "previous content", false},
      {"writing and restoring fail", OvFileReplacement::eRestoreStep, true, nullptr, true},
      {"abandoned", OvFileReplacement::eNoStep, false, "previous content", false},
  };
  ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(path("temporary").c_str(), 0700), 0);
  const char* oldTemporary = std::getenv("TMPDIR");
  const std::string savedTemporary = oldTemporary != nullptr ? oldTemporary : "";
  ::setenv("TMPDIR", path("temporary").c_str(), 1);
  const std::string file = path("folder/file");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    write(file, "previous content");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    std::string copy;
    {
      OvRefusingFolder refusing(path("folder"));
      if (!refusing.refuses())
        GTEST_SKIP() << OvRefusingFolder::skipReason();
      OvFileReplacement::failReplacementStepForTesting(c.mStep);
      OvFileReplacement buffer;
      ASSERT_TRUE(buffer.open(file));
      EXPECT_TRUE(buffer.isWrittenInPlace());
      buffer.sputn("new ", 4);
      buffer.sputn(big.data(), std::streamsize(big.size()));
      if (c.mCommit) {
        EXPECT_EQ(buffer.commit(), c.mStep == OvFileReplacement::eNoStep);
      } else {
        buffer.abandon();
      }
      copy = buffer.getPreviousContentCopy();
      OvFileReplacement::failReplacementStepForTesting(OvFileReplacement::eNoStep);
    }
    if (c.mAfter != nullptr) {
      EXPECT_EQ(bytesOf(file), c.mAfter);
    } else if (!c.mCopyStays) {
      EXPECT_EQ(bytesOf(file), "new " + big);
    }
    struct stat entry;
    ASSERT_EQ(::stat(file.c_str(), &entry), 0);
    EXPECT_EQ(entry.st_mode & 07777, 0640u);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(path("temporary")))
      left.push_back(entry.path().string());
    std::vector<std::string> inFolder;
    for (const auto& entry : std::filesystem::directory_iterator(path("folder")))
      inFolder.push_back(entry.path().filename().string());
    EXPECT_EQ(inFolder, std::vector<std::string>{"file"});
    if (c.mCopyStays) {
      EXPECT_EQ(left, std::vector<std::string>{copy});
      EXPECT_EQ(bytesOf(copy), "previous content");
      std::filesystem::remove(copy);
    } else {
      EXPECT_TRUE(copy.empty());
      EXPECT_TRUE(left.empty());
    }
  }
  // A file of the folder that cannot be written is not opened at all.
  write(file, "previous content");
  ASSERT_EQ(::chmod(file.c_str(), 0440), 0);
  {
    OvRefusingFolder refusing(path("folder"));
    OvFileReplacement buffer;
    EXPECT_FALSE(buffer.open(file));
  }
  EXPECT_EQ(bytesOf(file), "previous content");
  if (savedTemporary.empty())
    ::unsetenv("TMPDIR");
  else
    ::setenv("TMPDIR", savedTemporary.c_str(), 1);
}

// A link in the target's place is followed: the file it names gets the new content and the link
// stays. A device is not replaced this way.
TEST_F(OvFileReplacementTest, ALinkIsFollowedAndADeviceIsRefused)
{
  write(path("target"), "previous");
  ASSERT_EQ(::symlink("target", path("link").c_str()), 0);
  OvFileReplacement buffer;
  ASSERT_TRUE(buffer.open(path("link")));
  buffer.sputn("new", 3);
  ASSERT_TRUE(buffer.commit());
  EXPECT_TRUE(isSymbolicLink(path("link")));
  EXPECT_EQ(bytesOf(path("target")), "new");
  EXPECT_TRUE(OvFileReplacement::canReplace(path("missing")));
  EXPECT_FALSE(OvFileReplacement::canReplace(mRoot));
  EXPECT_FALSE(OvFileReplacement::canReplace("/dev/null"));
  OvFileReplacement device;
  EXPECT_FALSE(device.open("/dev/null"));
}

} // namespace
} // namespace Platform
} // namespace OvFoundation
