#include "Core/TvsQNetworkRequestHandler.h"
#include "Core/Src/TvsJsonNumberTexts.h"
#include "Core/TvsJsonDocument.h"
#include "ObjectPackage/OvException.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace Talvessa {

TvsQNetworkRequestHandler::TvsQNetworkRequestHandler()
  : QObject(nullptr)
  , mIsInitialized(false)
  , mNetworkManager(nullptr)
{
}

TvsQNetworkRequestHandler::~TvsQNetworkRequestHandler() = default;

void TvsQNetworkRequestHandler::initialize()
{
  if (mIsInitialized)
    return;
  mIsInitialized = true;
  ++mSession;
  mNetworkManager = new QNetworkAccessManager(this);
  mNetworkManager->setTransferTimeout(mTransferTimeoutMs);
  connect(mNetworkManager, &QNetworkAccessManager::finished, this, &TvsQNetworkRequestHandler::replyFinished);
}

void TvsQNetworkRequestHandler::finalize()
{
  if (!mIsInitialized)
    return;
  mIsInitialized = false;
  ++mSession;
  // Replies destroyed with the manager must not come back through replyFinished.
  mNetworkManager->disconnect(this);
  delete mNetworkManager;
  mNetworkManager = nullptr;
  mPendingRequests.clear();
}

void TvsQNetworkRequestHandler::setAuthCredentials(const QString& token, const QString& userPath)
{
  mUserToken = token;
  mUserPath = userPath;
}

namespace {

// QNetworkRequest drops a header whose value is a null byte array; the credential headers
// go out even while they are empty (before login). The credentials come from the login reply,
// and Qt writes header values as they are: a field value holds no control character but the
// tab, for a line break would end the header and start another one, or a request of its own.
QByteArray headerValue(const QString& text)
{
  const QByteArray utf8 = text.toUtf8();
  QByteArray value("");
  value.reserve(utf8.size());
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 0x20 && byte != 0x7f) || byte == '\t')
      value.append(c);
  }
  return value;
}

} // namespace

void TvsQNetworkRequestHandler::buildHeader(QNetworkRequest& request)
{
  request.setRawHeader("Content-Type", "application/json");
  request.setRawHeader("X-User-Path", headerValue(mUserPath));
  request.setRawHeader("X-User-Token", headerValue(mUserToken));
}

namespace {

// Set on a reply ended for growing beyond the size limit: the limit it passed.
const char* const cReplyTooLargeProperty = "tvsReplySizeLimit";

} // namespace

bool TvsQNetworkRequestHandler::isSecureDestination(const QUrl& url)
{
  if (!url.isValid() || url.host().isEmpty())
    return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https"))
    return true;
  if (scheme != QLatin1String("http"))
    return false;
  const QString host = url.host();
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
    return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

void TvsQNetworkRequestHandler::setSessionRefusedFunction(QObject* context, SessionRefusedFunction function)
{
  const bool set = context != nullptr && function != nullptr;
  mSessionRefusedContext = set ? context : nullptr;
  mSessionRefusedFunction = set ? std::move(function) : SessionRefusedFunction();
}

void TvsQNetworkRequestHandler::send(const QByteArray& verb, const QUrl& url, const QJsonDocument* document,
                                     PendingRequest pending, const QByteArray& contentTag)
{
  if (!mNetworkManager)
    return;
  pending.number = ++mSentRequestCount;
  pending.carriedToken = !mUserToken.isEmpty();
  // A token read on the way lets anyone act as the user. An address without a host (no
  // server set for a kind) reaches no other computer: the network layer fails it as before.
  if (pending.carriedToken && !url.host().isEmpty() && !isSecureDestination(url)) {
    const QString scheme = url.scheme().toLower();
    const QString host = url.host();
    OvFoundation::OvException::create("TvsQNetworkRequestHandler::send() : Refused to send the user token over '" +
                                      scheme.toStdString() + "' to the host '" + host.toStdString() +
                                      "': it is sent only over https or to this computer.");
    const QString error =
        tr("the user token is only sent over https or to this computer, not over %1 to %2").arg(scheme, host);
    // Answered from the event loop, as a reply would be; not after finalize.
    const quint64 session = mSession;
    QMetaObject::invokeMethod(
        this,
        [this, session, url, pending, error]() {
          if (session == mSession)
            deliver(pending, url, QJsonDocument(), false, error, QNetworkReply::ProtocolUnknownError, 0);
        },
        Qt::QueuedConnection);
    return;
  }
  QNetworkRequest request(url);
  buildHeader(request);
  if (!contentTag.isEmpty())
    request.setRawHeader("If-Match", headerValue(QString::fromUtf8(contentTag)));
  QNetworkReply* reply = nullptr;
  if (verb == "POST")
    reply = mNetworkManager->post(request, bodyText(*document));
  else if (verb == "PUT")
    reply = mNetworkManager->put(request, bodyText(*document));
  else
    reply = mNetworkManager->get(request);
  if (!reply)
    return;
  // The body is kept in memory whole until the reply finishes: one announced or arriving
  // beyond the limit is ended at once.
  const qint64 limit = mMaxReplySize;
  if (limit > 0) {
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
      if ((received > limit || total > limit) && !reply->property(cReplyTooLargeProperty).isValid()) {
        reply->setProperty(cReplyTooLargeProperty, limit);
        reply->abort();
      }
    });
  }
  mPendingRequests.insert(reply, std::move(pending));
}

