// The authoring program: reads its command line and settings, shows the splash screen, logs
// the author in and runs the main window. Exit code 0 after a normal run, 2 when the login
// was cancelled, otherwise the code the application's start failed with.

#include "ContentWorkbench/TvsCWBStartup.h"
#include "ContentWorkbench/TvsQCWBApplication.h"
#include "SceneTypesPackage/OvGraphicsLibrary.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QPixmap>
#include <QSplashScreen>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

using namespace Talvessa;

int main(int argc, char** argv)
{
  // Arguments arrive as UTF-8; the program path is examined like the others.
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << QString::fromUtf8(argv[i]);
  QTextStream out(stdout);
  const TvsCWBArguments parsed = parseArguments(arguments, out);

  // The program draws nothing through OpenGL, neither its own windows nor an engine view:
  // its widgets paint into plain raster windows (Qt loads no GL driver for them), and the
  // engine reads the GPU only if something ever asks for it.
  QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
  OvGraphics::OvGraphicsLibrary::setGPUInformationReadAtStart(false);

  auto* application = new TvsQCWBApplication(argc, argv);

  auto* splash = new QSplashScreen(QPixmap(QStringLiteral(":/Talvessa/Splashscreen")));
  splash->show();

  TvsParameterMap parameters = buildDefaultParameters();
  const QString domain = readRegistryDomain();
  fillParametersFromFile(parameters, settingsFilePath(), domain);
  selectFinalOpenApi(parameters, parsed.isProduction);

  const TvsParameterMap dataConfig = buildDefaultDataConfig();
  loadDataConfigFromFile(dataConfig,
                         parameters.value(QStringLiteral("CWB")).value(QStringLiteral("UserConfig")).toString());

  int code = application->initialize(splash, parameters, dataConfig, parsed.editorName, parsed.contentId);
  if (code == RET_SUCCESS)
    code = application->startMainLoop();

  delete splash;
  // Only what the program itself put on the clipboard goes: clearing it took away what the
  // author had copied in another program.
  if (QApplication::clipboard()->ownsClipboard())
    QApplication::clipboard()->clear(QClipboard::Clipboard);
  application->finalize();
  delete application;
  return code;
}
