/*
 * Runs the network request handler over real local connections, against a test content server and,
 * where a server has to misbehave, against small QTcpServers written in the test. A request is
 * handed over with either a receiver and one of its methods or a context object and a function,
 * and its outcome comes back later from the event loop. The tests therefore send first, then run
 * the loop until the call arrives or a time limit passes. Credentials, size limit and time-out are
 * state of the handler and are set before the requests they are meant for.
 */
#include "Core/TvsCoreDefs.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "Support/TvsEventLoopWaiting.h"
#include "Support/TvsTestContentServer.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTranslator>
#include <QUrl>

#include <memory>

// Compiled together with the other tests of the program: its names stay its own.
namespace TvsQNetworkRequestHandlerTestCases {

using namespace Talvessa;

namespace {

using Talvessa::Testing::waitUntil;

// The parameter list that a receiver's method must have. Methods that differ in the number or
// order of parameters are never called, as MethodsOutsideTheContractAreNeverCalled shows.
const char* const cReplySignature = "replyReceived(const QUrl&, const QJsonDocument&, bool)";

// Records the replies that reach it through its slots. It is found by method signature, which is
// why the class needs the meta-object and its slots have to be declared as such.
class ReplyReceiver : public QObject
{
  Q_OBJECT

public:
  struct Call
  {
    QUrl url;
    QJsonDocument document;
    bool success;
  };

  QList<Call> calls;
  // Counts calls to the slots whose parameters do not fit. It has to stay 0.
  int contractBreakingCalls = 0;

public slots:
  void replyReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess)
  {
    // Stored before the signal goes out, so whoever waits for delivered() already finds the call
    // in the list.
    calls.append(Call{pUrl, pDocument, pSuccess});
    emit delivered();
  }
  // A valid method under another name: the parameters make a method acceptable, not what it is
  // called.
  void AuthReceived(const QUrl& pUrl, const QJsonDocument& pDocument, bool pSuccess)
  {
    replyReceived(pUrl, pDocument, pSuccess);
  }
  void twoParameters(const QUrl&, const QJsonDocument&) { ++contractBreakingCalls; }
  void swappedParameters(const QJsonDocument&, const QUrl&, bool) { ++contractBreakingCalls; }
  void fourParameters(const QUrl&, const QJsonDocument&, bool, int) { ++contractBreakingCalls; }

signals:
  void delivered();
};

// Counts calls across receivers that are deleted while their request is in flight.
int gsDeletedReceiverCalls = 0;

class CountingReceiver : public QObject
{
  Q_OBJECT

public slots:
  void replyReceived(const QUrl&, const QJsonDocument&, bool) { ++gsDeletedReceiverCalls; }
};

const QString cToken = QStringLiteral("tok-5f2a9c");
const QString cUserPath = QStringLiteral("users/author");
const QString cPassword = QStringLiteral("correct horse battery staple");
const QString cActionId = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa");

// Gives each test a fresh server with one user and one stored learning action, and a handler that
// is initialized but has no credentials yet. Tests that want their requests accepted by this
// server call setAuthCredentials first.
class TvsQNetworkRequestHandlerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on against a
    // server that did not start.
    ASSERT_TRUE(mServer.start());
    mServer.addUser("author", cPassword, cToken, cUserPath);
    mServer.setElement(TvsTestContentServer::LearningActions,
                       QJsonObject{{"_id", cActionId}, {"name", "Read the text"}});
    mHandler.initialize();
  }

  // Without a suffix this is the address of the collection, used for POST; with "/" and an
  // identifier it is that of a single action, used for GET and PUT.
  QUrl actionUrl(const QString& suffix = QString()) const
  {
    return QUrl(mServer.serverUrl(TvsTestContentServer::LearningActions) + suffix);
  }

  // Waits until the handler's manager has finished `count` replies, whether or not they
  // reach a receiver.
  bool waitForFinishedReplies(int count)
  {
    // The manager is looked up as a child of the handler. When there is none, the wait fails at
    // once instead of running into the time limit.
    auto* manager = mHandler.findChild<QNetworkAccessManager*>();
    if (!manager)
      return false;
    qRegisterMetaType<QNetworkReply*>();
    // The spy counts only what finishes from here on. Nothing is lost as long as the caller sends
    // and then waits without running the event loop in between, and each call starts counting at 0
    // again.
    QSignalSpy spy(manager, &QNetworkAccessManager::finished);
    while (spy.count() < count)
      if (!spy.wait(5000))
        return false;
    // Let the handler's own slot, connected before the spy, finish as well.
    QCoreApplication::processEvents();
    return true;
  }

  // The count is the total since the receiver was made, not the number of further calls. The list
  // is checked first, so a reply that is already there costs no waiting. The limit of 5 seconds
  // applies to each wait for a call.
  bool waitForCalls(ReplyReceiver& receiver, int count)
  {
    QSignalSpy spy(&receiver, &ReplyReceiver::delivered);
    while (receiver.calls.size() < count)
      if (!spy.wait(5000))
        return false;
    return true;
  }

  TvsTestContentServer mServer;
  // Declared after the server and therefore destroyed before it, so the server is still there
  // while the handler is taken down.
  TvsQNetworkRequestHandler mHandler;
};

