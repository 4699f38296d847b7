// Reads arbitrary bytes as a GPU rules file. Any outcome but a crash, a hang or a sanitizer
// report is acceptable, as long as the contracts below hold.

#include "QtIntegration/OvGPURules.h"

#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "SystemPackage/OvModuleManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {

void require(bool condition)
{
  if (!condition)
    std::abort();
}

QTemporaryDir* gFolder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  static QCoreApplication* application = new QCoreApplication(*argc, *argv);
  (void)application;
  OvFoundation::Engine::initialize();
  gFolder = new QTemporaryDir;
  OvFoundation::Testing::removeAtExit(gFolder->path().toStdString());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString path = QDir(gFolder->path()).filePath(QStringLiteral("rules.xml"));
  {
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  using OvFoundation::OvApplicationSettingsManager;
  OvApplicationSettingsManager::resetApplicationSettings();
  OvApplicationSettingsManager::addOrUpdateSetting("FuzzProbe", 5);
  OvApplicationSettingsManager::msGPUSkinningEnabled = false;
  QString error;
  QMap<QString, QString> information;
  const bool read = OvApplication::readSettings(path, &error, &information);
  // A refused file says why and changes nothing; a read one hands back the four strings.
  if (!read) {
    require(!error.isEmpty());
    require(!OvApplicationSettingsManager::msGPUSkinningEnabled);
  } else {
    require(information.size() == 4);
  }
  return 0;
}
