#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace Talvessa {

// The content server program run as a child process for tests: its user and password go
// through the environment, its data folder is given, and start() returns once the program
// has said which port it listens on. The process is stopped by stop() or the destructor.
class TvsContentServerProcess
{
public:
  TvsContentServerProcess(const QString& dataFolder, const QString& userName, const QString& password);
  ~TvsContentServerProcess();

  TvsContentServerProcess(const TvsContentServerProcess&) = delete;
  TvsContentServerProcess& operator=(const TvsContentServerProcess&) = delete;

  // False when the program ended or said nothing within the time-out (a bound for a machine
  // under load: the wait ends as soon as the program answers).
  bool start(const QStringList& extraArguments = {}, int timeoutMs = 60000);
  // Ends the program (SIGTERM, then SIGKILL after a while) and collects its output.
  void stop();
  // Ends the program as stop() does and keeps its port bound, not listening, until the next
  // start: a connection to it is refused as by a server that is down, and the system gives the
  // port to no other socket meanwhile (a connection another program opened took it now and then,
  // and the server could not come back on it).
  void stopHoldingPort();
  // Starts the program again on the port it last listened on, its other arguments as given;
  // tries again while that port is still taken, until the time-out.
  bool restartOnSamePort(const QStringList& extraArguments = {}, int timeoutMs = 60000);
  // Waits for the program to end by itself; its exit code, or -1 when it did not end.
  int waitForExit(int timeoutMs = 60000);

  quint16 getPort() const { return mPort; }
  // The running program's process id; 0 when it is not running.
  qint64 getProcessId() const { return mProcess.processId(); }
  QString getBaseUrl() const;
  // The base URL of one kind's server: "lg", "sla", "la" or "lm".
  QString getServerUrl(const char* kind) const;
  QString getLoginUrl() const;
  // The program's answer to a login with its user and password, as a client posts it ("user_token"
  // and "user_path"); empty when none came within a minute.
  QJsonObject logIn() const;
  // Everything the program wrote so far, standard output and standard error.
  QByteArray getOutput();

  static QString getProgramPath();

private:
  QString mDataFolder;
  QString mUserName;
  QString mPassword;
  QProcess mProcess;
  QByteArray mOutput;
  quint16 mPort = 0;
  quint16 mLastPort = 0;
  // The socket that holds the last port while the program is down; -1 when none does.
  int mHeldPort = -1;

  void releasePort();
};

} // namespace Talvessa
