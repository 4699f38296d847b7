/*
 * Runs the content store on real temporary folders and compares what it holds in memory, the error
 * text it gives and the files left on disk. Tests make their own root folder and open a store on
 * it before anything else. On disk an element is one file named after its identifier, in a
 * subfolder for its kind such as "lg", "sla" or "la". Some tests plant or re-read these files
 * directly, and others open a second store on the same folder, so that a result cannot come from
 * the first store's memory.
 */
#include "ContentServer/TvsContentStore.h"
#include "ContentServer/TvsSampleScenario.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "PlatformLayer/Tests/OvRefusingFolder.h"

#include <sys/resource.h>

#include <csignal>

// Compiled together with the other tests of the program: its names stay its own.
namespace TvsContentStoreTestCases {

using namespace Talvessa;

namespace {

using Store = TvsContentStore;

const QString cGraphId = QLatin1String(TvsSampleScenario::cLearningGraphId);

// The parent folder must already exist, since QFile creates no folders. ASSERT macros return from
// this helper only: after a failure here the calling test is marked failed but goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(TvsContentStore, FirstStartWritesTheSampleAndAReopenReadsItBack)
{
  QTemporaryDir root;
  // This folder does not exist yet, which makes the open below a first start. The next test opens
  // a folder that already exists and gets no sample.
  const QString folder = root.path() + QStringLiteral("/data");
  QString error;
  {
    // The block ends the first store's life before the second one opens the same folder, so the
    // renamed graph can only come back from its file.
    Store store(folder);
    ASSERT_TRUE(store.open(error)) << error.toStdString();
    EXPECT_EQ(store.getNbElements(Store::eLearningGraphs), 1);
    EXPECT_EQ(store.getNbElements(Store::eSmartLearningAtoms), 3);
    EXPECT_EQ(store.getNbElements(Store::eLearningActions), 3);
    EXPECT_EQ(store.getNbElements(Store::eLearningMaterials), 3);
    QJsonObject graph = store.getElement(Store::eLearningGraphs, cGraphId);
    graph.insert(QStringLiteral("lg_name"), QStringLiteral("Renamed"));
    ASSERT_TRUE(store.store(Store::eLearningGraphs, graph, error)) << error.toStdString();
  }
  Store reopened(folder);
  ASSERT_TRUE(reopened.open(error));
  EXPECT_TRUE(reopened.getSkippedFiles().isEmpty());
  EXPECT_EQ(reopened.getElement(Store::eLearningGraphs, cGraphId).value(QStringLiteral("lg_name")).toString(),
            QStringLiteral("Renamed"));
  // Still 3, not 6: the second open neither adds the sample again nor, as the name above shows,
  // writes it over a changed element.
  EXPECT_EQ(reopened.getNbElements(Store::eLearningActions), 3);
}

TEST(TvsContentStore, AnEmptiedStoreIsNotRefilledWithTheSample)
{
  QTemporaryDir root;
  // An existing folder with an empty kind folder stands for a store whose elements were all
  // removed.
  QDir(root.path()).mkpath(QStringLiteral("la"));
  Store store(root.path());
  QString error;
  ASSERT_TRUE(store.open(error));
  for (int kind = 0; kind < Store::eNbKinds; ++kind)
    EXPECT_EQ(store.getNbElements(Store::Kind(kind)), 0) << kind;
}

TEST(TvsContentStore, FilesThatCannotBeElementsAreSkippedAndNamed)
{
  struct Row
  {
    const char* fileName;
    QByteArray bytes;
    // Part of the message expected in the list of skipped files, not the whole text.
    const char* reason;
  };
  const QString id = QStringLiteral("0123456789abcdef01234567");
  // Each row changes one thing about an otherwise acceptable file. In the "element" and upper-case
  // rows the "_id" equals the file name, so only the form of the identifier can be the reason. The
  // last row is one byte too large and, being all spaces, is not JSON either: expecting "larger
  // than" fixes that the size is reported before the content.
  const Row rows[] = {
      {"0123456789abcdef01234567.json", "{\"_id\": ", "not JSON"},
      {"0123456789abcdef01234567.json", "[]", "not a JSON object"},
      {"0123456789abcdef01234567.json", "{\"_id\": \"0123456789abcdef01234568\"}", "is not the file name"},
      {"0123456789abcdef01234567.json", "{\"_id\": 5}", "is not the file name"},
      {"element.json", "{\"_id\": \"element\"}", "not an element identifier"},
      {"0123456789ABCDEF01234567.json", "{\"_id\": \"0123456789ABCDEF01234567\"}", "not an element identifier"},
      {"0123456789abcdef01234567.json", QByteArray(int(Store::cMaxElementFileSize) + 1, ' '), "larger than"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reason);
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("sla"));
    writeFile(root.path() + QStringLiteral("/sla/") + QLatin1String(row.fileName), row.bytes);
    Store store(root.path());
    QString error;
    // A file that cannot be used does not make the open fail; it is only left out and listed.
    ASSERT_TRUE(store.open(error));
    EXPECT_EQ(store.getNbElements(Store::eSmartLearningAtoms), 0);
    // Fatal on purpose, because first() below must not be called on an empty list.
    ASSERT_EQ(store.getSkippedFiles().size(), 1);
    EXPECT_TRUE(store.getSkippedFiles().first().contains(QLatin1String(row.reason)))
        << store.getSkippedFiles().first().toStdString();
    EXPECT_FALSE(store.contains(Store::eSmartLearningAtoms, id));
  }
}

TEST(TvsContentStore, OnlyElementIdentifiersNameFiles)
{
  QTemporaryDir root;
  QDir(root.path()).mkpath(QStringLiteral("la"));
  Store store(root.path());
  QString error;
  ASSERT_TRUE(store.open(error));
  // An identifier has 24 lower-case hexadecimal digits. After the empty one and the path come 23
  // digits, 25 digits, and 24 characters whose last is a slash, which a check of the length alone
  // would let pass.
  const char* const refused[] = {"", "../../outside", "0123456789abcdef0123456", "0123456789abcdef012345678",
                                 "0123456789abcdef0123456/"};
  for (const char* id : refused) {
    SCOPED_TRACE(id);
    error.clear();
    EXPECT_FALSE(store.store(Store::eLearningActions, QJsonObject{{QStringLiteral("_id"), QLatin1String(id)}}, error));
    EXPECT_FALSE(error.isEmpty());
  }
  // Hidden files are included so that a leftover temporary file would be found too. The filter
  // passes over folders, so the "la" folder made above does not count.
  QDirIterator files(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  EXPECT_FALSE(files.hasNext()) << files.next().toStdString();
  // Seen from the "la" folder, "../../outside" climbs to the parent of the root, which the
  // iterator above does not visit.
  EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/../outside.json")));
}

// The size limit of element files holds for their indented form, whose indentation grows with
// the depth of every value: an element is stored up to the limit's last byte and refused from
// the byte after, whatever its shape, and a refused one leaves no file.
TEST(TvsContentStore, AnElementIsStoredExactlyWhileItsFileFitsTheLimit)
{
  struct Row
  {
    const char* name;
    int depth;      // arrays around the padding text
    qint64 overrun; // bytes of the file past the limit
  };
  const Row rows[] = {
      {"flat, at the limit", 0, 0},
      {"flat, one byte past it", 0, 1},
      {"deep, at the limit", 900, 0},
      {"deep, one byte past it", 900, 1},
  };
  const QString id = QStringLiteral("0123456789abcdef01234567");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Builds an element whose file grows by exactly one byte for each padding character, since "x"
    // needs no escaping. At depth 0 the padding is a plain string; each further level wraps it in
    // an array beside a nested and an empty object, so that containers of several shapes are
    // indented at every depth.
    const auto element = [&](int padding) {
      QJsonValue value = QString(padding, QLatin1Char('x'));
      for (int level = 0; level < row.depth; ++level)
        value = QJsonArray{value, QJsonObject{{QStringLiteral("k"), QJsonArray()}}, QJsonObject()};
      return QJsonObject{{QStringLiteral("_id"), id}, {QStringLiteral("pad"), value}};
    };
    // The size without padding gives the padding needed for an exact total. If it were 60 bytes,
    // an overrun of 1 would ask for limit - 59 characters, and 60 + limit - 59 is limit + 1.
    const qint64 unpadded = QJsonDocument(element(0)).toJson().size();
    const QJsonObject sized = element(int(Store::cMaxElementFileSize - unpadded + row.overrun));
    ASSERT_EQ(QJsonDocument(sized).toJson().size(), Store::cMaxElementFileSize + row.overrun);
    // The store's own size calculation has to agree with the length of the text Qt really
    // produces.
    EXPECT_EQ(Store::getFileSize(sized), Store::cMaxElementFileSize + row.overrun);

    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("la"));
    Store store(root.path());
    QString error;
    ASSERT_TRUE(store.open(error));
    const bool fits = row.overrun <= 0;
    EXPECT_EQ(store.store(Store::eLearningActions, sized, error), fits) << error.toStdString();
    EXPECT_EQ(store.contains(Store::eLearningActions, id), fits);
    const QFileInfo file(root.path() + QStringLiteral("/la/") + id + QStringLiteral(".json"));
    EXPECT_EQ(file.exists(), fits);
    if (fits) {
      EXPECT_EQ(file.size(), Store::cMaxElementFileSize);
    } else {
      EXPECT_TRUE(error.contains(QStringLiteral("larger than"))) << error.toStdString();
    }
  }
}

