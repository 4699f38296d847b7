#pragma once

// What the window tests of the workbench share (the authoring, the screen fit, the save-all
// and the look tests): an author logged in to the in-process content server that holds the
// sample scenario, through a request handler and a request builder pointed at that server,
// and the fixtures that hold that session.

#include "ContentServer/TvsContentStore.h"
#include "ContentServer/TvsSampleScenario.h"
#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "ContentWorkbench/TvsQCWBMainWindow.h"
#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "Support/TvsTestContentServer.h"
#include "Support/TvsServerAddresses.h"

#include <gtest/gtest.h>

#include <QNetworkProxy>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace Talvessa {
namespace Testing {

// Starts the server with the account "author" (password "pw") holding token and userPath and
// every element of the sample scenario, whose identifiers it appends to ids by kind; points
// the builder at the server's four kinds and initialises the handler with the author's
// credentials. False, with nothing else done, when the server does not start.
inline bool startSampleSession(TvsTestContentServer& server, QStringList (&ids)[TvsContentStore::eNbKinds],
                               TvsOpenApiRequestBuilder& builder, TvsQNetworkRequestHandler& handler,
                               const QString& token, const QString& userPath)
{
  if (!server.start())
    return false;
  server.addUser(QStringLiteral("author"), QStringLiteral("pw"), token, userPath);
  const TvsTestContentServer::Kind kinds[] = {
      TvsTestContentServer::LearningGraphs, TvsTestContentServer::SmartLearningAtoms,
      TvsTestContentServer::LearningActions, TvsTestContentServer::LearningMaterials};
  for (const auto& element : TvsSampleScenario::getElements()) {
    server.setElement(kinds[element.first], element.second);
    ids[element.first].append(element.second.value(QStringLiteral("_id")).toString());
  }
  Talvessa::Testing::pointAtEveryKind(builder, server);
  handler.initialize();
  handler.setAuthCredentials(token, userPath);
  return true;
}

// A fixture holding that session: the server, the identifiers of the sample's elements by
// kind, the builder, the handler and the data model a test builds over them.
template <class Base = ::testing::Test> class TvsCWBSampleSessionTest : public Base
{
protected:
  // Starts the session of the account "author" with the token "token-1" and the user path
  // "users/author"; a fatal failure when the server does not start.
  void startSession()
  {
    ASSERT_TRUE(startSampleSession(mServer, mIds, mBuilder, mHandler, QStringLiteral("token-1"),
                                   QStringLiteral("users/author")));
  }
  void startModel() { mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder); }
  void endSession()
  {
    mModel.reset();
    mHandler.finalize();
  }

  TvsTestContentServer mServer;
  QStringList mIds[TvsContentStore::eNbKinds];
  TvsOpenApiRequestBuilder mBuilder;
  TvsQNetworkRequestHandler mHandler;
  std::unique_ptr<TvsQLearningContentDataModel> mModel;
};

// The fixture of the window tests, which drive all three editors: skipped when one of them is
// not part of the build; otherwise the session, reached with no proxy in the way, and the
// data model over it. A test's own SetUp calls this one first and stops when it skipped or
// failed.
template <class Base = ::testing::Test> class TvsCWBEditorsSessionTest : public TvsCWBSampleSessionTest<Base>
{
protected:
  void SetUp() override
  {
    if (!(TVS_CWB_HAS_LEARNING_GRAPH_EDITOR && TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR &&
          TVS_CWB_HAS_LEARNING_ACTION_EDITOR))
      GTEST_SKIP() << "the editors are not part of the build";
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    ASSERT_NO_FATAL_FAILURE(this->startSession());
    this->startModel();
  }
  void TearDown() override { this->endSession(); }
  // Whether the test goes on after this fixture's SetUp.
  bool started() const { return !this->IsSkipped() && !this->HasFatalFailure(); }
};

// The editors' session in a main widget of the size given, shown; its tabs are closed and
// the widget deleted after the test.
class TvsCWBMainWidgetTest : public TvsCWBEditorsSessionTest<>
{
protected:
  explicit TvsCWBMainWidgetTest(const QSize& pSize)
    : mSize(pSize)
  {
  }
  void SetUp() override
  {
    TvsCWBEditorsSessionTest::SetUp();
    if (!started())
      return;
    mWidget = new TvsQCWBMainWidget(mModel.get());
    mWidget->resize(mSize);
    mWidget->show();
  }
  void TearDown() override
  {
    if (mWidget)
      mWidget->closeAllTabs();
    delete mWidget;
    TvsCWBEditorsSessionTest::TearDown();
  }

  // The fixture's editors in a main window, as the program shows them: the window takes the
  // session's own main widget (mWidget) for the time of the scope, shown at pSize, and gives
  // it up at the end, mWidget then null.
  class InAWindow
  {
  public:
    InAWindow(TvsCWBMainWidgetTest& pTest, const QSize& pSize)
      : mTest(pTest)
      , mWindow(pTest.mModel.get())
    {
      delete mTest.mWidget;
      mTest.mWidget = mWindow.getMainWidget();
      mWindow.setCentralWidget(mTest.mWidget);
      mWindow.resize(pSize);
      mWindow.show();
    }
    ~InAWindow()
    {
      mWindow.releaseMainWidget();
      mTest.mWidget = nullptr;
    }
    TvsQCWBMainWindow& window() { return mWindow; }

  private:
    TvsCWBMainWidgetTest& mTest;
    TvsQCWBMainWindow mWindow;
  };

  const QSize mSize;
  TvsQCWBMainWidget* mWidget = nullptr;
};

} // namespace Testing
} // namespace Talvessa
