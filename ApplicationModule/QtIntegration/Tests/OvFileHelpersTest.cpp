/*
 * Exercises the file helpers for copying, listing, deleting, renaming, temporary copies, archives
 * and assets against real files. Each test builds its tree below a temporary folder of its own,
 * calls a helper, then checks both the return value and what is left on disk. Refusals are also
 * checked through the reports the base fixture collects, which have to be taken before the next
 * call is counted. A few tests change state of the whole process, such as the working folder,
 * environment variables or the file size limit, and put it back before they end.
 */
#include "QtIntegration/OvFileHelpers.h"

#include "OvApplicationTestEnvironment.h"
#include "OvFileSizeLimit.h"

#include "SystemPackage/OvTracker.h"
#include "ObjectPackage/OvURL.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

namespace OvApplication {
namespace {

// GoogleTest makes a new fixture object for each test, so no test sees the files of another. The
// temporary folder is removed with its contents when the fixture is destroyed.
class OvFileHelpersTest : public Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    // The base class is set up first. A fatal failure here keeps the test body from running, so no
    // test works with a folder that could not be made.
    Testing::OvApplicationTest::SetUp();
    ASSERT_TRUE(mFolder.isValid());
  }

  // Joins the names as text without checking or cleaning them, so a trailing slash or a ".."
  // reaches the helper under test unchanged.
  QString path(const QString& relative) const { return mFolder.filePath(relative); }

  // Returns nothing because the ASSERT macros need a void function. A failure leaves this method
  // but not the calling test, which goes on and is marked as failed.
  void write(const QString& relative, const QByteArray& bytes) const
  {
    const QString file = path(relative);
    // Makes the parent folders first, since opening a QFile for writing does not create them.
    ASSERT_TRUE(QFileInfo(file).absoluteDir().mkpath("."));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
  }

  // The marker for a file that cannot be opened keeps a missing file apart from an empty one, and
  // shows up plainly in a failed comparison.
  QByteArray read(const QString& relative) const
  {
    QFile in(path(relative));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
  }

  // Follows links: a link whose target is gone counts as absent.
  bool exists(const QString& relative) const { return QFileInfo::exists(path(relative)); }

  QTemporaryDir mFolder;
};

using FileSizeLimit = OvApplication::Testing::OvFileSizeLimit;

TEST_F(OvFileHelpersTest, CopySkipsHiddenAndPrivateNames)
{
  write("src/a.txt", "a");
  write("src/.hidden", "h");
  write("src/sub/b.txt", "b");
  write("src/sub/_private.txt", "p");
  write("_private/c.txt", "c");
  // Skipping a name is not a failure: the copy still returns true, and the rule holds at the top
  // level as well as in "sub".
  EXPECT_TRUE(copyRecursively(path("src"), path("dst"), false));
  EXPECT_EQ(read("dst/a.txt"), "a");
  EXPECT_EQ(read("dst/sub/b.txt"), "b");
  EXPECT_FALSE(exists("dst/.hidden"));
  EXPECT_FALSE(exists("dst/sub/_private.txt"));
  // The rule also covers the source itself. The call succeeds, yet not even the target folder is
  // made.
  EXPECT_TRUE(copyRecursively(path("_private"), path("other"), false));
  EXPECT_FALSE(exists("other"));
  // A trailing slash on the source changes nothing: the contents land directly in "slash", without
  // a "src" level between.
  EXPECT_TRUE(copyRecursively(path("src/"), path("slash"), false));
  EXPECT_EQ(read("slash/sub/b.txt"), "b");
}

