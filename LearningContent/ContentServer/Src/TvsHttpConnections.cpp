#include "ContentServer/TvsHttpConnections.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace Talvessa {

TvsHttpConnections::TvsHttpConnections(Handler handler, std::function<void()> answered, QObject* parent)
  : QObject(parent)
  , mHandler(std::move(handler))
  , mAnswered(std::move(answered))
{
}

TvsHttpConnections::~TvsHttpConnections()
{
  const QList<QTcpSocket*> sockets = getSockets();
  mBuffers.clear();
  mDroppedBodies.clear();
  mIdleTimers.clear();
  for (QTcpSocket* socket : sockets) {
    socket->disconnect(this);
    socket->abort();
    delete socket;
  }
}

bool TvsHttpConnections::listen(quint16 port, QString& error)
{
  if (!mServer) {
    mServer = new QTcpServer(this);
    connect(mServer, &QTcpServer::newConnection, this, &TvsHttpConnections::acceptConnections);
  }
  if (mServer->isListening())
    return true;
  if (!mServer->listen(QHostAddress(QHostAddress::LocalHost), port)) {
    error = mServer->errorString();
    return false;
  }
  return true;
}

void TvsHttpConnections::close()
{
  if (mServer)
    mServer->close();
  const QList<QTcpSocket*> sockets = getSockets();
  mBuffers.clear();
  mDroppedBodies.clear();
  mIdleTimers.clear();
  for (QTcpSocket* socket : sockets) {
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
}

QList<QTcpSocket*> TvsHttpConnections::getSockets() const
{
  return mBuffers.keys() + mDroppedBodies.keys();
}

quint16 TvsHttpConnections::getPort() const
{
  return mServer ? mServer->serverPort() : 0;
}

QByteArray TvsHttpConnections::getReasonPhrase(int status)
{
  switch (status) {
  case 200:
    return "OK";
  case 201:
    return "Created";
  case 204:
    return "No Content";
  case 400:
    return "Bad Request";
  case 401:
    return "Unauthorized";
  case 403:
    return "Forbidden";
  case 404:
    return "Not Found";
  case 405:
    return "Method Not Allowed";
  case 409:
    return "Conflict";
  case 411:
    return "Length Required";
  case 412:
    return "Precondition Failed";
  case 413:
    return "Content Too Large";
  case 429:
    return "Too Many Requests";
  case 431:
    return "Request Header Fields Too Large";
  case 500:
    return "Internal Server Error";
  case 501:
    return "Not Implemented";
  case 503:
    return "Service Unavailable";
  case 505:
    return "HTTP Version Not Supported";
  default:
    return "Status";
  }
}

QByteArray TvsHttpConnections::formatResponse(const TvsHttpResponse& response, bool close)
{
  QByteArray bytes =
      "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + getReasonPhrase(response.status) + "\r\n";
  bytes += "Content-Type: application/json\r\n";
  bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
  for (const auto& field : response.headers)
    bytes += field.first + ": " + field.second + "\r\n";
  bytes += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
  bytes += "\r\n";
  bytes += response.body;
  return bytes;
}

QByteArray TvsHttpConnections::formatAnswer(const TvsHttpRequest& request, const TvsHttpResponse& response, bool close)
{
  QByteArray answer = formatResponse(response, close);
  // The answer to a HEAD request is its head alone (its length field still tells the body's):
  // the client reads no body after it, and would take one for the start of the next answer.
  if (request.method == "HEAD")
    answer.truncate(answer.indexOf("\r\n\r\n") + 4);
  return answer;
}

TvsHttpResponse TvsHttpConnections::errorResponse(int status, const QString& message)
{
  TvsHttpResponse response;
  response.status = status;
  response.body = QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}).toJson(QJsonDocument::Compact);
  return response;
}

void TvsHttpConnections::acceptConnections()
{
  while (mServer->hasPendingConnections()) {
    QTcpSocket* socket = mServer->nextPendingConnection();
    if (mMaxConnections > 0 && mIdleTimers.size() >= mMaxConnections) {
      // Beyond the limit: told so and closed, so that held connections cannot use up the
      // program's descriptors.
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      socket->write(formatResponse(errorResponse(503, QStringLiteral("too many open connections")), true));
      socket->disconnectFromHost();
      continue;
    }
    auto* idleTimer = new QTimer(socket);
    idleTimer->setSingleShot(true);
    connect(idleTimer, &QTimer::timeout, this, [this, socket]() { closeIdle(socket); });
    mIdleTimers.insert(socket, idleTimer);
    restartIdleTimer(socket);
    // Taking in an answer counts as activity: a slow reader of a large answer is not cut off.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket]() { restartIdleTimer(socket); });
    // What the socket holds unread stays small; the rest waits in the system's buffers, which
    // slows the peer down once they are full.
    socket->setReadBufferSize(cReadChunkSize);
    mBuffers.insert(socket, QByteArray());
    connect(socket, &QTcpSocket::readyRead, this, &TvsHttpConnections::readFromSocket);
    connect(socket, &QTcpSocket::bytesWritten, this, &TvsHttpConnections::readFromSocket);
    connect(socket, &QTcpSocket::disconnected, this, &TvsHttpConnections::dropSocket);
  }
}