TEST_F(TvsQNetworkRequestHandlerTest, EveryRequestCarriesTheJsonTypeAndTheCredentials)
{
  mHandler.setAuthCredentials(cToken, cUserPath);
  ReplyReceiver receiver;
  QMetaMethod method = getMetaMethod(&receiver, cReplySignature);
  const QString newId = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbb");
  const QJsonDocument created(QJsonObject{{"_id", newId}, {"name", "New"}});
  const QJsonDocument updated(QJsonObject{{"_id", cActionId}, {"name", "Renamed"}});

  struct Case
  {
    QByteArray verb;
    QUrl url;
    QJsonDocument body;
    QByteArray expectedPath;
  };
  // The order matters: the GET comes before the PUT that renames the same action, so the first
  // recorded reply still holds the old name checked at the end.
  const std::vector<Case> cases = {
      {"GET", actionUrl("/" + cActionId), QJsonDocument(), "/la/" + cActionId.toLatin1()},
      {"POST", actionUrl(), created, "/la"},
      {"PUT", actionUrl("/" + cActionId), updated, "/la/" + cActionId.toLatin1()},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    if (c.verb == "GET")
      mHandler.sendGetRequest(c.url, &receiver, method);
    else if (c.verb == "POST")
      mHandler.sendPostRequest(c.url, c.body, &receiver, method);
    else
      mHandler.sendPutRequest(c.url, c.body, &receiver, method);
    ASSERT_TRUE(waitForCalls(receiver, int(i) + 1)) << c.verb.constData();

    const auto request = mServer.requests().last();
    EXPECT_EQ(request.method, c.verb);
    EXPECT_EQ(request.path, c.expectedPath);
    // Checked for the GET as well, which has no body.
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("X-User-Path"), cUserPath.toUtf8());
    EXPECT_EQ(request.header("X-User-Token"), cToken.toUtf8());
    if (c.verb != "GET") {
      EXPECT_EQ(request.body, c.body.toJson()) << "bodies go out in the indented form";
    }

    const auto& call = receiver.calls.last();
    EXPECT_TRUE(call.success) << c.verb.constData();
    // The receiver is told the address that was asked for, which is how it can tell its replies
    // apart.
    EXPECT_EQ(call.url, c.url);
  }
  EXPECT_EQ(receiver.calls[0].document.object().value("name").toString(), "Read the text");
  // The server's own store shows that both bodies arrived whole: the new action exists and the old
  // one has its new name.
  EXPECT_EQ(mServer.element(TvsTestContentServer::LearningActions, newId).value("name").toString(), "New");
  EXPECT_EQ(mServer.element(TvsTestContentServer::LearningActions, cActionId).value("name").toString(), "Renamed");
}

// Captures every Qt message so that the test can show no credential ever reaches a log.
QStringList gsMessages;
// Qt takes a plain function pointer as message handler, which cannot carry state. That is why the
// messages are collected in a global list, which each test clears before it installs this
// function.
void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
  gsMessages.append(message);
}

