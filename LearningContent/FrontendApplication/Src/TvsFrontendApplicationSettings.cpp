#include "FrontendApplication/TvsFrontendApplicationSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace Talvessa {

namespace {

const QString cSystemSection = QStringLiteral("System");
const QString cCwbSection = QStringLiteral("CWB");
const QString cProductionSection = QStringLiteral("ProductionOpenAPI");

// "%APPDATA%" (any case) becomes the application-data folder; then a leading "../" is put
// behind the program's folder.
void expandAppDataPath(QString& path)
{
  path.replace(QStringLiteral("%APPDATA%"), getAppDataFolder(), Qt::CaseInsensitive);
  if (path.startsWith(QStringLiteral("../")))
    path.prepend(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

// An empty file path stays empty: it names no file.
QString absoluteFilePath(const QString& path)
{
  return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

void resolveParameterPath(const QString& section, const QString& key, QVariant& value)
{
  if ((section == cSystemSection && key == QLatin1String("DataDir")) ||
      (section == cCwbSection && key == QLatin1String("QssGeneratedFile"))) {
    QString text = value.toString();
    expandAppDataPath(text);
    value = QDir(text).absolutePath();
  }
  if (section == cCwbSection && (key == QLatin1String("StyleParamsFile") || key == QLatin1String("QssTemplateFile") ||
                                 key == QLatin1String("QssGeneratedFile") || key == QLatin1String("UserConfig"))) {
    QString text = value.toString();
    expandAppDataPath(text);
    value = absoluteFilePath(text);
  }
}

} // namespace

QString getAppDataFolder()
{
  const QString variable = qEnvironmentVariable("APPDATA");
  if (!variable.isEmpty())
    return variable;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString getAppDataConfigFilePath()
{
  return getAppDataFolder() + QStringLiteral("/Talvessa/config.ini");
}

TvsRetCode fillParametersFromFile(TvsParameterMap& parameters, const QString& filePath, const QString& domain)
{
  QSettings settings(filePath, QSettings::IniFormat);
  for (auto section = parameters.begin(); section != parameters.end(); ++section) {
    settings.beginGroup(section.key());
    for (auto entry = section.value().begin(); entry != section.value().end(); ++entry) {
      // A key the file lacks keeps its default: resolving the empty text would turn the
      // folders into the working folder.
      if (!settings.contains(entry.key()))
        continue;
      QVariant value = settings.value(entry.key());
      resolveParameterPath(section.key(), entry.key(), value);
      if (!value.isValid())
        continue;
      if (section.key() == cProductionSection)
        entry.value() = domain + value.toString();
      else
        entry.value() = value;
    }
    settings.endGroup();
  }
  return RET_SUCCESS;
}

TvsRetCode fillQSettingsFromParameters(QSettings& settings, const TvsParameterMap& parameters)
{
  for (auto section = parameters.cbegin(); section != parameters.cend(); ++section) {
    settings.beginGroup(section.key());
    for (auto entry = section.value().cbegin(); entry != section.value().cend(); ++entry)
      settings.setValue(entry.key(), entry.value());
    settings.endGroup();
  }
  return RET_SUCCESS;
}

TvsRetCode loadDataConfigFromFile(const TvsParameterMap& dataConfig, const QString& filePath)
{
  if (filePath.isEmpty())
    return RET_SUCCESS;
  QSettings settings(filePath, QSettings::IniFormat);
  settings.beginGroup(cCwbSection);
  const bool hasVersion = settings.value(QStringLiteral("Version")).isValid();
  settings.endGroup();
  if (!hasVersion)
    fillQSettingsFromParameters(settings, dataConfig);
  settings.sync();
  return RET_SUCCESS;
}

} // namespace Talvessa
