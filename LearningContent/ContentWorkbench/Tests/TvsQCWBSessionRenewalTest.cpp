// The content server program restarted while the author works: it no longer knows the session,
// refuses the save, and the login dialog is offered over the window; the author's changes stay,
// and once logged in again the author saves them.

#include "ContentWorkbench/TvsQCWBLoginWidget.h"
#include "ContentWorkbench/TvsQCWBSessionRenewal.h"
#include "EditionToolsCommon/TvsQDataElementListDialog.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQDataElementListWidget.h"
#include "EditionToolsCommon/TvsQNotifyDialog.h"
#include "Core/TvsQSmartLearningAtom.h"
#include "Support/TvsContentServerProcess.h"
#include "Support/TvsEventLoopWaiting.h"
#include "TvsCWBServerProgramSession.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace Talvessa;
using Talvessa::Testing::waitUntil;

// Named, for the test programs are built as one unit with the other tests of the folder.
namespace TvsQCWBSessionRenewalTests {

const QString cUser = QStringLiteral("author");
const QString cPassword = QStringLiteral("renewal-pa55");
// The sample scenario's "Fold paper strips".
const QString cActionId = Talvessa::Testing::sampleActionId();
const QString cSessionEndedText = QStringLiteral("The content server no longer knows your session: it may have been "
                                                 "restarted. Log in again, then save again: your unsaved changes are "
                                                 "kept.");

// The description the server holds, read by a program of its own with a login of its own.
QString storedDescription(const TvsContentServerProcess& server)
{
  QNetworkAccessManager manager;
  const QJsonObject login = server.logIn();
  QNetworkRequest request(QUrl(server.getServerUrl("la") + QStringLiteral("/") + cActionId));
  request.setRawHeader("X-User-Token", login.value(QStringLiteral("user_token")).toString().toUtf8());
  request.setRawHeader("X-User-Path", login.value(QStringLiteral("user_path")).toString().toUtf8());
  QNetworkReply* reply = manager.get(request);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  const QString description =
      QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("description")).toString();
  delete reply;
  return description;
}

// The element the server holds, read by a program of its own with a login of its own; an
// objective is read by its operation, an activity by its identifier.
QJsonObject storedElement(const TvsContentServerProcess& server, const char* kind, const QString& id)
{
  QNetworkAccessManager manager;
  const QJsonObject login = server.logIn();
  const QString path =
      QLatin1String(kind) == QLatin1String("sla") ? QStringLiteral("/getSLA?id=") : QStringLiteral("/");
  QNetworkRequest request(QUrl(server.getServerUrl(kind) + path + id));
  request.setRawHeader("X-User-Token", login.value(QStringLiteral("user_token")).toString().toUtf8());
  request.setRawHeader("X-User-Path", login.value(QStringLiteral("user_path")).toString().toUtf8());
  QNetworkReply* reply = manager.get(request);
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  const QJsonObject element = QJsonDocument::fromJson(reply->readAll()).object();
  delete reply;
  return element;
}

class TvsQCWBSessionRenewalTest : public Talvessa::Testing::TvsCWBServerProgramTest
{
protected:
  TvsQCWBSessionRenewalTest()
    : TvsCWBServerProgramTest(cUser, cPassword)
  {
  }

  void SetUp() override
  {
    TvsCWBServerProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // As the program sets it up over its main window.
    mRenewal = new TvsQCWBSessionRenewal(&mHandler, mServer->getLoginUrl(), nullptr, mWidget.get());
  }

  // The server program ends and another one starts on the same port and data folder.
  void restartServer()
  {
    const quint16 port = mServer->getPort();
    mServer->stopHoldingPort();
    ASSERT_TRUE(mServer->restartOnSamePort()) << mServer->getOutput().constData();
    ASSERT_EQ(mServer->getPort(), port);
  }

  static TvsQEditableLabelWidget* description(QWidget* editor) { return label(editor, "mDescriptionWidget"); }
  static QString shownDescription(QWidget* editor)
  {
    return description(editor)->findChild<QLabel*>(QStringLiteral("mLabel"))->text().remove(QChar(0x200B));
  }