void TvsHttpConnections::dropSocket()
{
  auto* socket = qobject_cast<QTcpSocket*>(sender());
  if (!socket)
    return;
  mBuffers.remove(socket);
  mDroppedBodies.remove(socket);
  mIdleTimers.remove(socket);
  socket->deleteLater();
}

void TvsHttpConnections::restartIdleTimer(QTcpSocket* socket)
{
  QTimer* timer = mIdleTimers.value(socket);
  if (!timer)
    return;
  if (mIdleTimeoutMs > 0)
    timer->start(mIdleTimeoutMs);
  else
    timer->stop();
}

void TvsHttpConnections::closeIdle(QTcpSocket* socket)
{
  if (!mIdleTimers.contains(socket))
    return;
  mBuffers.remove(socket);
  mDroppedBodies.remove(socket);
  mIdleTimers.remove(socket);
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

void TvsHttpConnections::readFromSocket()
{
  auto* socket = qobject_cast<QTcpSocket*>(sender());
  if (socket)
    serve(socket);
}

void TvsHttpConnections::serve(QTcpSocket* socket)
{
  // The parser refuses a head or body beyond its limits, and bytes are taken in only while no
  // complete request waits, so the buffer never holds much more than one request's worth plus
  // one chunk. Several requests may sit in it when the client pipelines.
  if (mDroppedBodies.contains(socket)) {
    dropBody(socket);
    return;
  }
  while (mBuffers.contains(socket) && socket->bytesToWrite() <= cMaxUnsentBytes) {
    const Step step = answerNext(socket);
    if (step == Step::eClosed)
      return;
    if (step == Step::eNeedMore) {
      const QByteArray bytes = socket->read(cReadChunkSize);
      if (bytes.isEmpty())
        return;
      mBuffers[socket].append(bytes);
    }
  }
}

TvsHttpConnections::Step TvsHttpConnections::answerNext(QTcpSocket* socket)
{
  QByteArray& buffer = mBuffers[socket];
  TvsHttpRequest request;
  const TvsHttpRequestParser::Result result = mParser.parse(buffer, request);
  if (result.outcome == TvsHttpRequestParser::eNeedMore) {
    TvsHttpResponse refusal;
    if (!result.headComplete || !mHeadCheck || !mHeadCheck(request, refusal))
      return Step::eNeedMore;
    socket->write(formatAnswer(request, refusal, true));
    mDroppedBodies.insert(socket, result.bodySize - (buffer.size() - result.headSize));
    mBuffers.remove(socket);
    if (mAnswered)
      mAnswered();
    dropBody(socket);
    return Step::eClosed;
  }
  if (result.outcome == TvsHttpRequestParser::eRefused) {
    socket->write(formatResponse(errorResponse(result.status, QString::fromLatin1(result.reason)), true));
    mBuffers.remove(socket);
    socket->disconnectFromHost();
    return Step::eClosed;
  }
  // A request its head refuses ends its connection however its body came (with its head or
  // after it), so that what follows on the connection is the same either way.
  TvsHttpResponse refusal;
  const bool refused = mHeadCheck && mHeadCheck(request, refusal);
  const bool close = refused || !request.keepsAlive();
  socket->write(formatAnswer(request, refused ? refusal : mHandler(request), close));
  restartIdleTimer(socket);
  if (close) {
    mBuffers.remove(socket);
    socket->disconnectFromHost();
  }
  if (mAnswered)
    mAnswered();
  return !close && mBuffers.contains(socket) ? Step::eAnswered : Step::eClosed;
}

void TvsHttpConnections::dropBody(QTcpSocket* socket)
{
  qint64& left = mDroppedBodies[socket];
  while (left > 0) {
    const QByteArray bytes = socket->read(qMin(left, cReadChunkSize));
    if (bytes.isEmpty())
      return;
    left -= bytes.size();
  }
  mDroppedBodies.remove(socket);
  socket->disconnectFromHost();
}

} // namespace Talvessa
