#include "Support/TvsTestContentServer.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace Talvessa {

namespace {

// Larger request heads are refused rather than buffered without bound.
struct KindRoute
{
  const char* prefix;
  const char* suffix; // operation suffix of the kinds that name operations in the path
  const char* indexKey;
  const char* indexIdKey;
  const char* indexNameKey;
};

const KindRoute cRoutes[TvsTestContentServer::KindCount] = {
    {"lg", "LG", "lgs", "lg_id", "lg_name"},
    {"sla", "SLA", "slas", "sla_id", "SLA_NAME"},
    {"la", nullptr, nullptr, nullptr, nullptr},
    {"lm", nullptr, nullptr, nullptr, nullptr},
};

QString decodeComponent(const QByteArray& encoded)
{
  return QUrl::fromPercentEncoding(encoded);
}

} // namespace

QJsonObject TvsTestContentServer::ReceivedRequest::jsonObject() const
{
  return QJsonDocument::fromJson(body).object();
}

TvsTestContentServer::TvsTestContentServer(QObject* parent)
  : QObject(parent)
  , mConnections([this](const TvsHttpRequest& request) { return record(request); },
                 [this]() { emit requestReceived(); })
{
}

TvsTestContentServer::~TvsTestContentServer()
{
  stop();
}

bool TvsTestContentServer::start()
{
  QString error;
  return mConnections.listen(0, error);
}

void TvsTestContentServer::stop()
{
  mConnections.close();
}

quint16 TvsTestContentServer::port() const
{
  return mConnections.getPort();
}

QString TvsTestContentServer::baseUrl() const
{
  return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QString TvsTestContentServer::serverUrl(Kind kind) const
{
  if (kind < 0 || kind >= KindCount)
    return QString();
  return baseUrl() + QLatin1Char('/') + QLatin1String(cRoutes[kind].prefix);
}

QString TvsTestContentServer::loginUrl() const
{
  return baseUrl() + QStringLiteral("/auth/login");
}

void TvsTestContentServer::addUser(const QString& userName, const QString& password, const QString& token,
                                   const QString& userPath)
{
  User user;
  user.userName = userName;
  user.password = password;
  user.token = token;
  user.userPath = userPath;
  mUsers.append(user);
}

void TvsTestContentServer::setElement(Kind kind, const QJsonObject& element)
{
  mElements[kind].insert(element.value(QStringLiteral("_id")).toString(), element);
}

bool TvsTestContentServer::hasElement(Kind kind, const QString& id) const
{
  return mElements[kind].contains(id);
}

QJsonObject TvsTestContentServer::element(Kind kind, const QString& id) const
{
  return mElements[kind].value(id);
}

void TvsTestContentServer::removeElement(Kind kind, const QString& id)
{
  mElements[kind].remove(id);
}

int TvsTestContentServer::elementCount(Kind kind) const
{
  return mElements[kind].size();
}

void TvsTestContentServer::clearElements()
{
  for (auto& elements : mElements)
    elements.clear();
}

void TvsTestContentServer::failNext(const QByteArray& method, int status, const QByteArray& body,
                                    const QByteArray& pathPrefix)
{
  mFailures.append(Failure{method, status, body, pathPrefix});
}

QList<TvsTestContentServer::ReceivedRequest> TvsTestContentServer::requests() const
{
  return mRequests;
}

int TvsTestContentServer::requestCount() const
{
  return mRequests.size();
}

void TvsTestContentServer::clearRequests()
{
  mRequests.clear();
}

bool TvsTestContentServer::waitForRequests(int count, int timeoutMs)
{
  if (mRequests.size() >= count)
    return true;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  auto connection = connect(this, &TvsTestContentServer::requestReceived, &loop, [&]() {
    if (mRequests.size() >= count)
      loop.quit();
  });
  timer.start(timeoutMs);
  loop.exec();
  disconnect(connection);
  return mRequests.size() >= count;
}

QByteArray TvsTestContentServer::reasonPhrase(int status)
{
  return TvsHttpConnections::getReasonPhrase(status);
}

TvsTestContentServer::Response TvsTestContentServer::record(const TvsHttpRequest& request)
{
  ReceivedRequest received;
  static_cast<TvsHttpRequest&>(received) = request;
  mRequests.append(received);
  return serve(received);
}

TvsTestContentServer::Response TvsTestContentServer::jsonResponse(int status, const QJsonDocument& document)
{
  Response response;
  response.status = status;
  response.body = document.toJson(QJsonDocument::Compact);
  return response;
}

TvsTestContentServer::Response TvsTestContentServer::errorResponse(int status, const QString& message)
{
  return TvsHttpConnections::errorResponse(status, message);
}

int TvsTestContentServer::checkCredentials(const ReceivedRequest& request) const
{
  const QString token = QString::fromUtf8(request.header("X-User-Token"));
  const QString userPath = QString::fromUtf8(request.header("X-User-Path"));
  if (token.isEmpty() || userPath.isEmpty())
    return 401;
  for (const User& user : mUsers)
    if (user.token == token && user.userPath == userPath)
      return 0;
  return 403;
}

TvsTestContentServer::Response TvsTestContentServer::serve(const ReceivedRequest& request)
{
  QList<QByteArray> segments = request.path.split('/');
  if (segments.isEmpty() || !segments.first().isEmpty())
    return errorResponse(400, QStringLiteral("path must be absolute"));
  segments.removeFirst();

  if (segments.size() == 2 && segments[0] == "auth" && segments[1] == "login")
    return serveLogin(request);

  int kind = -1;
  for (int k = 0; k < KindCount; ++k)
    if (!segments.isEmpty() && segments[0] == cRoutes[k].prefix)
      kind = k;
  if (kind < 0)
    return errorResponse(404, QStringLiteral("no such service"));

  const int refusal = checkCredentials(request);
  if (refusal != 0)
    return errorResponse(refusal, refusal == 401 ? QStringLiteral("credentials missing")
                                                 : QStringLiteral("credentials refused"));

  for (int i = 0; i < mFailures.size(); ++i) {
    if (mFailures[i].method == request.method && request.path.startsWith(mFailures[i].pathPrefix)) {
      const Failure failure = mFailures.takeAt(i);
      Response response;
      response.status = failure.status;
      response.body = failure.body;
      return response;
    }
  }

  // Segments stay encoded until split, so an encoded "/" cannot add a segment.
  if (segments.size() > 2)
    return errorResponse(404, QStringLiteral("no such resource"));
  const QString rest = segments.size() == 2 ? decodeComponent(segments[1]) : QString();
  if (cRoutes[kind].suffix) {
    if (segments.size() != 2)
      return errorResponse(404, QStringLiteral("no such operation"));
    return serveOperationKind(Kind(kind), request, rest);
  }
  if (segments.size() == 2 && rest.isEmpty())
    return errorResponse(404, QStringLiteral("empty identifier"));
  return serveResourceKind(Kind(kind), request, rest);
}

TvsTestContentServer::Response TvsTestContentServer::serveLogin(const ReceivedRequest& request)
{
  if (request.method != "POST")
    return errorResponse(405, QStringLiteral("login is a POST"));
  const QJsonObject body = request.jsonObject();
  const QString userName = body.value(QStringLiteral("username")).toString();
  const QString password = body.value(QStringLiteral("password")).toString();
  for (const User& user : mUsers) {
    if (user.userName == userName && user.password == password) {
      return jsonResponse(200, QJsonDocument(QJsonObject{{QStringLiteral("user_token"), user.token},
                                                         {QStringLiteral("user_path"), user.userPath}}));
    }
  }
  return errorResponse(401, QStringLiteral("unknown user or wrong password"));
}

TvsTestContentServer::Response TvsTestContentServer::serveOperationKind(Kind kind, const ReceivedRequest& request,
                                                                        const QString& operation)
{
  const KindRoute& route = cRoutes[kind];
  const QString suffix = QLatin1String(route.suffix);
  const QUrlQuery query(QString::fromLatin1(request.query));
  const bool hasId = query.hasQueryItem(QStringLiteral("id"));
  const QString id = query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);

  if (operation == QStringLiteral("get") + suffix) {
    if (request.method != "GET")
      return errorResponse(405, QStringLiteral("method not allowed"));
    if (!hasId)
      return errorResponse(400, QStringLiteral("missing id"));
    return readElement(kind, id);
  }
  if (operation == QStringLiteral("get") + suffix + QLatin1Char('s')) {
    if (request.method != "GET")
      return errorResponse(405, QStringLiteral("method not allowed"));
    QJsonArray index;
    for (auto it = mElements[kind].cbegin(); it != mElements[kind].cend(); ++it) {
      index.append(QJsonObject{
          {QLatin1String(route.indexIdKey), it.key()},
          {QLatin1String(route.indexNameKey), it.value().value(QLatin1String(route.indexNameKey)).toString()}});
    }
    return jsonResponse(200, QJsonDocument(QJsonObject{{QLatin1String(route.indexKey), index}}));
  }
  if (operation == QStringLiteral("post") + suffix) {
    if (request.method != "POST")
      return errorResponse(405, QStringLiteral("method not allowed"));
    return createElement(kind, request);
  }
  if (operation == QStringLiteral("put") + suffix) {
    if (request.method != "PUT")
      return errorResponse(405, QStringLiteral("method not allowed"));
    if (!hasId)
      return errorResponse(400, QStringLiteral("missing id"));
    return updateElement(kind, id, request);
  }
  return errorResponse(404, QStringLiteral("no such operation"));
}