// The credentials come from the login reply: whatever they hold, each goes out as the one value
// of its header, and no text of theirs becomes a header, a request or a line of its own.
TEST_F(TvsQNetworkRequestHandlerTest, CredentialsCannotAddHeadersOrRequests)
{
  struct Case
  {
    const char* name;
    QString token;
    QString userPath;
  };
  // Line breaks end a header in HTTP, so any of the first three values written out unchanged would
  // add a header line. The third would even end the request and start a second one, a GET of
  // /la/x.
  const std::vector<Case> cases = {
      {"a line break in the token", "tok\r\nX-Injected: token", cUserPath},
      {"a bare line feed in the path", cToken, "users/a\nX-Injected: path"},
      {"a whole request in the token", "t\r\n\r\nGET /la/x HTTP/1.1\r\nX-Injected: request\r\n\r\n", cUserPath},
      {"a NUL character", QString("tok") + QChar(0) + "X", cUserPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The server keeps its list of requests across cases, so it is emptied to make the count below
    // apply to this case only.
    mServer.clearRequests();
    mHandler.setAuthCredentials(c.token, c.userPath);
    bool called = false;
    mHandler.sendGetRequest(actionUrl("/" + cActionId), &mServer,
                            [&](const QUrl&, const QJsonDocument&, bool) { called = true; });
    ASSERT_TRUE(waitUntil([&] { return called; }));
    // The reply to the first request does not prove that no second one follows it. The test gives
    // another request 300 ms to show up and expects that none does.
    EXPECT_FALSE(mServer.waitForRequests(2, 300)) << "one request went out";
    for (const auto& request : mServer.requests()) {
      EXPECT_FALSE(request.hasHeader("X-Injected"));
      // Names are not enough to look at: a value that still holds a line break or a NUL is a
      // failure too, whichever header carries it.
      for (const auto& header : request.headers) {
        EXPECT_FALSE(header.second.contains('\r') || header.second.contains('\n') || header.second.contains('\0'))
            << header.first.constData();
      }
    }
  }
}

TEST_F(TvsQNetworkRequestHandlerTest, LoginGoesOutWithEmptyCredentialsAndItsReplyEnablesRequests)
{
  gsMessages.clear();
  // The former handler is kept and put back after the last request, since the installed one
  // applies to the whole process and not just to this test.
  const QtMessageHandler previous = qInstallMessageHandler(captureMessage);

  ReplyReceiver application;
  QMetaMethod authReceived = getMetaMethod(&application, "AuthReceived(const QUrl&, const QJsonDocument&, bool)");
  QMetaMethod replyReceived = getMetaMethod(&application, cReplySignature);

  // Before login the server refuses content requests.
  mHandler.sendGetRequest(actionUrl("/" + cActionId), &application, replyReceived);
  ASSERT_TRUE(waitForCalls(application, 1));
  EXPECT_FALSE(application.calls[0].success);
  // A refusal still delivers the server's JSON body, so the receiver can read the reason from it.
  EXPECT_EQ(application.calls[0].document.object().value("error").toString(), "credentials missing");

  mHandler.sendPostRequest(QUrl(mServer.loginUrl()),
                           QJsonDocument(QJsonObject{{"username", "author"}, {"password", cPassword}}), &application,
                           authReceived);
  ASSERT_TRUE(waitForCalls(application, 2));
  const auto login = mServer.requests().last();
  // Presence is checked apart from the value: the login must carry both headers, though empty, and
  // an absent header could pass for an empty one.
  EXPECT_TRUE(login.hasHeader("X-User-Path"));
  EXPECT_TRUE(login.hasHeader("X-User-Token"));
  EXPECT_EQ(login.header("X-User-Path"), "");
  EXPECT_EQ(login.header("X-User-Token"), "");
  ASSERT_TRUE(application.calls[1].success);
  const QJsonObject reply = application.calls[1].document.object();
  EXPECT_EQ(reply.value("user_token").toString(), cToken);
  EXPECT_EQ(reply.value("user_path").toString(), cUserPath);

  // The test itself passes on what the login reply holds. Requests sent from here on carry these
  // values, and the same GET that was refused above now succeeds.
  mHandler.setAuthCredentials(reply.value("user_token").toString(), reply.value("user_path").toString());
  mHandler.sendGetRequest(actionUrl("/" + cActionId), &application, replyReceived);
  ASSERT_TRUE(waitForCalls(application, 3));
  EXPECT_TRUE(application.calls[2].success);

  // A token the server did not issue is refused as such.
  mHandler.setAuthCredentials("forged", cUserPath);
  mHandler.sendGetRequest(actionUrl("/" + cActionId), &application, replyReceived);
  ASSERT_TRUE(waitForCalls(application, 4));
  EXPECT_FALSE(application.calls[3].success);
  // Differs from the "credentials missing" before the login, so the server did receive the forged
  // token instead of an empty one.
  EXPECT_EQ(application.calls[3].document.object().value("error").toString(), "credentials refused");

  qInstallMessageHandler(previous);
  // Covers what was logged during all four requests, including the login whose body holds the
  // password and whose reply holds the token.
  for (const QString& message : gsMessages) {
    EXPECT_FALSE(message.contains(cToken)) << message.toStdString();
    EXPECT_FALSE(message.contains(cPassword)) << message.toStdString();
  }
}

TEST_F(TvsQNetworkRequestHandlerTest, FailedRequestsDeliverTheirBodyWithSuccessFalse)
{
  mHandler.setAuthCredentials(cToken, cUserPath);
  ReplyReceiver receiver;
  QMetaMethod method = getMetaMethod(&receiver, cReplySignature);

  struct Case
  {
    int status;
    QByteArray body;
    bool expectNull;
  };
  // Two things are independent here. Success depends on the status, so even the 302 with a usable
  // object fails. The document depends on the body: anything that parses is delivered, such as the
  // array [1, 2], while an empty or an HTML body gives a null document.
  const std::vector<Case> cases = {
      {500, R"({"error": "database down"})", false},
      {404, "", true},
      {503, "<html>busy</html>", true},
      {400, R"([1, 2])", false},
      // A redirection is not followed: what was asked for was not done, whatever the body.
      {301, "", true},
      {302, R"({"_id": "aaaaaaaaaaaaaaaaaaaaaaaa"})", false},
      {307, "<html>moved</html>", true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Prepares the answer to the next GET only, so it has to be set again for each case.
    mServer.failNext("GET", cases[i].status, cases[i].body);
    mHandler.sendGetRequest(actionUrl("/" + cActionId), &receiver, method);
    ASSERT_TRUE(waitForCalls(receiver, int(i) + 1));
    const auto& call = receiver.calls.last();
    EXPECT_FALSE(call.success) << cases[i].status;
    EXPECT_EQ(call.document.isNull(), cases[i].expectNull) << cases[i].status;
    if (!cases[i].expectNull) {
      EXPECT_EQ(call.document, QJsonDocument::fromJson(cases[i].body));
    }
  }

  // No server at all: the connection is refused and reported the same way.
  TvsTestContentServer closed;
  ASSERT_TRUE(closed.start());
  // The address is taken while the server runs, because it contains the port it listens on. After
  // stop() nobody listens there any more.
  const QUrl deadUrl(closed.serverUrl(TvsTestContentServer::LearningActions));
  closed.stop();
  mHandler.sendGetRequest(deadUrl, &receiver, method);
  ASSERT_TRUE(waitForCalls(receiver, int(cases.size()) + 1));
  EXPECT_FALSE(receiver.calls.last().success);
  EXPECT_TRUE(receiver.calls.last().document.isNull());
}

TEST_F(TvsQNetworkRequestHandlerTest, MethodsOutsideTheContractAreNeverCalled)
{
  mHandler.setAuthCredentials(cToken, cUserPath);
  ReplyReceiver receiver;
  // The first three methods exist but have the wrong parameters; the last is not found at all and
  // gives an invalid QMetaMethod. The two assertions below make sure that both kinds are really
  // being tested.
  QList<QMetaMethod> methods = {
      getMetaMethod(&receiver, "twoParameters(const QUrl&, const QJsonDocument&)"),
      getMetaMethod(&receiver, "swappedParameters(const QJsonDocument&, const QUrl&, bool)"),
      getMetaMethod(&receiver, "fourParameters(const QUrl&, const QJsonDocument&, bool, int)"),
      getMetaMethod(&receiver, "noSuchMethod(const QUrl&, const QJsonDocument&, bool)"),
  };
  ASSERT_TRUE(methods[0].isValid());
  ASSERT_FALSE(methods[3].isValid());
  for (QMetaMethod& method : methods)
    mHandler.sendGetRequest(actionUrl("/" + cActionId), &receiver, method);
  // No receiver will be called, so the wait has to look at the manager's finished replies instead.
  ASSERT_TRUE(waitForFinishedReplies(methods.size()));
  EXPECT_EQ(receiver.contractBreakingCalls, 0);
  EXPECT_TRUE(receiver.calls.isEmpty());
  // Each request went out all the same: an unsuitable method costs the receiver its call, not the
  // server the request.
  EXPECT_EQ(mServer.requestCount(), methods.size());
}

TEST_F(TvsQNetworkRequestHandlerTest, ReceiverDeletedInFlightIsNotCalled)
{
  mHandler.setAuthCredentials(cToken, cUserPath);
  gsDeletedReceiverCalls = 0;
  auto* receiver = new CountingReceiver;
  QMetaMethod method = getMetaMethod(receiver, cReplySignature);
  mHandler.sendGetRequest(actionUrl("/" + cActionId), receiver, method);
  // Deleted before the event loop has run since the request was sent, so the reply cannot have
  // been delivered yet.
  delete receiver;
  ASSERT_TRUE(waitForFinishedReplies(1));
  EXPECT_EQ(gsDeletedReceiverCalls, 0);

  // The handler keeps working for the next receiver.
  ReplyReceiver next;
  QMetaMethod nextMethod = getMetaMethod(&next, cReplySignature);
  mHandler.sendGetRequest(actionUrl("/" + cActionId), &next, nextMethod);
  ASSERT_TRUE(waitForCalls(next, 1));
  EXPECT_TRUE(next.calls[0].success);
}

TEST_F(TvsQNetworkRequestHandlerTest, EachReceiverGetsItsOwnReplyOnce)
{
  mHandler.setAuthCredentials(cToken, cUserPath);
  ReplyReceiver first;
  ReplyReceiver second;
  QMetaMethod firstMethod = getMetaMethod(&first, cReplySignature);
  QMetaMethod secondMethod = getMetaMethod(&second, cReplySignature);
  // Both requests use the same address on purpose. A handler that matched replies to receivers by
  // address would mix them up or call one of them twice.
  const QUrl url = actionUrl("/" + cActionId);
  mHandler.sendGetRequest(url, &first, firstMethod);
  mHandler.sendGetRequest(url, &second, secondMethod);
  ASSERT_TRUE(waitForCalls(first, 1));
  ASSERT_TRUE(waitForCalls(second, 1));
  // Gives a second delivery, if there were one, the chance to arrive before the calls are counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(first.calls.size(), 1);
  EXPECT_EQ(second.calls.size(), 1);
  EXPECT_EQ(mServer.requestCount(), 2);
}

TEST_F(TvsQNetworkRequestHandlerTest, NothingIsSentWithoutInitialization)
{
  ReplyReceiver receiver;
  QMetaMethod method = getMetaMethod(&receiver, cReplySignature);

  // Never initialized: both calls must return without sending anything and without telling the
  // receiver.
  TvsQNetworkRequestHandler uninitialized;
  uninitialized.sendGetRequest(actionUrl("/" + cActionId), &receiver, method);
  uninitialized.sendPostRequest(actionUrl(), QJsonDocument(QJsonObject{}), &receiver, method);

  // Finalizing with a request in flight drops it; a new initialize works again.
  mHandler.setAuthCredentials(cToken, cUserPath);
  // Sent and dropped before the event loop runs in between. Whether any of it reaches the server
  // is left open, hence at most one request below.
  mHandler.sendGetRequest(actionUrl("/" + cActionId), &receiver, method);
  mHandler.finalize();
  mHandler.sendPutRequest(actionUrl("/" + cActionId), QJsonDocument(QJsonObject{}), &receiver, method);
  EXPECT_FALSE(mHandler.isInitialized());
  // Used only to let time pass: it returns when two requests are there or after 300 ms, and the
  // check that follows judges the count.
  mServer.waitForRequests(2, 300);
  EXPECT_LE(mServer.requestCount(), 1) << "only the request sent before finalize may have left";
  // Neither the dropped request nor those sent without initialization may be reported, not even as
  // failures.
  EXPECT_TRUE(receiver.calls.isEmpty());

  mHandler.initialize();
  mHandler.sendGetRequest(actionUrl("/" + cActionId), &receiver, method);
  ASSERT_TRUE(waitForCalls(receiver, 1));
  EXPECT_TRUE(receiver.calls[0].success);
}

// A server that answers without end cannot fill the memory: a reply longer than the limit is
// ended as it arrives and delivered as a failure without its body.
TEST_F(TvsQNetworkRequestHandlerTest, RepliesBeyondTheSizeLimitFailWithoutTheirBody)
{
  mHandler.setAuthCredentials(cToken, cUserPath);
  // Checked before the limit is changed, so it shows the value a handler starts with.
  EXPECT_EQ(mHandler.getMaxReplySize(), TvsQNetworkRequestHandler::cDefaultMaxReplySize);
  const qint64 limit = 64 * 1024;
  mHandler.setMaxReplySize(limit);
  // A JSON object of exactly `size` bytes.
  const auto bodyOfSize = [](qint64 size) {
    const QByteArray head = R"({"_id": "aaaaaaaaaaaaaaaaaaaaaaaa", "name": ")";
    // The head has 45 bytes and the closing quote and brace 2. For the limit of 65536 that leaves
    // 65489 bytes of filler, which gives 65536 in all.
    return head + QByteArray(int(size - head.size() - 2), 'x') + "\"}";
  };
  struct Case
  {
    const char* name;
    QByteArray method;
    qint64 size;
    bool delivered;
  };
  // The limit itself is still allowed: 65536 bytes are delivered, 65537 are not. The PUT shows
  // that the rule holds for replies to updates as well as for reads.
  const std::vector<Case> cases = {
      {"a read at the limit", "GET", limit, true},
      {"a read one byte beyond", "GET", limit + 1, false},
      {"a read far beyond", "GET", 40 * limit, false},
      {"an update's reply beyond", "PUT", 2 * limit, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool called = false;
    bool success = false;
    QJsonDocument document;
    QString error;
    const QByteArray body = bodyOfSize(c.size);
    ASSERT_EQ(body.size(), c.size);
    // The body is complete, valid JSON and goes out with status 200, so if the request fails, its
    // size is the only reason left.
    ASSERT_FALSE(QJsonDocument::fromJson(body).isNull());
    mServer.failNext(c.method, 200, body);
    auto received = [&](const QUrl&, const QJsonDocument& d, bool s) {
      called = true;
      success = s;
      document = d;
      // Read inside the call, because the text belongs to the reply being delivered; once the
      // delivery is over it is empty again.
      error = mHandler.getDeliveredReplyError();
    };
    if (c.method == "PUT")
      mHandler.sendPutRequest(actionUrl("/" + cActionId), QJsonDocument(QJsonObject{{"_id", cActionId}}), &mServer,
                              received);
    else
      mHandler.sendGetRequest(actionUrl("/" + cActionId), &mServer, received);
    ASSERT_TRUE(waitUntil([&] { return called; }));
    EXPECT_EQ(success, c.delivered);
    EXPECT_EQ(document.isNull(), !c.delivered);
    if (c.delivered) {
      EXPECT_TRUE(error.isEmpty());
    } else {
      // The message names the limit, here 65536, and not the size of the reply.
      EXPECT_EQ(error, QString("the reply is larger than %1 bytes").arg(limit));
    }
  }

  // The limit applies to the requests sent after it is set; 0 sets none.
  mHandler.setMaxReplySize(0);
  bool success = false;
  // Twice the old limit, a size that failed for the PUT above. The wait ends only on success, so a
  // handler still using the old limit would run into the time limit and fail.
  mServer.failNext("GET", 200, bodyOfSize(2 * limit));
  mHandler.sendGetRequest(actionUrl("/" + cActionId), &mServer,
                          [&](const QUrl&, const QJsonDocument&, bool s) { success = s; });
  EXPECT_TRUE(waitUntil([&] { return success; }));
}

// A reply whose connection closes before the body its status announced is whole: the request
// failed, and its reason is the network's, not the status that came first.
TEST_F(TvsQNetworkRequestHandlerTest, AReplyCutShortAfterASuccessStatusFailsForTheNetworksReason)
{
  QTcpServer cutting;
  ASSERT_TRUE(cutting.listen(QHostAddress::LocalHost));
  QObject::connect(&cutting, &QTcpServer::newConnection, [&cutting]() {
    // One signal can stand for several waiting connections, so they are taken until none is left.
    while (QTcpSocket* socket = cutting.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket]() {
        // Answered once the request's head is in; the body announced never comes whole.
        if (!socket->property("answered").toBool() && socket->readAll().contains("\r\n\r\n")) {
          // readyRead can come several times for one request; the mark keeps the socket from
          // answering twice.
          socket->setProperty("answered", true);
          // Announces 100 bytes of body but sends 13. The status line alone looks like a success,
          // and that must not decide the outcome.
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n"
                        R"({"_id": "aaaa)");
          // Closes only after what was written has been sent, so the client does see the status
          // and the start of the body.
          socket->disconnectFromHost();
        }
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
  const QUrl url(QStringLiteral("http://127.0.0.1:%1/la/%2").arg(cutting.serverPort()).arg(cActionId));
  for (const char* const verb : {"GET", "PUT", "POST"}) {
    SCOPED_TRACE(verb);
    bool called = false;
    // Starts as true although a failure is expected, so the check below passes only when the call
    // has set it.
    bool success = true;
    QJsonDocument document;
    QString error;
    auto received = [&](const QUrl&, const QJsonDocument& d, bool s) {
      called = true;
      success = s;
      document = d;
      error = mHandler.getDeliveredReplyError();
    };
    const QJsonDocument body(QJsonObject{{"_id", cActionId}});
    if (qstrcmp(verb, "GET") == 0)
      mHandler.sendGetRequest(url, &cutting, received);
    else if (qstrcmp(verb, "PUT") == 0)
      mHandler.sendPutRequest(url, body, &cutting, received);
    else
      mHandler.sendPostRequest(url, body, &cutting, received);
    ASSERT_TRUE(waitUntil([&] { return called; }));
    EXPECT_FALSE(success);
    EXPECT_TRUE(document.isNull());
    EXPECT_FALSE(error.isEmpty());
    // Failures told by status begin with "HTTP", such as "HTTP 500 Internal Server Error". Here
    // that would be misleading, since the status was 200 and the connection was what failed.
    EXPECT_FALSE(error.startsWith(QStringLiteral("HTTP"))) << error.toStdString();
  }
}

// A server that takes the request and answers nothing, or stops in the middle of its answer:
// the transfer time-out ends the request, told as the server not answering in time (nobody
// cancelled it).
TEST_F(TvsQNetworkRequestHandlerTest, AServerSilentBeyondTheTransferTimeOutIsToldAsNotAnsweringInTime)
{
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  // Keeps hold of the sockets, which are neither answered in full nor closed while the requests
  // wait. They are deleted at the end of the test.
  QList<QTcpSocket*> held;
  QObject::connect(&silent, &QTcpServer::newConnection, [&]() {
    while (QTcpSocket* socket = silent.nextPendingConnection()) {
      held.append(socket);
      // The second path's reply starts and never ends.
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket]() {
        // Only the path /started gets a status, its headers and a single byte of the 100
        // announced. A request for /silent is read and then left without any answer.
        if (socket->readAll().contains("GET /started") && !socket->property("answered").toBool()) {
          socket->setProperty("answered", true);
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{");
        }
      });
    }
  });
  // In milliseconds. Both requests below have to run into this limit, since the server never
  // completes a reply.
  mHandler.setTransferTimeout(300);
  // The requests ended write nothing on the way (Qt warned of a device not open for each).
  gsMessages.clear();
  const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
  for (const char* const path : {"/silent", "/started"}) {
    SCOPED_TRACE(path);
    bool called = false;
    bool success = true;
    QString error;
    mHandler.sendGetRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(silent.serverPort()).arg(path)), &silent,
                            [&](const QUrl&, const QJsonDocument&, bool s) {
                              called = true;
                              success = s;
                              error = mHandler.getDeliveredReplyError();
                            });
    ASSERT_TRUE(waitUntil([&] { return called; }));
    EXPECT_FALSE(success);
    // The same text for both paths: a reply that has begun with status 200 is still told as a
    // server that did not answer in time.
    EXPECT_EQ(error, QStringLiteral("the server did not answer in time"));
  }
  qInstallMessageHandler(previous);
  // Any message fails the test, whatever its text, so the list also catches warnings nobody
  // thought of.
  EXPECT_TRUE(gsMessages.isEmpty()) << gsMessages.join(QLatin1Char('\n')).toStdString();
  qDeleteAll(held);
}

// A reply function gets what a receiver method gets, the same requests going out, and is
// called only while its context object lives.
TEST_F(TvsQNetworkRequestHandlerTest, ReplyFunctionsAreCalledWhileTheirContextLives)
{
  mHandler.setAuthCredentials(cToken, cUserPath);
  struct Call
  {
    QUrl url;
    QJsonDocument document;
    bool success = false;
    QString error;
  };
  QList<Call> calls;
  QObject context;
  // Takes the error text along at the moment of the call, since it cannot be asked for afterwards.
  auto record = [&calls, this](const QUrl& url, const QJsonDocument& document, bool success) {
    calls.append(Call{url, document, success, mHandler.getDeliveredReplyError()});
  };
  const QJsonDocument updated(QJsonObject{{"_id", cActionId}, {"name", "Renamed"}});

  struct Case
  {
    QByteArray verb;
    int failStatus; // 0: the server answers normally
    bool success;
    QString error;
  };
  // A success comes with an empty error text; a failure by status is told as "HTTP", the number
  // and the phrase belonging to it.
  const std::vector<Case> cases = {
      {"GET", 0, true, QString()},
      {"PUT", 0, true, QString()},
      {"POST", 500, false, QStringLiteral("HTTP 500 Internal Server Error")},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.verb.constData());
    if (c.failStatus != 0)
      mServer.failNext(c.verb, c.failStatus, R"({"error": "no"})");
    const QUrl url = c.verb == "POST" ? actionUrl() : actionUrl("/" + cActionId);
    if (c.verb == "GET")
      mHandler.sendGetRequest(url, &context, record);
    else if (c.verb == "PUT")
      mHandler.sendPutRequest(url, updated, &context, record);
    else
      mHandler.sendPostRequest(url, updated, &context, record);
    // One reply per round, because the helper counts anew each time. The list of calls, by
    // contrast, grows over the rounds, hence i + 1 below.
    ASSERT_TRUE(waitForFinishedReplies(1));
    ASSERT_EQ(calls.size(), int(i) + 1);
    EXPECT_EQ(calls.last().url, url);
    EXPECT_EQ(calls.last().success, c.success);
    EXPECT_EQ(calls.last().error, c.error);
    const auto request = mServer.requests().last();
    EXPECT_EQ(request.method, c.verb);
    EXPECT_EQ(request.header("X-User-Token"), cToken.toUtf8());
    if (c.verb != "GET") {
      EXPECT_EQ(request.body, updated.toJson());
    }
  }
  // The GET ran before the PUT, so its document still holds the action's first name.
  EXPECT_EQ(calls[0].document.object().value("name").toString(), "Read the text");
  EXPECT_EQ(calls[2].document.object().value("error").toString(), "no");
  // Outside a delivery there is no error to tell, even though the last request failed.
  EXPECT_TRUE(mHandler.getDeliveredReplyError().isEmpty());

  // The status is named in the author's language, not by the server's English phrase.
  {
    struct MarkingTranslator : QTranslator
    {
      QString translate(const char* context, const char* source, const char*, int) const override
      {
        // Marks only the texts of the handler's own context. The null string for all others makes
        // Qt fall back to the source text, so "Forbidden" becomes "[Forbidden]" while foreign
        // texts stay as they are.
        return QLatin1String(context) == QLatin1String("Talvessa::TvsQNetworkRequestHandler")
                   ? QStringLiteral("[%1]").arg(QLatin1String(source))
                   : QString();
      }
    } translator;
    QCoreApplication::installTranslator(&translator);
    mServer.failNext("GET", 403, R"({"error": "no"})");
    mHandler.sendGetRequest(actionUrl("/" + cActionId), &context, record);
    // The result is held back until the translator is removed, because a failed ASSERT leaves the
    // test at once.
    const bool finished = waitForFinishedReplies(1);
    QCoreApplication::removeTranslator(&translator);
    ASSERT_TRUE(finished);
    // Taken out of the list again, so that it holds just the three cases when the calls are
    // counted at the end.
    EXPECT_EQ(calls.takeLast().error, QStringLiteral("HTTP 403 [Forbidden]"));
  }

  // A context destroyed in flight, or none at all: the request goes out, nothing is called.
  auto* shortLived = new QObject;
  mHandler.sendGetRequest(actionUrl("/" + cActionId), shortLived, record);
  mHandler.sendGetRequest(actionUrl("/" + cActionId), nullptr, record);
  // Deleted before the event loop can deliver the reply, so the request is on its way while its
  // context is already gone.
  delete shortLived;
  ASSERT_TRUE(waitForFinishedReplies(2));
  EXPECT_EQ(calls.size(), int(cases.size()));
  // The three cases plus three more: the one answered with 403, the one whose context was deleted
  // and the one without a context.
  EXPECT_EQ(mServer.requestCount(), int(cases.size()) + 3);
}