  // Runs `answer` on the login dialog once it is offered (it runs its own event loop, inside
  // the wait for it, or inside `meanwhile`, run once the watch has begun), then waits until it
  // has closed; false when none came.
  bool answerTheOffer(const std::function<void(TvsQCWBLoginWidget&)>& answer,
                      const std::function<void()>& meanwhile = {})
  {
    bool answered = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
      TvsQCWBLoginWidget* dialog = mRenewal->getLoginDialog();
      if (answered || !dialog || !dialog->isVisible())
        return;
      // First: the answer may run the event loop, and the timer with it.
      answered = true;
      ++mOffers;
      answer(*dialog);
    });
    poll.start(10);
    if (meanwhile)
      meanwhile();
    return waitUntil([&] { return answered && !mRenewal->getLoginDialog(); }, 60000);
  }

  // Runs `pSave`, a save the server refuses for the session it forgot, and logs in with the
  // author's password once the login is offered: the dialog may come before the save's notice,
  // inside the wait for it. The notice in `pNotice`; false when no login was offered or its
  // dialog did not close.
  bool saveAndLogInWhenOffered(const std::function<QString()>& pSave, QString& pNotice)
  {
    return answerTheOffer([](TvsQCWBLoginWidget& dialog) { logIn(dialog, cPassword); }, [&] { pNotice = pSave(); });
  }

  static QString notice(TvsQCWBLoginWidget& dialog)
  {
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("mWrongLogLabel"));
    return label->isVisible() ? label->text() : QString();
  }

  static void logIn(TvsQCWBLoginWidget& dialog, const QString& password)
  {
    for (const char* name : {"mUsernameLineEdit", "mPasswordLineEdit"})
      dialog.findChild<QLineEdit*>(QLatin1String(name))->clear();
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("mUsernameLineEdit")), cUser);
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("mPasswordLineEdit")), password);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
  }

  TvsQCWBSessionRenewal* mRenewal = nullptr;
  int mOffers = 0;
};

TEST_F(TvsQCWBSessionRenewalTest, ASaveRefusedAfterTheServerRestartedOffersTheLoginAndKeepsTheChanges)
{
  QWidget* editor = openTheActivity();
  ASSERT_NE(editor, nullptr);
  type(description(editor), QStringLiteral("Written before the restart"));
  ASSERT_TRUE(save(editor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();

  ASSERT_NO_FATAL_FAILURE(restartServer());
  const QString edit = QStringLiteral("Written after the restart");
  type(description(editor), edit);

  // The save is refused, and the author is told why; the login is offered. The author first
  // declines it: the program goes on, the change kept.
  const QString refusal = save(editor);
  EXPECT_FALSE(refusal.startsWith(QStringLiteral("SUCCESS: ")));
  EXPECT_TRUE(refusal.contains(QStringLiteral("the content server no longer knows your session")))
      << refusal.toStdString();
  QString offered;
  ASSERT_TRUE(answerTheOffer([&](TvsQCWBLoginWidget& dialog) {
    offered = notice(dialog);
    dialog.findChild<QPushButton*>(QStringLiteral("mCancelButton"))->click();
  })) << "no login offered";
  EXPECT_EQ(offered.toStdString(), cSessionEndedText.toStdString());
  EXPECT_EQ(shownDescription(editor).toStdString(), edit.toStdString());
  EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cActionId));
  EXPECT_EQ(storedDescription(*mServer).toStdString(), "Written before the restart");

  // Saving again is refused again, and the login offered again. A wrong password is told as
  // such, its own refusal offering no second dialog; the right one logs in.
  EXPECT_TRUE(save(editor).contains(QStringLiteral("the content server no longer knows your session")));
  QString afterWrongPassword;
  ASSERT_TRUE(answerTheOffer([&](TvsQCWBLoginWidget& dialog) {
    logIn(dialog, QStringLiteral("not-the-password"));
    waitUntil([&] { return notice(dialog) != cSessionEndedText; }, 60000);
    afterWrongPassword = notice(dialog);
    logIn(dialog, cPassword);
  })) << "no login offered";
  EXPECT_EQ(afterWrongPassword.toStdString(), "Wrong login or password, please retry...");
  EXPECT_EQ(mOffers, 2);
  EXPECT_EQ(shownDescription(editor).toStdString(), edit.toStdString());
  EXPECT_EQ(storedDescription(*mServer).toStdString(), "Written before the restart");

  // Logged in again, the author saves the change kept all along.
  EXPECT_TRUE(save(editor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
  EXPECT_EQ(storedDescription(*mServer).toStdString(), edit.toStdString());
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cActionId));
  QApplication::processEvents();
  EXPECT_EQ(mOffers, 2);
  EXPECT_EQ(mRenewal->getLoginDialog(), nullptr);
}

