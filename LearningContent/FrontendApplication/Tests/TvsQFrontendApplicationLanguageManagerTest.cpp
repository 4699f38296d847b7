#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"

#include <gtest/gtest.h>

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

using namespace Talvessa;

namespace {

using Manager = TvsQFrontendApplicationLanguageManager;

// The manager's refusals are reports, which need the run-time types and the exception classes:
// each case starts them and ends them, and collects what was reported. (A whole engine start,
// Ov::initialize, would not do: after the last Ov::finalize of a process the module registry
// is gone, so a second start registers no exception type and the reports of a later case go
// nowhere.)
class TvsQFrontendApplicationLanguageManager : public OvFoundation::Testing::OvReportingTest
{
};

QString textA()
{
  return QCoreApplication::translate("TvsLanguageTestA", "Hello");
}

QString textB()
{
  return QCoreApplication::translate("TvsLanguageTestB", "Hello");
}

// The five languages as the front-end application adds them, with the two test modules.
std::unique_ptr<Manager> makeManager(const QString& folder = QStringLiteral(TVS_TEST_TRANSLATIONS_DIR))
{
  auto manager = std::make_unique<Manager>(qApp, folder);
  manager->addAvailableLanguage(QLocale::English, QStringLiteral("English"), true);
  manager->addAvailableLanguage(QLocale::French, QStringLiteral("French"), false);
  manager->addAvailableLanguage(QLocale::Spanish, QStringLiteral("Spanish"), false);
  manager->addAvailableLanguage(QLocale::Greek, QStringLiteral("Greek"), false);
  manager->addAvailableLanguage(QLocale::Italian, QStringLiteral("Italian"), false);
  manager->addModule(QStringLiteral("TvsLanguageTestA"));
  manager->addModule(QStringLiteral("TvsLanguageTestB"));
  return manager;
}

// A manager of English, the default, and French (of that name in the file names) for the one
// module whose files are in the folder.
std::unique_ptr<Manager> makeFrenchManager(const QString& folder, const QString& module,
                                           const QString& french = QStringLiteral("French"))
{
  auto manager = std::make_unique<Manager>(qApp, folder);
  manager->addAvailableLanguage(QLocale::English, QStringLiteral("English"), true);
  manager->addAvailableLanguage(QLocale::French, french, false);
  manager->addModule(module);
  return manager;
}

// The test modules' French files copied into the folder under a prefix of their names:
// "lang-TvsLanguageTestA_French.qm".
::testing::AssertionResult copyFrenchFilesWithPrefix(const QString& from, const QTemporaryDir& to)
{
  if (!to.isValid())
    return ::testing::AssertionFailure() << "no temporary folder";
  for (const char* module : {"TvsLanguageTestA", "TvsLanguageTestB"}) {
    const QString source = from + QStringLiteral("/%1_French.qm").arg(QLatin1String(module));
    if (!QFile::copy(source, to.filePath(QStringLiteral("lang-%1_French.qm").arg(QLatin1String(module)))))
      return ::testing::AssertionFailure() << "cannot copy " << source.toStdString();
  }
  return ::testing::AssertionSuccess();
}

// A folder setting, and whether the French files of both test modules are found through it.
struct FolderRow
{
  const char* name;
  QString setting;
  bool translated;
};

// Through each row's setting French translates both modules, or neither.
void expectFrenchFoundThrough(const std::vector<FolderRow>& rows)
{
  for (const FolderRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto manager = makeManager(row.setting);
    EXPECT_EQ(manager->setLanguage(QLocale::French), row.translated);
    EXPECT_EQ(textA(), row.translated ? QStringLiteral("Bonjour") : QStringLiteral("Hello"));
    EXPECT_EQ(textB(), row.translated ? QStringLiteral("Salut") : QStringLiteral("Hello"));
  }
}

// The file written anew with these bytes.
::testing::AssertionResult writeTranslationFile(const QString& path, const QByteArray& bytes)
{
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return ::testing::AssertionFailure() << "cannot open " << path.toStdString();
  if (out.write(bytes) != bytes.size())
    return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
  return ::testing::AssertionSuccess();
}

TEST_F(TvsQFrontendApplicationLanguageManager, FrenchTranslatesEveryModuleAndEnglishRemovesThem)
{
  auto manager = makeManager();
  QList<QLocale::Language> changed;
  QObject::connect(manager.get(), &Manager::languageChanged,
                   [&](QLocale::Language language) { changed.append(language); });
  EXPECT_TRUE(manager->setLanguage(QLocale::French));
  EXPECT_EQ(textA(), QStringLiteral("Bonjour"));
  EXPECT_EQ(textB(), QStringLiteral("Salut"));
  EXPECT_EQ(manager->getCurrentLanguage(), QLocale::French);
  EXPECT_EQ(QLocale().language(), QLocale::French);

  EXPECT_TRUE(manager->setLanguage(QLocale::English));
  EXPECT_EQ(textA(), QStringLiteral("Hello"));
  EXPECT_EQ(textB(), QStringLiteral("Hello"));
  EXPECT_EQ(changed, (QList<QLocale::Language>{QLocale::French, QLocale::English}));
}

TEST_F(TvsQFrontendApplicationLanguageManager, TheDefaultLanguageNeedsNoFile)
{
  auto manager = makeManager(QStringLiteral("/nonexistent/"));
  EXPECT_TRUE(manager->setLanguage(QLocale::English));
  EXPECT_FALSE(manager->setLanguage(QLocale::French));
  EXPECT_EQ(manager->getCurrentLanguage(), QLocale::French);
  EXPECT_EQ(textA(), QStringLiteral("Hello"));
}

TEST_F(TvsQFrontendApplicationLanguageManager, SwitchingRemovesTheFormerLanguagesTranslatorsFirst)
{
  auto manager = makeManager();
  ASSERT_TRUE(manager->setLanguage(QLocale::French));
  QSignalSpy changed(manager.get(), &Manager::languageChanged);
  // Module B has no Italian file: the result says so, but module A is still translated, the
  // change is still announced, and no French text of module B is left behind.
  EXPECT_FALSE(manager->setLanguage(QLocale::Italian));
  EXPECT_EQ(textA(), QStringLiteral("Buongiorno"));
  EXPECT_EQ(textB(), QStringLiteral("Hello"));
  EXPECT_EQ(changed.count(), 1);
  manager.reset();
  // The destructor takes the remaining translators away.
  EXPECT_EQ(textA(), QStringLiteral("Hello"));
}

TEST_F(TvsQFrontendApplicationLanguageManager, ALanguageNeverAddedChangesNothing)
{
  auto manager = makeManager();
  ASSERT_TRUE(manager->setLanguage(QLocale::French));
  QSignalSpy changed(manager.get(), &Manager::languageChanged);
  EXPECT_FALSE(manager->setLanguage(QLocale::German));
  EXPECT_EQ(manager->getCurrentLanguage(), QLocale::French);
  EXPECT_EQ(textA(), QStringLiteral("Bonjour"));
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(TvsQFrontendApplicationLanguageManager, ALanguageAddedAgainKeepsItsNameAndDefault)
{
  auto manager = makeManager();
  manager->addAvailableLanguage(QLocale::French, QStringLiteral("Francais"), true);
  EXPECT_EQ(manager->getAvailableLanguages().value(QLocale::French), QStringLiteral("French"));
  EXPECT_EQ(manager->getAvailableLanguages().keys(),
            (QList<QLocale::Language>{QLocale::English, QLocale::French, QLocale::Greek, QLocale::Italian,
                                      QLocale::Spanish}));
  // French is still not the default: setting it loads the French files.
  EXPECT_TRUE(manager->setLanguage(QLocale::French));
  EXPECT_EQ(textA(), QStringLiteral("Bonjour"));
}

// The folder setting as a deployment writes it: with or without its closing separator, or with
// a doubled one, the files in the folder are found; a setting that names no folder is a
// prefix of the file names and is taken as written.
TEST_F(TvsQFrontendApplicationLanguageManager, TheFilesFolderIsFoundWithOrWithoutItsClosingSeparator)
{
  QString folder = QStringLiteral(TVS_TEST_TRANSLATIONS_DIR);
  ASSERT_TRUE(folder.endsWith(QLatin1Char('/')));
  folder.chop(1);
  // The same files under a prefix of their names.
  QTemporaryDir prefixed;
  ASSERT_TRUE(copyFrenchFilesWithPrefix(folder, prefixed));
  expectFrenchFoundThrough({
      {"closing separator", folder + QLatin1Char('/'), true},
      {"no closing separator", folder, true},
      {"doubled separator", folder + QStringLiteral("//"), true},
      {"a prefix of the names", prefixed.filePath(QStringLiteral("lang-")), true},
      {"a folder that is not there", folder + QStringLiteral("-not-there"), false},
  });
}

// A relative folder setting ("../lang/" beside the program, as the other settings are written)
// is looked for in the working folder as written and, when it holds none of the files there,
// beside the program: started from a desktop entry, the working folder is the author's home.
TEST_F(TvsQFrontendApplicationLanguageManager, ARelativeFolderIsFoundInTheWorkingFolderOrBesideTheProgram)
{
  QString folder = QStringLiteral(TVS_TEST_TRANSLATIONS_DIR);
  folder.chop(1);
  const QString besideProgram = QDir(QCoreApplication::applicationDirPath()).relativeFilePath(folder);
  ASSERT_TRUE(QDir::isRelativePath(besideProgram));
  QTemporaryDir working;
  ASSERT_TRUE(copyFrenchFilesWithPrefix(folder, working));
  // The working folder is the test's own for the time of the test.
  struct WorkingFolder
  {
    QString former = QDir::currentPath();
    ~WorkingFolder() { QDir::setCurrent(former); }
  } workingFolder;
  ASSERT_TRUE(QDir::setCurrent(working.path()));
  ASSERT_FALSE(QFileInfo::exists(besideProgram));
  expectFrenchFoundThrough({
      {"beside the program", besideProgram + QLatin1Char('/'), true},
      {"beside the program, no closing separator", besideProgram, true},
      {"in the working folder", QStringLiteral("lang-"), true},
      {"in neither", QStringLiteral("no-such-folder/"), false},
  });
}

// A translation file of only a dependency block: the given catalogues, each as Qt's loader
// reads them.
QByteArray translationFileDependingOn(const QStringList& catalogues)
{
  QByteArray block;
  {
    QDataStream stream(&block, QIODevice::WriteOnly);
    for (const QString& catalogue : catalogues)
      stream << catalogue;
  }
  QByteArray file("\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd", 16);
  QDataStream stream(&file, QIODevice::Append);
  stream << quint8(0x96) << quint32(block.size());
  file.append(block);
  return file;
}

// Qt's loader follows a file's dependencies without end when one leads back to a file that is
// loading, until the stack runs out: the manager refuses such a file (and a file whose
// dependencies go too deep) with one report, and loads every other.
TEST_F(TvsQFrontendApplicationLanguageManager, AFileWhoseDependenciesLeadBackToItIsRefused)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.path() + QStringLiteral("/");
  const QString testB = QStringLiteral(TVS_TEST_TRANSLATIONS_DIR "TvsLanguageTestB_French");
  struct Row
  {
    const char* name;
    std::vector<std::pair<QString, QStringList>> files; // name in the folder, its catalogues
    bool loaded;
  };
  std::vector<Row> rows = {
      {"itself", {{"Cycle_French.qm", {path + "Cycle_French"}}}, false},
      {"itself by a relative name", {{"Cycle_French.qm", {"Cycle_French"}}}, false},
      {"itself by a longer name that is cut to it", {{"Cycle_French.qm", {"Cycle_French_Canada"}}}, false},
      {"through another file", {{"Cycle_French.qm", {"Other"}}, {"Other.qm", {"Cycle_French"}}}, false},
      {"another module's file", {{"Cycle_French.qm", {testB}}}, true},
      {"the same file twice", {{"Cycle_French.qm", {testB, testB}}}, true},
      {"a file that is not there", {{"Cycle_French.qm", {"Missing"}}}, false},
  };
  Row deep{"a chain deeper than eight files", {{"Cycle_French.qm", {"Link1"}}}, false};
  for (int i = 1; i < 9; ++i)
    deep.files.push_back({QStringLiteral("Link%1.qm").arg(i), {QStringLiteral("Link%1").arg(i + 1)}});
  rows.push_back(deep);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& file : row.files)
      ASSERT_TRUE(writeTranslationFile(path + file.first, translationFileDependingOn(file.second)));
    takeReports();
    auto manager = makeFrenchManager(path, QStringLiteral("Cycle"));
    EXPECT_EQ(row.loaded, manager->setLanguage(QLocale::French));
    EXPECT_EQ(row.loaded ? QStringLiteral("Salut") : QStringLiteral("Hello"), textB());
    const std::vector<std::string> texts = takeReports();
    // A missing dependency is Qt's own refusal, which reports nothing.
    const bool refusedHere = !row.loaded && std::string(row.name) != "a file that is not there";
    ASSERT_EQ(refusedHere ? 1u : 0u, texts.size());
    if (refusedHere) {
      EXPECT_EQ(0u, texts[0].find("TvsQFrontendApplicationLanguageManager::setLanguage() : Refused the translation "
                                  "file '"))
          << texts[0];
    }
    for (const auto& file : row.files)
      QFile::remove(path + file.first);
  }
}

