#pragma once

#include "ContentServer/TvsContentRouter.h"
#include "ContentServer/TvsHttpConnections.h"
#include "ContentServer/TvsHttpRequestParser.h"

#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

namespace Talvessa {

// An in-process content and authentication server for the tests: minimal HTTP/1.1 on
// 127.0.0.1, elements kept in memory, credentials checked on every request, and every
// request recorded so that tests can assert on what actually went over the wire.
//
// Routes, below the base URL of each kind (serverUrl()):
//   learning graphs         /lg   GET /getLG?id=X, GET /getLGs, POST /postLG, PUT /putLG?id=X
//   smart learning atoms    /sla  GET /getSLA?id=X, GET /getSLAs, POST /postSLA, PUT /putSLA?id=X
//   learning actions        /la   GET /X, GET (list), POST (create), PUT /X
//   learning materials      /lm   likewise
//   login                   POST /auth/login {"username", "password"}
//                           -> {"user_token", "user_path"}
class TvsTestContentServer : public QObject, private TvsContentRouter
{
  Q_OBJECT

public:
  enum Kind
  {
    LearningGraphs = 0,
    SmartLearningAtoms,
    LearningActions,
    LearningMaterials,
    KindCount
  };

  // As the content server's parser read it: path and query still percent-encoded, headers in
  // arrival order with their names as sent (looked up case-insensitively).
  struct ReceivedRequest : TvsHttpRequest
  {
    QJsonObject jsonObject() const;
  };

  explicit TvsTestContentServer(QObject* parent = nullptr);
  ~TvsTestContentServer() override;

  // Listens on 127.0.0.1 with a port chosen by the system, or on `port` (to start again where
  // it listened before stop(): what it holds and its users stay).
  bool start(quint16 port = 0);
  void stop();
  quint16 port() const;
  QString baseUrl() const;
  QString serverUrl(Kind kind) const;
  QString loginUrl() const;

  // A user that may log in; requests must then carry its token and path.
  void addUser(const QString& userName, const QString& password, const QString& token, const QString& userPath);

  void setElement(Kind kind, const QJsonObject& element);
  bool hasElement(Kind kind, const QString& id) const;
  QJsonObject element(Kind kind, const QString& id) const;
  void removeElement(Kind kind, const QString& id);
  int elementCount(Kind kind) const;
  void clearElements();

  // The next authenticated request with this method (and, when given, a path that starts
  // with pathPrefix) is answered with this status and raw body instead of being served;
  // queued in order.
  void failNext(const QByteArray& method, int status, const QByteArray& body,
                const QByteArray& pathPrefix = QByteArray());

  // The next request with this method waits, the event loop running, until `released`
  // holds (at most ten seconds) before it is served: requests on other connections are served
  // and answered meanwhile.
  void holdNext(const QByteArray& method, std::function<bool()> released);

  QList<ReceivedRequest> requests() const;
  int requestCount() const;
  void clearRequests();
  // Runs a local event loop until at least `count` requests have been recorded since the
  // last clearRequests(), or the time-out expires.
  bool waitForRequests(int count, int timeoutMs);

  static QByteArray reasonPhrase(int status);

signals:
  void requestReceived();

private:
  struct User
  {
    QString userName;
    QString password;
    QString token;
    QString userPath;
  };
  using Response = TvsHttpResponse;
  struct Failure
  {
    QByteArray method;
    int status;
    QByteArray body;
    QByteArray pathPrefix;
  };

  // Records the request, then answers it (or the failure queued for it).
  Response record(const TvsHttpRequest& request);
  Response serveLogin(const TvsHttpRequest& request) override;
  int checkCredentials(const TvsHttpRequest& request) const override;
  // Answers the failure queued for the request, if any.
  bool interceptRequest(const TvsHttpRequest& request, Response& response) override;
  Response readElement(int kind, const QString& id) const override;
  QList<QPair<QString, QJsonObject>> getElements(int kind) const override;
  Response createElement(int kind, const TvsHttpRequest& request) override;
  Response updateElement(int kind, const QString& id, const TvsHttpRequest& request) override;

  TvsHttpConnections mConnections;
  QList<User> mUsers;
  QMap<QString, QJsonObject> mElements[KindCount];
  QList<Failure> mFailures;
  QList<QPair<QByteArray, std::function<bool()>>> mHolds;
  QList<ReceivedRequest> mRequests;
};

// Answers to the reading of one element that bring no element, for failNext: refusals, and
// bodies that are no JSON object.
struct TvsBadReadAnswer
{
  const char* name;
  int status;
  const char* body;
};

inline const TvsBadReadAnswer cBadReadAnswers[] = {
    {"ServerError", 500, R"({"error": "database down"})"},
    {"NotFound", 404, R"({"error": "no such element"})"},
    {"NotJson", 200, "<html>maintenance</html>"},
    {"Array", 200, "[1, 2, 3]"},
    {"Empty", 200, ""},
};

} // namespace Talvessa
