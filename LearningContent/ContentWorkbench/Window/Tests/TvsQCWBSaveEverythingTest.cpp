// "Save Everything (server)" with real editors against the in-process content server: the
// author changes what the editors show, presses the button, and the server receives one
// request per changed element, learning actions first and graphs last.

#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "ContentWorkbench/TvsQCWBMainWindow.h"
#include "EditionToolsCommon/TvsQNotifyDialog.h"
#include "LearningActionEditor/TvsQLearningActionEditorWidget.h"

#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "Core/TvsQSmartLearningAtom.h"
#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "Support/TvsSentRequests.h"
#include "Support/TvsTestContentServer.h"
#include "ContentWorkbench/Tests/TvsCWBSampleSession.h"
#include "Support/TvsEventLoopWaiting.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Talvessa;

namespace {

const QString cToken = QStringLiteral("token-1");
const QString cUserPath = QStringLiteral("users/author");

using Talvessa::Testing::waitUntil;

// Answers the save prompts in turn with the next button of the list, and keeps their texts.
class PromptAnswers
{
public:
  explicit PromptAnswers(QList<QMessageBox::StandardButton> answers)
    : mAnswers(std::move(answers))
  {
    QObject::connect(&mTimer, &QTimer::timeout, [this]() { poll(); });
    mTimer.start(10);
  }
  const QStringList& texts() const { return mTexts; }

private:
  void poll()
  {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box == mAnswered)
      return;
    mAnswered = box;
    mTexts.append(box->text());
    const QMessageBox::StandardButton answer = mAnswers.isEmpty() ? QMessageBox::Cancel : mAnswers.takeFirst();
    QTest::mouseClick(box->button(answer), Qt::LeftButton);
  }

  QList<QMessageBox::StandardButton> mAnswers;
  QStringList mTexts;
  QPointer<QMessageBox> mAnswered;
  QTimer mTimer;
};

// A server on 127.0.0.1 that takes every request and never answers; the connections stay open
// until it ends.
class SilentServer
{
public:
  SilentServer()
  {
    QObject::connect(&mServer, &QTcpServer::newConnection, [this]() {
      while (QTcpSocket* socket = mServer.nextPendingConnection())
        mHeld.append(socket);
    });
  }
  ~SilentServer() { qDeleteAll(mHeld); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  bool listen() { return mServer.listen(QHostAddress::LocalHost); }
  QString url(const char* path) const
  {
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(mServer.serverPort()).arg(QLatin1String(path));
  }

private:
  QTcpServer mServer;
  QList<QTcpSocket*> mHeld;
};

class TvsQCWBSaveEverythingTest : public Talvessa::Testing::TvsCWBMainWidgetTest
{
protected:
  TvsQCWBSaveEverythingTest()
    : TvsCWBMainWidgetTest(QSize(1280, 900))
  {
  }

  // Opens the element as the author would from the "+" menu's kinds, and waits until its
  // editor shows it.
  TvsQContentEditorWidgetInterface* open(DataType kind, const QString& id)
  {
    mWidget->contentEditionRequestedSlot(kind, id);
    TvsQContentEditorWidgetInterface* editor = mWidget->findEditorWidget(id);
    if (editor)
      waitUntil([editor]() { return editor->findChild<TvsQEditableLabelWidget*>() != nullptr; });
    QTest::qWait(300);
    return editor;
  }

  // Renames the element shown by the editor through its name label, as the author does.
  static bool rename(QWidget* editor, const QString& name)
  {
    auto* label = editor->findChild<TvsQEditableLabelWidget*>();
    if (!label)
      return false;
    auto* edit = label->findChild<QPushButton*>(QStringLiteral("mEditButton"));
    auto* line = label->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
    auto* ok = label->findChild<QPushButton*>(QStringLiteral("mOkButton"));
    if (!edit || !line || !ok)
      return false;
    QTest::mouseClick(edit, Qt::LeftButton);
    line->selectAll();
    QTest::keyClicks(line, name);
    QTest::mouseClick(ok, Qt::LeftButton);
    return true;
  }

  QString noticeText() const
  {
    const auto* notice = mWidget->getNotice();
    return notice && notice->isVisible() ? notice->findChild<QLabel*>(QStringLiteral("mNotificationText"))->text()
                                         : QString();
  }

  // Hides the notice shown, so that the next one is told from it.
  void closeNotice()
  {
    if (auto* notice = mWidget->getNotice())
      notice->hide();
  }

