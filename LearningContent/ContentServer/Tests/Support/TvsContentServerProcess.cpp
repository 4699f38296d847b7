/*
 * Runs the content server program as a child process and learns its port by reading its output
 * until the listening line appears. What the child writes gathers in one buffer, emptied at each
 * start and drained into by whichever method reads next. Two ports are kept: the current one, zero
 * until a start succeeds, and the last one announced, which outlives stops and failed starts so
 * that it can be held or asked for again. A start first ends the earlier child and closes the
 * holding socket, so neither stands in the way of the new program's port.
 */
#include "Support/TvsContentServerProcess.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Talvessa {

TvsContentServerProcess::TvsContentServerProcess(const QString& dataFolder, const QString& userName,
                                                 const QString& password)
  : mDataFolder(dataFolder)
  , mUserName(userName)
  , mPassword(password)
{
  // Both output streams arrive as one, so the listening line and any error text are found in the
  // same buffer.
  mProcess.setProcessChannelMode(QProcess::MergedChannels);
}

TvsContentServerProcess::~TvsContentServerProcess()
{
  stop();
  releasePort();
}

QString TvsContentServerProcess::getProgramPath()
{
  return QStringLiteral(TVS_CONTENT_SERVER_PROGRAM);
}

bool TvsContentServerProcess::start(const QStringList& extraArguments, int timeoutMs)
{
  stop();
  releasePort();
  mOutput.clear();
  mPort = 0;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Inherited values go first: a null user or password then leaves its variable unset, while an
  // empty one sets it to empty text.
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

  // The line break is part of the match because a read may cut the number: "...:43" followed by
  // "127\n" must give 43127, not 43.
  static const QRegularExpression listening(QStringLiteral("Listening on http://127\\.0\\.0\\.1:(\\d+)\\n"));
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeoutMs) {
    mOutput += mProcess.readAll();
    const QRegularExpressionMatch match = listening.match(QString::fromUtf8(mOutput));
    if (match.hasMatch()) {
      mPort = quint16(match.captured(1).toUInt());
      mLastPort = mPort;
      return true;
    }
    if (mProcess.state() == QProcess::NotRunning)
      return false;
    // Waits in slices of at most 100 ms, so the loop notices the program's end and its own
    // time-out even when nothing is written.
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

void TvsContentServerProcess::stopHoldingPort()
{
  stop();
  releasePort();
  if (mLastPort == 0)
    return;
  const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (held < 0)
    return;
  // The program's own connections may still wait out their close on the port.
  const int reuse = 1;
  ::setsockopt(held, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(mLastPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(held, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(held);
    return;
  }
  mHeldPort = held;
}

bool TvsContentServerProcess::restartOnSamePort(const QStringList& extraArguments, int timeoutMs)
{
  const quint16 port = mLastPort;
  if (port == 0)
    return false;
  QElapsedTimer timer;
  timer.start();
  const QStringList arguments = QStringList{QStringLiteral("--port"), QString::number(port)} + extraArguments;
  for (;;) {
    // At least 1 ms is left: with 60000 allowed and 60100 elapsed the difference is -100, and Qt
    // takes a wait of -1 as one without end.
    const int left = int(std::max<qint64>(1, timeoutMs - timer.elapsed()));
    if (start(arguments, left))
      return mPort == port;
    // The output is that of the latest attempt alone, since each start empties the buffer; any
    // other failure ends the retries at once.
    if (!getOutput().contains("already in use") || timer.elapsed() >= timeoutMs)
      return false;
    QThread::msleep(100);
  }
}

void TvsContentServerProcess::releasePort()
{
  if (mHeldPort >= 0) {
    ::close(mHeldPort);
    mHeldPort = -1;
  }
}

int TvsContentServerProcess::waitForExit(int timeoutMs)
{
  // The state is asked first because waitForFinished() also returns false for a process that has
  // already ended.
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
  // Without an answer the loop ends after a minute; whatever has arrived by then is parsed, and
  // text that is no JSON object gives an empty one.
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
  delete reply;
  return answer;
}

} // namespace Talvessa
