/*
 * Checks the core helper functions: identifiers, the current user, the metadata path, data types,
 * method lookup and, at most length, writing JSON to a file. The write tests work on real files
 * and provoke real failures through a refusing folder, a full device and a lowered file-size
 * limit. Environment variables, the size limit and the signal handling belong to the whole
 * process, so the tests that change them put the old values back before other tests run.
 */
#include "Core/TvsCoreDefs.h"

#include "Core/TvsQDataElement.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsQLearningGraph.h"
#include "Core/TvsQLearningMaterial.h"
#include "Core/TvsQSmartLearningAtom.h"
#include "PlatformLayer/Tests/OvRefusingFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace Talvessa;

namespace {

// Sets or clears an environment variable for the lifetime of the guard.
class EnvironmentGuard
{
public:
  // A null value clears the variable, while a pointer to an empty array sets it to empty text. The
  // initializers read the old state before the body overwrites it.
  EnvironmentGuard(const char* name, const QByteArray* value)
    : mName(name)
    , mHadValue(qEnvironmentVariableIsSet(name))
    , mOldValue(qgetenv(name))
  {
    if (value != nullptr)
      qputenv(mName, *value);
    else
      qunsetenv(mName);
  }
  ~EnvironmentGuard()
  {
    if (mHadValue)
      qputenv(mName, mOldValue);
    else
      qunsetenv(mName);
  }

private:
  // Only the pointer is kept and the destructor uses it again, so the name must outlive the guard,
  // as a literal does.
  const char* mName;
  // Needed beside the old value because qgetenv gives an empty array both for an unset variable
  // and for an empty one.
  bool mHadValue;
  QByteArray mOldValue;
};

// A file that cannot be opened reads as empty, which fails a comparison with any written document.
QByteArray readAll(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray();
  return file.readAll();
}

} // namespace

TEST(TvsCoreDefsTest, IdentifiersHaveTheElementFormAndDoNotRepeat)
{
  // A set drops repeats, so its size ends below 2000 as soon as one identifier comes twice.
  QSet<QString> seen;
  for (int draw = 0; draw < 2000; ++draw) {
    const QString identifier = generateIdentifier();
    ASSERT_TRUE(isValidIdentifier(identifier)) << identifier.toStdString();
    seen.insert(identifier);
  }
  // Calls within one millisecond must still give new identifiers.
  EXPECT_EQ(seen.size(), 2000);
}