namespace {

TvsQNetworkRequestHandler::PendingRequest methodReceiver(QObject* receiver, const QMetaMethod& method)
{
  TvsQNetworkRequestHandler::PendingRequest pending;
  pending.receiver = receiver;
  pending.method = method;
  return pending;
}

TvsQNetworkRequestHandler::PendingRequest functionReceiver(QObject* context,
                                                           TvsQNetworkRequestHandler::ReplyFunction function)
{
  TvsQNetworkRequestHandler::PendingRequest pending;
  pending.receiver = context;
  pending.function = std::move(function);
  return pending;
}

} // namespace

void TvsQNetworkRequestHandler::sendGetRequest(const QUrl& url, QObject* receiver, QMetaMethod& method)
{
  send("GET", url, nullptr, methodReceiver(receiver, method));
}

void TvsQNetworkRequestHandler::sendPostRequest(const QUrl& url, const QJsonDocument& document, QObject* receiver,
                                                QMetaMethod& method)
{
  send("POST", url, &document, methodReceiver(receiver, method));
}

void TvsQNetworkRequestHandler::sendPutRequest(const QUrl& url, const QJsonDocument& document, QObject* receiver,
                                               QMetaMethod& method)
{
  send("PUT", url, &document, methodReceiver(receiver, method));
}

void TvsQNetworkRequestHandler::sendGetRequest(const QUrl& url, QObject* context, ReplyFunction function)
{
  send("GET", url, nullptr, functionReceiver(context, std::move(function)));
}

void TvsQNetworkRequestHandler::sendPostRequest(const QUrl& url, const QJsonDocument& document, QObject* context,
                                                ReplyFunction function)
{
  send("POST", url, &document, functionReceiver(context, std::move(function)));
}

void TvsQNetworkRequestHandler::sendPutRequest(const QUrl& url, const QJsonDocument& document, QObject* context,
                                               ReplyFunction function, const QByteArray& contentTag)
{
  send("PUT", url, &document, functionReceiver(context, std::move(function)), contentTag);
}

void TvsQNetworkRequestHandler::setMaxReplySize(qint64 bytes)
{
  mMaxReplySize = qMax<qint64>(0, bytes);
}

void TvsQNetworkRequestHandler::setTransferTimeout(int milliseconds)
{
  mTransferTimeoutMs = qMax(0, milliseconds);
  if (mNetworkManager)
    mNetworkManager->setTransferTimeout(mTransferTimeoutMs);
}

namespace {

// The statuses a content server answers with, named in the author's language (the server's
// reason phrase is English); others keep the phrase the server sent.
struct StatusText
{
  int status;
  const char* text;
};
const StatusText cStatusTexts[] = {
    {400, QT_TRANSLATE_NOOP("Talvessa::TvsQNetworkRequestHandler", "Bad Request")},
    {401, QT_TRANSLATE_NOOP("Talvessa::TvsQNetworkRequestHandler", "Unauthorized")},
    {403, QT_TRANSLATE_NOOP("Talvessa::TvsQNetworkRequestHandler", "Forbidden")},
    {404, QT_TRANSLATE_NOOP("Talvessa::TvsQNetworkRequestHandler", "Not Found")},
    {405, QT_TRANSLATE_NOOP("Talvessa::TvsQNetworkRequestHandler", "Method Not Allowed")},
    {409, QT_TRANSLATE_NOOP("Talvessa::TvsQNetworkRequestHandler", "Conflict")},
    {412, QT_TRANSLATE_NOOP("Talvessa::TvsQNetworkRequestHandler", "Precondition Failed")},
    {413, QT_TRANSLATE_NOOP("Talvessa::TvsQNetworkRequestHandler", "Payload Too Large")},
    {429, QT_TRANSLATE_NOOP("Talvessa::TvsQNetworkRequestHandler", "Too Many Requests")},
    {500, QT_TRANSLATE_NOOP("Talvessa::TvsQNetworkRequestHandler", "Internal Server Error")},
    {502, QT_TRANSLATE_NOOP("Talvessa::TvsQNetworkRequestHandler", "Bad Gateway")},
    {503, QT_TRANSLATE_NOOP("Talvessa::TvsQNetworkRequestHandler", "Service Unavailable")},
    {504, QT_TRANSLATE_NOOP("Talvessa::TvsQNetworkRequestHandler", "Gateway Timeout")},
};

} // namespace

