#include "ContentWorkbench/TvsCWBStartup.h"

#include "ObjectPackage/OvException.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTextStream>

namespace Talvessa {

namespace {

const QString cSchemePrefix = QStringLiteral("TalvessaCWB:/?");
const QStringList cServerKeys = {QStringLiteral("OpenApiLMServer"), QStringLiteral("OpenApiLAServer"),
                                 QStringLiteral("OpenApiLGServer"), QStringLiteral("OpenApiSLAServer"),
                                 QStringLiteral("OpenApiAuthServer")};

void readSchemeArgument(QString argument, TvsCWBArguments& result, QTextStream& out)
{
  argument.remove(cSchemePrefix, Qt::CaseInsensitive);
  const QStringList pieces = argument.split(QLatin1Char('&'), Qt::SkipEmptyParts);
  for (const QString& piece : pieces) {
    const QStringList parts = piece.split(QLatin1Char('='), Qt::SkipEmptyParts);
    if (parts.size() != 2)
      continue;
    if (parts[0] == QLatin1String("editor")) {
      result.editorName = parts[1];
      out << "starting editor : " << parts[1] << "\n";
    } else if (parts[0] == QLatin1String("id")) {
      result.contentId = parts[1];
      out << "content id : " << parts[1] << "\n";
    }
  }
}

// A section's servers as the texts the program uses. Values compare as texts: QVariant's own
// comparison converts the right value to the left one's type, so that a typed value (true)
// would equal any text that reads as true, and in one order only.
QMap<QString, QString> serverTexts(const QMap<QString, QVariant>& section)
{
  QMap<QString, QString> texts;
  for (auto entry = section.cbegin(); entry != section.cend(); ++entry)
    texts.insert(entry.key(), entry.value().toString());
  return texts;
}

} // namespace

TvsCWBArguments parseArguments(const QStringList& arguments, QTextStream& out)
{
  TvsCWBArguments result;
  for (const QString& argument : arguments) {
    if (argument.startsWith(cSchemePrefix, Qt::CaseInsensitive))
      readSchemeArgument(argument, result, out);
    else if (argument == QLatin1String("USE_DEVELOP"))
      result.isProduction = false;
  }
  out.flush();
  return result;
}

TvsParameterMap buildDefaultParameters()
{
  TvsParameterMap parameters;
  parameters[QStringLiteral("System")][QStringLiteral("DataDir")] = QCoreApplication::applicationDirPath();
  auto& cwb = parameters[QStringLiteral("CWB")];
  for (const char* key : {"StyleParamsFile", "QssTemplateFile", "QssGeneratedFile", "StyleParamsDefaultFolder",
                          "LanguageFilesFolder", "UserConfig"})
    cwb[QLatin1String(key)] = QString(QLatin1String(""));
  for (const char* section : {"StageOpenAPI", "ProductionOpenAPI"})
    for (const QString& key : cServerKeys)
      parameters[QLatin1String(section)][key] = QString(QLatin1String(""));
  return parameters;
}

TvsParameterMap buildDefaultDataConfig()
{
  TvsParameterMap dataConfig;
  dataConfig[QStringLiteral("CWB")][QStringLiteral("Version")] = 1;
  dataConfig[QStringLiteral("CWB")][QStringLiteral("Language")] = QStringLiteral("English");
  return dataConfig;
}

QString readRegistryDomain()
{
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("BRENMARK"),
                     QStringLiteral("TaLVeSSa-CWB"));
  // Read as the settings file beside the program is: in the encoding it is written in, and
  // not at all when Qt cannot read every line of it. A domain stands in front of every
  // production server: half of one, or one turned into other characters, sends each request
  // elsewhere, while none leaves the servers as they are written.
  useSettingsFileEncoding(settings);
  const QString consequence = QStringLiteral("the production servers are used as written.");
  if (!isSettingsFileWhole(settings, "readRegistryDomain", consequence))
    return QString();
  const QVariant value = settings.value(QStringLiteral("Domain"));
  if (!value.isValid() || value.userType() == QMetaType::QString)
    return value.toString();
  // A list (a comma in the line) or a value of another type: Qt gives no text of it.
  const QString text =
      QStringLiteral("The value 'Domain' in '%1' is no text; %2").arg(settings.fileName(), consequence);
  OvFoundation::OvException::create("readRegistryDomain() : " + text.toStdString());
  return QString();
}

void selectFinalOpenApi(TvsParameterMap& parameters, bool isProduction)
{
  parameters[QStringLiteral("FinalOpenAPI")] =
      parameters.value(isProduction ? QStringLiteral("ProductionOpenAPI") : QStringLiteral("StageOpenAPI"));
}

QString settingsFilePath()
{
  return QCoreApplication::applicationDirPath() + QStringLiteral("/config.ini");
}

QString finalOpenApiSection(const TvsParameterMap& parameters)
{
  const QString production = QStringLiteral("ProductionOpenAPI");
  const QString stage = QStringLiteral("StageOpenAPI");
  const QMap<QString, QString> final = serverTexts(parameters.value(QStringLiteral("FinalOpenAPI")));
  const bool fromProduction = final == serverTexts(parameters.value(production));
  const bool fromStage = final == serverTexts(parameters.value(stage));
  if (fromProduction && !fromStage)
    return production;
  if (fromStage && !fromProduction)
    return stage;
  return stage + QStringLiteral(" or ") + production;
}

} // namespace Talvessa