TvsTestContentServer::Response TvsTestContentServer::serveResourceKind(Kind kind, const ReceivedRequest& request,
                                                                       const QString& id)
{
  if (id.isNull()) {
    if (request.method == "GET") {
      QJsonArray list;
      for (const QJsonObject& element : mElements[kind])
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

TvsTestContentServer::Response TvsTestContentServer::readElement(Kind kind, const QString& id) const
{
  const auto it = mElements[kind].constFind(id);
  if (it == mElements[kind].cend())
    return errorResponse(404, QStringLiteral("no such element"));
  return jsonResponse(200, QJsonDocument(it.value()));
}

TvsTestContentServer::Response TvsTestContentServer::createElement(Kind kind, const ReceivedRequest& request)
{
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject())
    return errorResponse(400, QStringLiteral("body is not a JSON object"));
  const QJsonObject element = document.object();
  const QString id = element.value(QStringLiteral("_id")).toString();
  if (id.isEmpty())
    return errorResponse(400, QStringLiteral("missing _id"));
  if (mElements[kind].contains(id))
    return errorResponse(409, QStringLiteral("element exists"));
  mElements[kind].insert(id, element);
  return jsonResponse(200, QJsonDocument(element));
}

TvsTestContentServer::Response TvsTestContentServer::updateElement(Kind kind, const QString& id,
                                                                   const ReceivedRequest& request)
{
  if (!mElements[kind].contains(id))
    return errorResponse(404, QStringLiteral("no such element"));
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject())
    return errorResponse(400, QStringLiteral("body is not a JSON object"));
  const QJsonObject element = document.object();
  if (element.contains(QStringLiteral("_id")) && element.value(QStringLiteral("_id")).toString() != id)
    return errorResponse(400, QStringLiteral("_id differs from the addressed element"));
  mElements[kind].insert(id, element);
  return jsonResponse(200, QJsonDocument(element));
}

} // namespace Talvessa