// What the server's refusal left for the login again: its notice, and a browser it left empty.
struct RenewalCase
{
  const char* name;
  // The refusal answers the refresh of the objective editor's browser of activities, else a
  // save of the activity.
  bool refusedListRead;
  // A notice of another failure comes while the login dialog is up.
  bool otherNoticeMeanwhile;
};

TEST_F(TvsQCWBSessionRenewalTest, LoggedInAgainTheRefusalsNoticeGoesAndTheListItLeftEmptyIsReadAgain)
{
  if (!(TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR))
    GTEST_SKIP() << "the learning-objective editor is not part of the build";
  const RenewalCase cases[] = {
      {"a refused read of the browser's list", true, false},
      {"a refused save", false, false},
      {"a refused read, another failure told meanwhile", true, true},
  };
  const QString otherFailure = QStringLiteral("FAILURE: another element could not be saved (HTTP 412)");
  TvsQNotifyDialog* notice = mWidget->getNotice();
  ASSERT_NE(notice, nullptr);
  QWidget* activityEditor = openTheActivity();
  ASSERT_NE(activityEditor, nullptr);
  QWidget* objectiveEditor = nullptr;
  TvsQDataElementListWidget* browser = nullptr;
  QListWidget* rows = nullptr;
  ASSERT_NO_FATAL_FAILURE(openANewObjective(objectiveEditor, browser, rows));
  const int listed = rows->count();
  int reads = 0;
  QObject::connect(browser, &TvsQDataElementListWidget::refreshRequested, [&] { ++reads; });

  for (const RenewalCase& row : cases) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(restartServer());
    if (row.refusedListRead) {
      mWidget->getTabWidget()->setCurrentWidget(objectiveEditor);
      QTest::mouseClick(browser->findChild<QPushButton*>(QStringLiteral("mRefreshButton")), Qt::LeftButton);
    } else {
      mWidget->getTabWidget()->setCurrentWidget(activityEditor);
      type(description(activityEditor), QString::fromLatin1(row.name));
      EXPECT_TRUE(save(activityEditor).contains(QStringLiteral("the content server no longer knows your session")));
    }
    const int readsBefore = reads;
    QString shownMeanwhile;
    ASSERT_TRUE(answerTheOffer([&](TvsQCWBLoginWidget& dialog) {
      // The refusal's notice is up, and stays.
      shownMeanwhile = notice->isVisible() && notice->staysUntilClosed()
                           ? notice->findChild<QLabel*>(QStringLiteral("mNotificationText"))->text()
                           : QString();
      if (row.otherNoticeMeanwhile)
        mWidget->showNotice(otherFailure, true);
      logIn(dialog, cPassword);
    })) << "no login offered";
    EXPECT_TRUE(shownMeanwhile.contains(QStringLiteral("log in again"))) << shownMeanwhile.toStdString();
    if (row.refusedListRead) {
      EXPECT_TRUE(waitUntil([&] { return rows->count() == listed; }, 60000)) << rows->count();
    }
    // Only the list that failed is read again, once.
    EXPECT_EQ(reads - readsBefore, row.refusedListRead ? 1 : 0);
    EXPECT_EQ(rows->count(), listed);
    if (row.otherNoticeMeanwhile) {
      EXPECT_TRUE(notice->isVisible());
      EXPECT_EQ(notice->findChild<QLabel*>(QStringLiteral("mNotificationText"))->text().toStdString(),
                otherFailure.toStdString());
    } else {
      EXPECT_FALSE(notice->isVisible());
    }
    if (!row.refusedListRead) {
      EXPECT_TRUE(save(activityEditor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
    }
    if (notice->staysUntilClosed())
      notice->withdraw();
  }
}

// The Open dialog asks for its list while the server no longer knows the session: the list
// comes, in the dialog still open, once the author has logged in again.
TEST_F(TvsQCWBSessionRenewalTest, AnOpenDialogWhoseListWasRefusedListsItOnceLoggedInAgain)
{
  QWidget* editor = openTheActivity();
  ASSERT_NE(editor, nullptr);
  ASSERT_NO_FATAL_FAILURE(restartServer());

  // The dialog runs its own event loop, inside the wait for the login offer; once logged in,
  // it is closed as soon as it lists something, or when the bound of the wait is reached.
  int listedInDialog = -1;
  bool loggedIn = false;
  QElapsedTimer sinceLogin;
  QTimer closeDialog;
  QObject::connect(&closeDialog, &QTimer::timeout, [&]() {
    auto* dialog = editor->findChild<TvsQDataElementListDialog*>();
    if (!loggedIn || mRenewal->getLoginDialog() || !dialog || !dialog->isVisible())
      return;
    const int count = dialog->getListWidget()->findChild<QListWidget*>(QStringLiteral("mListWidget"))->count();
    if (count == 0 && sinceLogin.elapsed() < 60000)
      return;
    listedInDialog = count;
    dialog->findChild<QPushButton*>(QStringLiteral("mCancelButton"))->click();
  });
  closeDialog.start(10);
  QTimer::singleShot(
      0, [&]() { QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("mOpenButton")), Qt::LeftButton); });
  ASSERT_TRUE(answerTheOffer([&](TvsQCWBLoginWidget& dialog) {
    logIn(dialog, cPassword);
    loggedIn = true;
    sinceLogin.start();
  })) << "no login offered";
  ASSERT_TRUE(waitUntil([&] { return listedInDialog >= 0; }, 90000));
  EXPECT_GT(listedInDialog, 0);
  EXPECT_FALSE(mWidget->getNotice()->isVisible());
}

