// TvsContentServer: a content and authentication server for one author, on 127.0.0.1.
//
//   TvsContentServer [--data <folder>] [--port <n>] [--user <name>] [--password <password>]
//
// The user name and password may come from the environment instead ("TVS_CONTENT_SERVER_USER",
// "TVS_CONTENT_SERVER_PASSWORD"), which keeps the password out of the process list; the
// command line wins when both are given. The data folder defaults to
// "<user data folder>/Talvessa/ContentServer"; port 0 (the default) lets the system choose.
// Once listening, the server writes "Listening on http://127.0.0.1:<port>" on a line of its
// own to the standard output; a reader of either stream that goes does not end it. Exit codes:
// 0 after a normal end, 1 for bad arguments, 2 when the data folder cannot be used, 3 when the
// port cannot be bound.

#include "ContentServer/TvsContentServer.h"
#include "ContentServer/TvsContentStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>

#include <csignal>
#include <cstdio>

using namespace Talvessa;

namespace {

void quitOnSignal(int)
{
  QCoreApplication::quit();
}

QString fromOptionOrEnvironment(const QCommandLineParser& parser, const QString& option, const char* variable)
{
  if (parser.isSet(option))
    return parser.value(option);
  return qEnvironmentVariable(variable);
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
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("TvsContentServer"));
  QTextStream out(stdout);
  QTextStream err(stderr);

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
  parser.addOption({passwordOption, QStringLiteral("That user's password."), QStringLiteral("password")});
  parser.process(application);

  TvsContentServer::Account account;
  account.userName = fromOptionOrEnvironment(parser, userOption, "TVS_CONTENT_SERVER_USER");
  account.password = fromOptionOrEnvironment(parser, passwordOption, "TVS_CONTENT_SERVER_PASSWORD");
  if (account.userName.isEmpty() || account.password.isEmpty()) {
    err << "TvsContentServer: a user name and a password are needed (--user and --password, or "
           "TVS_CONTENT_SERVER_USER and TVS_CONTENT_SERVER_PASSWORD)\n";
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
  if (!server.listen(quint16(port), error)) {
    err << "TvsContentServer: cannot listen on 127.0.0.1:" << port << ": " << error << "\n";
    return 3;
  }
  err.flush();
  out << "Listening on http://127.0.0.1:" << server.getPort() << "\n";
  out.flush();

  std::signal(SIGTERM, quitOnSignal);
  std::signal(SIGINT, quitOnSignal);
  return application.exec();
}
