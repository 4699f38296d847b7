// The content server program stops answering for a while (paused, as an overloaded or frozen
// server would be) and then goes on, the session kept: what the program sent meanwhile may have
// been done without an answer, and what it read meanwhile never came. Once the server answers
// again the author's work goes on as if it had answered all along.

#include "EditionToolsCommon/TvsQDataElementListWidget.h"
#include "EditionToolsCommon/TvsQNotifyDialog.h"
#include "Support/TvsContentServerProcess.h"
#include "Support/TvsEventLoopWaiting.h"
#include "TvsCWBServerProgramSession.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <signal.h>
#include <sys/types.h>

using namespace Talvessa;
using Talvessa::Testing::waitUntil;

// Named, for the test programs are built as one unit with the other tests of the folder.
namespace TvsQCWBServerPausedTests {

const QString cUser = QStringLiteral("author");
const QString cPassword = QStringLiteral("paused-pa55");
const QString cActionId = Talvessa::Testing::sampleActionId();
// Requests the paused server leaves unanswered end after this long, not after 30 s.
constexpr int cTransferTimeoutMs = 1500;

// Another program's requests on the activity, with a login of its own.
class OtherProgram
{
public:
  explicit OtherProgram(const TvsContentServerProcess& server)
    : mServer(server)
    , mLogin(server.logIn())
  {
  }

  QJsonObject activity() { return QJsonDocument::fromJson(send("GET", QByteArray())).object(); }
  QString description() { return activity().value(QStringLiteral("description")).toString(); }
  // Saved over whatever the server holds, as a program that read it just before would.
  void setDescription(const QString& text)
  {
    QJsonObject element = activity();
    element.insert(QStringLiteral("description"), text);
    send("PUT", QJsonDocument(element).toJson(QJsonDocument::Compact));
  }

private:
  QByteArray send(const QByteArray& verb, const QByteArray& body)
  {
    QNetworkRequest request(QUrl(mServer.getServerUrl("la") + QStringLiteral("/") + cActionId));
    request.setRawHeader("X-User-Token", mLogin.value(QStringLiteral("user_token")).toString().toUtf8());
    request.setRawHeader("X-User-Path", mLogin.value(QStringLiteral("user_path")).toString().toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = mManager.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray answer = reply->readAll();
    delete reply;
    return answer;
  }

  const TvsContentServerProcess& mServer;
  const QJsonObject mLogin;
  QNetworkAccessManager mManager;
};

class TvsQCWBServerPausedTest : public Talvessa::Testing::TvsCWBServerProgramTest
{
protected:
  TvsQCWBServerPausedTest()
    : TvsCWBServerProgramTest(cUser, cPassword)
  {
  }

  void SetUp() override
  {
    TvsCWBServerProgramTest::SetUp();
    mHandler.setTransferTimeout(cTransferTimeoutMs);
  }

  void TearDown() override
  {
    resume();
    TvsCWBServerProgramTest::TearDown();
  }

  // The server program's process stops, its connections open: requests reach it and wait.
  void pause()
  {
    ASSERT_GT(mServer->getProcessId(), 0);
    ASSERT_EQ(::kill(pid_t(mServer->getProcessId()), SIGSTOP), 0);
    mPaused = true;
  }
  void resume()
  {
    if (mPaused && mServer && mServer->getProcessId() > 0)
      ::kill(pid_t(mServer->getProcessId()), SIGCONT);
    mPaused = false;
  }

  static TvsQEditableLabelWidget* description(QWidget* editor) { return label(editor, "mDescriptionWidget"); }

  QString noticeText() const
  {
    const TvsQNotifyDialog* notice = mWidget->getNotice();
    return notice && notice->isVisible() ? notice->findChild<QLabel*>(QStringLiteral("mNotificationText"))->text()
                                         : QString();
  }