// The author takes an activity out of an objective after the server restarted: the save is
// refused, and once logged in again the next save stores the objective without the activity
// and the activity without the objective, as the editor shows them.
TEST_F(TvsQCWBSessionRenewalTest, AnActivityTakenOutBeforeARefusedSaveIsTakenOutOnTheServerOnceLoggedInAgain)
{
  if (!(TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR))
    GTEST_SKIP() << "the learning-objective editor is not part of the build";
  // The sample's "Equivalent fractions", with "Fold paper strips" and "Watch the pizza video".
  const QString objectiveId = QStringLiteral("5b0000000000000000000002");
  const QString videoId = QStringLiteral("5c0000000000000000000002");
  mWidget->openSmartLearningAtomEditor(objectiveId);
  QWidget* editor = mWidget->findChild<QWidget*>(QStringLiteral("TvsQSmartLearningAtomEditorWidget"));
  ASSERT_NE(editor, nullptr);
  auto* rows = editor->findChild<QListWidget*>(QStringLiteral("mLearningActionsList"));
  ASSERT_TRUE(waitUntil([&] { return rows->count() == 2; }, 60000)) << rows->count();
  QObject::connect(qobject_cast<TvsQContentEditorWidgetInterface*>(editor),
                   &TvsQContentEditorWidgetInterface::notifyInformation,
                   [this](const QString& message) { mNotices.append(message); });
  ASSERT_NO_FATAL_FAILURE(restartServer());

  // The pointer over the video's row, once the list has placed it, shows its delete button,
  // which the author clicks.
  QWidget* videoRow = nullptr;
  for (int i = 0; i < rows->count(); ++i) {
    QWidget* widget = rows->itemWidget(rows->item(i));
    if (widget->findChild<QLabel*>(QStringLiteral("mLabel"))->text().remove(QChar(0x200B)) ==
        QLatin1String("Watch the pizza video")) {
      videoRow = widget;
      ASSERT_TRUE(waitUntil([&] { return rows->visualItemRect(rows->item(i)).isValid(); }));
    }
  }
  ASSERT_NE(videoRow, nullptr);
  QApplication::processEvents();
  QCursor::setPos(videoRow->mapToGlobal(videoRow->rect().center()));
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(videoRow, &enter);
  QTest::mouseClick(videoRow->findChild<QPushButton*>(QStringLiteral("mDeleteButton")), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return rows->count() == 1; }, 60000)) << rows->count();

  QString refusal;
  ASSERT_TRUE(saveAndLogInWhenOffered([&] { return save(editor); }, refusal)) << "no login offered";
  EXPECT_TRUE(refusal.contains(QStringLiteral("the content server no longer knows your session")))
      << mNotices.join('\n').toStdString();
  EXPECT_TRUE(save(editor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();

  QStringList listed;
  const QJsonObject objective = storedElement(*mServer, "sla", objectiveId);
  for (const QJsonValue record : objective.value(QStringLiteral("LEARNING_ACTIONS")).toArray())
    listed.append(record.toObject().value(QStringLiteral("_id")).toString());
  EXPECT_EQ(listed.join(QLatin1Char(' ')).toStdString(), cActionId.toStdString());
  QStringList objectives;
  for (const QJsonValue named : storedElement(*mServer, "la", videoId).value(QStringLiteral("slas")).toArray())
    objectives.append(named.toString());
  EXPECT_FALSE(objectives.contains(objectiveId)) << objectives.join(QLatin1Char(' ')).toStdString();
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(videoId));
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(objectiveId));
}

