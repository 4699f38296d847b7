// Drives the program's own reading of its settings with fuzzed values, not fuzzed bytes: each
// input is read as the values of the settings file (for every key the program reads, and a few
// it does not: absent, a text put together from pieces that matter to the reader such as
// "%APPDATA%" in any case, a leading "../", server addresses, or a value of another type: a
// list, a number, bytes, a rectangle), the domain in front of the production servers, whether
// the stage servers are asked for, and an element identifier. The file is written by Qt's own
// writer, so that it always reads back and every value reaches the startup code as the program
// runs it: the values overlaid on the defaults and their paths resolved, the servers of the
// chosen section, the section named in the login dialog, the request addresses formed from the
// servers and the data configuration written into the user's file that the settings name.
// The laws checked, beside the sanitizers: only keys the program reads are filled; a key the
// file lacks keeps its default; a folder or file setting is without "%APPDATA%", and absolute
// (unless it names Qt's resources) or, for an empty file setting, empty; a stage server is the
// text given and a production one the domain and the text; the final servers are a copy of the
// chosen section, which the login dialog names (both names when both sections hold the same
// texts); an identifier put into a request to a server of plain form reads back from it; the
// user's file gets the data configuration exactly when it holds no version, and is otherwise
// left byte for byte. Seeds also hold the inputs that found faults in these laws as first
// written (servers of other forms, a folder of Qt's resources).
//
// Seeds: runs of bytes (rising, falling, repeated, all low or all high), from which every
// choice of the input is reached within seconds.

#include "ContentWorkbench/TvsCWBStartup.h"
#include "FrontendApplication/Tests/Fuzz/TvsSettingsFuzzSupport.h"

#include "Core/TvsOpenApiRequestBuilder.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Talvessa;

