#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <functional>
#include <future>

namespace OvApplication::Testing {

// A small HTTP/1.1 server of the tests on 127.0.0.1, answering from its own thread so that
// the code under test can block its caller while it processes events. Each route answers one
// status, headers and body, optionally after a delay; a route with a negative delay never
// answers. A route with raw bytes writes exactly those as its answer (status line, headers and
// body, however wrong) and closes. Every request is recorded (method, path, headers). Each
// connection serves one request and is closed ("Connection: close"). Unknown paths get 404.
class OvLocalHttpServer : public QThread
{
public:
  struct Route
  {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;
    QByteArray raw;
  };

  struct Request
  {
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; // names lower-cased
  };

  OvLocalHttpServer()
  {
    start();
    mPort = mReady.get_future().get();
  }
  ~OvLocalHttpServer() override
  {
    quit();
    wait();
  }

  quint16 port() const { return mPort; }
  QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(mPort).arg(path); }

  void setRoute(const QByteArray& path, const Route& route)
  {
    QMutexLocker lock(&mMutex);
    mRoutes[path] = route;
  }
  void setRoute(const QByteArray& path, int status, const QByteArray& body,
                const QList<QPair<QByteArray, QByteArray>>& headers = {}, int delayMs = 0)
  {
    Route route;
    route.status = status;
    route.body = body;
    route.headers = headers;
    route.delayMs = delayMs;
    setRoute(path, route);
  }
  // A 302 answer towards location.
  void setRedirect(const QByteArray& path, const QByteArray& location)
  {
    setRoute(path, 302, QByteArray("moved"), {{"Location", location}});
  }
  // An answer of exactly these bytes, then the connection is closed.
  void setRawRoute(const QByteArray& path, const QByteArray& raw)
  {
    Route route;
    route.raw = raw;
    setRoute(path, route);
  }

  QList<Request> takeRequests()
  {
    QMutexLocker lock(&mMutex);
    QList<Request> requests = mRequests;
    mRequests.clear();
    return requests;
  }

protected:
  void run() override
  {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, [this, &server] {
      while (QTcpSocket* socket = server.nextPendingConnection())
        serve(socket);
    });
    mReady.set_value(server.serverPort());
    exec();
  }

private:
  void serve(QTcpSocket* socket)
  {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const int end = buffer->indexOf("\r\n\r\n");
      if (end < 0 || socket->property("answered").toBool())
        return;
      socket->setProperty("answered", true);
      Request request;
      const QList<QByteArray> lines = buffer->left(end).split('\n');
      const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
      request.method = first.value(0);
      request.path = first.value(1);
      for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
          request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
      }
      Route route;
      {
        QMutexLocker lock(&mMutex);
        mRequests.append(request);
        auto found = mRoutes.find(request.path);
        if (found == mRoutes.end()) {
          route.status = 404;
          route.body = "not found";
        } else {
          route = found.value();
        }
      }
      if (route.delayMs < 0)
        return;
      const bool head = request.method == "HEAD";
      auto answer = [socket, route, head] {
        if (!route.raw.isNull()) {
          socket->write(route.raw);
          socket->disconnectFromHost();
          return;
        }
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(route.status) + " Status\r\n";
        for (const auto& header : route.headers)
          reply += header.first + ": " + header.second + "\r\n";
        reply += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(reply);
        if (!head)
          socket->write(route.body);
        socket->disconnectFromHost();
      };
      if (route.delayMs > 0)
        QTimer::singleShot(route.delayMs, socket, answer);
      else
        answer();
    });
  }

  std::promise<quint16> mReady;
  quint16 mPort = 0;
  QMutex mMutex;
  QMap<QByteArray, Route> mRoutes;
  QList<Request> mRequests;
};

} // namespace OvApplication::Testing