// A source that does not exist, under a plain or a non-ASCII name, copies nothing: the copy
// fails, makes no folder for the target and leaves an existing target as it was.
TEST_F(OvFileHelpersTest, CopyOfAMissingSourceChangesNothing)
{
  write("kept.txt", "kept");
  const struct
  {
    const char* name;
    QString source;
    QString target;
    bool overwrite;
  } cases[] = {
      {"into a new folder", "missing.txt", "new/deeper/copy.txt", false},
      {"non-ASCII, into a new folder", QString::fromUtf8("fehlt-\xc3\xa4\xe4\xb8\xad.txt"),
       QString::fromUtf8("neu-\xc3\xa4/copy.txt"), false},
      {"onto an existing file", "missing.txt", "kept.txt", true},
      {"onto an existing file, kept", "missing.txt", "kept.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Listing recursively with folders included would reveal a stray "new" or "new/deeper" as well
    // as a stray file. The fixed order by name makes the two lists comparable.
    const QStringList before =
        listEntries(mFolder.path(), true, {}, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_FALSE(copyRecursively(path(c.source), path(c.target), c.overwrite));
    EXPECT_EQ(listEntries(mFolder.path(), true, {}, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), before);
    EXPECT_EQ(read("kept.txt"), "kept");
  }
}

TEST_F(OvFileHelpersTest, CopyOntoAnExistingFile)
{
  write("new.txt", "new content");
  write("old.txt", "old");
  // Without the overwrite flag an existing target counts as a failure, not as a file to skip.
  EXPECT_FALSE(copyRecursively(path("new.txt"), path("old.txt"), false));
  EXPECT_EQ(read("old.txt"), "old");
  EXPECT_TRUE(copyRecursively(path("new.txt"), path("old.txt"), true));
  EXPECT_EQ(read("old.txt"), "new content");

  // A copy that cannot be written in full keeps the old target.
  write("big.txt", QByteArray(8192, 'b'));
  {
    // The limit is set after big.txt has been written, because it applies to the test's own writes
    // too. The copy needs 8192 bytes and may write 1024, so it breaks off partway; the block ends
    // the limit before the checks.
    FileSizeLimit limit(1024);
    EXPECT_FALSE(copyRecursively(path("big.txt"), path("old.txt"), true));
  }
  EXPECT_EQ(read("old.txt"), "new content");
  // The three files are new.txt, old.txt and big.txt. A partial copy left under another name would
  // make it four.
  EXPECT_EQ(QDir(mFolder.path()).entryList(QDir::Files).size(), 3); // no leftover beside it
}

// A folder copied into a folder of its own would take its copies along, level after level: such
// a copy is refused with a report and writes nothing, however the target names the place.
TEST_F(OvFileHelpersTest, CopyIntoAFolderOfTheSourceIsRefused)
{
  write("src/a.txt", "a");
  write("src/sub/b.txt", "b");
  write("beside/keep.txt", "k");
  // Gives the source a second name, so "link/copy" lies inside "src" although its text does not
  // begin with that path.
  ASSERT_TRUE(QFile::link(path("src"), path("link")));
  const QStringList before = listEntries(path("src"), true, {}, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
  for (const char* target : {"src/copy", "src/sub/copy", "src/sub", "beside/../src/copy", "link/copy"}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(copyRecursively(path("src"), path(target), false));
    // Taking the reports also empties the store, which is why exactly one is expected in each
    // round.
    const std::vector<std::string> reports = takeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("lies inside the folder"), std::string::npos) << reports[0];
    EXPECT_EQ(listEntries(path("src"), true, {}, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), before);
  }
  // Beside the source, or under a name that only begins like it, the copy is made.
  for (const char* target : {"srcopy", "beside/src"}) {
    // "srcopy" starts with the letters of "src", so a comparison of bare prefixes would refuse it;
    // the match has to end at a path separator.
    SCOPED_TRACE(target);
    EXPECT_TRUE(copyRecursively(path("src"), path(target), false));
    EXPECT_EQ(read(QString(target) + "/sub/b.txt"), "b");
    EXPECT_TRUE(takeReports().empty());
  }
}

// Places a link to an outside folder in the tree and runs the copying, listing and deleting
// helpers over it. After each of them the outside file has to be out of reach.
TEST_F(OvFileHelpersTest, LinksToFoldersAreNeverFollowed)
{
  write("outside/keep.txt", "keep");
  write("tree/own.txt", "own");
  ASSERT_TRUE(QFile::link(path("outside"), path("tree/link")));

  EXPECT_TRUE(copyRecursively(path("tree"), path("copy"), false));
  EXPECT_EQ(read("copy/own.txt"), "own");
  // The link is neither copied as a link nor replaced by a folder with its contents, and the copy
  // still reports success.
  EXPECT_FALSE(QFileInfo(path("copy/link")).exists());

  EXPECT_EQ(listEntries(path("tree"), true, {}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name),
            QStringList{QFileInfo(path("tree/own.txt")).absoluteFilePath()});

  // The pattern matches outside/keep.txt too, so following the link would delete it.
  EXPECT_TRUE(deleteFiles(path("tree"), {"*.txt"}));
  // By now the tree holds nothing but the link. It is not treated as a folder to remove, and the
  // call still succeeds.
  EXPECT_TRUE(deleteEmptyDirs(path("tree")));
  EXPECT_TRUE(deleteDir(path("tree"), true, nullptr));
  EXPECT_FALSE(exists("tree"));
  EXPECT_EQ(read("outside/keep.txt"), "keep");

  // A link given as the folder to delete loses only the link.
  ASSERT_TRUE(QFile::link(path("outside"), path("direct")));
  EXPECT_TRUE(deleteDir(path("direct"), true, nullptr));
  // Asks about the link itself rather than the folder it points to, which must still exist.
  EXPECT_FALSE(QFileInfo(path("direct")).isSymLink());
  EXPECT_EQ(read("outside/keep.txt"), "keep");
}

TEST_F(OvFileHelpersTest, DeleteDirReportsStepsAndStopsWhenCancelled)
{
  // The expected step count is the number of entries but at least 1000: 3 files and 1 folder give
  // 1000, while 1500 files give 1500.
  struct Case
  {
    const char* name;
    int files;
    int folders;
    uint64_t steps;
  } cases[] = {
      {"four entries", 3, 1, 1000},
      {"1500 entries", 1500, 0, 1500},
  };
  for (const Case& c : cases) {
    const QString root = path(c.name);
    for (int i = 0; i < c.files; ++i)
      write(QString(c.name) + "/f" + QString::number(i), "x");
    // The inner file makes the folder non-empty, so removing it takes a recursive delete.
    for (int i = 0; i < c.folders; ++i)
      write(QString(c.name) + "/d" + QString::number(i) + "/inner", "x");
    OvFoundation::OvTracker tracker;
    EXPECT_TRUE(deleteDir(root, false, &tracker)) << c.name;
    EXPECT_EQ(tracker.getNbSteps(), c.steps) << c.name;
    // The current step has to reach the total even when there are far fewer entries than steps, or
    // progress would stop short of its end.
    EXPECT_EQ(tracker.getCurrentStep(), c.steps) << c.name;
    EXPECT_TRUE(QDir(root).isEmpty()) << c.name;
    // With the second argument false the folder is emptied but kept. The check for emptiness alone
    // would not prove that it is still there.
    EXPECT_TRUE(exists(c.name)) << c.name;
  }

  write("cancelled/a", "a");
  write("cancelled/sub/b", "b");
  OvFoundation::OvTracker tracker;
  // Cancelling before the call means the helper has to notice it before its first removal: both
  // files survive, and the result is false.
  tracker.abort();
  ASSERT_TRUE(tracker.isCanceled());
  EXPECT_FALSE(deleteDir(path("cancelled"), true, &tracker));
  EXPECT_TRUE(exists("cancelled/a"));
  EXPECT_TRUE(exists("cancelled/sub/b"));
}

// An empty path names no folder: Qt would take it for the working folder (and a child of it for
// a child of the root), so each helper refuses it with a report and touches nothing. A path with
// a zero character is refused alike: the file system would take its first part.
TEST_F(OvFileHelpersTest, AnEmptyPathIsRefusedAndTheWorkingFolderKept)
{
  write("work/kept.txt", "kept");
  write("work/sub/inner.txt", "inner");
  ASSERT_TRUE(QDir(path("work")).mkpath("empty"));
  write("source/file.txt", "file");
  const QString previous = QDir::currentPath();
  // The working folder now holds files worth losing. A helper that read an empty path as "." would
  // delete them, and the checks below would show it. The setting belongs to the whole process, so
  // the former folder is restored at the end.
  ASSERT_TRUE(QDir::setCurrent(path("work")));
  struct Case
  {
    const char* name;
    // The calls differ in helper and arguments, so each is wrapped as a function that takes
    // nothing and returns the helper's result.
    std::function<bool()> call;
  } cases[] = {
      {"deleteDir", [] { return deleteDir(QString(), false, nullptr); }},
      {"deleteDir itself", [] { return deleteDir(QString(), true, nullptr); }},
      {"deleteFiles", [] { return deleteFiles(QString(), QStringList{"*"}); }},
      {"deleteEmptyDirs", [] { return deleteEmptyDirs(QString()); }},
      {"copy from nowhere", [] { return copyRecursively(QString(), "copy", false); }},
      {"copy to nowhere", [this] { return copyRecursively(path("source"), QString(), true); }},
      {"deleteFile, cut", [this] { return deleteFile(path("work/kept.txt") + QChar(0) + ".old"); }},
      {"deleteDir, cut", [this] { return deleteDir(path("work") + QChar(0) + "/x", false, nullptr); }},
      {"deleteFiles, cut", [this] { return deleteFiles(path("work") + QChar(0) + "/x", QStringList{"*"}); }},
      {"deleteEmptyDirs, cut", [this] { return deleteEmptyDirs(path("work") + QChar(0) + "/x"); }},
      {"copy over, cut",
       [this] { return copyRecursively(path("source/file.txt"), path("work/kept.txt") + QChar(0) + "x", true); }},
  };
  for (const Case& c : cases) {
    // Drops reports left from earlier, so the count below belongs to this call alone.
    takeReports();
    EXPECT_FALSE(c.call()) << c.name;
    EXPECT_EQ(takeReports().size(), 1u) << c.name;
    EXPECT_EQ(read("work/kept.txt"), "kept") << c.name;
    EXPECT_EQ(read("work/sub/inner.txt"), "inner") << c.name;
    EXPECT_TRUE(exists("work/empty")) << c.name;
    // The relative target "copy" would have landed here, in the working folder.
    EXPECT_FALSE(exists("work/copy")) << c.name;
    // Joining an empty target with "/file.txt" would give a path directly below the root.
    EXPECT_FALSE(QFileInfo::exists("/file.txt")) << c.name;
  }
  ASSERT_TRUE(QDir::setCurrent(previous));
}

TEST_F(OvFileHelpersTest, DeleteEmptyDirsAndFiles)
{
  ASSERT_TRUE(QDir(mFolder.path()).mkpath("root/empty"));
  ASSERT_TRUE(QDir(mFolder.path()).mkpath("root/nested/inner"));
  write("root/full/f.png", "f");
  ASSERT_TRUE(QDir(mFolder.path()).mkpath("root/full/empty"));
  EXPECT_FALSE(deleteEmptyDirs(path("root"))); // nested holds a folder: its rmdir fails
  // One folder that cannot be removed does not end the walk: "empty" and "full/empty" go although
  // the result is false.
  EXPECT_FALSE(exists("root/empty"));
  EXPECT_TRUE(exists("root/nested/inner"));
  EXPECT_FALSE(exists("root/full/empty"));
  EXPECT_TRUE(exists("root/full/f.png"));

  write("root/a.png", "a");
  write("root/a.txt", "t");
  write("root/nested/inner/b.png", "b");
  // The pattern matches at three depths: in root, in full and in nested/inner. The .txt file
  // beside them stays.
  EXPECT_TRUE(deleteFiles(path("root"), {"*.png"}));
  EXPECT_FALSE(exists("root/a.png"));
  EXPECT_FALSE(exists("root/full/f.png"));
  EXPECT_FALSE(exists("root/nested/inner/b.png"));
  EXPECT_TRUE(exists("root/a.txt"));
  EXPECT_TRUE(deleteFile(path("root/a.txt")));
  // Deleting a file that is already gone is reported as a failure.
  EXPECT_FALSE(deleteFile(path("root/a.txt")));
}

TEST_F(OvFileHelpersTest, RecursiveListingByName)
{
  write("l/b.png", "");
  write("l/a.png", "");
  write("l/c.txt", "");
  write("l/x.png/inner.png", ""); // a folder whose name matches the filter
  write("l/other/skipped.png", "");
  const QString base = QFileInfo(path("l")).absoluteFilePath();
  // The name filter also decides which folders are entered: "x.png" matches and is searched,
  // "other" does not, so other/skipped.png is missing from the result. With files alone requested,
  // "x.png" is searched but not listed.
  EXPECT_EQ(listEntries(path("l"), true, {"*.png"}, QDir::Files, QDir::Name),
            (QStringList{base + "/a.png", base + "/b.png", base + "/x.png/inner.png"}));
  // Adding folders to the filter lists "x.png" itself, just ahead of its contents.
  EXPECT_EQ(listEntries(path("l"), true, {"*.png"}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{base + "/a.png", base + "/b.png", base + "/x.png", base + "/x.png/inner.png"}));
  EXPECT_EQ(listEntriesInfo(path("l"), false, {"*.txt"}, QDir::Files, QDir::Name).size(), 1);
}

TEST_F(OvFileHelpersTest, UniqueNames)
{
  write("report.tar.gz", "");
  write("notes", "");
  write(".profile", "");
  write("a.txt", "");
  write("a_1.txt", "");
  ASSERT_TRUE(QDir(mFolder.path()).mkdir("folder"));
  // The number goes before the first dot, so "report.tar.gz" keeps its double ending, but a
  // leading dot does not count: ".profile" gets it at the end. For "a.txt", "a_1.txt" is taken, so
  // 2 is tried next. A free name stays as it is.
  struct Case
  {
    const char* given;
    const char* expected;
  } cases[] = {
      {"report.tar.gz", "report_1.tar.gz"},
      {"notes", "notes_1"},
      {".profile", ".profile_1"},
      {"a.txt", "a_2.txt"},
      {"folder", "folder_1"},
      {"absent.txt", "absent.txt"},
  };
  for (const Case& c : cases) {
    QString name = path(c.given);
    // The argument is both input and result: the full path is replaced in place, and its folder
    // part stays the same.
    EXPECT_TRUE(setUniqueFilename(name)) << c.given;
    EXPECT_EQ(name, path(c.expected)) << c.given;
  }
}

// Names with blanks, characters that URLs and name filters reserve, and letters beyond ASCII
// are copied, listed, made unique, kept in temporary copies and deleted like any other.
TEST_F(OvFileHelpersTest, NamesWithUnusualCharacters)
{
  // Brackets and stars act as wildcards when a name is used as a filter, while "#", "?" and "%"
  // have a meaning in URLs. The backslash is an ordinary character in a file name here, not a
  // separator.
  const QString names[] = {
      "two words.txt",  "hash #1.txt",     "why?.txt",
      "50% off.txt",    "[brackets].txt",  "*star*.txt",
      "semi;colon.txt", "back\\slash.txt", QString::fromUtf8("caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.txt")};
  QStringList expected;
  for (const QString& name : names) {
    write("src/" + name, name.toUtf8());
    // Each name is used for a folder as well, so it is tested in the middle of a path and not just
    // at its end.
    write("src/dir " + name + "/inner.txt", "inner");
    expected << QFileInfo(path("dst/" + name)).absoluteFilePath()
             << QFileInfo(path("dst/dir " + name + "/inner.txt")).absoluteFilePath();
  }
  ASSERT_TRUE(copyRecursively(path("src"), path("dst"), false));
  QStringList listed = listEntries(path("dst"), true, {}, QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
  // Both lists are sorted by the same QStringList rule, so the comparison does not depend on the
  // order in which the folder is read.
  listed.sort();
  expected.sort();
  EXPECT_EQ(listed, expected);
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(read("dst/" + name), name.toUtf8());
    EXPECT_EQ(read("dst/dir " + name + "/inner.txt"), "inner");

    QString unique = path("dst/" + name);
    ASSERT_TRUE(setUniqueFilename(unique));
    QString wanted = name;
    // The names here have a single dot, so "why?.txt" becomes "why?_1.txt".
    wanted.insert(name.indexOf('.'), "_1");
    EXPECT_EQ(unique, path("dst/" + wanted));

    const QString saved = saveToTemp(name.toUtf8(), "some/folder/" + name);
    ASSERT_FALSE(saved.isEmpty());
    // The saved name may have a generated part in front, so just its end is compared. The folders
    // in the hint are dropped: the file lies directly in the temporary folder.
    EXPECT_TRUE(QFileInfo(saved).fileName().endsWith(name));
    EXPECT_EQ(QFileInfo(saved).absolutePath(), QDir::temp().absolutePath());
    QFile copy(saved);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), name.toUtf8());
    copy.close();
    EXPECT_TRUE(QFile::remove(saved));

    EXPECT_TRUE(deleteFile(path("dst/" + name)));
    EXPECT_FALSE(exists("dst/" + name));
    EXPECT_TRUE(exists("src/" + name));
  }
  EXPECT_TRUE(deleteDir(path("dst"), true, nullptr));
  EXPECT_FALSE(exists("dst"));
  // Deleting the copies has to leave the sources alone: nine names, each as a file and as a folder
  // with one inner file, make 18.
  EXPECT_EQ(listEntries(path("src"), true, {}, QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort).size(),
            2 * int(std::size(names)));
}