TEST(TvsCoreDefsTest, IdentifierFormCheck)
{
  struct Case
  {
    QString text;
    bool valid;
  };
  // The refused texts with a slash, a space or the letter g are 24 characters long, so it is the
  // character, not the length, that must turn them down.
  const std::vector<Case> cases = {
      {"0123456789abcdef01234567", true},   {"ffffffffffffffffffffffff", true},
      {"0123456789ABCDEF01234567", false}, // upper case
      {"0123456789abcdef0123456", false},  // 23 digits
      {"0123456789abcdef012345678", false}, {"0123456789abcdeg01234567", false},
      {"../../etc/passwd/xxxxxxx", false},  {"0123456789abcdef/1234567", false},
      {"0123456789abcdef 1234567", false},  {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isValidIdentifier(c.text), c.valid) << c.text.toStdString();
}

TEST(TvsCoreDefsTest, EmptyUserIdKeepsThePreviousOne)
{
  // The user is shared by the whole process: the test sets its own starting value, and "users/bob"
  // remains current after it.
  setCurrentUserId(QStringLiteral("users/alice"));
  setCurrentUserId(QString());
  EXPECT_EQ(getCurrentUserId(), QStringLiteral("users/alice"));
  setCurrentUserId(QStringLiteral("users/bob"));
  EXPECT_EQ(getCurrentUserId(), QStringLiteral("users/bob"));
}

TEST(TvsCoreDefsTest, MetadataFileLiesUnderTheApplicationDataFolder)
{
  {
    const QByteArray folder("/home/someone/AppData");
    EnvironmentGuard guard("APPDATA", &folder);
    EXPECT_EQ(getAppDataMetadataFilePath(), QStringLiteral("/home/someone/AppData/Talvessa/Metadata.json"));
  }
  {
    // Unset, the folder is the user's configuration folder, never the file-system root.
    EnvironmentGuard guard("APPDATA", nullptr);
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/Talvessa/Metadata.json");
    EXPECT_EQ(getAppDataMetadataFilePath(), expected);
    // Were the configuration folder itself empty, the expected path above would be this root path
    // too and the first check would pass; this one would not.
    EXPECT_NE(getAppDataMetadataFilePath(), QStringLiteral("/Talvessa/Metadata.json"));
  }
  {
    const QByteArray empty;
    // Set but empty is a case of its own: joining the empty value with the rest would give the
    // root path.
    EnvironmentGuard guard("APPDATA", &empty);
    EXPECT_NE(getAppDataMetadataFilePath(), QStringLiteral("/Talvessa/Metadata.json"));
  }
}

TEST(TvsCoreDefsTest, DataTypeOfEveryElementClass)
{
  TvsQLearningAction action;
  TvsQLearningMaterial material;
  TvsQLearningGraph graph;
  TvsQSmartLearningAtom atom;
  TvsQLearningActionMaterialization materialization;
  TvsQDataElement plain;
  struct Case
  {
    const TvsQDataElement* element;
    DataType expected;
  };
  const std::vector<Case> cases = {
      {&action, DT_LEARNING_ACTION},
      {&material, DT_LEARNING_MATERIAL},
      {&graph, DT_LEARNING_GRAPH},
      {&atom, DT_SMART_LEARNING_ATOM},
      {&materialization, DT_LEARNING_ACTION_MATERIALIZATION},
      {&plain, DT_UNKNOWN},
      {nullptr, DT_UNKNOWN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(getDataType(c.element), c.expected);
}

TEST(TvsCoreDefsTest, MetaMethodBySignature)
{
  TvsQDataElement element;
  // Written unnormalized, as callers do.
  const QMetaMethod method = getMetaMethod(&element, "nameChanged(const TvsQDataElement*, const QString&)");
  ASSERT_TRUE(method.isValid());
  EXPECT_EQ(method.name(), QByteArray("nameChanged"));
  // The names come from the signal's declaration, so renaming its parameters there breaks this
  // check.
  EXPECT_EQ(method.parameterNames(), (QList<QByteArray>{"pSender", "pName"}));

  EXPECT_FALSE(getMetaMethod(&element, "noSuchMethod(int)").isValid());
  // Every QObject has deleteLater(), so only the null object can make this lookup fail.
  EXPECT_FALSE(getMetaMethod(nullptr, "deleteLater()").isValid());
}

// The test framework builds a new fixture for each test, so each one starts with an empty
// temporary folder, which is removed with the fixture.
class TvsWriteJsonTest : public ::testing::Test
{
protected:
  QString path(const char* name) const { return mFolder.filePath(QString::fromLatin1(name)); }

  QTemporaryDir mFolder;
};

TEST_F(TvsWriteJsonTest, ReplacesLongerContentWithoutTrailingBytes)
{
  const QString file = path("element.json");
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Far longer than the document saved next, so a write that did not shorten the file would
    // leave some of these bytes behind it.
    old.write(QByteArray(4096, 'x'));
  }
  const QJsonDocument document(QJsonObject{{"_id", "0123456789abcdef01234567"}});
  ASSERT_EQ(writeJsonToFile(file, document), RET_SUCCESS);
  EXPECT_EQ(readAll(file), document.toJson());
}

TEST_F(TvsWriteJsonTest, CreatesMissingFile)
{
  const QString file = path("new.json");
  const QJsonDocument document(QJsonArray{1, "two"});
  ASSERT_EQ(writeJsonToFile(file, document), RET_SUCCESS);
  EXPECT_EQ(readAll(file), document.toJson());
}

TEST_F(TvsWriteJsonTest, UnopenableFileIsAFileError)
{
  // The first target lies in a folder that does not exist, the second is itself a folder.
  EXPECT_EQ(writeJsonToFile(path("missing/folder/x.json"), QJsonDocument(QJsonObject())), RET_FILE_ERROR);
  EXPECT_EQ(writeJsonToFile(mFolder.path(), QJsonDocument(QJsonObject())), RET_FILE_ERROR);
}

// The editors save an element file in a folder that refuses new entries (made so for real): the
// file, writable itself, gets the document in place and nothing else is left in the folder; a
// new file cannot be made there.
TEST_F(TvsWriteJsonTest, AFileInAFolderThatRefusesNewEntriesIsWrittenInPlace)
{
  const QString folder = path("shared");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = folder + QStringLiteral("/element.json");
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4096, 'x'));
  }
  const QJsonDocument document(QJsonObject{{"_id", "0123456789abcdef01234567"}, {"name", "saved"}});
  {
    OvFoundation::Testing::OvRefusingFolder refusing(QFile::encodeName(folder).toStdString());
    if (!refusing.refuses())
      GTEST_SKIP() << OvFoundation::Testing::OvRefusingFolder::skipReason();
    EXPECT_EQ(writeJsonToFile(file, document), RET_SUCCESS);
    EXPECT_EQ(writeJsonToFile(folder + QStringLiteral("/new.json"), document), RET_FILE_ERROR);
  }
  EXPECT_EQ(readAll(file), document.toJson());
  // Hidden entries are listed as well, so a leftover temporary file whose name starts with a dot
  // is found too.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("element.json")});
}

