#include "QtIntegration/OvNetworkConnection.h"
#include "QtIntegration/OvQtConversions.h"
#include "QtIntegration/OvSettings.h"

#include "OvApplicationTestEnvironment.h"
#include "OvLocalHttpServer.h"

#include "ObjectPackage/OvEncryption.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

namespace OvApplication {
namespace {

using Testing::OvLocalHttpServer;

// The singleton is shared by the whole program: each test starts it from the values it has
// after construction, the environment without proxy variables.
class OvNetworkConnectionTest : public Testing::OvApplicationTest
{
protected:
  void SetUp() override
  {
    Testing::OvApplicationTest::SetUp();
    for (const char* name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"}) {
      if (qEnvironmentVariableIsSet(name))
        mSavedEnvironment.append({name, qgetenv(name)});
      qunsetenv(name);
    }
    resetConnection();
  }
  void TearDown() override
  {
    resetConnection();
    for (const auto& saved : mSavedEnvironment)
      qputenv(saved.first.constData(), saved.second);
    Testing::OvApplicationTest::TearDown();
  }

  static void resetConnection()
  {
    OvNetworkConnection& connection = OvNetworkConnection::get();
    connection.setHttpProxy(QString(), 80, QString(), QString());
    connection.setNoProxyAddress("localhost");
    connection.setUseSystemProxy(false, false);
    connection.setUseSystemProxy(true, false);
    connection.setHttpProxy(QString(), 80, QString(), QString());
    while (connection.isBusy())
      connection.decBusy();
    connection.setState(OvNetworkConnection::eReady, QString());
    connection.setInitialized(false);
    connection.editSettings()->close();
  }

  static QString hexOf(const std::string& bytes)
  {
    return QString::fromLatin1(QByteArray(bytes.data(), int(bytes.size())).toHex());
  }

