/*
 * Builds the objects the program runs on, each after the ones it needs: the request builder with
 * its server addresses, the network handler, the data model that takes both, then the login dialog
 * and, once that is accepted, the main window. The FinalOpenAPI section of the parameters supplies
 * the builder's addresses and the login's. startMainLoop() only has a window to show after
 * initialize() returned RET_SUCCESS. finalize() takes the objects down again and also copes with a
 * start that stopped halfway.
 */
#include "ContentWorkbench/TvsQCWBApplication.h"

#include "ContentWorkbench/TvsCWBStartup.h"
#include "ContentWorkbench/TvsQCWBLoginWidget.h"
#include "ContentWorkbench/TvsQCWBMainWindow.h"
#include "ContentWorkbench/TvsQCWBSessionRenewal.h"
#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"
#include "SystemPackage/OvLoadMetaData.h"
#include "QtIntegration/OvQtConversions.h"
#include "ObjectPackage/OvURL.h"

#include <QScreen>
#include <QSplashScreen>

namespace Talvessa {

namespace {

// The translation modules of the program and of its editor libraries, in loading order.
const char* const cTranslationModules[] = {"ContentWorkbench",        "TvsEditionToolsCommon",
                                           "TvsLearningActionEditor", "TvsLearningActionMaterializationEditor",
                                           "TvsLearningGraphEditor",  "TvsSmartLearningAtomEditor"};

// Ties a key of the FinalOpenAPI section to the data type whose requests go to that server.
// OpenApiAuthServer has no entry below: its address goes to the login dialog instead of the
// builder.
struct ServerKey
{
  const char* key;
  DataType type;
};

// In the order the builder receives them.
const ServerKey cServerKeys[] = {{"OpenApiLMServer", DT_LEARNING_MATERIAL},
                                 {"OpenApiLAServer", DT_LEARNING_ACTION},
                                 {"OpenApiLGServer", DT_LEARNING_GRAPH},
                                 {"OpenApiSLAServer", DT_SMART_LEARNING_ATOM}};

} // namespace

TvsQCWBApplication::TvsQCWBApplication(int& argc, char** argv)
  : TvsQFrontendApplication(argc, argv)
  , mContentDataModel(nullptr)
  , mRequestBuilder(nullptr)
  , mNetworkRequestHandler(nullptr)
  , mMainWindow(nullptr)
{
}

TvsQCWBApplication::~TvsQCWBApplication() = default;

TvsRetCode TvsQCWBApplication::initialize(QSplashScreen* splash, const TvsParameterMap& parameters,
                                          const TvsParameterMap& dataConfig, const QString& editorName,
                                          const QString& contentId)
{
  const TvsRetCode baseResult = TvsQFrontendApplication::initialize(parameters, dataConfig);
  // Nothing of this class exists yet at this point, so the members are still null when finalize()
  // runs after a failed start.
  if (baseResult != RET_SUCCESS)
    return baseResult;

  TvsQFrontendApplicationLanguageManager* languageManager = getLanguageManager();
  if (languageManager) {
    for (const char* module : cTranslationModules)
      languageManager->addModule(QLatin1String(module));
    // The language the author chose at the last login, English the first time.
    languageManager->setLanguage(getConfiguredLanguage());
  }

  // Without this section the builder is given no addresses and the login dialog gets an empty one.
  const auto finalOpenApi = parameters.constFind(QStringLiteral("FinalOpenAPI"));
  mRequestBuilder = new TvsOpenApiRequestBuilder();
  if (finalOpenApi != parameters.constEnd())
    for (const ServerKey& server : cServerKeys)
      mRequestBuilder->setServerUrl(finalOpenApi->value(QLatin1String(server.key)).toString(), server.type);

  mNetworkRequestHandler = new TvsQNetworkRequestHandler();
  mNetworkRequestHandler->initialize();

  mContentDataModel = new TvsQLearningContentDataModel(mNetworkRequestHandler, mRequestBuilder);

  OvFoundation::OvURL metadataUrl;
  metadataUrl.fromLocalPath(
      OvApplication::toOvString(getDataDir().absolutePath() + QStringLiteral("/Metadata/Talvessa.kmd")));
  OvFoundation::loadMetaData(metadataUrl);

  QString authServer;
  if (finalOpenApi != parameters.constEnd())
    authServer = finalOpenApi->value(QStringLiteral("OpenApiAuthServer")).toString();

  // Names the place of the address for the login's notice, for example "[ProductionOpenAPI]
  // OpenApiAuthServer", or "[StageOpenAPI or ProductionOpenAPI] OpenApiAuthServer" when both
  // sections hold the same servers.
  const QString authServerKey = QStringLiteral("[") + finalOpenApiSection(parameters) + QStringLiteral("] ") +
                                QStringLiteral("OpenApiAuthServer");
  auto* loginDialog = new TvsQCWBLoginWidget(mNetworkRequestHandler, authServer, languageManager, nullptr);
  loginDialog->setAuthServerSource(settingsFilePath(), authServerKey);
  // Shown before the splash screen finishes on it: finish() waits until its window is on
  // screen, for up to a second when it is not shown yet.
  loginDialog->show();
  if (splash)
    splash->finish(loginDialog);
  // Stands unless the dialog is accepted; mMainWindow then stays null as well.
  TvsRetCode result = cLoginCancelled;
  if (loginDialog->exec() == QDialog::Accepted) {
    mMainWindow = new TvsQCWBMainWindow(mContentDataModel, nullptr, Qt::WindowFlags());
    mMainWindow->setWindowTitle(QCoreApplication::translate("TvsQCWBApplication", "TaLVeSSa Content Workbench"));
    mMainWindow->initialize(this, editorName, contentId);
    // A server that restarts forgets the session: the login is offered again over the window,
    // the author's unsaved work kept.
    auto* renewal = new TvsQCWBSessionRenewal(mNetworkRequestHandler, authServer, languageManager, mMainWindow);
    renewal->setAuthServerSource(settingsFilePath(), authServerKey);
    result = RET_SUCCESS;
  }
  // The dialog was created without a parent, so no other object deletes it.
  delete loginDialog;
  return result;
}

int TvsQCWBApplication::startMainLoop()
{
  if (!mMainWindow)
    return 0;
  // The size the window keeps where no window manager maximizes it: the screen's free area.
  if (const QScreen* screen = mMainWindow->screen())
    mMainWindow->resize(mMainWindow->size().expandedTo(screen->availableGeometry().size()));
  mMainWindow->showMaximized();
  QCoreApplication::processEvents();
  // The loop's own result is dropped: a normal run ends with 0 whatever code the loop was left
  // with.
  exec();
  return 0;
}

TvsRetCode TvsQCWBApplication::finalize()
{
  // The base class's result is kept and returned only after the members are released, so a failure
  // there does not cut the cleanup short.
  const TvsRetCode result = TvsQFrontendApplication::finalize();

  // The window goes first, since it was built on the data model and the session renewal on the
  // network handler. Each pointer is set to null after its deletion, so a later call does not
  // delete it twice.
  if (mMainWindow) {
    mMainWindow->releaseMainWidget();
    delete mMainWindow;
    mMainWindow = nullptr;
  }
  delete mRequestBuilder;
  mRequestBuilder = nullptr;
  if (mNetworkRequestHandler) {
    mNetworkRequestHandler->finalize();
    delete mNetworkRequestHandler;
    mNetworkRequestHandler = nullptr;
  }
  delete mContentDataModel;
  mContentDataModel = nullptr;
  return result;
}

} // namespace Talvessa
