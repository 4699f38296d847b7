// What only the 7z reader does: names that the program could take for switches or wildcards,
// and a program that fails, is missing, lies about sizes or never stops. Programs that stand
// in for 7z are small scripts found through PATH, as the reader finds the real one.
#include "OvArchiveReaderTestSupport.h"

#include "SystemPackage/OvArchiveFolderNode.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>

using namespace OvFoundation;
using namespace OvFoundation::Testing;

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class Ov7zReaderTest : public OvArchiveReaderFixture
{
protected:
  void SetUp() override
  {
    OvArchiveReaderFixture::SetUp();
    const char* path = std::getenv("PATH");
    // getenv gives null for an unset variable, which differs from an empty one: TearDown unsets
    // PATH in the first case and sets it to "" in the second.
    mHadPath = path != nullptr;
    mPath = mHadPath ? path : "";
    mDirectory = std::filesystem::current_path();
  }

  void TearDown() override
  {
    // Comes before the base class's TearDown, since a test may have moved into the fixture's own
    // folder.
    std::filesystem::current_path(mDirectory);
    if (mHadPath)
      setenv("PATH", mPath.c_str(), 1);
    else
      unsetenv("PATH");
    OvArchiveReaderFixture::TearDown();
  }

  // A folder holding a program named 7z that lists `listing` with the shell commands `list`
  // and extracts with `extract`, and writes its arguments, one a line, to "arguments-l" and
  // "arguments-e"; PATH names that folder only.
  std::string installProgram(const std::string& listing, const std::string& extract,
                             const std::string& list = "cat \"$here/listing\"; exit 0")
  {
    const std::string folder = path("program-" + std::to_string(mNbPrograms++));
    writeFile(folder + "/listing", listing);
    // The script sets a PATH of its own because the inherited one names only its folder, where cat
    // and dirname are not found. The commands given as `list` and `extract` must end the script
    // themselves, by exit, exec or a signal: one that merely returns falls through to exit 9 and
    // counts as a failure.
    writeFile(folder + "/7z", "#!/bin/sh\n"
                              "PATH=/usr/bin:/bin\n"
                              "here=$(dirname \"$0\")\n"
                              "printf '%s\\n' \"$@\" > \"$here/arguments-$1\"\n"
                              "case \"$1\" in\n"
                              "l) " +
                                  list +
                                  " ;;\n"
                                  "e) " +
                                  extract +
                                  " ;;\n"
                                  "esac\n"
                                  "exit 9\n");
    std::filesystem::permissions(folder + "/7z", std::filesystem::perms::owner_all);
    setenv("PATH", folder.c_str(), 1);
    return folder;
  }

  // The archive file only has to exist and hold something: the stand-in reads nothing.
  OvURL archive(const std::string& name)
  {
    writeFile(path(name), "x");
    return url(name);
  }

  // Splits text whose lines each end with a newline, as the script's printf writes them. Empty
  // lines are kept, and characters after the last newline are dropped: "a\nb" gives only "a".
  static std::vector<std::string> lines(const std::string& text)
  {
    std::vector<std::string> result;
    std::string::size_type start = 0;
    for (std::string::size_type end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      result.push_back(text.substr(start, end - start));
    return result;
  }

  bool mHadPath = false;
  std::string mPath;
  std::filesystem::path mDirectory;
  // Already raised when a test builds an archive name from it after installProgram: the first case
  // uses program-0 and an archive numbered 1.
  unsigned mNbPrograms = 0;
};

TEST_F(Ov7zReaderTest, NamesThatLookLikeSwitchesOrWildcardsExtractOnlyThemselves)
{
  if (!has7zProgram())
    GTEST_SKIP() << "the 7z program is not installed";
  // The plain names are there to be caught by mistake: "?" and "[ab]" would match "a" and "b" as
  // wildcards, "*" would match many more, and "@list" could be read as a reference to the file
  // "list".
  const std::vector<std::string> names = {"*",  "?",    "-x", "-r", "-so",   "@list",  "list",
                                          "--", "[ab]", "a",  "b",  "sub/*", "sub/-y", "plain.txt"};
  OvArchiveEntries entries;
  // Each content carries its entry's name, so extracting another entry, or several at once, gives
  // a text that differs from the expected one.
  for (const std::string& name : names)
    entries.push_back({name, "the bytes of " + name + "\n"});
  ASSERT_TRUE(write7z(path("names.7z"), entries));

  OvArchiveBrowserManager::OvBrowserPointer browser = OvArchiveBrowserManager::get().getBrowser(url("names.7z"));
  ASSERT_TRUE(browser);
  for (const OvArchiveEntry& entry : entries) {
    SCOPED_TRACE(entry.mName);
    std::streambuf* buffer = browser->getStreamOnFile(entry.mName);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(readAll(buffer), entry.mContent);
    delete buffer;
  }
  EXPECT_TRUE(takeReports().empty());

  // The archive's own name is no wildcard either.
  ASSERT_TRUE(write7z(path("p*.7z"), {{"starred.txt", "starred"}}));
  // This second archive matches "p*.7z" as a pattern. Were the name expanded, first.txt could
  // appear in the tree, which must hold starred.txt alone.
  ASSERT_TRUE(write7z(path("p1.7z"), {{"first.txt", "first"}}));
  OvArchiveBrowserManager::OvBrowserPointer starred = OvArchiveBrowserManager::get().getBrowser(url("p*.7z"));
  ASSERT_TRUE(starred);
  std::map<std::string, OvArchiveINode*> children;
  starred->getRootNode().getChildren(children);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children.begin()->first, "starred.txt");
}