namespace {

// Whether the server did what was asked: no network error and, over HTTP, a 2xx status. A
// redirection comes back without a network error (it is not followed), yet nothing was read,
// created or stored.
bool replySucceeded(const QNetworkReply& reply)
{
  if (reply.error() != QNetworkReply::NoError || reply.property(cReplyTooLargeProperty).isValid())
    return false;
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  return !status.isValid() || (status.toInt() >= 200 && status.toInt() < 300);
}

} // namespace

QString TvsQNetworkRequestHandler::describeReplyError(const QNetworkReply& reply)
{
  const QVariant sizeLimit = reply.property(cReplyTooLargeProperty);
  if (sizeLimit.isValid())
    return tr("the reply is larger than %1 bytes").arg(sizeLimit.toLongLong());
  if (replySucceeded(reply))
    return QString();
  // The handler ends a reply itself only for its size (above); any other cancellation is the
  // transfer time-out's: nobody cancelled the request, the server went silent.
  if (reply.error() == QNetworkReply::OperationCanceledError)
    return tr("the server did not answer in time");
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // A success status followed by a network error (the connection closed before the body was
  // whole): the failure is the network's, and the status would read as a success.
  const bool successStatus = status.isValid() && status.toInt() >= 200 && status.toInt() < 300;
  if (status.isValid() && !(successStatus && reply.error() != QNetworkReply::NoError)) {
    for (const StatusText& known : cStatusTexts)
      if (known.status == status.toInt())
        return QStringLiteral("HTTP %1 %2").arg(known.status).arg(tr(known.text));
    const QString reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
    return reason.isEmpty() ? QStringLiteral("HTTP %1").arg(status.toInt())
                            : QStringLiteral("HTTP %1 %2").arg(status.toInt()).arg(reason);
  }
  return reply.errorString();
}

bool TvsQNetworkRequestHandler::checkMethod(QMetaMethod& method)
{
  return method.isValid() && method.parameterCount() == 3 && method.parameterType(0) == QMetaType::QUrl &&
         method.parameterType(1) == QMetaType::QJsonDocument && method.parameterType(2) == QMetaType::Bool;
}

namespace {

// What the content server answers, with 403, to credentials it does not know: a token it never
// handed out or no longer keeps (it keeps them in memory only, so a restart forgets them
// all). A refusal for lack of rights says something else.
const char* const cCredentialsRefusedError = "credentials refused";

// Whether the reply says that the server does not know the session of the credentials the
// request carried: 401 asks for authentication; 403 is such a refusal only as the content
// server words it.
bool refusesSession(int status, const QJsonDocument& document)
{
  if (status == 401)
    return true;
  return status == 403 &&
         document.object().value(QStringLiteral("error")).toString() == QLatin1String(cCredentialsRefusedError);
}

} // namespace

void TvsQNetworkRequestHandler::deliver(const PendingRequest& pending, const QUrl& url, const QJsonDocument& document,
                                        bool success, const QString& error, int networkError, int status)
{
  QMetaMethod method = pending.method;
  if (!pending.receiver || !(pending.function || checkMethod(method)))
    return;
  // A receiver may send and receive again from inside the call: the texts are put back.
  const QString outer = std::exchange(mDeliveredReplyError, error);
  const int outerError = std::exchange(mDeliveredReplyNetworkError, networkError);
  const int outerStatus = std::exchange(mDeliveredReplyStatus, status);
  if (pending.function)
    pending.function(url, document, success);
  else
    method.invoke(pending.receiver.data(), Qt::DirectConnection, Q_ARG(QUrl, url), Q_ARG(QJsonDocument, document),
                  Q_ARG(bool, success));
  mDeliveredReplyError = outer;
  mDeliveredReplyNetworkError = outerError;
  mDeliveredReplyStatus = outerStatus;
  if (success)
    emit successDelivered();
}