// The checks that keep damaged files from Qt's loader pass every file lrelease made.
TEST_F(TvsQFrontendApplicationLanguageManager, EveryTranslationFileOfTheBuildLoads)
{
  QStringList files;
  for (const char* path : {TVS_TRANSLATIONS_DIR, TVS_TEST_TRANSLATIONS_DIR})
    for (const QFileInfo& file : QDir(QLatin1String(path)).entryInfoList({QStringLiteral("*_*.qm")}, QDir::Files))
      files.append(file.absoluteFilePath());
  ASSERT_FALSE(files.isEmpty());
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    const QDir folder = QFileInfo(path).absoluteDir();
    const QString file = QFileInfo(path).fileName();
    const QString stem = file.chopped(3);
    const int cut = stem.lastIndexOf(QLatin1Char('_'));
    auto manager = makeFrenchManager(folder.path() + QStringLiteral("/"), stem.left(cut), stem.mid(cut + 1));
    EXPECT_TRUE(manager->setLanguage(QLocale::French));
  }
}

// Qt's translator reads the offsets and lengths of a file without bounds when it looks a text
// up: a file whose blocks would lead it past their end is refused with one report, and the
// texts stay untranslated.
TEST_F(TvsQFrontendApplicationLanguageManager, AFileThatWouldLeadTheLookUpPastItsBlocksIsRefused)
{
  const QByteArray magic = QByteArray::fromHex("3cb86418caef9c95cd211cbf60a1bddd");
  const QByteArray hashToFirstMessage = QByteArray::fromHex("42000000080000000000000000");
  struct Row
  {
    const char* name;
    QByteArray blocks;
    const char* why;
  };
  const Row rows[] = {
      {"a source text longer than what is left",
       QByteArray::fromHex("a70000000566725f46524200000008004ec32f0000000069000000380300000"
                           "00e0042006f006e006a006f00750072080000000006fffffffab79a93936f07"
                           "000000105476734c616e677561676554657374410188000000020301"),
       "a message runs past the end of its block"},
      {"a translation cut short", hashToFirstMessage + QByteArray::fromHex("690000000503000000100041"),
       "a message runs past the end of its block"},
      {"a length cut short", hashToFirstMessage + QByteArray::fromHex("69000000030700ff"),
       "a message runs past the end of its block"},
      {"a context table larger than its block", QByteArray::fromHex("2f000000040005000100"),
       "its context table runs past the end of its block"},
      {"a context name past its block", QByteArray::fromHex("2f000000060001000100ff"),
       "its context table runs past the end of its block"},
      {"a plural rule without its operand", QByteArray::fromHex("880000000101"),
       "its plural rules run past the end of their block"},
      {"a plural rule ending in a join", QByteArray::fromHex("88000000030101fd"),
       "its plural rules run past the end of their block"},
      {"a range without its top", QByteArray::fromHex("88000000020402"),
       "its plural rules run past the end of their block"},
      {"a rule code with nothing after it", QByteArray::fromHex("88000000030101ff"),
       "its plural rules run past the end of their block"},
      {"two message blocks", hashToFirstMessage + QByteArray::fromHex("69000000010169000000010001"),
       "a block of tag 105 comes twice"},
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("Damaged_French.qm"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(writeTranslationFile(file, magic + row.blocks));
    takeReports();
    auto manager = makeFrenchManager(folder.path() + QStringLiteral("/"), QStringLiteral("Damaged"));
    EXPECT_FALSE(manager->setLanguage(QLocale::French));
    EXPECT_EQ(QStringLiteral("Hello"), textA());
    EXPECT_EQ(QStringLiteral("%n file(s)"), QCoreApplication::translate("Fuzz", "%n file(s)", nullptr, -1));
    const std::vector<std::string> texts = takeReports();
    ASSERT_EQ(1u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find(std::string("is damaged: ") + row.why)) << texts[0];
  }
}

} // namespace
