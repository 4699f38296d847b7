/*
 * Turns each HTTP request into the login or one operation on stored elements, and the outcome into
 * a response. The first path segment picks a row of the route table, and that row decides whether
 * the path names the operation or the HTTP method alone does. The checks that need no body stand
 * apart from the serving, which runs them again before it dispatches. Reading, writing,
 * credentials and the login itself are reached through functions that TvsContentServer defines.
 */
#include "ContentServer/TvsContentRouter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace Talvessa {

namespace {

// How one element kind is addressed. A null suffix marks a kind served by resource paths
// ("/la/<id>"); its index fields are null as well, so they must not be read for it.
struct KindRoute
{
  const char* prefix;
  const char* suffix;   // operation suffix of the kinds that name operations in the path
  const char* indexKey; // the index of those kinds: {indexKey: [{indexIdKey, indexNameKey}]}
  const char* indexIdKey;
  const char* indexNameKey;
};

// A row's position is its kind number, which TvsContentServer casts to TvsContentStore::Kind: the
// rows must keep the order of the store's kind folders. The name keys are looked up in the
// elements as written here, upper case included.
const KindRoute cRoutes[TvsContentRouter::cNbKinds] = {
    {"lg", "LG", "lgs", "lg_id", "lg_name"},
    {"sla", "SLA", "slas", "sla_id", "SLA_NAME"},
    {"la", nullptr, nullptr, nullptr, nullptr},
    {"lm", nullptr, nullptr, nullptr, nullptr},
};

} // namespace

TvsContentRouter::~TvsContentRouter() = default;

const char* TvsContentRouter::getPrefix(int kind)
{
  return kind >= 0 && kind < cNbKinds ? cRoutes[kind].prefix : nullptr;
}

bool TvsContentRouter::interceptRequest(const TvsHttpRequest&, Response&)
{
  // By default nothing is intercepted. An override that returns true must have filled the
  // response, since serve() sends it on as it is.
  return false;
}

TvsContentRouter::Response TvsContentRouter::jsonResponse(int status, const QJsonDocument& document)
{
  Response response;
  response.status = status;
  response.body = document.toJson(QJsonDocument::Compact);
  return response;
}

TvsContentRouter::Response TvsContentRouter::errorResponse(int status, const QString& message)
{
  return TvsHttpConnections::errorResponse(status, message);
}

TvsContentRouter::Response TvsContentRouter::methodNotAllowed(const QByteArray& allowed, const QString& message)
{
  Response response = errorResponse(405, message);
  // HTTP asks that a 405 name the methods the resource does take.
  response.headers.append({QByteArray("Allow"), allowed});
  return response;
}

namespace {

bool isLogin(const QList<QByteArray>& segments)
{
  // The count must be exact: "/auth/login/" splits into three segments, so it is no login and ends
  // as an unknown service.
  return segments.size() == 2 && segments[0] == "auth" && segments[1] == "login";
}

// The kind whose service the path names, -1 for none.
int getKind(const QList<QByteArray>& segments)
{
  // The list may be empty here, for an empty path. The comparison is made on the still encoded
  // bytes and minds the case, so "/LG" names no kind.
  int kind = -1;
  for (int k = 0; k < TvsContentRouter::cNbKinds; ++k)
    if (!segments.isEmpty() && segments[0] == TvsContentRouter::getPrefix(k))
      kind = k;
  return kind;
}

} // namespace

bool TvsContentRouter::refuseHead(const TvsHttpRequest& request, Response& refusal) const
{
  // An absolute path starts with an empty piece: "/lg/getLG" splits into "", "lg" and "getLG".
  // "lg/getLG" has "lg" first and is answered 400.
  QList<QByteArray> segments = request.path.split('/');
  if (segments.isEmpty() || !segments.first().isEmpty()) {
    refusal = errorResponse(400, QStringLiteral("path must be absolute"));
    return true;
  }
  segments.removeFirst();
  // The login has to pass without credentials, since it is what hands them out. Its method is
  // checked later, in serveLogin().
  if (isLogin(segments))
    return false;
  if (getKind(segments) < 0) {
    refusal = errorResponse(404, QStringLiteral("no such service"));
    return true;
  }
  // 0 means accepted; 401 stands for missing credentials and any other status for refused ones.
  const int status = checkCredentials(request);
  if (status != 0) {
    refusal = errorResponse(status, status == 401 ? QStringLiteral("credentials missing")
                                                  : QStringLiteral("credentials refused"));
    return true;
  }
  return false;
}

