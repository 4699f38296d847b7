#include "ContentServer/TvsContentServer.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

namespace Talvessa {

namespace {

using Kind = TvsContentStore::Kind;

struct KindRoute
{
  const char* prefix;
  const char* suffix;   // operation suffix of the kinds that name operations in the path
  const char* indexKey; // the index of those kinds: {indexKey: [{indexIdKey, indexNameKey}]}
  const char* indexIdKey;
  const char* indexNameKey;
};

const KindRoute cRoutes[TvsContentStore::eNbKinds] = {
    {"lg", "LG", "lgs", "lg_id", "lg_name"},
    {"sla", "SLA", "slas", "sla_id", "SLA_NAME"},
    {"la", nullptr, nullptr, nullptr, nullptr},
    {"lm", nullptr, nullptr, nullptr, nullptr},
};

const int cTokenBytes = 32;

// Compares secrets in a time that depends on their lengths only.
bool equalSecrets(const QByteArray& a, const QByteArray& b)
{
  if (a.size() != b.size())
    return false;
  unsigned char difference = 0;
  for (int i = 0; i < a.size(); ++i)
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

} // namespace

TvsContentServer::TvsContentServer(TvsContentStore& store, const Account& account, QObject* parent)
  : QObject(parent)
  , mStore(store)
  , mAccount(account)
  , mConnections([this](const TvsHttpRequest& request) { return serve(request); })
{
}

TvsContentServer::~TvsContentServer() = default;

bool TvsContentServer::listen(quint16 port, QString& error)
{
  return mConnections.listen(port, error);
}

quint16 TvsContentServer::getPort() const
{
  return mConnections.getPort();
}

QString TvsContentServer::getUserPath() const
{
  return QStringLiteral("users/") + mAccount.userName;
}

QByteArray TvsContentServer::getReasonPhrase(int status)
{
  return TvsHttpConnections::getReasonPhrase(status);
}

QByteArray TvsContentServer::formatResponse(const Response& response, bool close)
{
  return TvsHttpConnections::formatResponse(response, close);
}

TvsContentServer::Response TvsContentServer::jsonResponse(int status, const QJsonDocument& document)
{
  Response response;
  response.status = status;
  response.body = document.toJson(QJsonDocument::Compact);
  return response;
}

TvsContentServer::Response TvsContentServer::errorResponse(int status, const QString& message)
{
  return TvsHttpConnections::errorResponse(status, message);
}

QString TvsContentServer::newToken()
{
  QByteArray bytes(cTokenBytes, Qt::Uninitialized);
  QRandomGenerator* generator = QRandomGenerator::system();
  for (int i = 0; i < cTokenBytes; i += 4) {
    const quint32 word = generator->generate();
    for (int b = 0; b < 4 && i + b < cTokenBytes; ++b)
      bytes[i + b] = char((word >> (8 * b)) & 0xff);
  }
  const QByteArray token = bytes.toHex();
  mTokens.append(token);
  while (mTokens.size() > cMaxSessions)
    mTokens.removeFirst();
  return QString::fromLatin1(token);
}

int TvsContentServer::checkCredentials(const TvsHttpRequest& request) const
{
  const QByteArray token = request.header("X-User-Token");
  const QByteArray userPath = request.header("X-User-Path");
  if (token.isEmpty() || userPath.isEmpty())
    return 401;
  bool known = false;
  for (const QByteArray& issued : mTokens)
    known = equalSecrets(issued, token) || known;
  if (!known || userPath != getUserPath().toUtf8())
    return 403;
  return 0;
}

TvsContentServer::Response TvsContentServer::serve(const TvsHttpRequest& request)
{
  QList<QByteArray> segments = request.path.split('/');
  if (segments.isEmpty() || !segments.first().isEmpty())
    return errorResponse(400, QStringLiteral("path must be absolute"));
  segments.removeFirst();

  if (segments.size() == 2 && segments[0] == "auth" && segments[1] == "login")
    return serveLogin(request);

  int kind = -1;
  for (int k = 0; k < TvsContentStore::eNbKinds; ++k)
    if (!segments.isEmpty() && segments[0] == cRoutes[k].prefix)
      kind = k;
  if (kind < 0)
    return errorResponse(404, QStringLiteral("no such service"));

  const int refusal = checkCredentials(request);
  if (refusal != 0)
    return errorResponse(refusal, refusal == 401 ? QStringLiteral("credentials missing")
                                                 : QStringLiteral("credentials refused"));

  // Segments stay encoded until split, so an encoded "/" cannot add a segment.
  if (segments.size() > 2)
    return errorResponse(404, QStringLiteral("no such resource"));
  const QString rest = segments.size() == 2 ? QUrl::fromPercentEncoding(segments[1]) : QString();
  if (cRoutes[kind].suffix) {
    if (segments.size() != 2)
      return errorResponse(404, QStringLiteral("no such operation"));
    return serveOperationKind(Kind(kind), request, rest);
  }
  if (segments.size() == 2 && rest.isEmpty())
    return errorResponse(404, QStringLiteral("empty identifier"));
  return serveResourceKind(Kind(kind), request, rest);
}

TvsContentServer::Response TvsContentServer::serveLogin(const TvsHttpRequest& request)
{
  if (request.method != "POST")
    return errorResponse(405, QStringLiteral("login is a POST"));
  const QJsonObject body = QJsonDocument::fromJson(request.body).object();
  const QString userName = body.value(QStringLiteral("username")).toString();
  const QString password = body.value(QStringLiteral("password")).toString();
  // Both comparisons always run, so the answer time does not tell which one failed.
  const bool nameMatches = equalSecrets(userName.toUtf8(), mAccount.userName.toUtf8());
  const bool passwordMatches = equalSecrets(password.toUtf8(), mAccount.password.toUtf8());
  if (!nameMatches || !passwordMatches || mAccount.password.isEmpty())
    return errorResponse(401, QStringLiteral("unknown user or wrong password"));
  return jsonResponse(200, QJsonDocument(QJsonObject{{QStringLiteral("user_token"), newToken()},
                                                     {QStringLiteral("user_path"), getUserPath()}}));
}

TvsContentServer::Response TvsContentServer::serveOperationKind(Kind kind, const TvsHttpRequest& request,
                                                                const QString& operation)
{
  const KindRoute& route = cRoutes[kind];
  const QString suffix = QLatin1String(route.suffix);
  const QUrlQuery query(QString::fromLatin1(request.query));
  const bool hasId = query.hasQueryItem(QStringLiteral("id"));
  const QString id = query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);

