#pragma once

#include "ContentServer/TvsContentRouter.h"
#include "ContentServer/TvsContentStore.h"
#include "ContentServer/TvsHttpConnections.h"
#include "ContentServer/TvsHttpRequestParser.h"
#include "ContentServer/TvsLoginThrottle.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QJsonDocument;

namespace Talvessa {

// The content and authentication server of the learning-content side, over HTTP/1.1 on the
// loopback address only. Routes, below http://127.0.0.1:<port>:
//   learning graphs         /lg   GET /getLG?id=X, GET /getLGs, POST /postLG, PUT /putLG?id=X
//   smart learning atoms    /sla  GET /getSLA?id=X, GET /getSLAs, POST /postSLA, PUT /putSLA?id=X
//   learning actions        /la   GET /X, GET (list), POST (create), PUT /X
//   learning materials      /lm   likewise
//   login                   POST /auth/login {"username", "password"} -> {"user_token", "user_path"}
// One account may log in; each login answers a fresh random token, and every element request
// must carry a token handed out before ("X-User-Token") with the account's path
// ("X-User-Path"): none gives 401, a wrong one 403. A login whose body is not a JSON object
// with the two names as strings is malformed (400); one with a wrong name or password is
// refused (401) and counted: past TvsLoginThrottle's limits further logins for that name, or
// for any, are answered 429 with "Retry-After", the password not looked at. A request whose
// "Host" names another computer than this one by its loopback address or name is refused (403)
// before anything else.
// A request refused from its head is answered before its body arrives, and the body not held.
// Passwords and tokens are never written anywhere. Runs on the thread that created it.
class TvsContentServer : public QObject, public TvsContentRouter
{
  Q_OBJECT

public:
  struct Account
  {
    QString userName;
    QString password;
  };

  using Response = TvsHttpResponse;

  // Tokens kept valid at once; an older one stops working when a newer login needs room.
  static constexpr int cMaxSessions = 16;

  // The store is not owned and must outlive the server.
  TvsContentServer(TvsContentStore& store, const Account& account, QObject* parent = nullptr);
  ~TvsContentServer() override;

  // Listens on 127.0.0.1; port 0 lets the system choose. False with the reason in `error`.
  bool listen(quint16 port, QString& error);
  quint16 getPort() const;
  // How long a connection may wait without a complete request, and how many may be open at
  // once (TvsHttpConnections).
  void setIdleTimeout(int milliseconds) { mConnections.setIdleTimeout(milliseconds); }
  void setMaxConnections(int count) { mConnections.setMaxConnections(count); }
  // The window over which failed logins are counted (TvsLoginThrottle); 0: not counted.
  void setLoginWindow(int milliseconds) { mLoginThrottle.setWindow(milliseconds); }
  // "users/" followed by the account's user name.
  QString getUserPath() const;

  // The answer a request gets from its head, before its body is read: another host than this
  // computer, or what the routes refuse from a head (TvsContentRouter::refuseHead).
  bool refuseBeforeBody(const TvsHttpRequest& request, Response& refusal) const;

  static QByteArray getReasonPhrase(int status);
  static QByteArray formatResponse(const Response& response, bool close);

protected:
  Response serveLogin(const TvsHttpRequest& request) override;
  int checkCredentials(const TvsHttpRequest& request) const override;
  Response readElement(int kind, const QString& id) const override;
  QList<QPair<QString, QJsonObject>> getElements(int kind) const override;
  Response createElement(int kind, const TvsHttpRequest& request) override;
  Response updateElement(int kind, const QString& id, const TvsHttpRequest& request) override;

private:
  QString newToken();

  TvsContentStore& mStore;
  Account mAccount;
  QList<QByteArray> mTokens; // oldest first
  TvsLoginThrottle mLoginThrottle;
  TvsHttpConnections mConnections;
};

} // namespace Talvessa
