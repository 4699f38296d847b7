// What only the zip reader does: damaged entries, archives of other schemes read into memory,
// and the separators of Windows tools.
#include "OvArchiveReaderTestSupport.h"

#include "SystemPackage/OvMemoryBuffer.h"
#include "SystemPackage/OvArchiveFolderNode.h"
#include "SystemPackage/OvResourceInformation.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gmock/gmock.h>

#include <zip.h>

#include <map>
#include <mutex>

using namespace OvFoundation;
using namespace OvFoundation::Testing;

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Takes the plain fixture, without a format parameter. Archives here are written by libzip alone,
// so no test depends on the 7z program.
class OvZipReaderTest : public OvArchiveReaderFixture
{
};

TEST_F(OvZipReaderTest, ADamagedEntryGivesNoStreamAndTheOthersStillRead)
{
  const std::string damaged = "DAMAGED-ENTRY-" + std::string(2000, 'd');
  // The last argument stores the entries uncompressed. The search below needs that, since deflated
  // bytes would not contain the text.
  ASSERT_TRUE(writeZip(path("pack.zip"), {{"damaged.txt", damaged}, {"intact.txt", "intact"}}, true));
  std::string bytes = readFile(path("pack.zip"));
  // Stored as it is, the entry's bytes stand in the file; one of them changes, not its checksum.
  const std::string::size_type position = bytes.find(damaged);
  ASSERT_NE(position, std::string::npos);
  // The prefix is 14 characters long, so offset 100 falls among the 'd's and the change is certain
  // to alter a byte.
  bytes[position + 100] = 'X';
  writeFile(path("pack.zip"), bytes);

  // The archive's directory is untouched, so the entry is still listed. The damage only shows when
  // its content is read and checked.
  EXPECT_TRUE(OvResource::existFile(url("pack.zip/damaged.txt")));
  EXPECT_EQ(readResource(url("pack.zip/damaged.txt")), "<none>");
  // Two reports in this order: the reader gives the reason, then the resource says that it could
  // not open the file.
  EXPECT_THAT(takeReports(), ElementsAre(HasSubstr("[OvZipArchiveBrowser]> Cannot read the entry 'damaged.txt'"),
                                         "fileBufferCreator: the file could not be opened."));
  EXPECT_EQ(readResource(url("pack.zip/intact.txt")), "intact");

  OvArchiveBrowserManager::OvBrowserPointer browser = OvArchiveBrowserManager::get().getBrowser(url("pack.zip"));
  ASSERT_TRUE(browser);
  // Asked directly, the browser gives a null stream and keeps the reason as its last error.
  EXPECT_EQ(browser->getStreamOnFile("damaged.txt"), nullptr);
  EXPECT_EQ(browser->getLastError(), OvArchiveBrowserInterface::eCannotOpenStream);
  takeReports();
}

// An entry's size as its headers declare it, written over both of them (the local header holds
// it at byte 22, the directory's header at byte 24), so that the archive stays consistent.
void declareEntrySize(std::string& bytes, const std::string& name, uint32_t size)
{
  // nameOffset is where the entry's name begins, right after the fixed part of each header: 30
  // bytes in the local one, 46 in the directory's.
  const struct
  {
    const char* signature;
    std::string::size_type sizeOffset;
    std::string::size_type nameOffset;
  } headers[] = {{"PK\x03\x04", 22, 30}, {"PK\x01\x02", 24, 46}};
  for (const auto& header : headers) {
    std::string::size_type at = 0;
    while ((at = bytes.find(header.signature, at)) != std::string::npos) {
      // The signature alone is not enough, as other entries have it too, so the name has to follow
      // at its place. Only that many characters are compared: a longer name with the same
      // beginning would match as well.
      if (bytes.compare(at + header.nameOffset, name.size(), name) == 0) {
        // Zip numbers are stored lowest byte first: 4097, or 0x1001, is written as 01 10 00 00.
        for (int i = 0; i < 4; ++i)
          bytes[at + header.sizeOffset + i] = char((size >> (8 * i)) & 0xff);
        break;
      }
      ++at;
    }
    // The loop ends either at the matching header or with npos, so this fails when one of the two
    // headers was not found.
    ASSERT_NE(at, std::string::npos) << "no header names " << name;
  }
}