QJsonDocument TvsQNetworkRequestHandler::readReply(const QByteArray& body, bool success)
{
  using namespace JsonNumberTexts;
  QByteArray readable;
  const std::vector<std::pair<int, int>> losing = numbersLosingText(body, readable);
  const QJsonDocument document = parseJsonDocument(readable.isEmpty() ? body : readable);
  // A failed read's body is no element, even when it names one.
  if (!success || (losing.empty() && mKeptTexts.isEmpty()))
    return document;
  QList<QJsonObject> elements;
  if (document.isObject())
    elements.append(document.object());
  for (const QJsonValue& entry : document.array())
    elements.append(entry.toObject());
  for (const QJsonObject& element : elements)
    mKeptTexts.remove(element.value(QLatin1String("_id")).toString());
  // Only a text the parser read is walked again: its nesting is within the parser's bounds.
  if (losing.empty() || document.isNull())
    return document;
  // The elements' objects in the text stand where the document has them.
  const std::vector<int> starts = elementStarts(body);
  if (int(starts.size()) != elements.size())
    return document;
  for (int index = 0; index < elements.size(); ++index) {
    const QString id = elements.at(index).value(QLatin1String("_id")).toString();
    const int start = starts[size_t(index)];
    if (id.isEmpty() || start < 0)
      continue;
    const int end = valueEnd(body, start);
    std::vector<std::pair<int, int>> held;
    for (const std::pair<int, int>& span : losing)
      if (span.first >= start && span.second <= end)
        held.emplace_back(span.first - start, span.second - start);
    if (!held.empty())
      mKeptTexts.insert(id, KeptText{elements.at(index), body.mid(start, end - start), std::move(held)});
  }
  return document;
}

QByteArray TvsQNetworkRequestHandler::bodyText(const QJsonDocument& document) const
{
  QByteArray text = document.toJson();
  if (mKeptTexts.isEmpty() || !document.isObject())
    return text;
  const QJsonObject element = document.object();
  const auto kept = mKeptTexts.constFind(element.value(QLatin1String("_id")).toString());
  if (kept == mKeptTexts.cend())
    return text;
  // Member by member even when nothing changed: the element goes out as Qt writes it, but for
  // the values that hold such a number.
  JsonNumberTexts::restoreMembers(text, 0, element, kept->text, 0, kept->read, kept->losing);
  return text;
}

void TvsQNetworkRequestHandler::replyFinished(QNetworkReply* pReply)
{
  if (!pReply)
    return;
  const auto it = mPendingRequests.find(pReply);
  if (it != mPendingRequests.end()) {
    const PendingRequest pending = it.value();
    // Removed before the call: the receiver may send new requests from inside it.
    mPendingRequests.erase(it);
    const bool success = replySucceeded(*pReply);
    // Of a reply ended for its size, what arrived is no whole body. One the transfer time-out
    // ended is closed: read, it had Qt warn of a device not open on every silent request.
    const QJsonDocument document = pReply->property(cReplyTooLargeProperty).isValid() || !pReply->isOpen()
                                       ? QJsonDocument()
                                       : readReply(pReply->readAll(), success);
    const QUrl url = pReply->url();
    const int status = pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Before any login a refusal only says that there is none yet.
    const bool sessionRefused = !success && pending.carriedToken && refusesSession(status, document);
    QString error = describeReplyError(*pReply);
    if (sessionRefused)
      error = tr("%1: the content server no longer knows your session (it may have been restarted), log in again")
                  .arg(error);
    // A receiver that finalizes the handler destroys the reply with the manager.
    const QPointer<QNetworkReply> guard(pReply);
    const quint64 session = mSession;
    deliver(pending, url, document, success, error, int(pReply->error()), status);
    if (sessionRefused && session == mSession && mSessionRefusedContext && mSessionRefusedFunction) {
      // The function may replace itself: the call runs on a copy.
      const SessionRefusedFunction refused = mSessionRefusedFunction;
      refused(pending.number);
    }
    if (!guard)
      return;
  }
  pReply->close();
  pReply->deleteLater();
}

} // namespace Talvessa
