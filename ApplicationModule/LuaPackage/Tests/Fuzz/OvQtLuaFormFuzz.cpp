// Reads the input as the form file a script loads with loadUi: the file is written to a folder
// of the process's own and loaded from there (its relative paths resolve beside it), and the
// widget it gives, if any, is ended. Reports go to a buffer that each input empties; the current
// folder is the one before the load. Only a crash, a hang or a sanitizer report is a failure.
// Qt's library path is a folder of the process's own that holds every plug-in folder of Qt's but
// the Designer plug-ins, so that a form makes no web view (which would open the page a property
// names).

#include "LuaPackage/OvQtLuaBinding.h"
#include "QtIntegration/Tests/Fuzz/OvQtFuzzSupport.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "SystemPackage/OvModuleManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

QTemporaryDir* gFolder = nullptr;
std::stringbuf* gReports = nullptr;
OvFoundation::OvExceptionHandler* gHandler = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  OvFuzzing::chooseOffscreenPlatform();
  OvFuzzing::startWidgetApplication(argc, argv);
  OvFoundation::Engine::initialize();
  gFolder = OvFuzzing::newFolder();
  QCoreApplication::setLibraryPaths({OvFuzzing::pluginFolderWithoutDesigner(*gFolder)});
  OvFuzzing::keepReports(gReports, gHandler);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const QString path = gFolder->filePath(QStringLiteral("input.ui"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  const QString before = QDir::currentPath();
  delete OvApplication::loadUi(path.toStdString());
  if (QDir::currentPath() != before)
    __builtin_trap();
  gHandler->clear();
  gReports->str(std::string());
  return 0;
}
