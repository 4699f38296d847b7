/*
 * Answers HTTP requests from elements, users and queued failures held in memory. The connections
 * hand each parsed request to record(), which logs it, lets a queued hold delay it and passes it
 * to serve() of the private router base; the router comes back through the overridden hooks for
 * login, credentials, failures and element access. The hooks share mElements, one map of
 * identifier to JSON object for each kind, with the direct accessors, so a test can prepare or
 * inspect what requests read and write.
 */
#include "Support/TvsTestContentServer.h"

#include "Core/TvsJsonDocument.h"
#include "Support/TvsEventLoopWaiting.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTimer>

namespace Talvessa {

// The router passes its kinds as plain ints that index mElements, an array of KindCount maps. With
// unequal counts an index could run past the array.
static_assert(TvsTestContentServer::KindCount == TvsContentRouter::cNbKinds, "one kind a route");

QJsonObject TvsTestContentServer::ReceivedRequest::jsonObject() const
{
  return Talvessa::parseJsonDocument(body).object();
}

TvsTestContentServer::TvsTestContentServer(QObject* parent)
  : QObject(parent)
  , mConnections([this](const TvsHttpRequest& request) { return record(request); },
                 [this]() { emit requestReceived(); })
{
}

TvsTestContentServer::~TvsTestContentServer()
{
  // mConnections is declared before the lists its callbacks use and is therefore destroyed after
  // them; closing it here happens while they still exist.
  stop();
}

bool TvsTestContentServer::start(quint16 port)
{
  // The error text is dropped: a caller learns only whether listening succeeded.
  QString error;
  return mConnections.listen(port, error);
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
  // KindCount is a value of the enum but no kind, so it gets a null string here. The element
  // accessors below index without such a check and need a real kind.
  if (kind < 0 || kind >= KindCount)
    return QString();
  return baseUrl() + QLatin1Char('/') + QLatin1String(getPrefix(kind));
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
  // Skips the checks of createElement(): an element already held under the same "_id" is replaced,
  // and one whose "_id" is missing or not a text lands under the empty key.
  mElements[kind].insert(element.value(QStringLiteral("_id")).toString(), element);
}

bool TvsTestContentServer::hasElement(Kind kind, const QString& id) const
{
  return mElements[kind].contains(id);
}

QJsonObject TvsTestContentServer::element(Kind kind, const QString& id) const
{
  // An unknown identifier gives an empty object; hasElement() tells that from an element stored
  // empty.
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

void TvsTestContentServer::holdNext(const QByteArray& method, std::function<bool()> released)
{
  mHolds.append(qMakePair(method, std::move(released)));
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
  // The count is a total, not a number of new requests: with 3 recorded, 3 returns at once and 4
  // waits for one more.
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
  // Either the time-out or the signal may have ended the loop, so the total decides the result.
  return mRequests.size() >= count;
}

QByteArray TvsTestContentServer::reasonPhrase(int status)
{
  return TvsHttpConnections::getReasonPhrase(status);
}

TvsTestContentServer::Response TvsTestContentServer::record(const TvsHttpRequest& request)
{
  ReceivedRequest received;
  // ReceivedRequest adds no data to its base, so assigning the base part copies the whole request.
  static_cast<TvsHttpRequest&>(received) = request;
  // Logged before any hold, so that a test can see a held request in requests() while it is still
  // waiting.
  mRequests.append(received);
  for (int i = 0; i < mHolds.size(); ++i) {
    if (mHolds[i].first == request.method) {
      // Taken out of the queue before the wait: the event loop runs meanwhile, and another request
      // entering record() would otherwise find the same hold. One request uses up one hold, so two
      // holds for PUT delay two PUTs.
      const std::function<bool()> released = mHolds.takeAt(i).second;
      Testing::waitUntil(released, 10000);
      break;
    }
  }
  return serve(request);
}

// Returns 0 for accepted credentials, otherwise the HTTP status to refuse with: 401 when a header
// is missing or empty, 403 when no single user has both values. The token of one user with the
// path of another therefore gives 403.
int TvsTestContentServer::checkCredentials(const TvsHttpRequest& request) const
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

bool TvsTestContentServer::interceptRequest(const TvsHttpRequest& request, Response& response)
{
  for (int i = 0; i < mFailures.size(); ++i) {
    // The oldest matching failure wins, and an empty prefix matches every path. With PUT "/lg" and
    // then PUT "" queued, a PUT to /la/X takes the second and leaves the first waiting.
    if (mFailures[i].method == request.method && request.path.startsWith(mFailures[i].pathPrefix)) {
      const Failure failure = mFailures.takeAt(i);
      response.status = failure.status;
      response.body = failure.body;
      return true;
    }
  }
  return false;
}

TvsTestContentServer::Response TvsTestContentServer::serveLogin(const TvsHttpRequest& request)
{
  if (request.method != "POST")
    return errorResponse(405, QStringLiteral("login is a POST"));
  const QJsonObject body = Talvessa::parseJsonDocument(request.body).object();
  // A missing member, or one that is not a text, reads as an empty string and goes through the
  // same search as a wrong name.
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

QList<QPair<QString, QJsonObject>> TvsTestContentServer::getElements(int kind) const
{
  QList<QPair<QString, QJsonObject>> elements;
  // QMap iterates in key order, so a list comes sorted by identifier, whatever the order of
  // insertion.
  for (auto it = mElements[kind].cbegin(); it != mElements[kind].cend(); ++it)
    elements.append({it.key(), it.value()});
  return elements;
}

TvsTestContentServer::Response TvsTestContentServer::readElement(int kind, const QString& id) const
{
  const auto it = mElements[kind].constFind(id);
  if (it == mElements[kind].cend())
    return errorResponse(404, QStringLiteral("no such element"));
  return jsonResponse(200, QJsonDocument(it.value()));
}

TvsTestContentServer::Response TvsTestContentServer::createElement(int kind, const TvsHttpRequest& request)
{
  QJsonParseError error;
  const QJsonDocument document = Talvessa::parseJsonDocument(request.body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject())
    return errorResponse(400, QStringLiteral("body is not a JSON object"));
  const QJsonObject element = document.object();
  const QString id = element.value(QStringLiteral("_id")).toString();
  // An "_id" that is a number also reads as empty text and is refused here. The element is stored
  // only once every check has passed.
  if (id.isEmpty())
    return errorResponse(400, QStringLiteral("missing _id"));
  if (mElements[kind].contains(id))
    return errorResponse(409, QStringLiteral("element exists"));
  mElements[kind].insert(id, element);
  return jsonResponse(200, QJsonDocument(element));
}

TvsTestContentServer::Response TvsTestContentServer::updateElement(int kind, const QString& id,
                                                                   const TvsHttpRequest& request)
{
  // Checked before the body, so a PUT never creates an element, and an unknown identifier gives
  // 404 even with an unreadable body.
  if (!mElements[kind].contains(id))
    return errorResponse(404, QStringLiteral("no such element"));
  QJsonParseError error;
  const QJsonDocument document = Talvessa::parseJsonDocument(request.body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject())
    return errorResponse(400, QStringLiteral("body is not a JSON object"));
  const QJsonObject element = document.object();
  // A body may leave "_id" out and is then stored without it, under the addressed identifier. An
  // "_id" that is not a text reads as empty and counts as different.
  if (element.contains(QStringLiteral("_id")) && element.value(QStringLiteral("_id")).toString() != id)
    return errorResponse(400, QStringLiteral("_id differs from the addressed element"));
  // Replaces the whole element: keys absent from the body are gone afterwards, not merged.
  mElements[kind].insert(id, element);
  return jsonResponse(200, QJsonDocument(element));
}

} // namespace Talvessa
