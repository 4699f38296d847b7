// Authors saving elements on the content server program: one whose reading is older than what
// the server holds is told so instead of undoing another program's work, what an author types
// is what the server stores, and what another program stored shows and edits whole.

#include "ContentWorkbench/TvsQCWBMainWidget.h"
#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "Support/TvsContentServerProcess.h"
#include "Support/TvsEventLoopWaiting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Talvessa;
using Talvessa::Testing::waitUntil;

// Named, for the test programs are built as one unit with the other tests of the folder.
namespace TvsCWBTwoAuthors {

const QString cUser = QStringLiteral("author");
const QString cPassword = QStringLiteral("two-authors-pa55");
// The sample scenario's "Fold paper strips".
const QString cActionId = QStringLiteral("5c0000000000000000000001");

// Another program reaching the server on its own: its own login, its reads and its updates.
class OtherProgram
{
public:
  explicit OtherProgram(const TvsContentServerProcess& server)
    : mServer(server)
  {
    const QJsonObject login{{QStringLiteral("username"), cUser}, {QStringLiteral("password"), cPassword}};
    const QJsonObject answer = send("POST", QUrl(server.getLoginUrl()), QJsonDocument(login).toJson()).object();
    mToken = answer.value(QStringLiteral("user_token")).toString().toUtf8();
    mUserPath = answer.value(QStringLiteral("user_path")).toString().toUtf8();
  }

  QJsonObject readAction() { return send("GET", actionUrl(), QByteArray()).object(); }
  // The status of the update.
  int updateAction(const QJsonObject& action)
  {
    send("PUT", actionUrl(), QJsonDocument(action).toJson());
    return mStatus;
  }

private:
  QUrl actionUrl() const { return QUrl(mServer.getServerUrl("la") + QStringLiteral("/") + cActionId); }

  QJsonDocument send(const QByteArray& verb, const QUrl& url, const QByteArray& body)
  {
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    if (!mToken.isEmpty()) {
      request.setRawHeader("X-User-Token", mToken);
      request.setRawHeader("X-User-Path", mUserPath);
    }
    QNetworkReply* reply = mManager.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    mStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    delete reply;
    return document;
  }