TEST_F(OvFileHelpersTest, TemporaryCopies)
{
  const QString saved = saveToTemp("bytes", "some/folder/hint.bin");
  ASSERT_FALSE(saved.isEmpty());
  EXPECT_TRUE(saved.endsWith("hint.bin"));
  EXPECT_EQ(QFileInfo(saved).absolutePath(), QDir::temp().absolutePath());
  QFile file(saved);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "bytes");
  file.close();
  EXPECT_TRUE(QFile::remove(saved));

  const QString bare = saveToTemp("x", "");
  EXPECT_EQ(QFileInfo(bare).fileName().size(), 6);
  QFile::remove(bare);

  // A short write leaves nothing behind.
  const QStringList before = QDir::temp().entryList({"*short.bin"}, QDir::Files);
  {
    // 8192 bytes do not fit under a limit of 1024, so the save fails partway and returns an empty
    // path.
    FileSizeLimit limit(1024);
    EXPECT_TRUE(saveToTemp(QByteArray(8192, 's'), "short.bin").isEmpty());
  }
  // The system's temporary folder is shared, so the listing is compared with the earlier one
  // instead of being expected empty.
  EXPECT_EQ(QDir::temp().entryList({"*short.bin"}, QDir::Files), before);

  const QString resource = unembed(":/data/Sample.txt");
  ASSERT_FALSE(resource.isEmpty());
  EXPECT_TRUE(resource.endsWith("Sample.txt"));
  QFile::remove(resource);
  // A source that cannot be read gives an empty path.
  EXPECT_TRUE(unembed(path("missing")).isEmpty());
}

