/*
 * Checks the start-up steps of the workbench one function at a time: reading the command line,
 * building the default settings, choosing the servers and reading the domain. Argument cases run
 * from a table, each as a test of its own. The server tests fill a fresh default map, let
 * selectFinalOpenApi write the final section and then read that section back. The domain tests
 * point Qt's user settings at a temporary folder before they call readRegistryDomain, so the
 * settings of whoever runs them stay out of the result. That path holds for the whole process, so
 * each of these tests sets it itself.
 */
#include "ContentWorkbench/TvsCWBStartup.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Talvessa;

namespace {

// One command line without the program's path, and what must come of it. The output is compared
// whole, so the order of its lines and the final line break count.
struct ArgumentCase
{
  const char* name;
  QStringList arguments;
  bool isProduction;
  QString editorName;
  QString contentId;
  QString output;
};

// GoogleTest prints a failing parameter through this operator. It must stay in the struct's
// namespace to be found.
std::ostream& operator<<(std::ostream& stream, const ArgumentCase& row)
{
  return stream << row.name;
}

class TvsCWBArgumentCases : public ::testing::TestWithParam<ArgumentCase>
{
};

TEST_P(TvsCWBArgumentCases, EditorIdentifierServersAndOutput)
{
  const ArgumentCase& row = GetParam();
  QString output;
  // A stream over a QString appends to it directly, so the text can be compared without a flush.
  QTextStream out(&output);
  // The program's own path comes first, as in Qt's argument list, so even the case without
  // arguments passes one entry.
  const TvsCWBArguments arguments = parseArguments(QStringList{"/opt/cwb/ContentWorkbench"} + row.arguments, out);
  EXPECT_EQ(arguments.isProduction, row.isProduction);
  EXPECT_EQ(arguments.editorName, row.editorName);
  EXPECT_EQ(arguments.contentId, row.contentId);
  EXPECT_EQ(output, row.output);
}

// The expected values fix the parsing rules. "id=a=b" has three parts and is ignored, while
// "id==abc" loses its empty middle part and leaves the pair id and abc. With "id=a&id=b" both
// values are printed in turn and b is kept. A prefix repeated inside an argument is dropped there
// too, yet an argument that does not begin with it gives nothing. The case names become part of
// the test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Arguments, TvsCWBArgumentCases,
    ::testing::Values(
        ArgumentCase{"PrefixInAnyCase",
                     {"TALVESSACWB:/?editor=LG&id=abc"},
                     true,
                     "LG",
                     "abc",
                     "starting editor : LG\ncontent id : abc\n"},
        ArgumentCase{"NamesCompareExactly", {"TalvessaCWB:/?Editor=LG"}, true, "", "", ""},
        ArgumentCase{"EmptyPieceIgnored",
                     {"TalvessaCWB:/?editor=LG&&id=5f3"},
                     true,
                     "LG",
                     "5f3",
                     "starting editor : LG\ncontent id : 5f3\n"},
        ArgumentCase{"ThreePartsIgnored", {"TalvessaCWB:/?id=a=b"}, true, "", "", ""},
        ArgumentCase{"EmptyPartsDropped", {"TalvessaCWB:/?id==abc"}, true, "", "abc", "content id : abc\n"},
        ArgumentCase{"LaterPairWins", {"TalvessaCWB:/?id=a&id=b"}, true, "", "b", "content id : a\ncontent id : b\n"},
        ArgumentCase{"PrefixRepeatedInside",
                     {"talvessacwb:/?editor=SLA&TalvessaCWB:/?id=x"},
                     true,
                     "SLA",
                     "x",
                     "starting editor : SLA\ncontent id : x\n"},
        ArgumentCase{"PrefixNotAtTheStart", {"open TalvessaCWB:/?editor=LG"}, true, "", "", ""},
        ArgumentCase{"StageAnywhere",
                     {"TalvessaCWB:/?editor=LA", "USE_DEVELOP", "other"},
                     false,
                     "LA",
                     "",
                     "starting editor : LA\n"},
        ArgumentCase{"StageFirst", {"USE_DEVELOP"}, false, "", "", ""},
        ArgumentCase{"StageInOtherCaseIgnored", {"use_develop"}, true, "", "", ""},
        ArgumentCase{"NoArguments", {}, true, "", "", ""}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return std::string(info.param.name); });