  void pressSaveEverything()
  {
    QTest::mouseClick(mWidget->findChild<QPushButton*>(QStringLiteral("mSaveEverythingButton")), Qt::LeftButton);
  }
};

TEST_F(TvsQCWBSaveEverythingTest, SendsEachChangedElementOnceActionsThenAtomsThenGraphs)
{
  const QString graphId = mIds[TvsContentStore::eLearningGraphs].value(0);
  const QString atomId = mIds[TvsContentStore::eSmartLearningAtoms].value(0);
  const QString actionId = mIds[TvsContentStore::eLearningActions].value(0);
  // Opened in the opposite order of the saves, so that page order cannot pass for it.
  TvsQContentEditorWidgetInterface* graph = open(DT_LEARNING_GRAPH, graphId);
  TvsQContentEditorWidgetInterface* atom = open(DT_SMART_LEARNING_ATOM, atomId);
  TvsQContentEditorWidgetInterface* action = open(DT_LEARNING_ACTION, actionId);
  ASSERT_TRUE(graph && atom && action);
  ASSERT_TRUE(rename(graph, QStringLiteral("Renamed graph")));
  ASSERT_TRUE(rename(atom, QStringLiteral("Renamed atom")));
  ASSERT_TRUE(rename(action, QStringLiteral("Renamed action")));

  mServer.clearRequests();
  TvsSentRequests order(mHandler);
  QTest::mouseClick(mWidget->findChild<QPushButton*>(QStringLiteral("mSaveEverythingButton")), Qt::LeftButton);
  const QStringList sentOrder = order.lines();
  ASSERT_EQ(sentOrder.size(), 3);
  EXPECT_TRUE(sentOrder[0].startsWith("PUT /la/")) << qPrintable(sentOrder[0]);
  EXPECT_TRUE(sentOrder[1].startsWith("PUT /sla/")) << qPrintable(sentOrder[1]);
  EXPECT_TRUE(sentOrder[2].startsWith("PUT /lg/")) << qPrintable(sentOrder[2]);
  ASSERT_TRUE(mServer.waitForRequests(3, 30000));
  QTest::qWait(200);
  QList<QByteArray> sent;
  QList<QByteArray> bodies;
  for (const TvsTestContentServer::ReceivedRequest& request : mServer.requests()) {
    if (request.method == "GET")
      continue;
    sent << request.method + " " + request.path;
    bodies << request.body;
    EXPECT_EQ(request.header("X-User-Token"), cToken.toUtf8());
    EXPECT_EQ(request.header("X-User-Path"), cUserPath.toUtf8());
  }
  // The server receives each once, whatever order the connections deliver them in.
  ASSERT_EQ(sent.size(), 3) << sent.join(", ").constData();
  const auto bodyOf = [&](const char* prefix) {
    QByteArray body;
    for (int i = 0; i < sent.size(); ++i)
      if (sent[i].startsWith(prefix))
        body += bodies[i];
    return body;
  };
  EXPECT_TRUE(bodyOf("PUT /la/").contains("Renamed action"));
  EXPECT_TRUE(bodyOf("PUT /sla/").contains("Renamed atom"));
  EXPECT_TRUE(bodyOf("PUT /lg/").contains("Renamed graph"));

  // Nothing changed since: once the replies are in, a second press sends nothing (a commit
  // still unconfirmed when the button is pressed again goes out again, by design).
  ASSERT_TRUE(waitUntil([&] {
    return !mModel->getStore<TvsQLearningAction>()->isCommitInFlight(actionId) &&
           !mModel->getStore<TvsQSmartLearningAtom>()->isCommitInFlight(atomId) &&
           !mModel->getStore<TvsQLearningGraph>()->isCommitInFlight(graphId);
  }));
  mServer.clearRequests();
  QTest::mouseClick(mWidget->findChild<QPushButton*>(QStringLiteral("mSaveEverythingButton")), Qt::LeftButton);
  QTest::qWait(300);
  for (const TvsTestContentServer::ReceivedRequest& request : mServer.requests())
    EXPECT_EQ(request.method, QByteArray("GET"));
}

// The focused button is pressed from the keyboard as buttons are: Space, Return or Enter each
// sends the element changed since.
TEST_F(TvsQCWBSaveEverythingTest, TheKeyboardPressesTheFocusedButton)
{
  const QString atomId = mIds[TvsContentStore::eSmartLearningAtoms].value(0);
  TvsQContentEditorWidgetInterface* atom = open(DT_SMART_LEARNING_ATOM, atomId);
  ASSERT_NE(atom, nullptr);
  auto* button = mWidget->findChild<QPushButton*>(QStringLiteral("mSaveEverythingButton"));
  mWidget->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(mWidget->window()));
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    // (QTest::toString hands over a copy to delete: the key is named by its sequence.)
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    const QString name = QStringLiteral("Saved with %1").arg(QKeySequence(key).toString());
    ASSERT_TRUE(rename(atom, name));
    mServer.clearRequests();
    TvsSentRequests order(mHandler);
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    QTest::keyClick(button, key);
    const QStringList sent = order.lines();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith("PUT /sla/")) << qPrintable(sent[0]);
    ASSERT_TRUE(mServer.waitForRequests(1, 30000));
    ASSERT_TRUE(waitUntil([&] { return !mModel->getStore<TvsQSmartLearningAtom>()->isCommitInFlight(atomId); }));
    closeNotice();
  }
}

