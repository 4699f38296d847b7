#pragma once

#include "OvApplicationExport.h"
#include "QtIntegration/OvSettings.h"

#include <QDir>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QRegExp>
#include <QString>

#include <memory>

class QFile;

namespace OvApplication {

// The process-wide HTTP access service: the HTTP proxy configuration (host, port,
// credentials, excluded addresses), taken from the settings element "Proxy", from the
// environment (http_proxy, no_proxy) or from the setters; connection tests; downloads into a
// folder; and a connection state with user-facing texts.
//
// The proxy password is held in memory for the proxy requests only; in the settings it is
// stored encrypted under OvEncryption::cKey, as lowercase hexadecimal. It is never written
// or logged by this class.
//
// GUI thread only. tryConnection and downloadFile block their caller while they process
// events, so other events (a second call included) are delivered meanwhile; one download at a
// time.
class OV_APPLICATION_API OvNetworkConnection : public QObject, public OvHasSettings
{
  Q_OBJECT

public:
  // Fixed to int: any int value may be handed to getStateString.
  enum OvConnectionState : int
  {
    eBusy = -1,
    eReady = 0,
    eFailed = 1,
    eAuthRequired = 2,
    eNbStates = 3
  };
  Q_ENUM(OvConnectionState)

  static const QString cSettingsPath;
  static const QString cSettingsInitialize;
  static const QString cSettingsProxyHost;
  static const QString cSettingsProxyPort;
  static const QString cSettingsProxyUser;
  static const QString cSettingsEncryptedPwd;
  static const QString cSettingsExclude;
  static const QString cSettingsUseSystemConfig;
  static const QString cSettingsTestUrl;
  // Redirects followed by one download at most.
  static const int cMaxRedirects;

  // The one instance, made on the first call; it lives until the process exits.
  static OvNetworkConnection& get();

  const QString& getHttpProxyHost() const { return mProxyHost; }
  unsigned short getHttpProxyPort() const { return mProxyPort; }
  const QString& getHttpProxyUser() const { return mProxyUser; }
  const QString& getHttpProxyPassword() const { return mProxyPassword; }
  // Each setter emits proxyChanged() when its value changes; setHttpProxy once at most.
  void setHttpProxyHost(const QString& host);
  void setHttpProxyPort(unsigned short port);
  void setHttpProxyUser(const QString& user);
  void setHttpProxyPassword(const QString& password);
  void setHttpProxy(const QString& host, unsigned short port, const QString& user, const QString& password);

  // Excluded addresses, comma-separated; ";" also separates and blanks are dropped. Each
  // address is a regular expression matched anywhere in a URL's text.
  QString getNoProxyAddress() const;
  void setNoProxyAddress(const QString& addresses);

  // Whether a request for url goes through the configured proxy.
  bool useHttpProxy(const QString& url) const;
  QNetworkProxy toQNetworkProxy(const QString& url) const;

  // Takes the proxy from the system for the probe address ("testURL"), and with
  // takeExclusions the excluded addresses too; no proxy when the system names none.
  void setUseSystemProxy(bool use, bool takeExclusions);
  bool getUseSystemProxy() const { return mUseSystemProxy; }

  // Stored values that nothing here consults.
  const QString& getHttpUserAgent() const { return mUserAgent; }
  void setHttpUserAgent(QString agent) { mUserAgent = agent; }
  const QString& getHttpReferer() const { return mReferer; }
  void setHttpReferer(QString referer) { mReferer = referer; }
  bool allowNegotiations() const { return mAllowNegotiations; }
  void setAllowNegotiations(bool allow) { mAllowNegotiations = allow; }
  bool allowSSLUnsafe() const { return mAllowSSLUnsafe; }
  void setSSLUnsafe(bool allow) { mAllowSSLUnsafe = allow; }
  bool isInitialized() const { return mInitialized; }
  void setInitialized(bool initialized) { mInitialized = initialized; }

  // eBusy while the busy counter is above 0, else the stored state. incBusy, decBusy and
  // setState emit stateChanged() when that changes.
  OvConnectionState getState() const;
  const QString& getStateString() const;
  static const QString& getStateString(OvConnectionState state);
  void setState(OvConnectionState state, const QString& message);
  // Null while busy.
  QString getUserMessage() const;
  void incBusy();
  void decBusy();
  bool isBusy() const { return mBusy > 0; }

  // Sends HEAD for url and waits at most timeoutMs; true when it was answered without error.
  // error and httpStatus (0 without one) may be null. Redirects are not followed. An address
  // of another scheme than http or https is reported and not tried (ProtocolUnknownError).
  bool tryConnection(unsigned int timeoutMs, const QString& url, int* error, int* httpStatus);

  // Downloads url into folder under the last part of its path ("index" for an empty name,
  // "." or ".."), following at most cMaxRedirects http or https redirects; the cookie goes
  // only to the host of url, and one holding a line break, a control character or a
  // character beyond Latin-1 is refused (ProtocolInvalidOperationError) before anything is
  // sent; so is an address of another scheme than http or https (ProtocolUnknownError, no file
  // made). Nothing is written outside folder, and an existing link of that
  // name is not followed. fileName receives the written file's path; on failure errorString
  // tells why and what was received stays in the file.
  QNetworkReply::NetworkError downloadFile(const QString& url, const QDir& folder, QString& fileName,
                                           QString& errorString, qint64 readBufferSize, const QString& cookie);

  // Reads "Proxy": a missing attribute keeps its value; a "passwd" that is not the
  // encrypted form is reported and keeps the password, a "port" that is not a decimal number
  // from 0 to 65535 is reported and keeps the port.
  void updateDataFromSettings() override;

signals:
  void proxyChanged();
  void stateChanged();
  void downloadProgress(qint64 pBytesReceived, qint64 pBytesTotal);

protected slots:
  void downloadReadyRead();

protected:
  OvNetworkConnection();
  ~OvNetworkConnection() override;

private:
  QNetworkReply::NetworkError downloadFollowing(const QUrl& url, const QDir& folder, QString& fileName,
                                                QString& errorString, qint64 readBufferSize, const QString& cookie,
                                                const QString& cookieHost, QList<QUrl>& visited);
  void takeProxyString(QString proxy, bool& chosen);

  QString mProxyHost;
  unsigned short mProxyPort;
  QString mProxyUser;
  QString mProxyPassword;
  QRegExp mExclusions;
  bool mUseSystemProxy;
  bool mAllowNegotiations;
  bool mAllowSSLUnsafe;
  QString mUserAgent;
  QString mReferer;
  OvConnectionState mState;
  QString mUserMessage;
  int mBusy;
  bool mInitialized;
  // The file of the download under way, else null.
  std::unique_ptr<QFile> mDownloadFile;
};

} // namespace OvApplication