TEST_F(Ov7zReaderTest, ADamagedEntryGivesNoStreamAndTheOthersStillRead)
{
  if (!has7zProgram())
    GTEST_SKIP() << "the 7z program is not installed";
  const std::string damaged = "DAMAGED-ENTRY-" + std::string(2000, 'd');
  // Copied as they are, with a plain header: the entry's bytes stand in the file.
  ASSERT_TRUE(write7z(path("pack.7z"), {{"damaged.txt", damaged}, {"intact.txt", "intact"}}, {"-mx0", "-mhc=off"}));
  std::string bytes = readFile(path("pack.7z"));
  const std::string::size_type position = bytes.find(damaged);
  ASSERT_NE(position, std::string::npos);
  // The marker "DAMAGED-ENTRY-" takes 14 characters, so offset 100 falls in the run of 'd'. One
  // content byte changes while the file's length and headers stay as they were: the archive still
  // lists, and only this entry's checksum no longer matches.
  bytes[position + 100] = 'X';
  writeFile(path("pack.7z"), bytes);

  // The listing still names the entry, so it exists even though its bytes cannot be read.
  EXPECT_TRUE(OvResource::existFile(url("pack.7z/damaged.txt")));
  EXPECT_EQ(readResource(url("pack.7z/damaged.txt")), "<none>");
  EXPECT_THAT(takeReports(), ElementsAre(HasSubstr("[Ov7zArchiveBrowser]> Cannot extract the entry 'damaged.txt'"),
                                         "fileBufferCreator: the file could not be opened."));
  EXPECT_EQ(readResource(url("pack.7z/intact.txt")), "intact");
}

