#pragma once

// The start of the targets that read the program's settings files.

#include "ObjectPackage/Tests/OvTemporaryFiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace TvsSettingsFuzzSupport {

// The application object, never deleted (it lives as long as the process), and a folder of the
// process's own for the settings files (removed when the process ends), which is also the application-data folder the reader
// resolves "%APPDATA%" against.
inline QTemporaryDir* startWithAppDataFolder(int* argc, char*** argv)
{
  new QCoreApplication(*argc, *argv);
  auto* folder = new QTemporaryDir();
  if (!folder->isValid())
    std::abort();
  OvFoundation::Testing::removeAtExit(folder->path().toStdString());
  qputenv("APPDATA", folder->path().toUtf8());
  return folder;
}

} // namespace TvsSettingsFuzzSupport