TEST_F(OvFileHelpersTest, OpenFileCodes)
{
  QFile* file = nullptr;
  // Missing parent folders are created on the way. On success the result is 0, and the caller owns
  // the opened file, hence the delete below.
  EXPECT_EQ(openFile(path("deep/er/out.txt"), &file), 0);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->isOpen());
  EXPECT_EQ(file->write("x"), 1);
  delete file;

  write("plain", "p");
  // The variable's own address serves as a marker that is neither null nor a real file. It is
  // compared but not dereferenced, and shows whether the helper wrote to the pointer.
  file = reinterpret_cast<QFile*>(&file); // left untouched on -1001
  QFile** const untouched = &file;
  // "plain" is a regular file, so no folder can be made below it. This fails before a file object
  // is handed out, and the pointer keeps its value.
  EXPECT_EQ(openFile(path("plain/below/out.txt"), untouched), -1001);
  EXPECT_EQ(file, reinterpret_cast<QFile*>(&file));

  // A folder in place of the file cannot be opened for writing, whoever runs the test.
  ASSERT_TRUE(QDir(mFolder.path()).mkdir("taken"));
  // Here the parent folder exists and the opening itself fails. Unlike with -1001, the pointer is
  // set to null.
  EXPECT_EQ(openFile(path("taken"), &file), -1002);
  EXPECT_EQ(file, nullptr);

  // A zero character in the name would open the file its first part names.
  write("cut", "keep");
  EXPECT_EQ(openFile(path("cut") + QChar(0) + "rest", &file), -1002);
  EXPECT_EQ(file, nullptr);
  // Opening "cut" for writing could have emptied it, so its content is checked as well as the
  // code.
  EXPECT_EQ(read("cut"), "keep");
}

