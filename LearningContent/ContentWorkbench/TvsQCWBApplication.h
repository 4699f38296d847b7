#pragma once

#include "FrontendApplication/TvsQFrontendApplication.h"

class QSplashScreen;

namespace Talvessa {

class TvsOpenApiRequestBuilder;
class TvsQCWBMainWindow;
class TvsQLearningContentDataModel;
class TvsQNetworkRequestHandler;

// The application of the authoring program: the front-end base plus the translation modules
// of the program and its editors, the connection to the content servers (request builder,
// network handler, content data model), the engine metadata and the login.
//
// Owns the builder, the handler, the data model and the main window, made by initialize and
// released by finalize (front-end base first, then main window, builder, handler, data
// model). GUI thread only.
class TvsQCWBApplication : public TvsQFrontendApplication
{
  Q_OBJECT

public:
  // The result of initialize when the author cancelled the login; the program's exit code.
  static constexpr TvsRetCode cLoginCancelled = static_cast<TvsRetCode>(2);

  TvsQCWBApplication(int& argc, char** argv);
  ~TvsQCWBApplication() override;

  using TvsQFrontendApplication::initialize;
  // Starts the base, the translations (English first) and the server connection, then runs
  // the login dialog, on which the splash screen (not owned, may be null) finishes.
  // RET_SUCCESS when the author logged in and the main window is open (on the editor that
  // editorName and contentId name, if any); the base's code when it failed; cLoginCancelled
  // when the login was cancelled (no main window then).
  virtual TvsRetCode initialize(QSplashScreen* splash, const TvsParameterMap& parameters,
                                const TvsParameterMap& dataConfig, const QString& editorName, const QString& contentId);
  // Shows the main window maximised (at least 1024 x 768), runs the event loop until the
  // last window closes and returns 0; without a main window it returns 0 at once.
  int startMainLoop();
  TvsRetCode finalize() override;

  // Null outside initialize/finalize.
  TvsQLearningContentDataModel* getContentDataModel() const { return mContentDataModel; }
  TvsOpenApiRequestBuilder* getRequestBuilder() const { return mRequestBuilder; }
  TvsQNetworkRequestHandler* getNetworkRequestHandler() const { return mNetworkRequestHandler; }
  TvsQCWBMainWindow* getMainWindow() const { return mMainWindow; }

private:
  TvsQLearningContentDataModel* mContentDataModel;
  TvsOpenApiRequestBuilder* mRequestBuilder;
  TvsQNetworkRequestHandler* mNetworkRequestHandler;
  TvsQCWBMainWindow* mMainWindow;
};

} // namespace Talvessa