// The outcome is told in the editors' notice: what was sent, and which failed and why. A
// failure stays until the author closes it.
TEST_F(TvsQCWBSaveEverythingTest, TellsTheAuthorWhatWasSentAndWhatFailed)
{
  const QString atomId = mIds[TvsContentStore::eSmartLearningAtoms].value(0);
  const QString actionId = mIds[TvsContentStore::eLearningActions].value(0);
  TvsQContentEditorWidgetInterface* atom = open(DT_SMART_LEARNING_ATOM, atomId);
  TvsQContentEditorWidgetInterface* action = open(DT_LEARNING_ACTION, actionId);
  ASSERT_TRUE(atom && action);

  pressSaveEverything();
  ASSERT_TRUE(waitUntil([&] { return !noticeText().isEmpty(); }));
  EXPECT_EQ(noticeText(), QStringLiteral("Save Everything: nothing to save."));
  EXPECT_FALSE(mWidget->getNotice()->staysUntilClosed());

  ASSERT_TRUE(rename(atom, QStringLiteral("Renamed atom")));
  ASSERT_TRUE(rename(action, QStringLiteral("Renamed action")));
  pressSaveEverything();
  ASSERT_TRUE(waitUntil([&] { return noticeText().contains(QStringLiteral("2 elements")); }));
  EXPECT_EQ(noticeText(), QStringLiteral("Save Everything: 2 elements sent, all saved on server."));

  // One element: said as one; one of two refused: said as one of two, by name.
  ASSERT_TRUE(rename(atom, QStringLiteral("Renamed atom, once more")));
  closeNotice();
  pressSaveEverything();
  ASSERT_TRUE(waitUntil([&] { return !noticeText().isEmpty(); }));
  EXPECT_EQ(noticeText(), QStringLiteral("Save Everything: 1 element sent, saved on server."));
  ASSERT_TRUE(rename(atom, QStringLiteral("Atom, refused")));
  ASSERT_TRUE(rename(action, QStringLiteral("Action, saved")));
  closeNotice();
  mServer.failNext("PUT", 500, "{}", "/sla");
  pressSaveEverything();
  ASSERT_TRUE(waitUntil([&] { return noticeText().contains(QStringLiteral("not saved")); }, 10000));
  EXPECT_TRUE(
      noticeText().startsWith(QStringLiteral("Save Everything: 1 of 2 elements not saved on server: Atom, refused")))
      << noticeText().toStdString();
  closeNotice();
  // The refused objective stays marked and goes with the next Save Everything, unchanged since.
  QTabWidget* tabs = mWidget->getTabWidget();
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(atomId));
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(actionId));
  EXPECT_TRUE(waitUntil([&] { return tabs->tabText(tabs->indexOf(atom)).endsWith(TvsQCWBMainWidget::cUnsavedMark); }));
  mServer.clearRequests();
  pressSaveEverything();
  ASSERT_TRUE(waitUntil([&] { return !noticeText().isEmpty(); }));
  EXPECT_EQ(noticeText(), QStringLiteral("Save Everything: 1 element sent, saved on server."));
  ASSERT_EQ(mServer.requests().size(), 1);
  EXPECT_TRUE(mServer.requests()[0].path.startsWith("/sla")) << mServer.requests()[0].path.constData();
  EXPECT_TRUE(mServer.requests()[0].body.contains("Atom, refused"));
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(atomId));
  closeNotice();

  // The server stopped: nothing is saved, and the author is told, element by element.
  ASSERT_TRUE(rename(atom, QStringLiteral("Atom, offline")));
  ASSERT_TRUE(rename(action, QStringLiteral("Action, offline")));
  mServer.stop();
  pressSaveEverything();
  ASSERT_TRUE(waitUntil([&] { return noticeText().contains(QStringLiteral("not saved")); }, 10000));
  // Each element by name with the network's reason: refused for a new connection; on a loaded
  // machine a kept-alive connection the stopped server ended may give another.
  const QRegularExpression offline(QStringLiteral("^Save Everything: 2 elements not saved on server: "
                                                  "Action, offline \\([^()]+\\); Atom, offline \\([^()]+\\)$"));
  EXPECT_TRUE(offline.match(noticeText()).hasMatch()) << noticeText().toStdString();
  EXPECT_TRUE(mWidget->getNotice()->staysUntilClosed());
  // A short-lived notice hides on its one timer (5 s): this one has none to hide on.
  EXPECT_TRUE(QAbstractEventDispatcher::instance()->registeredTimers(mWidget->getNotice()).isEmpty());
  ASSERT_FALSE(noticeText().isEmpty());
  QTest::mouseClick(mWidget->getNotice()->findChild<QPushButton*>(QStringLiteral("mCloseButton")), Qt::LeftButton);
  EXPECT_TRUE(noticeText().isEmpty());
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(atomId));
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(actionId));
}

// An objective names its activities in its own record: an activity renamed and saved in its
// own tab leaves the objective's record naming it as it was, and saving everything brings
// the objective's record up to date, although its tab bears no unsaved mark.
TEST_F(TvsQCWBSaveEverythingTest, AnObjectiveSavedWithEverythingNamesItsActivitiesAsTheyAreNow)
{
  const QString atomId = mIds[TvsContentStore::eSmartLearningAtoms].value(0);
  TvsQContentEditorWidgetInterface* atom = open(DT_SMART_LEARNING_ATOM, atomId);
  ASSERT_TRUE(atom);
  const TvsQSmartLearningAtom* stored = mModel->getStore<TvsQSmartLearningAtom>()->getBaseElement(atomId);
  ASSERT_TRUE(stored && !stored->getLearningActions().isEmpty());
  const QString actionId = stored->getLearningActions().first().identifier;
  TvsQContentEditorWidgetInterface* action = open(DT_LEARNING_ACTION, actionId);
  ASSERT_TRUE(action);
  ASSERT_TRUE(rename(action, QStringLiteral("Renamed in its own tab")));
  mServer.clearRequests();
  pressSaveEverything();
  ASSERT_TRUE(waitUntil([&] { return !noticeText().isEmpty(); }));
  EXPECT_EQ(noticeText(), QStringLiteral("Save Everything: 2 elements sent, all saved on server."));
  QByteArray atomBody;
  for (const TvsTestContentServer::ReceivedRequest& request : mServer.requests())
    if (request.method == "PUT" && request.path.startsWith("/sla/"))
      atomBody += request.body;
  EXPECT_TRUE(atomBody.contains("Renamed in its own tab")) << atomBody.constData();
  ASSERT_TRUE(waitUntil([&] { return !mModel->getStore<TvsQSmartLearningAtom>()->isCommitInFlight(atomId); }));
  for (const TvsQSmartLearningAtom::LearningAction& record :
       mModel->getStore<TvsQSmartLearningAtom>()->getBaseElement(atomId)->getLearningActions())
    if (record.identifier == actionId) {
      EXPECT_EQ(record.name, QStringLiteral("Renamed in its own tab"));
    }

  // Up to date, the objective has nothing more to send.
  closeNotice();
  mServer.clearRequests();
  pressSaveEverything();
  ASSERT_TRUE(waitUntil([&] { return !noticeText().isEmpty(); }));
  EXPECT_EQ(noticeText(), QStringLiteral("Save Everything: nothing to save."));
}

