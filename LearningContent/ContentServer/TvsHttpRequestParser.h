#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

namespace Talvessa {

// One HTTP/1.x request as it arrived: the target split into its path and query, both still
// percent-encoded, and the header fields with their names as sent.
struct TvsHttpRequest
{
  QByteArray method;
  QByteArray path;
  QByteArray query;   // without the "?"
  QByteArray version; // "HTTP/1.0" or "HTTP/1.1"
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;

  // Header names compare case-insensitively; the first field of that name wins.
  bool hasHeader(const QByteArray& name) const;
  QByteArray header(const QByteArray& name) const;
  // Whether the connection stays open after the response (HTTP/1.1 unless "close",
  // HTTP/1.0 only with "keep-alive").
  bool keepsAlive() const;
};

// Cuts complete requests off the front of a connection's receive buffer. Pure: no I/O, so
// every byte sequence a peer can send reaches it in tests and under the fuzzer.
class TvsHttpRequestParser
{
public:
  // Larger heads or bodies are refused, not buffered.
  static constexpr int cDefaultMaxHeadSize = 64 * 1024;
  static constexpr int cDefaultMaxBodySize = 8 * 1024 * 1024;

  enum Outcome
  {
    eNeedMore, // the buffer holds no complete request yet; nothing consumed
    eComplete, // `request` filled, its bytes removed from the buffer
    eRefused   // malformed or too large: answer `status` and close the connection
  };

  struct Result
  {
    Outcome outcome = eNeedMore;
    int status = 0;    // with eRefused: the HTTP status to answer
    QByteArray reason; // with eRefused: a short text for the peer
    // With eNeedMore once the head is complete and valid, its body still to come: `request`
    // holds the head (no body), which takes headSize bytes of the buffer, and the body bodySize.
    bool headComplete = false;
    qint64 headSize = 0;
    qint64 bodySize = 0;
  };

  TvsHttpRequestParser(int maxHeadSize = cDefaultMaxHeadSize, int maxBodySize = cDefaultMaxBodySize);

  Result parse(QByteArray& buffer, TvsHttpRequest& request) const;

  int getMaxHeadSize() const { return mMaxHeadSize; }
  int getMaxBodySize() const { return mMaxBodySize; }

private:
  static Result refuse(int status, const char* reason);

  int mMaxHeadSize;
  int mMaxBodySize;
};

} // namespace Talvessa