TEST(TvsContentStore, AFolderThatCannotBeCreatedIsReported)
{
  QTemporaryDir root;
  // A regular file stands where a parent folder is needed, so creating the folder fails whatever
  // rights the user running the test has.
  writeFile(root.path() + QStringLiteral("/file"), "x");
  Store store(root.path() + QStringLiteral("/file/data"));
  QString error;
  EXPECT_FALSE(store.open(error));
  EXPECT_TRUE(error.contains(QStringLiteral("cannot create"))) << error.toStdString();
}

// A change whose file cannot be written in full (a file-size limit stops the writes part of the
// way, as a full disk would) is refused: the element file keeps its previous bytes, nothing is
// left beside it, and the store keeps the previous element.
TEST(TvsContentStore, AChangeThatCannotBeWrittenInFullKeepsThePreviousFile)
{
  QTemporaryDir root;
  const QString folder = root.path() + QStringLiteral("/data");
  Store store(folder);
  QString error;
  ASSERT_TRUE(store.open(error)) << error.toStdString();
  const QString file = folder + QStringLiteral("/lg/") + cGraphId + QStringLiteral(".json");
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray previous = in.readAll();
  in.close();
  QJsonObject graph = store.getElement(Store::eLearningGraphs, cGraphId);
  // The note alone is longer than the largest limit below, 8000 bytes, so no pass can write the
  // whole file.
  graph.insert(QStringLiteral("lg_note"), QString(8192, QLatin1Char('d')));
  const rlim_t limits[] = {1, 1024, 8000};
  for (const rlim_t limit : limits) {
    SCOPED_TRACE(limit);
    rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. When it is ignored, the write past the limit fails with
    // an error the store can report.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. An unprivileged process could not raise the hard limit again
    // afterwards.
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    error.clear();
    const bool stored = store.store(Store::eLearningGraphs, graph, error);
    // The limit holds for the whole process, including test output sent to a file, so it is lifted
    // before any check can print.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(stored);
    EXPECT_TRUE(error.contains(QStringLiteral("cannot write"))) << error.toStdString();
    // Opening by name again reads whichever file now bears that name, even if the old one had been
    // replaced.
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), previous);
    in.close();
    EXPECT_EQ(QDir(folder + QStringLiteral("/lg")).entryList(QDir::Files | QDir::Hidden),
              QStringList{cGraphId + QStringLiteral(".json")});
    EXPECT_FALSE(store.getElement(Store::eLearningGraphs, cGraphId).contains(QStringLiteral("lg_note")));
  }
  // The same element is accepted once the limit is gone, so the limit caused the refusals and they
  // left the store usable.
  ASSERT_TRUE(store.store(Store::eLearningGraphs, graph, error)) << error.toStdString();
}