// A new element in a tab, as its editor started it, is no work of the author's: the tab bears
// no unsaved mark, and saving everything sends nothing for it.
TEST_F(TvsQCWBSaveEverythingTest, AnUntouchedNewElementIsLeftOutOfSavingEverything)
{
  for (const DataType kind : {DT_LEARNING_ACTION, DT_SMART_LEARNING_ATOM, DT_LEARNING_GRAPH})
    mWidget->contentEditionRequestedSlot(kind, QString());
  QTest::qWait(600);
  QTabWidget* tabs = mWidget->getTabWidget();
  for (int i = 0; i < tabs->count(); ++i)
    EXPECT_FALSE(tabs->tabText(i).endsWith(QStringLiteral(" *"))) << tabs->tabText(i).toStdString();
  mServer.clearRequests();
  pressSaveEverything();
  ASSERT_TRUE(waitUntil([&] { return !noticeText().isEmpty(); }));
  EXPECT_EQ(noticeText(), QStringLiteral("Save Everything: nothing to save."));
  EXPECT_FALSE(mServer.waitForRequests(1, 300));
}

// A read that fails (here the browser's refresh with the server gone) is told, and the notice
// stays until the author closes it; opening elements that the server holds tells nothing.
TEST_F(TvsQCWBSaveEverythingTest, AReadTheServerCannotAnswerIsTold)
{
  TvsQContentEditorWidgetInterface* atom =
      open(DT_SMART_LEARNING_ATOM, mIds[TvsContentStore::eSmartLearningAtoms].value(0));
  ASSERT_NE(atom, nullptr);
  EXPECT_TRUE(noticeText().isEmpty());

  mServer.stop();
  auto* refresh = atom->findChild<QPushButton*>(QStringLiteral("mRefreshButton"));
  ASSERT_NE(refresh, nullptr);
  QTest::mouseClick(refresh, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !noticeText().isEmpty(); }, 10000));
  EXPECT_EQ(noticeText(),
            QStringLiteral("FAILURE: the content could not be read from the server (Connection refused)"));
  EXPECT_TRUE(mWidget->getNotice()->staysUntilClosed());
}

// Another author deletes an activity open, unchanged, in a tab, and the objective's browser in
// another tab reads the list of activities: the model deletes the activity. Its tab shows
// nothing and the author is told; the tab's mark, Save Everything and the window's close go on
// without it (they used the deleted copy).
TEST_F(TvsQCWBSaveEverythingTest, AnActivityDeletedOnTheServerLeavesItsTabEmptyAndTheWindowFreeToClose)
{
  TvsQCWBMainWindow window(mModel.get());
  delete mWidget;
  mWidget = window.getMainWidget();
  window.setCentralWidget(mWidget);
  window.resize(1280, 900);
  window.show();
  const QString atomId = mIds[TvsContentStore::eSmartLearningAtoms].value(0);
  const QString actionId = mIds[TvsContentStore::eLearningActions].value(0);
  TvsQContentEditorWidgetInterface* action = open(DT_LEARNING_ACTION, actionId);
  TvsQContentEditorWidgetInterface* atom = open(DT_SMART_LEARNING_ATOM, atomId);
  ASSERT_TRUE(atom && action);
  const QString name = mModel->getStore<TvsQLearningAction>()->getBaseElement(actionId)->getName();

  mServer.removeElement(TvsTestContentServer::LearningActions, actionId);
  auto* browser = atom->findChild<QWidget*>(QStringLiteral("mLearningActionBrowser"));
  ASSERT_NE(browser, nullptr);
  QTest::mouseClick(browser->findChild<QPushButton*>(QStringLiteral("mRefreshButton")), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return action->getContentId().isEmpty(); }));
  EXPECT_EQ(mModel->getStore<TvsQLearningAction>()->getBaseElement(actionId), nullptr);
  EXPECT_EQ(mWidget->findEditorWidget(actionId), nullptr);
  EXPECT_EQ(
      noticeText(),
      QStringLiteral("The Learning Activity '%1' is no longer on the server: it has been deleted there.").arg(name));
  QTabWidget* tabs = mWidget->getTabWidget();
  // The marks are brought up to date meanwhile.
  QTest::qWait(400);
  EXPECT_FALSE(tabs->tabText(tabs->indexOf(action)).endsWith(TvsQCWBMainWidget::cUnsavedMark));
  closeNotice();
  pressSaveEverything();
  ASSERT_TRUE(waitUntil([&] { return !noticeText().isEmpty(); }));
  EXPECT_EQ(noticeText(), QStringLiteral("Save Everything: nothing to save."));

  PromptAnswers answers({});
  EXPECT_TRUE(window.close());
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
  window.releaseMainWidget();
  mWidget = nullptr;
}