// The token must not cross the network in the clear: it goes over https, or over plain http
// only to this computer.
TEST(TvsQNetworkRequestHandlerDestinations, TheTokenGoesOnlyOverHttpsOrToThisComputer)
{
  struct Case
  {
    const char* url;
    bool secure;
  };
  const Case cases[] = {
      {"https://content.example.org/la", true},
      {"HTTPS://content.example.org/la", true},
      {"http://127.0.0.1:8080/la", true},
      {"http://127.200.3.4/la", true},
      {"http://localhost:8080/la", true},
      {"http://LocalHost/la", true},
      {"http://[::1]:8080/la", true},
      {"http://content.example.org/la", false},
      {"http://192.0.2.2:8080/la", false},
      {"http://[2001:db8::1]/la", false},
      {"http://localhost.example.org/la", false},
      {"http://127.0.0.1.example.org/la", false},
      {"http://128.0.0.1/la", false},
      {"ftp://127.0.0.1/la", false},
      {"ws://localhost/la", false},
      {"/la", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TvsQNetworkRequestHandler::isSecureDestination(QUrl(QString::fromLatin1(c.url))), c.secure) << c.url;
  }
}

// A non-loopback address of this machine that a test can listen on, or a null address when it
// has none.
QHostAddress nonLoopbackAddress()
{
  // Only IPv4 is taken: the test writes the address as host:port and later cuts it at the first
  // colon, which would break an IPv6 address.
  for (const QHostAddress& address : QNetworkInterface::allAddresses())
    if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
      return address;
  return QHostAddress();
}