  const auto expect = [&request](const char* method) { return request.method == method; };
  if (operation == QStringLiteral("get") + suffix) {
    if (!expect("GET"))
      return errorResponse(405, QStringLiteral("method not allowed"));
    if (!hasId)
      return errorResponse(400, QStringLiteral("missing id"));
    return readElement(kind, id);
  }
  if (operation == QStringLiteral("get") + suffix + QLatin1Char('s')) {
    if (!expect("GET"))
      return errorResponse(405, QStringLiteral("method not allowed"));
    return listIndex(kind);
  }
  if (operation == QStringLiteral("post") + suffix) {
    if (!expect("POST"))
      return errorResponse(405, QStringLiteral("method not allowed"));
    return createElement(kind, request);
  }
  if (operation == QStringLiteral("put") + suffix) {
    if (!expect("PUT"))
      return errorResponse(405, QStringLiteral("method not allowed"));
    if (!hasId)
      return errorResponse(400, QStringLiteral("missing id"));
    return updateElement(kind, id, request);
  }
  return errorResponse(404, QStringLiteral("no such operation"));
}

TvsContentServer::Response TvsContentServer::serveResourceKind(Kind kind, const TvsHttpRequest& request,
                                                               const QString& id)
{
  if (id.isNull()) {
    if (request.method == "GET") {
      QJsonArray list;
      for (const QJsonObject& element : mStore.getElements(kind))
        list.append(element);
      return jsonResponse(200, QJsonDocument(list));
    }
    if (request.method == "POST")
      return createElement(kind, request);
    return errorResponse(405, QStringLiteral("method not allowed"));
  }
  if (request.method == "GET")
    return readElement(kind, id);
  if (request.method == "PUT")
    return updateElement(kind, id, request);
  return errorResponse(405, QStringLiteral("method not allowed"));
}

TvsContentServer::Response TvsContentServer::listIndex(Kind kind) const
{
  const KindRoute& route = cRoutes[kind];
  QJsonArray index;
  for (const QJsonObject& element : mStore.getElements(kind)) {
    index.append(
        QJsonObject{{QLatin1String(route.indexIdKey), element.value(QStringLiteral("_id")).toString()},
                    {QLatin1String(route.indexNameKey), element.value(QLatin1String(route.indexNameKey)).toString()}});
  }
  return jsonResponse(200, QJsonDocument(QJsonObject{{QLatin1String(route.indexKey), index}}));
}

TvsContentServer::Response TvsContentServer::readElement(Kind kind, const QString& id) const
{
  if (!mStore.contains(kind, id))
    return errorResponse(404, QStringLiteral("no such element"));
  return jsonResponse(200, QJsonDocument(mStore.getElement(kind, id)));
}

TvsContentServer::Response TvsContentServer::createElement(Kind kind, const TvsHttpRequest& request)
{
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject())
    return errorResponse(400, QStringLiteral("body is not a JSON object"));
  const QJsonObject element = document.object();
  const QString id = element.value(QStringLiteral("_id")).toString();
  if (!TvsContentStore::isValidIdentifier(id))
    return errorResponse(400, QStringLiteral("\"_id\" is not an element identifier"));
  if (mStore.contains(kind, id))
    return errorResponse(409, QStringLiteral("element exists"));
  QString error;
  if (!mStore.store(kind, element, error))
    return errorResponse(500, error);
  return jsonResponse(200, QJsonDocument(element));
}

TvsContentServer::Response TvsContentServer::updateElement(Kind kind, const QString& id, const TvsHttpRequest& request)
{
  if (!mStore.contains(kind, id))
    return errorResponse(404, QStringLiteral("no such element"));
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject())
    return errorResponse(400, QStringLiteral("body is not a JSON object"));
  QJsonObject element = document.object();
  if (element.contains(QStringLiteral("_id")) && element.value(QStringLiteral("_id")).toString() != id)
    return errorResponse(400, QStringLiteral("\"_id\" differs from the addressed element"));
  element.insert(QStringLiteral("_id"), id);
  QString error;
  if (!mStore.store(kind, element, error))
    return errorResponse(500, error);
  return jsonResponse(200, QJsonDocument(element));
}

} // namespace Talvessa
