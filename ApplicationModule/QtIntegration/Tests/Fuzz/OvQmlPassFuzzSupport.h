#pragma once

// The start of the QML pass targets.

#include "OvQtFuzzSupport.h"

#include "QtIntegration/OvQmlPass.h"
#include "SystemPackage/OvModuleManager.h"

#include <QTemporaryDir>

namespace OvFuzzing {

// The offscreen platform whatever the caller's display (it opens no URL outside the process),
// no QML disk cache, the home and XDG folders in a folder of the process's own (which it gives
// back), the widget application, the engine and the QML pass class.
inline QTemporaryDir* startQmlPass(int* argc, char*** argv)
{
  QTemporaryDir* folder = newFolder();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QML_DISABLE_DISK_CACHE", "1");
  keepHomeIn(*folder);
  startWidgetApplication(argc, argv);
  OvFoundation::Engine::initialize();
  if (OvApplication::OvQmlPass::msType == nullptr)
    OvApplication::OvQmlPass::initializeClass();
  return folder;
}

} // namespace OvFuzzing