// Closing the window asks every open editor in tab order, as closing its tab does; Cancel
// keeps the window open, and a save the server cannot take keeps it open too.
TEST_F(TvsQCWBSaveEverythingTest, ClosingTheWindowAsksEveryEditorAndKeepsWhatIsNotSaved)
{
  InAWindow inAWindow(*this, QSize(1280, 900));
  TvsQCWBMainWindow& window = inAWindow.window();
  const QString atomId = mIds[TvsContentStore::eSmartLearningAtoms].value(0);
  const QString actionId = mIds[TvsContentStore::eLearningActions].value(0);
  TvsQContentEditorWidgetInterface* atom = open(DT_SMART_LEARNING_ATOM, atomId);
  TvsQContentEditorWidgetInterface* action = open(DT_LEARNING_ACTION, actionId);
  ASSERT_TRUE(atom && action);
  QTabWidget* tabs = mWidget->getTabWidget();
  ASSERT_TRUE(rename(atom, QStringLiteral("Renamed atom")));
  ASSERT_TRUE(rename(action, QStringLiteral("Renamed action")));
  // A changed editor shows it in its tab.
  ASSERT_TRUE(waitUntil([&] {
    return tabs->tabText(tabs->indexOf(atom)).endsWith(TvsQCWBMainWidget::cUnsavedMark) &&
           tabs->tabText(tabs->indexOf(action)).endsWith(TvsQCWBMainWidget::cUnsavedMark);
  }));

  {
    SCOPED_TRACE("the second editor answers Cancel");
    PromptAnswers answers({QMessageBox::Discard, QMessageBox::Cancel});
    EXPECT_FALSE(window.close());
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_TRUE(answers.texts()[0].contains(QStringLiteral("Renamed atom")));
    EXPECT_TRUE(answers.texts()[1].contains(QStringLiteral("Renamed action")));
    EXPECT_TRUE(window.isVisible());
    // The objective's rename was discarded: no view and no later save takes it.
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(atomId));
    EXPECT_NE(mModel->getStore<TvsQSmartLearningAtom>()->findLocalCopy(atomId)->getName(),
              QStringLiteral("Renamed atom"));
    EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(actionId));
    ASSERT_TRUE(rename(atom, QStringLiteral("Renamed atom")));
  }
  {
    SCOPED_TRACE("Save with the server stopped");
    mServer.stop();
    // Saving the objective sends the activity it holds as well: one prompt may answer both.
    PromptAnswers answers({QMessageBox::Save, QMessageBox::Save});
    EXPECT_FALSE(window.close());
    EXPECT_GE(answers.texts().size(), 1);
    // The refusal is told at once: the author is not asked again to save the same.
    EXPECT_EQ(answers.texts().filter(QStringLiteral("Renamed atom")).size(), 1)
        << answers.texts().join('|').toStdString();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(noticeText().startsWith(QStringLiteral("Not everything could be saved on the server")));
    EXPECT_TRUE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(atomId));
    EXPECT_TRUE(tabs->tabText(tabs->indexOf(action)).endsWith(TvsQCWBMainWidget::cUnsavedMark));
  }
  {
    SCOPED_TRACE("Save with the server back");
    ASSERT_TRUE(mServer.start());
    mServer.addUser(QStringLiteral("author"), QStringLiteral("pw"), cToken, cUserPath);
    mBuilder.setServerUrl(mServer.serverUrl(TvsTestContentServer::SmartLearningAtoms), DT_SMART_LEARNING_ATOM);
    mBuilder.setServerUrl(mServer.serverUrl(TvsTestContentServer::LearningActions), DT_LEARNING_ACTION);
    mBuilder.setServerUrl(mServer.serverUrl(TvsTestContentServer::LearningGraphs), DT_LEARNING_GRAPH);
    mBuilder.setServerUrl(mServer.serverUrl(TvsTestContentServer::LearningMaterials), DT_LEARNING_MATERIAL);
    PromptAnswers answers({QMessageBox::Save, QMessageBox::Save});
    EXPECT_TRUE(window.close());
    EXPECT_GE(answers.texts().size(), 1);
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(atomId));
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(actionId));
    QStringList puts;
    for (const TvsTestContentServer::ReceivedRequest& request : mServer.requests())
      if (request.method == "PUT")
        puts << QString::fromUtf8(request.path);
    EXPECT_EQ(puts.size(), 2) << puts.join(QStringLiteral(", ")).toStdString();
  }
}

// A server that takes the request and never answers: the window waits a while for the save,
// then stays open and says so, rather than ending with the save still on its way.
TEST_F(TvsQCWBSaveEverythingTest, ClosingTheWindowWhileASaveGoesUnansweredKeepsItOpen)
{
  InAWindow inAWindow(*this, QSize(1280, 900));
  TvsQCWBMainWindow& window = inAWindow.window();
  const QString atomId = mIds[TvsContentStore::eSmartLearningAtoms].value(0);
  TvsQContentEditorWidgetInterface* atom = open(DT_SMART_LEARNING_ATOM, atomId);
  ASSERT_TRUE(atom);
  ASSERT_TRUE(rename(atom, QStringLiteral("Renamed atom")));

  SilentServer silent;
  ASSERT_TRUE(silent.listen());
  mBuilder.setServerUrl(silent.url("sla"), DT_SMART_LEARNING_ATOM);
  pressSaveEverything();
  ASSERT_TRUE(mModel->getStore<TvsQSmartLearningAtom>()->isCommitInFlight(atomId));

  PromptAnswers answers({QMessageBox::Save});
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(noticeText().startsWith(QStringLiteral("Not everything could be saved on the server")))
      << noticeText().toStdString();
  EXPECT_TRUE(mModel->getStore<TvsQSmartLearningAtom>()->isCommitInFlight(atomId));
}

