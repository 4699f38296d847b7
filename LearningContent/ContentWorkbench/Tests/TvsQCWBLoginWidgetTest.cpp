/*
 * Drives the login dialog as an author would, with key presses and mouse clicks, against a real
 * content server program started for each fixture test. The fixture owns the server, the network
 * handler and the language manager; a test builds its dialogs on these, acts on them, then waits
 * for an answer while events are processed. A login is judged by what it leaves behind: the
 * dialog's result, the current user identifier, and whether a later request through the same
 * handler is accepted. Failures are judged by the notice in the dialog, by the dialog staying open
 * and by the requests still pending. Some tests put small local servers, or a direct call of the
 * dialog's reply slot, in place of the real server's answer.
 */
#include "ContentWorkbench/TvsQCWBLoginWidget.h"
#include "Core/TvsCoreDefs.h"
#include "Core/TvsOpenApiRequestBuilder.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "FrontendApplication/TvsQFrontendApplicationLanguageManager.h"
#include "Support/TvsContentServerProcess.h"
#include "Support/TvsEventLoopWaiting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

// Compiled together with the other tests of the program: its names stay its own.
namespace TvsQCWBLoginWidgetTestCases {

using namespace Talvessa;

namespace {

const QString cUser = QStringLiteral("author");
const QString cPassword = QStringLiteral("s3cret-pa55");
// What getCurrentUserId() must return after a login as cUser: the user path the server answers,
// not the bare name that was typed.
const QString cUserPath = QStringLiteral("users/author");

using Talvessa::Testing::waitUntil;

// Finds a descendant by type and object name, at any depth. A missing one is recorded as a failure
// with its name and null is returned: an ASSERT cannot stand here, since it needs a function
// returning void. Renaming a widget in the dialog therefore shows up here first.
template <class T> T* child(const QObject* parent, const char* name)
{
  T* found = parent->findChild<T*>(QLatin1String(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// The requests the handler has sent and not seen answered yet.
int pendingRequests(const TvsQNetworkRequestHandler& handler)
{
  // The count relies on object parentage: the network manager is looked up below the handler, and
  // its replies are its own children. With no manager there the count is 0, just as when
  // everything has been answered.
  const auto* manager = handler.findChild<QNetworkAccessManager*>();
  int count = 0;
  if (manager)
    for (const QNetworkReply* reply : manager->findChildren<QNetworkReply*>())
      count += reply->isFinished() ? 0 : 1;
  return count;
}

// Receives the handler's answer for the fixture's credential check. The handler is given the slot
// as a meta method, so the class needs Q_OBJECT, and the moc output is included at the end because
// the class is defined in a source file.
class ReplyCollector : public QObject
{
  Q_OBJECT

public:
  // One entry for each reply received, so an empty list means that no answer has come yet, which
  // is different from an answer that failed.
  QList<bool> successes;

public slots:
  // The parameter types are repeated as text where the slot is looked up; change both together, as
  // the compiler does not compare them.
  void replyReceived(const QUrl&, const QJsonDocument&, bool pSuccess) { successes.append(pSuccess); }
};

// Each test gets a server of its own on an empty data folder, so failed logins counted by the
// server in one test do not turn away the logins of the next.
class TvsQCWBLoginWidgetTest : public ::testing::Test
{
protected:
  // Leaves the account to the initializers of mUser and mPassword; a derived fixture uses the
  // other constructor to start the server with another account.
  TvsQCWBLoginWidgetTest() = default;
  // The account the server is started with.
  TvsQCWBLoginWidgetTest(QString user, QString password)
    : mUser(std::move(user))
    , mPassword(std::move(password))
  {
  }

  // The order matters: the folder must exist before the server gets a path in it, and the server
  // must run before a dialog asks for its login address. A failed ASSERT here makes the framework
  // skip the test body, while TearDown still runs.
  void SetUp() override
  {
    ASSERT_TRUE(mRoot.isValid());
    mServer = std::make_unique<TvsContentServerProcess>(mRoot.path() + QStringLiteral("/data"), mUser, mPassword);
    ASSERT_TRUE(mServer->start()) << mServer->getOutput().toStdString();
    mHandler.initialize();
    mLanguages = std::make_unique<TvsQFrontendApplicationLanguageManager>(qApp, QStringLiteral(TVS_TRANSLATIONS_DIR));
    // The order of registration is not the order of the flags in the dialog: Spanish is added
    // third here but is the last flag. Tests that pick a flag by position follow the list at
    // flags().
    mLanguages->addAvailableLanguage(QLocale::English, QStringLiteral("English"), true);
    mLanguages->addAvailableLanguage(QLocale::French, QStringLiteral("French"), false);
    mLanguages->addAvailableLanguage(QLocale::Spanish, QStringLiteral("Spanish"), false);
    mLanguages->addAvailableLanguage(QLocale::Greek, QStringLiteral("Greek"), false);
    mLanguages->addAvailableLanguage(QLocale::Italian, QStringLiteral("Italian"), false);
    mLanguages->addModule(QStringLiteral("ContentWorkbench"));
    // The notices are compared word for word with English texts, so the language is set explicitly
    // rather than left to the computer's locale.
    ASSERT_TRUE(mLanguages->setLanguage(QLocale::English));
  }

  void TearDown() override
  {
    // The dialogs are locals of the test bodies and are gone by now, so nothing still uses the
    // language manager or the handler when they are taken down.
    mLanguages.reset();
    mHandler.finalize();
  }

  // A null address stands for the server's own login address, while an empty one is passed on as
  // it is. So makeDialog() logs in to the server, and makeDialog(QStringLiteral("")) tests a
  // dialog with no address set; testing with isEmpty() here would merge the two cases.
  std::unique_ptr<TvsQCWBLoginWidget> makeDialog(const QString& address = QString())
  {
    auto dialog = std::make_unique<TvsQCWBLoginWidget>(&mHandler, address.isNull() ? mServer->getLoginUrl() : address,
                                                       mLanguages.get());
    return dialog;
  }

  // The keys are sent straight to each field, wherever the focus is, and add to what the field
  // already holds. A test that types a second password must clear the field first.
  static void type(QWidget* dialog, const QString& user, const QString& password)
  {
    QTest::keyClicks(child<QLineEdit>(dialog, "mUsernameLineEdit"), user);
    QTest::keyClicks(child<QLineEdit>(dialog, "mPasswordLineEdit"), password);
  }

  static void click(QWidget* dialog, const char* button)
  {
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
  }

  // The flags of the dialog in their order: English, French, Greek, Italian, Spanish.
  static QList<QPushButton*> flags(const QWidget* dialog)
  {
    // Follows the layout rather than the child list, so the positions are those the author sees.
    // Layout items that hold no widget, such as spacers, and widgets that are no push buttons are
    // passed over; a missing box gives an empty list, which the callers' size checks catch.
    QList<QPushButton*> buttons;
    const auto* box = child<QGroupBox>(dialog, "mButtonsBox");
    for (int i = 0; box && i < box->layout()->count(); ++i)
      if (auto* button = qobject_cast<QPushButton*>(box->layout()->itemAt(i)->widget()))
        buttons.append(button);
    return buttons;
  }

  // A credential-checked request through the same handler: true when the server took the
  // handler's token and user path.
  bool serverAcceptsTheHandlersCredentials()
  {
    // A builder of its own is enough, since only the address differs from the dialog's request;
    // the token and user path come from the handler, which is what is being examined.
    TvsOpenApiRequestBuilder builder;
    builder.setServerUrl(mServer->getServerUrl("lg"), DT_LEARNING_GRAPH);
    ReplyCollector collector;
    QMetaMethod method = getMetaMethod(&collector, "replyReceived(const QUrl&, const QJsonDocument&, bool)");
    mHandler.sendGetRequest(builder.buildRequestUrl(DT_LEARNING_GRAPH, TvsOpenApiRequestBuilder::GetList, QString()),
                            &collector, method);
    // The collector is a local, so the wait also keeps it alive until the handler calls it.
    EXPECT_TRUE(waitUntil([&]() { return !collector.successes.isEmpty(); }));
    // When no answer came the list is empty and value() gives false, so a timeout is reported by
    // the line above and counts as not accepted.
    return collector.successes.value(0, false);
  }

  // The default account. The second constructor's initializers take precedence over these values,
  // and being const they cannot drift from what the server was started with.
  const QString mUser = cUser;
  const QString mPassword = cPassword;
  // Declared before the server so that it is destroyed after it: the folder is removed once the
  // server object using it is gone.
  QTemporaryDir mRoot;
  std::unique_ptr<TvsContentServerProcess> mServer;
  TvsQNetworkRequestHandler mHandler;
  std::unique_ptr<TvsQFrontendApplicationLanguageManager> mLanguages;
};

TEST_F(TvsQCWBLoginWidgetTest, TypingTheCredentialsAndPressingOkLogsInForEveryLaterRequest)
{
  // The starting point: without this refusal, the acceptance at the end would not show that the
  // dialog's login made the difference.
  EXPECT_FALSE(serverAcceptsTheHandlersCredentials());
  auto dialog = makeDialog();
  // exec() does not return until the dialog ends, so the input is queued beforehand and runs
  // inside the dialog's own event loop.
  QTimer::singleShot(0, dialog.get(), [&]() {
    type(dialog.get(), cUser, cPassword);
    click(dialog.get(), "mOkButton");
  });
  // A guard against a login that does not end: it closes the dialog with the result the test does
  // not expect, so the test fails instead of hanging. With the dialog as its context, the timer
  // has no effect once the dialog is destroyed.
  QTimer::singleShot(10000, dialog.get(), &QDialog::reject);
  EXPECT_EQ(dialog->exec(), QDialog::Accepted);
  EXPECT_EQ(getCurrentUserId(), cUserPath);
  EXPECT_TRUE(serverAcceptsTheHandlersCredentials());

  // The password never reached the output of the server, and the field masked it.
  EXPECT_FALSE(mServer->getOutput().contains(cPassword.toUtf8()));
  EXPECT_EQ(child<QLineEdit>(dialog.get(), "mPasswordLineEdit")->echoMode(), QLineEdit::Password);
}

// The author types into the dialog as it opens: the name, Tab, the password and Return, every
// key going where the keyboard's focus is; Escape leaves it.
TEST_F(TvsQCWBLoginWidgetTest, TheKeyboardAloneLogsInOrLeavesFromTheOpenedDialog)
{
  // Unlike the other tests, this one names no field when it types: each key goes to the widget
  // that has the focus at that moment, so the initial focus and the tab order are tested as well.
  auto dialog = makeDialog();
  QTimer::singleShot(0, dialog.get(), [&]() {
    QApplication::setActiveWindow(dialog.get());
    // There is a focus widget to send keys to only once the window is active, so this wait has to
    // come before the first key.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(dialog.get(), "mUsernameLineEdit"));
    QTest::keyClicks(QApplication::focusWidget(), cUser);
    // The focus widget is asked for again after Tab; had it been kept in a variable, the password
    // would go into the name field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), cPassword);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  QTimer::singleShot(10000, dialog.get(), &QDialog::reject);
  EXPECT_EQ(dialog->exec(), QDialog::Accepted);
  // The name alone, with no password behind it, shows that Tab had moved the focus before the
  // password was typed.
  EXPECT_EQ(child<QLineEdit>(dialog.get(), "mUsernameLineEdit")->text(), cUser);
  EXPECT_TRUE(serverAcceptsTheHandlersCredentials());

  auto again = makeDialog();
  QTimer::singleShot(0, again.get(), [&]() {
    QApplication::setActiveWindow(again.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(again.get()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  });
  // Here the expected result is Rejected, so the guard accepts: a dialog that ignores Escape
  // cannot pass by way of the timer.
  QTimer::singleShot(10000, again.get(), &QDialog::accept);
  EXPECT_EQ(again->exec(), QDialog::Rejected);
  EXPECT_EQ(pendingRequests(mHandler), 0);
}

TEST_F(TvsQCWBLoginWidgetTest, AWrongPasswordShowsTheRetryTextAndALaterSuccessCloses)
{
  auto dialog = makeDialog();
  dialog->show();
  // The label exists from the start and is hidden until a login fails, so its visibility serves as
  // the sign that an answer has arrived.
  QLabel* wrong = child<QLabel>(dialog.get(), "mWrongLogLabel");
  EXPECT_FALSE(wrong->isVisible());
  type(dialog.get(), cUser, QStringLiteral("guess"));
  click(dialog.get(), "mOkButton");
  ASSERT_TRUE(waitUntil([&]() { return wrong->isVisible(); }));
  EXPECT_EQ(wrong->text(), QStringLiteral("Wrong login or password, please retry..."));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(child<QLineEdit>(dialog.get(), "mUsernameLineEdit")->text(), cUser);
  EXPECT_FALSE(serverAcceptsTheHandlersCredentials());

  // A second failure keeps the text; then the right password closes the dialog.
  click(dialog.get(), "mOkButton");
  // The label is still visible from the first failure and says nothing about the second, so the
  // end of this attempt is read from the handler's pending replies instead.
  ASSERT_TRUE(waitUntil([&]() { return pendingRequests(mHandler) == 0; }));
  EXPECT_TRUE(wrong->isVisible());
  // Without clearing, the field would hold "guess" followed by the right password, and the login
  // would fail a third time.
  child<QLineEdit>(dialog.get(), "mPasswordLineEdit")->clear();
  QTest::keyClicks(child<QLineEdit>(dialog.get(), "mPasswordLineEdit"), cPassword);
  click(dialog.get(), "mOkButton");
  ASSERT_TRUE(waitUntil([&]() { return !dialog->isVisible(); }));
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// The server turns away a name's logins for a while after five failures: even the right
// password then gets a notice that names the refusal in the author's words, and the dialog
// stays.
TEST_F(TvsQCWBLoginWidgetTest, ALoginTurnedAwayAfterRepeatedFailuresSaysWhyInTheAuthorsLanguage)
{
  auto dialog = makeDialog();
  dialog->show();
  const QList<QPushButton*> buttons = flags(dialog.get());
  ASSERT_EQ(buttons.size(), 5);
  // The language is changed before the first attempt, so both the retry text and the refusal must
  // come out translated.
  QTest::mouseClick(buttons[4], Qt::LeftButton); // Spanish
  const QString retry = QStringLiteral("Usuario o contraseña incorrectos, inténtelo de nuevo...");
  QLabel* notice = child<QLabel>(dialog.get(), "mWrongLogLabel");
  type(dialog.get(), cUser, QStringLiteral("guess"));
  for (int attempt = 0; attempt < 5; ++attempt) {
    click(dialog.get(), "mOkButton");
    // From the second attempt on the notice is visible already, so visibility alone would let the
    // loop run ahead of the server; no pending request means that this attempt has been counted.
    ASSERT_TRUE(waitUntil([&]() { return notice->isVisible() && pendingRequests(mHandler) == 0; }));
    // All five failures, the fifth included, still get the plain retry text. It is the sixth
    // attempt, made with the right password, that is turned away.
    EXPECT_EQ(notice->text(), retry);
  }
  child<QLineEdit>(dialog.get(), "mPasswordLineEdit")->clear();
  QTest::keyClicks(child<QLineEdit>(dialog.get(), "mPasswordLineEdit"), cPassword);
  click(dialog.get(), "mOkButton");
  // Waits for the text to change rather than to appear, as the retry text is on show until the
  // refusal arrives.
  ASSERT_TRUE(waitUntil([&]() { return notice->text() != retry && pendingRequests(mHandler) == 0; }));
  // The status number is kept and the reason after it is translated too, so the notice does not
  // rest on the server's own English wording.
  EXPECT_EQ(notice->text(),
            QStringLiteral("El servidor de autenticación respondió con un error: HTTP 429 Demasiadas solicitudes"));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(serverAcceptsTheHandlersCredentials());
  // The application object outlives this fixture, so the language is put back to English before
  // the test ends.
  QTest::mouseClick(buttons[0], Qt::LeftButton);
}

// An account named and guarded in Greek: the author's name, the password and the user path
// the server answers are no ASCII, and every later request carries that path.
class TvsQCWBLoginWidgetGreekAccountTest : public TvsQCWBLoginWidgetTest
{
protected:
  // The base constructor stores the account and SetUp starts the server with it, so the server
  // knows this account instead of the default one.
  TvsQCWBLoginWidgetGreekAccountTest()
    : TvsQCWBLoginWidgetTest(QStringLiteral("συγγραφέας"), QStringLiteral("κωδικός πρόσβασης 7"))
  {
  }

  // Each character as a Greek keyboard sends it (QTest spells only Latin-1 keys).
  static void typeText(QWidget* edit, const QString& text)
  {
    // A line edit inserts the text an event carries, so the key code can stay unknown. One event
    // pair is sent for each UTF-16 unit, which is one for each character in the Greek texts used
    // here.
    for (const QChar character : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
      QApplication::sendEvent(edit, &press);
      QApplication::sendEvent(edit, &release);
    }
  }
};

TEST_F(TvsQCWBLoginWidgetGreekAccountTest, TheAuthorLogsInWithAGreekNameAndPassword)
{
  auto dialog = makeDialog();
  dialog->show();
  auto* name = child<QLineEdit>(dialog.get(), "mUsernameLineEdit");
  auto* password = child<QLineEdit>(dialog.get(), "mPasswordLineEdit");
  QLabel* wrong = child<QLabel>(dialog.get(), "mWrongLogLabel");

  // The password without its accent is another password.
  typeText(name, mUser);
  // Differs from the real password in one letter, ο for ό. A login that dropped accents or
  // replaced non-ASCII letters on the way could take the two for the same.
  typeText(password, QStringLiteral("κωδικος πρόσβασης 7"));
  click(dialog.get(), "mOkButton");
  ASSERT_TRUE(waitUntil([&]() { return wrong->isVisible() && pendingRequests(mHandler) == 0; }));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(serverAcceptsTheHandlersCredentials());

  password->clear();
  typeText(password, mPassword);
  // Checks the typing itself first, so a character lost by the simulated keyboard is not mistaken
  // for a login failure.
  EXPECT_EQ(name->text(), mUser);
  EXPECT_EQ(password->text(), mPassword);
  click(dialog.get(), "mOkButton");
  ASSERT_TRUE(waitUntil([&]() { return !dialog->isVisible(); }));
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  // The path is expected in plain Greek letters, not percent-encoded.
  EXPECT_EQ(getCurrentUserId(), QStringLiteral("users/συγγραφέας"));
  EXPECT_TRUE(serverAcceptsTheHandlersCredentials());
}

TEST_F(TvsQCWBLoginWidgetTest, AMissingFieldOrARefusedAddressSendsNothing)
{
  struct Row
  {
    const char* name;
    QString address; // null: the server's login address
    QString user;
    QString password;
    const char* notice;
  };
  const Row rows[] = {
      {"user name only", QString(), cUser, QString(), "Wrong login or password, please retry..."},
      {"password only", QString(), QString(), cPassword, "Wrong login or password, please retry..."},
      {"plain http to another computer", QStringLiteral("http://auth.example.org/login"), cUser, cPassword,
       "The authentication server address is refused: the password is only sent over https or to this computer."},
      {"no scheme", QStringLiteral("127.0.0.1:8080/auth/login"), cUser, cPassword,
       "The authentication server address is refused: the password is only sent over https or to this computer."},
      {"empty address", QStringLiteral(""), cUser, cPassword, "No authentication server address is set."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto dialog = makeDialog(row.address);
    dialog->show();
    type(dialog.get(), row.user, row.password);
    click(dialog.get(), "mOkButton");
    QLabel* wrong = child<QLabel>(dialog.get(), "mWrongLogLabel");
    // Checked right after the click, without waiting: these refusals are decided in the dialog
    // itself, and the notice must be there before any event is processed.
    EXPECT_TRUE(wrong->isVisible());
    EXPECT_EQ(wrong->text(), QLatin1String(row.notice));
    // Together with the immediate check above, this shows that no request left, rather than that
    // one was answered quickly.
    EXPECT_EQ(pendingRequests(mHandler), 0);
    EXPECT_TRUE(dialog->isVisible());
  }
}

TEST_F(TvsQCWBLoginWidgetTest, ANoticeOfARefusedAddressNamesTheSettingsFileAndKeyAndWraps)
{
  auto dialog = makeDialog(QStringLiteral(""));
  // The source is given after construction and before the click; the notice is put together when
  // the refusal happens and then names both the file and the key.
  dialog->setAuthServerSource(QStringLiteral("/opt/cwb/config.ini"),
                              QStringLiteral("[StageOpenAPI] OpenApiAuthServer"));
  dialog->show();
  type(dialog.get(), cUser, cPassword);
  click(dialog.get(), "mOkButton");
  QLabel* notice = child<QLabel>(dialog.get(), "mWrongLogLabel");
  EXPECT_EQ(notice->text(), QStringLiteral("No authentication server address is set.\n"
                                           "The address is read from the settings file /opt/cwb/config.ini, key "
                                           "[StageOpenAPI] OpenApiAuthServer."));
  // Shown whole: wrapped inside the dialog, never wider than it.
  EXPECT_TRUE(notice->wordWrap());
  // A long path without wrapping would make the label ask for more width than the dialog has.
  EXPECT_LE(notice->sizeHint().width(), dialog->width());
  EXPECT_EQ(pendingRequests(mHandler), 0);
}

// Only the server's refusal of the credentials is a wrong login: a server that cannot be
// reached or answers otherwise says so.
TEST_F(TvsQCWBLoginWidgetTest, EachWayTheServerFailsHasItsOwnNotice)
{
  // A port bound and never listened on: the connection is refused, and no server (this test's
  // others, or another test's) can be given the port while the test runs.
  QTcpSocket closed;
  // Port 0 lets the system choose a free port, which is then read back for the address of the row.
  ASSERT_TRUE(closed.bind(QHostAddress(QHostAddress::LocalHost), 0));
  const quint16 closedPort = closed.localPort();
  // A server that takes the connection and never answers.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  // Keeps the accepted sockets open for the whole test; for the silent server this is what turns
  // the attempt into a timeout instead of a closed connection.
  QList<QTcpSocket*> held;
  QObject::connect(&silent, &QTcpServer::newConnection, [&]() {
    // One signal may stand for several waiting connections, so they are taken until none is left.
    while (QTcpSocket* socket = silent.nextPendingConnection())
      held.append(socket);
  });
  // A server that answers in plain text whatever comes: a TLS handshake with it fails.
  QTcpServer plain;
  ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
  QObject::connect(&plain, &QTcpServer::newConnection, [&]() {
    while (QTcpSocket* socket = plain.nextPendingConnection()) {
      // Written as soon as the connection opens, without reading: the client waiting for a TLS
      // answer gets these plain bytes instead.
      socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
      held.append(socket);
    }
  });
  // A web server that answers every request with a page of its own, as one behind a wrong
  // address would.
  QTcpServer page;
  ASSERT_TRUE(page.listen(QHostAddress::LocalHost));
  QObject::connect(&page, &QTcpServer::newConnection, [&]() {
    while (QTcpSocket* socket = page.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket]() {
        socket->readAll();
        // The length counts the body exactly: 3 for the opening tag, 5 for the word, 4 for the
        // closing tag and 1 for the line end make 13. A larger number would leave the client
        // waiting for the rest.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 13\r\n\r\n<p>Hello</p>\n");
      });
      held.append(socket);
    }
  });
  // A server that answers with the status named by the request's last path part, and with
  // credentials in its body that are not to be taken: "/200" answers them cut short.
  QTcpServer statuses;
  ASSERT_TRUE(statuses.listen(QHostAddress::LocalHost));
  QObject::connect(&statuses, &QTcpServer::newConnection, [&]() {
    while (QTcpSocket* socket = statuses.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket]() {
        const QByteArray request = socket->readAll();
        const QByteArray line = request.left(request.indexOf('\r'));
        // Finds the last space, before the protocol, and searches backwards from there for a
        // slash. For a line ending in "/auth/login/401 HTTP/1.1" that is the slash before 401, and
        // the three characters after it are the status. A search from the end of the line would
        // stop at the slash in "HTTP/1.1".
        const QByteArray status = line.mid(line.lastIndexOf('/', line.lastIndexOf(' ')) + 1, 3);
        const QByteArray reason = status == "401"   ? "Unauthorized"
                                  : status == "403" ? "Forbidden"
                                  : status == "500" ? "Internal Server Error"
                                                    : "OK";
        // The body for 200 lacks its closing brace and is no valid JSON. The other statuses carry
        // well-formed credentials, so a dialog that read the body before looking at the status
        // would log in as users/x.
        const QByteArray body = status == "200" ? QByteArray(R"({"user_token":"t","user_path":"users/x")")
                                                : QByteArray(R"({"user_token":"t","user_path":"users/x"})");
        // The length is that of the shortened body, so the transfer itself completes and only the
        // JSON is broken; otherwise the row would test a timeout or a lost connection.
        socket->write("HTTP/1.1 " + status + " " + reason + "\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
      });
      held.append(socket);
    }
  });
  // The handler is taken down and started again around the new timeout, so that it starts with it.
  // The short value lets the row with the silent server finish well within the wait further down.
  mHandler.finalize();
  mHandler.setTransferTimeout(500);
  mHandler.initialize();

  struct Row
  {
    const char* name;
    QString address;
    QString password;
    // Only the beginning is compared, because the TLS and unknown host notices end with a detail
    // that depends on the system.
    QString noticeStart;
  };
  // The loopback address lets plain http through the dialog's address check; with another host the
  // rows would end at the refusal of the address and not reach these servers.
  const QString base = QStringLiteral("http://127.0.0.1:%1/auth/login");
  // The first row is the contrast: a real refusal of the password gets the retry text, as do 401
  // and 403 from the local server, while the other rows must each name another cause.
  const Row rows[] = {
      {"wrong password", mServer->getLoginUrl(), QStringLiteral("guess"),
       QStringLiteral("Wrong login or password, please retry...")},
      {"connection refused", base.arg(closedPort), cPassword,
       QStringLiteral("The authentication server refuses the connection: it may not be running at this address.")},
      {"no answer in time", base.arg(silent.serverPort()), cPassword,
       QStringLiteral("The authentication server did not answer in time, please retry...")},
      {"HTTP error", mServer->getLoginUrl() + QStringLiteral("/nowhere"), cPassword,
       QStringLiteral("The authentication server answered with an error: HTTP 404 Not Found")},
      {"TLS to a plain server", QStringLiteral("https://127.0.0.1:%1/auth/login").arg(plain.serverPort()), cPassword,
       QStringLiteral("The secure connection to the authentication server failed: ")},
      {"unknown host", QStringLiteral("https://cwb-auth.invalid/auth/login"), cPassword,
       QStringLiteral("The authentication server address cannot be found: ")},
      {"refused with 401", base.arg(statuses.serverPort()) + QStringLiteral("/401"), cPassword,
       QStringLiteral("Wrong login or password, please retry...")},
      {"refused with 403", base.arg(statuses.serverPort()) + QStringLiteral("/403"), cPassword,
       QStringLiteral("Wrong login or password, please retry...")},
      {"server error", base.arg(statuses.serverPort()) + QStringLiteral("/500"), cPassword,
       QStringLiteral("The authentication server answered with an error: HTTP 500")},
      {"credentials cut short", base.arg(statuses.serverPort()) + QStringLiteral("/200"), cPassword,
       QStringLiteral("The authentication server answered without a user token and user path: it may not be an "
                      "authentication server.")},
      {"a page instead of credentials", base.arg(page.serverPort()), cPassword,
       QStringLiteral("The authentication server answered without a user token and user path: it may not be an "
                      "authentication server.")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new dialog for each row starts with a hidden notice, so the visibility waited for below
    // belongs to this row's answer and not to the one before.
    auto dialog = makeDialog(row.address);
    dialog->show();
    type(dialog.get(), cUser, row.password);
    click(dialog.get(), "mOkButton");
    QLabel* notice = child<QLabel>(dialog.get(), "mWrongLogLabel");
    ASSERT_TRUE(waitUntil([&]() { return notice->isVisible(); }, 15000));
    EXPECT_TRUE(notice->text().startsWith(row.noticeStart)) << notice->text().toStdString();
    EXPECT_TRUE(dialog->isVisible());
    // Nobody is logged in by what a failed or broken answer carried.
    EXPECT_NE(getCurrentUserId(), QStringLiteral("users/x"));
  }
  // The sockets are children of their servers. Deleted here, while the servers still exist, they
  // leave their parents' child lists and are not deleted a second time.
  qDeleteAll(held);
}

// Needs no server or dialog, as the check is a static function, so it stands outside the fixture.
TEST(TvsQCWBLoginWidget, ThePasswordGoesOnlyToHttpsOrToThisComputer)
{
  struct Row
  {
    const char* address;
    bool allowed;
  };
  const Row rows[] = {
      {"https://auth.example.org/login", true},
      {"HTTPS://auth.example.org/login", true},
      {"http://127.0.0.1:8080/auth/login", true},
      {"http://127.200.3.4/auth/login", true},
      {"http://[::1]:8080/auth/login", true},
      {"http://localhost:8080/auth/login", true},
      {"http://LocalHost/auth/login", true},
      {"http://auth.example.org/login", false},
      {"http://10.0.0.1/login", false},
      {"http://128.0.0.1/login", false},
      {"http://127.0.0.1.example.org/login", false},
      {"http://127.0.0.1@auth.example.org/login", false},
      {"http://localhost.example.org/login", false},
      {"ftp://127.0.0.1/login", false},
      {"file:///tmp/login", false},
      {"https:///login", false},
      {"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address);
    EXPECT_EQ(TvsQCWBLoginWidget::isAllowedAuthenticationAddress(QUrl(QLatin1String(row.address), QUrl::TolerantMode)),
              row.allowed);
  }
}

TEST_F(TvsQCWBLoginWidgetTest, OnlyAReplyWithATokenAndAUserPathLogsIn)
{
  // A recognizable value set beforehand: comparing with it shows that the identifier was left
  // alone, not merely that it is not users/x.
  setCurrentUserId(QStringLiteral("users/before"));
  struct Row
  {
    const char* name;
    QJsonDocument document;
    bool success;
  };
  // Each row breaks one condition and keeps the others as good as it can. The last one has
  // complete credentials and fails solely through its success flag.
  const Row rows[] = {
      {"empty token", QJsonDocument(QJsonObject{{"user_token", ""}, {"user_path", "users/x"}}), true},
      {"no user path", QJsonDocument(QJsonObject{{"user_token", "abc"}}), true},
      {"token not a text", QJsonDocument(QJsonObject{{"user_token", 5}, {"user_path", "users/x"}}), true},
      {"not JSON", QJsonDocument(), true},
      {"a list", QJsonDocument(QJsonArray{QJsonObject{{"user_token", "abc"}, {"user_path", "users/x"}}}), true},
      {"failed reply with credentials", QJsonDocument(QJsonObject{{"user_token", "abc"}, {"user_path", "users/x"}}),
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto dialog = makeDialog();
    dialog->show();
    // Calls the reply slot by name, so answers the real server would not give can be tried. In the
    // same thread the call runs at once, and its effects can be checked on the next line. The
    // ASSERT catches a slot that was renamed or whose parameter types changed.
    ASSERT_TRUE(QMetaObject::invokeMethod(dialog.get(), "AuthReceived", Q_ARG(QUrl, QUrl(mServer->getLoginUrl())),
                                          Q_ARG(QJsonDocument, row.document), Q_ARG(bool, row.success)));
    QLabel* notice = child<QLabel>(dialog.get(), "mWrongLogLabel");
    EXPECT_TRUE(notice->isVisible());
    // A success without credentials is not the server refusing the password.
    if (row.success) {
      EXPECT_EQ(notice->text(), QStringLiteral("The authentication server answered without a user token and user "
                                               "path: it may not be an authentication server."));
    }
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(getCurrentUserId(), QStringLiteral("users/before"));
  }
  // One real request after all the rows: had any of them handed its token to the handler, this
  // would be the place to look for it.
  EXPECT_FALSE(serverAcceptsTheHandlersCredentials());
}

TEST_F(TvsQCWBLoginWidgetTest, CancelEndsTheDialogRejected)
{
  auto dialog = makeDialog();
  QTimer::singleShot(0, dialog.get(), [&]() {
    type(dialog.get(), cUser, cPassword);
    click(dialog.get(), "mCancelButton");
  });
  // As the expected result is Rejected, the guard accepts, so a Cancel button that does nothing
  // makes the test fail.
  QTimer::singleShot(10000, dialog.get(), &QDialog::accept);
  EXPECT_EQ(dialog->exec(), QDialog::Rejected);
  // Both fields were filled, so a request would have been possible; cancelling must not send one.
  EXPECT_EQ(pendingRequests(mHandler), 0);
}

TEST_F(TvsQCWBLoginWidgetTest, TheFlagsSwitchTheDialogsTexts)
{
  struct Texts
  {
    const char* language;
    int flag; // position among the flags
    QLocale::Language value;
    QStringList texts; // welcome, retry, prompt, user name, password, ok, cancel
  };
  // English comes last because it is the language at the start: clicked first, its flag would
  // change nothing, while here it has to replace the Spanish texts.
  const Texts rows[] = {
      {"French",
       1,
       QLocale::French,
       {"Bienvenue dans le TaLVeSSa Content Workbench", "Identifiant ou mot de passe incorrect, veuillez réessayer...",
        "Veuillez vous identifier", "Nom d'utilisateur :", "Mot de passe :", "Valider", "Annuler"}},
      {"Greek",
       2,
       QLocale::Greek,
       {"Καλώς ήρθατε στο TaLVeSSa Content Workbench", "Λάθος όνομα χρήστη ή κωδικός πρόσβασης, δοκιμάστε ξανά...",
        "Παρακαλούμε πιστοποιήστε την ταυτότητά σας", "Όνομα χρήστη:", "Κωδικός πρόσβασης:", "Εντάξει", "Ακύρωση"}},
      {"Italian",
       3,
       QLocale::Italian,
       {"Benvenuto nel TaLVeSSa Content Workbench", "Nome utente o password errati, riprovare...",
        "Effettuare l'autenticazione", "Nome utente:", "Password:", "OK", "Annulla"}},
      {"Spanish",
       4,
       QLocale::Spanish,
       {"Bienvenido al TaLVeSSa Content Workbench", "Usuario o contraseña incorrectos, inténtelo de nuevo...",
        "Identifíquese, por favor", "Nombre de usuario:", "Contraseña:", "Aceptar", "Cancelar"}},
      {"English",
       0,
       QLocale::English,
       {"Welcome to the TaLVeSSa Content Workbench", "Wrong login or password, please retry...",
        "Please authenticate yourself", "Username:", "Password:", "Ok", "Cancel"}},
  };
  // Must keep the order of the texts in the rows: these five labels first, then the Ok and Cancel
  // buttons, seven texts in all.
  const char* const labels[] = {"mWelcomeLabel", "mWrongLogLabel", "mAuthenticateLabel", "mUsernameLabel",
                                "mPasswordLabel"};
  auto dialog = makeDialog();
  dialog->show();
  const QList<QPushButton*> buttons = flags(dialog.get());
  ASSERT_EQ(buttons.size(), 5);
  // The dialog marks the language the manager already has, here the English chosen in SetUp,
  // before any flag is clicked.
  EXPECT_TRUE(buttons[0]->isChecked());
  EXPECT_FALSE(buttons[0]->icon().isNull());
  for (const Texts& row : rows) {
    SCOPED_TRACE(row.language);
    QTest::mouseClick(buttons[row.flag], Qt::LeftButton);
    EXPECT_EQ(mLanguages->getCurrentLanguage(), row.value);
    QStringList shown;
    // The retry label is hidden throughout, as no login is tried here, but its text must follow
    // the language too, or a later failure would show it in the old one.
    for (const char* label : labels)
      shown.append(child<QLabel>(dialog.get(), label)->text());
    shown.append(child<QPushButton>(dialog.get(), "mOkButton")->text());
    shown.append(child<QPushButton>(dialog.get(), "mCancelButton")->text());
    EXPECT_EQ(shown, row.texts);
  }
}

// Each language's flag shows a picture of its own: a flag whose picture is missing is an empty
// button, and two flags alike leave the author guessing.
TEST_F(TvsQCWBLoginWidgetTest, EveryFlagShowsAPictureOfItsOwn)
{
  auto dialog = makeDialog();
  dialog->show();
  const QList<QPushButton*> buttons = flags(dialog.get());
  ASSERT_EQ(buttons.size(), 5);
  QList<QImage> pictures;
  for (const QPushButton* button : buttons) {
    // The list grows by one with each flag, so its size is the position of the flag a failure
    // belongs to.
    SCOPED_TRACE(pictures.size());
    EXPECT_TRUE(button->text().isEmpty());
    // One common pixel format for all: images of different formats compare as unequal, which would
    // hide two flags with the same picture.
    const QImage picture = button->icon().pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull());
    // Counts the pixels that are not fully transparent. More than half of them must be: a picture
    // of 32 by 20 has 640 pixels and needs at least 321, so an icon that loads but is almost blank
    // fails as well.
    int opaque = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        opaque += qAlpha(picture.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_GT(opaque, picture.width() * picture.height() / 2);
    // Each picture is compared with those before it, which over five flags covers all ten pairs.
    for (const QImage& other : pictures)
      EXPECT_NE(picture, other);
    pictures.append(picture);
  }
}

// The author gives up while the answer is on its way: the dialog is gone when the answer
// comes, and nobody is logged in by it.
TEST_F(TvsQCWBLoginWidgetTest, AnAnswerComingAfterTheDialogIsGoneLogsNobodyIn)
{
  setCurrentUserId(QStringLiteral("users/before"));
  auto dialog = makeDialog();
  dialog->show();
  type(dialog.get(), cUser, cPassword);
  click(dialog.get(), "mOkButton");
  // Destroyed straight after the click, before events are processed again, so the answer cannot
  // have been handled by the dialog yet.
  dialog.reset();
  ASSERT_TRUE(waitUntil([&]() { return pendingRequests(mHandler) == 0; }));
  // A finished reply may still have calls queued behind it; they are let through before the
  // identifier is checked, so a late login would be seen.
  QCoreApplication::processEvents();
  EXPECT_EQ(getCurrentUserId(), QStringLiteral("users/before"));
  // The identifier and the handler's credentials are separate results of a login, so both are
  // checked.
  EXPECT_FALSE(serverAcceptsTheHandlersCredentials());
}

TEST_F(TvsQCWBLoginWidgetTest, TheFormCarriesItsObjectNamesSizesAndLogo)
{
  auto dialog = makeDialog();
  EXPECT_EQ(dialog->objectName(), QStringLiteral("TvsQCWBLoginWidget"));
  EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(dialog->minimumWidth(), 680);
  // These names are looked up as text, so renaming a layout in the form compiles without complaint
  // and fails here, with the name in the message.
  for (const char* name :
       {"gridLayout", "gridLayout_2", "verticalLayout_2", "horizontalLayout_2", "horizontalLayout", "gridLayout_4"})
    EXPECT_NE(dialog->findChild<QLayout*>(QLatin1String(name)), nullptr) << name;
  for (const char* name : {"mBox", "mLoginBox"})
    EXPECT_TRUE(child<QGroupBox>(dialog.get(), name)->title().isEmpty()) << name;
  EXPECT_NE(dialog->findChild<QWidget*>(QStringLiteral("mLanguageSelectionWidget")), nullptr);
  QLabel* logo = child<QLabel>(dialog.get(), "mTalvessaLogoLabel");
  EXPECT_EQ(logo->size(), QSize(300, 125));
  EXPECT_TRUE(logo->text().isEmpty());
  // The label keeps its fixed size even with nothing in it, so the picture is checked on its own:
  // one that could not be loaded would be null.
  EXPECT_FALSE(logo->pixmap(Qt::ReturnByValue).isNull());
  EXPECT_TRUE(child<QLineEdit>(dialog.get(), "mUsernameLineEdit")->text().isEmpty());
  EXPECT_TRUE(dialog->windowTitle().isEmpty());
}

} // namespace

} // namespace TvsQCWBLoginWidgetTestCases

#include "TvsQCWBLoginWidgetTest.moc"