TEST(TvsCWBStartup, TheStageOrProductionSectionBecomesTheFinalOne)
{
  TvsParameterMap parameters = buildDefaultParameters();
  parameters["ProductionOpenAPI"]["OpenApiLGServer"] = QString("https://prod/lg");
  parameters["StageOpenAPI"]["OpenApiLGServer"] = QString("http://127.0.0.1:1/lg");
  selectFinalOpenApi(parameters, true);
  EXPECT_EQ(parameters["FinalOpenAPI"]["OpenApiLGServer"].toString(), QStringLiteral("https://prod/lg"));
  // The second choice runs on the same map, so it must overwrite the final section left by the
  // first.
  selectFinalOpenApi(parameters, false);
  EXPECT_EQ(parameters["FinalOpenAPI"]["OpenApiLGServer"].toString(), QStringLiteral("http://127.0.0.1:1/lg"));
  // Only one server was set above; the other entries of the final section come from the defaults.
  EXPECT_EQ(parameters["FinalOpenAPI"].size(), 5);
}

// The login dialog names the section the final servers came from, by the texts the program
// uses: a value of another type (an INI file's typed value) compares as its text.
TEST(TvsCWBStartup, TheFinalSectionIsNamedByItsServerTexts)
{
  struct SectionCase
  {
    const char* name;
    QVariant production;
    QVariant stage;
    bool isProduction;
    const char* expected;
  };
  // QVariant(true) reads as the text "true": against "yes" the sections differ and one is named,
  // against "true" they match and both are named. When both match, the names come in the same
  // order whichever section was chosen.
  const SectionCase cases[] = {
      {"production", QString("https://prod/lg"), QString("https://stage/lg"), true, "ProductionOpenAPI"},
      {"stage", QString("https://prod/lg"), QString("https://stage/lg"), false, "StageOpenAPI"},
      {"both alike", QString("https://same/lg"), QString("https://same/lg"), true, "StageOpenAPI or ProductionOpenAPI"},
      {"a typed stage value", QString("yes"), QVariant(true), false, "StageOpenAPI"},
      {"a typed production value", QVariant(true), QString("yes"), true, "ProductionOpenAPI"},
      {"a typed value of the same text", QString("true"), QVariant(true), false, "StageOpenAPI or ProductionOpenAPI"},
  };
  for (const SectionCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    TvsParameterMap parameters = buildDefaultParameters();
    parameters["ProductionOpenAPI"]["OpenApiLGServer"] = entry.production;
    parameters["StageOpenAPI"]["OpenApiLGServer"] = entry.stage;
    selectFinalOpenApi(parameters, entry.isProduction);
    EXPECT_EQ(finalOpenApiSection(parameters).toStdString(), entry.expected);
  }
}

TEST(TvsCWBStartup, DefaultsHoldEverySettingTheProgramReads)
{
  // Being const, the map cannot gain a section through the lookups below.
  const TvsParameterMap parameters = buildDefaultParameters();
  // The lists are compared in order, so a new section or setting must be entered here at the place
  // keys() gives it.
  EXPECT_EQ(parameters.keys(), (QStringList{"CWB", "ProductionOpenAPI", "StageOpenAPI", "System"}));
  EXPECT_EQ(parameters["System"]["DataDir"].toString(), QCoreApplication::applicationDirPath());
  EXPECT_EQ(parameters["CWB"].keys(), (QStringList{"LanguageFilesFolder", "QssGeneratedFile", "QssTemplateFile",
                                                   "StyleParamsDefaultFolder", "StyleParamsFile", "UserConfig"}));
  // The System section is left out because its DataDir holds the application's folder.
  for (const QString& section : {QString("CWB"), QString("StageOpenAPI"), QString("ProductionOpenAPI")})
    for (const QVariant& value : parameters[section])
      EXPECT_EQ(value, QVariant(QString(""))) << section.toStdString();
  const TvsParameterMap dataConfig = buildDefaultDataConfig();
  EXPECT_EQ(dataConfig.keys(), QStringList{"CWB"});
  EXPECT_EQ(dataConfig["CWB"]["Version"], QVariant(1));
  EXPECT_EQ(dataConfig["CWB"]["Language"], QVariant(QString("English")));
}