// How the objective's save first fails.
enum class Outage
{
  // The server is down: the save is refused by the connection; it comes back with no memory of
  // the session, so that the next save is refused again and the login offered.
  ServerDown,
  // The server restarted meanwhile: the save is refused for the session it forgot.
  ServerRestarted,
};

// What the author changes in the sample's "Equivalent fractions" before the saves.
enum class ObjectiveEdit
{
  RemoveActivity,
  AddActivity,
  Rename,
  Describe,
};

struct OutageCase
{
  ObjectiveEdit edit;
  Outage outage;
  // Made once the server is out of reach or has restarted, else before.
  bool editedWhileOut;
  // The window's "Save Everything (server)", else the editor's own save button.
  bool saveEverything;
  std::string name;
};

void PrintTo(const OutageCase& pCase, std::ostream* pStream)
{
  *pStream << pCase.name;
}

// Every edit along every path.
std::vector<OutageCase> outageCases()
{
  const std::pair<ObjectiveEdit, const char*> edits[] = {{ObjectiveEdit::RemoveActivity, "RemovedActivity"},
                                                         {ObjectiveEdit::AddActivity, "AddedActivity"},
                                                         {ObjectiveEdit::Rename, "Renamed"},
                                                         {ObjectiveEdit::Describe, "Described"}};
  std::vector<OutageCase> cases;
  for (const auto& edit : edits)
    for (const Outage outage : {Outage::ServerDown, Outage::ServerRestarted})
      for (const bool whileOut : {false, true})
        for (const bool everything : {false, true})
          cases.push_back({edit.first, outage, whileOut, everything,
                           std::string(edit.second) + (outage == Outage::ServerDown ? "ServerDown" : "Restarted") +
                               (whileOut ? "EditedWhileOut" : "EditedBefore") +
                               (everything ? "SaveEverything" : "Save")});
  return cases;
}