TEST_F(Ov7zReaderTest, ListingsBuildTheTree)
{
  struct Node
  {
    const char* path;
    OvArchiveINode::OvArchiveINodeType_e type;
    uint64_t size;
  };
  // One listing as the program would print it, with the nodes the tree must then hold, including
  // folders that have no record of their own, such as "maps" for "maps\x.koa".
  struct Case
  {
    const char* what;
    const char* listing;
    std::vector<Node> nodes;
  };
  const auto folder = OvArchiveINode::eFolder;
  const auto file = OvArchiveINode::eFile;
  // The edge cases fix how records are read: only the first " = " splits a line, so "Path = a =
  // b.txt" names "a = b.txt"; a new Path starts a record even without an empty line; a Size before
  // the first Path belongs to no entry; and an unreadable size counts as 0 without losing the
  // entry.
  const std::vector<Case> cases = {
      {"7z records",
       "Path = docs\nSize = 0\nAttributes = D drwxr-xr-x\n\nPath = docs/a.txt\nSize = 3\nAttributes = A -rw-r--r--\n\n",
       {{"docs", folder, 0}, {"docs/a.txt", file, 3}}},
      {"zip records",
       "Path = empty\nFolder = +\nSize = 0\nAttributes = D\n\nPath = f.bin\nFolder = -\nSize = 12\n\n",
       {{"empty", folder, 0}, {"f.bin", file, 12}}},
      {"a folder line outweighs the attributes",
       "Path = odd\nFolder = -\nSize = 1\nAttributes = D\n",
       {{"odd", file, 1}}},
      {"a name holding the separator of the listing", "Path = a = b.txt\nSize = 5\n\n", {{"a = b.txt", file, 5}}},
      {"Windows separators", "Path = maps\\x.koa\nSize = 1\n\n", {{"maps", folder, 0}, {"maps/x.koa", file, 1}}},
      {"records without an empty line between",
       "Path = one\nSize = 1\nPath = two\nSize = 2\n",
       {{"one", file, 1}, {"two", file, 2}}},
      {"lines before the first record", "Type = 7z\nSize = 99\nPath = only.txt\nSize = 4\n", {{"only.txt", file, 4}}},
      {"a size that is no number", "Path = big.bin\nSize = lots\n", {{"big.bin", file, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    installProgram(c.listing, "exit 0");
    // A new archive name for each case keeps the browser manager from answering with the tree of
    // the case before.
    const OvURL listed = archive(std::string("listing-") + std::to_string(mNbPrograms) + ".7z");
    OvArchiveBrowserManager::OvBrowserPointer browser = OvArchiveBrowserManager::get().getBrowser(listed);
    ASSERT_TRUE(browser);
    for (const Node& node : c.nodes) {
      SCOPED_TRACE(node.path);
      const OvArchiveINode* found = browser->getRootNode().getNode(node.path);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->getType(), node.type);
      // Only files have their size compared; the 0 given for folders in the table is a filler.
      if (node.type == file) {
        ASSERT_NE(found->getPrivateData(), nullptr);
        EXPECT_EQ(found->getPrivateData()->getSize(), node.size);
      }
    }
    std::map<std::string, OvArchiveINode*> children;
    browser->getRootNode().getChildren(children);
    // Looking up the expected nodes would not reveal extra ones, so the top level is counted too.
    // "docs" and "docs/a.txt" both reduce to "docs", hence one child is expected; a path without a
    // slash is kept whole, since find then gives npos.
    std::set<std::string> tops;
    for (const Node& node : c.nodes)
      tops.insert(std::string(node.path).substr(0, std::string(node.path).find('/')));
    EXPECT_EQ(children.size(), tops.size());
  }
}

TEST_F(Ov7zReaderTest, AProgramThatFailsOrNeverEndsOpensNothing)
{
  struct Case
  {
    const char* what;
    const char* list;
    bool opens;
  };
  // The first three cases print the same complete listing and differ only in how the program ends,
  // so the ending alone decides whether the archive opens. In the last, exec turns the shell
  // itself into yes, leaving no child process behind it when the reader stops it.
  const Case cases[] = {
      {"a listing and success", "cat \"$here/listing\"; exit 0", true},
      {"a listing and a failure", "cat \"$here/listing\"; exit 2", false},
      {"a listing and a signal", "cat \"$here/listing\"; kill -9 $$", false},
      {"a listing that never ends", "exec yes 'Path = again'", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    installProgram("Path = a.txt\nSize = 1\n", "printf a; exit 0", c.list);
    const auto start = std::chrono::steady_clock::now();
    const OvURL listed = archive(std::string("failing-") + std::to_string(mNbPrograms) + ".7z");
    EXPECT_EQ(bool(OvArchiveBrowserManager::get().getBrowser(listed)), c.opens);
    // The reader stops a listing past its bound by itself: only a reader that waits for
    // the program's end would take this long, however loaded the machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
  }
}

TEST_F(Ov7zReaderTest, ExtractionsAreHeldToTheListedSize)
{
  // `bytes` is what the stream must hold, or null when no stream may be handed back.
  struct Case
  {
    const char* what;
    const char* extract;
    const char* bytes;
  };
  // The listing promises 3 bytes. "abc" with exit 0 is the one accepted result: 2 or 4 bytes are
  // refused despite a successful exit, and the right 3 bytes are refused after exit 2 or a signal.
  const Case cases[] = {
      {"the listed bytes", "printf abc; exit 0", "abc"},
      {"fewer bytes, as for a name the program does not find", "printf ab; exit 0", nullptr},
      {"nothing, as for a password it cannot ask for", "exit 0", nullptr},
      {"more bytes", "printf abcd; exit 0", nullptr},
      {"the bytes and a failure", "printf abc; exit 2", nullptr},
      {"the bytes and a signal", "printf abc; kill -9 $$", nullptr},
      {"bytes without end", "exec yes", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    installProgram("Path = entry.txt\nSize = 3\n\n", c.extract);
    const OvURL listed = archive(std::string("sized-") + std::to_string(mNbPrograms) + ".7z");
    OvArchiveBrowserManager::OvBrowserPointer browser = OvArchiveBrowserManager::get().getBrowser(listed);
    ASSERT_TRUE(browser);
    std::streambuf* buffer = browser->getStreamOnFile("entry.txt");
    if (c.bytes == nullptr) {
      EXPECT_EQ(buffer, nullptr);
    } else {
      ASSERT_NE(buffer, nullptr);
      EXPECT_EQ(readAll(buffer), c.bytes);
    }
    // The check for null above does not end the test when it fails, so a stream handed back
    // wrongly is still freed here; deleting null does nothing.
    delete buffer;
  }
  // This test judges only the streams, so whatever the refused extractions reported is taken
  // without being compared.
  takeReports();
}

TEST_F(Ov7zReaderTest, NamesComeAfterTheEndOfTheSwitches)
{
  const std::string folder = installProgram("Path = -x\nSize = 3\n\nPath = @list\nSize = 3\n\n", "printf abc; exit 0");
  const OvURL listed = archive("-switches.7z");
  OvArchiveBrowserManager::OvBrowserPointer browser = OvArchiveBrowserManager::get().getBrowser(listed);
  ASSERT_TRUE(browser);
  const std::string archivePath = path("-switches.7z");

  // The switches that make every name literal come first; nothing after "--" is a switch.
  const std::vector<std::string> list = lines(readFile(folder + "/arguments-l"));
  const auto listEnd = std::find(list.begin(), list.end(), "--");
  ASSERT_NE(listEnd, list.end());
  EXPECT_EQ(list.front(), "l");
  EXPECT_NE(std::find(list.begin(), listEnd, "-spd"), listEnd);
  // The archive's path is the sole argument after "--": listing names no entry.
  EXPECT_EQ(std::vector<std::string>(listEnd + 1, list.end()), std::vector<std::string>{archivePath});

  for (const char* name : {"-x", "@list"}) {
    SCOPED_TRACE(name);
    std::streambuf* buffer = browser->getStreamOnFile(name);
    ASSERT_NE(buffer, nullptr);
    delete buffer;
    // Read inside the loop because each extraction makes the script overwrite this file.
    const std::vector<std::string> extract = lines(readFile(folder + "/arguments-e"));
    ASSERT_FALSE(extract.empty());
    EXPECT_EQ(extract.front(), "e");
    const auto end = std::find(extract.begin(), extract.end(), "--");
    ASSERT_NE(end, extract.end());
    EXPECT_NE(std::find(extract.begin(), end, "-spd"), end);
    EXPECT_NE(std::find(extract.begin(), end, "-so"), end);
    EXPECT_EQ(std::vector<std::string>(end + 1, extract.end()), (std::vector<std::string>{archivePath, name}));
  }
}

TEST_F(Ov7zReaderTest, WithoutTheProgramInAnAbsoluteFolderOfPathNothingOpens)
{
  const std::string folder = installProgram("Path = a.txt\nSize = 1\n", "printf a; exit 0");
  EXPECT_TRUE(OvArchiveBrowserManager::get().getBrowser(archive("found.7z")));

  std::filesystem::create_directories(path("nothing"));
  setenv("PATH", path("nothing").c_str(), 1);
  EXPECT_FALSE(OvArchiveBrowserManager::get().getBrowser(archive("missing.7z")));

  // A relative folder would depend on the working directory, from which this one reaches the
  // stand-in.
  std::filesystem::current_path(mFolder.getPath());
  // Only the last part of the folder's path is kept, here "program-0", which makes the PATH entry
  // relative.
  setenv("PATH", std::filesystem::path(folder).filename().c_str(), 1);
  EXPECT_FALSE(OvArchiveBrowserManager::get().getBrowser(archive("relative.7z")));
  // A program that is not found leaves the archive unopened without any report.
  EXPECT_TRUE(takeReports().empty());
}

} // namespace
