/*
 * Accepts client connections on a free loopback port, opens one connection to the real server for
 * each, and copies bytes both ways while cutting HTTP requests out of the client's side. The
 * sockets live on the relay's thread, which runs their event loop. The test's thread gets the port
 * through a semaphore and reads the request list under a mutex. begin() has to come before
 * getBaseUrl(), as the port is 0 until then.
 */
#include "TvsRecordingRelay.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

namespace Talvessa {
namespace Testing {

// One client connection and its connection to the server; lives on the relay's thread.
class TvsRelayConnection : public QObject
{
public:
  TvsRelayConnection(TvsRecordingRelay& relay, QTcpSocket* client, quint16 serverPort, QObject* parent)
    : QObject(parent)
    , mRelay(relay)
    , mClient(client)
    , mServer(new QTcpSocket(this))
  {
    // The accepted socket arrives as a child of the listening server; as a child here it goes when
    // this object is deleted.
    client->setParent(this);
    connect(mClient, &QTcpSocket::readyRead, this, [this]() {
      const QByteArray bytes = mClient->readAll();
      mPending += bytes;
      // Parsing comes before forwarding, so a request is already recorded when the server gets its
      // last bytes and can answer.
      parse();
      if (mServer->state() == QAbstractSocket::ConnectedState)
        mServer->write(bytes);
      else
        mUnsent += bytes;
    });
    connect(mServer, &QTcpSocket::connected, this, [this]() {
      mReached = true;
      mServer->write(mUnsent);
      mUnsent.clear();
    });
    // A server that is not there (stopped) refuses the client too, as it would refuse the
    // client's own connection, instead of leaving it to wait for an answer.
    connect(mServer, &QAbstractSocket::errorOccurred, this, [this]() {
      // The server closing its side is reported as an error too; the disconnected handler below
      // deals with that and passes on the last bytes.
      if (mReached)
        return;
      mClient->abort();
      deleteLater();
    });
    connect(mServer, &QTcpSocket::readyRead, this, [this]() { mClient->write(mServer->readAll()); });
    connect(mClient, &QTcpSocket::disconnected, this, [this]() { mServer->disconnectFromHost(); });
    connect(mServer, &QTcpSocket::disconnected, this, [this]() {
      mClient->write(mServer->readAll());
      mClient->disconnectFromHost();
      deleteLater();
    });
    mServer->connectToHost(QHostAddress::LocalHost, serverPort);
  }

private:
  // Takes every complete request off the front of what the client sent.
  void parse()
  {
    for (;;) {
      const int end = mPending.indexOf("\r\n\r\n");
      if (end < 0)
        return;
      const QList<QByteArray> lines = mPending.left(end).split('\n');
      TvsRecordingRelay::Request request;
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      request.method = first.value(0);
      request.target = first.value(1);
      int length = 0;
      for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon <= 0)
          continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.toLower() == "content-length")
          length = value.toInt();
      }
      // Waits for the whole body. For "POST /a HTTP/1.1", "Content-Length: 3" and the body "abc",
      // end is 16 + 2 + 17 = 35, so the request is complete at 35 + 4 + 3 = 42 bytes; anything
      // beyond starts the next one.
      if (mPending.size() < end + 4 + length)
        return;
      request.body = mPending.mid(end + 4, length);
      mPending.remove(0, end + 4 + length);
      mRelay.record(request);
    }
  }

  TvsRecordingRelay& mRelay;
  QTcpSocket* mClient;
  QTcpSocket* mServer;
  QByteArray mPending;
  QByteArray mUnsent;
  bool mReached = false; // the server took the connection
};

QByteArray TvsRecordingRelay::Request::header(const QByteArray& name) const
{
  for (const auto& header : headers)
    if (header.first.toLower() == name.toLower())
      return header.second;
  return QByteArray();
}

TvsRecordingRelay::TvsRecordingRelay(quint16 serverPort)
  : mServerPort(serverPort)
{
}

TvsRecordingRelay::~TvsRecordingRelay()
{
  // quit() ends exec() and wait() returns after run() has, so the thread no longer uses the
  // members when they are destroyed.
  quit();
  wait();
}

quint16 TvsRecordingRelay::begin()
{
  start();
  // Blocks until run() has tried to listen, so mPort is final when it is read here.
  mListening.acquire();
  return mPort;
}

QString TvsRecordingRelay::getBaseUrl() const
{
  return QStringLiteral("http://127.0.0.1:%1").arg(mPort);
}

void TvsRecordingRelay::run()
{
  QTcpServer server;
  if (server.listen(QHostAddress::LocalHost, 0))
    mPort = server.serverPort();
  QObject::connect(&server, &QTcpServer::newConnection, [this, &server]() {
    while (QTcpSocket* client = server.nextPendingConnection())
      new TvsRelayConnection(*this, client, mServerPort, &server);
  });
  // Released on failure too, or begin() would block for good.
  mListening.release();
  if (mPort != 0)
    exec();
  // Connections still open are children of the server and go with it.
}

void TvsRecordingRelay::record(const Request& request)
{
  QMutexLocker lock(&mMutex);
  mRequests.append(request);
}

QList<TvsRecordingRelay::Request> TvsRecordingRelay::getRequests() const
{
  QMutexLocker lock(&mMutex);
  return mRequests;
}

// Polls a copy of the list about every 20 ms and counts before looking at the clock, so even a
// timeout of 0 checks once.
bool TvsRecordingRelay::waitForRequests(const QByteArray& method, int count, int timeoutMs)
{
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    int found = 0;
    for (const Request& request : getRequests())
      if (request.method == method)
        ++found;
    if (found >= count)
      return true;
    if (timer.elapsed() > timeoutMs)
      return false;
    QThread::msleep(20);
  }
}

} // namespace Testing
} // namespace Talvessa
