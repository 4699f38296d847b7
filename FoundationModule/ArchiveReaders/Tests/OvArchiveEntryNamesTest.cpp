// Entry names as archivers write them: letters beyond Latin, a leading separator, "." and ".."
// inside a path, names that only begin with dots, and folders without entries. Every one is
// found where its path says inside the archive, and reading the archive writes nothing to disk.
#include "OvArchiveReaderTestSupport.h"

#include "SystemPackage/OvResourceInformation.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <set>
#include <unistd.h>

namespace OvArchiveEntryNamesTestCases {

using namespace OvFoundation;
using namespace OvFoundation::Testing;

struct OvNamesFormat
{
  OvArchiveFormat mFormat;
  const char* mExtension;
};

void PrintTo(const OvNamesFormat& format, std::ostream* stream)
{
  *stream << format.mExtension;
}

const OvNamesFormat cNamesFormats[] = {
    {OvArchiveFormat::eZip, "zip"},
    {OvArchiveFormat::e7z, "7z"},
};

// Every file and folder below `folder`, as paths relative to it.
std::set<std::string> treeOf(const std::filesystem::path& folder)
{
  std::set<std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    entries.insert(std::filesystem::relative(entry.path(), folder).string());
  return entries;
}

class OvArchiveEntryNamesTest : public OvArchiveFormatTest<OvNamesFormat>
{
};

TEST_P(OvArchiveEntryNamesTest, EachNameIsFoundWhereItsPathLeads)
{
  const std::string pack = "store/" + name("names");
  ASSERT_TRUE(
      writeArchive(GetParam().mFormat, pack,
                   {
                       {"donn\xc3\xa9"
                        "es/\xc3\xa9t\xc3\xa9.txt",
                        "summer"},
                       {"\xe6\x97\xa5\xe6\x9c\xac/\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab.txt", "file"},
                       {"\xd0\xba\xd0\xbd\xd0\xb8\xd0\xb3\xd0\xb0.txt", "book"},
                       {"a/./b/../c.txt", "folded"},
                       {"..hidden.txt", "dots"},
                       {"a/...txt", "three dots"},
                       {"empty/", ""},
                       {"outer/inner/", ""},
                       {"with space/tab\there.txt", "spaced"},
                   }));
  // The 7z program keeps no leading separator in an archive; libzip writes one as it is given.
  if (GetParam().mFormat == OvArchiveFormat::eZip) {
    ASSERT_TRUE(writeZip(path(pack + ".abs.zip"), {{"/abs/top.txt", "absolute"}, {"ok.txt", "ok"}}));
  }

  struct Case
  {
    std::string inner;
    const char* content; // null: a folder
    bool exists;
  };
  const Case cases[] = {
      {"donn\xc3\xa9"
       "es/\xc3\xa9t\xc3\xa9.txt",
       "summer", true},
      {"donn\xc3\xa9"
       "es",
       nullptr, true},
      {"\xe6\x97\xa5\xe6\x9c\xac/\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab.txt", "file", true},
      {"\xd0\xba\xd0\xbd\xd0\xb8\xd0\xb3\xd0\xb0.txt", "book", true},
      // The same letters in another case are another name.
      {"\xd0\x9a\xd0\xbd\xd0\xb8\xd0\xb3\xd0\xb0.txt", "", false},
      {"a/c.txt", "folded", true},
      {"a/b", nullptr, false},
      {"..hidden.txt", "dots", true},
      {"a/...txt", "three dots", true},
      {"empty", nullptr, true},
      {"outer/inner", nullptr, true},
      {"with space/tab\there.txt", "spaced", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner);
    const OvURL entry = url(pack + "/" + c.inner);
    EXPECT_EQ(OvResource::existFile(entry), c.exists);
    EXPECT_EQ(OvArchiveBrowserManager::get().existDirectory(entry), c.exists && c.content == nullptr);
    if (c.exists && c.content != nullptr) {
      EXPECT_EQ(readResource(entry), c.content);
      EXPECT_EQ(OvResourceInformation(entry).getSize(), std::string(c.content).size());
    }
  }

  struct Listing
  {
    std::string folder;
    std::vector<std::string> names;
  };
  const Listing listings[] = {
      {"",
       {"..hidden.txt", "a",
        "donn\xc3\xa9"
        "es",
        "empty", "outer", "with space", "\xd0\xba\xd0\xbd\xd0\xb8\xd0\xb3\xd0\xb0.txt", "\xe6\x97\xa5\xe6\x9c\xac"}},
      {"a", {"...txt", "c.txt"}},
      {"empty", {}},
      {"outer", {"inner"}},
      {"outer/inner", {}},
  };
  for (const Listing& listing : listings) {
    SCOPED_TRACE(listing.folder);
    std::vector<std::string> names;
    OvArchiveBrowserManager::get().listFiles(url(pack + "/" + listing.folder), names, "*.*", nullptr);
    EXPECT_EQ(names, listing.names);
  }

  if (GetParam().mFormat == OvArchiveFormat::eZip) {
    // A leading separator names the same path from the archive's top.
    EXPECT_EQ(readResource(url(pack + ".abs.zip/abs/top.txt")), "absolute");
    EXPECT_EQ(readResource(url(pack + ".abs.zip/ok.txt")), "ok");
  }
}

// Browsing and reading every entry, and copying one out, writes nothing but the copy: no entry
// lands beside the archive, above it or in the working folder, whatever its name says.
TEST_P(OvArchiveEntryNamesTest, ReadingWritesNothingButTheCopyAskedFor)
{
  const std::string pack = "deep/store/" + name("escape");
  ASSERT_TRUE(writeArchive(GetParam().mFormat, pack,
                           {
                               {"../above.txt", "above"},
                               {"a/../../beside.txt", "beside"},
                               {"inner/\xc3\xa9t\xc3\xa9.txt", "summer"},
                               {"plain.txt", "plain"},
                           }));
  const std::filesystem::path top = path("");
  const std::filesystem::path work = path("work");
  std::filesystem::create_directories(work);
  const std::set<std::string> before = treeOf(top);

  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(work);
  std::string read;
  const OvStandardStreams streams = captureStandardStreams([&] {
    for (const char* inner :
         {"plain.txt", "inner/\xc3\xa9t\xc3\xa9.txt", "above.txt", "../above.txt", "beside.txt", "../beside.txt"})
      read += readResource(url(pack + "/" + inner)) + ";";
    std::vector<std::string> names;
    OvArchiveBrowserManager::get().listFiles(url(pack + "/"), names, "*.*", nullptr);
  });
  std::filesystem::current_path(previous);
  EXPECT_EQ(streams.output, "");

  EXPECT_EQ(read, "plain;summer;<none>;<none>;<none>;<none>;");
  EXPECT_EQ(treeOf(top), before);

  const std::filesystem::path target = work / "copied.txt";
  EXPECT_TRUE(OvResource::copyFile(url(pack + "/inner/\xc3\xa9t\xc3\xa9.txt"), local(target.string()), false));
  EXPECT_EQ(readFile(target.string()), "summer");
  std::set<std::string> after = before;
  after.insert("work/copied.txt");
  EXPECT_EQ(treeOf(top), after);
  // An entry that is no file copies nothing; the climb is told on the standard error stream.
  const OvStandardStreams copies = captureStandardStreams([&] {
    EXPECT_FALSE(OvResource::copyFile(url(pack + "/../above.txt"), local((work / "above.txt").string()), false));
    EXPECT_FALSE(OvResource::copyFile(url(pack + "/inner"), local((work / "inner").string()), false));
  });
  EXPECT_THAT(copies.errors, ::testing::HasSubstr("Unable to go outside of the archive.\n"));
  EXPECT_EQ(treeOf(top), after);
}

INSTANTIATE_TEST_SUITE_P(Formats, OvArchiveEntryNamesTest, ::testing::ValuesIn(cNamesFormats),
                         [](const ::testing::TestParamInfo<OvNamesFormat>& info) {
                           return std::string(info.param.mExtension == std::string("zip") ? "Zip" : "SevenZip");
                         });

} // namespace OvArchiveEntryNamesTestCases
