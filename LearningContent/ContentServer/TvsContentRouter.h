#pragma once

#include "ContentServer/TvsHttpConnections.h"
#include "ContentServer/TvsHttpRequestParser.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

class QJsonDocument;

namespace Talvessa {

// The routes of the content services, below a server's address:
//   learning graphs         /lg   GET /getLG?id=X, GET /getLGs, POST /postLG, PUT /putLG?id=X
//   smart learning atoms    /sla  GET /getSLA?id=X, GET /getSLAs, POST /postSLA, PUT /putSLA?id=X
//   learning actions        /la   GET /X, GET (list), POST (create), PUT /X
//   learning materials      /lm   likewise
//   login                   POST /auth/login
// and the answers every server of them gives alike: malformed paths, unknown services,
// missing or refused credentials (checked before anything else of an element request),
// unknown operations and methods, indexes and lists. What the login, the credentials and the
// elements are is the server's: it gives them as the hooks below. Kinds are numbered
// 0 (learning graphs) to cNbKinds - 1 (learning materials).
class TvsContentRouter
{
public:
  using Response = TvsHttpResponse;
  static constexpr int cNbKinds = 4;

  virtual ~TvsContentRouter();

  // Answers one parsed request.
  Response serve(const TvsHttpRequest& request);
  // The answer a request gets from its head alone, whatever its body: a malformed path, an
  // unknown service, missing or refused credentials. False when the head passes (the login's
  // always does). A connection asks it before a body arrives, so that a body the request would
  // be refused with is not held.
  bool refuseHead(const TvsHttpRequest& request, Response& refusal) const;

  // "lg", "sla", "la" or "lm".
  static const char* getPrefix(int kind);

protected:
  virtual Response serveLogin(const TvsHttpRequest& request) = 0;
  // 0 when the request carries valid credentials, 401 when it carries none, 403 otherwise.
  virtual int checkCredentials(const TvsHttpRequest& request) const = 0;
  // An answer given instead of the route's to an authenticated element request; false, and
  // the route answers, when there is none.
  virtual bool interceptRequest(const TvsHttpRequest& request, Response& response);
  // 404 "no such element" when there is none.
  virtual Response readElement(int kind, const QString& id) const = 0;
  // Identifiers and elements, in the server's order.
  virtual QList<QPair<QString, QJsonObject>> getElements(int kind) const = 0;
  virtual Response createElement(int kind, const TvsHttpRequest& request) = 0;
  virtual Response updateElement(int kind, const QString& id, const TvsHttpRequest& request) = 0;

  static Response jsonResponse(int status, const QJsonDocument& document);
  static Response errorResponse(int status, const QString& message);
  // 405, with the methods the path accepts ("GET, PUT") in its "Allow" field.
  static Response methodNotAllowed(const QByteArray& allowed, const QString& message);

private:
  Response serveOperationKind(int kind, const TvsHttpRequest& request, const QString& operation);
  Response serveResourceKind(int kind, const TvsHttpRequest& request, const QString& id);
  Response listIndex(int kind) const;
};

} // namespace Talvessa
