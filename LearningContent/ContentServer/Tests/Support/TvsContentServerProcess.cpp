#include "Support/TvsContentServerProcess.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTimer>

namespace Talvessa {

TvsContentServerProcess::TvsContentServerProcess(const QString& dataFolder, const QString& userName,
                                                 const QString& password)
  : mDataFolder(dataFolder)
  , mUserName(userName)
  , mPassword(password)
{
  mProcess.setProcessChannelMode(QProcess::MergedChannels);
}

TvsContentServerProcess::~TvsContentServerProcess()
{
  stop();
}

QString TvsContentServerProcess::getProgramPath()
{
  return QStringLiteral(TVS_CONTENT_SERVER_PROGRAM);
}

bool TvsContentServerProcess::start(const QStringList& extraArguments, int timeoutMs)
{
  stop();
  mOutput.clear();
  mPort = 0;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("TVS_CONTENT_SERVER_USER"));
  environment.remove(QStringLiteral("TVS_CONTENT_SERVER_PASSWORD"));
  if (!mUserName.isNull())
    environment.insert(QStringLiteral("TVS_CONTENT_SERVER_USER"), mUserName);
  if (!mPassword.isNull())
    environment.insert(QStringLiteral("TVS_CONTENT_SERVER_PASSWORD"), mPassword);
  mProcess.setProcessEnvironment(environment);
  mProcess.start(getProgramPath(), QStringList{QStringLiteral("--data"), mDataFolder} + extraArguments);
  if (!mProcess.waitForStarted(timeoutMs))
    return false;

  static const QRegularExpression listening(QStringLiteral("Listening on http://127\\.0\\.0\\.1:(\\d+)\\n"));
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeoutMs) {
    mOutput += mProcess.readAll();
    const QRegularExpressionMatch match = listening.match(QString::fromUtf8(mOutput));
    if (match.hasMatch()) {
      mPort = quint16(match.captured(1).toUInt());
      return true;
    }
    if (mProcess.state() == QProcess::NotRunning)
      return false;
    mProcess.waitForReadyRead(100);
  }
  return false;
}

void TvsContentServerProcess::stop()
{
  if (mProcess.state() != QProcess::NotRunning) {
    mProcess.terminate();
    if (!mProcess.waitForFinished(5000)) {
      mProcess.kill();
      mProcess.waitForFinished(5000);
    }
  }
  if (mProcess.isOpen())
    mOutput += mProcess.readAll();
}

int TvsContentServerProcess::waitForExit(int timeoutMs)
{
  if (mProcess.state() != QProcess::NotRunning && !mProcess.waitForFinished(timeoutMs))
    return -1;
  if (mProcess.isOpen())
    mOutput += mProcess.readAll();
  return mProcess.exitCode();
}

QString TvsContentServerProcess::getBaseUrl() const
{
  return QStringLiteral("http://127.0.0.1:%1").arg(mPort);
}

QString TvsContentServerProcess::getServerUrl(const char* kind) const
{
  return getBaseUrl() + QLatin1Char('/') + QLatin1String(kind);
}

QString TvsContentServerProcess::getLoginUrl() const
{
  return getBaseUrl() + QStringLiteral("/auth/login");
}

QByteArray TvsContentServerProcess::getOutput()
{
  if (mProcess.isOpen())
    mOutput += mProcess.readAll();
  return mOutput;
}

QJsonObject TvsContentServerProcess::logIn() const
{
  QNetworkAccessManager manager;
  QNetworkRequest request{QUrl(getLoginUrl())};
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  const QJsonObject body{{QStringLiteral("username"), mUserName}, {QStringLiteral("password"), mPassword}};
  QNetworkReply* reply = manager.post(request, QJsonDocument(body).toJson());
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
  delete reply;
  return answer;
}

} // namespace Talvessa
