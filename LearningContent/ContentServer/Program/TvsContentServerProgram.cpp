// TvsContentServer: a content and authentication server for one author, on 127.0.0.1.
//
//   TvsContentServer [--data <folder>] [--port <n>] [--user <name>] [--idle-timeout <ms>]
//                    [--max-connections <n>] [--login-window <ms>]
//
// The user name may come from the environment instead ("TVS_CONTENT_SERVER_USER"; the command
// line wins when both are given). The password comes from the environment alone
// ("TVS_CONTENT_SERVER_PASSWORD"): the process list shows a command line to every user of the
// machine, so "--password" is refused with a note saying where the password goes. The data folder defaults to
// "<user data folder>/Talvessa/ContentServer"; port 0 (the default) lets the system choose. A
// connection that brings no complete request within the idle time-out (60000 ms by default;
// 0: none) is closed, and one beyond the open connections allowed (256 by default; 0: no
// limit) is answered 503 and closed. Failed logins are counted over the login window (60000 ms
// by default; 0: not counted): after 5 for one user name within it, or 20 for all names
// together, further logins for that name (or for any) are answered 429 until the window has
// moved past the oldest of those failures.
// Once listening, the server writes "Listening on http://127.0.0.1:<port>" on a line of its
// own to the standard output; a reader of either stream that goes does not end it. Exit codes:
// 0 after a normal end, 1 for bad arguments, 2 when the data folder cannot be used, 3 when the
// port cannot be bound.

#include "ContentServer/TvsContentServer.h"
#include "ContentServer/TvsContentStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace Talvessa;

namespace {

// SIGTERM and SIGINT end the server through its event loop: the handler only writes a byte
// into a pipe (all a signal handler may safely do), which the loop reads. A signal that comes
// before the loop runs waits in the pipe, so it is never lost.
int gSignalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int)
{
  const char byte = 'q';
  const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
  (void)written;
}

// Installs the handler and takes SIGTERM and SIGINT in even when the starter left them blocked.
bool catchTerminationSignals()
{
  if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    return false;
  struct sigaction action = {};
  action.sa_handler = &onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigset_t caught;
  sigemptyset(&caught);
  for (const int signal : {SIGTERM, SIGINT}) {
    if (::sigaction(signal, &action, nullptr) != 0)
      return false;
    sigaddset(&caught, signal);
  }
  return ::sigprocmask(SIG_UNBLOCK, &caught, nullptr) == 0;
}

QString fromOptionOrEnvironment(const QCommandLineParser& parser, const QString& option, const char* variable)
{
  if (parser.isSet(option))
    return parser.value(option);
  return qEnvironmentVariable(variable);
}

// The option's value when it is a whole number from 0, else -1.
int wholeNumberFromZero(const QCommandLineParser& parser, const QString& option)
{
  bool valid = false;
  const int value = parser.value(option).toInt(&valid);
  return valid && value >= 0 ? value : -1;
}

bool hasControlCharacter(const QString& text)
{
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control)
      return true;
  return false;
}

} // namespace