TEST_F(OvZipReaderTest, AnEntryLargerThanMemoryHoldsIsRefusedBeforeItIsRead)
{
  // A few kilobytes that declare gigabytes, as a compressed bomb does: the size alone decides,
  // before a byte is inflated into memory.
  ASSERT_TRUE(writeZip(path("pack.zip"), {{"huge.bin", std::string(4096, 'z')}, {"small.txt", "small"}}));
  std::string bytes = readFile(path("pack.zip"));
  struct Case
  {
    uint32_t declared;
    const char* failure;
  };
  // The first two sizes, 4,026,531,840 and 2,147,483,649, are refused from the declaration alone.
  // 4097 is one more than the 4096 bytes really there, small enough to be read, and the shortfall
  // is noticed then.
  const Case cases[] = {
      {0xF0000000u, "the entry does not fit in memory"},
      {0x80000001u, "the entry does not fit in memory"},
      {4097u, "the entry is shorter than its declared size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared);
    declareEntrySize(bytes, "huge.bin", c.declared);
    writeFile(path("pack.zip"), bytes);
    // Each round writes a file of the same length at the same path. Releasing the browser makes
    // sure the next access opens the archive with the new header.
    OvArchiveBrowserManager::get().releaseBrowser(url("pack.zip"));

    OvResourceInformation information(url("pack.zip/huge.bin"));
    EXPECT_TRUE(information.isValid());
    // Describing the entry reads no content, so the declared size is given as it stands even when
    // the read below is refused.
    EXPECT_EQ(information.getSize(), c.declared);
    EXPECT_EQ(readResource(url("pack.zip/huge.bin")), "<none>");
    EXPECT_THAT(takeReports(),
                ElementsAre("[OvZipArchiveBrowser]> Cannot read the entry 'huge.bin': " + std::string(c.failure) + ".",
                            "fileBufferCreator: the file could not be opened."));
    EXPECT_EQ(readResource(url("pack.zip/small.txt")), "small");
  }
}

TEST_F(OvZipReaderTest, SymbolicLinksAreEntriesHoldingTheirTargetNeverFollowed)
{
  // A real file at the place the first link names: a reader that followed the link would return
  // "SECRET" instead of the link's text.
  writeFile(path("secret.txt"), "SECRET");
  struct Link
  {
    const char* name;
    std::string target;
  };
  const Link links[] = {
      {"absolute.lnk", path("secret.txt")},
      {"climbing.lnk", "../secret.txt"},
      {"inner/folder.lnk", "../../"},
  };
  int error = 0;
  zip_t* zip = zip_open(path("pack.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  for (const Link& link : links) {
    // The source refers to the link's own string without copying it, so the array has to live
    // until zip_close has written the archive.
    zip_source_t* source = zip_source_buffer(zip, link.target.data(), link.target.size(), 0);
    const zip_int64_t index = zip_file_add(zip, link.name, source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << zip_strerror(zip);
    // As Info-ZIP stores a link: Unix attributes in the upper half, the type S_IFLNK.
    ASSERT_EQ(zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u << 16)), 0);
  }
  ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);

  for (const Link& link : links) {
    SCOPED_TRACE(link.name);
    const OvURL inner = url(std::string("pack.zip/") + link.name);
    EXPECT_TRUE(OvArchiveBrowserManager::get().existFile(inner));
    // The last link's target is a folder, yet the entry itself must count as a file, whatever it
    // points to.
    EXPECT_FALSE(OvArchiveBrowserManager::get().existDirectory(inner));
    EXPECT_EQ(readResource(inner), link.target);
  }
  EXPECT_THAT(takeReports(), IsEmpty());
  EXPECT_EQ(readFile(path("secret.txt")), "SECRET");
}