TEST(TvsCWBStartup, TheDomainComesFromTheUsersNativeSettings)
{
  QTemporaryDir folder;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
  EXPECT_EQ(readRegistryDomain(), QString());
  {
    // The inner block ends the life of this object, which writes the value to disk before the
    // domain is read and the file looked for.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "BRENMARK", "TaLVeSSa-CWB");
    settings.setValue("Domain", "abc");
  }
  EXPECT_EQ(readRegistryDomain(), QStringLiteral("abc"));
  EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/BRENMARK/TaLVeSSa-CWB.conf")));
}

// A domain file written by hand, as an installer or an administrator writes it, reads as the
// text it holds; one Qt cannot read whole, or whose domain is no text, is reported and gives no
// domain, so that the production servers are used as written rather than half of a domain.
TEST(TvsCWBStartup, AHandWrittenDomainFileReadsAsWrittenOrIsReported)
{
  const char* const noText = "readRegistryDomain() : The value 'Domain' in '%1' is no text; the production "
                             "servers are used as written.";
  const char* const malformed = "readRegistryDomain() : The file '%1' is not a well-formed settings file; the "
                                "production servers are used as written.";
  // Qt's settings format splits a value at commas into a list and turns "@Rect(1 2 3 4)" into a
  // rectangle, so neither is text. The "m\xc3\xbcnchen" bytes are the UTF-8 form of the name,
  // whereas the doubled backslash puts Qt's own escape into the file as characters. In new rows,
  // mind that a hex escape in C++ runs on through any following hex digit; here the n ends it.
  const struct
  {
    const char* name;
    QByteArray bytes; // empty: no file
    QString domain;
    const char* report; // nullptr: none; "%1" for the file's path
  } rows[] = {
      {"no file", "", QString(), nullptr},
      {"plain", "Domain=https://content.test\n", QStringLiteral("https://content.test"), nullptr},
      {"UTF-8 as editors write it", "Domain=https://m\xc3\xbcnchen.test\n", QStringLiteral("https://m\u00fcnchen.test"),
       nullptr},
      {"Qt's own escapes", "Domain=https://m\\xfcnchen.test\n", QStringLiteral("https://m\u00fcnchen.test"), nullptr},
      {"a list", "Domain=https://a.test,https://b.test\n", QString(), noText},
      {"a rectangle", "Domain=@Rect(1 2 3 4)\n", QString(), noText},
      {"an unclosed group", "[General\nDomain=https://content.test\n", QString(), malformed},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A new folder for each row keeps the files of earlier rows, and whatever Qt remembers of
    // their paths, out of this one.
    QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    const QString path = folder.path() + QStringLiteral("/BRENMARK/TaLVeSSa-CWB.conf");
    if (!row.bytes.isEmpty()) {
      // Opening a file for writing does not create its folder.
      ASSERT_TRUE(QDir().mkpath(folder.path() + QStringLiteral("/BRENMARK")));
      // The file object closes at the end of this block, so all bytes are on disk before the
      // domain is read.
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_EQ(file.write(row.bytes), row.bytes.size());
    }
    EXPECT_EQ(readRegistryDomain(), row.domain);
    // Taken once per row: the last rows each expect exactly one report, so none may be left over
    // from the row before.
    const std::vector<std::string> made = reports.take();
    if (row.report == nullptr) {
      // The message is evaluated only when the check fails, so front() is not reached on an empty
      // list.
      EXPECT_TRUE(made.empty()) << made.front();
    } else {
      // Stops the test here if the count is wrong, as the next line reads the first report.
      ASSERT_EQ(made.size(), 1u);
      EXPECT_EQ(made[0], QString::fromLatin1(row.report).arg(path).toStdString());
    }
    // Reading changes nothing of the file.
    EXPECT_EQ(QFile::exists(path), !row.bytes.isEmpty());
    QFile file(path);
    // Without a file the opening fails and there are no bytes to compare; the check above has
    // already told a missing file from an expected one.
    if (file.open(QIODevice::ReadOnly)) {
      EXPECT_EQ(file.readAll(), row.bytes);
    }
  }
}

} // namespace