  const TvsContentServerProcess& mServer;
  QNetworkAccessManager mManager;
  QByteArray mToken;
  QByteArray mUserPath;
  int mStatus = 0;
};

class TvsCWBTwoAuthorsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!(TVS_CWB_HAS_LEARNING_ACTION_EDITOR))
      GTEST_SKIP() << "the learning-action editor is not part of the build";
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    ASSERT_TRUE(mData.isValid());
    mServer = std::make_unique<TvsContentServerProcess>(mData.path(), cUser, cPassword);
    ASSERT_TRUE(mServer->start()) << mServer->getOutput().constData();
    mOther = std::make_unique<OtherProgram>(*mServer);
    // The author's program logs in with its own credentials.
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
  // notices are collected in mNotices.
  QWidget* openTheActivity()
  {
    mWidget->openLearningActionEditor(cActionId);
    QWidget* editor = nullptr;
    const bool shown = waitUntil([&] {
      editor = mWidget->findChild<QWidget*>(QStringLiteral("TvsQLearningActionEditorWidget"));
      return editor != nullptr && mModel->getStore<TvsQLearningAction>()->hasBaseElement(cActionId) &&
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
    // Each character as a keyboard of its language sends it (QTest spells only Latin-1 keys).
    for (const QChar character : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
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

  QTemporaryDir mData;
  std::unique_ptr<TvsContentServerProcess> mServer;
  std::unique_ptr<OtherProgram> mOther;
  TvsQNetworkRequestHandler mHandler;
  TvsOpenApiRequestBuilder mBuilder;
  std::unique_ptr<TvsQLearningContentDataModel> mModel;
  std::unique_ptr<TvsQCWBMainWidget> mWidget;
  QStringList mNotices;
};

TEST_F(TvsCWBTwoAuthorsTest, ASaveOverAnotherProgramsLaterSaveIsRefusedUntilTheAuthorSavesAgain)
{
  QWidget* editor = openTheActivity();
  ASSERT_NE(editor, nullptr);
  TvsQEditableLabelWidget* description = label(editor, "mDescriptionWidget");

  // Saves in a row from one program go through, each stored as typed (the tag the server
  // answers with follows every save).
  const QString texts[] = {QStringLiteral("  Ωμέγα «ñandú» \"q\" & <b>x</b> \\n\\\\ ç œ  "),
                           QStringLiteral("Deuxième passage : élève, garçon, 'à' & > <")};
  for (const QString& text : texts) {
    type(description, text);
    EXPECT_TRUE(save(editor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
    EXPECT_EQ(mOther->readAction().value(QStringLiteral("description")).toString().toStdString(), text.toStdString());
  }

  // Another program renames the activity; this author, who read it before, changes the
  // description and saves.
  QJsonObject renamed = mOther->readAction();
  renamed.insert(QStringLiteral("name"), QStringLiteral("Renamed elsewhere"));
  ASSERT_EQ(mOther->updateAction(renamed), 200);
  type(description, QStringLiteral("Written over an older reading"));
  const QString refusal = save(editor);
  EXPECT_FALSE(refusal.startsWith(QStringLiteral("SUCCESS: ")));
  EXPECT_TRUE(refusal.contains(QStringLiteral("another program changed it on the server since it was read")))
      << refusal.toStdString();
  // The other program's rename stands, and nothing of the refused save was stored.
  const QJsonObject held = mOther->readAction();
  EXPECT_EQ(held.value(QStringLiteral("name")).toString().toStdString(), "Renamed elsewhere");
  EXPECT_EQ(held.value(QStringLiteral("description")).toString().toStdString(), texts[1].toStdString());

  // Told so, the author saves again: the author's activity replaces the other's.
  EXPECT_TRUE(save(editor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
  EXPECT_EQ(mOther->readAction().value(QStringLiteral("description")).toString().toStdString(),
            "Written over an older reading");
}

TEST_F(TvsCWBTwoAuthorsTest, ADescriptionStoredElsewhereShowsShortenedBetweenCharactersAndEditsWhole)
{
  // Another program stored a description longer than the editor shows, an emoji where the
  // display is cut and lines and a tab after it.
  QString start;
  while (start.size() < 96)
    start += QStringLiteral("Fold ");
  start.truncate(96);
  const QString stored = start + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral(" then\n\tmore  ");
  QJsonObject action = mOther->readAction();
  action.insert(QStringLiteral("description"), stored);
  ASSERT_EQ(mOther->updateAction(action), 200);

  QWidget* editor = openTheActivity();
  ASSERT_NE(editor, nullptr);
  TvsQEditableLabelWidget* description = label(editor, "mDescriptionWidget");
  auto* shown = description->findChild<QLabel*>(QStringLiteral("mLabel"));
  // The display stops before the emoji, never inside it; the tooltip holds the whole text.
  EXPECT_EQ(shown->text().remove(QChar(0x200B)).toStdString(), (start + QStringLiteral("...")).toStdString());
  EXPECT_EQ(shown->toolTip().toStdString(), stored.toStdString());

  // The author adds a word at the end: the server stores the whole text and the word.
  QTest::mouseClick(description->findChild<QPushButton*>(QStringLiteral("mEditButton")), Qt::LeftButton);
  auto* edit = description->findChild<QLineEdit*>(QStringLiteral("mLineEdit"));
  EXPECT_EQ(edit->text().toStdString(), stored.toStdString());
  edit->end(false);
  QTest::keyClicks(edit, QStringLiteral("!"));
  QTest::mouseClick(description->findChild<QPushButton*>(QStringLiteral("mOkButton")), Qt::LeftButton);
  EXPECT_TRUE(save(editor).startsWith(QStringLiteral("SUCCESS: "))) << mNotices.join('\n').toStdString();
  EXPECT_EQ(mOther->readAction().value(QStringLiteral("description")).toString().toStdString(),
            (stored + QStringLiteral("!")).toStdString());
}

} // namespace TvsCWBTwoAuthors
