// Reads arbitrary bytes as the program's INI settings file: the settings are overlaid on the
// program's defaults (every section and key it reads, the path settings resolved), and the
// data configuration is written into the file when it holds no version, then read back.
// Only a crash, a hang or a sanitizer report is a failure, plus the laws of the reader: a key
// the file lacks keeps its default, and a file with a version, or one Qt cannot read whole, is
// left byte for byte.
//
// Seeds: files written by loadDataConfigFromFile (the program's own writer), with and
// without a version, and edited by hand into the forms a user's file takes.

#include "FrontendApplication/TvsFrontendApplicationSettings.h"
#include "FrontendApplication/Tests/Fuzz/TvsSettingsFuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Talvessa;

namespace {

TvsParameterMap defaults()
{
  TvsParameterMap parameters;
  parameters["System"]["DataDir"] = QStringLiteral("/default");
  for (const char* key : {"StyleParamsFile", "QssTemplateFile", "QssGeneratedFile", "StyleParamsDefaultFolder",
                          "LanguageFilesFolder", "UserConfig"})
    parameters["CWB"][key] = QStringLiteral("default");
  for (const char* section : {"StageOpenAPI", "ProductionOpenAPI"})
    for (const char* key :
         {"OpenApiLMServer", "OpenApiLAServer", "OpenApiLGServer", "OpenApiSLAServer", "OpenApiAuthServer"})
      parameters[section][key] = QStringLiteral("default");
  return parameters;
}

void require(bool condition)
{
  if (!condition)
    std::abort();
}

QByteArray readFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads every group first, as the program does: Qt's lazy reader misses a key of a group
// that a subgroup of it stands before in the file ("[CWB/a]" before "[CWB]").
void readEveryGroup(const QSettings& settings)
{
  settings.allKeys();
}

QTemporaryDir* gFolder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  gFolder = TvsSettingsFuzzSupport::startWithAppDataFolder(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const QString path = gFolder->filePath(QStringLiteral("config.ini"));
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      std::abort();
    file.write(bytes);
  }
  const TvsParameterMap before = defaults();
  TvsParameterMap parameters = before;
  require(fillParametersFromFile(parameters, path, QStringLiteral("https://domain")) == RET_SUCCESS);
  // Nothing is added: the reader fills only what the program asks for.
  require(parameters.keys() == before.keys());
  {
    QSettings settings(path, QSettings::IniFormat);
    readEveryGroup(settings);
    for (auto section = before.cbegin(); section != before.cend(); ++section) {
      require(parameters[section.key()].keys() == section.value().keys());
      settings.beginGroup(section.key());
      for (auto entry = section.value().cbegin(); entry != section.value().cend(); ++entry) {
        require(settings.contains(entry.key()) || parameters[section.key()][entry.key()] == entry.value());
        // A value with unquoted commas, which Qt reads as a list, is read as its text.
        require(parameters[section.key()][entry.key()].userType() != QMetaType::QStringList);
      }
      settings.endGroup();
    }
  }

  TvsParameterMap configuration;
  configuration["CWB"]["Version"] = 3;
  configuration["CWB"]["Language"] = QStringLiteral("en");
  bool hasVersion = false;
  {
    QSettings settings(path, QSettings::IniFormat);
    readEveryGroup(settings);
    settings.beginGroup(QStringLiteral("CWB"));
    hasVersion = settings.value(QStringLiteral("Version")).isValid();
    settings.endGroup();
  }
  require(loadDataConfigFromFile(configuration, path) == RET_SUCCESS);
  // A file with a version, and one Qt cannot read whole, are left byte for byte; any other
  // gets the configuration, its version with it.
  const bool left = readFile(path) == bytes;
  if (hasVersion) {
    require(left);
  } else if (!left) {
    QSettings settings(path, QSettings::IniFormat);
    readEveryGroup(settings);
    require(settings.value(QStringLiteral("CWB/Version")).isValid());
  }
  QFile::remove(path);
  return 0;
}
