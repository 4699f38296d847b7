/*
 * Exercises resources against real files in the test folder: streams chosen by URL scheme, Base64
 * data, raw handles, file and folder services, and file information. Opening looks the scheme up
 * in a table of open and close functions, and a failure comes back as a null buffer, an invalid
 * handle or false. Many failures also leave a report; takeReports() hands the reports over and
 * empties the list, so a test takes them before it goes on to the next check. The tree tests use a
 * folder with links that lead out of it, and check after copying or deleting that the outside is
 * unchanged. Tests that need a special device or a very large file skip themselves where there is
 * none.
 */
#include "OvResourceTestFixture.h"

#include "SystemPackage/OvResourceInformation.h"
#include "SystemPackage/Tests/OvNamedPipeTestSupport.h"

#include <algorithm>
#include <set>

#include <sys/stat.h>

using namespace OvFoundation;
using OvFoundation::Testing::OvResourceFixture;

namespace {

namespace fs = std::filesystem;

class OvResourceTest : public OvResourceFixture
{
protected:
  // Reduces results to their file names with extension, as a set, because a directory is read in
  // no fixed order. A name found twice counts once here.
  std::set<std::string> names(const std::vector<OvURL>& urls) const
  {
    std::set<std::string> result;
    for (const OvURL& found : urls)
      result.insert(found.getFileName(true));
    return result;
  }
};

// ---------------------------------------------------------------------------------------
// Stream buffers by scheme

TEST_F(OvResourceTest, UnregisteredSchemeReportsAndGivesNoBuffer)
{
  // This one resource serves the whole test. It fails now and opens after the registration below,
  // so the scheme is looked up at each open and not when the resource is built.
  OvResource resource(OvURL("xyz://a"));
  EXPECT_EQ(nullptr, resource.openStreamBuffer(OvResource::eRead));
  EXPECT_EQ(nullptr, resource.getStreamBuffer());
  // There is no buffer to close, but the scheme is looked up all the same, which accounts for the
  // second report.
  resource.closeStreamBuffer();
  EXPECT_EQ((std::vector<std::string>{"OvResource::openStreamBuffer(): the scheme is not registered.",
                                      "OvResource::closeStreamBuffer(): the scheme is not registered."}),
            takeReports());

  // A scheme added at run time is used, and the first registration of a name is kept.
  struct Probe
  {
    // What a creator has to do: store the new buffer in the resource and return the same pointer,
    // or getStreamBuffer() and the close function would not find it.
    static std::streambuf* open(OvResource& resource, unsigned)
    {
      std::streambuf* buffer = new std::stringbuf("probe");
      resource.setStreamBuffer(buffer);
      return buffer;
    }
    static void close(OvResource& resource)
    {
      // The close function owns the deletion, and must reset the pointer so that the resource
      // keeps no address of a deleted buffer.
      delete resource.editStreamBuffer();
      resource.setStreamBuffer(nullptr);
    }
  };
  ASSERT_TRUE(OvResource::addBufferCreator("xyz", OvResource::OvSchemeManager{&Probe::open, &Probe::close}));
  EXPECT_FALSE(OvResource::addBufferCreator("xyz", OvResource::OvSchemeManager{&Probe::open, &Probe::close}));
  // A pair without a close function is refused: nothing could release the buffers it opens.
  EXPECT_FALSE(OvResource::addBufferCreator("abc", OvResource::OvSchemeManager{&Probe::open, nullptr}));
  ASSERT_NE(nullptr, resource.openStreamBuffer(OvResource::eRead));
  EXPECT_EQ("probe", readAll(resource.editStreamBuffer()));
  // Close before the scheme is removed. Afterwards the close function could not be found, and
  // closing would fail with the report seen above.
  resource.closeStreamBuffer();
  // The table is static and outlives the resource, so the test takes its own entry out again. The
  // second removal finds nothing and says so.
  EXPECT_TRUE(OvResource::removeBufferCreator("xyz"));
  EXPECT_FALSE(OvResource::removeBufferCreator("xyz"));
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvResourceTest, FileSchemeReadsWritesAndAppends)
{
  OvResource missing(url("missing.koa"));
  EXPECT_EQ(nullptr, missing.openStreamBuffer(OvResource::eRead));
  EXPECT_EQ(std::vector<std::string>{"fileBufferCreator: the file is not present."}, takeReports());
  EXPECT_FALSE(fs::exists(path("missing.koa")));

  {
    // There is no explicit close in this block: the resource's destructor closes the buffer it
    // opened, and that puts the file in place.
    OvResource created(url("new.koa"));
    std::streambuf* buffer = created.openStreamBuffer(OvResource::eWrite);
    ASSERT_NE(nullptr, buffer);
    // The file appears, whole, when the buffer closes.
    EXPECT_FALSE(fs::exists(path("new.koa")));
    buffer->sputn("abc", 3);
    // A second open of the same resource hands back the buffer it has.
    EXPECT_EQ(buffer, created.openStreamBuffer(OvResource::eWrite));
  }
  EXPECT_EQ("abc", readText(path("new.koa")));

  {
    OvResource appended(url("new.koa"));
    // Appending starts behind the three bytes already there, so "abc" and "de" make "abcde".
    ASSERT_NE(nullptr, appended.openStreamBuffer(OvResource::eAppend));
    appended.editStreamBuffer()->sputn("de", 2);
    appended.closeStreamBuffer();
    EXPECT_EQ(nullptr, appended.getStreamBuffer());
  }
  EXPECT_EQ("abcde", readText(path("new.koa")));

  // A relative URL takes the scheme of the current directory, which is the test folder.
  EXPECT_EQ("file", OvResource::getScheme(OvURL("new.koa")));
  EXPECT_TRUE(OvResource::checkSchemeType(OvURL("new.koa"), OvURL::eFile));
  // Opens by bare name, which works because the current directory of the process is the test
  // folder.
  OvResource relative(OvURL("new.koa"));
  ASSERT_NE(nullptr, relative.openStreamBuffer(OvResource::eRead));
  EXPECT_EQ("abcde", readAll(relative.editStreamBuffer()));

  // A folder exists but does not open as a file.
  fs::create_directory(path("folder"));
  // The folder passes the existence check and fails at the opening itself, hence a different
  // report from that of a missing file.
  OvResource folder(url("folder"));
  EXPECT_EQ(nullptr, folder.openStreamBuffer(OvResource::eRead));
  EXPECT_EQ(std::vector<std::string>{"fileBufferCreator: the file could not be opened."}, takeReports());

  OvResource unwritable(url("no/such/folder/x.koa"));
  EXPECT_EQ(nullptr, unwritable.openStreamBuffer(OvResource::eWrite));
  // Neither writing nor appending makes missing parent folders. Each attempt leaves its own
  // report, so two are expected.
  EXPECT_EQ(nullptr, unwritable.openStreamBuffer(OvResource::eAppend));
  EXPECT_EQ((std::vector<std::string>{"fileBufferCreator: The file cannot be created.",
                                      "fileBufferCreator: The file cannot be created."}),
            takeReports());
}

// Only a plain file is read through the "file" scheme. Opening a named pipe waits for a writer
// that may never come, and a device such as /dev/zero never ends: a loader would hang, or fill
// memory. Each is refused at once with the report of a file that cannot be opened, and a link
// goes by what it points to.
TEST_F(OvResourceTest, OnlyAPlainFileOpensForReading)
{
  writeText(path("plain.koa"), "plain bytes");
  // With no writer on the pipe, an ordinary blocking open for reading would not return.
  ASSERT_EQ(0, ::mkfifo(path("pipe.koa").c_str(), 0600));
  fs::create_symlink(path("pipe.koa"), path("link-to-pipe.koa"));
  fs::create_symlink("/dev/zero", path("link-to-zero.koa"));
  fs::create_symlink(path("plain.koa"), path("link-to-plain.koa"));

  const struct
  {
    const char* what;
    std::string local;
    bool opens;
  } cases[] = {
      {"a named pipe nobody writes", path("pipe.koa"), false},
      {"a link to that pipe", path("link-to-pipe.koa"), false},
      {"the endless device", "/dev/zero", false},
      {"a link to the endless device", path("link-to-zero.koa"), false},
      {"the empty device", "/dev/null", false},
      {"a plain file", path("plain.koa"), true},
      {"a link to a plain file", path("link-to-plain.koa"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const OvURL located(c.local, OvURL::eLocalPath);
    // Existence holds for the refused entries too, so what refuses them is the opening and not a
    // failed existence check.
    EXPECT_TRUE(OvResource::existFile(located));
    std::string read;
    bool opened = false;
    // The open runs under a time limit, so that one which waits for a writer shows as a failed
    // check and not as a test that never ends.
    const bool ended = OvNamedPipeTestSupport::endsWithin(
        [&]() {
          OvResource resource(located);
          std::streambuf* buffer = resource.openStreamBuffer(OvResource::eRead);
          opened = buffer != nullptr;
          // Reads only where the open is meant to succeed. If an endless device were opened by
          // mistake, readAll() would never finish.
          if (opened && c.opens)
            read = readAll(buffer);
        },
        path("pipe.koa"));
    EXPECT_TRUE(ended) << "the open waited for a writer";
    EXPECT_EQ(c.opens, opened);
    if (c.opens) {
      EXPECT_EQ("plain bytes", read);
      EXPECT_TRUE(takeReports().empty());
    } else {
      EXPECT_EQ(std::vector<std::string>{"fileBufferCreator: the file could not be opened."}, takeReports());
    }
  }
}

// The scheme of a URL is the same in any case: a "FILE" or "File" URL reads and writes the
// file as a "file" URL does, and a "DATA" URL gives its bytes.
TEST_F(OvResourceTest, SchemesInAnyCaseOpenTheirResources)
{
  writeText(path("kept.koa"), "kept bytes");
  for (const char* scheme : {"FILE", "File", "fILE"}) {
    SCOPED_TRACE(scheme);
    const OvURL kept(std::string(scheme) + "://" + path("kept.koa"), OvURL::eURL);
    // The URL keeps the scheme as it was written, so the difference in case has to be dropped when
    // the scheme is looked up.
    ASSERT_EQ(kept.getScheme(), scheme);
    EXPECT_TRUE(OvResource::existFile(kept));
    OvResource read(kept);
    ASSERT_NE(nullptr, read.openStreamBuffer(OvResource::eRead));
    EXPECT_EQ("kept bytes", readAll(read.editStreamBuffer()));
    EXPECT_TRUE(read.closeStreamBuffer());

    const std::string name = std::string("written-") + scheme + ".koa";
    {
      OvResource written(OvURL(std::string(scheme) + "://" + path(name), OvURL::eURL));
      std::streambuf* buffer = written.openStreamBuffer(OvResource::eWrite);
      ASSERT_NE(nullptr, buffer);
      buffer->sputn("new", 3);
      EXPECT_TRUE(written.closeStreamBuffer());
    }
    EXPECT_EQ("new", readText(path(name)));
  }
  OvResource image(OvURL("DATA:image/png;base64,SGVsbG8sIFdvcmxkIQ=="));
  ASSERT_NE(nullptr, image.openStreamBuffer(OvResource::eRead));
  EXPECT_EQ("Hello, World!", readAll(image.editStreamBuffer()));
  EXPECT_TRUE(takeReports().empty());
}

// A device is written in place; bytes it refuses when the buffer closes are a failed close,
// reported, not a success.
TEST_F(OvResourceTest, BytesThatNeverReachTheFileMakeTheCloseFail)
{
  // /dev/full is a Linux device that accepts an open and answers every write with "no space left".
  if (!fs::exists("/dev/full"))
    GTEST_SKIP() << "no /dev/full here";
  for (OvResource::OvOpenMode mode : {OvResource::eWrite, OvResource::eAppend}) {
    SCOPED_TRACE(mode);
    OvResource full(OvURL("/dev/full", OvURL::eLocalPath));
    std::streambuf* buffer = full.openStreamBuffer(mode);
    ASSERT_NE(nullptr, buffer);
    // Three bytes can wait in the stream's own buffer, so the device's refusal need not show here.
    // It comes out at the close, which has to flush them.
    buffer->sputn("abc", 3);
    EXPECT_FALSE(full.closeStreamBuffer());
    EXPECT_EQ(std::vector<std::string>{"fileBufferDestroyer: The file '/dev/full' could not be written completely."},
              takeReports());
  }

  // A buffer that was only read closes quietly.
  writeText(path("read.koa"), "abc");
  OvResource read(url("read.koa"));
  ASSERT_NE(nullptr, read.openStreamBuffer(OvResource::eRead));
  EXPECT_EQ("abc", readAll(read.editStreamBuffer()));
  EXPECT_TRUE(read.closeStreamBuffer());
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvResourceTest, CopyOfResourceSharesBufferWithoutOwningIt)
{
  writeText(path("a.koa"), "xyz");
  OvResource original(url("a.koa"));
  ASSERT_NE(nullptr, original.openStreamBuffer(OvResource::eRead));
  {
    // The copy ends with this block. If it closed the shared buffer, the read below would use
    // deleted memory and the original would delete the buffer a second time.
    OvResource copy(original);
    EXPECT_EQ(original.getStreamBuffer(), copy.getStreamBuffer());
  }
  // The copy's end left the buffer alone.
  EXPECT_EQ("xyz", readAll(original.editStreamBuffer()));
}

// ---------------------------------------------------------------------------------------
// "data" URLs and Base64

TEST_F(OvResourceTest, DataURLDecodesToReadableBytes)
{
  // The 20 characters end in two '=' and leave 18 letters of 6 bits, 108 bits in all. That is 13
  // whole bytes, the length of "Hello, World!", with 4 bits dropped.
  OvResource image(OvURL("data:image/png;base64,SGVsbG8sIFdvcmxkIQ=="));
  std::streambuf* buffer = image.openStreamBuffer(OvResource::eRead);
  ASSERT_NE(nullptr, buffer);
  EXPECT_EQ("Hello, World!", readAll(buffer));
  EXPECT_TRUE(OvResource::existFile(image.getURL()));

  OvResource text(OvURL("data:text/plain;base64,SGVsbG8="));
  // The same encoding under "text/plain" gives no buffer, and no report either, so a caller has to
  // test the pointer.
  EXPECT_EQ(nullptr, text.openStreamBuffer(OvResource::eRead));
  EXPECT_TRUE(takeReports().empty());
}

TEST_F(OvResourceTest, DecodeBase64StopsAtPaddingOrForeignCharacter)
{
  struct Case
  {
    const char* text;
    std::string bytes;
  };
  // Letters are worth 6 bits each, and only whole bytes come out. "SGV$sbG8" stops after three
  // letters, 18 bits, and gives two bytes; "SG=VsbG8" stops after two, 12 bits, and gives one. In
  // "+/+/" the values 62, 63, 62, 63 join to the 24 bits FB FF BF.
  const Case cases[] = {
      {"SGVsbG8=", "Hello"},
      {"SGVsbG8", "Hello"},     // a final group of three gives two bytes
      {"SGVsbA", "Hell"},       // of two, one byte
      {"SGVsbG8sb", "Hello,"},  // a final single character gives nothing
      {"SGV$sbG8", "He"},       // stops at a character outside the alphabet
      {"SG=VsbG8", "H"},        // and at the first '='
      {"+/+/", "\xfb\xff\xbf"}, // the two last letters of the alphabet
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = OvResource::decodeBase64(c.text);
    EXPECT_EQ(c.bytes, std::string(bytes.begin(), bytes.end())) << c.text;
  }
}

// ---------------------------------------------------------------------------------------
// Raw handles

TEST_F(OvResourceTest, HandleReadsAndWritesAtOffsets)
{
  OvResource resource(url("raw.bin"));
  // Opening for reading does not create the file. The read that follows has no handle, and must
  // return 0 with a report of its own.
  EXPECT_EQ(OvResource::cInvalidHandle, resource.open(OvResource::eRead));
  EXPECT_EQ(0u, resource.read(nullptr, 0, 0));
  EXPECT_EQ((std::vector<std::string>{"OvResource::open(): could not open resource.",
                                      "OvResource::read(): could not read resource."}),
            takeReports());

  ASSERT_NE(OvResource::cInvalidHandle, resource.open(OvResource::eWrite));
  EXPECT_EQ(4u, resource.write("0123", 4, 0));
  // Offsets count from the start of the file, not from the last write. Four bytes at 0 and two at
  // 6 leave a gap at 4 and 5 that reads as zeros, and the size is 6 + 2 = 8.
  EXPECT_EQ(2u, resource.write("xy", 2, 6));
  EXPECT_TRUE(resource.flush());
  EXPECT_EQ(8u, resource.getSize());
  char bytes[8] = {};
  // Asks for 8 bytes from offset 5, but only bytes 5, 6 and 7 are there, so 3 come back. A handle
  // opened for writing can be read as well.
  EXPECT_EQ(3u, resource.read(bytes, 8, 5));
  // The length is given because the first byte, from the gap, is zero and would end a C string at
  // once.
  EXPECT_EQ(std::string("\0xy", 3), std::string(bytes, 3));
  resource.close();
  // After the close the size is 0, with no report.
  EXPECT_EQ(0u, resource.getSize());
  EXPECT_TRUE(takeReports().empty());
}

// ---------------------------------------------------------------------------------------
// File services

TEST_F(OvResourceTest, ExistenceAndCreationFollowTheScheme)
{
  writeText(path("f.txt"), "x");
  fs::create_directory(path("d"));
  EXPECT_TRUE(OvResource::existFile(url("f.txt")));
  // existFile() accepts a folder as well; telling the two apart takes existDirectory().
  EXPECT_TRUE(OvResource::existFile(url("d")));
  EXPECT_FALSE(OvResource::existDirectory(url("f.txt")));
  EXPECT_TRUE(OvResource::existDirectory(url("d/")));
  EXPECT_FALSE(OvResource::existFile(url("none")));

  const OvURL web("http://example.com/a/b.koa");
  EXPECT_FALSE(OvResource::existDirectory(web));
  // For an address that is no file, createFile() answers true while the other three calls answer
  // false. The four leave a single report between them.
  EXPECT_TRUE(OvResource::createFile(web));
  EXPECT_FALSE(OvResource::createDirectory(web));
  EXPECT_FALSE(OvResource::existFile(web));
  EXPECT_EQ(std::vector<std::string>{"OvResource::openStreamBuffer(): the scheme is not registered."}, takeReports());

  EXPECT_TRUE(OvResource::createDirectory(url("e")));
  // Making a folder that exists is a failure here, whereas createDirectoryHierarchy() below counts
  // it as success.
  EXPECT_FALSE(OvResource::createDirectory(url("e")));
  EXPECT_TRUE(OvResource::createDirectoryHierarchy(url("h/i/j")));
  EXPECT_TRUE(fs::is_directory(path("h/i/j")));
  EXPECT_TRUE(OvResource::createDirectoryHierarchy(OvURL("rel/a")));
  EXPECT_TRUE(fs::is_directory(path("rel/a")));
  // A hierarchy there already is made; one below a file, or an empty location, is not,
  // and says so.
  EXPECT_TRUE(OvResource::createDirectoryHierarchy(url("h/i")));
  EXPECT_FALSE(OvResource::createDirectoryHierarchy(url("f.txt/sub")));
  EXPECT_FALSE(fs::exists(path("f.txt/sub")));
  EXPECT_FALSE(OvResource::createDirectoryHierarchy(OvURL("", OvURL::eLocalPath)));

  writeText(path("f.txt"), "content");
  // createFile() on an existing file empties it: the 7 bytes of "content" become 0.
  EXPECT_TRUE(OvResource::createFile(url("f.txt")));
  EXPECT_EQ(0u, fs::file_size(path("f.txt")));
  EXPECT_TRUE(OvResource::deleteFile(url("f.txt")));
  EXPECT_FALSE(OvResource::deleteFile(url("f.txt")));
}

TEST_F(OvResourceTest, RenameNeverReplacesAnExistingEntry)
{
  writeText(path("a.txt"), "a");
  writeText(path("b.txt"), "b");
  // A plain POSIX rename would replace the target without a word, so the refusal has to come from
  // renameFile() itself.
  EXPECT_FALSE(OvResource::renameFile(url("a.txt"), url("b.txt")));
  EXPECT_EQ("b", readText(path("b.txt")));
  EXPECT_TRUE(OvResource::renameFile(url("a.txt"), url("c.txt")));
  EXPECT_EQ("a", readText(path("c.txt")));
  EXPECT_FALSE(fs::exists(path("a.txt")));
  // Source and destination must both be files; an "http" destination is refused.
  EXPECT_FALSE(OvResource::renameFile(url("c.txt"), OvURL("http://example.com/c.txt")));
}

TEST_F(OvResourceTest, ListFilesHonoursPatternAndExclusions)
{
  // A folder whose name fits "*.koa", to show that listFiles() leaves folders out even when the
  // pattern matches.
  fs::create_directories(path("list/sub.koa"));
  for (const char* name : {"a.KOA", "b.koab", "c.koa", "x.TMP", "y.bak", "z.txt", "noext"})
    writeText(path(std::string("list/") + name), "");
  fs::create_directories(path("list/other"));
  fs::create_directories(path("elsewhere"));
  // Links are sorted by what they point to: "linkdir" is expected among the folders and
  // "linkfile.koa" among the files.
  fs::create_symlink(path("elsewhere"), path("list/linkdir"));
  fs::create_symlink(path("list/z.txt"), path("list/linkfile.koa"));

  struct Case
  {
    const char* pattern;
    const char* exclude;
    std::set<std::string> expected;
  };
  // Matching ignores case, so "*.koa" takes "a.KOA", and covers the whole name, so it leaves
  // "b.koab". "*.*" takes "noext" too, although it has no dot. Exclusions are separated by ';' and
  // win over the pattern: "*.koa" without "*.koa" is empty, and "*t" drops both "z.txt" and
  // "noext".
  const std::vector<Case> cases = {
      {"*.koa", nullptr, {"a.KOA", "c.koa", "linkfile.koa"}},
      {"*.*", nullptr, {"a.KOA", "b.koab", "c.koa", "x.TMP", "y.bak", "z.txt", "noext", "linkfile.koa"}},
      {"*.*", "*.tmp;*.bak", {"a.KOA", "b.koab", "c.koa", "z.txt", "noext", "linkfile.koa"}},
      {"*.koa", "*.koa", {}},
      {"*", "*t", {"a.KOA", "b.koab", "c.koa", "x.TMP", "y.bak", "linkfile.koa"}},
  };
  for (const Case& c : cases) {
    std::vector<OvURL> found;
    OvResource::listFiles(url("list"), found, c.pattern, c.exclude);
    EXPECT_EQ(c.expected, names(found)) << c.pattern << " / " << (c.exclude ? c.exclude : "none");
  }

  // Results are appended, and each is the folder joined with the name.
  std::vector<OvURL> found(1, OvURL("kept"));
  // The folder is written with a slash at the end here and without one above; both must work. The
  // entry "kept" stays first, so the file found is at index 1.
  OvResource::listFiles(url("list/"), found, "*.txt");
  ASSERT_EQ(2u, found.size());
  EXPECT_EQ(path("list/z.txt"), found[1].getLocalPath());

  std::vector<OvURL> directories;
  OvResource::listDirectories(url("list"), directories);
  EXPECT_EQ((std::set<std::string>{"sub.koa", "other", "linkdir"}), names(directories));

  std::vector<OvURL> none;
  // An address that is no file and a folder that does not exist both add nothing to the list.
  OvResource::listFiles(OvURL("http://example.com/list/"), none);
  OvResource::listDirectories(url("missing"), none);
  EXPECT_TRUE(none.empty());
}

TEST_F(OvResourceTest, CopyFileKeepsAnExistingDestinationUnlessAllowed)
{
  writeText(path("source.txt"), "new");
  writeText(path("target.txt"), "old");
  EXPECT_FALSE(OvResource::copyFile(url("source.txt"), url("target.txt"), false));
  EXPECT_EQ("old", readText(path("target.txt")));
  EXPECT_TRUE(OvResource::copyFile(url("source.txt"), url("target.txt"), true));
  EXPECT_EQ("new", readText(path("target.txt")));
  // Forbidding overwriting does not matter when the destination does not exist yet.
  EXPECT_TRUE(OvResource::copyFile(url("source.txt"), url("fresh.txt"), false));
  EXPECT_EQ("new", readText(path("fresh.txt")));
  EXPECT_FALSE(OvResource::copyFile(url("missing.txt"), url("other.txt"), true));
  EXPECT_FALSE(OvResource::copyFile(url("source.txt"), OvURL(), true));

  // Overwriting a link replaces the link; the file it pointed to stays as it was.
  fs::create_directory(path("outside"));
  writeText(path("outside/secret.txt"), "secret");
  fs::create_symlink(path("outside/secret.txt"), path("link.txt"));
  EXPECT_TRUE(OvResource::copyFile(url("source.txt"), url("link.txt"), true));
  EXPECT_EQ("secret", readText(path("outside/secret.txt")));
  EXPECT_FALSE(fs::is_symlink(path("link.txt")));
  EXPECT_EQ("new", readText(path("link.txt")));
}

// A copy whose destination is the source file itself, under whatever name, must not empty it.
TEST_F(OvResourceTest, CopyFileOntoItselfKeepsTheFile)
{
  writeText(path("file.txt"), "content");
  fs::create_symlink(path("file.txt"), path("link.txt"));
  // A hard link has a path of its own and is not a symbolic link, so neither comparing paths nor
  // resolving links shows that both names are one file.
  fs::create_hard_link(path("file.txt"), path("hard.txt"));
  struct Case
  {
    const char* source;
    const char* destination;
  };
  for (const Case& c : {Case{"file.txt", "file.txt"}, Case{"link.txt", "file.txt"}, Case{"hard.txt", "file.txt"},
                        Case{"file.txt", "hard.txt"}}) {
    for (bool overwrite : {true, false}) {
      SCOPED_TRACE(std::string(c.source) + " onto " + c.destination + (overwrite ? ", overwriting" : ""));
      // Refused for two reasons: without overwriting because the destination exists, and with it
      // because source and destination are the same file. Opening that file for writing would
      // empty it before it was read.
      EXPECT_FALSE(OvResource::copyFile(url(c.source), url(c.destination), overwrite));
      EXPECT_EQ("content", readText(path("file.txt")));
    }
  }
  EXPECT_TRUE(fs::is_symlink(path("link.txt")));

  // A link to the source in the destination's place is replaced by a copy, as any link is.
  EXPECT_TRUE(OvResource::copyFile(url("file.txt"), url("link.txt"), true));
  // Replacing the link leaves "file.txt" as it was, because the copy takes the place of the link's
  // name and is not written through it.
  EXPECT_FALSE(fs::is_symlink(path("link.txt")));
  EXPECT_EQ("content", readText(path("link.txt")));
  EXPECT_EQ("content", readText(path("file.txt")));
  EXPECT_TRUE(takeReports().empty());
}

// A tree with links that point out of it: copying and deleting it must leave the outside alone.
class OvResourceTreeTest : public OvResourceTest
{
protected:
  // The base goes first, since the paths used here lie in the folder it prepares.
  void SetUp() override
  {
    OvResourceTest::SetUp();
    fs::create_directories(path("outside/inner"));
    writeText(path("outside/secret.txt"), "secret");
    writeText(path("outside/inner/deep.txt"), "deep");
    fs::create_directories(path("tree/sub"));
    writeText(path("tree/top.txt"), "top");
    writeText(path("tree/sub/leaf.txt"), "leaf");
    // A relative target, resolved from the folder that holds the link. In a copy under
    // "copies/tree" the same text points to "copies/outside/secret.txt", so a copier has to carry
    // the text over and not what it leads to.
    fs::create_symlink("../outside/secret.txt", path("tree/filelink"));
    // A walk that follows links would go through this one into "outside", and copy or delete what
    // is there.
    fs::create_symlink(path("outside"), path("tree/sub/dirlink"));
    // Points to nothing, so a check that follows links would take the entry for missing and leave
    // it behind.
    fs::create_symlink(path("nowhere"), path("tree/dangling"));
    // Read as a URL, this name would lead out of the tree to the secret.
    writeText(path("tree/..\\outside\\secret.txt"), "decoy");
  }

  void expectOutsideUntouched()
  {
    EXPECT_EQ("secret", readText(path("outside/secret.txt")));
    EXPECT_EQ("deep", readText(path("outside/inner/deep.txt")));
    std::size_t count = 0;
    for (auto it = fs::recursive_directory_iterator(path("outside")); it != fs::recursive_directory_iterator(); ++it)
      ++count;
    // Three entries: "secret.txt", "inner" and "inner/deep.txt". The count also catches a file
    // added outside, which the two reads above would miss.
    EXPECT_EQ(3u, count);
  }
};

TEST_F(OvResourceTreeTest, CopyDirCopiesLinksAsLinks)
{
  fs::create_directory(path("copies"));
  // The tree arrives below the destination under its own name, as "copies/tree". The third
  // argument lets copyDir() make a missing destination, and the last lets it overwrite.
  ASSERT_TRUE(OvResource::copyDir(url("tree"), url("copies"), false, true, false));
  EXPECT_EQ("top", readText(path("copies/tree/top.txt")));
  EXPECT_EQ("leaf", readText(path("copies/tree/sub/leaf.txt")));
  ASSERT_TRUE(fs::is_symlink(path("copies/tree/filelink")));
  EXPECT_EQ(fs::path("../outside/secret.txt"), fs::read_symlink(path("copies/tree/filelink")));
  ASSERT_TRUE(fs::is_symlink(path("copies/tree/sub/dirlink")));
  EXPECT_EQ(fs::path(path("outside")), fs::read_symlink(path("copies/tree/sub/dirlink")));
  // is_symlink() looks at the entry itself; exists() would follow it and answer false even for a
  // correct copy.
  EXPECT_TRUE(fs::is_symlink(path("copies/tree/dangling")));
  EXPECT_EQ("decoy", readText(path("copies/tree/..\\outside\\secret.txt")));
  expectOutsideUntouched();

  // Again with overwriting: existing links are replaced, never written through.
  writeText(path("tree/top.txt"), "top2");
  // The destination now holds "sub/dirlink", which points to "outside". Writing through it, or
  // through any copied link, would show in the check that follows.
  ASSERT_TRUE(OvResource::copyDir(url("tree"), url("copies/"), false, true, true));
  EXPECT_EQ("top2", readText(path("copies/tree/top.txt")));
  expectOutsideUntouched();

  // Without overwriting, the second copy fails on the first existing file.
  EXPECT_FALSE(OvResource::copyDir(url("tree"), url("copies"), false, true, false));

  // Into a destination that has to be made first.
  EXPECT_FALSE(OvResource::copyDir(url("tree"), url("made/here"), false, true, false));
  // The same call was refused just before, when it was not allowed to make the destination, and
  // now makes both "made" and "here".
  EXPECT_TRUE(OvResource::copyDir(url("tree"), url("made/here"), true, true, false));
  EXPECT_EQ("leaf", readText(path("made/here/tree/sub/leaf.txt")));
}

TEST_F(OvResourceTreeTest, CopyDirIntoItselfIsRefused)
{
  EXPECT_FALSE(OvResource::copyDir(url("tree"), url("tree"), false, true, true));
  // Copying a tree into a folder inside it would make the walk meet its own output. The refusal
  // has to come before anything is made, as the two missing folders below confirm.
  EXPECT_FALSE(OvResource::copyDir(url("tree"), url("tree/sub"), false, true, true));
  EXPECT_FALSE(fs::exists(path("tree/tree")));
  EXPECT_FALSE(fs::exists(path("tree/sub/tree")));
  EXPECT_FALSE(OvResource::copyDir(url("missing"), url("tree"), false, true, true));
}

TEST_F(OvResourceTreeTest, DeleteDirectoryRemovesLinksNotTargets)
{
  fs::create_directory(path("copies"));
  ASSERT_TRUE(OvResource::copyDir(url("tree"), url("copies"), false, true, false));
  EXPECT_TRUE(OvResource::deleteDirectory(url("copies/tree/")));
  EXPECT_FALSE(fs::exists(path("copies/tree")));
  expectOutsideUntouched();

  // Now the original tree, whose decoy is named "..\outside\secret.txt". Deleting must use that
  // name as it stands; taken as a URL it would lead to the real secret.
  EXPECT_TRUE(OvResource::deleteDirectory(url("tree")));
  EXPECT_FALSE(fs::exists(path("tree")));
  expectOutsideUntouched();

  // A link to a folder, named as a folder, goes as a link.
  fs::create_symlink(path("outside"), path("folderlink"));
  // With a slash at the end the system resolves such a path to the folder behind the link, so the
  // slash must be set aside for the link itself to be removed.
  EXPECT_TRUE(OvResource::deleteDirectory(url("folderlink/")));
  // symlink_status() examines the link, where exists() on the path would answer for its target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path("folderlink"))));
  expectOutsideUntouched();

  EXPECT_FALSE(OvResource::deleteDirectory(url("missing")));
  EXPECT_FALSE(OvResource::deleteDirectory(OvURL("http://example.com/x/")));
}

TEST_F(OvResourceTreeTest, DeleteEmptyDirectoriesKeepsEverythingThatHoldsEntries)
{
  fs::create_directories(path("empty/a/b"));
  fs::create_directories(path("empty/c"));
  // Folders have to go from the bottom up: "a" is empty only once "b" is gone, and "empty" only
  // once "a" and "c" are. The folder named in the call goes as well.
  EXPECT_TRUE(OvResource::deleteEmptyDirectories(url("empty")));
  EXPECT_FALSE(fs::exists(path("empty")));

  fs::create_directories(path("tree/hollow/deeper"));
  // Returns true although "tree" itself stays, because it still holds entries. "deeper" goes
  // first, which leaves "hollow" empty. Links count as entries and are not followed.
  EXPECT_TRUE(OvResource::deleteEmptyDirectories(url("tree")));
  EXPECT_FALSE(fs::exists(path("tree/hollow")));
  EXPECT_EQ("leaf", readText(path("tree/sub/leaf.txt")));
  EXPECT_TRUE(fs::is_symlink(path("tree/sub/dirlink")));
  EXPECT_TRUE(fs::is_symlink(path("tree/filelink")));
  expectOutsideUntouched();
}

// ---------------------------------------------------------------------------------------
// Resource information

TEST_F(OvResourceTest, InformationDescribesEntries)
{
  fs::create_directory(path("folder"));
  writeText(path("x.exe"), "12345");
  writeText(path("y.lnk"), "");
  writeText(path(".hidden"), "");
  fs::create_symlink(path("x.exe"), path("link"));

  struct Case
  {
    std::string name;
    bool valid, directory, executable, link, hidden;
    uint64_t size;
  };
  // "x.exe" counts as executable by its name, and "link", which points to it, does not. A link is
  // either a real one or a ".lnk" file. A leading dot makes a file hidden. The size of a link is
  // that of its target, so "link" has the 5 bytes of "x.exe".
  const std::vector<Case> cases = {
      {"folder/", true, true, false, false, false, 0}, {"x.exe", true, false, true, false, false, 5},
      {"y.lnk", true, false, false, true, false, 0},   {".hidden", true, false, false, false, true, 0},
      {"link", true, false, false, true, false, 5},    {"missing.koa", false, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    const OvResourceInformation information(url(c.name));
    EXPECT_EQ(c.valid, information.isValid()) << c.name;
    EXPECT_EQ(c.directory, information.isDirectory()) << c.name;
    EXPECT_EQ(c.executable, information.isExecutable()) << c.name;
    EXPECT_EQ(c.link, information.isSymbolicLink()) << c.name;
    EXPECT_EQ(c.hidden, information.isHidden()) << c.name;
    EXPECT_EQ(c.size, information.getSize()) << c.name;
    // Every entry that exists here can be read and written, so both answers follow validity, and a
    // missing file has neither.
    EXPECT_EQ(c.valid, information.isReadable()) << c.name;
    EXPECT_EQ(c.valid, information.isWritable()) << c.name;
  }

  std::string text;
  // A folder has no file name: the call answers false and leaves the text empty.
  EXPECT_FALSE(OvResourceInformation(url("folder/")).getFileName(text));
  EXPECT_TRUE(text.empty());
  EXPECT_TRUE(OvResourceInformation(url("x.exe")).getFileName(text));
  EXPECT_EQ("x.exe", text);
  // For a folder this is the folder itself, with the slash at the end; for a file it is the folder
  // that holds it.
  OvResourceInformation(url("folder/")).getLocalDirectory(text);
  EXPECT_EQ(path("folder/"), text);
  OvResourceInformation(url("x.exe")).getLocalDirectory(text);
  EXPECT_EQ(path(""), text);
  // The extension comes out in lower case and from the URL alone, since no "X.EXE" was written.
  OvResourceInformation(url("X.EXE")).getExtension(text);
  EXPECT_EQ("exe", text);

  // Built without a URL, it describes nothing and must answer as a missing entry does.
  const OvResourceInformation empty;
  EXPECT_FALSE(empty.isValid());
  EXPECT_EQ(0u, empty.getSize());
}

TEST_F(OvResourceTest, SizeAbove32BitsSaturatesInTheShortForm)
{
  // 5 GiB is 5368709120 bytes, more than the 4294967295 that 32 bits can hold. Cutting it to 32
  // bits would give 1 GiB, a believable but wrong size, where getSize32() is expected to stop at
  // the maximum.
  const uint64_t fiveGiB = uint64_t(5) << 30;
  {
    // The inner block closes the new, empty file before its size is changed; resize_file() needs a
    // file that exists.
    std::ofstream create(path("big.bin"), std::ios::binary);
  }
  std::error_code error;
  // Grows the file without writing its bytes, so that a file system with sparse files uses almost
  // no space. One that refuses makes the test skip.
  fs::resize_file(path("big.bin"), fiveGiB, error);
  if (error)
    GTEST_SKIP() << "no sparse file here: " << error.message();
  const OvResourceInformation information(url("big.bin"));
  EXPECT_EQ(fiveGiB, information.getSize());
  EXPECT_EQ(0xFFFFFFFFu, information.getSize32());
  // "small" was never written, so this is the size of a missing file.
  EXPECT_EQ(0u, OvResourceInformation(url("small")).getSize32());
}

} // namespace
