// What both readers must do for the engine: entries of their archives behave as files and
// folders of the resources, object files inside load with their references, and the readers
// leave the manager's cache when they go.
#include "OvArchiveReaderTestSupport.h"

#include "SystemPackage/OvArchiveFileNode.h"
#include "SystemPackage/OvArchiveFolderNode.h"
#include "SystemPackage/OvPluginManager.h"
#include "SystemPackage/OvResourceInformation.h"

#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gmock/gmock.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>

using namespace OvFoundation;
using namespace OvFoundation::Testing;

namespace {

// One parameter of the suite. The fixture template reads mFormat to choose the writer and
// mExtension to build archive names, so those two field names must stay; mLibrary and mBrowserType
// serve the unloading test alone.
struct OvFormat
{
  OvArchiveFormat mFormat;
  const char* mExtension;
  const char* mLibrary;
  const char* mBrowserType;
};

const OvFormat cFormats[] = {
    {OvArchiveFormat::eZip, "zip", "libOvZipReader.so", "OvZipArchiveBrowser"},
    {OvArchiveFormat::e7z, "7z", "libOv7zReaderPlugin.so", "Ov7zArchiveBrowser"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OvFormat. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const OvFormat& format, std::ostream* stream)
{
  *stream << format.mExtension;
}

const std::string cNotes = "notes\nwith two lines\n";

// Bytes that do not compress, so that reading crosses many blocks of every reader.
std::string randomBytes(std::size_t size, unsigned seed)
{
  // The same seed gives the same bytes on each run, so a failure can be repeated. Each byte is the
  // low eight bits of one draw.
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes)
    byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

class OvArchiveReaderTest : public OvArchiveFormatTest<OvFormat>
{
protected:
  // pack.<extension>: object files with a reference between them, a decoy of the referenced
  // file at the root, an explicit and an empty folder, and plain files. Returns its name.
  std::string writePack()
  {
    // The third object is saved with the value 0 and a reference to child.koa, which holds 42. The
    // bytes are kept in a member because tests compare the entry's size and content with them
    // later.
    mTree = objectFile("tree.koa", {{"oak", 1, ""}, {"ash", 2, ""}, {"linked", 0, "child.koa"}});
    mBig = randomBytes(300 * 1000, 7);
    // The two child.koa entries differ only in folder and value: 42 beside tree.koa, -1 at the
    // root. The value that comes back therefore tells which file a reference reached.
    const OvArchiveEntries entries = {
        {"models/", ""},
        {"models/tree.koa", mTree},
        {"models/child.koa", objectFile("child.koa", {{"child", 42, ""}})},
        {"child.koa", objectFile("child.koa", {{"root decoy", -1, ""}})},
        {"empty/", ""},
        {"notes.txt", cNotes},
        {"big.bin", mBig},
        {"zero.txt", ""},
    };
    const std::string pack = name("pack");
    // An ASSERT macro returns without a value and cannot stand in a function that returns a
    // string, so a failed write is recorded here and the test goes on.
    EXPECT_TRUE(writeArchive(GetParam().mFormat, pack, entries));
    return pack;
  }

  // Both are empty until writePack has run, so a test calls it before it compares anything with
  // them.
  std::string mTree;
  std::string mBig;
};

TEST_P(OvArchiveReaderTest, ObjectFilesInsideLoadAndTheirReferencesResolveInsideTheirFolder)
{
  const std::string pack = writePack();
  // Beside the archive on disk: where a reference resolved against the archive's folder would land.
  writeFile(path("child.koa"), objectFile("child.koa", {{"disk decoy", -2, ""}}));
  // Drops what the preparation may have reported, so that the emptiness check below speaks of the
  // load alone.
  takeReports();

  int id = -1;
  // 1 and 2 are stored in tree.koa itself, and 42 comes from models/child.koa through the
  // reference. A -1 in the last place would mean the archive's root was searched, a -2 the folder
  // on disk.
  EXPECT_EQ(loadValues(url(pack + "/models/tree.koa"), id), (std::vector<int>{1, 2, 42}));
  EXPECT_GE(id, 0);
  EXPECT_THAT(takeReports(), ::testing::IsEmpty());
}

TEST_P(OvArchiveReaderTest, EntriesExistDescribeThemselvesAndList)
{
  const std::string pack = writePack();
  struct Case
  {
    const char* inner;
    bool exists;
    bool isDirectory;
    uint64_t size;
  };
  // A folder answers with or without its final slash and has the size 0. A path that goes on below
  // a plain file does not exist, and neither does a name that differs only in case.
  const Case cases[] = {
      {"models/tree.koa", true, false, mTree.size()},
      {"models", true, true, 0},
      {"models/", true, true, 0},
      {"empty", true, true, 0},
      {"notes.txt", true, false, cNotes.size()},
      {"big.bin", true, false, mBig.size()},
      {"zero.txt", true, false, 0},
      {"missing.txt", false, false, 0},
      {"models/missing.koa", false, false, 0},
      {"notes.txt/inner", false, false, 0},
      {"Notes.txt", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner);
    const OvURL entry = url(pack + "/" + c.inner);
    EXPECT_EQ(OvResource::existFile(entry), c.exists);
    // existFile is true for folders too, as the "models" row expects, so existDirectory is the
    // call that tells the two kinds apart.
    EXPECT_EQ(OvArchiveBrowserManager::get().existDirectory(entry), c.exists && c.isDirectory);
    const OvResourceInformation information(entry);
    EXPECT_EQ(information.isValid(), c.exists);
    if (!c.exists)
      continue;
    EXPECT_TRUE(information.isReadable());
    EXPECT_EQ(information.isDirectory(), c.isDirectory);
    EXPECT_EQ(information.getSize(), c.size);
  }

  struct Listing
  {
    const char* folder;
    const char* pattern;
    std::vector<std::string> names;
  };
  // The names are compared as vectors, so their order counts: alphabetical, files and folders
  // mixed. "*.*" also takes names without a dot, such as "empty", and "*.KOA" finds "tree.koa",
  // although looking up an entry does respect case. A missing folder lists nothing, just as an
  // empty one does.
  const Listing listings[] = {
      {"", "*.*", {"big.bin", "child.koa", "empty", "models", "notes.txt", "zero.txt"}},
      {"models", "*.koa", {"child.koa", "tree.koa"}},
      {"models/", "*.KOA", {"child.koa", "tree.koa"}},
      {"", "*.txt", {"notes.txt", "zero.txt"}},
      {"empty", "*.*", {}},
      {"missing", "*.*", {}},
  };
  for (const Listing& listing : listings) {
    SCOPED_TRACE(std::string(listing.folder) + " " + listing.pattern);
    std::vector<std::string> names;
    OvArchiveBrowserManager::get().listFiles(url(pack + "/" + listing.folder), names, listing.pattern, nullptr);
    EXPECT_EQ(names, listing.names);
  }
}

TEST_P(OvArchiveReaderTest, StreamsGiveTheEntryBytes)
{
  const std::string pack = writePack();
  const std::map<std::string, std::string> cases = {
      {"notes.txt", cNotes},      {"big.bin", mBig},    {"zero.txt", ""},
      {"models/tree.koa", mTree}, {"models", "<none>"}, {"missing.txt", "<none>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const std::string bytes = readResource(url(pack + "/" + c.first));
    EXPECT_EQ(bytes.size(), c.second.size());
    // Compared as a condition, because EXPECT_EQ would print 300,000 binary bytes on a mismatch.
    // The size check above gives the readable hint.
    EXPECT_TRUE(bytes == c.second);
  }
  takeReports();

  // Every stream is a new one, rewound, whatever was read from the last.
  OvArchiveBrowserManager::OvBrowserPointer browser = OvArchiveBrowserManager::get().getBrowser(url(pack));
  ASSERT_TRUE(browser);
  for (int round = 0; round < 2; ++round) {
    // The first round reads its stream to the end, so a shared or unrewound stream would give an
    // empty text in the second. A stream obtained this way belongs to the caller, who deletes it.
    std::streambuf* buffer = browser->getStreamOnFile("notes.txt");
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(readAll(buffer), cNotes);
    delete buffer;
  }
}

TEST_P(OvArchiveReaderTest, EntriesThatClimbOutOfTheArchiveAreLeftOut)
{
  const std::string pack = name("escape");
  ASSERT_TRUE(writeArchive(GetParam().mFormat, pack,
                           {{"../evil.txt", "evil"}, {"a/../../evil2.txt", "evil too"}, {"ok.txt", "ok"}}));

  takeReports();
  OvArchiveBrowserManager::OvBrowserPointer browser;
  // The tree is built while getBrowser opens the archive, so the capture surrounds that call only.
  // The browser is declared outside the lambda to outlive it.
  const OvFoundation::Testing::OvStandardStreams streams = OvFoundation::Testing::captureStandardStreams(
      [&] { browser = OvArchiveBrowserManager::get().getBrowser(url(pack)); });
  // Each climb is told by the archive tree's line on the standard error stream, and by nothing else.
  EXPECT_EQ(streams.errors, "Unable to go outside of the archive.\nUnable to go outside of the archive.\n");
  EXPECT_EQ(streams.output, "");
  EXPECT_THAT(takeReports(), ::testing::IsEmpty());
  ASSERT_TRUE(browser);
  std::map<std::string, OvArchiveINode*> children;
  browser->getRootNode().getChildren(children);
  // "a/../../evil2.txt" enters a folder before it climbs out. The count of one shows that the
  // refused entry left no folder "a" behind either.
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children.begin()->first, "ok.txt");
  EXPECT_EQ(readResource(url(pack + "/ok.txt")), "ok");
}

TEST_P(OvArchiveReaderTest, DamagedOrMissingArchivesGiveNoBrowser)
{
  ASSERT_TRUE(
      writeArchive(GetParam().mFormat, name("valid"), {{"notes.txt", cNotes}, {"big.bin", randomBytes(5000, 3)}}));
  const std::string valid = readFile(path(name("valid")));
  struct Case
  {
    const char* base;
    bool written;
    std::string bytes;
  };
  // Both formats keep the table of their entries at the end, so the first half of a valid archive
  // has lost it. The "missing" row is not written at all and must behave like the damaged ones.
  const Case cases[] = {
      {"garbage", true, "this is not an archive, only a few words of text"},
      {"empty", true, ""},
      {"truncated", true, valid.substr(0, valid.size() / 2)},
      {"missing", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    const std::string archive = name(c.base);
    if (c.written)
      writeFile(path(archive), c.bytes);
    EXPECT_FALSE(OvArchiveBrowserManager::get().getBrowser(url(archive)));
    EXPECT_FALSE(OvResource::existFile(url(archive + "/notes.txt")));
    EXPECT_FALSE(OvResourceInformation(url(archive + "/notes.txt")).isValid());
    EXPECT_EQ(readResource(url(archive + "/notes.txt")), "<none>");
  }
  // The archive the truncated bytes came from still opens. The refusals above are thus due to the
  // damage, and they leave the manager able to serve others.
  EXPECT_TRUE(OvArchiveBrowserManager::get().getBrowser(url(name("valid"))));
}

TEST_P(OvArchiveReaderTest, UnloadingTheReaderDropsItsCachedBrowsers)
{
  const std::string pack = name("pack");
  ASSERT_TRUE(writeArchive(GetParam().mFormat, pack, {{"notes.txt", cNotes}}));
  OvArchiveBrowserManager& manager = OvArchiveBrowserManager::get();
  const OvType* browserType = OvType::getType(GetParam().mBrowserType);
  ASSERT_NE(browserType, nullptr);

  // Kept for its address only. The inner scope lets go of the browser before the library is
  // unloaded, so that by then nothing but the manager's cache can hold it.
  const OvArchiveBrowserInterface* cached = nullptr;
  {
    OvArchiveBrowserManager::OvBrowserPointer browser = manager.getBrowser(url(pack));
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->isA(*browserType));
    cached = browser.getPointer();
  }
  EXPECT_EQ(manager.getBrowser(url(pack)).getPointer(), cached) << "the browser is kept between uses";

  const OvURL library(cReaderFolder + "/" + GetParam().mLibrary, OvURL::eLocalPath);
  ASSERT_TRUE(OvPluginManager::get().unload(library));
  // The type is looked up by name again, because browserType was obtained before the unload and
  // must not be used after it.
  EXPECT_EQ(OvType::getType(GetParam().mBrowserType), nullptr);
  // A browser left in the cache would be served here, its code gone with the library.
  EXPECT_FALSE(manager.getBrowser(url(pack)));
  EXPECT_FALSE(OvResource::existFile(url(pack + "/notes.txt")));

  // The engine is shared by the whole test program, so the reader has to be loaded again for the
  // tests that follow. The checks since the unload are EXPECTs, which lets a failing one still
  // reach this line.
  ASSERT_TRUE(OvPluginManager::get().load(library));
  EXPECT_EQ(readResource(url(pack + "/notes.txt")), cNotes);
}

TEST_P(OvArchiveReaderTest, CompressedObjectFilesLoadTheFileNamedAfterTheArchive)
{
  const std::string pack = objectFile("pack.koa", {{"first", 1, ""}, {"second", 2, ""}});
  const std::string other = objectFile("other.koa", {{"other", 9, ""}});
  struct Case
  {
    const char* archive;
    OvArchiveEntries entries;
    std::vector<int> values;
  };
  // The same archive names are written in either format, so the extension does not tell the reader
  // which one it has. The matching file stands last in the first case and first in the second, so
  // position does not decide. In the third, one candidate lies in a subfolder and the other
  // differs in case, and nothing may load.
  const Case cases[] = {
      {"pack.koz", {{"other.koa", other}, {"pack.koa", pack}}, {1, 2}},
      {"scene.k3z", {{"scene.koa", pack}, {"other.koa", other}}, {1, 2}},
      // Only a file of the archive's own name at its root is taken.
      {"none.koz", {{"other.koa", other}, {"sub/none.koa", pack}, {"None.koa", pack}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    const bool written = GetParam().mFormat == OvArchiveFormat::eZip ? writeZip(path(c.archive), c.entries)
                                                                     : write7z(path(c.archive), c.entries);
    ASSERT_TRUE(written);
    int id = 0;
    EXPECT_EQ(loadValues(url(c.archive), id), c.values);
    // A load that finds no file must answer with a negative id, and one that yields objects with
    // an id of zero or more.
    EXPECT_EQ(id >= 0, !c.values.empty()) << id;
  }
}

// An archive that is written again after it was read is read again: its entries are the new
// ones, with their new content, whether the file was rewritten, replaced or removed.
TEST_P(OvArchiveReaderTest, AnArchiveWrittenAgainIsReadAgain)
{
  enum class Change
  {
    eRewritten,
    eReplaced,
    eRemoved
  };
  struct Case
  {
    const char* name;
    Change change;
    // What a.txt, and below it new.txt, must give after the change. For the first two cases these
    // are also the new archive's contents; for the removed one they are the mark of a stream that
    // does not open.
    const char* first;
    const char* added;
    bool oldRemains;
  };
  const Case cases[] = {
      {"rewritten", Change::eRewritten, "second, longer", "new", false},
      {"replaced", Change::eReplaced, "replacement", "new", false},
      {"removed", Change::eRemoved, "<none>", "<none>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pack = name(std::string("again-") + c.name);
    ASSERT_TRUE(writeArchive(GetParam().mFormat, pack, {{"a.txt", "first"}, {"old.txt", "old"}}));
    // Reading once before the change gives the manager a browser to cache. Without this the later
    // reads would open the archive for the first time and prove nothing.
    EXPECT_EQ(readResource(url(pack + "/a.txt")), "first");
    EXPECT_TRUE(OvResource::existFile(url(pack + "/old.txt")));

    // The new archive is made under another name, so the writing tool does not touch the one
    // already read. The switch alone decides how the change reaches it.
    const std::string other = name(std::string("other-") + c.name);
    ASSERT_TRUE(writeArchive(GetParam().mFormat, other, {{"a.txt", c.first}, {"new.txt", "new"}}));
    switch (c.change) {
    case Change::eRewritten:
      // The same file, its bytes written over.
      writeFile(path(pack), readFile(path(other)));
      break;
    case Change::eReplaced:
      // The rename puts a different file at the same path, whereas the case above keeps the file
      // and changes its bytes.
      std::filesystem::rename(path(other), path(pack));
      break;
    case Change::eRemoved:
      std::filesystem::remove(path(pack));
      break;
    }
    EXPECT_EQ(readResource(url(pack + "/a.txt")), c.first);
    EXPECT_EQ(readResource(url(pack + "/new.txt")), c.added);
    EXPECT_EQ(OvResource::existFile(url(pack + "/old.txt")), c.oldRemains);
    takeReports();
  }
}

TEST_P(OvArchiveReaderTest, ArchivesAreReadFromSeveralThreadsAtOnce)
{
  OvArchiveEntries entries;
  // Sizes run from 100,000 to 100,005 and each entry has its own seed, so bytes taken from another
  // entry cannot pass for the right ones.
  for (unsigned i = 0; i < 6; ++i)
    entries.push_back({"file" + std::to_string(i) + ".bin", randomBytes(100 * 1000 + i, i)});
  const std::string archive = name("shared");
  ASSERT_TRUE(writeArchive(GetParam().mFormat, archive, entries));
  OvArchiveBrowserManager::OvBrowserPointer browser = OvArchiveBrowserManager::get().getBrowser(url(archive));
  ASSERT_TRUE(browser);

  // Half the reads go straight to the reader, without the browser's own lock around them.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  // Four threads read six entries twice, 48 reads in all. Thread t begins at entry t, so they
  // start on different entries and then overlap.
  for (unsigned t = 0; t < 4; ++t) {
    threads.emplace_back([&, t]() {
      for (unsigned round = 0; round < 2; ++round) {
        for (unsigned i = 0; i < entries.size(); ++i) {
          const OvArchiveEntry& entry = entries[(i + t) % entries.size()];
          std::string bytes;
          // Six is even, so the parity of i + t is also that of the entry's index: file0, file2
          // and file4 are read directly, and the odd ones through the resources. An even thread
          // and an odd one thus use both ways at the same moment.
          if ((i + t) % 2 == 0) {
            const auto* node = static_cast<const OvArchiveFileNode*>(browser->getRootNode().getNode(entry.mName));
            std::streambuf* buffer = node != nullptr ? browser->openStream(node) : nullptr;
            if (buffer != nullptr) {
              // openStream is not relied on for the position of its stream, so the stream is
              // rewound before it is read.
              buffer->pubseekpos(0);
              bytes = readAll(buffer);
            }
            delete buffer;
          } else {
            bytes = readResource(url(archive + "/" + entry.mName));
          }
          if (bytes != entry.mContent)
            ++wrong;
        }
      }
    });
  }
  // The threads hold references to the entries, the browser and the counter, all local to this
  // test, so they must end before it returns.
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, OvArchiveReaderTest, ::testing::ValuesIn(cFormats),
                         [](const ::testing::TestParamInfo<OvFormat>& info) {
                           // Becomes the last part of the test's name, as in
                           // Formats/OvArchiveReaderTest.StreamsGiveTheEntryBytes/Zip, and must be
                           // unique within the suite.
                           return std::string(info.param.mFormat == OvArchiveFormat::eZip ? "Zip" : "SevenZip");
                         });

} // namespace
