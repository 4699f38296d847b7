/*
 * Drives the archive browser manager with readers and archives held in memory, so that each test
 * can count how often a reader was asked and how many browsers are alive. Tests first add a
 * reader, then an archive, and then go through the manager or through OvResource, which reaches
 * archive entries by the same URLs. A look-up splits the URL into archive and inner path, finds or
 * opens a browser for the archive, and answers from it. Open browsers are cached by recent use, so
 * the order of look-ups decides the expected counts.
 */
#include "OvArchiveTestSupport.h"

#include "ObjectPackage/OvRCPointer.h"
#include "SystemPackage/OvResource.h"
#include "SystemPackage/OvResourceInformation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace OvFoundation;
using namespace OvFoundation::Testing;

namespace {

class OvArchiveBrowserManagerTest : public OvArchiveFixture
{
protected:
  // All tests reach the instance that get() returns, so what one test registers or limits must be
  // undone before the next. The counts below assume a start with no reader and no cached browser.
  OvArchiveBrowserManager& manager() { return OvArchiveBrowserManager::get(); }
};

TEST_F(OvArchiveBrowserManagerTest, ExtensionsAreRegisteredOnceWhateverTheirCase)
{
  // The extension zip is known before any test registers it. The report quotes the caller's
  // spelling, 'ZIP'.
  EXPECT_FALSE(manager().registerArchiveExtension("ZIP", ""));
  // Taking the reports also empties them, which is why the second list below does not repeat this
  // line.
  EXPECT_EQ(takeReports(),
            std::vector<std::string>{"[OvArchiveBrowserManager]> The extension 'ZIP' already registered."});

  // Added as "Pak", refused as "pak", removed as "PAK": the three spellings are one key, and the
  // final removal finds nothing left.
  EXPECT_TRUE(manager().registerArchiveExtension("Pak", "OvZipReader"));
  EXPECT_FALSE(manager().registerArchiveExtension("pak", ""));
  EXPECT_TRUE(manager().unregisterArchiveExtension("PAK"));
  EXPECT_FALSE(manager().unregisterArchiveExtension("pak"));
  EXPECT_EQ(takeReports(),
            (std::vector<std::string>{"[OvArchiveBrowserManager]> The extension 'pak' already registered.",
                                      "[OvArchiveBrowserManager]> The extension 'pak' isn't registered."}));
}

TEST_F(OvArchiveBrowserManagerTest, EachExtensionAsksTheReadersItNames)
{
  // The names matter here: an extension may name the one reader it wants, and only a reader
  // registered under that name is then asked.
  OvMemoryArchivePlugin* zip = addPlugin("OvZipReader");
  OvMemoryArchivePlugin* sevenZip = addPlugin("Ov7zReaderPlugin");
  OvMemoryArchivePlugin* other = addPlugin("OvOtherReader");
  // A null reader must add no candidate; the look-ups below run after it and would meet it.
  manager().registerPlugin(nullptr);
  struct Case
  {
    const char* extension;
    // Requests expected at each reader for one look-up. The koz and k3z rows ask all three
    // readers, the tar row asks none.
    int zip, sevenZip, other;
  };
  // Every archive here is unknown to the readers, so every candidate is asked in turn.
  const Case cases[] = {
      {"zip", 1, 0, 0}, {"7z", 0, 1, 0},  {"k7z", 0, 1, 0}, {"k3s", 0, 1, 0},
      {"koz", 1, 1, 1}, {"k3z", 1, 1, 1}, {"ZIP", 1, 0, 0}, {"tar", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    // A new file name per row keeps the counts apart, as they are kept by archive path:
    // unknown.zip and unknown.ZIP are counted separately.
    const std::string archive = path(std::string("unknown.") + c.extension);
    EXPECT_FALSE(manager().getBrowser(OvURL(archive, OvURL::eLocalPath)));
    EXPECT_EQ(zip->getNbRequests(archive), c.zip);
    EXPECT_EQ(sevenZip->getNbRequests(archive), c.sevenZip);
    EXPECT_EQ(other->getNbRequests(archive), c.other);
  }
  EXPECT_EQ(OvMemoryArchiveBrowser::msNbAlive, 0) << "browsers that did not open are ended";
  EXPECT_TRUE(takeReports().empty());

  // A reader registered twice is a candidate twice, and leaves both places at once.
  manager().registerPlugin(other);
  // Extension koz asks every registered reader, so the double registration shows up as two
  // requests.
  EXPECT_FALSE(manager().getBrowser(OvURL(path("twice.koz"), OvURL::eLocalPath)));
  EXPECT_EQ(other->getNbRequests(path("twice.koz")), 2);
  manager().unregisterPlugin(other);
  // A name not used before starts at zero requests. The earlier twice.koz already stands at two.
  EXPECT_FALSE(manager().getBrowser(OvURL(path("gone.koz"), OvURL::eLocalPath)));
  EXPECT_EQ(other->getNbRequests(path("gone.koz")), 0);
  // The other readers must still be asked after the removal.
  EXPECT_EQ(zip->getNbRequests(path("gone.koz")), 1);
}

TEST_F(OvArchiveBrowserManagerTest, UrlsAreSplitAtTheLastDottedComponentBeforeASeparator)
{
  // The folder rel.2 inside the archive has a dot on purpose: it competes with pack.zip for the
  // place where the URL is split.
  addPlugin("OvZipReader");
  const std::string pack = addArchive("data/pack.zip", {{"a/b.txt", "bee"}, {"rel.2/c.txt", "sea"}, {"top.koa", ""}});
  std::filesystem::create_directory(path("folder.zip"));

  struct Case
  {
    // Form says how the text is read, inside whether it leads to an entry, folder whether that
    // entry is a folder. The last two members count only when inside is true.
    std::string url;
    OvURL::OvSchemeType form;
    bool inside;
    bool folder;
    std::string archive;
    std::string innerPath;
  };
  // In pack.zip/a/b.txt the last component with a dot and a separator after it is pack.zip, so the
  // inner path is /a/b.txt; b.txt has a dot but nothing follows it. The relative row must give the
  // archive's full path, so it is resolved against the current directory.
  const Case cases[] = {
      {pack + "/a/b.txt", OvURL::eLocalPath, true, false, pack, "/a/b.txt"},
      {pack + "/a", OvURL::eLocalPath, true, true, pack, "/a"},
      {pack + "/a/", OvURL::eLocalPath, true, true, pack, "/a/"},
      {pack + "/", OvURL::eLocalPath, true, true, pack, "/"},
      {pack + "/top.koa", OvURL::eLocalPath, true, false, pack, "/top.koa"},
      {"file://" + pack + "/a/b.txt", OvURL::eURL, true, false, pack, "/a/b.txt"},
      {"data/pack.zip/a/b.txt", OvURL::eLocalPath, true, false, pack, "/a/b.txt"},
      // The archive part would end in rel.2, which no reader opens.
      {pack + "/rel.2/c.txt", OvURL::eLocalPath, false, false, "", ""},
      {pack + "/a/missing.txt", OvURL::eLocalPath, false, false, "", ""},
      {pack, OvURL::eLocalPath, false, false, "", ""},
      {path("folder.zip/x.txt"), OvURL::eLocalPath, false, false, "", ""},
      {path("absent.zip/x.txt"), OvURL::eLocalPath, false, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const OvURL url(c.url, c.form);
    OvURL archive;
    std::string innerPath;
    // A split succeeds only if the entry exists: a/missing.txt has a good archive part and still
    // fails.
    EXPECT_EQ(manager().splitArchivePath(url, archive, innerPath), c.inside);
    // Here existFile is true for folders inside an archive as well. Only existDirectory tells the
    // two apart.
    EXPECT_EQ(manager().existFile(url), c.inside);
    EXPECT_EQ(manager().isArchivePath(url), c.inside);
    EXPECT_EQ(manager().existDirectory(url), c.folder);
    // OvResource answers for archive entries and for the disk alike, so a URL outside any archive
    // must agree with the file system.
    EXPECT_EQ(OvResource::existFile(url), c.inside || std::filesystem::exists(c.url));
    if (c.inside) {
      EXPECT_EQ(archive.getLocalPath(), c.archive);
      EXPECT_EQ(innerPath, c.innerPath);
    }
  }
}

TEST_F(OvArchiveBrowserManagerTest, NetworkUrlsIntoArchivesAreKeyedByTheirText)
{
  OvMemoryArchivePlugin* reader = addPlugin("OvZipReader");
  // The archive is stored under its URL text alone. The look-up must arrive at exactly this text,
  // port included, or the reader will not find it.
  mArchives.add("http://host:8080/x/pack.zip", {{"a/b.txt", "bee"}});
  // The query belongs neither to the archive's key nor to the inner path; left in either one, the
  // look-up would miss.
  const OvURL url("http://host:8080/x/pack.zip/a/b.txt?version=2", OvURL::eURL);
  OvURL archive;
  std::string innerPath;
  ASSERT_TRUE(manager().splitArchivePath(url, archive, innerPath));
  EXPECT_EQ(archive.toString(), "http://host:8080/x/pack.zip");
  EXPECT_EQ(innerPath, "/a/b.txt");
  EXPECT_TRUE(manager().isAnArchive(url));
  // The caller owns the buffer that openStreamOnFile returns.
  std::unique_ptr<std::streambuf> buffer(manager().openStreamOnFile(url));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(readAll(buffer.get()), "bee");
  // The split, the isAnArchive question and the opening each need the archive, and the reader is
  // asked once for all of them.
  EXPECT_EQ(reader->getNbRequests("http://host:8080/x/pack.zip"), 1) << "one browser for every look-up";
}

TEST_F(OvArchiveBrowserManagerTest, IsAnArchiveNeedsAnExtensionAndAPathAfterIt)
{
  addPlugin("OvZipReader");
  const std::string pack = addArchive("pack.zip", {{"a.txt", "x"}});
  // In URL text '#' starts a fragment and '?' a query. In a local path they are ordinary
  // characters and must not cut the name short.
  const std::string markedPack = addArchive("a#b/pack.zip", {{"a.txt", "x"}});
  for (const char* folder : {"folder.zip", "a#b/folder.zip", "what?/folder.zip"})
    std::filesystem::create_directories(path(folder));
  struct Case
  {
    std::string url;
    bool expected;
  };
  // The answer comes from the name, not from an entry: other.k7z was never added and is still
  // accepted. An existing folder of that name on the disk turns the answer to false, and zipper
  // shows that the whole extension must match.
  const Case cases[] = {
      {pack + "/a.txt", true},
      {path("PACK.ZIP/a.txt"), true},
      {path("other.k7z/inner/file"), true},
      {pack, false},
      {path("pack.zipper/a.txt"), false},
      {path("folder.zip/a.txt"), false},
      {path("plain.txt"), false},
      // Folder names that URL text gives a meaning to.
      {markedPack + "/a.txt", true},
      {path("a#b/folder.zip/a.txt"), false},
      {path("what?/folder.zip/a.txt"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(manager().isAnArchive(OvURL(c.url, OvURL::eLocalPath)), c.expected);
  }

  // So a plain file in such a folder reads as a plain file.
  for (const char* folder : {"folder.zip", "a#b/folder.zip", "what?/folder.zip"}) {
    SCOPED_TRACE(folder);
    const std::string file = path(std::string(folder) + "/plain.txt");
    // The temporary stream closes at the end of the statement, so the text is on the disk before
    // the resource opens the file.
    std::ofstream(file, std::ios::binary) << "plain";
    OvResource resource(OvURL(file, OvURL::eLocalPath));
    std::streambuf* buffer = resource.openStreamBuffer(OvResource::eRead);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(buffer), std::istreambuf_iterator<char>()), "plain");
  }
  // The plain file must be reached without a failed archive attempt being reported on the way.
  EXPECT_EQ(takeReports(), std::vector<std::string>());
}

TEST_F(OvArchiveBrowserManagerTest, TheCacheKeepsTheMostRecentlyUsedBrowsers)
{
  OvMemoryArchivePlugin* reader = addPlugin("OvZipReader");
  std::vector<OvURL> archives;
  // Eleven archives, one more than the default limit checked below, so that the last one forces an
  // eviction.
  for (int i = 0; i < 11; ++i)
    archives.push_back(OvURL(addArchive("p" + std::to_string(i) + ".zip", {{"f.txt", "x"}}), OvURL::eLocalPath));
  // Counts how often the reader was asked for archive i. A cache hit leaves the count as it was, a
  // reopening raises it.
  auto requests = [&](int i) { return reader->getNbRequests(archives[i].getLocalPath()); };

  EXPECT_EQ(manager().getMaxNbBrowsers(), 10u);
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(manager().getBrowser(archives[i]));
  EXPECT_EQ(OvMemoryArchiveBrowser::msNbAlive, 10);
  // A hit makes p0 the most recently used, so the eleventh archive evicts p1.
  ASSERT_TRUE(manager().getBrowser(archives[0]));
  EXPECT_EQ(requests(0), 1);
  ASSERT_TRUE(manager().getBrowser(archives[10]));
  EXPECT_EQ(OvMemoryArchiveBrowser::msNbAlive, 10);
  // This look-up has to be a hit: p0 was refreshed before p10 came in, so the eviction took p1
  // instead.
  ASSERT_TRUE(manager().getBrowser(archives[0]));
  EXPECT_EQ(requests(0), 1);
  ASSERT_TRUE(manager().getBrowser(archives[1]));
  EXPECT_EQ(requests(1), 2) << "p1 was evicted and opened again";

  // Order now, least recent first: p3 ... p9, p10, p0, p1 (p2 went for p1).
  manager().setMaxNbBrowsers(3);
  // Lowering the limit evicts at once, from the least recently used end, without waiting for a
  // look-up.
  EXPECT_EQ(OvMemoryArchiveBrowser::msNbAlive, 3);
  // The survivors must be p10, p0 and p1. Unchanged counts prove that none of them was opened
  // again.
  for (int i : {10, 0, 1})
    ASSERT_TRUE(manager().getBrowser(archives[i]));
  EXPECT_EQ(requests(10), 1);
  EXPECT_EQ(requests(0), 1);
  EXPECT_EQ(requests(1), 2);

  // A caller's reference keeps a dropped browser alive until it lets go.
  OvArchiveBrowserManager::OvBrowserPointer held = manager().getBrowser(archives[10]);
  // The cache lets go of p10 here, yet three browsers stay alive: p0 and p1 in the cache and p10
  // through held.
  manager().releaseBrowser(archives[10]);
  EXPECT_EQ(OvMemoryArchiveBrowser::msNbAlive, 3);
  held = OvArchiveBrowserManager::OvBrowserPointer();
  EXPECT_EQ(OvMemoryArchiveBrowser::msNbAlive, 2);
  // Release also works by browser instead of URL. The temporary pointer holds p0 until the
  // statement ends, so the browser is not destroyed while releaseBrowser still uses it.
  manager().releaseBrowser(manager().getBrowser(archives[0]).editPointer());
  EXPECT_EQ(OvMemoryArchiveBrowser::msNbAlive, 1);

  // No cache at all: every look-up opens the archive again.
  manager().setMaxNbBrowsers(0);
  EXPECT_EQ(OvMemoryArchiveBrowser::msNbAlive, 0);
  // With a limit of zero the returned pointer is the only owner, so the browser ends with the
  // statement.
  ASSERT_TRUE(manager().getBrowser(archives[5]));
  ASSERT_TRUE(manager().getBrowser(archives[5]));
  EXPECT_EQ(OvMemoryArchiveBrowser::msNbAlive, 0);
  // Once when the cache was filled, then evicted by the limit of three, then twice with no cache:
  // three openings.
  EXPECT_EQ(requests(5), 3);
}

TEST_F(OvArchiveBrowserManagerTest, UnregisteringAReaderDropsItsBrowsers)
{
  OvMemoryArchivePlugin* reader = addPlugin("OvZipReader");
  const OvURL pack(addArchive("pack.zip", {{"f.txt", "x"}}), OvURL::eLocalPath);
  // Held across the removal on purpose: the browser must outlive both its place in the cache and
  // the registration of its reader.
  OvArchiveBrowserManager::OvBrowserPointer held = manager().getBrowser(pack);
  ASSERT_TRUE(held);
  manager().unregisterPlugin(reader);
  EXPECT_EQ(OvMemoryArchiveBrowser::msNbAlive, 1) << "only the caller's reference is left";
  held = OvArchiveBrowserManager::OvBrowserPointer();
  EXPECT_EQ(OvMemoryArchiveBrowser::msNbAlive, 0);
  // Null because no reader is left to ask, and the cache must not answer with the dropped browser.
  EXPECT_FALSE(manager().getBrowser(pack));
}

TEST_F(OvArchiveBrowserManagerTest, FilesInsideArchivesReadAndDescribeThemselves)
{
  addPlugin("OvZipReader");
  const std::string pack = addArchive("pack.zip", {{"models/tree.koa", "tree data"}, {"readme.txt", ""}});

  const OvURL tree(pack + "/models/tree.koa", OvURL::eLocalPath);
  OvResource resource(tree);
  std::streambuf* buffer = resource.openStreamBuffer(OvResource::eRead);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(readAll(buffer), "tree data");
  // The resource closes the buffer it opened, so this pointer is not deleted here, unlike one from
  // openStreamOnFile.
  resource.closeStreamBuffer();

  const OvResourceInformation file(tree);
  EXPECT_TRUE(file.isValid());
  EXPECT_TRUE(file.isReadable());
  EXPECT_FALSE(file.isDirectory());
  // "tree data" has nine characters.
  EXPECT_EQ(file.getSize(), 9u);
  // No entry was added for models itself; the folder exists because the path of tree.koa runs
  // through it.
  const OvResourceInformation folder(OvURL(pack + "/models", OvURL::eLocalPath));
  EXPECT_TRUE(folder.isValid());
  EXPECT_TRUE(folder.isDirectory());
  const OvResourceInformation missing(OvURL(pack + "/models/bush.koa", OvURL::eLocalPath));
  EXPECT_FALSE(missing.isValid());

  // Copied out of the archive into a plain file.
  ASSERT_TRUE(OvResource::copyFile(tree, url("tree-copy.koa"), false));
  std::ifstream copy(path("tree-copy.koa"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "tree data");

  // A missing entry fails to open with the resources' report.
  OvResource absent(OvURL(pack + "/models/bush.koa", OvURL::eLocalPath));
  EXPECT_EQ(absent.openStreamBuffer(OvResource::eRead), nullptr);
  EXPECT_EQ(takeReports(), std::vector<std::string>{"fileBufferCreator: the file could not be opened."});
}

TEST_F(OvArchiveBrowserManagerTest, StreamFailuresLeaveTheirErrorOnce)
{
  addPlugin("OvZipReader");
  const OvURL pack(addArchive("pack.zip", {{"a/f.txt", "x"}}), OvURL::eLocalPath);
  OvArchiveBrowserManager::OvBrowserPointer browser = manager().getBrowser(pack);
  ASSERT_TRUE(browser);
  EXPECT_EQ(browser->getStreamOnFile("/a"), nullptr) << "a folder is not a file";
  // Reading the error also clears it, so a second read right after gives eNoError. The order of
  // these two lines matters.
  EXPECT_EQ(browser->getLastError(), OvArchiveBrowserInterface::eFileNotFound);
  EXPECT_EQ(browser->getLastError(), OvArchiveBrowserInterface::eNoError);
  // The switch exists only on the in-memory browser. The cast holds because the readers of this
  // fixture make browsers of that class.
  static_cast<OvMemoryArchiveBrowser*>(browser.editPointer())->setFailOpen(true);
  EXPECT_EQ(browser->getStreamOnFile("/a/f.txt"), nullptr);
  // The entry exists this time, so the error differs from that of a path with no file behind it.
  EXPECT_EQ(browser->getLastError(), OvArchiveBrowserInterface::eCannotOpenStream);
  EXPECT_EQ(browser->getLastError(), OvArchiveBrowserInterface::eNoError);
}

TEST_F(OvArchiveBrowserManagerTest, ListingMatchesTheEndOfNamesWhateverTheirCase)
{
  addPlugin("OvZipReader");
  const std::string pack =
      addArchive("pack.zip", {{"a.koa", ""}, {"B.KOA", ""}, {"c.koab", ""}, {"d.tmp", ""}, {"sub/e.koa", ""}});
  struct Case
  {
    std::string folder;
    const char* pattern;
    const char* exclusions;
    std::vector<std::string> expected;
  };
  // The pattern *.* also takes sub, which has no dot. A listing stays in one folder: e.koa appears
  // only for /sub. Without the slash after pack.zip there is no inner path, so nothing is listed.
  // B.KOA precedes a.koa because capitals sort first in byte order.
  const Case cases[] = {
      {pack + "/", "*.*", nullptr, {"B.KOA", "a.koa", "c.koab", "d.tmp", "sub"}},
      {pack, "*.*", nullptr, {}},
      {pack + "/", "*", nullptr, {"B.KOA", "a.koa", "c.koab", "d.tmp", "sub"}},
      {pack + "/", "*.KOA", nullptr, {"B.KOA", "a.koa"}},
      {pack + "/", "*.*", "*.tmp;*.koab", {"B.KOA", "a.koa", "sub"}},
      {pack + "/sub", "*.koa", nullptr, {"e.koa"}},
      {pack + "/a.koa", "*.*", nullptr, {}},
      {path(""), "*.*", nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " " + c.pattern);
    // The name already in the vector must survive: listFiles appends and does not clear.
    std::vector<std::string> names{"kept"};
    manager().listFiles(OvURL(c.folder, OvURL::eLocalPath), names, c.pattern, c.exclusions);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(names, expected);
  }
}

TEST_F(OvArchiveBrowserManagerTest, AFolderInsideAnArchiveCanBeTheCurrentDirectory)
{
  addPlugin("OvZipReader");
  const std::string pack = addArchive("pack.zip", {{"models/tree.koa", "tree"}});
  EXPECT_FALSE(manager().storesCurrentDirectory());
  EXPECT_TRUE(manager().getCurrentDirectory().isEmpty());
  // A file is refused as current directory, and the refusal must leave no directory stored.
  EXPECT_FALSE(manager().setCurrentDirectory(OvURL(pack + "/models/tree.koa", OvURL::eLocalPath)));
  EXPECT_FALSE(manager().storesCurrentDirectory());

  // The process cannot enter the archive, so the archive browser takes the folder.
  ASSERT_TRUE(OvResource::setCurrentDirectory(OvURL(pack + "/models", OvURL::eLocalPath)));
  EXPECT_TRUE(manager().storesCurrentDirectory());
  // The stored folder comes back with a separator at its end, though it was given without one.
  EXPECT_EQ(OvResource::getCurrentDirectory().getLocalPath(), pack + "/models/");
  // A relative name now resolves inside the archive. The process directory has no tree.koa.
  EXPECT_TRUE(manager().existFile(OvURL("tree.koa", OvURL::eLocalPath)));
  std::unique_ptr<std::streambuf> buffer(manager().openStreamOnFile(OvURL("tree.koa", OvURL::eLocalPath)));
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(readAll(buffer.get()), "tree");

  // Back on disk: the archive's folder is forgotten.
  ASSERT_TRUE(OvResource::setCurrentDirectory(OvURL(mFolder.getPath().string(), OvURL::eLocalPath)));
  // If the stored folder stayed, relative names would still lead into the archive.
  EXPECT_FALSE(manager().storesCurrentDirectory());
  EXPECT_EQ(OvResource::getCurrentDirectory().getLocalPath(), mFolder.getPath().string() + "/");
}

// Four threads read four archives through a cache with room for two. Every pack holds its own
// number as text, so a buffer from the wrong archive is noticed as well as a missing one.
TEST_F(OvArchiveBrowserManagerTest, ArchivesAreReadFromSeveralThreadsAtOnce)
{
  addPlugin("OvZipReader");
  std::vector<std::string> packs;
  for (int i = 0; i < 4; ++i)
    packs.push_back(addArchive("p" + std::to_string(i) + ".zip", {{"f.txt", "pack" + std::to_string(i)}}));
  // A small cache, so that the threads evict each other's browsers all the time.
  manager().setMaxNbBrowsers(2);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        // In any given round the four threads want four different packs: in round 3, thread 0
        // wants pack 3 and thread 1 wants pack 0.
        const int i = (t + round) % 4;
        std::unique_ptr<std::streambuf> buffer(
            OvArchiveBrowserManager::get().openStreamOnFile(OvURL(packs[i] + "/f.txt", OvURL::eLocalPath)));
        // The buffer must stay readable even if another thread has evicted its archive's browser
        // since the opening.
        if (!buffer || readAll(buffer.get()) != "pack" + std::to_string(i))
          ++failures;
      }
    });
  }
  // All threads must be joined before the counts are read, and before the locals they use by
  // reference go away.
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(failures, 0);
  // Once the threads are done only the cache may hold browsers, so more than two would mean that
  // one was never let go.
  EXPECT_LE(OvMemoryArchiveBrowser::msNbAlive, 2);
}

} // namespace