TEST_F(OvZipReaderTest, NamesOfOtherSystemsStayInsideTheArchive)
{
  // Drive letters, network shares and encoded dots are names like any other: they lead to
  // folders of the archive, never to the disk.
  ASSERT_TRUE(writeZip(path("pack.zip"), {{"C:/drive.txt", "drive"},
                                          {"C:\\back.txt", "back"},
                                          {"//server/share/unc.txt", "unc"},
                                          {"%2e%2e/encoded.txt", "encoded"},
                                          {"..%2fslash.txt", "slash"}}));
  struct Case
  {
    const char* inner;
    const char* content; // null: a folder
  };
  // "C:\back.txt" is found as "C:/back.txt", in the same folder as drive.txt, and the leading
  // slashes of the share are dropped. Percent signs are not decoded, so "..%2fslash.txt" is one
  // name at the root and climbs nowhere.
  const Case cases[] = {
      {"C:/drive.txt", "drive"},       {"C:/back.txt", "back"}, {"C:", nullptr},
      {"server/share/unc.txt", "unc"}, {"server", nullptr},     {"%2e%2e/encoded.txt", "encoded"},
      {"..%2fslash.txt", "slash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner);
    const OvURL entry = url(std::string("pack.zip/") + c.inner);
    EXPECT_TRUE(OvResource::existFile(entry));
    EXPECT_EQ(OvArchiveBrowserManager::get().existDirectory(entry), c.content == nullptr);
    if (c.content != nullptr) {
      EXPECT_EQ(readResource(entry), c.content);
    }
  }
  EXPECT_THAT(takeReports(), IsEmpty());
  // These are the places on disk that the two encoded names would reach, beside pack.zip, if their
  // dots and slashes were decoded and written out.
  EXPECT_FALSE(std::filesystem::exists(path("encoded.txt")));
  EXPECT_FALSE(std::filesystem::exists(path("slash.txt")));
}

// Archives published under a scheme of the test's own, as a network or a package would.
class OvMemoryScheme
{
public:
  // Publishing the same URL again replaces its bytes.
  static void publish(const std::string& url, const std::string& bytes)
  {
    std::lock_guard<std::mutex> lock(msMutex);
    msFiles[url] = bytes;
  }

  static std::streambuf* open(OvResource& resource, unsigned)
  {
    std::string bytes;
    {
      std::lock_guard<std::mutex> lock(msMutex);
      auto found = msFiles.find(resource.getURL().toString());
      // An unpublished URL gives null and is not counted, so msNbOpens holds successful opens
      // only.
      if (found == msFiles.end())
        return nullptr;
      bytes = found->second;
      ++msNbOpens;
    }
    // Built from a copy after the lock is released, so the mutex covers only the map and the
    // counter.
    auto* buffer = new OvMemoryBuffer(0);
    buffer->sputn(bytes.data(), std::streamsize(bytes.size()));
    // The writing above has moved the position to the end; the reader must begin at the first
    // byte.
    buffer->pubseekpos(0);
    resource.setStreamBuffer(buffer);
    return buffer;
  }

  static void close(OvResource& resource)
  {
    // The buffer made by open is deleted here, and the resource's pointer is cleared so that it
    // does not keep the address of a deleted buffer.
    delete resource.editStreamBuffer();
    resource.setStreamBuffer(nullptr);
  }

  // The scheme is registered as two plain functions without an object, so what they share has to
  // be static. It outlives a single test, and the mutex guards it in publish and open.
  static inline std::mutex msMutex;
  static inline std::map<std::string, std::string> msFiles;
  static inline int msNbOpens = 0;
};

TEST_F(OvZipReaderTest, AnArchiveOfAnotherSchemeIsReadWholeOnce)
{
  // Written to disk only to obtain its bytes; the archive under test is the copy published in
  // memory.
  ASSERT_TRUE(writeZip(path("source.zip"), {{"docs/", ""}, {"docs/readme.txt", "read me"}, {"top.txt", "top"}}));
  OvMemoryScheme::publish("memory://store/pack.zip", readFile(path("source.zip")));
  OvMemoryScheme::publish("memory://store/bad.zip", "not an archive");
  ASSERT_TRUE(OvResource::addBufferCreator("memory", {&OvMemoryScheme::open, &OvMemoryScheme::close}));
  // Counted from here: a run of the test before in the same process opened some already.
  OvMemoryScheme::msNbOpens = 0;

  OvArchiveBrowserManager& manager = OvArchiveBrowserManager::get();
  EXPECT_TRUE(manager.existFile(OvURL("memory://store/pack.zip/docs/readme.txt")));
  EXPECT_TRUE(manager.existDirectory(OvURL("memory://store/pack.zip/docs")));
  struct Case
  {
    const char* url;
    const char* bytes;
  };
  const Case cases[] = {
      {"memory://store/pack.zip/docs/readme.txt", "read me"},
      {"memory://store/pack.zip/top.txt", "top"},
      // The query is no part of the path inside the archive.
      {"memory://store/pack.zip/top.txt?version=2", "top"},
      {"memory://store/pack.zip/missing.txt", nullptr},
      {"memory://store/bad.zip/top.txt", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::streambuf* buffer = manager.openStreamOnFile(OvURL(c.url));
    if (c.bytes == nullptr) {
      EXPECT_EQ(buffer, nullptr);
      continue;
    }
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(readAll(buffer), c.bytes);
    // A stream from the manager belongs to the caller, as one from a browser does.
    delete buffer;
  }
  // Once for the good archive, whose browser keeps its own copy; once for the bad one.
  EXPECT_EQ(OvMemoryScheme::msNbOpens, 2);
  // The cached browser of the memory archive goes before its scheme is withdrawn, so none is left
  // for a scheme that no longer exists.
  dropBrowsers();
  EXPECT_TRUE(OvResource::removeBufferCreator("memory"));
  // The two requests that gave null made no report. Going straight to the manager avoids the
  // message a resource adds when its file does not open.
  EXPECT_THAT(takeReports(), IsEmpty());
}

TEST_F(OvZipReaderTest, BackslashesOfWindowsToolsSeparateFolders)
{
  ASSERT_TRUE(
      writeZip(path("windows.zip"),
               {{"maps\\level1\\terrain.koa", "terrain"}, {"..\\evil.txt", "evil"}, {"maps\\readme.txt", "r"}}));
  takeReports();
  OvArchiveBrowserManager::OvBrowserPointer browser;
  const OvFoundation::Testing::OvStandardStreams streams = OvFoundation::Testing::captureStandardStreams(
      [&] { browser = OvArchiveBrowserManager::get().getBrowser(url("windows.zip")); });
  // "..\evil.txt" climbs only once its backslash counts as a separator, so this single message
  // shows that names are converted before the check.
  EXPECT_EQ(streams.errors, "Unable to go outside of the archive.\n");
  EXPECT_THAT(takeReports(), IsEmpty());
  ASSERT_TRUE(browser);
  std::map<std::string, OvArchiveINode*> children;
  browser->getRootNode().getChildren(children);
  // Both remaining entries begin with "maps" and share one folder. Neither "maps" nor "level1" has
  // an entry of its own; the tree makes them from the paths.
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children.begin()->first, "maps");
  EXPECT_EQ(readResource(url("windows.zip/maps/level1/terrain.koa")), "terrain");
  EXPECT_TRUE(OvArchiveBrowserManager::get().existDirectory(url("windows.zip/maps/level1")));
}

} // namespace
