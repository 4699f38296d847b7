/*
 * Tests how a settings file fills a parameter map and how parameters are written back into such a
 * file. The table at the top takes one INI text at a time through fillParametersFromFile and looks
 * at one resolved value. The tests after it write with fillQSettingsFromParameters,
 * loadDataConfigFromFile or writeParametersKeepingText and then compare values read by a new
 * QSettings, the raw bytes of the file, or both. The last fixture feeds in files that cannot be
 * used and expects one report each, with map and file unchanged. Each case works in its own
 * temporary folder, while the APPDATA variable is shared by the whole process and has to be put
 * back after a change.
 */
#include "FrontendApplication/TvsFrontendApplicationSettings.h"

#include <gtest/gtest.h>

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace Talvessa;

namespace {

// The ASSERT leaves this helper alone, not the test that called it, which runs on with a failure
// recorded. The bytes are on disk when the helper returns, because the QFile closes as it goes out
// of scope; the code under test opens the same path right afterwards.
void writeFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// A file that cannot be opened gives a null array, which compares equal to an empty one. A caller
// that must tell a missing file or a folder from an empty file has to check that by other means.
QByteArray readFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings as the program builds them before reading its file.
TvsParameterMap defaults()
{
  TvsParameterMap parameters;
  parameters["System"]["DataDir"] = QCoreApplication::applicationDirPath();
  // The reader fills entries the map already has and adds none, so a key left out of these lists
  // would stay out of the map even if the file sets it. Empty text as the default lets a test tell
  // an untouched entry from one that was read.
  for (const char* key : {"StyleParamsFile", "QssTemplateFile", "QssGeneratedFile", "StyleParamsDefaultFolder",
                          "LanguageFilesFolder", "UserConfig"})
    parameters["CWB"][key] = QString("");
  for (const char* section : {"StageOpenAPI", "ProductionOpenAPI"})
    for (const char* key :
         {"OpenApiLMServer", "OpenApiLAServer", "OpenApiLGServer", "OpenApiSLAServer", "OpenApiAuthServer"})
      parameters[section][key] = QString("");
  return parameters;
}

// Points the application-data folder at a temporary folder for one test.
class AppDataFolder
{
public:
  // Both former values are taken in the initializer list, before the body overwrites the variable.
  // The flag is kept beside the text because qgetenv gives an empty array for an unset variable as
  // well as for one set to nothing.
  AppDataFolder()
    : mFormer(qgetenv("APPDATA"))
    , mWasSet(qEnvironmentVariableIsSet("APPDATA"))
  {
    qputenv("APPDATA", mFolder.path().toUtf8());
  }
  // Runs before the members are destroyed, so the variable stops naming the temporary folder
  // before that folder is removed. A variable that was not set is unset again rather than left
  // empty.
  ~AppDataFolder()
  {
    if (mWasSet)
      qputenv("APPDATA", mFormer);
    else
      qunsetenv("APPDATA");
  }
  QString path() const { return mFolder.path(); }

private:
  QTemporaryDir mFolder;
  QByteArray mFormer;
  bool mWasSet;
};

// One row of the table below: the bytes of the file, the section and key to look up afterwards,
// and the text expected there.
struct FileCase
{
  // Becomes part of the test's name through the lambda at the end of the table, so it has to be
  // unique and made of letters, digits and underscores, as GoogleTest demands.
  const char* name;
  QByteArray ini;
  const char* section;
  const char* key;
  // The expected value; "$APPDATA", "$PROGRAM" and "$WORK" stand for the folders.
  QString expected;
};

// GoogleTest prints a parameter with this operator when it lists or reports a case; without it the
// output would be a dump of the struct's bytes. It has to stay in the namespace of FileCase to be
// found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& stream, const FileCase& row)
{
  return stream << row.name;
}

class TvsSettingsFileCases : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(TvsSettingsFileCases, ResolvedValue)
{
  const FileCase& row = GetParam();
  // Has to exist before the reader runs, as "%APPDATA%" in a row is resolved against the variable
  // it sets, and to live until the expected text is built from the same folder.
  AppDataFolder appData;
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/config.ini");
  writeFile(path, row.ini);
  TvsParameterMap parameters = defaults();
  // The domain "abc" goes in front of production servers, so "/lg" becomes "abc/lg" there, while
  // the same "/lg" in the stage section stays as written.
  EXPECT_EQ(fillParametersFromFile(parameters, path, QStringLiteral("abc")), RET_SUCCESS);