TEST_F(OvFileHelpersTest, ExtractArchiveWith7za)
{
  const QString archiver = QStandardPaths::findExecutable("7za");
  ASSERT_FALSE(archiver.isEmpty()) << "p7zip-full is one of the project's packages";
  write("pack/in/a.txt", "alpha");
  write("pack/in/sub/b.txt", "beta");
  QProcess pack;
  pack.setWorkingDirectory(path("pack"));
  // Run inside "pack" with the relative name "in", so the archive stores paths such as in/a.txt
  // and they reappear directly beside the archive when unpacked.
  pack.start(archiver, {"a", "-bd", path("box/data.7z"), "in"});
  ASSERT_TRUE(pack.waitForFinished(60000));
  ASSERT_EQ(pack.exitCode(), 0) << pack.readAllStandardError().toStdString();

  // Unpacks into the archive's own folder and, on success, removes the archive.
  EXPECT_EQ(extract7z(QFileInfo(path("box/data.7z"))), 0);
  EXPECT_EQ(read("box/in/a.txt"), "alpha");
  EXPECT_EQ(read("box/in/sub/b.txt"), "beta");
  EXPECT_FALSE(exists("box/data.7z"));

  // An archive in a folder whose name has blanks, a "#" and letters beyond ASCII unpacks there.
  const QString odd = QString::fromUtf8("box #2 cafÃ©");
  QProcess packOdd;
  packOdd.setWorkingDirectory(path("pack"));
  packOdd.start(archiver, {"a", "-bd", path(odd + "/data 1.7z"), "in"});
  ASSERT_TRUE(packOdd.waitForFinished(60000));
  ASSERT_EQ(packOdd.exitCode(), 0) << packOdd.readAllStandardError().toStdString();
  EXPECT_EQ(extract7z(QFileInfo(path(odd + "/data 1.7z"))), 0);
  EXPECT_EQ(read(odd + "/in/sub/b.txt"), "beta");
  EXPECT_FALSE(exists(odd + "/data 1.7z"));

  write("bad/broken.7z", "not an archive");
  // A failed extraction gives -1015 and keeps the archive, so nothing is lost.
  EXPECT_EQ(extract7z(QFileInfo(path("bad/broken.7z"))), -1015);
  EXPECT_TRUE(exists("bad/broken.7z"));

  // With no archiver on the PATH the archive is kept.
  write("box2/kept.7z", "k");
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", path("no-programs-here").toUtf8());
  // The code is stored first and checked after PATH is restored, so the changed variable does not
  // outlast this one call.
  const int code = extract7z(QFileInfo(path("box2/kept.7z")));
  qputenv("PATH", oldPath);
  EXPECT_EQ(code, -1015);
  EXPECT_TRUE(exists("box2/kept.7z"));
}

