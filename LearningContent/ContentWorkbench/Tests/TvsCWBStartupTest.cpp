#include "ContentWorkbench/TvsCWBStartup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Talvessa;

namespace {

struct ArgumentCase
{
  const char* name;
  QStringList arguments;
  bool isProduction;
  QString editorName;
  QString contentId;
  QString output;
};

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
  QTextStream out(&output);
  const TvsCWBArguments arguments = parseArguments(QStringList{"/opt/cwb/ContentWorkbench"} + row.arguments, out);
  EXPECT_EQ(arguments.isProduction, row.isProduction);
  EXPECT_EQ(arguments.editorName, row.editorName);
  EXPECT_EQ(arguments.contentId, row.contentId);
  EXPECT_EQ(output, row.output);
}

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
  selectFinalOpenApi(parameters, false);
  EXPECT_EQ(parameters["FinalOpenAPI"]["OpenApiLGServer"].toString(), QStringLiteral("http://127.0.0.1:1/lg"));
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
  const TvsParameterMap parameters = buildDefaultParameters();
  EXPECT_EQ(parameters.keys(), (QStringList{"CWB", "ProductionOpenAPI", "StageOpenAPI", "System"}));
  EXPECT_EQ(parameters["System"]["DataDir"].toString(), QCoreApplication::applicationDirPath());
  EXPECT_EQ(parameters["CWB"].keys(), (QStringList{"LanguageFilesFolder", "QssGeneratedFile", "QssTemplateFile",
                                                   "StyleParamsDefaultFolder", "StyleParamsFile", "UserConfig"}));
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
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "BRENMARK", "TaLVeSSa-CWB");
    settings.setValue("Domain", "abc");
  }
  EXPECT_EQ(readRegistryDomain(), QStringLiteral("abc"));
  EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/BRENMARK/TaLVeSSa-CWB.conf")));
}

} // namespace