// An objective edited while its server is out of reach or forgets the session: the saves that
// fail say so and keep the mark of unsaved changes; once logged in again, the save told as a
// success has stored the edit, which the server gives back as the author made it.
class TvsQCWBObjectiveSaveAcrossOutageTest : public TvsQCWBSessionRenewalTest,
                                             public ::testing::WithParamInterface<OutageCase>
{
protected:
  // The sample's "Equivalent fractions", with "Fold paper strips" and "Watch the pizza video";
  // "Add fractions on screen" belongs to another objective.
  const QString mObjectiveId = QStringLiteral("5b0000000000000000000002");
  const QString mVideoId = QStringLiteral("5c0000000000000000000002");
  const QString mAddingId = QStringLiteral("5c0000000000000000000003");

  // The text a row shows: an activity's row of the objective, or a row of the browser.
  static QString rowText(QWidget* row)
  {
    if (auto* browserRow = qobject_cast<TvsQDataElementListItemWidget*>(row))
      return browserRow->getDisplayedLabel();
    auto* label = row->findChild<QLabel*>(QStringLiteral("mLabel"));
    return label != nullptr ? label->text().remove(QChar(0x200B)) : QString();
  }

  // The pointer over the row, once its list has placed it, shows its button `button`, which
  // the author clicks.
  static void clickRowButton(QListWidget* list, const QString& text, const char* button)
  {
    for (int i = 0; i < list->count(); ++i) {
      QWidget* row = list->itemWidget(list->item(i));
      if (row == nullptr || rowText(row) != text)
        continue;
      ASSERT_TRUE(waitUntil([&] { return list->visualItemRect(list->item(i)).isValid(); }));
      list->scrollToItem(list->item(i));
      QApplication::processEvents();
      QCursor::setPos(row->mapToGlobal(row->rect().center()));
      QEvent enter(QEvent::Enter);
      QApplication::sendEvent(row, &enter);
      auto* pushButton = row->findChild<QPushButton*>(QLatin1String(button));
      ASSERT_NE(pushButton, nullptr);
      ASSERT_TRUE(pushButton->isVisible()) << text.toStdString();
      QTest::mouseClick(pushButton, Qt::LeftButton);
      return;
    }
    FAIL() << "no row " << text.toStdString();
  }

  // Saves as the case says: the notice that answered, or empty.
  QString saveAsTheAuthor(QWidget* editor)
  {
    if (!GetParam().saveEverything)
      return save(editor);
    auto* text = mWidget->getNotice()->findChild<QLabel*>(QStringLiteral("mNotificationText"));
    text->clear();
    QTest::mouseClick(mWidget->findChild<QPushButton*>(QStringLiteral("mSaveEverythingButton")), Qt::LeftButton);
    if (!waitUntil([&] { return !text->text().isEmpty(); }, 60000))
      return QString();
    return text->text();
  }

  bool toldSaved(const QString& notice) const
  {
    return GetParam().saveEverything ? notice.startsWith(QStringLiteral("Save Everything: ")) &&
                                           notice.endsWith(QStringLiteral("saved on server.")) &&
                                           !notice.contains(QStringLiteral("not saved"))
                                     : notice.startsWith(QStringLiteral("SUCCESS: "));
  }

  bool markedUnsaved(QWidget* editor) const
  {
    return mWidget->getTabWidget()
        ->tabText(mWidget->getTabWidget()->indexOf(editor))
        .endsWith(TvsQCWBMainWidget::cUnsavedMark);
  }

  // The identifiers of the activities the objective's record lists on the server, in order.
  QString storedActivities() const
  {
    QStringList listed;
    for (const QJsonValue record :
         storedElement(*mServer, "sla", mObjectiveId).value(QStringLiteral("LEARNING_ACTIONS")).toArray())
      listed.append(record.toObject().value(QStringLiteral("_id")).toString());
    return listed.join(QLatin1Char(' '));
  }

  // Whether the activity's record on the server names the objective.
  bool storedInObjective(const QString& activityId) const
  {
    const QJsonArray named = storedElement(*mServer, "la", activityId).value(QStringLiteral("slas")).toArray();
    return named.contains(QJsonValue(mObjectiveId));
  }
};

