#pragma once

// What the tests that run the content server program beside an author's main widget share (two
// programs saving one activity, a server that restarts): the program started on a data folder of
// its own with the sample scenario, the author logged in to it through a request handler and a
// request builder, the data model and the main widget over them, and the author's gestures on the
// sample's activity.

#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"
#include "EditionToolsCommon/TvsQDataElementListWidget.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "Support/TvsContentServerProcess.h"
#include "Support/TvsEventLoopWaiting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkProxy>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

namespace Talvessa {
namespace Testing {

// The sample scenario "Fractions: first steps".
inline QString sampleScenarioId()
{
  return QStringLiteral("5a0000000000000000000001");
}

// The sample scenario's objective "Halves and quarters".
inline QString sampleObjectiveId()
{
  return QStringLiteral("5b0000000000000000000001");
}

// The sample scenario's "Fold paper strips", an activity of "Halves and quarters".
inline QString sampleActionId()
{
  return QStringLiteral("5c0000000000000000000001");
}

class TvsCWBServerProgramTest : public ::testing::Test
{
protected:
  TvsCWBServerProgramTest(QString user, QString password)
    : mUser(std::move(user))
    , mPassword(std::move(password))
  {
  }

  // The server program with the author's account, the author logged in, and the main widget
  // shown over the data model; a fatal failure when the server does not start.
  void SetUp() override
  {
    if (!(TVS_CWB_HAS_LEARNING_ACTION_EDITOR))
      GTEST_SKIP() << "the learning-action editor is not part of the build";
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    ASSERT_TRUE(mData.isValid());
    mServer = std::make_unique<TvsContentServerProcess>(mData.path(), mUser, mPassword);
    ASSERT_TRUE(mServer->start()) << mServer->getOutput().constData();
    mHandler.initialize();
    const QJsonObject credentials = mServer->logIn();
    mHandler.setAuthCredentials(credentials.value(QStringLiteral("user_token")).toString(),
                                credentials.value(QStringLiteral("user_path")).toString());
    mBuilder.setServerUrl(mServer->getServerUrl("lg"), DT_LEARNING_GRAPH);
    mBuilder.setServerUrl(mServer->getServerUrl("sla"), DT_SMART_LEARNING_ATOM);
    mBuilder.setServerUrl(mServer->getServerUrl("la"), DT_LEARNING_ACTION);
    mBuilder.setServerUrl(mServer->getServerUrl("lm"), DT_LEARNING_MATERIAL);
    mModel = std::make_unique<TvsQLearningContentDataModel>(&mHandler, &mBuilder);
    mWidget = std::make_unique<TvsQCWBMainWidget>(mModel.get());
    mWidget->resize(1024, 768);
    mWidget->show();
  }

  void TearDown() override
  {
    if (mWidget)
      mWidget->closeAllTabs();
    mWidget.reset();
    mModel.reset();
    mHandler.finalize();
  }

  // The activity editor, open on the sample's activity once it has come from the server; its
  // notices are collected in mNotices. Null when it did not come.
  QWidget* openTheActivity()
  {
    mWidget->openLearningActionEditor(sampleActionId());
    QWidget* editor = nullptr;
    const bool shown = waitUntil([&] {
      editor = mWidget->findChild<QWidget*>(QStringLiteral("TvsQLearningActionEditorWidget"));
      return editor != nullptr && mModel->getStore<TvsQLearningAction>()->hasBaseElement(sampleActionId()) &&
             label(editor, "mDescriptionWidget")->findChild<QPushButton*>(QStringLiteral("mEditButton"))->isVisible();
    });
    if (!shown)
      return nullptr;
    QApplication::processEvents();
    QObject::connect(qobject_cast<TvsQContentEditorWidgetInterface*>(editor),
                     &TvsQContentEditorWidgetInterface::notifyInformation,
                     [this](const QString& message) { mNotices.append(message); });
    return editor;
  }

  // Opens a new objective's editor and finds its browser of activities and that browser's rows,
  // once the browser lists some.
  void openANewObjective(QWidget*& editor, TvsQDataElementListWidget*& browser, QListWidget*& rows)
  {
    mWidget->openSmartLearningAtomEditor(QString());
    editor = mWidget->findChild<QWidget*>(QStringLiteral("TvsQSmartLearningAtomEditorWidget"));
    ASSERT_NE(editor, nullptr);
    browser = editor->findChild<TvsQDataElementListWidget*>(QStringLiteral("mLearningActionBrowser"));
    ASSERT_NE(browser, nullptr);
    rows = browser->findChild<QListWidget*>(QStringLiteral("mListWidget"));
    ASSERT_TRUE(waitUntil([&] { return rows->count() > 0; }, 60000)) << "the browser listed no activity";
  }

  static TvsQEditableLabelWidget* label(QWidget* editor, const char* name)
  {
    return editor->findChild<TvsQEditableLabelWidget*>(QLatin1String(name));
  }

  // Edits the label as the author does: its edit button, the text typed over the old one,
  // its OK button.
  static void type(TvsQEditableLabelWidget* widget, const QString& text)
  {
    QTest::mouseClick(widget->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
    auto* edit = widget->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Each character as a keyboard of its language sends it (QTest spells only Latin-1 keys):
    // one outside the basic plane, such as an emoji, in one event with both its halves, which a
    // line edit drops when they come apart.
    for (int i = 0; i < text.size(); ++i) {
      const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
      const QString character = text.mid(i, pair ? 2 : 1);
      if (pair)
        ++i;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
      QApplication::sendEvent(edit, &press);
      QApplication::sendEvent(edit, &release);
    }
    QTest::mouseClick(widget->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
  }

  // Clicks the editor's save button; the notice that answered it, or empty.
  QString save(QWidget* editor)
  {
    const int before = mNotices.size();
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("mSaveButton")), Qt::LeftButton);
    if (!waitUntil([&] { return mNotices.size() > before; }, 60000))
      return QString();
    return mNotices.last();
  }

  const QString mUser;
  const QString mPassword;
  QTemporaryDir mData;
  std::unique_ptr<TvsContentServerProcess> mServer;
  TvsQNetworkRequestHandler mHandler;
  TvsOpenApiRequestBuilder mBuilder;
  std::unique_ptr<TvsQLearningContentDataModel> mModel;
  std::unique_ptr<TvsQCWBMainWidget> mWidget;
  QStringList mNotices;
};

} // namespace Testing
} // namespace Talvessa