// Adds to the base fixture a collector for the reports that the handler makes when it refuses a
// request, together with the OvFoundation classes initialized for it.
class TvsQNetworkRequestHandlerPlainHttpTest : public TvsQNetworkRequestHandlerTest
{
protected:
  void SetUp() override
  {
    TvsQNetworkRequestHandlerTest::SetUp();
    OvFoundation::OvType::initializeClass();
    OvFoundation::OvException::initializeClass();
    mReports.install(16);
  }
  void TearDown() override
  {
    // Undone in the reverse order of SetUp: the collector goes first, then OvException, then
    // OvType.
    mReports.uninstall();
    OvFoundation::OvException::finalizeClass();
    OvFoundation::OvType::finalizeClass();
  }

  OvFoundation::Testing::OvReportCollector mReports;
};

// Over plain http to another computer the request does not leave once a token is set: it is
// reported, naming the host, and the receiver learns why; the server on this computer, over
// plain http, gets every request with the token.
TEST_F(TvsQNetworkRequestHandlerPlainHttpTest, ARequestWithTheTokenOverPlainHttpToAnotherHostNeverLeaves)
{
  // A listener on an address of this machine that is not the loopback: what reaches it would
  // have crossed the network. Without one, an address of the documentation range stands in.
  QTcpServer listener;
  QList<QByteArray> received;
  const QHostAddress address = nonLoopbackAddress();
  QString remote = QStringLiteral("192.0.2.1:9");
  // Port 0 lets the system choose a free port, which is why the address is put together only after
  // listening has succeeded.
  if (!address.isNull() && listener.listen(address, 0)) {
    remote = QStringLiteral("%1:%2").arg(address.toString()).arg(listener.serverPort());
    QObject::connect(&listener, &QTcpServer::newConnection, [&]() {
      while (QTcpSocket* socket = listener.nextPendingConnection()) {
        received.append(QByteArray());
        // Each connection fills its own entry. The slot keeps the index and not a reference,
        // because the list may move its entries when another connection is added.
        const int index = received.size() - 1;
        QObject::connect(socket, &QTcpSocket::readyRead, [&received, index, socket]() {
          received[index] += socket->readAll();
          if (received[index].contains("\r\n\r\n"))
            socket->disconnectFromHost();
        });
      }
    });
  }
  const QString remoteHost = remote.section(QLatin1Char(':'), 0, 0);

  // Before any login the request goes out (without a token): the listener would see one.
  struct Outcome
  {
    bool called = false;
    bool success = true;
    QString error;
  };
  QObject context;
  // Lives as long as the test. Without a listener nobody waits for this first request, so its
  // function may still run at any later point and must find the variable in place.
  Outcome before;
  mHandler.sendGetRequest(QUrl(QStringLiteral("http://%1/la/%2").arg(remote, cActionId)), &context,
                          [&](const QUrl&, const QJsonDocument&, bool) { before.called = true; });
  if (listener.isListening()) {
    ASSERT_TRUE(waitUntil([&] { return before.called; }));
    // Qt may try a closed connection once more.
    ASSERT_FALSE(received.isEmpty()) << "the listener sees what leaves for it";
    // Emptied so that the check after the refusals sees only what arrived once the token was set.
    received.clear();
  }

  mHandler.setAuthCredentials(cToken, cUserPath);
  struct Case
  {
    QByteArray verb;
    QString url;
    QString host;
  };
  const Case cases[] = {
      {"GET", QStringLiteral("http://%1/la/%2").arg(remote, cActionId), remoteHost},
      {"PUT", QStringLiteral("http://%1/la/%2").arg(remote, cActionId), remoteHost},
      {"POST", QStringLiteral("http://%1/la").arg(remote), remoteHost},
      // Refused before its name is even looked up.
      {"GET", QStringLiteral("http://content.example.invalid/lg/getLGs"), QStringLiteral("content.example.invalid")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.verb + " " + c.url.toUtf8()).constData());
    Outcome outcome;
    auto record = [&](const QUrl&, const QJsonDocument&, bool success) {
      // Overwrites all three fields at once. The success it starts with is true, so a call that
      // never came could not pass for the expected failure.
      outcome = Outcome{true, success, mHandler.getDeliveredReplyError()};
    };
    const QJsonDocument body(QJsonObject{{"_id", cActionId}, {"name", "Renamed"}});
    if (c.verb == "GET")
      mHandler.sendGetRequest(QUrl(c.url), &context, record);
    else if (c.verb == "PUT")
      mHandler.sendPutRequest(QUrl(c.url), body, &context, record);
    else
      mHandler.sendPostRequest(QUrl(c.url), body, &context, record);
    // Looked at right after sending, before the event loop has run. A caller can thus rely on
    // never being called back from within its own send call.
    EXPECT_FALSE(outcome.called) << "the failure comes from the event loop, as a reply would";
    ASSERT_TRUE(waitUntil([&] { return outcome.called; }));
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.error.toStdString(),
              QStringLiteral("the user token is only sent over https or to this computer, not over http to %1")
                  .arg(c.host)
                  .toStdString());
    // take() hands over the reports and empties the collector, so each round must find exactly
    // one: the refusal of its own request.
    const std::vector<std::string> reports = mReports.take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0],
              "TvsQNetworkRequestHandler::send() : Refused to send the user token over 'http' to the host '" +
                  c.host.toStdString() + "': it is sent only over https or to this computer.");
  }
  // Nothing reached the other computer, nor the server here.
  EXPECT_FALSE(mServer.waitForRequests(1, 300));
  EXPECT_TRUE(received.isEmpty());

  // The server on this computer gets the request, token and all.
  bool called = false;
  bool success = false;
  mHandler.sendGetRequest(actionUrl("/" + cActionId), &context, [&](const QUrl&, const QJsonDocument&, bool ok) {
    called = true;
    success = ok;
  });
  ASSERT_TRUE(waitUntil([&] { return called; }));
  EXPECT_TRUE(success);
  // The first request in this test that this server gets at all, since the earlier ones were
  // addressed to other hosts.
  ASSERT_EQ(mServer.requestCount(), 1);
  EXPECT_EQ(mServer.requests().last().header("X-User-Token"), cToken.toUtf8());
  // The loopback address is allowed over http, so nothing was reported for this request.
  EXPECT_TRUE(mReports.take().empty());

  // A request refused and the handler finalized before the event loop ran: nobody is called.
  Outcome late;
  // The failure is waiting for the event loop at this point. finalize() has to drop it, just as it
  // drops a request in flight.
  mHandler.sendGetRequest(QUrl(cases[0].url), &context,
                          [&](const QUrl&, const QJsonDocument&, bool) { late.called = true; });
  mHandler.finalize();
  QCoreApplication::processEvents();
  EXPECT_FALSE(late.called);
}

