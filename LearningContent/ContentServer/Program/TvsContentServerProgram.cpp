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
#include "ContentServer/TvsContentServerOptions.h"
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
  TvsContentServerOptions::addOptions(parser);
  parser.process(application);
  TvsContentServerOptions options;
  QString refusal;
  if (!options.read(parser, qEnvironmentVariable("TVS_CONTENT_SERVER_USER"),
                    qEnvironmentVariable("TVS_CONTENT_SERVER_PASSWORD"), refusal)) {
    err << refusal << "\n";
    return 1;
  }

  QString folder = options.dataFolder;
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

  TvsContentServer server(store, options.account);
  server.setIdleTimeout(options.idleTimeout);
  server.setMaxConnections(options.maxConnections);
  server.setLoginWindow(options.loginWindow);
  if (!server.listen(options.port, error)) {
    err << "TvsContentServer: cannot listen on 127.0.0.1:" << options.port << ": " << error << "\n";
    return 3;
  }
  err.flush();
  out << "Listening on http://127.0.0.1:" << server.getPort() << "\n";
  out.flush();
  return application.exec();
}
