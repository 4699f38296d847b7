#include "QtIntegration/OvNetworkConnection.h"

#include "QtIntegration/OvQtConversions.h"

#include "ObjectPackage/OvEncryption.h"
#include "ObjectPackage/OvException.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkRequest>
#include <QPointer>

namespace OvApplication {

const QString OvNetworkConnection::cSettingsPath = QStringLiteral("Proxy");
const QString OvNetworkConnection::cSettingsInitialize = QStringLiteral("initialize");
const QString OvNetworkConnection::cSettingsProxyHost = QStringLiteral("host");
const QString OvNetworkConnection::cSettingsProxyPort = QStringLiteral("port");
const QString OvNetworkConnection::cSettingsProxyUser = QStringLiteral("user");
const QString OvNetworkConnection::cSettingsEncryptedPwd = QStringLiteral("passwd");
const QString OvNetworkConnection::cSettingsExclude = QStringLiteral("exclude");
const QString OvNetworkConnection::cSettingsUseSystemConfig = QStringLiteral("useSystemConfiguration");
const QString OvNetworkConnection::cSettingsTestUrl = QStringLiteral("testURL");
const int OvNetworkConnection::cMaxRedirects = 20;

namespace {

// The probe address of proxy discovery when the settings name none; only asked about, never
// contacted.
const char* const cDefaultProbeUrl = "http://www.example.com/";
const char* const cIndexFileName = "index";

// The encrypted password as the settings hold it: two lowercase hexadecimal digits a byte.
// False for any other text.
bool decodeHexPassword(const QString& text, std::string& bytes)
{
  if (text.size() % 2 != 0)
    return false;
  bytes.clear();
  bytes.reserve(static_cast<size_t>(text.size() / 2));
  for (int i = 0; i < text.size(); i += 2) {
    int value = 0;
    for (int j = 0; j < 2; ++j) {
      const QChar c = text[i + j];
      int digit;
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        digit = c.unicode() - '0';
      else if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        digit = c.unicode() - 'a' + 10;
      else
        return false;
      value = value * 16 + digit;
    }
    bytes.push_back(static_cast<char>(value));
  }
  return true;
}

QString environmentValue(const char* lower, const char* upper)
{
  QByteArray value = qgetenv(lower);
  if (value.isEmpty())
    value = qgetenv(upper);
  return QString::fromLocal8Bit(value);
}

bool hasEnvironmentValue(const char* lower, const char* upper)
{
  return qEnvironmentVariableIsSet(lower) || qEnvironmentVariableIsSet(upper);
}

// The name a download of url is saved under: the last part of its decoded path, "index" for
// an empty name or one that would name a folder.
QString downloadFileName(const QUrl& url)
{
  const QString path = url.path(QUrl::FullyDecoded);
  QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    name = QLatin1String(cIndexFileName);
  return name;
}

// Whether the address is one of the network: http or https. Other schemes (file:, data:,
// qrc:, ftp:) would read or copy local files or reach other services, and the addresses here
// may come from downloaded content or a server's reply.
bool isNetworkScheme(const QUrl& url)
{
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

OvNetworkConnection& OvNetworkConnection::get()
{
  static OvNetworkConnection* instance = new OvNetworkConnection;
  return *instance;
}

OvNetworkConnection::OvNetworkConnection()
  : QObject(nullptr)
  , mProxyPort(80)
  , mExclusions(QStringLiteral("localhost"), Qt::CaseSensitive, QRegExp::RegExp)
  , mUseSystemProxy(true)
  , mAllowNegotiations(true)
  , mAllowSSLUnsafe(false)
  , mState(eReady)
  , mBusy(0)
  , mInitialized(false)
{
}

OvNetworkConnection::~OvNetworkConnection() = default;

void OvNetworkConnection::setHttpProxyHost(const QString& host)
{
  if (host == mProxyHost)
    return;
  mProxyHost = host;
  emit proxyChanged();
}

void OvNetworkConnection::setHttpProxyPort(unsigned short port)
{
  if (port == mProxyPort)
    return;
  mProxyPort = port;
  emit proxyChanged();
}

void OvNetworkConnection::setHttpProxyUser(const QString& user)
{
  if (user == mProxyUser)
    return;
  mProxyUser = user;
  emit proxyChanged();
}

void OvNetworkConnection::setHttpProxyPassword(const QString& password)
{
  if (password == mProxyPassword)
    return;
  mProxyPassword = password;
  emit proxyChanged();
}

void OvNetworkConnection::setHttpProxy(const QString& host, unsigned short port, const QString& user,
                                       const QString& password)
{
  bool changed = false;
  if (host != mProxyHost) {
    mProxyHost = host;
    changed = true;
  }
  if (port != mProxyPort) {
    mProxyPort = port;
    changed = true;
  }
  if (user != mProxyUser) {
    mProxyUser = user;
    changed = true;
  }
  if (password != mProxyPassword) {
    mProxyPassword = password;
    changed = true;
  }
  if (changed)
    emit proxyChanged();
}

QString OvNetworkConnection::getNoProxyAddress() const
{
  QString addresses = mExclusions.pattern();
  addresses.replace(QLatin1Char('|'), QLatin1Char(','));
  return addresses;
}

void OvNetworkConnection::setNoProxyAddress(const QString& addresses)
{
  QString pattern = addresses;
  pattern.replace(QLatin1Char(','), QLatin1Char('|'));
  pattern.replace(QLatin1Char(';'), QLatin1Char('|'));
  pattern.remove(QRegExp(QStringLiteral("\\s")));
  if (pattern == mExclusions.pattern())
    return;
  mExclusions.setPattern(pattern);
  if (!mExclusions.isValid()) {
    for (const QString& address : pattern.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
      if (!QRegExp(address, Qt::CaseSensitive, QRegExp::RegExp).isValid())
        OvFoundation::OvException::create("OvNetworkConnection::setNoProxyAddress() : the excluded address '" +
                                          toOvString(address, 0) +
                                          "' is no regular expression; it is matched as a wildcard pattern.");
    }
  }
  emit proxyChanged();
}

namespace {

// One excluded address of a list whose whole pattern cannot be used: a regular expression when
// it is one, else a wildcard pattern (such as *.local), else its plain text.
bool excludedAddressMatches(const QString& address, const QString& url)
{
  for (const QRegExp::PatternSyntax syntax : {QRegExp::RegExp, QRegExp::Wildcard, QRegExp::FixedString}) {
    const QRegExp expression(address, Qt::CaseSensitive, syntax);
    if (expression.isValid())
      return expression.indexIn(url, 0) >= 0;
  }
  return false;
}

} // namespace

bool OvNetworkConnection::useHttpProxy(const QString& url) const
{
  if (mProxyHost.isEmpty() || mProxyPort == 0)
    return false;
  if (mExclusions.pattern().isEmpty())
    return true;
  // The list is used whole when it is a regular expression that names some address. One entry
  // that is none would leave nothing excluded, and an empty entry (a separator left at an end
  // or doubled) would exclude every address: the entries are then taken one by one, the empty
  // ones left out.
  if (mExclusions.isValid() && !QRegExp(mExclusions).exactMatch(QString()))
    return mExclusions.indexIn(url, 0) < 0;
  for (const QString& address : mExclusions.pattern().split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
    if (excludedAddressMatches(address, url))
      return false;
  }
  return true;
}

QNetworkProxy OvNetworkConnection::toQNetworkProxy(const QString& url) const
{
  if (useHttpProxy(url))
    return QNetworkProxy(QNetworkProxy::HttpCachingProxy, mProxyHost, mProxyPort, mProxyUser, mProxyPassword);
  return QNetworkProxy(QNetworkProxy::NoProxy);
}

void OvNetworkConnection::takeProxyString(QString proxy, bool& chosen)
{
  // An address as the environment gives it ("http://user:pw@host:3128/") is reduced to
  // "host:3128"; then the host is the text before the first ":" and the port the decimal
  // number after the last one.
  const int scheme = proxy.indexOf(QLatin1String("://"));
  if (scheme >= 0)
    proxy = proxy.mid(scheme + 3);
  const int slash = proxy.indexOf(QLatin1Char('/'));
  if (slash >= 0)
    proxy.truncate(slash);
  const int at = proxy.lastIndexOf(QLatin1Char('@'));
  if (at >= 0)
    proxy = proxy.mid(at + 1);
  if (proxy.isEmpty())
    return;
  const QString host = proxy.left(proxy.indexOf(QLatin1Char(':')));
  bool ok = false;
  const uint port = proxy.mid(proxy.lastIndexOf(QLatin1Char(':')) + 1).toUInt(&ok, 10);
  if (!ok || port > 0xFFFFu)
    return;
  setHttpProxy(host, static_cast<unsigned short>(port), mProxyUser, mProxyPassword);
  chosen = !host.isEmpty();
}

void OvNetworkConnection::setUseSystemProxy(bool use, bool takeExclusions)
{
  mUseSystemProxy = use;
  if (!use)
    return;
  const QString probe = getSettings()->getAttribute(cSettingsPath, cSettingsTestUrl, cDefaultProbeUrl);
  const QString exclusions = environmentValue("no_proxy", "NO_PROXY");

  const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(
      QNetworkProxyQuery(QUrl(probe, QUrl::TolerantMode), QNetworkProxyQuery::UrlRequest));
  if (!proxies.isEmpty()) {
    const QNetworkProxy& first = proxies.first();
    setHttpProxy(first.hostName(), first.port(), first.user().isEmpty() ? mProxyUser : first.user(),
                 first.password().isEmpty() ? mProxyPassword : first.password());
    if (takeExclusions)
      setNoProxyAddress(exclusions);
    if (!first.hostName().isEmpty())
      return;
  }

  bool chosen = false;
  if (hasEnvironmentValue("http_proxy", "HTTP_PROXY") || hasEnvironmentValue("no_proxy", "NO_PROXY")) {
    if (takeExclusions)
      setNoProxyAddress(exclusions);
    const QString proxy = environmentValue("http_proxy", "HTTP_PROXY");
    if (!proxy.isEmpty())
      takeProxyString(proxy, chosen);
  }
  if (!chosen)
    setHttpProxy(QString(), 80, mProxyUser, mProxyPassword);
}

OvNetworkConnection::OvConnectionState OvNetworkConnection::getState() const
{
  return mBusy > 0 ? eBusy : mState;
}

const QString& OvNetworkConnection::getStateString() const
{
  return getStateString(getState());
}

const QString& OvNetworkConnection::getStateString(OvConnectionState state)
{
  static const QString texts[] = {tr("Connection: Busy"), tr("Connection: Ready"), tr("Connection: Failed"),
                                  tr("Connection: Authentication required"), tr("Connection: Unkown error")};
  switch (state) {
  case eBusy:
    return texts[0];
  case eReady:
    return texts[1];
  case eFailed:
    return texts[2];
  case eAuthRequired:
    return texts[3];
  default:
    return texts[4];
  }
}

void OvNetworkConnection::setState(OvConnectionState state, const QString& message)
{
  const OvConnectionState before = getState();
  mState = state;
  mUserMessage = message;
  if (getState() != before)
    emit stateChanged();
}

QString OvNetworkConnection::getUserMessage() const
{
  return mBusy > 0 ? QString() : mUserMessage;
}

void OvNetworkConnection::incBusy()
{
  const OvConnectionState before = getState();
  ++mBusy;
  if (getState() != before)
    emit stateChanged();
}

void OvNetworkConnection::decBusy()
{
  if (mBusy <= 0)
    return;
  const OvConnectionState before = getState();
  --mBusy;
  if (getState() != before)
    emit stateChanged();
}

bool OvNetworkConnection::tryConnection(unsigned int timeoutMs, const QString& url, int* error, int* httpStatus)
{
  const QUrl address(url, QUrl::TolerantMode);
  if (!isNetworkScheme(address)) {
    OvFoundation::OvException::create("OvNetworkConnection::tryConnection() : the address '" +
                                      toOvString(address.toString(QUrl::RemoveUserInfo)) +
                                      "' is refused: only http and https addresses are tried.");
    if (error != nullptr)
      *error = QNetworkReply::ProtocolUnknownError;
    if (httpStatus != nullptr)
      *httpStatus = 0;
    return false;
  }
  QNetworkAccessManager* manager = new QNetworkAccessManager;
  manager->setProxy(toQNetworkProxy(url));
  QNetworkRequest request{address};
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = manager->head(request);

  QElapsedTimer timer;
  timer.start();
  while (!reply->isFinished() && timer.elapsed() < qint64(timeoutMs))
    QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(timeoutMs));

  bool result;
  if (!reply->isFinished()) {
    reply->abort();
    result = false;
  } else {
    result = reply->error() == QNetworkReply::NoError;
  }
  if (error != nullptr)
    *error = reply->error();
  if (httpStatus != nullptr)
    *httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  reply->deleteLater();
  manager->deleteLater();
  return result;
}

void OvNetworkConnection::downloadReadyRead()
{
  QNetworkReply* reply = qobject_cast<QNetworkReply*>(sender());
  if (reply != nullptr && mDownloadFile != nullptr)
    mDownloadFile->write(reply->readAll());
}

QNetworkReply::NetworkError OvNetworkConnection::downloadFile(const QString& url, const QDir& folder, QString& fileName,
                                                              QString& errorString, qint64 readBufferSize,
                                                              const QString& cookie)
{
  // The cookie is the value of one header, sent in Latin-1: a line break in it would end that
  // header and begin others of its own, and a character beyond Latin-1 would be sent as "?".
  // Such a cookie is refused before anything is written or sent; the message does not repeat
  // it.
  for (const QChar c : cookie) {
    const ushort code = c.unicode();
    if ((code < 0x20 && code != '\t') || code == 0x7F || code > 0xFF) {
      errorString = tr("The cookie cannot be sent: it holds a line break, a control character or a character "
                       "beyond Latin-1.");
      return QNetworkReply::ProtocolInvalidOperationError;
    }
  }
  const QUrl first(url, QUrl::TolerantMode);
  // Refused as a redirect to such an address is, before a file is made.
  if (!isNetworkScheme(first)) {
    errorString = tr("Download of %1 refused: only http and https addresses are downloaded.")
                      .arg(first.toString(QUrl::RemoveUserInfo));
    return QNetworkReply::ProtocolUnknownError;
  }
  QList<QUrl> visited;
  return downloadFollowing(first, folder, fileName, errorString, readBufferSize, cookie, first.host(), visited);
}

QNetworkReply::NetworkError OvNetworkConnection::downloadFollowing(const QUrl& url, const QDir& folder,
                                                                   QString& fileName, QString& errorString,
                                                                   qint64 readBufferSize, const QString& cookie,
                                                                   const QString& cookieHost, QList<QUrl>& visited)
{
  visited.append(url);
  const QString target = folder.filePath(downloadFileName(url));
  // The name has no "/" and is neither "." nor "..": the file is a direct child of the
  // folder. A link of that name would lead elsewhere, so it is refused, and so is a name with a
  // zero character, which the file system would cut there and so write another file.
  const QFileInfo targetInfo(target);
  if (mDownloadFile != nullptr || targetInfo.isSymLink() || targetInfo.absolutePath() != folder.absolutePath() ||
      target.contains(QChar(0))) {
    errorString = tr("Unable to open %1 for writing.").arg(target);
    return QNetworkReply::OperationCanceledError;
  }
  mDownloadFile = std::make_unique<QFile>(target);
  if (!mDownloadFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    errorString = tr("Unable to open %1 for writing.").arg(target);
    mDownloadFile.reset();
    return QNetworkReply::OperationCanceledError;
  }

  QNetworkRequest request(url);
  request.setPriority(QNetworkRequest::HighPriority);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  // The cookie never reaches another host, nor clear text after a secure start.
  const bool sameHost = url.host().compare(cookieHost, Qt::CaseInsensitive) == 0;
  const bool downgraded = visited.first().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
                          url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
  if (!cookie.isEmpty() && sameHost && !downgraded)
    request.setRawHeader("Cookie", cookie.toLatin1());

  const QString urlText = url.toString();
  QNetworkAccessManager* manager = new QNetworkAccessManager(this);
  manager->setProxy(toQNetworkProxy(urlText));
  QNetworkReply* reply = manager->get(request);
  reply->setReadBufferSize(readBufferSize);
  const QMetaObject::Connection progress =
      connect(reply, &QNetworkReply::downloadProgress, this, &OvNetworkConnection::downloadProgress);
  const QMetaObject::Connection ready =
      connect(reply, &QNetworkReply::readyRead, this, &OvNetworkConnection::downloadReadyRead);
  if (!reply->isFinished()) {
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  disconnect(progress);
  disconnect(ready);
  // What the reply still holds.
  mDownloadFile->write(reply->readAll());

  fileName = mDownloadFile->fileName();
  const bool written = mDownloadFile->error() == QFileDevice::NoError;
  mDownloadFile->close();
  mDownloadFile.reset();

  QNetworkReply::NetworkError error = reply->error();
  if (error == QNetworkReply::NoError) {
    const QUrl redirection = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    const QUrl next = redirection.isEmpty() ? QUrl() : url.resolved(redirection);
    if (!next.isEmpty() && next.toString() != urlText) {
      QFile::remove(fileName);
      reply->deleteLater();
      manager->deleteLater();
      if (!isNetworkScheme(next)) {
        errorString =
            tr("Redirection to %1 refused: only http and https are followed.").arg(next.toString(QUrl::RemoveUserInfo));
        return QNetworkReply::ProtocolUnknownError;
      }
      if (visited.contains(next)) {
        errorString = tr("Redirection loop at %1.").arg(next.toString(QUrl::RemoveUserInfo));
        return QNetworkReply::TooManyRedirectsError;
      }
      if (visited.size() > cMaxRedirects) {
        errorString = tr("More than %1 redirections.").arg(cMaxRedirects);
        return QNetworkReply::TooManyRedirectsError;
      }
      return downloadFollowing(next, folder, fileName, errorString, readBufferSize, cookie, cookieHost, visited);
    }
    if (!written) {
      errorString = tr("Unable to write %1.").arg(fileName);
      error = QNetworkReply::UnknownContentError;
    }
  } else {
    // Qt's text names the address: a password written in it is not shown, in whichever of
    // its encoded or decoded forms the text spells it.
    errorString = reply->errorString();
    for (const QUrl::ComponentFormattingOptions form : {QUrl::FullyEncoded, QUrl::PrettyDecoded, QUrl::FullyDecoded}) {
      const QString password = url.password(form);
      if (!password.isEmpty())
        errorString.replace(password, QStringLiteral("***"));
    }
  }
  reply->deleteLater();
  manager->deleteLater();
  return error;
}

void OvNetworkConnection::updateDataFromSettings()
{
  const QDomElement element = OvQDomDocument::findChildElement(getSettings()->documentElement(),
                                                               QStringList{cSettingsPath}, QString(), QString());
  bool initialized = mInitialized;
  QString host = mProxyHost;
  unsigned short port = mProxyPort;
  QString user = mProxyUser;
  QString password = mProxyPassword;
  QString exclude = getNoProxyAddress();
  bool useSystem = mUseSystemProxy;
  if (!element.isNull()) {
    initialized = OvQDomDocument::getAttribute(element, cSettingsInitialize, initialized);
    host = OvQDomDocument::getAttribute(element, cSettingsProxyHost, host);
    if (element.hasAttribute(cSettingsProxyPort)) {
      // A number that is no port (70000, -1, 80x) would be cut to another port, or read as 0.
      const QString stored = element.attribute(cSettingsProxyPort);
      bool isNumber = false;
      const uint value = stored.toUInt(&isNumber, 10);
      if (isNumber && value <= 0xFFFFu)
        port = static_cast<unsigned short>(value);
      else
        OvFoundation::OvException::create("OvNetworkConnection::updateDataFromSettings() : the proxy port '" +
                                          toOvString(stored) + "' is not a port number; it is left unchanged.");
    }
    user = OvQDomDocument::getAttribute(element, cSettingsProxyUser, user);
    if (element.hasAttribute(cSettingsEncryptedPwd)) {
      std::string cipher;
      const QString stored = element.attribute(cSettingsEncryptedPwd);
      if (stored.isEmpty()) {
        password.clear();
      } else if (decodeHexPassword(stored, cipher) && cipher.size() % 8 == 0) {
        password = toQString(OvFoundation::OvEncryption::decryptString(cipher, OvFoundation::OvEncryption::cKey));
      } else {
        OvFoundation::OvException::create("OvNetworkConnection::updateDataFromSettings() : the proxy password is not "
                                          "stored in its encrypted form; it is left unchanged.");
      }
    }
    exclude = OvQDomDocument::getAttribute(element, cSettingsExclude, exclude);
    useSystem = OvQDomDocument::getAttribute(element, cSettingsUseSystemConfig, useSystem);
  }
  setHttpProxy(host, port, user, password);
  setNoProxyAddress(exclude);
  setUseSystemProxy(useSystem, false);
  mInitialized = initialized;
}

} // namespace OvApplication
