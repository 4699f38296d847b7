#include "FrontendApplication/TvsFrontendApplicationSettings.h"

#include "ObjectPackage/OvException.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTextCodec>

#include <algorithm>
#include <string>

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
  const bool folder = (section == cSystemSection && key == QLatin1String("DataDir")) ||
                      (section == cCwbSection && key == QLatin1String("QssGeneratedFile"));
  const bool file =
      section == cCwbSection && (key == QLatin1String("StyleParamsFile") || key == QLatin1String("QssTemplateFile") ||
                                 key == QLatin1String("QssGeneratedFile") || key == QLatin1String("UserConfig"));
  // A path written as nothing (or as spaces) names none: the setting keeps its default, as
  // when the key is not in the file, instead of becoming the working folder.
  if ((folder || file) && value.toString().trimmed().isEmpty()) {
    value = QVariant();
    return;
  }
  if (folder) {
    QString text = value.toString();
    expandAppDataPath(text);
    value = QDir(text).absolutePath();
  }
  if (file) {
    QString text = value.toString();
    expandAppDataPath(text);
    value = absoluteFilePath(text);
  }
}

// Qt's INI reader makes a value with an unquoted comma ("C:/Users/Smith, John/x" typed by hand)
// a list of its parts, each trimmed, which reads as the empty text. The parts are put back
// together as such a value is usually typed: a comma and a space between two parts, no space
// before an empty part. What stood around each comma is not kept by Qt; values the program
// writes itself are quoted and read back exactly.
QVariant asTypedText(const QVariant& value)
{
  if (value.userType() != QMetaType::QStringList)
    return value;
  const QStringList parts = value.toStringList();
  QString text;
  for (int i = 0; i < parts.size(); ++i) {
    if (i > 0)
      text += parts[i].isEmpty() ? QStringLiteral(",") : QStringLiteral(", ");
    text += parts[i];
  }
  return text;
}

void report(const char* function, const QString& text)
{
  OvFoundation::OvException::create(std::string(function) + "() : " + text.toStdString());
}

// A file's state when it was last found not well-formed.
struct FileState
{
  QDateTime modified;
  qint64 size = 0;
};

// Qt reads a settings file once and hands what it read to every later QSettings of that path
// until the file changes, with no status: the files found not well-formed are remembered, so
// that they stay so until they change (GUI thread only).
QHash<QString, FileState>& malformedFiles()
{
  static QHash<QString, FileState> files;
  return files;
}

} // namespace

bool isSettingsFileReadWhole(const QSettings& settings, const char* function, const QString& consequence)
{
  const QFileInfo file(settings.fileName());
  if (!file.exists())
    return true;
  if (!file.isFile() || !file.isReadable() || settings.status() == QSettings::AccessError) {
    report(function, QStringLiteral("Cannot read the file '%1'; %2").arg(file.filePath(), consequence));
    return false;
  }
  const QString path = file.absoluteFilePath();
  const FileState now{file.lastModified(), file.size()};
  bool malformed = settings.status() == QSettings::FormatError;
  if (malformed) {
    malformedFiles().insert(path, now);
  } else {
    const auto known = malformedFiles().constFind(path);
    malformed = known != malformedFiles().constEnd() && known->modified == now.modified && known->size == now.size;
    if (!malformed)
      malformedFiles().remove(path);
  }
  if (malformed) {
    report(function,
           QStringLiteral("The file '%1' is not a well-formed settings file; %2").arg(file.filePath(), consequence));
    return false;
  }
  return true;
}

bool isSettingsFileWhole(const QSettings& settings, const char* function, const QString& consequence)
{
  // Asking for every key reads every group.
  settings.allKeys();
  return isSettingsFileReadWhole(settings, function, consequence);
}

void useSettingsFileEncoding(QSettings& settings)
{
  QFile file(settings.fileName());
  if (!file.open(QIODevice::ReadOnly))
    return;
  const QByteArray bytes = file.readAll();
  const bool beyondAscii = std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return (c & 0x80) != 0; });
  if (!beyondAscii)
    return;
  QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
  QTextCodec::ConverterState state;
  utf8->toUnicode(bytes.constData(), bytes.size(), &state);
  if (state.invalidChars == 0 && state.remainingChars == 0)
    settings.setIniCodec(utf8);
}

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
  if (!QFileInfo::exists(filePath)) {
    report("fillParametersFromFile",
           QStringLiteral("The settings file '%1' is not there; the defaults are used.").arg(filePath));
    return RET_SUCCESS;
  }
  QSettings settings(filePath, QSettings::IniFormat);
  useSettingsFileEncoding(settings);
  if (!isSettingsFileReadWhole(settings, "fillParametersFromFile", QStringLiteral("the defaults are used.")))
    return RET_SUCCESS;
  for (auto section = parameters.begin(); section != parameters.end(); ++section) {
    settings.beginGroup(section.key());
    for (auto entry = section.value().begin(); entry != section.value().end(); ++entry) {
      // A key the file lacks keeps its default: resolving the empty text would turn the
      // folders into the working folder.
      if (!settings.contains(entry.key()))
        continue;
      QVariant value = asTypedText(settings.value(entry.key()));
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
  useSettingsFileEncoding(settings);
  // Rewriting a file Qt could not read whole would drop what it did not understand.
  if (!isSettingsFileReadWhole(settings, "loadDataConfigFromFile", QStringLiteral("it is left as it is.")))
    return RET_SUCCESS;
  settings.beginGroup(cCwbSection);
  const bool hasVersion = settings.value(QStringLiteral("Version")).isValid();
  settings.endGroup();
  if (hasVersion)
    return RET_SUCCESS;
  // Rewritten, the file would also lose the lines Qt skips in the groups not read yet.
  if (!isSettingsFileWhole(settings, "loadDataConfigFromFile", QStringLiteral("it is left as it is.")))
    return RET_SUCCESS;
  fillQSettingsFromParameters(settings, dataConfig);
  settings.sync();
  if (settings.status() != QSettings::NoError)
    report("loadDataConfigFromFile", QStringLiteral("Cannot write the file '%1'.").arg(filePath));
  return RET_SUCCESS;
}

} // namespace Talvessa