// The same with the save the author asks for in the question on closing: once the wait for it
// ends, the window says why it stays open.
TEST_F(TvsQCWBSaveEverythingTest, ClosingWithSaveWhileTheSaveGoesUnansweredSaysWhyTheWindowStays)
{
  InAWindow inAWindow(*this, QSize(1280, 900));
  TvsQCWBMainWindow& window = inAWindow.window();
  const QString atomId = mIds[TvsContentStore::eSmartLearningAtoms].value(0);
  TvsQContentEditorWidgetInterface* atom = open(DT_SMART_LEARNING_ATOM, atomId);
  ASSERT_TRUE(atom);
  ASSERT_TRUE(rename(atom, QStringLiteral("Renamed atom")));

  SilentServer silent;
  ASSERT_TRUE(silent.listen());
  mBuilder.setServerUrl(silent.url("sla"), DT_SMART_LEARNING_ATOM);

  PromptAnswers answers({QMessageBox::Save});
  EXPECT_FALSE(window.close());
  EXPECT_EQ(answers.texts().size(), 1) << answers.texts().join('|').toStdString();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(noticeText().startsWith(QStringLiteral("Not everything could be saved on the server")))
      << noticeText().toStdString();
  EXPECT_TRUE(mModel->getStore<TvsQSmartLearningAtom>()->isCommitInFlight(atomId));
}

// The author's Cancel in the question on closing ends the close there, also while another
// element's save is on its way: the window does not wait for that save to ask the same again.
TEST_F(TvsQCWBSaveEverythingTest, CancelOnClosingIsFinalWhileAnotherElementsSaveIsOnItsWay)
{
  InAWindow inAWindow(*this, QSize(1280, 900));
  TvsQCWBMainWindow& window = inAWindow.window();
  const QString atomId = mIds[TvsContentStore::eSmartLearningAtoms].value(0);
  const QString actionId = mIds[TvsContentStore::eLearningActions].value(0);
  TvsQContentEditorWidgetInterface* atom = open(DT_SMART_LEARNING_ATOM, atomId);
  TvsQContentEditorWidgetInterface* action = open(DT_LEARNING_ACTION, actionId);
  ASSERT_TRUE(atom && action);

  // The activity's save goes to a server that takes it and never answers.
  SilentServer silent;
  ASSERT_TRUE(silent.listen());
  mBuilder.setServerUrl(silent.url("la"), DT_LEARNING_ACTION);
  ASSERT_TRUE(rename(action, QStringLiteral("Renamed action")));
  auto* actionEditor = qobject_cast<TvsQLearningActionEditorWidget*>(action);
  ASSERT_TRUE(actionEditor);
  actionEditor->save();
  ASSERT_TRUE(mModel->getStore<TvsQLearningAction>()->isCommitInFlight(actionId));
  ASSERT_TRUE(rename(atom, QStringLiteral("Renamed atom")));

  PromptAnswers answers({QMessageBox::Cancel, QMessageBox::Cancel});
  EXPECT_FALSE(window.close());
  EXPECT_EQ(answers.texts().size(), 1) << answers.texts().join('|').toStdString();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(atomId));
}

} // namespace
// Named, for the test programs are built as one unit with the other tests of the folder.
namespace TvsQCWBCloseOnceSavedTests {

// Holds every request that reaches it until told: then either passes each on to the content
// server and its answer back, or drops it unanswered.
class HoldingRelay
{
public:
  explicit HoldingRelay(const QUrl& target)
    : mTarget(target)
  {
    QObject::connect(&mServer, &QTcpServer::newConnection, [this]() {
      while (QTcpSocket* client = mServer.nextPendingConnection()) {
        mHeld.append(client);
        QObject::connect(client, &QTcpSocket::readyRead, [this, client]() {
          const QByteArray bytes = client->readAll();
          if (QTcpSocket* server = mPassedOn.value(client))
            server->write(bytes);
          else
            mWaiting[client] += bytes;
        });
      }
    });
  }
  HoldingRelay(const HoldingRelay&) = delete;
  HoldingRelay& operator=(const HoldingRelay&) = delete;
  ~HoldingRelay()
  {
    qDeleteAll(mPassedOn);
    qDeleteAll(mHeld);
  }

  bool listen() { return mServer.listen(QHostAddress::LocalHost); }
  // The target's address with the relay's port.
  QString url() const
  {
    QUrl url = mTarget;
    url.setPort(mServer.serverPort());
    return url.toString();
  }
  int heldCount() const { return mHeld.size(); }