TEST_F(OvFileHelpersTest, AssetsCopiedToTheDataFolder)
{
  // The data folders of the test lie in its temporary folder; the last one is used.
  struct Restore
  {
    const char* name;
    QByteArray value;
    // Runs at the end of the test, even when an ASSERT leaves it early. A null value means the
    // variable was not set before, so it is unset again; an empty one is written back as empty.
    ~Restore() { value.isNull() ? qunsetenv(name) : qputenv(name, value); }
  } home{"XDG_DATA_HOME", qgetenv("XDG_DATA_HOME")}, dirs{"XDG_DATA_DIRS", qgetenv("XDG_DATA_DIRS")};
  qputenv("XDG_DATA_HOME", path("home").toUtf8());
  // A colon separates the entries of this list, so "share" is the last data folder.
  qputenv("XDG_DATA_DIRS", (path("first") + ":" + path("share")).toUtf8());
  QString data;
  ASSERT_TRUE(getExternalFilesDir(data));
  ASSERT_TRUE(data.startsWith(path("share"))) << data.toStdString();

  const OvFoundation::OvURL file("file:///tmp/a.txt");
  OvFoundation::OvURL target;
  EXPECT_FALSE(copyAssetToExternalFilesDir(file, target));
  // A URL that is not an asset is not copied: the result is false and the target receives the
  // given URL unchanged.
  EXPECT_EQ(target.toString(), file.toString());

  // Below the data folder the first ".." undoes "data" and the second climbs out, so the copy
  // would land beside the data folder. It is refused, and the URL is handed back as it came.
  const OvFoundation::OvURL escaping("qrc:/data/../../escape.txt");
  EXPECT_FALSE(copyAssetToExternalFilesDir(escaping, target));
  EXPECT_EQ(target.toString(), escaping.toString());

  // The scheme may be written in any case.
  const QString copy = data + "/data/Sample.txt";
  for (const char* scheme : {"qrc", "QRC", "Qrc"}) {
    SCOPED_TRACE(scheme);
    const OvFoundation::OvURL asset(std::string(scheme) + ":/data/Sample.txt");
    EXPECT_TRUE(copyAssetToExternalFilesDir(asset, target));
    EXPECT_EQ(target.getSchemeType(), OvFoundation::OvURL::eFile);
    // The asset keeps its path below the data folder, and the target becomes a file URL pointing
    // to the copy.
    EXPECT_EQ(QString::fromStdString(target.getLocalPath()), copy);
    QFile copied(copy);
    QFile original(":/data/Sample.txt");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), original.readAll());
    copied.close();
    // Removing the copy makes the next spelling of the scheme produce its own, instead of passing
    // on the file from the round before.
    ASSERT_TRUE(QFile::remove(copy));
  }
}

} // namespace
} // namespace OvApplication
