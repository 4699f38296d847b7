/*
 * Serves the elements of a TvsContentStore over HTTP to the one account it is given.
 * TvsHttpConnections calls back twice: once with a request's head, to refuse it before its body is
 * held, and once with the request to serve. Both callbacks test the host first and then go through
 * the router code, which comes back here for the login, the credentials and the element
 * operations. A login issues a token that is kept in memory, and element requests must carry it
 * together with the user path. Element changes are checked here, so that each fault gets its own
 * status, before the store writes them.
 */
#include "ContentServer/TvsContentServer.h"
#include "Core/TvsContentTag.h"
#include "Core/TvsJsonDocument.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

namespace Talvessa {

namespace {

using Kind = TvsContentStore::Kind;

// Random bytes in a session token; as hexadecimal text it is twice as long, 64 characters.
const int cTokenBytes = 32;

// Compares secrets in a time that depends on their lengths only.
bool equalSecrets(const QByteArray& a, const QByteArray& b)
{
  // Different lengths end the comparison at once; the loop below needs equal lengths to stay
  // within both arrays.
  if (a.size() != b.size())
    return false;
  // Collects the differing bits of all bytes instead of stopping at the first difference. For
  // "abc" and "abd" the last bytes give 0x63 ^ 0x64 = 0x07, so the result is not 0.
  unsigned char difference = 0;
  for (int i = 0; i < a.size(); ++i)
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

// An element its file cannot hold is the request's fault, not the server's.
bool tooLargeForItsFile(const QJsonObject& element)
{
  // Asked before store(), which has the same limit but reports it as an error text that would be
  // answered 500 instead of 413.
  return TvsContentStore::getFileSize(element) > TvsContentStore::cMaxElementFileSize;
}

TvsHttpResponse tooLargeResponse()
{
  return TvsHttpConnections::errorResponse(
      413, QStringLiteral("element larger than %1 bytes as a file").arg(TvsContentStore::cMaxElementFileSize));
}

// Whether a request's "Host" names this computer by its loopback address or name, or is
// absent. A web page whose name its owner makes resolve to this computer (DNS rebinding) reaches
// the server as its own origin, free to read the answers and to try passwords; its requests
// name that page's host.
bool namesThisComputer(const TvsHttpRequest& request)
{
  if (!request.hasHeader("Host"))
    return true;
  // Host names do not depend on case, so "LocalHost" has to match as well.
  QByteArray host = request.header("Host").toLower();
  // An IPv6 address holds colons itself, so it is cut at its bracket and not at a colon:
  // "[::1]:8080" becomes "[::1]". Only a port may follow the bracket; "[::1]x" is refused.
  if (host.startsWith('[')) {
    const int end = host.indexOf(']');
    if (end < 0 || (end + 1 < host.size() && host.at(end + 1) != ':'))
      return false;
    host = host.left(end + 1);
  } else if (host.contains(':')) {
    // Cuts the port off: "localhost:8080" becomes "localhost". The port is not compared.
    host = host.left(host.indexOf(':'));
  }
  // A final dot only marks a name as fully qualified: "localhost." is the same host.
  if (host.endsWith('.'))
    host.chop(1);
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

TvsHttpResponse hostRefusal()
{
  return TvsHttpConnections::errorResponse(
      403, QStringLiteral("the host of a request must be 127.0.0.1, localhost or [::1]"));
}

} // namespace

TvsContentServer::TvsContentServer(TvsContentStore& store, const Account& account, QObject* parent)
  : QObject(parent)
  , mStore(store)
  , mAccount(account)
  , mConnections([this](const TvsHttpRequest& request) {
    // Tested here as well as in the head check, so that serve() is not reached for another host
    // whichever callback runs.
    if (!namesThisComputer(request))
      return hostRefusal();
    return serve(request);
  })
{
  // A body is held only for a request that may be served: the login, or an element request of
  // a logged-in client.
  mConnections.setHeadCheck(
      [this](const TvsHttpRequest& request, Response& refusal) { return refuseBeforeBody(request, refusal); });
}

bool TvsContentServer::refuseBeforeBody(const TvsHttpRequest& request, Response& refusal) const
{
  // Comes before the router's checks, so a request for another host learns nothing about paths or
  // credentials: it gets 403 for any path.
  if (!namesThisComputer(request)) {
    refusal = hostRefusal();
    return true;
  }
  return refuseHead(request, refusal);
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
  // A login returns this text and checkCredentials() expects it back unchanged, so both must take
  // it from here. The user name "anna" gives "users/anna".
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

QString TvsContentServer::newToken()
{
  QByteArray bytes(cTokenBytes, Qt::Uninitialized);
  // The system generator draws on the operating system's secure source, so a token cannot be
  // worked out from earlier ones as with a seeded generator.
  QRandomGenerator* generator = QRandomGenerator::system();
  // Each 32-bit word fills four bytes, lowest first, so 32 bytes take eight words. The second
  // bound of the inner loop keeps the writes inside the array should the size stop being a
  // multiple of four.
  for (int i = 0; i < cTokenBytes; i += 4) {
    const quint32 word = generator->generate();
    for (int b = 0; b < 4 && i + b < cTokenBytes; ++b)
      bytes[i + b] = char((word >> (8 * b)) & 0xff);
  }
  const QByteArray token = bytes.toHex();
  mTokens.append(token);
  // Tokens are kept oldest first. A login beyond the limit drops the oldest one, whose client then
  // gets 403 until it logs in again.
  while (mTokens.size() > cMaxSessions)
    mTokens.removeFirst();
  return QString::fromLatin1(token);
}

// Returns 0 for valid credentials, 401 when either header is missing or empty, and 403 when the
// token was not issued or the path is not the account's.
int TvsContentServer::checkCredentials(const TvsHttpRequest& request) const
{
  const QByteArray token = request.header("X-User-Token");
  const QByteArray userPath = request.header("X-User-Path");
  if (token.isEmpty() || userPath.isEmpty())
    return 401;
  bool known = false;
  // The comparison stands left of "||" so that it runs for every issued token; the other way
  // round, the loop would stop comparing after a match and its time would show the token's
  // position.
  for (const QByteArray& issued : mTokens)
    known = equalSecrets(issued, token) || known;
  if (!known || userPath != getUserPath().toUtf8())
    return 403;
  return 0;
}

TvsContentServer::Response TvsContentServer::serveLogin(const TvsHttpRequest& request)
{
  if (request.method != "POST")
    return methodNotAllowed("POST", QStringLiteral("login is a POST"));
  // A body that names no credentials is a malformed request, not refused credentials.
  QJsonParseError parseError;
  const QJsonDocument document = Talvessa::parseJsonDocument(request.body, &parseError);
  // A text that did not parse gives an empty object here, so the values below are undefined and
  // the single test after them catches every malformed body.
  const QJsonObject body = document.object();
  const QJsonValue userValue = body.value(QStringLiteral("username"));
  const QJsonValue passwordValue = body.value(QStringLiteral("password"));
  if (parseError.error != QJsonParseError::NoError || !document.isObject() || !userValue.isString() ||
      !passwordValue.isString())
    return errorResponse(400, QStringLiteral("body is not a JSON object with \"username\" and \"password\""));
  const QString userName = userValue.toString();
  const QString password = passwordValue.toString();
  // Asked before the comparisons: while a wait is running even the right password gets 429, so
  // guessing on during it reveals nothing.
  const qint64 wait = mLoginThrottle.getWait(userName);
  if (wait > 0) {
    Response refusal = errorResponse(429, QStringLiteral("too many failed logins, retry later"));
    // The wait is in milliseconds and the header takes whole seconds, so it is rounded up: 1 gives
    // 1, 1500 gives 2, 2000 gives 2. Rounding down would invite a retry that is still too early.
    refusal.headers.append({QByteArray("Retry-After"), QByteArray::number((wait + 999) / 1000)});
    return refusal;
  }
  // Both comparisons always run, so the answer time does not tell which one failed.
  const bool nameMatches = equalSecrets(userName.toUtf8(), mAccount.userName.toUtf8());
  const bool passwordMatches = equalSecrets(password.toUtf8(), mAccount.password.toUtf8());
  // Two empty passwords compare as equal, so an account without a password needs its own test to
  // stay closed.
  if (!nameMatches || !passwordMatches || mAccount.password.isEmpty()) {
    mLoginThrottle.recordFailure(userName);
    return errorResponse(401, QStringLiteral("unknown user or wrong password"));
  }
  mLoginThrottle.recordSuccess(userName);
  // The client sends these two values back as "X-User-Token" and "X-User-Path" with its element
  // requests.
  return jsonResponse(200, QJsonDocument(QJsonObject{{QStringLiteral("user_token"), newToken()},
                                                     {QStringLiteral("user_path"), getUserPath()}}));
}

QList<QPair<QString, QJsonObject>> TvsContentServer::getElements(int kind) const
{
  QList<QPair<QString, QJsonObject>> elements;
  // Every stored element has a valid "_id", as the store takes in no other, so the identifier is
  // never empty.
  for (const QJsonObject& element : mStore.getElements(Kind(kind)))
    elements.append({element.value(QStringLiteral("_id")).toString(), element});
  return elements;
}

TvsContentServer::Response TvsContentServer::readElement(int kind, const QString& id) const
{
  // The store returns an empty object for an unknown identifier, so without this test a missing
  // element would be answered 200 with "{}".
  if (!mStore.contains(Kind(kind), id))
    return errorResponse(404, QStringLiteral("no such element"));
  return jsonResponse(200, QJsonDocument(mStore.getElement(Kind(kind), id)));
}

// The client chooses the identifier and sends it in the body. All checks come before store(), so a
// refused request changes neither file nor memory.
TvsContentServer::Response TvsContentServer::createElement(int kind, const TvsHttpRequest& request)
{
  QJsonParseError parseError;
  const QJsonDocument document = Talvessa::parseJsonDocument(request.body, &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject())
    return errorResponse(400, QStringLiteral("body is not a JSON object"));
  const QJsonObject element = document.object();
  // A missing "_id", or one that is not a string, becomes an empty text, which the identifier
  // check then refuses.
  const QString id = element.value(QStringLiteral("_id")).toString();
  if (!TvsContentStore::isValidIdentifier(id))
    return errorResponse(400, QStringLiteral("\"_id\" is not an element identifier"));
  // store() replaces an element that exists, so this test is what keeps a creation from
  // overwriting one.
  if (mStore.contains(Kind(kind), id))
    return errorResponse(409, QStringLiteral("element exists"));
  if (tooLargeForItsFile(element))
    return tooLargeResponse();
  QString error;
  if (!mStore.store(Kind(kind), element, error))
    return errorResponse(500, error);
  return jsonResponse(200, QJsonDocument(element));
}

TvsContentServer::Response TvsContentServer::updateElement(int kind, const QString& id, const TvsHttpRequest& request)
{
  // An update does not create elements. The tag comparison below also needs a stored element to
  // compare with.
  if (!mStore.contains(Kind(kind), id))
    return errorResponse(404, QStringLiteral("no such element"));
  // An update made from an older reading than what is stored would undo what another author
  // saved since; an update without a tag (or with "*") replaces whatever is stored.
  const QByteArray expectedTag = request.header("If-Match").trimmed();
  // The tag is worked out from the element as stored now, and before the body is parsed, so an
  // outdated update gets 412 even when its body is malformed.
  if (!expectedTag.isEmpty() && expectedTag != "*" && expectedTag != contentTag(mStore.getElement(Kind(kind), id)))
    return errorResponse(412, QStringLiteral("element changed since it was read"));
  QJsonParseError parseError;
  const QJsonDocument document = Talvessa::parseJsonDocument(request.body, &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject())
    return errorResponse(400, QStringLiteral("body is not a JSON object"));
  QJsonObject element = document.object();
  // The body may leave "_id" out. When present it must match: a number, for instance, reads as an
  // empty text and is refused.
  if (element.contains(QStringLiteral("_id")) && element.value(QStringLiteral("_id")).toString() != id)
    return errorResponse(400, QStringLiteral("\"_id\" differs from the addressed element"));
  // Needed by store(), which takes the identifier from the element; added before the size check so
  // that its bytes count.
  element.insert(QStringLiteral("_id"), id);
  if (tooLargeForItsFile(element))
    return tooLargeResponse();
  QString error;
  // The store changes its memory only after the file is written, so after a failure readers still
  // get the previous element.
  if (!mStore.store(Kind(kind), element, error))
    return errorResponse(500, error);
  return jsonResponse(200, QJsonDocument(element));
}

} // namespace Talvessa
