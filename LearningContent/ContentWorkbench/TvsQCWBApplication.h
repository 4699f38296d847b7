#pragma once

#include "FrontendApplication/TvsQFrontendApplication.h"

class QSplashScreen;

namespace Talvessa {

class TvsOpenApiRequestBuilder;
class TvsQLearningContentDataModel;
class TvsQNetworkRequestHandler;

// The application of the authoring program: the front-end base plus the translation modules
// of the program and its editors, the connection to the content servers (request builder,
// network handler, content data model), the engine metadata and the login.
//
// Owns the builder, the handler and the data model, made by initialize and released by
// finalize (front-end base first, then builder, handler, data model). GUI thread only.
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
  // RET_SUCCESS when the author logged in; the base's code when it failed; cLoginCancelled
  // when the login was cancelled.
  virtual TvsRetCode initialize(QSplashScreen* splash, const TvsParameterMap& parameters,
                                const TvsParameterMap& dataConfig, const QString& editorName, const QString& contentId);
  // Runs the main window's event loop and returns 0. Until the program has a main window
  // there is nothing to run, and it returns 0 at once.
  int startMainLoop();
  TvsRetCode finalize() override;

  // Null outside initialize/finalize.
  TvsQLearningContentDataModel* getContentDataModel() const { return mContentDataModel; }
  TvsOpenApiRequestBuilder* getRequestBuilder() const { return mRequestBuilder; }
  TvsQNetworkRequestHandler* getNetworkRequestHandler() const { return mNetworkRequestHandler; }

private:
  TvsQLearningContentDataModel* mContentDataModel;
  TvsOpenApiRequestBuilder* mRequestBuilder;
  TvsQNetworkRequestHandler* mNetworkRequestHandler;
};

} // namespace Talvessa