  bool mPaused = false;
};

// The author saves while the server is paused: the save ends without an answer, and the
// server, once it goes on, stores it all the same. The author's next save is made over what
// the program read before, which the server no longer holds: refused as made over another
// content, although that content is the program's own save. It goes through without a word;
// a change another program made since is still refused, the author's change kept.
TEST_F(TvsQCWBServerPausedTest, ASaveRefusedOnlyOverTheProgramsOwnUnansweredSaveGoesThrough)
{
  const struct
  {
    const char* name;
    // The author changes the description again before the next save.
    bool changedAgain;
    // Another program saves the activity after the unanswered save.
    bool changedElsewhere;
    // A second change saved while the server is paused: made over the same reading as the
    // first, the server refuses it once it goes on, and that answer is lost too.
    bool twoUnanswered;
  } cases[] = {{"the author changes it again", true, false, false},
               {"the author saves the same again", false, false, false},
               {"another program changed it since", true, true, false},
               {"two saves unanswered, the second refused unseen", true, false, true}};
  QWidget* editor = openTheActivity();
  ASSERT_NE(editor, nullptr);
  OtherProgram other(*mServer);
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const QString unanswered = QStringLiteral("Saved unanswered: %1").arg(QLatin1String(row.name));
    type(description(editor), unanswered);
    ASSERT_NO_FATAL_FAILURE(pause());
    const QString timedOut = save(editor);
    EXPECT_TRUE(timedOut.startsWith(QStringLiteral("FAILURE: "))) << timedOut.toStdString();
    if (row.twoUnanswered) {
      type(description(editor), QStringLiteral("Saved unanswered, refused unseen"));
      const QString secondTimedOut = save(editor);
      EXPECT_TRUE(secondTimedOut.startsWith(QStringLiteral("FAILURE: "))) << secondTimedOut.toStdString();
    }
    resume();
    // The server goes on with the request it took before it paused.
    ASSERT_TRUE(waitUntil([&] { return other.description() == unanswered; }, 60000))
        << other.description().toStdString();

    const QString elsewhere = QStringLiteral("Saved by another program: %1").arg(QLatin1String(row.name));
    if (row.changedElsewhere) {
      other.setDescription(elsewhere);
    }
    const QString next = row.changedAgain ? QStringLiteral("Saved next: %1").arg(QLatin1String(row.name)) : unanswered;
    if (row.changedAgain) {
      type(description(editor), next);
    }
    const QString answer = save(editor);
    if (row.changedElsewhere) {
      EXPECT_TRUE(answer.contains(QStringLiteral("another program changed it on the server since it was read")))
          << answer.toStdString();
      EXPECT_EQ(other.description().toStdString(), elsewhere.toStdString());
      EXPECT_TRUE(mModel->hasLocalChanges<TvsQLearningAction>(cActionId));
    } else {
      EXPECT_TRUE(answer.startsWith(QStringLiteral("SUCCESS: "))) << answer.toStdString();
      EXPECT_EQ(other.description().toStdString(), next.toStdString());
      EXPECT_FALSE(mModel->hasLocalChanges<TvsQLearningAction>(cActionId));
      // Saved over what the server holds now: a change by another program after it is refused.
      other.setDescription(elsewhere);
      type(description(editor), QStringLiteral("Saved last: %1").arg(QLatin1String(row.name)));
      const QString refusal = save(editor);
      EXPECT_TRUE(refusal.contains(QStringLiteral("another program changed it on the server since it was read")))
          << refusal.toStdString();
      EXPECT_EQ(other.description().toStdString(), elsewhere.toStdString());
    }
    // As the refusal says, saving again replaces that program's change.
    const QString again = save(editor);
    EXPECT_TRUE(again.startsWith(QStringLiteral("SUCCESS: "))) << again.toStdString();
    EXPECT_NE(other.description().toStdString(), elsewhere.toStdString());
    if (mWidget->getNotice()->staysUntilClosed())
      mWidget->getNotice()->withdraw();
  }
}

// A browser asks for its list while the server is paused: the read ends without an answer and
// the browser stays empty. Once the server answers any request again, the list is read once
// more, and comes; a browser whose read did not fail is not read again.
TEST_F(TvsQCWBServerPausedTest, AListWhoseReadGotNoAnswerIsReadOnceTheServerAnswersAgain)
{
  if (!(TVS_CWB_HAS_SMART_LEARNING_ATOM_EDITOR))
    GTEST_SKIP() << "the learning-objective editor is not part of the build";
  const struct
  {
    const char* name;
    // What goes unanswered: the browser's list, or the activity's save.
    bool listUnanswered;
  } cases[] = {{"the browser's list", true}, {"a save, the list read before", false}};
  QWidget* activityEditor = openTheActivity();
  ASSERT_NE(activityEditor, nullptr);
  QWidget* objectiveEditor = nullptr;
  TvsQDataElementListWidget* browser = nullptr;
  QListWidget* rows = nullptr;
  ASSERT_NO_FATAL_FAILURE(openANewObjective(objectiveEditor, browser, rows));
  const int listed = rows->count();
  int reads = 0;
  QObject::connect(browser, &TvsQDataElementListWidget::refreshRequested, [&] { ++reads; });

  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const int readsBefore = reads;
    ASSERT_NO_FATAL_FAILURE(pause());
    if (row.listUnanswered) {
      mWidget->getTabWidget()->setCurrentWidget(objectiveEditor);
      QTest::mouseClick(browser->findChild<QPushButton*>(QStringLiteral("mRefreshButton")), Qt::LeftButton);
      EXPECT_TRUE(waitUntil([&] { return noticeText().contains(QStringLiteral("could not be read")); }, 60000))
          << noticeText().toStdString();
      EXPECT_EQ(rows->count(), 0);
    } else {
      mWidget->getTabWidget()->setCurrentWidget(activityEditor);
      type(description(activityEditor), QStringLiteral("Saved unanswered"));
      const QString timedOut = save(activityEditor);
      EXPECT_TRUE(timedOut.startsWith(QStringLiteral("FAILURE: "))) << timedOut.toStdString();
    }
    resume();
    // The author goes on: the activity's save is the first request the server answers (after
    // an unanswered save of it, refused first over that save, then sent again).
    mWidget->getTabWidget()->setCurrentWidget(activityEditor);
    type(description(activityEditor), QStringLiteral("Saved once the server answers: %1").arg(QLatin1String(row.name)));
    const QString saved = save(activityEditor);
    EXPECT_TRUE(saved.startsWith(QStringLiteral("SUCCESS: "))) << saved.toStdString();
    if (row.listUnanswered) {
      EXPECT_TRUE(waitUntil([&] { return rows->count() == listed; }, 60000)) << rows->count();
    }
    // More answers read nothing more.
    type(description(activityEditor), QStringLiteral("Saved later: %1").arg(QLatin1String(row.name)));
    EXPECT_TRUE(save(activityEditor).startsWith(QStringLiteral("SUCCESS: ")));
    QTest::qWait(200);
    EXPECT_EQ(reads - readsBefore, row.listUnanswered ? 2 : 0);
    EXPECT_EQ(rows->count(), listed);
    if (mWidget->getNotice()->staysUntilClosed())
      mWidget->getNotice()->withdraw();
  }
}

} // namespace TvsQCWBServerPausedTests
