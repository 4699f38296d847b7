#pragma once

// What the fuzz targets that answer an HTTP client with their input share (the download of
// the network connection here, the login dialog of the workbench): a server on 127.0.0.1 that
// writes the input as the whole answer, and the check that turns a broken law into a crash.
// Header only, on Qt's network module: a target of any library includes it without linking
// more.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVariant>

#include <cstdlib>

namespace OvHttpAnswerFuzz {

// A broken law is a crash the fuzzer keeps.
inline void require(bool condition)
{
  if (!condition)
    std::abort();
}

// Writes `answer` to every connection once its request has arrived whole (the head, then as
// many body bytes as its Content-Length gives; none without one), then closes it. Listening
// is the caller's.
class OvAnsweringServer : public QTcpServer
{
public:
  QByteArray answer;

  OvAnsweringServer()
  {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answerWhenComplete(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

private:
  void answerWhenComplete(QTcpSocket* socket)
  {
    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const int headEnd = request.indexOf("\r\n\r\n");
    if (headEnd < 0)
      return;
    int length = 0;
    for (const QByteArray& line : request.left(headEnd).split('\n'))
      if (line.toLower().startsWith("content-length:"))
        length = line.mid(15).trimmed().toInt();
    if (request.size() < headEnd + 4 + length || socket->property("answered").toBool())
      return;
    socket->setProperty("answered", true);
    socket->write(answer);
    socket->disconnectFromHost();
  }
};

} // namespace OvHttpAnswerFuzz
