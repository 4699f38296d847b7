#pragma once

// What the Qt-side fuzz targets share at their start and in their checks: the offscreen
// platform, one application object for the process, a folder of the process's own, the
// engine's reports kept in a buffer and Qt's messages thrown away.

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/Tests/OvTemporaryFiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdlib>
#include <sstream>

namespace OvFuzzing {

// A broken law of the code under test: the run stops there with the input that broke it.
inline void require(bool condition)
{
  if (!condition)
    __builtin_trap();
}

// The offscreen platform, unless the caller chose another one.
inline void chooseOffscreenPlatform()
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The application of the targets without widgets, kept for the whole process like the widget
// one: ended at exit, it would leave the font caches of every input that drew text unreachable.
inline void startGuiApplication(int* argc, char*** argv)
{
  chooseOffscreenPlatform();
  static QGuiApplication* application = new QGuiApplication(*argc, *argv);
  (void)application;
}

// The widget application, kept for the whole process as every widget target keeps its own: the
// offscreen platform's screens and font database are only reachable through it.
inline void startWidgetApplication(int* argc, char*** argv)
{
  static QApplication* application = new QApplication(*argc, *argv);
  (void)application;
}

// A folder of the process's own, for the files the inputs are written to, removed when the
// process ends; the run stops when none can be made.
inline QTemporaryDir* newFolder()
{
  auto* folder = new QTemporaryDir;
  if (!folder->isValid())
    std::abort();
  OvFoundation::Testing::removeAtExit(folder->path().toStdString());
  return folder;
}

// The home and the XDG folders moved into `folder`, so that nothing an input makes reaches the
// user's own.
inline void keepHomeIn(const QTemporaryDir& folder)
{
  for (const char* variable : {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
    qputenv(variable, folder.path().toUtf8());
}

// Qt's plug-in folders but the Designer one, linked into `folder`: a form then makes no web view
// (which would open the page a property names).
inline QString pluginFolderWithoutDesigner(const QTemporaryDir& folder)
{
  const QString plugins = folder.filePath(QStringLiteral("plugins"));
  QDir().mkpath(plugins);
  const QDir qtPlugins(QLibraryInfo::location(QLibraryInfo::PluginsPath));
  for (const QString& name : qtPlugins.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (name != QLatin1String("designer"))
      QFile::link(qtPlugins.filePath(name), QDir(plugins).filePath(name));
  return plugins;
}

// The engine's reports written to `reports`, one kept at a time, through `handler`; a target
// empties both for each input.
inline void keepReports(std::stringbuf*& reports, OvFoundation::OvExceptionHandler*& handler)
{
  reports = new std::stringbuf();
  handler = OvFoundation::OvExceptionHandler::create();
  handler->setOutputStream(reports);
  handler->setMaxNbExceptionsStored(1);
  OvFoundation::OvException::registerHandler(handler, OvFoundation::OvException::getType());
}

// Qt's messages thrown away: a run would spend its time writing them.
inline void discardQtMessages()
{
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

} // namespace OvFuzzing