  void passOn()
  {
    for (QTcpSocket* client : qAsConst(mHeld)) {
      auto* server = new QTcpSocket();
      mPassedOn.insert(client, server);
      QObject::connect(server, &QTcpSocket::readyRead, [client, server]() { client->write(server->readAll()); });
      QObject::connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
      server->connectToHost(QHostAddress::LocalHost, quint16(mTarget.port()));
      server->write(mWaiting.take(client));
    }
  }
  void drop()
  {
    for (QTcpSocket* client : qAsConst(mHeld))
      client->abort();
  }

private:
  QUrl mTarget;
  QTcpServer mServer;
  QList<QTcpSocket*> mHeld;
  QHash<QTcpSocket*, QByteArray> mWaiting;
  QHash<QTcpSocket*, QTcpSocket*> mPassedOn;
};

// The author closes the window while the activity's save is on its way, and the window's wait
// for it ends first: the window stays and says so. Once the server confirms the save the
// close is carried out; a save that fails keeps the window, with what it could not save.
TEST_F(TvsQCWBSaveEverythingTest, AWindowCloseRefusedForAnUnansweredSaveIsCarriedOutOnceTheSaveIsConfirmed)
{
  const struct
  {
    const char* name;
    bool answered;
    // The author is in a dialog over the window when the confirmation comes.
    bool inADialog;
  } cases[] = {{"the server confirms the save", true, false},
               {"the save gets no answer", false, false},
               {"the server confirms the save while a dialog is open", true, true}};
  // A save the relay holds unanswered ends at the transfer time-out: 5 s rather than 30.
  mHandler.setTransferTimeout(5000);
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    InAWindow inAWindow(*this, QSize(1280, 900));
    TvsQCWBMainWindow& window = inAWindow.window();
    const QString actionId = mIds[TvsContentStore::eLearningActions].value(0);
    const QString actionsUrl = mServer.serverUrl(TvsTestContentServer::LearningActions);
    // The window's wait for the save ends in half a second: the relay holds the save until told.
    auto* mainWidget = window.findChild<TvsQCWBMainWidget*>();
    ASSERT_TRUE(mainWidget);
    mainWidget->setCloseWaitForCommits(500);
    TvsQContentEditorWidgetInterface* action = open(DT_LEARNING_ACTION, actionId);
    ASSERT_TRUE(action);
    HoldingRelay relay{QUrl(actionsUrl)};
    ASSERT_TRUE(relay.listen());
    mBuilder.setServerUrl(relay.url(), DT_LEARNING_ACTION);
    const QString name = QStringLiteral("Renamed while closing: %1").arg(QLatin1String(row.name));
    ASSERT_TRUE(rename(action, name));
    auto* actionEditor = qobject_cast<TvsQLearningActionEditorWidget*>(action);
    ASSERT_TRUE(actionEditor);
    actionEditor->save();
    ASSERT_TRUE(mModel->getStore<TvsQLearningAction>()->isCommitInFlight(actionId));

    PromptAnswers answers({QMessageBox::Cancel, QMessageBox::Cancel});
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(noticeText().startsWith(QStringLiteral("Not everything could be saved on the server")))
        << noticeText().toStdString();
    EXPECT_EQ(relay.heldCount(), 1);

    if (row.inADialog) {
      // The window stays while the dialog is up, and closes once the author leaves it.
      QDialog dialog(&window);
      bool stayedUnderTheDialog = false;
      QTimer::singleShot(0, &dialog, [&]() {
        relay.passOn();
        waitUntil([&] { return !mModel->getStore<TvsQLearningAction>()->isCommitInFlight(actionId); }, 60000);
        // The window's polling of the saves has run a few times.
        for (int turn = 0; turn < 20; ++turn)
          QTest::qWait(50);
        stayedUnderTheDialog = window.isVisible();
        dialog.reject();
      });
      dialog.exec();
      EXPECT_TRUE(stayedUnderTheDialog);
    } else if (row.answered) {
      relay.passOn();
    } else {
      relay.drop();
    }
    EXPECT_TRUE(waitUntil([&] { return !mModel->getStore<TvsQLearningAction>()->isCommitInFlight(actionId); }, 60000));
    if (row.answered) {
      EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }, 60000)) << noticeText().toStdString();
      EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(actionId));
    } else {
      // The window's polling of the saves has run a few times.
      for (int turn = 0; turn < 20; ++turn)
        QTest::qWait(50);
      EXPECT_TRUE(window.isVisible());
      EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(actionId));
    }
    EXPECT_EQ(answers.texts().size(), 0) << answers.texts().join('|').toStdString();
    mBuilder.setServerUrl(actionsUrl, DT_LEARNING_ACTION);
  }
  mHandler.setTransferTimeout(TvsQNetworkRequestHandler::cDefaultTransferTimeoutMs);
}

// While the close waits for the activity's save, the window answers nothing: a notice says
// that the program waits for the server, from the start of the wait, and goes when the wait
// ends, whether the server confirmed the save or the wait ran out.
TEST_F(TvsQCWBSaveEverythingTest, AWindowCloseWaitingForASaveSaysSoUntilTheWaitEnds)
{
  const QString waiting = QStringLiteral("Waiting for the server to answer the saves still on their way.");
  const struct
  {
    const char* name;
    // The server confirms the save during the wait.
    bool answered;
  } cases[] = {{"the server confirms the save", true}, {"the wait runs out", false}};
  mHandler.setTransferTimeout(5000);
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    InAWindow inAWindow(*this, QSize(1280, 900));
    TvsQCWBMainWindow& window = inAWindow.window();
    const QString actionId = mIds[TvsContentStore::eLearningActions].value(0);
    const QString actionsUrl = mServer.serverUrl(TvsTestContentServer::LearningActions);
    auto* mainWidget = window.findChild<TvsQCWBMainWidget*>();
    ASSERT_TRUE(mainWidget);
    // Long enough for the confirmation to come within it; the other row's ends before.
    mainWidget->setCloseWaitForCommits(row.answered ? 30000 : 1000);
    TvsQContentEditorWidgetInterface* action = open(DT_LEARNING_ACTION, actionId);
    ASSERT_TRUE(action);
    HoldingRelay relay{QUrl(actionsUrl)};
    ASSERT_TRUE(relay.listen());
    mBuilder.setServerUrl(relay.url(), DT_LEARNING_ACTION);
    ASSERT_TRUE(rename(action, QStringLiteral("Renamed, then closed: %1").arg(QLatin1String(row.name))));
    auto* actionEditor = qobject_cast<TvsQLearningActionEditorWidget*>(action);
    ASSERT_TRUE(actionEditor);
    actionEditor->save();
    ASSERT_TRUE(mModel->getStore<TvsQLearningAction>()->isCommitInFlight(actionId));

    // Inside the close's wait.
    QString shownDuringTheWait;
    QTimer::singleShot(200, [&]() {
      shownDuringTheWait = noticeText();
      if (row.answered)
        relay.passOn();
    });
    PromptAnswers answers({QMessageBox::Cancel, QMessageBox::Cancel});
    const bool closed = window.close();
    EXPECT_EQ(shownDuringTheWait.toStdString(), waiting.toStdString());
    EXPECT_EQ(closed, row.answered);
    EXPECT_NE(noticeText().toStdString(), waiting.toStdString());
    if (!row.answered) {
      EXPECT_TRUE(noticeText().startsWith(QStringLiteral("Not everything could be saved on the server")))
          << noticeText().toStdString();
      relay.drop();
      EXPECT_TRUE(
          waitUntil([&] { return !mModel->getStore<TvsQLearningAction>()->isCommitInFlight(actionId); }, 60000));
    }
    EXPECT_EQ(answers.texts().size(), 0) << answers.texts().join('|').toStdString();
    closeNotice();
    mBuilder.setServerUrl(actionsUrl, DT_LEARNING_ACTION);
  }
  mHandler.setTransferTimeout(TvsQNetworkRequestHandler::cDefaultTransferTimeoutMs);
}

