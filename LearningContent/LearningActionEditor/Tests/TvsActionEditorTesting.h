#pragma once

// What the activity editor's tests share: the editor, 1200 x 800 and shown, over a data model
// that reaches the test content server on 127.0.0.1, with spies on its names and notices.

#include "LearningActionEditor/TvsQLearningActionEditorWidget.h"

#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "Support/TvsServerAddresses.h"
#include "Support/TvsTestContentServer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace Talvessa {
namespace Testing {

class ActionEditorTest : public ::testing::Test
{
protected:
  // A data model of its own and the editor over it, shown, with the spies on its names and
  // notices; called while no editor is left over the model it replaces.
  void makeEditor()
  {
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
    mEditor = std::make_unique<TvsQLearningActionEditorWidget>(mModel.get(), nullptr);
    mNames = std::make_unique<QSignalSpy>(mEditor.get(), &TvsQContentEditorWidgetInterface::widgetNameChangeRequested);
    mNotices = std::make_unique<QSignalSpy>(mEditor.get(), &TvsQContentEditorWidgetInterface::notifyInformation);
    mEditor->resize(1200, 800);
    mEditor->show();
  }

  void SetUp() override
  {
    ASSERT_TRUE(mServer.start());
    mServer.addUser("author", "pw", "token-1", "/users/1");
    pointAtEveryKind(mBuilder, mServer);
    mHandler.initialize();
    mHandler.setAuthCredentials("token-1", "/users/1");
    makeEditor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mEditor.get()));
    // The materialization editor's request for the list of learning materials.
    ASSERT_TRUE(mServer.waitForRequests(1, 30000));
    mServer.clearRequests();
  }

  void TearDown() override
  {
    mNames.reset();
    mNotices.reset();
    mEditor.reset();
    mModel.reset();
  }

  TvsQLearningAction* shown() { return mModel->getStore<TvsQLearningAction>()->findLocalCopy(mEditor->getContentId()); }
  QTreeWidget* tree() { return mEditor->findChild<QTreeWidget*>("mLearningActionTree"); }

  // English shows the ontology's names as words, their underscores as spaces: the author finds
  // a category by that text, and the name filed is the ontology's.
  static QString storedName(const QString& shown) { return QString(shown).replace(QLatin1Char(' '), QLatin1Char('_')); }

  // The ontology's names of the categories ticked.
  QStringList checkedItems()
  {
    QStringList names;
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
      if ((*it)->checkState(0) == Qt::Checked)
        names.append(storedName((*it)->text(0)));
    return names;
  }

  TvsTestContentServer mServer;
  TvsOpenApiRequestBuilder mBuilder;
  TvsQNetworkRequestHandler mHandler;
  std::unique_ptr<TvsQLearningContentDataModel> mModel;
  std::unique_ptr<TvsQLearningActionEditorWidget> mEditor;
  std::unique_ptr<QSignalSpy> mNames;
  std::unique_ptr<QSignalSpy> mNotices;
};

} // namespace Testing
} // namespace Talvessa