  static QByteArray readFile(const QString& path)
  {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  OvNetworkConnection& connection = OvNetworkConnection::get();
  QList<QPair<QByteArray, QByteArray>> mSavedEnvironment;
};

TEST_F(OvNetworkConnectionTest, ProxySettersAnnounceOnlyChanges)
{
  QSignalSpy changes(&connection, &OvNetworkConnection::proxyChanged);
  connection.setHttpProxy("proxy.test", 3128, "user", "pw");
  EXPECT_EQ(changes.count(), 1);
  connection.setHttpProxy("proxy.test", 3128, "user", "pw");
  connection.setHttpProxyHost("proxy.test");
  connection.setHttpProxyPort(3128);
  EXPECT_EQ(changes.count(), 1);
  connection.setHttpProxyPort(8080);
  connection.setHttpProxyUser("other");
  connection.setHttpProxyPassword("pw2");
  EXPECT_EQ(changes.count(), 4);
  EXPECT_EQ(connection.getHttpProxyHost(), "proxy.test");
  EXPECT_EQ(connection.getHttpProxyPort(), 8080);
  EXPECT_EQ(connection.getHttpProxyUser(), "other");
  EXPECT_EQ(connection.getHttpProxyPassword(), "pw2");

  changes.clear();
  connection.setNoProxyAddress("a.b; c.d,e");
  EXPECT_EQ(connection.getNoProxyAddress(), "a.b,c.d,e");
  EXPECT_EQ(changes.count(), 1);
  connection.setNoProxyAddress("a.b,c.d;e");
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(OvNetworkConnectionTest, ExcludedAddressesAndIncompleteProxiesGoDirect)
{
  struct Case
  {
    const char* name;
    const char* host;
    unsigned short port;
    const char* exclusions;
    const char* url;
    bool proxied;
    size_t reports = 0; // one for each address that is no regular expression
  } cases[] = {
      {"other host", "proxy.test", 3128, "localhost", "http://example.test/a", true},
      {"localhost anywhere", "proxy.test", 3128, "localhost", "http://localhost:8080/a", false},
      {"localhost in the path", "proxy.test", 3128, "localhost", "http://example.test/localhost", false},
      {"alternatives", "proxy.test", 3128, "a.test,b.test", "http://b.test/", false},
      {"regular expression", "proxy.test", 3128, "in.*test", "http://intranet.test/", false},
      {"no exclusions", "proxy.test", 3128, "", "http://localhost/", true},
      {"everything", "proxy.test", 3128, ".*", "http://example.test/", false},
      // A separator left at an end or doubled adds no address that excludes everything.
      {"trailing separator", "proxy.test", 3128, "localhost,", "http://example.test/", true},
      {"trailing separator, listed", "proxy.test", 3128, "localhost,", "http://localhost/", false},
      {"doubled separator", "proxy.test", 3128, "a.test;;b.test", "http://example.test/", true},
      {"doubled separator, listed", "proxy.test", 3128, "a.test;;b.test", "http://b.test/", false},
      // An address that is no regular expression is a wildcard pattern, and the others of the
      // list still hold.
      {"wildcard", "proxy.test", 3128, "*.local,localhost", "http://printer.local/", false, 1},
      {"wildcard beside", "proxy.test", 3128, "*.local,localhost", "http://localhost/", false, 1},
      {"wildcard, other", "proxy.test", 3128, "*.local,localhost", "http://example.test/", true, 1},
      {"bracket", "proxy.test", 3128, "[,localhost", "http://localhost/", false, 1},
      {"bracket, other", "proxy.test", 3128, "[,localhost", "http://example.test/", true, 1},
      {"no host", "", 3128, "", "http://example.test/", false},
      {"port 0", "proxy.test", 0, "", "http://example.test/", false},
  };
  for (const Case& c : cases) {
    connection.setHttpProxy(c.host, c.port, "user", "pw");
    connection.setNoProxyAddress(QString());
    takeReports();
    connection.setNoProxyAddress(c.exclusions);
    EXPECT_EQ(takeReports().size(), c.reports) << c.name;
    EXPECT_EQ(connection.getNoProxyAddress(), QString(c.exclusions).replace(';', ',')) << c.name;
    EXPECT_EQ(connection.useHttpProxy(c.url), c.proxied) << c.name;
    const QNetworkProxy proxy = connection.toQNetworkProxy(c.url);
    if (c.proxied) {
      EXPECT_EQ(proxy.type(), QNetworkProxy::HttpCachingProxy) << c.name;
      EXPECT_EQ(proxy.hostName(), c.host) << c.name;
      EXPECT_EQ(proxy.port(), c.port) << c.name;
      EXPECT_EQ(proxy.user(), "user") << c.name;
    } else {
      EXPECT_EQ(proxy.type(), QNetworkProxy::NoProxy) << c.name;
    }
  }
}

TEST_F(OvNetworkConnectionTest, BusyCounterHidesTheStoredState)
{
  QSignalSpy changes(&connection, &OvNetworkConnection::stateChanged);
  EXPECT_EQ(connection.getState(), OvNetworkConnection::eReady);
  connection.incBusy();
  connection.incBusy();
  connection.decBusy();
  EXPECT_EQ(connection.getState(), OvNetworkConnection::eBusy);
  EXPECT_EQ(changes.count(), 1);

  connection.setState(OvNetworkConnection::eFailed, "no route");
  EXPECT_EQ(changes.count(), 1);
  EXPECT_TRUE(connection.getUserMessage().isNull());
  EXPECT_EQ(connection.getStateString(), "Connection: Busy");
  connection.decBusy();
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(connection.getState(), OvNetworkConnection::eFailed);
  EXPECT_EQ(connection.getUserMessage(), "no route");
  EXPECT_EQ(connection.getStateString(), "Connection: Failed");
  // At 0 a decrement changes nothing.
  connection.decBusy();
  EXPECT_FALSE(connection.isBusy());
  EXPECT_EQ(changes.count(), 2);
}

TEST_F(OvNetworkConnectionTest, StateTexts)
{
  const struct
  {
    int state;
    const char* text;
  } cases[] = {{OvNetworkConnection::eBusy, "Connection: Busy"},
               {OvNetworkConnection::eReady, "Connection: Ready"},
               {OvNetworkConnection::eFailed, "Connection: Failed"},
               {OvNetworkConnection::eAuthRequired, "Connection: Authentication required"},
               {OvNetworkConnection::eNbStates, "Connection: Unkown error"},
               {42, "Connection: Unkown error"},
               {-7, "Connection: Unkown error"}};
  for (const auto& c : cases)
    EXPECT_EQ(OvNetworkConnection::getStateString(OvNetworkConnection::OvConnectionState(c.state)), c.text) << c.state;
}

TEST_F(OvNetworkConnectionTest, ConnectionTestsSendHeadAndGiveTheStatus)
{
  OvLocalHttpServer server;
  server.setRoute("/ok", 200, "body");
  server.setRedirect("/moved", "/ok");
  server.setRoute("/silent", OvLocalHttpServer::Route{200, {}, "late", -1, {}});
  struct Case
  {
    const char* path;
    unsigned timeoutMs;
    bool result;
    int error;
    int status;
  } cases[] = {
      {"/ok", 5000, true, QNetworkReply::NoError, 200},
      {"/missing", 5000, false, QNetworkReply::ContentNotFoundError, 404},
      // Not followed.
      {"/moved", 5000, true, QNetworkReply::NoError, 302},
      // Never answered: aborted at the time-out.
      {"/silent", 200, false, QNetworkReply::OperationCanceledError, 0},
      {"/ok", 0, false, QNetworkReply::OperationCanceledError, 0},
  };
  for (const Case& c : cases) {
    int error = -1;
    int status = -1;
    EXPECT_EQ(connection.tryConnection(c.timeoutMs, server.url(c.path), &error, &status), c.result) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(status, c.status) << c.path;
  }
  EXPECT_TRUE(connection.tryConnection(5000, server.url("/ok"), nullptr, nullptr));
  const QList<OvLocalHttpServer::Request> requests = server.takeRequests();
  ASSERT_GE(requests.size(), 4);
  for (const auto& request : requests)
    EXPECT_EQ(request.method, "HEAD");
  EXPECT_EQ(requests[2].path, "/moved");
  EXPECT_EQ(requests[3].path, "/silent");
}

TEST_F(OvNetworkConnectionTest, DownloadsNameTheirFileAfterThePath)
{
  OvLocalHttpServer server;
  // The downloads go to a folder inside a folder of the test's own, so that what lands beside
  // the target can be told from what the machine keeps in its temporary folder.
  QTemporaryDir outer;
  ASSERT_TRUE(outer.isValid());
  ASSERT_TRUE(QDir(outer.path()).mkdir("target"));
  const QDir folder(QDir(outer.path()).filePath("target"));
  server.setRoute("/files/report.txt", 200, "report body");
  server.setRoute("/files/", 200, "folder page");
  // However Qt sends an encoded "..", the file is "index".
  for (const char* sent : {"/files/..", "/files/%2E%2E", "/"})
    server.setRoute(sent, 200, "dots");
  server.setRoute("/files/a%2Fb", 200, "encoded slash");
  struct Case
  {
    const char* path;
    const char* fileName;
    const char* content;
  } cases[] = {
      {"/files/report.txt", "report.txt", "report body"},
      {"/files/", "index", "folder page"},
      {"/files/%2E%2E", "index", "dots"},
      {"/files/a%2Fb", "b", "encoded slash"},
  };
  for (const Case& c : cases) {
    QString fileName, errorString;
    QSignalSpy progress(&connection, &OvNetworkConnection::downloadProgress);
    EXPECT_EQ(connection.downloadFile(server.url(c.path), folder, fileName, errorString, 0, QString()),
              QNetworkReply::NoError)
        << c.path << " " << errorString.toStdString();
    EXPECT_EQ(fileName, folder.filePath(c.fileName)) << c.path;
    EXPECT_EQ(readFile(fileName), c.content) << c.path;
    EXPECT_GE(progress.count(), 1) << c.path;
  }
  // Nothing landed beside the folder.
  EXPECT_EQ(QDir(outer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"target"});
  EXPECT_EQ(folder.entryList(QDir::Files).size(), 3);
}

// A file name that the address holds encoded is written decoded: blanks, "#", "?", "%" and
// letters beyond ASCII name the file as the server meant it, inside the folder given.
TEST_F(OvNetworkConnectionTest, DownloadedFilesTakeTheirDecodedNames)
{
  OvLocalHttpServer server;
  QTemporaryDir folderOwner;
  ASSERT_TRUE(folderOwner.isValid());
  const QDir folder(folderOwner.path());
  struct Case
  {
    const char* path;
    const char* fileName;
  } cases[] = {
      {"/files/two%20words.txt", "two words.txt"},
      {"/files/track%20%231.txt", "track #1.txt"},
      {"/files/why%3F.txt", "why?.txt"},
      {"/files/50%25.txt", "50%.txt"},
      {"/files/r%C3%A9sum%C3%A9%20%E6%97%A5%E6%9C%AC.txt", "r\xc3\xa9sum\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    server.setRoute(c.path, 200, QByteArray("body of ") + c.fileName);
    QString fileName, errorString;
    ASSERT_EQ(connection.downloadFile(server.url(c.path), folder, fileName, errorString, 0, QString()),
              QNetworkReply::NoError)
        << errorString.toStdString();
    EXPECT_EQ(fileName, folder.filePath(QString::fromUtf8(c.fileName)));
    EXPECT_EQ(readFile(fileName), QByteArray("body of ") + c.fileName);
  }
  EXPECT_EQ(folder.entryList(QDir::Files).size(), int(std::size(cases)));
}

TEST_F(OvNetworkConnectionTest, UnwritableTargetsSendNothing)
{
  OvLocalHttpServer server;
  server.setRoute("/data.bin", 200, "data");
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString fileName, errorString;
  const QDir missing(folder.filePath("missing"));
  EXPECT_EQ(connection.downloadFile(server.url("/data.bin"), missing, fileName, errorString, 0, QString()),
            QNetworkReply::OperationCanceledError);
  EXPECT_EQ(errorString, QString("Unable to open %1 for writing.").arg(missing.filePath("data.bin")));

  // A link of the target's name is not followed.
  QTemporaryDir outside;
  const QString victim = QDir(outside.path()).filePath("victim");
  {
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
  }
  ASSERT_TRUE(QFile::link(victim, QDir(folder.path()).filePath("data.bin")));
  errorString.clear();
  EXPECT_EQ(connection.downloadFile(server.url("/data.bin"), QDir(folder.path()), fileName, errorString, 0, QString()),
            QNetworkReply::OperationCanceledError);
  EXPECT_TRUE(errorString.startsWith("Unable to open "));
  EXPECT_EQ(readFile(victim), "keep");

  // A zero character would cut the name short and write the file of the first part.
  {
    QFile file(QDir(folder.path()).filePath("a"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
  }
  server.setRoute(QByteArray("/a\0b", 4), 200, "data");
  errorString.clear();
  EXPECT_EQ(connection.downloadFile(server.url("/a%00b"), QDir(folder.path()), fileName, errorString, 0, QString()),
            QNetworkReply::OperationCanceledError);
  EXPECT_TRUE(errorString.startsWith("Unable to open "));
  EXPECT_EQ(readFile(QDir(folder.path()).filePath("a")), "keep");
  EXPECT_TRUE(server.takeRequests().isEmpty());
}

TEST_F(OvNetworkConnectionTest, FailedDownloadsKeepWhatArrived)
{
  OvLocalHttpServer server;
  QTemporaryDir folder;
  QString fileName, errorString;
  EXPECT_EQ(connection.downloadFile(server.url("/gone.txt"), QDir(folder.path()), fileName, errorString, 0, QString()),
            QNetworkReply::ContentNotFoundError);
  EXPECT_FALSE(errorString.isEmpty());
  EXPECT_EQ(readFile(fileName), "not found");

  // A password written in the address is not repeated in the message, neither as written nor
  // in the forms of URL text: Qt's message names the address with some characters encoded.
  struct Case
  {
    const char* userInfo; // as written in the address
    QStringList secrets;  // no form of the password the message may hold
  } cases[] = {
      {"ann:hunter2secret", {"hunter2secret"}},
      {"ann:hunter%402secret", {"hunter@2secret", "hunter%402secret"}},
      {"ann:hun%3Ater%25two%20s", {"hun:ter%two s", "hun%3Ater%25two%20s", "hun%3Ater%25two s", "ter%25two"}},
  };
  for (const Case& c : cases) {
    const QString withPassword = QString("http://%1@127.0.0.1:%2/gone.txt").arg(c.userInfo).arg(server.port());
    errorString.clear();
    EXPECT_NE(connection.downloadFile(withPassword, QDir(folder.path()), fileName, errorString, 0, QString()),
              QNetworkReply::NoError);
    EXPECT_FALSE(errorString.isEmpty()) << c.userInfo;
    for (const QString& secret : c.secrets)
      EXPECT_FALSE(errorString.contains(secret)) << c.userInfo << ": " << errorString.toStdString();
  }
}

// A server or a proxy that refuses the connection fails both the connection test and the
// download with Qt's code, never a success, and no message shows a password of the address or
// of the proxy. A request that must go through the proxy never goes straight to the server. An
// answer that comes late still arrives whole.
TEST_F(OvNetworkConnectionTest, RefusedAndLateAnswers)
{
  OvLocalHttpServer server;
  server.setRoute("/late.txt", 200, "worth the wait", {}, 300);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  quint16 closedPort = 0;
  {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    closedPort = closed.serverPort();
  }
  const QString closedUrl = QString("http://ann:door-secret-7@127.0.0.1:%1/file.txt").arg(closedPort);
  struct Case
  {
    const char* name;
    QString url;
    bool throughProxy; // a proxy on the closed port, with a password
    QNetworkReply::NetworkError error;
    QByteArray content;
  } cases[] = {
      {"server refuses", closedUrl, false, QNetworkReply::ConnectionRefusedError, ""},
      {"proxy refuses", server.url("/late.txt"), true, QNetworkReply::ConnectionRefusedError, ""},
      {"late answer", server.url("/late.txt"), false, QNetworkReply::NoError, "worth the wait"},
  };
  for (const Case& c : cases) {
    if (c.throughProxy)
      connection.setHttpProxy("127.0.0.1", closedPort, "ann", "proxy-secret-3");
    else
      connection.setHttpProxy(QString(), 80, QString(), QString());
    int error = -1;
    int status = -1;
    EXPECT_EQ(connection.tryConnection(5000, c.url, &error, &status), c.error == QNetworkReply::NoError) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(status, c.error == QNetworkReply::NoError ? 200 : 0) << c.name;

    QString fileName, errorString;
    EXPECT_EQ(connection.downloadFile(c.url, QDir(folder.path()), fileName, errorString, 0, QString()), c.error)
        << c.name;
    EXPECT_EQ(errorString.isEmpty(), c.error == QNetworkReply::NoError) << c.name;
    for (const char* secret : {"door-secret-7", "proxy-secret-3"})
      EXPECT_FALSE(errorString.contains(secret)) << c.name << ": " << errorString.toStdString();
    EXPECT_EQ(readFile(fileName), c.content) << c.name;
    // Only the late answer's HEAD and GET reached the server.
    EXPECT_EQ(server.takeRequests().size() > 0, !c.throughProxy && c.error == QNetworkReply::NoError) << c.name;
  }
}

// Bodies arrive whole whatever their framing and the read buffer; a server that closes before
// its answer is complete, or answers what is not HTTP, gives an error, never a success.
TEST_F(OvNetworkConnectionTest, BodiesArriveWholeAndCutAnswersFail)
{
  OvLocalHttpServer server;
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QByteArray large;
  for (int i = 0; large.size() < 512 * 1024; ++i)
    large += QByteArray::number(i) + ',';
  server.setRoute("/large.bin", 200, large);
  server.setRawRoute("/unsized.txt", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nto the end");
  server.setRawRoute("/chunked.txt", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                     "5\r\nhello\r\n7\r\n, world\r\n0\r\n\r\n");
  server.setRawRoute("/cut.txt", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly some");
  server.setRawRoute("/nothing.txt", "");
  server.setRawRoute("/headless.txt", "HTTP/1.1 200 OK\r\nContent-Len");
  server.setRawRoute("/garbage.txt", "this is not HTTP at all\r\n\r\n");

  struct Case
  {
    const char* path;
    qint64 readBufferSize;
    bool succeeds;
    QByteArray content; // what the file holds after the call
    bool headAnswered;  // a HEAD request asks for no body: whole headers are an answer
  } cases[] = {
      {"/large.bin", 0, true, large, true},          {"/large.bin", 16, true, large, true},
      {"/unsized.txt", 0, true, "to the end", true}, {"/chunked.txt", 0, true, "hello, world", true},
      {"/cut.txt", 0, false, "only some", true},     {"/nothing.txt", 0, false, "", false},
      {"/headless.txt", 0, false, "", false},        {"/garbage.txt", 0, false, "", false},
  };
  for (const Case& c : cases) {
    QString fileName, errorString;
    const QNetworkReply::NetworkError error =
        connection.downloadFile(server.url(c.path), QDir(folder.path()), fileName, errorString, c.readBufferSize, "");
    EXPECT_EQ(error == QNetworkReply::NoError, c.succeeds) << c.path << " " << error;
    EXPECT_EQ(errorString.isEmpty(), c.succeeds) << c.path << " " << errorString.toStdString();
    const QByteArray content = readFile(fileName);
    EXPECT_EQ(content.size(), c.content.size()) << c.path;
    EXPECT_TRUE(content == c.content) << c.path;

    int tryError = -1;
    EXPECT_EQ(connection.tryConnection(5000, server.url(c.path), &tryError, nullptr), c.headAnswered) << c.path;
    EXPECT_EQ(tryError == QNetworkReply::NoError, c.headAnswered) << c.path << " " << tryError;

    // A GET and a HEAD, without a cookie. Qt may send a request again when the server closes
    // the connection as it answers, and a request sent again may reach the server after the
    // next one, on a connection of its own: the server sees them in any order.
    QByteArray methods;
    int gets = 0;
    int heads = 0;
    for (const auto& request : server.takeRequests()) {
      methods += request.method + ' ';
      gets += request.method == "GET" ? 1 : 0;
      heads += request.method == "HEAD" ? 1 : 0;
      EXPECT_EQ(request.path, c.path);
      EXPECT_FALSE(request.headers.contains("cookie")) << c.path;
    }
    EXPECT_GE(gets, 1) << c.path << ": " << methods.constData();
    EXPECT_GE(heads, 1) << c.path << ": " << methods.constData();
    EXPECT_EQ(methods.count(' '), gets + heads) << c.path << ": " << methods.constData();
  }
}

TEST_F(OvNetworkConnectionTest, RedirectsAreFollowedWithinBounds)
{
  OvLocalHttpServer server;
  QTemporaryDir folder;
  const QDir dir(folder.path());
  server.setRoute("/final.txt", 200, "final");
  server.setRedirect("/start", "/final.txt");
  server.setRedirect("/self", "/self");
  server.setRedirect("/loop1", "/loop2");
  server.setRedirect("/loop2", "/loop1");
  server.setRedirect("/local", "file:///etc/hostname");
  // Chains of 20 and 21 redirects.
  for (int i = 0; i < 21; ++i)
    server.setRedirect("/chain" + QByteArray::number(i), "/chain" + QByteArray::number(i + 1));
  server.setRoute("/chain21", 200, "end of chain");
  server.setRedirect("/short", "/chain2");

  struct Case
  {
    const char* path;
    QNetworkReply::NetworkError error;
    const char* fileName; // null: no file left
    const char* content;
  } cases[] = {
      {"/start", QNetworkReply::NoError, "final.txt", "final"},
      // A redirect to itself is not followed: its own body stays.
      {"/self", QNetworkReply::NoError, "self", "moved"},
      {"/loop1", QNetworkReply::TooManyRedirectsError, nullptr, nullptr},
      {"/local", QNetworkReply::ProtocolUnknownError, nullptr, nullptr},
      {"/short", QNetworkReply::NoError, "chain21", "end of chain"},
      {"/chain0", QNetworkReply::TooManyRedirectsError, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    QString fileName, errorString;
    EXPECT_EQ(connection.downloadFile(server.url(c.path), dir, fileName, errorString, 0, QString()), c.error)
        << c.path << " " << errorString.toStdString();
    if (c.fileName != nullptr) {
      EXPECT_EQ(QFileInfo(fileName).fileName(), c.fileName) << c.path;
      EXPECT_EQ(readFile(fileName), c.content) << c.path;
      QFile::remove(fileName);
    } else {
      EXPECT_FALSE(errorString.isEmpty()) << c.path;
    }
    // The bodies of the redirect replies are removed.
    EXPECT_TRUE(dir.entryList(QDir::Files).isEmpty()) << c.path;
  }
}

// Only network addresses are tried and downloaded: a local file, inline data, a resource or
// another service's address is refused before anything is read, sent or written, with a
// text that shows no password; an http address beside them, spelled in any case, is taken.
TEST_F(OvNetworkConnectionTest, AddressesOutsideTheNetworkAreRefused)
{
  OvLocalHttpServer server;
  server.setRoute("/ok.txt", 200, "network");
  QTemporaryDir source;
  const QString secret = QDir(source.path()).filePath("secret.txt");
  {
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("local");
  }
  QString upperCase = server.url("/ok.txt");
  upperCase.replace(0, 4, "HtTp");
  struct Case
  {
    const char* name;
    QString url;
    bool network;
  } cases[] = {
      {"a local file", QUrl::fromLocalFile(secret).toString(), false},
      {"a local file with user info", "file://ann:pw@localhost" + secret, false},
      {"inline data", "data:text/plain,inline", false},
      {"a resource", "qrc:/secret.txt", false},
      {"another service", "ftp://127.0.0.1/secret.txt", false},
      {"no scheme", secret, false},
      {"http", server.url("/ok.txt"), true},
      {"http in mixed case", upperCase, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    const QDir dir(folder.path());
    takeReports();
    int error = -1;
    int status = -1;
    EXPECT_EQ(connection.tryConnection(5000, c.url, &error, &status), c.network);
    EXPECT_EQ(error, c.network ? QNetworkReply::NoError : QNetworkReply::ProtocolUnknownError);
    EXPECT_EQ(status, c.network ? 200 : 0);
    const std::vector<std::string> reports = takeReports();
    EXPECT_EQ(reports.size(), c.network ? 0u : 1u);
    for (const std::string& report : reports)
      EXPECT_EQ(report.find("pw"), std::string::npos) << report;

    QString fileName, errorString;
    EXPECT_EQ(connection.downloadFile(c.url, dir, fileName, errorString, 0, "session=1"),
              c.network ? QNetworkReply::NoError : QNetworkReply::ProtocolUnknownError);
    if (c.network) {
      EXPECT_EQ(readFile(fileName), "network");
    } else {
      EXPECT_TRUE(dir.entryList(QDir::Files).isEmpty()) << "nothing is written";
      EXPECT_FALSE(errorString.isEmpty());
      EXPECT_FALSE(errorString.contains("pw")) << errorString.toStdString();
    }
    EXPECT_EQ(server.takeRequests().size(), c.network ? 2 : 0);
    EXPECT_EQ(readFile(secret), "local");
  }
}

TEST_F(OvNetworkConnectionTest, TheCookieGoesOnlyToTheNamedHost)
{
  OvLocalHttpServer server;
  QTemporaryDir folder;
  server.setRoute("/page", 200, "page");
  const QByteArray otherHost = QString("http://localhost:%1/page").arg(server.port()).toLatin1();
  server.setRedirect("/away", otherHost);
  server.setRedirect("/near", "/page");
  QString fileName, errorString;
  ASSERT_EQ(connection.downloadFile(server.url("/near"), QDir(folder.path()), fileName, errorString, 0, "session=1"),
            QNetworkReply::NoError);
  ASSERT_EQ(connection.downloadFile(server.url("/away"), QDir(folder.path()), fileName, errorString, 0, "session=2"),
            QNetworkReply::NoError)
      << errorString.toStdString();
  const QList<OvLocalHttpServer::Request> requests = server.takeRequests();
  ASSERT_EQ(requests.size(), 4);
  EXPECT_EQ(requests[0].headers.value("cookie"), "session=1");
  EXPECT_EQ(requests[1].headers.value("cookie"), "session=1");
  EXPECT_EQ(requests[2].headers.value("cookie"), "session=2");
  EXPECT_FALSE(requests[3].headers.contains("cookie"));
}

// A cookie is one header: a line break in its text adds no header of its own to the request,
// and a cookie that cannot be sent as it is (a line break, a character beyond Latin-1) is
// refused before anything is sent.
TEST_F(OvNetworkConnectionTest, ACookieCannotAddHeaders)
{
  OvLocalHttpServer server;
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  server.setRoute("/page", 200, "page");
  struct Case
  {
    QString cookie;
    bool sent;
  } cases[] = {
      {"session=1; theme=dark", true},
      {"session=1\r\nX-Injected: yes", false},
      {"session=1\nX-Injected: yes", false},
      {"session=1\rX-Injected: yes", false},
      {QString("session=") + QChar(0x4E2D), false},
      {QString("session=1") + QChar(0), false},
  };
  for (const Case& c : cases) {
    QString fileName, errorString;
    const QNetworkReply::NetworkError error =
        connection.downloadFile(server.url("/page"), QDir(folder.path()), fileName, errorString, 0, c.cookie);
    const QList<OvLocalHttpServer::Request> requests = server.takeRequests();
    for (const auto& request : requests)
      EXPECT_FALSE(request.headers.contains("x-injected")) << c.cookie.toStdString();
    if (c.sent) {
      EXPECT_EQ(error, QNetworkReply::NoError);
      ASSERT_EQ(requests.size(), 1);
      EXPECT_EQ(requests[0].headers.value("cookie"), c.cookie.toLatin1());
    } else {
      EXPECT_NE(error, QNetworkReply::NoError) << c.cookie.toStdString();
      EXPECT_FALSE(errorString.isEmpty());
      EXPECT_FALSE(errorString.contains("session")) << errorString.toStdString();
      EXPECT_TRUE(requests.isEmpty()) << c.cookie.toStdString();
    }
  }
}

TEST_F(OvNetworkConnectionTest, ProxySettingsWithAnEncryptedPassword)
{
  const std::string cipher = OvFoundation::OvEncryption::encryptString("s3cret:pw", OvFoundation::OvEncryption::cKey);
  ASSERT_NE(cipher.find('\0'), std::string::npos - 1);
  const QString text = QString("<Settings><Proxy initialize=\"true\" host=\"proxy.test\" port=\"3128\" user=\"ann\" "
                               "passwd=\"%1\" exclude=\"a.test; b.test\" useSystemConfiguration=\"false\"/></Settings>")
                           .arg(hexOf(cipher));
  ASSERT_TRUE(connection.editSettings()->load(text));
  QSignalSpy changes(&connection, &OvNetworkConnection::proxyChanged);
  connection.updateDataFromSettings();
  EXPECT_TRUE(connection.isInitialized());
  EXPECT_EQ(connection.getHttpProxyHost(), "proxy.test");
  EXPECT_EQ(connection.getHttpProxyPort(), 3128);
  EXPECT_EQ(connection.getHttpProxyUser(), "ann");
  EXPECT_EQ(connection.getHttpProxyPassword(), "s3cret:pw");
  EXPECT_EQ(connection.getNoProxyAddress(), "a.test,b.test");
  EXPECT_FALSE(connection.getUseSystemProxy());
  EXPECT_EQ(changes.count(), 2);
  EXPECT_TRUE(takeReports().empty());

  // Missing attributes keep their values; a password not in the stored form and a port that is
  // no port are reported and kept.
  struct Case
  {
    const char* passwd;
  } bad[] = {{"s3cret"}, {"abc"}, {"ABCDEF0123456789"}, {"0011223344"}};
  for (const Case& c : bad) {
    ASSERT_TRUE(connection.editSettings()->load(
        QString("<Settings><Proxy port=\"70000\" passwd=\"%1\"/></Settings>").arg(c.passwd)));
    connection.updateDataFromSettings();
    EXPECT_EQ(takeReports().size(), 2u) << c.passwd;
    EXPECT_EQ(connection.getHttpProxyPassword(), "s3cret:pw") << c.passwd;
    EXPECT_EQ(connection.getHttpProxyHost(), "proxy.test");
    EXPECT_EQ(connection.getHttpProxyPort(), 3128);
    EXPECT_EQ(connection.getNoProxyAddress(), "a.test,b.test");
    EXPECT_TRUE(connection.isInitialized());
  }
  // No element at all changes nothing but asks the system again (no proxy variables here).
  ASSERT_TRUE(connection.editSettings()->load("<Settings/>"));
  connection.updateDataFromSettings();
  EXPECT_EQ(connection.getHttpProxyUser(), "ann");
  EXPECT_EQ(connection.getHttpProxyPassword(), "s3cret:pw");
}

// Proxy settings that a program saved to a file come back whole when it starts again and reads
// that file: a user name and a password beyond ASCII, with blanks and the characters of URL text.
TEST_F(OvNetworkConnectionTest, SavedProxySettingsComeBackAfterARestart)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QString::fromUtf8("r\xc3\xa9seau #1.xml"));
  const QString user = QString::fromUtf8("j\xc3\xb6rg m\xc3\xbcller");
  const QString password = QString::fromUtf8("p\xc3\xa4ss:w\xc3\xb6rd @#?% \xe6\x97\xa5\xe6\x9c\xac");
  {
    OvSettings written;
    written.setFilePath(path);
    QDomElement proxy = written.createElement("Proxy");
    written.create().appendChild(proxy);
    OvQDomDocument::setAttribute(proxy, "initialize", true);
    OvQDomDocument::setAttribute(proxy, "host", QString("proxy.test"));
    OvQDomDocument::setAttribute(proxy, "port", 3128);
    OvQDomDocument::setAttribute(proxy, "user", user);
    const std::string cipher =
        OvFoundation::OvEncryption::encryptString(toOvString(password), OvFoundation::OvEncryption::cKey);
    OvQDomDocument::setAttribute(proxy, "passwd", hexOf(cipher));
    OvQDomDocument::setAttribute(proxy, "exclude", QString("a.test,b.test"));
    OvQDomDocument::setAttribute(proxy, "useSystemConfiguration", false);
    ASSERT_TRUE(written.save());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains(password.toUtf8())) << bytes.constData();
    EXPECT_FALSE(bytes.contains("w\xc3\xb6rd")) << bytes.constData();
  }
  connection.editSettings()->setFilePath(path);
  ASSERT_TRUE(connection.editSettings()->open());
  connection.updateDataFromSettings();
  EXPECT_TRUE(connection.isInitialized());
  EXPECT_EQ(connection.getHttpProxyHost(), "proxy.test");
  EXPECT_EQ(connection.getHttpProxyPort(), 3128);
  EXPECT_EQ(connection.getHttpProxyUser(), user);
  EXPECT_EQ(connection.getHttpProxyPassword(), password);
  EXPECT_EQ(connection.getNoProxyAddress(), "a.test,b.test");
  EXPECT_FALSE(connection.getUseSystemProxy());
  EXPECT_TRUE(takeReports().empty());
}

// A stored port is taken only when it is one; anything else is reported, names no secret, and
// leaves the port as it was.
TEST_F(OvNetworkConnectionTest, StoredPortsAreTakenOnlyWhenTheyArePorts)
{
  connection.setHttpProxy("proxy.test", 3128, "ann", "pw");
  struct Case
  {
    const char* stored;
    unsigned short port; // 0: refused, 3128 kept
  } cases[] = {
      {"8080", 8080}, {"0", 0},      {"65535", 65535}, {"65536", 3128}, {"70000", 3128},
      {"-1", 3128},   {"80x", 3128}, {"", 3128},       {"0x50", 3128},
  };
  for (const Case& c : cases) {
    connection.setHttpProxyPort(3128);
    ASSERT_TRUE(connection.editSettings()->load(
        QString("<Settings><Proxy port=\"%1\" useSystemConfiguration=\"false\"/></Settings>").arg(c.stored)));
    takeReports();
    connection.updateDataFromSettings();
    EXPECT_EQ(connection.getHttpProxyPort(), c.port) << c.stored;
    const std::vector<std::string> reports = takeReports();
    const bool taken = c.port != 3128;
    EXPECT_EQ(reports.size(), taken ? 0u : 1u) << c.stored;
    for (const std::string& report : reports)
      EXPECT_EQ(report.find("pw"), std::string::npos) << report;
  }
}

TEST_F(OvNetworkConnectionTest, SystemProxyFromTheEnvironment)
{
  connection.setHttpProxy(QString(), 80, "ann", "pw");
  qputenv("http_proxy", "http://proxy.test:3128/");
  qputenv("no_proxy", "internal.test,.corp.test");
  QSignalSpy changes(&connection, &OvNetworkConnection::proxyChanged);
  connection.setUseSystemProxy(true, true);
  EXPECT_TRUE(connection.getUseSystemProxy());
  EXPECT_EQ(connection.getHttpProxyHost(), "proxy.test");
  EXPECT_EQ(connection.getHttpProxyPort(), 3128);
  EXPECT_EQ(connection.getHttpProxyUser(), "ann");
  EXPECT_EQ(connection.getHttpProxyPassword(), "pw");
  EXPECT_EQ(connection.getNoProxyAddress(), "internal.test,.corp.test");

  // Without takeExclusions the list stays; without variables no proxy is used.
  connection.setNoProxyAddress("kept.test");
  qunsetenv("http_proxy");
  qunsetenv("no_proxy");
  connection.setUseSystemProxy(true, false);
  EXPECT_EQ(connection.getHttpProxyHost(), "");
  EXPECT_EQ(connection.getHttpProxyPort(), 80);
  EXPECT_EQ(connection.getNoProxyAddress(), "kept.test");
  EXPECT_FALSE(connection.useHttpProxy("http://example.test/"));

  // Switching it off leaves the configured proxy alone.
  connection.setHttpProxy("manual.test", 8080, "ann", "pw");
  qputenv("http_proxy", "http://proxy.test:3128/");
  connection.setUseSystemProxy(false, true);
  EXPECT_FALSE(connection.getUseSystemProxy());
  EXPECT_EQ(connection.getHttpProxyHost(), "manual.test");
  qunsetenv("http_proxy");
}

// When Qt names no proxy for the probe address (here: it is excluded), the proxy variable is
// read by the host and port rules.
TEST_F(OvNetworkConnectionTest, ProxyVariablesReadByTheHostAndPortRules)
{
  ASSERT_TRUE(connection.editSettings()->load("<Settings><Proxy testURL=\"http://inside.test/\"/></Settings>"));
  struct Case
  {
    const char* variable;
    const char* host;
    unsigned short port;
  } cases[] = {
      {"http://ann:pw@proxy.test:3128/", "proxy.test", 3128},
      {"proxy.test:8080", "proxy.test", 8080},
      {"8080", "8080", 8080},
      {"proxy.test", "", 80},
      {"proxy.test:port", "", 80},
      {"proxy.test:99999", "", 80},
  };
  for (const Case& c : cases) {
    connection.setHttpProxy(QString(), 80, QString(), QString());
    qputenv("http_proxy", c.variable);
    qputenv("no_proxy", "inside.test");
    connection.setUseSystemProxy(true, true);
    EXPECT_EQ(connection.getHttpProxyHost(), c.host) << c.variable;
    EXPECT_EQ(connection.getHttpProxyPort(), c.port) << c.variable;
    EXPECT_EQ(connection.getNoProxyAddress(), "inside.test") << c.variable;
  }
  qunsetenv("http_proxy");
  qunsetenv("no_proxy");
}

} // namespace
} // namespace OvApplication