// A server that restarted no longer knows the token it handed out: the reply says so, and the
// handler tells whoever offers the login again, after the receiver had the reply. A refusal
// for lack of rights, and one before any login, is no ended session.
TEST_F(TvsQNetworkRequestHandlerTest, ARefusedSessionIsToldApartFromOtherRefusals)
{
  struct Case
  {
    const char* name;
    QString token;
    int failStatus; // 0: the server answers as it does
    QByteArray failBody;
    bool sessionRefused;
  };
  // A status of 403 does not settle it: forced with another body it is a refusal for lack of
  // rights, whether or not that body is JSON. A 401 does mean an ended session, and so does the
  // server's own answer to a token it does not know. Without a token there was no session that
  // could end.
  const Case cases[] = {
      {"a token the server does not know", QStringLiteral("handed-out-before-a-restart"), 0, {}, true},
      {"an authentication asked for", cToken, 401, R"({"error": "session expired"})", true},
      {"a refusal for lack of rights", cToken, 403, R"({"error": "not for this user"})", false},
      {"a refusal that is no JSON", cToken, 403, "Forbidden", false},
      {"no credentials yet", QString(), 0, {}, false},
  };
  // Context object of the session function; it outlives the loop, so that function stays in force
  // for every case.
  QObject watcher;
  QStringList events;
  QList<quint64> refusedNumbers;
  mHandler.setSessionRefusedFunction(&watcher, [&](quint64 number) {
    events.append(QStringLiteral("session refused"));
    refusedNumbers.append(number);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    refusedNumbers.clear();
    // Without a token the path is left empty too, which is the state before a login.
    mHandler.setAuthCredentials(c.token, c.token.isEmpty() ? QString() : cUserPath);
    if (c.failStatus != 0)
      mServer.failNext("GET", c.failStatus, c.failBody);
    QString error;
    bool called = false;
    mHandler.sendGetRequest(actionUrl("/" + cActionId), &mServer, [&](const QUrl&, const QJsonDocument&, bool) {
      called = true;
      error = mHandler.getDeliveredReplyError();
      events.append(QStringLiteral("reply"));
    });
    ASSERT_TRUE(waitUntil([&] { return called; }));
    // The session function is called after the receiver, so the wait for the reply may end before
    // it has run. This lets it catch up, and also exposes a call where none is expected.
    QCoreApplication::processEvents();
    const bool toldEnded = error.contains(QStringLiteral("the content server no longer knows your session"));
    EXPECT_EQ(toldEnded, c.sessionRefused) << error.toStdString();
    if (c.sessionRefused) {
      // The order is part of the promise: the receiver has its reply before anybody is told to
      // offer the login again.
      EXPECT_EQ(events, (QStringList{QStringLiteral("reply"), QStringLiteral("session refused")}));
      // Only one request is under way at a time, so the number handed over must be that of the
      // latest request sent.
      EXPECT_EQ(refusedNumbers, QList<quint64>{mHandler.getSentRequestCount()});
    } else {
      EXPECT_EQ(events, QStringList{QStringLiteral("reply")});
    }
  }

  // Without its context, or once removed, nobody is told.
  for (const bool removed : {false, true}) {
    events.clear();
    auto* shortLived = new QObject;
    // Replaces the function set with the watcher above. Were the old one still in force, it would
    // write to the same list and be noticed.
    mHandler.setSessionRefusedFunction(shortLived, [&](quint64) { events.append(QStringLiteral("session refused")); });
    if (removed)
      mHandler.setSessionRefusedFunction(nullptr, nullptr);
    else
      delete shortLived;
    // A token the server does not know, so the refusal is of the kind that would have been told in
    // the first case above.
    mHandler.setAuthCredentials(QStringLiteral("forgotten"), cUserPath);
    bool called = false;
    mHandler.sendGetRequest(actionUrl("/" + cActionId), &mServer,
                            [&](const QUrl&, const QJsonDocument&, bool) { called = true; });
    ASSERT_TRUE(waitUntil([&] { return called; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.isEmpty()) << (removed ? "removed" : "context gone");
    // When the function was removed, its context lives until after the check, so the silence comes
    // from the removal and not from a deleted object.
    if (removed)
      delete shortLived;
  }
}

} // namespace

} // namespace TvsQNetworkRequestHandlerTestCases

#include "TvsQNetworkRequestHandlerTest.moc"