int main(int argc, char** argv)
{
  // A reader that has gone (a client, or whoever reads the standard streams) makes a write
  // fail instead of ending the server: its notes and answers are lost, and it serves on.
  std::signal(SIGPIPE, SIG_IGN);
  const bool catchesSignals = catchTerminationSignals();
  const int signalError = errno;
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("TvsContentServer"));
  QTextStream out(stdout);
  QTextStream err(stderr);
  // Without the pipe the signals keep their default: they end the server at once.
  if (!catchesSignals)
    err << "TvsContentServer: SIGTERM and SIGINT end the server without its normal end: " << std::strerror(signalError)
        << "\n";
  std::unique_ptr<QSocketNotifier> signalNotifier;
  if (catchesSignals) {
    signalNotifier.reset(new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read));
    QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, &application, []() {
      char bytes[16];
      while (::read(gSignalPipe[0], bytes, sizeof bytes) > 0) {
      }
      QCoreApplication::quit();
    });
  }

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Content and authentication server for one author, on 127.0.0.1."));
  parser.addHelpOption();
  const QString dataOption = QStringLiteral("data");
  const QString portOption = QStringLiteral("port");
  const QString userOption = QStringLiteral("user");
  const QString passwordOption = QStringLiteral("password");
  parser.addOption({dataOption, QStringLiteral("Folder of the element files."), QStringLiteral("folder")});
  parser.addOption(
      {portOption, QStringLiteral("Port on 127.0.0.1 (0: any free port)."), QStringLiteral("n"), QStringLiteral("0")});
  parser.addOption({userOption, QStringLiteral("The user name that may log in."), QStringLiteral("name")});
  const QString idleOption = QStringLiteral("idle-timeout");
  const QString connectionsOption = QStringLiteral("max-connections");
  parser.addOption({idleOption,
                    QStringLiteral("Milliseconds a connection may wait without a complete request (0: no limit)."),
                    QStringLiteral("ms"), QString::number(TvsHttpConnections::cDefaultIdleTimeoutMs)});
  parser.addOption({connectionsOption, QStringLiteral("Connections open at once (0: no limit)."), QStringLiteral("n"),
                    QString::number(TvsHttpConnections::cDefaultMaxConnections)});
  const QString loginWindowOption = QStringLiteral("login-window");
  parser.addOption({loginWindowOption,
                    QStringLiteral("Milliseconds over which failed logins are counted (0: not counted)."),
                    QStringLiteral("ms"), QString::number(TvsLoginThrottle::cDefaultWindowMs)});
  // Known, so that it is refused with a note rather than taken for an unknown option.
  QCommandLineOption refusedPassword(passwordOption,
                                     QStringLiteral("Refused: the password goes in TVS_CONTENT_SERVER_PASSWORD."),
                                     QStringLiteral("password"));
  refusedPassword.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(refusedPassword);
  parser.process(application);
  if (parser.isSet(passwordOption)) {
    err << "TvsContentServer: --password is not taken, since the process list shows it to every user of the "
           "machine: put the password in TVS_CONTENT_SERVER_PASSWORD\n";
    return 1;
  }

  TvsContentServer::Account account;
  account.userName = fromOptionOrEnvironment(parser, userOption, "TVS_CONTENT_SERVER_USER");
  account.password = qEnvironmentVariable("TVS_CONTENT_SERVER_PASSWORD");
  if (account.userName.isEmpty() || account.password.isEmpty()) {
    err << "TvsContentServer: a user name and a password are needed (--user or TVS_CONTENT_SERVER_USER, and "
           "TVS_CONTENT_SERVER_PASSWORD)\n";
    return 1;
  }
  if (hasControlCharacter(account.userName)) {
    err << "TvsContentServer: the user name holds control characters\n";
    return 1;
  }
  bool portValid = false;
  const uint port = parser.value(portOption).toUInt(&portValid);
  if (!portValid || port > 65535) {
    err << "TvsContentServer: the port must be a number from 0 to 65535\n";
    return 1;
  }

  const int idleTimeout = wholeNumberFromZero(parser, idleOption);
  const int maxConnections = wholeNumberFromZero(parser, connectionsOption);
  if (idleTimeout < 0 || maxConnections < 0) {
    err << "TvsContentServer: the idle time-out and the number of connections must be numbers from 0\n";
    return 1;
  }
  const int loginWindow = wholeNumberFromZero(parser, loginWindowOption);
  if (loginWindow < 0) {
    err << "TvsContentServer: the login window must be a number from 0\n";
    return 1;
  }

  QString folder = parser.value(dataOption);
  if (folder.isEmpty())
    folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
             QStringLiteral("/Talvessa/ContentServer");
  TvsContentStore store(folder);
  QString error;
  if (!store.open(error)) {
    err << "TvsContentServer: " << error << "\n";
    return 2;
  }
  for (const QString& skipped : store.getSkippedFiles())
    err << "TvsContentServer: skipped " << skipped << "\n";

  TvsContentServer server(store, account);
  server.setIdleTimeout(idleTimeout);
  server.setMaxConnections(maxConnections);
  server.setLoginWindow(loginWindow);
  if (!server.listen(quint16(port), error)) {
    err << "TvsContentServer: cannot listen on 127.0.0.1:" << port << ": " << error << "\n";
    return 3;
  }
  err.flush();
  out << "Listening on http://127.0.0.1:" << server.getPort() << "\n";
  out.flush();
  return application.exec();
}