TvsContentRouter::Response TvsContentRouter::serve(const TvsHttpRequest& request)
{
  Response refusal;
  if (refuseHead(request, refusal))
    return refusal;
  QList<QByteArray> segments = request.path.split('/');
  segments.removeFirst();
  if (isLogin(segments))
    return serveLogin(request);
  // Not negative here, because refuseHead() has already answered 404 for a path without a kind;
  // the table accesses below rely on that.
  const int kind = getKind(segments);

  // An override is asked after the credentials were accepted but before the segments are counted,
  // so it can also answer longer paths under a kind's prefix.
  Response intercepted;
  if (interceptRequest(request, intercepted))
    return intercepted;

  // Segments stay encoded until split, so an encoded "/" cannot add a segment.
  if (segments.size() > 2)
    return errorResponse(404, QStringLiteral("no such resource"));
  // A null string stands for a path without a second segment, such as "/la", which addresses the
  // whole collection.
  const QString rest = segments.size() == 2 ? QUrl::fromPercentEncoding(segments[1]) : QString();
  if (cRoutes[kind].suffix) {
    if (segments.size() != 2)
      return errorResponse(404, QStringLiteral("no such operation"));
    return serveOperationKind(kind, request, rest);
  }
  // "/la/" has an empty second segment. It is refused here so that it cannot be mistaken for the
  // collection "/la".
  if (segments.size() == 2 && rest.isEmpty())
    return errorResponse(404, QStringLiteral("empty identifier"));
  return serveResourceKind(kind, request, rest);
}

// Builds the operation names from the kind's suffix: for "LG" they are getLG, getLGs, postLG and
// putLG. The element is named by the query, as in "/lg/getLG?id=<id>".
TvsContentRouter::Response TvsContentRouter::serveOperationKind(int kind, const TvsHttpRequest& request,
                                                                const QString& operation)
{
  const KindRoute& route = cRoutes[kind];
  const QString suffix = QLatin1String(route.suffix);
  const QUrlQuery query(QString::fromLatin1(request.query));
  // Tells a missing id (400) from an empty one: "?id=" goes on to the lookup and gets 404, as the
  // store holds no element with an empty identifier.
  const bool hasId = query.hasQueryItem(QStringLiteral("id"));
  const QString id = query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);

  // Each operation takes one method.
  const auto refused = [&request](const char* method) { return request.method != method; };
  const auto refusal = [](const char* method) {
    return methodNotAllowed(method, QStringLiteral("method not allowed"));
  };
  if (operation == QStringLiteral("get") + suffix) {
    // The method is tested before the id, so a wrong method gets 405 even when the id is missing
    // too.
    if (refused("GET"))
      return refusal("GET");
    if (!hasId)
      return errorResponse(400, QStringLiteral("missing id"));
    return readElement(kind, id);
  }
  if (operation == QStringLiteral("get") + suffix + QLatin1Char('s')) {
    if (refused("GET"))
      return refusal("GET");
    return listIndex(kind);
  }
  if (operation == QStringLiteral("post") + suffix) {
    if (refused("POST"))
      return refusal("POST");
    return createElement(kind, request);
  }
  if (operation == QStringLiteral("put") + suffix) {
    if (refused("PUT"))
      return refusal("PUT");
    if (!hasId)
      return errorResponse(400, QStringLiteral("missing id"));
    return updateElement(kind, id, request);
  }
  return errorResponse(404, QStringLiteral("no such operation"));
}

TvsContentRouter::Response TvsContentRouter::serveResourceKind(int kind, const TvsHttpRequest& request,
                                                               const QString& id)
{
  // Tests for null, not for empty: only a path without an identifier means the collection.
  if (id.isNull()) {
    if (request.method == "GET") {
      QJsonArray list;
      // The list holds the whole elements. The identifier beside each one is dropped, as the
      // element carries it in "_id".
      for (const auto& element : getElements(kind))
        list.append(element.second);
      return jsonResponse(200, QJsonDocument(list));
    }
    if (request.method == "POST")
      return createElement(kind, request);
    return methodNotAllowed("GET, POST", QStringLiteral("method not allowed"));
  }
  if (request.method == "GET")
    return readElement(kind, id);
  if (request.method == "PUT")
    return updateElement(kind, id, request);
  return methodNotAllowed("GET, PUT", QStringLiteral("method not allowed"));
}

// Answers for "lg" in the form {"lgs": [{"lg_id": ..., "lg_name": ...}]}. Call it only for kinds
// with a suffix, since the keys of the others are null. An element whose name is missing or not a
// string is still listed, with an empty name.
TvsContentRouter::Response TvsContentRouter::listIndex(int kind) const
{
  const KindRoute& route = cRoutes[kind];
  QJsonArray index;
  for (const auto& element : getElements(kind)) {
    index.append(QJsonObject{
        {QLatin1String(route.indexIdKey), element.first},
        {QLatin1String(route.indexNameKey), element.second.value(QLatin1String(route.indexNameKey)).toString()}});
  }
  return jsonResponse(200, QJsonDocument(QJsonObject{{QLatin1String(route.indexKey), index}}));
}

} // namespace Talvessa
