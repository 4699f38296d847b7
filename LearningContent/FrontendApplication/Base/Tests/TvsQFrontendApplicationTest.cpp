/*
 * Starts and stops the one shared application again and again, feeding it settings maps and files
 * in a temporary folder, and checks what it generates, reports, returns and leaves on disk. The
 * fixture resets the shared start hook and removes the saved configuration before a test, then
 * finalizes the application after it, because a running application ignores a further initialize.
 * Tests of damaged input go through tables of rows: a row prepares its files, starts the program
 * with a report collector around the step of interest, compares the results and finalizes before
 * the next row. The parameterized fixture at the end reuses the same set-up for the start hook's
 * return values.
 */
#include "TvsTestFrontendApplication.h"

#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"
#include "MathPackage/OvColor.h"
#include "PropertyEditors/OvStyleParameters.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Talvessa;
using Talvessa::Testing::TvsTestFrontendApplication;

namespace {

class TvsQFrontendApplicationTest : public ::testing::Test
{
protected:
  // The application outlives each test, so the hook's answer and call count would otherwise carry
  // over from the test before.
  void SetUp() override
  {
    ASSERT_TRUE(mFolder.isValid());
    application().postInitializeResult = 0;
    application().postInitializeCalls = 0;
    // This file lies in the application-data folder shared by the whole run, not in mFolder, and
    // finalize() writes it, so an earlier test may have left one.
    QFile::remove(getAppDataConfigFilePath());
  }
  // Runs after a failed ASSERT in a test body too, so the next test can start the application
  // afresh. Tests that finalize for themselves get a second call here.
  void TearDown() override { application().finalize(); }

  // The cast inside get() holds only because main() creates a TvsTestFrontendApplication as the
  // process's application object.
  static TvsTestFrontendApplication& application() { return *TvsTestFrontendApplication::get(); }

  // Only builds the name; nothing is created. A test that needs the file or folder has to make it.
  QString path(const char* name) const { return mFolder.filePath(QLatin1String(name)); }

  // Settings with a data folder and, when asked, the style and language settings.
  TvsParameterMap parameters(bool withCwb) const
  {
    TvsParameterMap result;
    result["System"]["DataDir"] = path("data");
    if (withCwb) {
      result["CWB"]["StyleParamsFile"] = path("style.koa");
      result["CWB"]["QssTemplateFile"] = path("template.qss");
      // Neither "generated" nor "sheets" exists beforehand, so a start that writes the sheet has
      // to create both levels.
      result["CWB"]["QssGeneratedFile"] = path("generated/sheets/style.qss");
      result["CWB"]["StyleParamsDefaultFolder"] = path("styles");
      result["CWB"]["LanguageFilesFolder"] = path("lang/");
    }
    return result;
  }

  // What finalize() is expected to write to the configuration file; the finalize test reads these
  // two values back.
  static TvsParameterMap dataConfig()
  {
    TvsParameterMap result;
    result["CWB"]["Version"] = 1;
    result["CWB"]["Language"] = QStringLiteral("English");
    return result;
  }

