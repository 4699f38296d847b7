#pragma once

// What the objective editor's tests share: identifiers and activity records as the server holds
// them, and a fixture showing the editor over a data model that reaches the test content
// server on 127.0.0.1.

#include "SmartLearningAtomEditor/TvsQSmartLearningAtomEditorWidget.h"

#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QListWidget>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace Talvessa {
namespace Testing {

// An element identifier of 24 hexadecimal digits.
inline QString hexId(int n)
{
  return QStringLiteral("%1").arg(n, 24, 16, QLatin1Char('0'));
}

// An activity as the server holds it, naming the given objectives.
inline QJsonObject actionJson(const QString& id, const QString& name, const QStringList& atoms)
{
  TvsQLearningAction action;
  action.initialize(id);
  action.setName(name);
  for (const QString& atom : atoms)
    action.addSmartLearningAtom(atom);
  return action.getData();
}

class AtomEditorTest : public ::testing::Test
{
protected:
  using Server = TvsTestContentServer;

  void SetUp() override
  {
    ASSERT_TRUE(mServer.start());
    mServer.addUser(QStringLiteral("author"), QStringLiteral("pw"), QStringLiteral("token-1"),
                    QStringLiteral("user-1"));
    mBuilder.setServerUrl(mServer.serverUrl(Server::SmartLearningAtoms), DT_SMART_LEARNING_ATOM);
    mBuilder.setServerUrl(mServer.serverUrl(Server::LearningActions), DT_LEARNING_ACTION);
    mHandler.initialize();
    mHandler.setAuthCredentials(QStringLiteral("token-1"), QStringLiteral("user-1"));
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
    ASSERT_TRUE(mFolder.isValid());
  }

  // Shown, with its browser filled from the server; the requests so far are forgotten.
  std::unique_ptr<TvsQSmartLearningAtomEditorWidget> makeEditor()
  {
    QSignalSpy lists(mModel.get(), &TvsQLearningContentDataModel::anonymousLearningActionsUpdated);
    auto editor = std::make_unique<TvsQSmartLearningAtomEditorWidget>(mModel.get(), nullptr);
    editor->resize(1000, 600);
    editor->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    EXPECT_TRUE(waitUntil([&]() { return lists.count() == 1; }));
    mServer.clearRequests();
    return editor;
  }

  // Opens an atom of the server as the application does, and waits for all its rows.
  void openAtom(TvsQSmartLearningAtomEditorWidget& editor, const QString& id, int rowCount)
  {
    editor.initialize(id);
    QWidget* nameBox = editor.findChild<QWidget*>(QStringLiteral("mNameBox"));
    EXPECT_TRUE(waitUntil([&]() { return nameBox->isVisible() && rows(editor)->count() == rowCount; }));
    EXPECT_EQ(editor.getContentId(), id);
    EXPECT_EQ(rows(editor)->count(), rowCount);
  }

  static QListWidget* rows(QWidget& editor)
  {
    return editor.findChild<QListWidget*>(QStringLiteral("mLearningActionsList"));
  }

  Server mServer;
  TvsOpenApiRequestBuilder mBuilder;
  TvsQNetworkRequestHandler mHandler;
  std::unique_ptr<TvsQLearningContentDataModel> mModel;
  QTemporaryDir mFolder;
};

} // namespace Testing
} // namespace Talvessa