TEST_F(TvsWriteJsonTest, FullDeviceIsAFileError)
{
  // This Linux device opens normally and refuses every write for lack of space, so the failure
  // comes after a successful open.
  if (!QFile::exists(QStringLiteral("/dev/full")))
    GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(writeJsonToFile(QStringLiteral("/dev/full"), QJsonDocument(QJsonObject{{"a", "b"}})), RET_FILE_ERROR);
}

TEST_F(TvsWriteJsonTest, IncompleteWriteIsAFileError)
{
  // A file-size limit makes the write stop short, as a full disk would.
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write return an error instead, so it must be set before the limit drops.
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered; the hard one stays, which lets the process raise the soft one
  // again without privileges.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  QJsonArray big;
  // A hundred texts of at least seven characters make far more than the 64 bytes allowed.
  for (int i = 0; i < 100; ++i)
    big.append(QStringLiteral("value %1").arg(i));
  const TvsRetCode code = writeJsonToFile(path("short.json"), QJsonDocument(big));

  // The limit holds for every file the process writes, a redirected test log included, so it is
  // lifted before the result is checked.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(code, RET_FILE_ERROR);
}

// A save that fails on the way leaves the file it would replace byte for byte as it was: the
// write stops after no byte, inside the text, or just before its end.
TEST_F(TvsWriteJsonTest, AFailedSaveLeavesThePreviousFileAsItWas)
{
  QJsonArray big;
  for (int i = 0; i < 100; ++i)
    big.append(QStringLiteral("value %1").arg(i));
  const QJsonDocument document(big);
  const QByteArray previous = QJsonDocument(QJsonObject{{"kept", "the author's last good file"}}).toJson();
  // The last limit is one byte short of the full text: everything but the final byte fits, the
  // latest point at which the write can fail.
  const rlim_t limits[] = {1, 64, static_cast<rlim_t>(document.toJson().size() - 1)};
  for (const rlim_t limit : limits) {
    SCOPED_TRACE(limit);
    const QString file = path("kept.json");
    {
      QFile old(file);
      // Written anew for each limit, and before the limit drops, since the old content would not
      // fit under a limit of 1 either.
      ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_EQ(old.write(previous), previous.size());
    }
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const TvsRetCode code = writeJsonToFile(file, document);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(code, RET_FILE_ERROR);
    EXPECT_EQ(readAll(file), previous);
    // The earlier file must be the only entry: an unfinished temporary file left by the failed
    // save would show here.
    EXPECT_EQ(QDir(mFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.json")});
  }
}