  QString expected = row.expected;
  expected.replace(QStringLiteral("$APPDATA"), appData.path());
  expected.replace(QStringLiteral("$PROGRAM"), QCoreApplication::applicationDirPath());
  expected.replace(QStringLiteral("$WORK"), QDir::currentPath());
  // The reader gives file paths in absolute form with ".." worked out, so the expected path gets
  // the same treatment: with the program in /b/t, "$PROGRAM/../style/template.qss" becomes
  // /b/style/template.qss. The slash in front matters: "../lang/" and "../styles" do not contain
  // "/../", so they stay literal, which is what their rows expect.
  if (expected.contains(QLatin1String("/../")))
    expected = QFileInfo(expected).absoluteFilePath();
  EXPECT_EQ(parameters.value(row.section).value(row.key).toString(), expected);
}

// Each row changes one thing, so a failing name points to one rule. Where Qt has split a value at
// its commas, the parts are joined again with a comma, and a space follows it if the next part is
// not empty: "1,2" comes back as "1, 2", and "a,,b," with the parts a, nothing, b, nothing comes
// back as "a,, b,". The spacing typed by hand is therefore lost, while the quoted "a,b" is one
// text to Qt and stays exact.
INSTANTIATE_TEST_SUITE_P(
    Settings, TvsSettingsFileCases,
    ::testing::Values(
        FileCase{"AppDataInStyleFile", "[CWB]\nStyleParamsFile=%APPDATA%/styles/default.koa\n", "CWB",
                 "StyleParamsFile", "$APPDATA/styles/default.koa"},
        FileCase{"AppDataInAnyCase", "[CWB]\nStyleParamsFile=%appData%/styles/default.koa\n", "CWB", "StyleParamsFile",
                 "$APPDATA/styles/default.koa"},
        FileCase{"ParentOfTheProgramFolder", "[CWB]\nQssTemplateFile=../style/template.qss\n", "CWB", "QssTemplateFile",
                 "$PROGRAM/../style/template.qss"},
        FileCase{"LanguageFolderAsWritten", "[CWB]\nLanguageFilesFolder=../lang/\n", "CWB", "LanguageFilesFolder",
                 "../lang/"},
        FileCase{"GeneratedSheetFolderThenFile", "[CWB]\nQssGeneratedFile=%APPDATA%/gen/./style.qss\n", "CWB",
                 "QssGeneratedFile", "$APPDATA/gen/style.qss"},
        FileCase{"RelativeDataFolder", "[System]\nDataDir=data\n", "System", "DataDir", "$WORK/data"},
        FileCase{"MissingDataFolderKeepsTheProgramFolder", "[CWB]\nUserConfig=\n", "System", "DataDir", "$PROGRAM"},
        FileCase{"EmptyUserConfigStaysEmpty", "[CWB]\nUserConfig=\n", "CWB", "UserConfig", ""},
        // Qt finds a group by the nearest name before the key's, here "CWB/A".
        FileCase{"KeyOfAGroupAfterItsSubgroup", "[CWB/A]\nA=1\n[CWB]\nStyleParamsFile=%APPDATA%/s.koa\n", "CWB",
                 "StyleParamsFile", "$APPDATA/s.koa"},
        // A folder or file written as nothing names none: the default stays.
        FileCase{"EmptyDataFolderKeepsTheProgramFolder", "[System]\nDataDir=\n", "System", "DataDir", "$PROGRAM"},
        FileCase{"BlankDataFolderKeepsTheProgramFolder", "[System]\nDataDir=\"  \"\n", "System", "DataDir", "$PROGRAM"},
        FileCase{"EmptyGeneratedSheetNamesNoFile", "[CWB]\nQssGeneratedFile=\n", "CWB", "QssGeneratedFile", ""},
        FileCase{"ProductionBehindTheDomain", "[ProductionOpenAPI]\nOpenApiLGServer=/lg\n", "ProductionOpenAPI",
                 "OpenApiLGServer", "abc/lg"},
        FileCase{"StageAsWritten", "[StageOpenAPI]\nOpenApiLGServer=/lg\n", "StageOpenAPI", "OpenApiLGServer", "/lg"},
        FileCase{"ProductionKeyNotInTheFile", "[ProductionOpenAPI]\nOpenApiLGServer=/lg\n", "ProductionOpenAPI",
                 "OpenApiLMServer", ""},
        FileCase{"NamesCompareExactly", "[cwb]\nStyleParamsFile=a.koa\n[CWB]\nstyleparamsfile=b.koa\n", "CWB",
                 "StyleParamsFile", ""},
        FileCase{"StageFolderNotResolved", "[CWB]\nStyleParamsDefaultFolder=../styles\n", "CWB",
                 "StyleParamsDefaultFolder", "../styles"},
        // Typed by hand, a comma that is not quoted makes Qt read a list of trimmed parts.
        FileCase{"CommaInAFilePath", "[CWB]\nStyleParamsFile=/data/Smith, John/style.koa\n", "CWB", "StyleParamsFile",
                 "/data/Smith, John/style.koa"},
        FileCase{"CommaInAFolderBehindAppData", "[System]\nDataDir=%APPDATA%/Smith, John\n", "System", "DataDir",
                 "$APPDATA/Smith, John"},
        FileCase{"CommaInAFolderAsWritten", "[CWB]\nStyleParamsDefaultFolder=../Smith, John\n", "CWB",
                 "StyleParamsDefaultFolder", "../Smith, John"},
        FileCase{"CommaInAProductionServer", "[ProductionOpenAPI]\nOpenApiLGServer=/lg?ids=1,2\n", "ProductionOpenAPI",
                 "OpenApiLGServer", "abc/lg?ids=1, 2"},
        FileCase{"EmptyPartsKeepTheirCommas", "[StageOpenAPI]\nOpenApiLGServer=a,,b,\n", "StageOpenAPI",
                 "OpenApiLGServer", "a,, b,"},
        // A file typed in UTF-8, as editors write it; one in Latin-1 reads as it always did.
        FileCase{"Utf8Path", "[CWB]\nStyleParamsFile=/data/Zo\xc3\xab \xce\xb1/style.koa\n", "CWB", "StyleParamsFile",
                 QString::fromUtf8("/data/Zo\xc3\xab \xce\xb1/style.koa")},
        FileCase{"Utf8ServerInTheStageSection", "[StageOpenAPI]\nOpenApiLGServer=https://caf\xc3\xa9.example/lg\n",
                 "StageOpenAPI", "OpenApiLGServer", QString::fromUtf8("https://caf\xc3\xa9.example/lg")},
        FileCase{"Latin1Path", "[CWB]\nStyleParamsFile=/data/Jos\xe9/style.koa\n", "CWB", "StyleParamsFile",
                 QString::fromLatin1("/data/Jos\xe9/style.koa")},
        FileCase{"QuotedCommaExactly", "[StageOpenAPI]\nOpenApiLGServer=\"a,b\"\n", "StageOpenAPI", "OpenApiLGServer",
                 "a,b"}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST(TvsFrontendApplicationSettings, KeysOutsideTheMapAndAMissingFileChangeNothing)
{
  TvsParameterMap parameters = defaults();
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/config.ini");
  // Neither line matches the map: "Other" is no key of CWB, and "DataDir" is known under System
  // but stands here under Elsewhere. Comparing whole maps also shows that no section or key was
  // added.
  writeFile(path, "[CWB]\nOther=x\n[Elsewhere]\nDataDir=/tmp\n");
  fillParametersFromFile(parameters, path, QString());
  EXPECT_EQ(parameters, defaults());
  fillParametersFromFile(parameters, folder.path() + QStringLiteral("/absent.ini"), QStringLiteral("abc"));
  EXPECT_EQ(parameters, defaults());
}

// Texts with commas, spaces and quotes that the program writes into a settings file itself
// read back exactly: Qt quotes them.
TEST(TvsFrontendApplicationSettings, WrittenTextsWithCommasReadBackExactly)
{
  // The third text looks like the joined form of a list, and the others carry outer spaces, quotes
  // and a backslash, so a writer that left out the quoting or an escape would change at least one
  // of them.
  const QString texts[] = {QStringLiteral("C:/Users/Smith, John/x"),
                           QStringLiteral("a,b"),
                           QStringLiteral("a,, b,"),
                           QStringLiteral(" lead, trail "),
                           QStringLiteral("\"quoted\", too"),
                           QStringLiteral("back\\, slash")};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/config.ini");
    TvsParameterMap written = defaults();
    // A stage server is read back as written, so it shows the bare text. The style file goes
    // through path resolution too, which is why its expected value below is passed through
    // QFileInfo and why the text is wrapped in "/data/" and "/style.koa".
    written["StageOpenAPI"]["OpenApiLGServer"] = text;
    written["CWB"]["StyleParamsFile"] = QStringLiteral("/data/") + text + QStringLiteral("/style.koa");
    {
      QSettings settings(path, QSettings::IniFormat);
      fillQSettingsFromParameters(settings, written);
      // Writes now rather than in the destructor, since status() can report a failed write only
      // after the attempt.
      settings.sync();
      ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    TvsParameterMap read = defaults();
    fillParametersFromFile(read, path, QString());
    EXPECT_EQ(read.value("StageOpenAPI").value("OpenApiLGServer").toString(), text);
    EXPECT_EQ(read.value("CWB").value("StyleParamsFile").toString(),
              QFileInfo(QStringLiteral("/data/") + text + QStringLiteral("/style.koa")).absoluteFilePath());
  }
}

TEST(TvsFrontendApplicationSettings, TheUserConfigurationIsWrittenOnlyWithoutAVersion)
{
  // Version 1 is lower than the 3 in some rows, yet those files must stay unchanged: it is the
  // presence of CWB/Version that decides, not which number is higher.
  TvsParameterMap dataConfig;
  dataConfig["CWB"]["Version"] = 1;
  dataConfig["CWB"]["Language"] = QString("English");
  struct Row
  {
    // Goes to SCOPED_TRACE and not into a test name, so free text with spaces is fine.
    const char* name;
    QByteArray before; // null: no file
    bool written;
  };
  const Row rows[] = {
      {"no file", QByteArray(), true},
      {"no version", "[CWB]\nLanguage=French\n", true},
      {"version elsewhere", "[Other]\nVersion=3\n", true},
      {"version 3", "[CWB]\nVersion=3\nLanguage=French\n", false},
      {"version 3 after a subgroup", "[CWB/A]\nA=1\n[CWB]\nVersion=3\nLanguage=French\n", false},
      {"no version, after a subgroup", "[CWB/A]\nA=1\n[CWB]\nLanguage=French\n", true},
      // Typed in UTF-8: the other settings keep their characters, in UTF-8.
      {"no version, UTF-8", "[Notes]\nAuthor=Zo\xc3\xab\n", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/user.ini");
    // Tests for null and not for empty: a null array means that no file is laid out, and
    // loadDataConfigFromFile then has to create it.
    if (!row.before.isNull())
      writeFile(path, row.before);
    EXPECT_EQ(loadDataConfigFromFile(dataConfig, path), RET_SUCCESS);
    if (!row.written) {
      // Compares bytes and not values, as a file written anew with the same settings could still
      // have lost its order or spacing.
      EXPECT_EQ(readFile(path), row.before);
      continue;
    }
    QSettings written(path, QSettings::IniFormat);
    written.allKeys(); // every group read, as the program reads them
    EXPECT_EQ(written.value("CWB/Version").toInt(), 1);
    EXPECT_EQ(written.value("CWB/Language").toString(), QStringLiteral("English"));
    if (row.before.contains("Notes")) {
      // Looks at the raw bytes because a name turned into Qt's escapes could still read back
      // through Qt, although the text in the file had changed.
      EXPECT_TRUE(readFile(path).contains("Author=Zo\xc3\xab\n")) << readFile(path).constData();
    }
  }
  // An empty name is no file: nothing appears in the working folder.
  const QStringList before = QDir::current().entryList();
  EXPECT_EQ(loadDataConfigFromFile(dataConfig, QString()), RET_SUCCESS);
  // The listing holds names, so it would show a file that had been created, not a change inside
  // one that was there before.
  EXPECT_EQ(QDir::current().entryList(), before);
}

// The program writes its values into a file the author keeps by hand: comments, spacing and
// the author's other lines stay byte for byte, a changed value is replaced where it stands,
// a key the file lacks ends its group and a group it lacks ends the file; Qt reads the values
// back.
TEST(TvsFrontendApplicationSettings, WrittenValuesKeepTheAuthorsText)
{
  TvsParameterMap dataConfig;
  dataConfig["CWB"]["Version"] = 1;
  dataConfig["CWB"]["Language"] = QString("English");
  struct Row
  {
    const char* name;
    QByteArray before; // null: no file
    QByteArray after;
  };
  // Language comes before Version wherever both are added, the order Qt writes them in too. In
  // "[C%57B]" the %57 is W and in "Langu%61ge" the %61 is a, so both names match and keep their
  // spelling. A group that stands twice has the key replaced in both places, and the missing
  // Version goes to the end of the second. After "x=1\" the first added line break is swallowed as
  // a continuation of the value, and the empty line then ends it; without that line "[CWB]" would
  // be read as part of x.
  const Row rows[] = {
      {"no file, as Qt writes it", QByteArray(), "[CWB]\nLanguage=English\nVersion=1\n"},
      {"comments and spacing kept",
       "; the author's notes\n[CWB]\n; chosen last time\nLanguage = French   ; was Greek\nVersion=1\n\n; servers\n"
       "[Other]\nx=1 ; keep\n",
       "; the author's notes\n[CWB]\n; chosen last time\nLanguage = English   ; was Greek\nVersion=1\n\n; servers\n"
       "[Other]\nx=1 ; keep\n"},
      {"a missing key ends its group", "[CWB]\nLanguage=French ; mine\n; about the next group\n[Other]\nx=1\n",
       "[CWB]\nLanguage=English ; mine\nVersion=1\n; about the next group\n[Other]\nx=1\n"},
      {"a missing group ends the file", "; only notes\n[Other]\nx=1\n",
       "; only notes\n[Other]\nx=1\n\n[CWB]\nLanguage=English\nVersion=1\n"},
      {"a missing group after a blank line", "[Other]\nx=1\n\n",
       "[Other]\nx=1\n\n[CWB]\nLanguage=English\nVersion=1\n"},
      {"no line break at the end", "[CWB]\nLanguage=French", "[CWB]\nLanguage=English\nVersion=1\n"},
      {"a header with a comment and nothing below", "[CWB] ; mine\n", "[CWB] ; mine\nLanguage=English\nVersion=1\n"},
      {"line breaks of the file", "; n\r\n[CWB]\r\nLanguage=French ; c\r\n",
       "; n\r\n[CWB]\r\nLanguage=English ; c\r\nVersion=1\r\n"},
      {"unchanged values as the author wrote them", "[CWB]\nVersion = 1 ; one\nLanguage=\"English\"\n",
       "[CWB]\nVersion = 1 ; one\nLanguage=\"English\"\n"},
      {"a quoted value with a semicolon", "[CWB]\nLanguage=\"Fr;ench\" ; c\nVersion=1\n",
       "[CWB]\nLanguage=English ; c\nVersion=1\n"},
      {"a value over two lines", "[CWB]\nLanguage=Fre\\\nnch ; c\nVersion=1\n",
       "[CWB]\nLanguage=English ; c\nVersion=1\n"},
      {"a group twice, a key twice", "[CWB]\nLanguage=French\n[Other]\nx=1\n[CWB]\nLanguage=Greek\n",
       "[CWB]\nLanguage=English\n[Other]\nx=1\n[CWB]\nLanguage=English\nVersion=1\n"},
      {"keys spelled with escapes", "[C%57B]\nLangu%61ge=French\n", "[C%57B]\nLangu%61ge=English\nVersion=1\n"},
      // What would follow an open quote at the end is read into the quoted value: such a file
      // is written whole, as Qt writes it, rather than lose the values.
      {"an open quote at the end", "; notes\n[Other]\nx=\"open ; not a comment\n",
       "[CWB]\nLanguage=English\nVersion=1\n\n[Other]\nx=\"open ; not a comment\\n\"\n"},
      {"a backslash at the end", "; notes\n[Other]\nx=1\\",
       "; notes\n[Other]\nx=1\\\n\n[CWB]\nLanguage=English\nVersion=1\n"},
      {"comments in UTF-8", "; Zo\xc3\xab's notes\n[CWB]\nLanguage=French\nVersion=1\n",
       "; Zo\xc3\xab's notes\n[CWB]\nLanguage=English\nVersion=1\n"},
      {"comments in Latin-1", "; Jos\xe9's notes\n[CWB]\nLanguage=French\nVersion=1\n",
       "; Jos\xe9's notes\n[CWB]\nLanguage=English\nVersion=1\n"},
      {"a version read as a list", "[CWB]\nVersion=1, 2\nLanguage=English\n", "[CWB]\nVersion=1\nLanguage=English\n"},
      {"an empty value before a comment", "[CWB]\nLanguage=   ; to choose\nVersion=1\n",
       "[CWB]\nLanguage=English   ; to choose\nVersion=1\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/config.ini");
    if (!row.before.isNull())
      writeFile(path, row.before);
    {
      // The encoding is set before anything is read or written through this object. The ASSERT
      // ends the whole test, so a row judged not whole is not written to and later rows do not
      // run. Leaving the block destroys the QSettings, so whatever it still held is on disk before
      // the bytes are compared.
      QSettings settings(path, QSettings::IniFormat);
      useSettingsFileEncoding(settings);
      ASSERT_TRUE(isSettingsFileWhole(settings, "test", QString()));
      EXPECT_TRUE(writeParametersKeepingText(settings, dataConfig));
    }
    EXPECT_EQ(readFile(path), row.after);
    QSettings read(path, QSettings::IniFormat);
    useSettingsFileEncoding(read);
    EXPECT_EQ(read.status(), QSettings::NoError);
    // An INI file holds text, so the number 1 set above comes back as the string "1".
    EXPECT_EQ(read.value("CWB/Version"), QVariant(QString("1")));
    EXPECT_EQ(read.value("CWB/Language"), QVariant(QString("English")));
  }
}

// Values of every kind Qt writes (quoted texts, escapes, lists, other types, characters beyond
// Latin-1) replace the author's in place and read back as they were set, over and over.
TEST(TvsFrontendApplicationSettings, WrittenValuesReadBackWhateverTheirText)
{
  // Qt writes values that are not text with a type tag, such as @Size(3 4), so they come back with
  // their type. "Spanish" and "Italian" both have seven letters: the file keeps its size from one
  // write to the next, and the size alone cannot tell Qt that what it holds in memory is out of
  // date.
  const QVariant values[] = {QString("C:/Users/Smith, John/x"), QString(" lead ; trail "), QString("\"quoted\"; too"),
                             QString("back\\slash\nand a line"), QStringList{"a", "b"},
                             QString::fromUtf8("\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac"),
                             QByteArray("\x01\xff", 2), QVariant(QSize(3, 4)),
                             // Rewritten to the same size, at once, each reads back as written.
                             QString("Spanish"), QString("Italian"), QString("Spanish"), QString("Italian"),
                             QString("")};
  for (const char* encoding : {"ASCII", "UTF-8"}) {
    SCOPED_TRACE(encoding);
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/config.ini");
    // The comment line is what makes the two passes differ: it brings UTF-8 bytes into the file or
    // keeps it plain ASCII. The std::string makes this a comparison of characters; two char
    // pointers would be compared by address.
    const QByteArray comment = encoding == std::string("UTF-8") ? "; Zo\xc3\xab\n" : "; notes\n";
    writeFile(path, comment + "[Values]\nv=first ; the author's\n");
    // The file is laid out once, before this loop, so each value replaces the one before it and
    // leftovers of a longer value would show up in a later round.
    for (const QVariant& value : values) {
      SCOPED_TRACE(value.toString().toStdString());
      TvsParameterMap parameters;
      parameters["Values"]["v"] = value;
      {
        QSettings settings(path, QSettings::IniFormat);
        useSettingsFileEncoding(settings);
        EXPECT_TRUE(writeParametersKeepingText(settings, parameters));
      }
      const QByteArray bytes = readFile(path);
      // The start and the end of the file are checked apart, leaving the written form of the value
      // open; the last line then checks its meaning through Qt.
      EXPECT_TRUE(bytes.startsWith(comment + "[Values]\nv=")) << bytes.constData();
      EXPECT_TRUE(bytes.endsWith(" ; the author's\n")) << bytes.constData();
      QSettings read(path, QSettings::IniFormat);
      useSettingsFileEncoding(read);
      EXPECT_EQ(read.value("Values/v"), value);
    }
  }
}

TEST(TvsFrontendApplicationSettings, TheDataConfigurationLivesUnderTheApplicationDataFolder)
{
  {
    AppDataFolder appData;
    EXPECT_EQ(getAppDataConfigFilePath(), appData.path() + QStringLiteral("/Talvessa/config.ini"));
  }
  // Saved and restored by hand, because AppDataFolder can set the variable but not remove it for a
  // test. The checks in between are EXPECTs, which do not leave the test, so the restoring lines
  // are reached even when one fails.
  const QByteArray former = qgetenv("APPDATA");
  const bool wasSet = qEnvironmentVariableIsSet("APPDATA");
  qunsetenv("APPDATA");
  // Without the variable: the user's configuration folder, never the root.
  EXPECT_NE(getAppDataConfigFilePath(), QStringLiteral("/Talvessa/config.ini"));
  EXPECT_TRUE(getAppDataConfigFilePath().endsWith(QStringLiteral("/Talvessa/config.ini")));
  // More than one character rules out both an empty folder name and the bare root "/".
  EXPECT_GT(getAppDataFolder().size(), 1);
  if (wasSet)
    qputenv("APPDATA", former);
}

TEST(TvsFrontendApplicationSettings, EverySectionGoesIntoItsGroup)
{
  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/out.ini");
  {
    // There is no sync here: the destructor at the end of the block writes the file, so the second
    // QSettings must be created after it.
    QSettings settings(path, QSettings::IniFormat);
    TvsParameterMap parameters;
    parameters["CWB"]["Version"] = 1;
    parameters["CWB"]["Language"] = QString("English");
    parameters["System"]["DataDir"] = QString("/data");
    EXPECT_EQ(fillQSettingsFromParameters(settings, parameters), RET_SUCCESS);
  }
  QSettings read(path, QSettings::IniFormat);
  // Comparing the full list also shows that no group was added beside the two.
  EXPECT_EQ(read.childGroups(), (QStringList{"CWB", "System"}));
  EXPECT_EQ(read.value("CWB/Language").toString(), QStringLiteral("English"));
  EXPECT_EQ(read.value("System/DataDir").toString(), QStringLiteral("/data"));
}

// Settings files that cannot be used as they are: each is reported once, naming the file, and
// changes neither the settings nor the file.
class TvsUnusableSettingsFiles : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // OvType is set up before OvException, and the collector is installed once both are there.
    // TearDown goes the opposite way, and GoogleTest runs it even if an ASSERT ended the test
    // body.
    OvFoundation::OvType::initializeClass();
    OvFoundation::OvException::initializeClass();
    mReports.install(16);
  }
  void TearDown() override
  {
    mReports.uninstall();
    OvFoundation::OvException::finalizeClass();
    OvFoundation::OvType::finalizeClass();
  }

  // The kind of byte array decides what is laid out: QByteArray() is null and makes a folder,
  // while "" is empty but not null and leaves the path unused.
  struct Row
  {
    const char* name;
    QByteArray bytes;   // null: a folder of that name; empty: nothing there
    const char* reason; // the report behind the function's name, "%1" for the path
  };

  // Lays out the row's file at `path`.
  static void layOut(const Row& row, const QString& path)
  {
    // The null test has to come first, since a null array is empty as well and would otherwise be
    // taken for a row with nothing there.
    if (row.bytes.isNull())
      ASSERT_TRUE(QDir().mkpath(path));
    else if (!row.bytes.isEmpty())
      writeFile(path, row.bytes);
  }

  // Takes the reports gathered since the last call, so it has to follow each call under test
  // directly. The ASSERT on the count protects the access to reports[0]. With the path /t/user.ini
  // the expected text is "loadDataConfigFromFile() : Cannot read the file '/t/user.ini'; it is
  // left as it is."
  void expectOneReport(const char* function, const Row& row, const QString& path)
  {
    const std::vector<std::string> reports = mReports.take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::string(function) + "() : " + QString::fromLatin1(row.reason).arg(path).toStdString());
  }

  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_F(TvsUnusableSettingsFiles, TheProgramsSettingsKeepTheirDefaults)
{
  const Row rows[] = {
      {"not there", "", "The settings file '%1' is not there; the defaults are used."},
      {"a folder", QByteArray(), "Cannot read the file '%1'; the defaults are used."},
      {"comments only", "; to be filled in by the deployment\n\n",
       "The settings file '%1' holds no settings; the "
       "defaults are used."},
      {"a group without settings", "[CWB]\n", "The settings file '%1' holds no settings; the defaults are used."},
      // Qt reads on past an unclosed group, putting the keys that follow where they do not belong.
      {"unclosed group", "[ProductionOpenAPI\nOpenApiLGServer=/lg\n[CWB\nUserConfig=user.ini\n",
       "The file '%1' is not a well-formed settings file; the defaults are used."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/config.ini");
    layOut(row, path);
    TvsParameterMap parameters = defaults();
    // The result is RET_SUCCESS although nothing was used, so a caller learns of such a file from
    // the report and not from the return value. The domain "abc" must leave no trace either: the
    // empty production servers stay empty, and "/lg" from the unclosed group does not turn up as
    // "abc/lg".
    EXPECT_EQ(fillParametersFromFile(parameters, path, QStringLiteral("abc")), RET_SUCCESS);
    EXPECT_EQ(parameters, defaults());
    expectOneReport("fillParametersFromFile", row, path);
  }
}

TEST_F(TvsUnusableSettingsFiles, TheUserConfigurationIsLeftAsItIs)
{
  TvsParameterMap dataConfig;
  dataConfig["CWB"]["Version"] = 1;
  dataConfig["CWB"]["Language"] = QString("English");
  const Row rows[] = {
      {"a folder", QByteArray(), "Cannot read the file '%1'; it is left as it is."},
      // Rewritten, the file would lose the lines Qt skipped.
      {"unclosed group", "[CWB\nLanguage=French\nthe author's own line\n",
       "The file '%1' is not a well-formed settings file; it is left as it is."},
      // Qt reads a group's lines when the group is first asked for, and skips one that is no
      // setting without a word.
      {"a line that is no setting", "[CWB]\nLanguage=French\nthe author's own line\n",
       "The file '%1' is not a well-formed settings file; it is left as it is."},
      {"a line that is no setting, in a group not read", "[Notes]\nthe author's own line\n[CWB]\nLanguage=French\n",
       "The file '%1' is not a well-formed settings file; it is left as it is."},
  };
  // Also when the program's settings were read from the same file first: what that reading
  // skipped is remembered.
  for (const bool settingsReadFirst : {false, true})
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      SCOPED_TRACE(settingsReadFirst ? "after the program's settings" : "alone");
      // A new folder for each row and each order gives a path Qt has not read before, so nothing
      // it remembers from an earlier row can play a part.
      QTemporaryDir folder;
      const QString path = folder.path() + QStringLiteral("/user.ini");
      layOut(row, path);
      if (settingsReadFirst) {
        TvsParameterMap parameters = defaults();
        fillParametersFromFile(parameters, path, QString());
        // Drops the reports of the first reading; left in the collector, they would be counted
        // with those of loadDataConfigFromFile, and the check for exactly one would fail.
        mReports.take();
      }
      // Read again (Qt keeps what it read of an unchanged file), it is still left as it is.
      for (const char* read : {"first", "again"}) {
        SCOPED_TRACE(read);
        EXPECT_EQ(loadDataConfigFromFile(dataConfig, path), RET_SUCCESS);
        if (row.bytes.isNull()) {
          // Comparing bytes would prove nothing here: readFile gives an empty array for a folder,
          // which equals the row's null one.
          EXPECT_TRUE(QFileInfo(path).isDir());
        } else {
          EXPECT_EQ(readFile(path), row.bytes);
        }
        // Inside the inner loop, so the second call has to report again: a file already known to
        // be unusable is not passed over in silence.
        expectOneReport("loadDataConfigFromFile", row, path);
      }
    }
}

} // namespace