// Passes every request on to the content server, and drops the connection once the server
// answers: the server has stored what it was sent, and the sender never learns it.
class AnswerDroppingRelay
{
public:
  explicit AnswerDroppingRelay(const QUrl& target)
    : mTarget(target)
  {
    QObject::connect(&mServer, &QTcpServer::newConnection, [this]() {
      while (QTcpSocket* client = mServer.nextPendingConnection()) {
        auto* server = new QTcpSocket(client);
        QObject::connect(client, &QTcpSocket::readyRead, server,
                         [client, server]() { server->write(client->readAll()); });
        QObject::connect(server, &QTcpSocket::readyRead, client, [this, client, server]() {
          server->readAll();
          ++mDropped;
          client->abort();
          client->deleteLater();
        });
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        server->connectToHost(QHostAddress::LocalHost, quint16(mTarget.port()));
        server->waitForConnected(5000);
        server->write(client->readAll());
      }
    });
  }
  AnswerDroppingRelay(const AnswerDroppingRelay&) = delete;
  AnswerDroppingRelay& operator=(const AnswerDroppingRelay&) = delete;

  bool listen() { return mServer.listen(QHostAddress::LocalHost); }
  // The target's address with the relay's port.
  QString url() const
  {
    QUrl url = mTarget;
    url.setPort(mServer.serverPort());
    return url.toString();
  }
  // How many answers of the server were dropped.
  int dropped() const { return mDropped; }

private:
  QUrl mTarget;
  QTcpServer mServer;
  int mDropped = 0;
};

// A new activity whose save the server stored, the answer lost on the way: the next Save
// Everything is told as what it is, saved on the server, once, whether the author changed the
// activity since or not; its tab is left without the unsaved mark and the server holds the
// activity as the author left it.
TEST_F(TvsQCWBSaveEverythingTest, ASaveTheServerStoredWithoutAnswerIsToldSavedByTheNextSaveEverything)
{
  const struct
  {
    const char* name;
    const char* renamedSince; // the activity's name before the second save, unless null
  } cases[] = {{"saved again unchanged", nullptr}, {"renamed before saving again", "Renamed since"}};
  const QString actionsUrl = mServer.serverUrl(TvsTestContentServer::LearningActions);
  QTabWidget* tabs = mWidget->getTabWidget();
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    mWidget->contentEditionRequestedSlot(DT_LEARNING_ACTION, QString());
    auto* editor = qobject_cast<TvsQContentEditorWidgetInterface*>(tabs->currentWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitUntil([&] { return editor->findChild<TvsQEditableLabelWidget*>() != nullptr; }));
    const QString id = editor->getContentId();
    QString name = QStringLiteral("New activity, %1").arg(QLatin1String(row.name));
    ASSERT_TRUE(rename(editor, name));

    {
      AnswerDroppingRelay relay{QUrl(actionsUrl)};
      ASSERT_TRUE(relay.listen());
      mBuilder.setServerUrl(relay.url(), DT_LEARNING_ACTION);
      closeNotice();
      pressSaveEverything();
      ASSERT_TRUE(waitUntil([&] { return noticeText().contains(QStringLiteral("not saved")); }, 10000));
      EXPECT_GE(relay.dropped(), 1);
      mBuilder.setServerUrl(actionsUrl, DT_LEARNING_ACTION);
    }
    ASSERT_TRUE(mServer.hasElement(TvsTestContentServer::LearningActions, id));
    EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(id));
    if (row.renamedSince) {
      name = QString::fromUtf8(row.renamedSince);
      ASSERT_TRUE(rename(editor, name));
    }

    closeNotice();
    pressSaveEverything();
    ASSERT_TRUE(waitUntil([&] { return !noticeText().isEmpty(); }, 10000));
    EXPECT_EQ(noticeText().toStdString(), "Save Everything: 1 element sent, saved on server.");
    // Nothing tells otherwise afterwards.
    QTest::qWait(300);
    EXPECT_EQ(noticeText().toStdString(), "Save Everything: 1 element sent, saved on server.");
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(id));
    EXPECT_FALSE(editor->hasUnsavedChanges());
    EXPECT_FALSE(tabs->tabText(tabs->indexOf(editor)).endsWith(TvsQCWBMainWidget::cUnsavedMark))
        << tabs->tabText(tabs->indexOf(editor)).toStdString();
    EXPECT_EQ(mServer.element(TvsTestContentServer::LearningActions, id).value("name").toString().toStdString(),
              name.toStdString());
    closeNotice();
  }
}

} // namespace TvsQCWBCloseOnceSavedTests