// An element file that can be written in a kind folder that refuses new entries (made so for
// real) takes a change in place, and a restart reads it back; a file that refuses writing itself
// keeps its bytes, and a new element cannot be made there: both are refused with the reason.
TEST(TvsContentStore, AnElementInAFolderThatRefusesNewEntriesIsChangedInPlace)
{
  QTemporaryDir root;
  const QString folder = root.path() + QStringLiteral("/data");
  QString error;
  Store store(folder);
  ASSERT_TRUE(store.open(error)) << error.toStdString();
  const QString kinds = folder + QStringLiteral("/lg");
  const QString file = kinds + QStringLiteral("/") + cGraphId + QStringLiteral(".json");
  QJsonObject graph = store.getElement(Store::eLearningGraphs, cGraphId);
  graph.insert(QStringLiteral("lg_name"), QStringLiteral("Renamed in place"));
  const QString otherId = QStringLiteral("0123456789abcdef01234567");
  // Same content under an unused identifier, which needs a new file where the graph only needs its
  // existing one.
  QJsonObject other = graph;
  other.insert(QStringLiteral("_id"), otherId);
  QByteArray kept;
  {
    OvFoundation::Testing::OvRefusingFolder refusing(QFile::encodeName(kinds).toStdString());
    // Where the folder cannot be made to refuse entries, the checks below would prove nothing, so
    // the test is skipped.
    if (!refusing.refuses())
      GTEST_SKIP() << OvFoundation::Testing::OvRefusingFolder::skipReason();
    EXPECT_TRUE(store.store(Store::eLearningGraphs, graph, error)) << error.toStdString();
    error.clear();
    EXPECT_FALSE(store.store(Store::eLearningGraphs, other, error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot write"))) << error.toStdString();
    EXPECT_FALSE(store.contains(Store::eLearningGraphs, otherId));

    // Now neither way of writing is left: the folder takes no new file and the existing one cannot
    // be opened for writing.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    kept = in.readAll();
    in.close();
    QJsonObject refused = graph;
    refused.insert(QStringLiteral("lg_name"), QStringLiteral("Refused"));
    error.clear();
    EXPECT_FALSE(store.store(Store::eLearningGraphs, refused, error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot write"))) << error.toStdString();
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), kept);
    // The store still gives the element of the last successful change, not the refused one.
    EXPECT_TRUE(store.getElement(Store::eLearningGraphs, cGraphId) == graph);
  }
  ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  // Neither the refused new element nor a temporary file, hidden or not, stays beside the graph.
  EXPECT_EQ(QDir(kinds).entryList(QDir::Files | QDir::Hidden), QStringList{cGraphId + QStringLiteral(".json")});
  Store reopened(folder);
  ASSERT_TRUE(reopened.open(error)) << error.toStdString();
  EXPECT_TRUE(reopened.getSkippedFiles().isEmpty());
  EXPECT_TRUE(reopened.getElement(Store::eLearningGraphs, cGraphId) == graph);
}

} // namespace

} // namespace TvsContentStoreTestCases