TEST_P(TvsQCWBObjectiveSaveAcrossOutageTest, TheSaveToldAsSuccessHoldsTheEditOnTheServer)
{
  if (!(TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR))
    GTEST_SKIP() << "the learning-objective editor is not part of the build";
  const OutageCase& row = GetParam();
  mWidget->openSmartLearningAtomEditor(mObjectiveId);
  QWidget* editor = mWidget->findChild<QWidget*>(QStringLiteral("TvsQSmartLearningAtomEditorWidget"));
  ASSERT_NE(editor, nullptr);
  auto* rows = editor->findChild<QListWidget*>(QStringLiteral("mLearningActionsList"));
  auto* browserRows = editor->findChild<QWidget*>(QStringLiteral("mLearningActionBrowser"))
                          ->findChild<QListWidget*>(QStringLiteral("mListWidget"));
  ASSERT_TRUE(waitUntil([&] { return rows->count() == 2 && browserRows->count() == 3; }, 60000))
      << rows->count() << " " << browserRows->count();
  QObject::connect(qobject_cast<TvsQContentEditorWidgetInterface*>(editor),
                   &TvsQContentEditorWidgetInterface::notifyInformation,
                   [this](const QString& message) { mNotices.append(message); });
  const QString renamed = QStringLiteral("Fractions équivalentes");
  const QString described = QStringLiteral("Voir que deux fractions peuvent désigner la même quantité.");
  const QString firstActivityId = cActionId;

  const auto makeTheEdit = [&]() {
    switch (row.edit) {
    case ObjectiveEdit::RemoveActivity:
      ASSERT_NO_FATAL_FAILURE(clickRowButton(rows, QStringLiteral("Watch the pizza video"), "mDeleteButton"));
      ASSERT_TRUE(waitUntil([&] { return rows->count() == 1; }, 60000)) << rows->count();
      break;
    case ObjectiveEdit::AddActivity:
      ASSERT_NO_FATAL_FAILURE(clickRowButton(browserRows, QStringLiteral("Add fractions on screen"), "mButton"));
      ASSERT_TRUE(waitUntil([&] { return rows->count() == 3; }, 60000)) << rows->count();
      break;
    case ObjectiveEdit::Rename:
      type(label(editor, "mNameWidget"), renamed);
      break;
    case ObjectiveEdit::Describe:
      type(label(editor, "mDescriptionWidget"), described);
      break;
    }
    EXPECT_TRUE(waitUntil([&] { return markedUnsaved(editor); }));
  };

  if (!row.editedWhileOut) {
    ASSERT_NO_FATAL_FAILURE(makeTheEdit());
  }
  if (row.outage == Outage::ServerDown) {
    mServer->stopHoldingPort();
    if (row.editedWhileOut) {
      ASSERT_NO_FATAL_FAILURE(makeTheEdit());
    }
    const QString refused = saveAsTheAuthor(editor);
    EXPECT_TRUE(refused.contains(QStringLiteral("Connection refused"))) << refused.toStdString();
    EXPECT_FALSE(toldSaved(refused)) << refused.toStdString();
    EXPECT_TRUE(waitUntil([&] { return markedUnsaved(editor); }));
    ASSERT_TRUE(mServer->restartOnSamePort()) << mServer->getOutput().constData();
  } else {
    ASSERT_NO_FATAL_FAILURE(restartServer());
    if (row.editedWhileOut) {
      ASSERT_NO_FATAL_FAILURE(makeTheEdit());
    }
  }
  QString sessionRefused;
  ASSERT_TRUE(saveAndLogInWhenOffered([&] { return saveAsTheAuthor(editor); }, sessionRefused)) << "no login offered";
  EXPECT_TRUE(sessionRefused.contains(QStringLiteral("the content server no longer knows your session")))
      << sessionRefused.toStdString();
  EXPECT_TRUE(waitUntil([&] { return markedUnsaved(editor); }));
  EXPECT_EQ(mOffers, 1);

  const QString saved = saveAsTheAuthor(editor);
  EXPECT_TRUE(toldSaved(saved)) << saved.toStdString() << "\n" << mNotices.join('\n').toStdString();
  EXPECT_TRUE(waitUntil([&] { return !markedUnsaved(editor); }));

  const QJsonObject objective = storedElement(*mServer, "sla", mObjectiveId);
  switch (row.edit) {
  case ObjectiveEdit::RemoveActivity:
    EXPECT_EQ(storedActivities().toStdString(), firstActivityId.toStdString());
    EXPECT_FALSE(storedInObjective(mVideoId));
    break;
  case ObjectiveEdit::AddActivity:
    EXPECT_EQ(storedActivities(), QStringList({firstActivityId, mVideoId, mAddingId}).join(QLatin1Char(' ')));
    EXPECT_TRUE(storedInObjective(mAddingId));
    break;
  case ObjectiveEdit::Rename:
    EXPECT_EQ(objective.value(QStringLiteral("SLA_NAME")).toString().toStdString(), renamed.toStdString());
    break;
  case ObjectiveEdit::Describe:
    EXPECT_EQ(objective.value(QStringLiteral("SLA_DESCR")).toString().toStdString(), described.toStdString());
    break;
  }
  // What the edit did not touch stays as it was.
  if (row.edit != ObjectiveEdit::RemoveActivity && row.edit != ObjectiveEdit::AddActivity) {
    EXPECT_EQ(storedActivities(), QStringList({firstActivityId, mVideoId}).join(QLatin1Char(' ')));
  }
  EXPECT_TRUE(storedInObjective(firstActivityId));
  EXPECT_FALSE(mModel->hasLocalChanges<TvsQSmartLearningAtom>(mObjectiveId));
  for (const QString& id : {firstActivityId, mVideoId, mAddingId})
    EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(id)) << id.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Paths, TvsQCWBObjectiveSaveAcrossOutageTest, ::testing::ValuesIn(outageCases()),
                         [](const ::testing::TestParamInfo<OutageCase>& info) { return info.param.name; });

} // namespace TvsQCWBSessionRenewalTests
