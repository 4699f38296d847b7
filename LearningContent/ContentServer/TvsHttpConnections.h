#pragma once

#include "ContentServer/TvsHttpRequestParser.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;
class QTimer;

namespace Talvessa {

// One answer: its status, JSON body and the header fields it carries besides those every
// answer has (content type, length, connection), such as "Allow" or "Retry-After".
struct TvsHttpResponse
{
  int status = 200;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
};

// The HTTP/1.1 connections of a server on the loopback address: accepts them, cuts the
// requests off each connection's bytes with the request parser, and writes the handler's
// answer to each, closing the connection when the request asks for it. A request the parser
// refuses is answered {"error": reason} with the parser's status, and its connection closed.
// A connection whose peer does not take its answers is read no further until they have gone
// out, so a client that sends requests without reading keeps only a bounded backlog here.
// Runs on the thread that created it; owns the listening socket and the connections.
class TvsHttpConnections : public QObject
{
  Q_OBJECT

public:
  using Handler = std::function<TvsHttpResponse(const TvsHttpRequest&)>;
  // Given a request's head while its body is still to come: true, with the answer, when the
  // request is refused whatever its body.
  using HeadCheck = std::function<bool(const TvsHttpRequest&, TvsHttpResponse&)>;

  // handler answers each complete request; answered, when given, runs after each answer
  // went out.
  explicit TvsHttpConnections(Handler handler, std::function<void()> answered = nullptr, QObject* parent = nullptr);
  // Aborts the open connections.
  ~TvsHttpConnections() override;

  // A request the check refuses from its head is answered at once and its connection closed
  // once the body it announced has been read and dropped (a peer still sending it would
  // otherwise have the connection reset, the answer with it); one whose body came with its
  // head is answered and closed alike. Without a check every body is read in full before its
  // request is answered.
  void setHeadCheck(HeadCheck check) { mHeadCheck = std::move(check); }

  // A connection that brings no complete request for this long, counted from its opening or
  // from the last answer it was given or took in, is closed; 0 lets connections wait for ever.
  void setIdleTimeout(int milliseconds) { mIdleTimeoutMs = qMax(0, milliseconds); }
  // Connections open at once beyond which a new one is answered 503 and closed; 0: no limit.
  void setMaxConnections(int count) { mMaxConnections = qMax(0, count); }
  static constexpr int cDefaultIdleTimeoutMs = 60000;
  static constexpr int cDefaultMaxConnections = 256;

  // Listens on 127.0.0.1; port 0 lets the system choose; true when already listening. False
  // with the reason in `error`.
  bool listen(quint16 port, QString& error);
  // Stops listening and aborts the open connections.
  void close();
  // 0 when not listening.
  quint16 getPort() const;

  static QByteArray getReasonPhrase(int status);
  // Status line, JSON content type, length, the response's own and connection fields, then
  // the body.
  static QByteArray formatResponse(const TvsHttpResponse& response, bool close);
  // formatResponse for the answer to `request`: without the body after a HEAD request.
  static QByteArray formatAnswer(const TvsHttpRequest& request, const TvsHttpResponse& response, bool close);
  static TvsHttpResponse errorResponse(int status, const QString& message);

  // Answers waiting to go out on one connection beyond which no further request of it is read.
  static constexpr qint64 cMaxUnsentBytes = 1024 * 1024;
  // Bytes of a connection taken in at a time.
  static constexpr qint64 cReadChunkSize = 64 * 1024;

private slots:
  void acceptConnections();
  void readFromSocket();
  void dropSocket();

private:
  enum class Step
  {
    eAnswered, // one request answered, the connection stays open
    eNeedMore, // no complete request in the buffer
    eClosed    // the connection is done with
  };

  // Answers the connection's requests while its unsent answers stay within their bound,
  // taking in its bytes as the requests need them.
  void serve(QTcpSocket* socket);
  Step answerNext(QTcpSocket* socket);
  // Reads and drops what is left of a refused request's body, then closes the connection.
  void dropBody(QTcpSocket* socket);
  QList<QTcpSocket*> getSockets() const;
  // Counts the connection as active again: its idle time starts anew.
  void restartIdleTimer(QTcpSocket* socket);
  // Ends a connection that has been idle too long.
  void closeIdle(QTcpSocket* socket);

  Handler mHandler;
  std::function<void()> mAnswered;
  HeadCheck mHeadCheck;
  TvsHttpRequestParser mParser;
  QTcpServer* mServer = nullptr;
  QHash<QTcpSocket*, QByteArray> mBuffers;
  // Connections refused from a request's head: the bytes of its body still to drop.
  QHash<QTcpSocket*, qint64> mDroppedBodies;
  // Every open connection with its idle timer (a child of the socket).
  QHash<QTcpSocket*, QTimer*> mIdleTimers;
  int mIdleTimeoutMs = cDefaultIdleTimeoutMs;
  int mMaxConnections = cDefaultMaxConnections;
};

} // namespace Talvessa