namespace {

QTemporaryDir* gFolder = nullptr;

void require(bool condition)
{
  if (!condition)
    __builtin_trap();
}

template <size_t N> const char* pick(FuzzedDataProvider& input, const char* const (&choices)[N])
{
  return choices[input.ConsumeIntegralInRange<size_t>(0, N - 1)];
}

QString text(FuzzedDataProvider& input)
{
  static const char* const pieces[] = {"%APPDATA%", "%appdata%", "%AppData%",  "../",        "./",       "/",
                                       "sub",       "..",        "config.ini", "style.json", "https://", "host",
                                       ":8080",     "/api",      "?",          "#",          " ",        ",",
                                       "\"",        "=",         "\\",         "%",          "\xc3\xa9"};
  QString result;
  for (int count = input.ConsumeIntegralInRange(0, 6); count > 0; --count)
    result += QString::fromUtf8(pick(input, pieces));
  return result;
}

// A server address of plain form: scheme, host, port and path, no query or fragment.
QString server(FuzzedDataProvider& input)
{
  static const char* const schemes[] = {"https://", "http://"};
  static const char* const paths[] = {"", "/", "/api", "/api/", "/v2/content"};
  QString result = QLatin1String(pick(input, schemes)) + QStringLiteral("host");
  if (input.ConsumeBool())
    result += QStringLiteral(":") + QString::number(input.ConsumeIntegralInRange(1, 65535));
  return result + QLatin1String(pick(input, paths));
}

QVariant value(FuzzedDataProvider& input, bool isServer)
{
  switch (input.ConsumeIntegralInRange(0, 7)) {
  case 0:
  case 1:
    return text(input);
  case 2:
    if (isServer)
      return server(input);
    return QStringLiteral("%APPDATA%/") + text(input);
  case 3:
    return QStringList{text(input), text(input)};
  case 4:
    return input.ConsumeIntegralInRange(-5, 5);
  case 5:
    return QByteArray(text(input).toUtf8());
  case 6:
    return QRect(1, 2, input.ConsumeIntegralInRange(0, 9), 4);
  default:
    return input.ConsumeBool();
  }
}

// A value Qt reads as a list (its writer leaves a list's commas unquoted) is the text typed
// with those commas: the parts, a comma and a space between two, a bare comma before an empty
// part.
QVariant typedText(const QVariant& value)
{
  if (value.userType() != QMetaType::QStringList)
    return value;
  const QStringList parts = value.toStringList();
  QString text = parts.value(0);
  for (int i = 1; i < parts.size(); ++i)
    text += (parts[i].isEmpty() ? QStringLiteral(",") : QStringLiteral(", ")) + parts[i];
  return text;
}

bool isFolderKey(const QString& section, const QString& key)
{
  return (section == QLatin1String("System") && key == QLatin1String("DataDir")) ||
         (section == QLatin1String("CWB") && key == QLatin1String("QssGeneratedFile"));
}

bool isFileKey(const QString& section, const QString& key)
{
  return section == QLatin1String("CWB") &&
         (key == QLatin1String("StyleParamsFile") || key == QLatin1String("QssTemplateFile") ||
          key == QLatin1String("QssGeneratedFile") || key == QLatin1String("UserConfig"));
}

QByteArray readFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A section's values as the texts the program uses.
QMap<QString, QString> texts(const QMap<QString, QVariant>& section)
{
  QMap<QString, QString> result;
  for (auto entry = section.cbegin(); entry != section.cend(); ++entry)
    result.insert(entry.key(), entry.value().toString());
  return result;
}

void checkRequests(const TvsParameterMap& parameters, const QMap<QString, bool>& plain, const QString& id)
{
  static const struct
  {
    const char* key;
    DataType type;
  } servers[] = {{"OpenApiLMServer", DT_LEARNING_MATERIAL},
                 {"OpenApiLAServer", DT_LEARNING_ACTION},
                 {"OpenApiLGServer", DT_LEARNING_GRAPH},
                 {"OpenApiSLAServer", DT_SMART_LEARNING_ATOM}};
  TvsOpenApiRequestBuilder builder;
  const auto final = parameters.value(QStringLiteral("FinalOpenAPI"));
  for (const auto& entry : servers)
    builder.setServerUrl(final.value(QLatin1String(entry.key)).toString(), entry.type);
  for (const auto& entry : servers) {
    if (!plain.value(QLatin1String(entry.key)) || id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
      continue;
    for (int request = TvsOpenApiRequestBuilder::GetOne; request <= TvsOpenApiRequestBuilder::Put; ++request) {
      const QUrl url =
          builder.buildRequestUrl(entry.type, static_cast<TvsOpenApiRequestBuilder::RequestType>(request), id);
      require(url.isValid() && builder.getIdFromUrl(url) == id);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  gFolder = TvsSettingsFuzzSupport::startWithAppDataFolder(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  FuzzedDataProvider input(data, size);
  const QString path = gFolder->filePath(QStringLiteral("config.ini"));
  const TvsParameterMap defaults = buildDefaultParameters();
  QMap<QString, QMap<QString, QVariant>> written;
  QMap<QString, bool> plainServers;
  {
    QFile::remove(path);
    QSettings settings(path, QSettings::IniFormat);
    for (auto section = defaults.cbegin(); section != defaults.cend(); ++section)
      for (const QString& key : section.value().keys() + QStringList{QStringLiteral("Unread")}) {
        if (input.ConsumeIntegralInRange(0, 3) == 0)
          continue;
        const bool isServer = key.startsWith(QLatin1String("OpenApi"));
        const QVariant entry = value(input, isServer);
        settings.setValue(section.key() + QLatin1Char('/') + key, entry);
        written[section.key()][key] = entry;
      }
    settings.sync();
    require(settings.status() == QSettings::NoError);
  }
  // What Qt reads back, in the types its reader gives, in the encoding the file is written in.
  QMap<QString, QMap<QString, QVariant>> read;
  {
    QSettings settings(path, QSettings::IniFormat);
    useSettingsFileEncoding(settings);
    for (auto section = written.cbegin(); section != written.cend(); ++section)
      for (auto entry = section.value().cbegin(); entry != section.value().cend(); ++entry)
        read[section.key()][entry.key()] = settings.value(section.key() + QLatin1Char('/') + entry.key());
  }
  static const char* const domains[] = {"", "https://example.org", "https://example.org/", "%APPDATA%"};
  const QString domain = QLatin1String(pick(input, domains));
  const bool isProduction = input.ConsumeBool();
  const QString id = QString::fromUtf8(input.ConsumeRandomLengthString(12).c_str());

  TvsParameterMap parameters = defaults;
  require(fillParametersFromFile(parameters, path, domain) == RET_SUCCESS);
  require(parameters.keys() == defaults.keys());
  for (auto section = defaults.cbegin(); section != defaults.cend(); ++section) {
    require(parameters[section.key()].keys() == section.value().keys());
    for (auto entry = section.value().cbegin(); entry != section.value().cend(); ++entry) {
      const QString& key = entry.key();
      const QVariant& result = parameters[section.key()][key];
      if (!read[section.key()].contains(key)) {
        require(result == entry.value());
        continue;
      }
      const QVariant given = typedText(read[section.key()][key]);
      if ((isFolderKey(section.key(), key) || isFileKey(section.key(), key)) && given.toString().trimmed().isEmpty()) {
        // A path written as nothing or as spaces names none: the default stays.
        require(result == entry.value());
      } else if (isFolderKey(section.key(), key) || isFileKey(section.key(), key)) {
        const QString resolved = result.toString();
        require(!resolved.contains(QLatin1String("%APPDATA%"), Qt::CaseInsensitive));
        // A text beginning with ':' is a path of Qt's resources, which Qt resolves by its own
        // rules (":a/.." becomes ".").
        if (!given.toString().startsWith(QLatin1Char(':')))
          require(QDir::isAbsolutePath(resolved));
      } else if (section.key() == QLatin1String("ProductionOpenAPI")) {
        require(result == QVariant(domain + given.toString()));
      } else {
        require(result == given);
      }
    }
  }
  for (const char* key : {"OpenApiLMServer", "OpenApiLAServer", "OpenApiLGServer", "OpenApiSLAServer"}) {
    const QString chosen = isProduction ? QStringLiteral("ProductionOpenAPI") : QStringLiteral("StageOpenAPI");
    const QString address = parameters[chosen].value(QLatin1String(key)).toString();
    static const QRegularExpression plain(QStringLiteral("^https?://host(:[0-9]+)?(/[a-z0-9/]*)?$"));
    plainServers[QLatin1String(key)] =
        written[chosen].value(QLatin1String(key)).type() == QVariant::String && plain.match(address).hasMatch();
  }

  selectFinalOpenApi(parameters, isProduction);
  const QString production = QStringLiteral("ProductionOpenAPI");
  const QString stage = QStringLiteral("StageOpenAPI");
  require(parameters.value(QStringLiteral("FinalOpenAPI")) == parameters.value(isProduction ? production : stage));
  const QString named = finalOpenApiSection(parameters);
  if (texts(parameters.value(production)) == texts(parameters.value(stage)))
    require(named == stage + QStringLiteral(" or ") + production);
  else
    require(named == (isProduction ? production : stage));
  checkRequests(parameters, plainServers, id);

  // The data configuration goes into the user's file the settings name, when that lies in the
  // process's folder (a resolved path may name any file).
  const QString userConfig = parameters.value(QStringLiteral("CWB")).value(QStringLiteral("UserConfig")).toString();
  const QString inside = QDir(gFolder->path()).relativeFilePath(userConfig);
  if (!userConfig.isEmpty() && !inside.startsWith(QLatin1String("..")) && !QFileInfo(userConfig).isDir() &&
      QFileInfo(userConfig).absolutePath() == gFolder->path() &&
      QFileInfo(userConfig).fileName() != QLatin1String("config.ini")) {
    const int version = input.ConsumeIntegralInRange(-1, 3);
    if (version >= 0) {
      QSettings user(userConfig, QSettings::IniFormat);
      user.setValue(QStringLiteral("CWB/Version"), version == 0 ? QVariant(QString()) : QVariant(version));
      user.sync();
    } else {
      QFile::remove(userConfig);
    }
    const QByteArray before = readFile(userConfig);
    const TvsParameterMap dataConfig = buildDefaultDataConfig();
    require(loadDataConfigFromFile(dataConfig, userConfig) == RET_SUCCESS);
    const QSettings user(userConfig, QSettings::IniFormat);
    if (version >= 0)
      require(readFile(userConfig) == before);
    else
      require(user.value(QStringLiteral("CWB/Version")).toInt() == 1 &&
              user.value(QStringLiteral("CWB/Language")).toString() == QLatin1String("English"));
    QFile::remove(userConfig);
  }
  QFile::remove(path);
  return 0;
}
