/*
 * Runs a table of file operations on paths with an embedded zero byte and checks that each reports
 * failure and leaves the disk as it was. The rows are closures that return true for success, so
 * one loop can judge them all. The loop lays out the same entries in a temporary folder before
 * each row, which keeps the damage of one failing operation from reaching the next.
 */
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "PlatformLayer/OvPlatformFile.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace OvPlatformFileZeroByte {

using namespace OvFoundation::Platform;

// A file that is missing or cannot be opened reads as an empty string, so a deleted file fails the
// comparison as well as a changed one.
std::string contentOf(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A path with a zero byte in it (decoded from "%00" of outside text) names no entry: the system
// would end it at that byte and reach another. Every operation refuses it and leaves the entry
// that its first part names as it was.
TEST(OvPlatformFileZeroByteTest, APathWithAZeroByteReachesNoOtherEntry)
{
  std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-zero-byte-XXXXXX";
  // mkdtemp writes the folder's real name over the six X's in place, so root may be copied from
  // pattern only after this call.
  ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
  const std::string root = pattern;
  const std::string kept = root + "/kept.koa";
  const std::string folder = root + "/folder";
  // The length keeps the leading zero byte; built from the literal alone, the string would be
  // empty and the rows would name the real entries. Read as a C string, kept + cut ends at
  // "kept.koa".
  const std::string cut = std::string("\0.tmp", 5);
  struct Operation
  {
    const char* name;
    std::function<bool()> run;
  };
  const Operation operations[] = {
      {"remove", [&] { return removeFile(kept + cut); }},
      {"truncate", [&] { return createOrTruncateFile(kept + cut); }},
      {"create", [&] { return createFileIfMissing(kept + cut); }},
      {"open for writing", [&] { return openFile(kept + cut, true) != cInvalidFileHandle; }},
      {"open for reading", [&] { return openFile(kept + cut, false) != cInvalidFileHandle; }},
      {"rename from", [&] { return renameEntry(kept + cut, root + "/moved.koa"); }},
      {"rename to", [&] { return renameEntry(root + "/other.koa", kept + cut); }},
      {"copy over", [&] { return copyFile(root + "/other.koa", kept + cut, true) == eCopyDone; }},
      {"copy from", [&] { return copyFile(kept + cut, root + "/copy.koa", true) == eCopyDone; }},
      {"remove folder", [&] { return removeDirectory(folder + cut); }},
      {"make folder", [&] { return makeDirectory(folder + cut); }},
      {"exists", [&] { return entryExists(kept + cut); }},
      {"is folder", [&] { return isDirectory(folder + cut); }},
      {"status",
       [&] {
         OvFileStatus status;
         return getFileStatus(kept + cut, status);
       }},
      {"list",
       [&] {
         std::vector<OvDirectoryEntry> entries;
         return listDirectory(folder + cut, "*", entries);
       }},
      {"replace", [&] { return OvFileReplacement::canReplace(kept + cut); }},
  };
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    std::filesystem::remove_all(root + "/moved.koa");
    std::filesystem::remove_all(root + "/copy.koa");
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the operation runs.
    std::ofstream(kept, std::ios::binary) << "the author's work";
    std::ofstream(root + "/other.koa", std::ios::binary) << "other";
    std::filesystem::create_directories(folder);
    EXPECT_FALSE(operation.run());
    EXPECT_EQ(contentOf(kept), "the author's work");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(std::filesystem::exists(root + "/moved.koa"));
    EXPECT_FALSE(std::filesystem::exists(root + "/copy.koa"));
    // This file is the source of the "rename to" and "copy over" rows, so it must survive them
    // too.
    EXPECT_EQ(contentOf(root + "/other.koa"), "other");
  }
  std::error_code ignored;
  // With the error code, a folder that cannot be removed does not throw out of the test.
  std::filesystem::remove_all(root, ignored);
}

} // namespace OvPlatformFileZeroByte
