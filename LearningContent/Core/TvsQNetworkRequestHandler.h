#pragma once

#include "Core/TvsCoreExport.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QJsonDocument;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

namespace Talvessa {

// Sends the HTTP requests of the learning-content side with the user's credentials and
// hands each finished reply to the receiver named when it was sent: a function called with
// a context object, or a receiver method. Either takes (const QUrl&, const QJsonDocument&,
// bool): the reply's URL, its body parsed as JSON (null when it is not JSON) and whether the
// request completed without error.
//
// Once the user's token is set it travels only where nobody on the way reads it: over https,
// or over plain http to this computer (isSecureDestination). A request to any other host is
// not sent: it is reported, and its receiver gets a failure saying why.
class TVS_CORE_API TvsQNetworkRequestHandler : public QObject
{
  Q_OBJECT

public:
  using ReplyFunction = std::function<void(const QUrl&, const QJsonDocument&, bool)>;

  struct PendingRequest
  {
    // Guarded: a receiver destroyed while its request is in flight is not called.
    QPointer<QObject> receiver;
    QMetaMethod method;
    // When set, called instead of the method, as long as the receiver (its context) lives.
    ReplyFunction function;
    // The request's number among those sent (from 1), and whether it carried a user token.
    quint64 number = 0;
    bool carriedToken = false;
  };

  // Called with the number of the request whose reply said it.
  using SessionRefusedFunction = std::function<void(quint64 requestNumber)>;

  TvsQNetworkRequestHandler();
  ~TvsQNetworkRequestHandler() override;

  void initialize();
  // Replies still in flight are destroyed undelivered.
  void finalize();
  bool isInitialized() const { return mIsInitialized; }
  // Changes at every initialize and finalize: a request sent under another number will never
  // be answered.
  quint64 getSession() const { return mSession; }

  // Sent with every later request, as "X-User-Token" and "X-User-Path".
  void setAuthCredentials(const QString& token, const QString& userPath);

  // Whether the user's token may go to that address: over "https", or over "http" to this
  // computer (127.0.0.0/8, ::1, "localhost"). Anywhere else it would cross the network in
  // the clear.
  static bool isSecureDestination(const QUrl& url);

  // Called, while `context` lives, after the reply to a request that carried a user token
  // says that the server does not know that token (any more): its session ended, typically
  // because the server restarted. The request's receiver has had the reply first, its error
  // saying so. A refusal for lack of rights is not one. A null function or context removes it.
  void setSessionRefusedFunction(QObject* context, SessionRefusedFunction function);
  // How many requests have been sent: the number of the last one.
  quint64 getSentRequestCount() const { return mSentRequestCount; }

  // Before initialize and after finalize nothing is sent and the receiver is not called.
  void sendGetRequest(const QUrl& url, QObject* receiver, QMetaMethod& method);
  void sendPostRequest(const QUrl& url, const QJsonDocument& document, QObject* receiver, QMetaMethod& method);
  void sendPutRequest(const QUrl& url, const QJsonDocument& document, QObject* receiver, QMetaMethod& method);
  // The same requests answered through a function, called only while `context` lives (a null
  // context never calls it).
  void sendGetRequest(const QUrl& url, QObject* context, ReplyFunction function);
  void sendPostRequest(const QUrl& url, const QJsonDocument& document, QObject* context, ReplyFunction function);
  // A non-empty `contentTag` goes out as "If-Match": the server refuses the update (412) when
  // the element it holds has another tag (contentTag, TvsContentTag.h).
  void sendPutRequest(const QUrl& url, const QJsonDocument& document, QObject* context, ReplyFunction function,
                      const QByteArray& contentTag = QByteArray());

  // While a receiver method runs: why its request failed, as the HTTP status and reason
  // ("HTTP 500 Internal Server Error") or the network error ("Connection refused"); empty
  // when it succeeded and outside a delivery.
  const QString& getDeliveredReplyError() const { return mDeliveredReplyError; }
  // Likewise the reply's network error code (0, NoError, on success and outside a delivery)
  // and its HTTP status (0 when no HTTP answer came).
  int getDeliveredReplyNetworkError() const { return mDeliveredReplyNetworkError; }
  int getDeliveredReplyStatus() const { return mDeliveredReplyStatus; }

  // A request during which no data moves for this long ends with a timeout error; 0 waits
  // without limit. Applies to the requests sent after the call.
  void setTransferTimeout(int milliseconds);
  int getTransferTimeout() const { return mTransferTimeoutMs; }
  static constexpr int cDefaultTransferTimeoutMs = 30000;
  // A reply whose body grows beyond this many bytes is ended as it arrives and delivered as a
  // failure without its body; 0 sets no limit. Applies to the requests sent after the call.
  void setMaxReplySize(qint64 bytes);
  qint64 getMaxReplySize() const { return mMaxReplySize; }
  static constexpr qint64 cDefaultMaxReplySize = 256 * 1024 * 1024;
  // The text getDeliveredReplyError gives for a finished reply; empty for a success.
  static QString describeReplyError(const QNetworkReply& reply);

signals:
  // After a reply that completed without error has been handed to its receiver: the server
  // answers, perhaps again after requests that got no answer.
  void successDelivered();

protected:
  void buildHeader(QNetworkRequest& request);

protected slots:
  void replyFinished(QNetworkReply* pReply);

private:
  bool checkMethod(QMetaMethod& method);
  // Sends the request and records its receiver; nothing before initialize and after finalize.
  void send(const QByteArray& verb, const QUrl& url, const QJsonDocument* document, PendingRequest pending,
            const QByteArray& contentTag = QByteArray());
  // The document of a reply's body. For a body that holds numbers Qt's JSON cannot hold as
  // written (an integer beyond 2^53, a number beyond the range of a double), the text of each
  // element that holds one is kept with the element read; a successful read of an element
  // replaces what was kept for it.
  QJsonDocument readReply(const QByteArray& body, bool success);
  // The body sent for an element: every value that holds such a number and is still the one
  // read goes with the text it came with, at any depth (inside a changed object, its other
  // members; inside a changed list, its other entries).
  QByteArray bodyText(const QJsonDocument& document) const;
  // Hands a reply to its receiver, the error, network error and status readable meanwhile.
  void deliver(const PendingRequest& pending, const QUrl& url, const QJsonDocument& document, bool success,
               const QString& error, int networkError, int status);

  bool mIsInitialized;
  quint64 mSession = 0;
  QNetworkAccessManager* mNetworkManager;
  QMap<QNetworkReply*, PendingRequest> mPendingRequests;
  QString mUserToken;
  QString mUserPath;
  QString mDeliveredReplyError;
  int mDeliveredReplyNetworkError = 0;
  int mDeliveredReplyStatus = 0;
  int mTransferTimeoutMs = cDefaultTransferTimeoutMs;
  qint64 mMaxReplySize = cDefaultMaxReplySize;
  quint64 mSentRequestCount = 0;
  // An element as it was read, its text, and where in that text the numbers stand that the
  // element does not hold as written.
  struct KeptText
  {
    QJsonObject read;
    QByteArray text;
    std::vector<std::pair<int, int>> losing;
  };
  // By element identifier.
  QHash<QString, KeptText> mKeptTexts;
  QPointer<QObject> mSessionRefusedContext;
  SessionRefusedFunction mSessionRefusedFunction;
};

} // namespace Talvessa