  // A parameter file with the colour "Theme"/"Background" and a template that uses it.
  void writeStyleFiles() const
  {
    // A separate object only to produce the file: it is saved and destroyed here, and the
    // application loads its own from disk. The function returns void because the ASSERT macros
    // return without a value.
    OvApplication::OvStyleParameters* style = OvApplication::OvStyleParameters::create("styleParams");
    ASSERT_NE(style, nullptr);
    ASSERT_TRUE(style->insertParamsCategory("Theme", "Theme"));
    ASSERT_TRUE(style->insertColorParam("Background", "Background", OvFoundation::OvColor(1.0f, 0.0f, 0.0f), false,
                                        false, true, "Theme"));
    OvFoundation::OvURL url;
    url.fromLocalPath(path("style.koa").toStdString());
    ASSERT_TRUE(style->save(url));
    style->destroy();
    QFile sheet(path("template.qss"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    // The placeholder names category and parameter, "Theme" and "Background". With the red above,
    // the sheet reads "rgba( 255,0,0,255 )" in its place.
    sheet.write("QWidget { background-color: $$Theme->Background$$; }\n");
  }

  QTemporaryDir mFolder;
};

TEST_F(TvsQFrontendApplicationTest, TheStyleSheetComesFromTheParametersAndFollowsTheirChanges)
{
  writeStyleFiles();
  ASSERT_EQ(application().initialize(parameters(true), dataConfig()), RET_SUCCESS);

  EXPECT_TRUE(QFileInfo(path("generated/sheets")).isDir());
  const QString first = application().styleSheet();
  // The colour's exact text is left to a later test; here it is enough that the placeholder is
  // gone and was not filled with "NULL".
  EXPECT_TRUE(first.startsWith(QStringLiteral("QWidget { background-color: "))) << first.toStdString();
  EXPECT_FALSE(first.contains(QStringLiteral("NULL"))) << first.toStdString();
  EXPECT_FALSE(first.contains(QStringLiteral("$$")));

  ASSERT_NE(application().getStyleParameters(), nullptr);
  // Red becomes blue with no new initialize(), so a different sheet shows that the application
  // regenerates it when a parameter changes.
  application().getStyleParameters()->setParamValue(OvFoundation::OvField(OvFoundation::OvColor(0.0f, 0.0f, 1.0f)),
                                                    "Background", "Theme");
  EXPECT_NE(application().styleSheet(), first);
  // Both sides go through QDir, so a trailing slash or another way of writing the same path makes
  // no difference.
  EXPECT_EQ(QDir(application().getDataDir()).absolutePath(), QDir(path("data")).absolutePath());
  EXPECT_EQ(application().getStyleParametersDefaultDir().absolutePath(), QDir(path("styles")).absolutePath());
}

// A style-parameter file that is missing, cut short or damaged loads nothing: the parameters
// stay empty, the program runs unstyled (no sheet of "NULL" values out of the template), the
// generated style-sheet file keeps the sheet it holds, untouched (its time too), and a report
// names the file.
TEST_F(TvsQFrontendApplicationTest, AStyleFileThatCannotBeReadWholeLeavesTheProgramUnstyled)
{
  writeStyleFiles();
  QByteArray written;
  {
    QFile file(path("style.koa"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    written = file.readAll();
  }
  QByteArray spoilt = written;
  // replace() leaves the bytes alone when it finds nothing, and the "spoilt" rows would then test
  // a good file. This check stops the test if the number format of saved files changes.
  ASSERT_TRUE(spoilt.contains("\n1.000000000000000000000 "));
  spoilt.replace("\n1.000000000000000000000 ", "\nred ");
  struct Row
  {
    const char* name;
    QByteArray bytes; // null: no file
    const char* report;
    QByteArray lastSheet; // in the generated file before the start; null: no file
  };
  // Blue, while the style file holds red: a sheet regenerated from the file could not be mistaken
  // for the one kept.
  const QByteArray lastSheet = "QWidget { background-color: rgba( 0,0,255,255 ); }\n";
  // A fixed time in the past, so that even a rewrite with the same bytes would show.
  const QDateTime lastWritten(QDate(2020, 5, 17), QTime(8, 30), Qt::UTC);
  const char* const damaged = "OvStyleParameters::load() : The file '%1' is cut short or damaged; no parameter was "
                              "taken from it.";
  // The cuts differ in depth: half of the file, or only the tail from the last "</array>" on. The
  // last row repeats the spoilt colour without an earlier sheet, to check that none is created.
  const Row rows[] = {
      {"missing", QByteArray(),
       "TvsQFrontendApplication::initialize() : Cannot read the style-parameter file '%1' (\"StyleParamsFile\"); the "
       "program runs unstyled.",
       lastSheet},
      {"cut in half", written.left(written.size() / 2), damaged, lastSheet},
      {"cut before its end", written.left(written.lastIndexOf("</array>")), damaged, lastSheet},
      {"a colour spoilt", spoilt, damaged, lastSheet},
      {"a colour spoilt, no sheet generated before", spoilt, damaged, QByteArray()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QFile::remove(path("style.koa"));
    if (!row.bytes.isNull()) {
      QFile file(path("style.koa"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(row.bytes);
    }
    // The round before ended with a styled program, so its red sheet is still in this file.
    QFile::remove(path("generated/sheets/style.qss"));
    if (!row.lastSheet.isNull()) {
      ASSERT_TRUE(QDir().mkpath(path("generated/sheets")));
      QFile sheet(path("generated/sheets/style.qss"));
      ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
      sheet.write(row.lastSheet);
      // The bytes must reach the file before its time is set; a buffered write coming later would
      // move the time to the present.
      ASSERT_TRUE(sheet.flush());
      ASSERT_TRUE(sheet.setFileTime(lastWritten, QFileDevice::FileModificationTime));
    }
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(16);
    ASSERT_EQ(application().initialize(parameters(true), dataConfig()), RET_SUCCESS);
    const std::vector<std::string> made = reports.take();
    reports.uninstall();
    const std::string expected = QString::fromLatin1(row.report).arg(path("style.koa")).toStdString();
    // Looks for the one message among all those collected, so other reports made during the start
    // do not fail the test.
    EXPECT_NE(std::find(made.begin(), made.end(), expected), made.end()) << expected;
    // The parameters object exists although it is empty, unlike a start without the "CWB" section,
    // which gives a null pointer.
    ASSERT_NE(application().getStyleParameters(), nullptr);
    EXPECT_TRUE(application().getStyleParameters()->getParamValueByName("Background", "Theme").isEmpty());
    EXPECT_FALSE(application().getStyleParameters()->categoryExists("Theme"));
    EXPECT_TRUE(application().styleSheet().isEmpty()) << application().styleSheet().toStdString();
    if (row.lastSheet.isNull()) {
      EXPECT_FALSE(QFileInfo::exists(path("generated/sheets/style.qss")));
    } else {
      QFile sheet(path("generated/sheets/style.qss"));
      ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
      EXPECT_EQ(sheet.readAll().toStdString(), row.lastSheet.toStdString());
      // fileTime() answers in local time, so it is turned to UTC before the two are compared as
      // text, "2020-05-17T08:30:00.000Z" for both.
      EXPECT_EQ(QFileInfo(sheet).fileTime(QFileDevice::FileModificationTime).toUTC().toString(Qt::ISODateWithMs),
                lastWritten.toString(Qt::ISODateWithMs));
    }
    // Still followed: the author's first edit styles the program.
    OvApplication::OvStyleParameters* style = application().getStyleParameters();
    ASSERT_TRUE(style->insertParamsCategory("Theme", "Theme"));
    ASSERT_TRUE(style->insertColorParam("Background", "Background", OvFoundation::OvColor(1.0f, 0.0f, 0.0f), false,
                                        false, true, "Theme"));
    EXPECT_EQ(application().styleSheet(), QStringLiteral("QWidget { background-color: rgba( 255,0,0,255 ); }\n"));
    // Needed in each round: without it the next initialize() would return success and do nothing.
    EXPECT_EQ(application().finalize(), RET_SUCCESS);
  }
}

// With a style file that could not be read there is no sheet to write, yet a template or a
// generated file that cannot be used is still reported at the start, as it is with a style
// file read whole.
TEST_F(TvsQFrontendApplicationTest, AnUnusableTemplateOrGeneratedFileIsReportedWhateverTheStyleFile)
{
  writeStyleFiles();
  QByteArray written;
  {
    QFile file(path("style.koa"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    written = file.readAll();
  }
  // A folder cannot be opened as a file for writing, which makes the generated sheet fail on any
  // platform.
  ASSERT_TRUE(QDir().mkpath(path("a folder")));
  struct Row
  {
    const char* name;
    // The row replaces the setting under this key with the path of its value, and the same path
    // fills "%1" in the report.
    const char* key;
    const char* value;
    const char* report;
  };
  const Row rows[] = {
      {"no template", "QssTemplateFile", "no-template.qss",
       "OvStyleParametersApplierQss::generateQss() : Cannot open the template file '%1'."},
      {"a folder for the generated file", "QssGeneratedFile", "a folder",
       "OvStyleParametersApplierQss::generateQss() : Cannot open the output file '%1'."},
  };
  // Each row runs with a whole and with a halved style file, four starts in all, and the report
  // must be the same in both cases.
  for (const Row& row : rows) {
    for (const bool readable : {true, false}) {
      SCOPED_TRACE(std::string(row.name) + (readable ? ", the style file read" : ", the style file cut"));
      QFile file(path("style.koa"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(readable ? written : written.left(written.size() / 2));
      // The QFile object is still alive during the start, so it is closed here to put the bytes on
      // disk before the application reads them.
      file.close();
      TvsParameterMap settings = parameters(true);
      settings["CWB"][row.key] = path(row.value);
      OvFoundation::Testing::OvReportCollector reports;
      reports.install(16);
      ASSERT_EQ(application().initialize(settings, dataConfig()), RET_SUCCESS);
      const std::vector<std::string> made = reports.take();
      reports.uninstall();
      const std::string expected = QString::fromLatin1(row.report).arg(path(row.value)).toStdString();
      // Exactly once: a report missing or made twice fails, while other reports are allowed.
      EXPECT_EQ(std::count(made.begin(), made.end(), expected), 1) << expected;
      EXPECT_EQ(application().finalize(), RET_SUCCESS);
    }
  }
}

TEST_F(TvsQFrontendApplicationTest, TheLanguagesAreTheFiveWithEnglishAsDefault)
{
  ASSERT_EQ(application().initialize(parameters(true), dataConfig()), RET_SUCCESS);
  TvsQFrontendApplicationLanguageManager* manager = application().getLanguageManager();
  ASSERT_NE(manager, nullptr);
  const QList<QString> names = manager->getAvailableLanguages().values();
  // Lists are compared, so the order counts as well as the names.
  EXPECT_EQ(names, (QList<QString>{"English", "French", "Greek", "Italian", "Spanish"}));
  EXPECT_EQ(manager->getCurrentLanguage(), QLocale::English);
}

TEST_F(TvsQFrontendApplicationTest, ASecondInitializeDoesNothing)
{
  ASSERT_EQ(application().initialize(parameters(true), dataConfig()), RET_SUCCESS);
  OvApplication::OvStyleParameters* style = application().getStyleParameters();
  TvsQFrontendApplicationLanguageManager* manager = application().getLanguageManager();
  EXPECT_EQ(application().initialize(parameters(true), dataConfig()), RET_SUCCESS);
  // The same pointers as before show that nothing was released and created anew, and the count of
  // one that the hook did not run again.
  EXPECT_EQ(application().getStyleParameters(), style);
  EXPECT_EQ(application().getLanguageManager(), manager);
  EXPECT_EQ(application().postInitializeCalls, 1);
}

TEST_F(TvsQFrontendApplicationTest, WithoutTheCwbSectionThereIsNoStyleAndNoLanguageManager)
{
  // Only the settings lack "CWB"; the data configuration still has its own section of that name,
  // which does not bring the two objects into being.
  ASSERT_EQ(application().initialize(parameters(false), dataConfig()), RET_SUCCESS);
  EXPECT_EQ(application().getStyleParameters(), nullptr);
  EXPECT_EQ(application().getLanguageManager(), nullptr);
}

TEST_F(TvsQFrontendApplicationTest, WithoutADataFolderNothingStarts)
{
  TvsParameterMap settings = parameters(true);
  settings["System"].remove("DataDir");
  EXPECT_EQ(application().initialize(settings, dataConfig()), RET_FAILURE);
  EXPECT_EQ(application().getLanguageManager(), nullptr);
  // The start fails before it reaches the hook, so the count of one further down belongs to the
  // second call alone.
  EXPECT_EQ(application().postInitializeCalls, 0);
  // Not started, so a later call with the folder starts.
  EXPECT_EQ(application().initialize(parameters(false), dataConfig()), RET_SUCCESS);
  EXPECT_EQ(application().postInitializeCalls, 1);
}

TEST_F(TvsQFrontendApplicationTest, FinalizeReleasesAndWritesTheDataConfiguration)
{
  ASSERT_EQ(application().initialize(parameters(true), dataConfig()), RET_SUCCESS);
  EXPECT_EQ(application().finalize(), RET_SUCCESS);
  EXPECT_EQ(application().getStyleParameters(), nullptr);
  EXPECT_EQ(application().getLanguageManager(), nullptr);

  QSettings written(getAppDataConfigFilePath(), QSettings::IniFormat);
  EXPECT_EQ(written.value("CWB/Version").toInt(), 1);
  EXPECT_EQ(written.value("CWB/Language").toString(), QStringLiteral("English"));
  // The settings passed to initialize() also had a "System" section; only the data configuration
  // may end up in this file.
  EXPECT_EQ(written.childGroups(), QStringList{"CWB"});
}

// A data configuration file the program cannot read whole (an author's edit gone wrong, a
// folder in its place) is reported at each write and keeps what it holds: rewritten, it lost
// the lines Qt's reader skipped.
TEST_F(TvsQFrontendApplicationTest, AnUnreadableDataConfigurationFileIsReportedAndLeftAsItIs)
{
  struct Row
  {
    const char* name;
    QByteArray bytes;   // null: a folder of that name
    const char* reason; // "%1" for the path
  };
  const Row rows[] = {
      {"unclosed group", "[CWB\nLanguage=French\nthe author's own line\n[Other]\nkey=value\n",
       "TvsQFrontendApplication::preFinalize() : The file '%1' is not a well-formed settings file; it is left as it "
       "is."},
      {"a folder", QByteArray(),
       "TvsQFrontendApplication::preFinalize() : Cannot read the file '%1'; it is left as it is."},
      // Qt reads a group's lines when the group is first asked for, and skips one that is no
      // setting without a word.
      {"a line that is no setting", "[CWB]\nLanguage=French\nthe author's own line\n",
       "TvsQFrontendApplication::preFinalize() : The file '%1' is not a well-formed settings file; it is left as it "
       "is."},
      {"a line that is no setting, in a group not read", "[CWB]\nLanguage=French\n[Other]\nthe author's own line\n",
       "TvsQFrontendApplication::preFinalize() : The file '%1' is not a well-formed settings file; it is left as it "
       "is."},
  };
  const QString file = getAppDataConfigFilePath();
  // SetUp() removes the file but makes no folder, and the folder may not exist yet when this test
  // runs alone.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.bytes.isNull()) {
      // Makes a folder at the file's own path, which works only while no file stands there; each
      // round therefore clears the path at its end.
      ASSERT_TRUE(QDir().mkpath(file));
    } else {
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(row.bytes);
    }
    ASSERT_EQ(application().initialize(parameters(true), dataConfig()), RET_SUCCESS);
    OvFoundation::Testing::OvReportCollector reports;
    // Installed after the start, so the comparison below covers finalize() alone and can demand
    // this one report and no other.
    reports.install(16);
    EXPECT_EQ(application().finalize(), RET_SUCCESS);
    const std::vector<std::string> made = reports.take();
    reports.uninstall();
    EXPECT_EQ(made, std::vector<std::string>{QString::fromLatin1(row.reason).arg(file).toStdString()});
    if (row.bytes.isNull()) {
      EXPECT_TRUE(QFileInfo(file).isDir());
      // SetUp() removes with QFile, which does not delete a folder, so one left here would stay in
      // the way of the next row and of later tests.
      QDir(file).removeRecursively();
    } else {
      QFile in(file);
      ASSERT_TRUE(in.open(QIODevice::ReadOnly));
      EXPECT_EQ(in.readAll(), row.bytes);
      // Windows does not delete a file that is still open, so it is closed before the removal.
      in.close();
      QFile::remove(file);
    }
  }
}

// One answer of the start hook and what initialize() must return for it. The name becomes part of
// the test's name, where GoogleTest takes only letters, digits and underscores.
struct HookCase
{
  const char* name;
  int hookResult;
  TvsRetCode expected;
};

// Adds only the parameter; SetUp() and TearDown() are inherited.
class TvsQFrontendApplicationHookTest : public TvsQFrontendApplicationTest,
                                        public ::testing::WithParamInterface<HookCase>
{
};

TEST_P(TvsQFrontendApplicationHookTest, OnlyAPositiveHookResultFailsTheStart)
{
  // Set in the test body because SetUp() has just put it back to 0, and before the start because
  // initialize() runs the hook.
  application().postInitializeResult = GetParam().hookResult;
  EXPECT_EQ(application().initialize(parameters(false), dataConfig()), GetParam().expected);
}

// -3 and 0 both let the start succeed, while 2 comes back from initialize() unchanged as its
// return code.
INSTANTIATE_TEST_SUITE_P(Hook, TvsQFrontendApplicationHookTest,
                         ::testing::Values(HookCase{"Negative", -3, RET_SUCCESS}, HookCase{"Zero", 0, RET_SUCCESS},
                                           HookCase{"Positive", 2, static_cast<TvsRetCode>(2)}),
                         [](const ::testing::TestParamInfo<HookCase>& info) { return std::string(info.param.name); });

} // namespace
