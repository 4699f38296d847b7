/*
 * Declares the server's command line options and turns the parsed command line, with the user name
 * and password from the environment, into checked settings. addOptions() has to run before the
 * parser processes the arguments, and read() after it. The first setting that does not pass ends
 * the reading with a message for the user.
 */
#include "ContentServer/TvsContentServerOptions.h"

#include "ContentServer/TvsHttpConnections.h"
#include "ContentServer/TvsLoginThrottle.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace Talvessa {

namespace {

// The names are given without dashes, as QCommandLineParser expects them. Declaring and reading an
// option share its constant, so the two cannot drift apart.
const QString cDataOption = QStringLiteral("data");
const QString cPortOption = QStringLiteral("port");
const QString cUserOption = QStringLiteral("user");
const QString cPasswordOption = QStringLiteral("password");
const QString cIdleOption = QStringLiteral("idle-timeout");
const QString cConnectionsOption = QStringLiteral("max-connections");
const QString cLoginWindowOption = QStringLiteral("login-window");

// The option's value when it is a whole number from 0, else -1.
int wholeNumberFromZero(const QCommandLineParser& parser, const QString& option)
{
  bool valid = false;
  const int value = parser.value(option).toInt(&valid);
  return valid && value >= 0 ? value : -1;
}

bool hasControlCharacter(const QString& text)
{
  // This category covers U+0000 to U+001F and U+007F to U+009F, so line breaks and tabs are among
  // them.
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control)
      return true;
  return false;
}

} // namespace

// The defaults are given as text because the parser returns them from value() when an option is
// not set; read() then checks them like typed values and needs no case of its own for them.
void TvsContentServerOptions::addOptions(QCommandLineParser& parser)
{
  parser.setApplicationDescription(QStringLiteral("Content and authentication server for one author, on 127.0.0.1."));
  parser.addHelpOption();
  // Without a default an unset option reads as empty, which main() takes as the sign to use the
  // standard folder.
  parser.addOption({cDataOption, QStringLiteral("Folder of the element files."), QStringLiteral("folder")});
  parser.addOption(
      {cPortOption, QStringLiteral("Port on 127.0.0.1 (0: any free port)."), QStringLiteral("n"), QStringLiteral("0")});
  parser.addOption({cUserOption, QStringLiteral("The user name that may log in."), QStringLiteral("name")});
  parser.addOption({cIdleOption,
                    QStringLiteral("Milliseconds a connection may wait without a complete request (0: no limit)."),
                    QStringLiteral("ms"), QString::number(TvsHttpConnections::cDefaultIdleTimeoutMs)});
  parser.addOption({cConnectionsOption, QStringLiteral("Connections open at once (0: no limit)."), QStringLiteral("n"),
                    QString::number(TvsHttpConnections::cDefaultMaxConnections)});
  parser.addOption({cLoginWindowOption,
                    QStringLiteral("Milliseconds over which failed logins are counted (0: not counted)."),
                    QStringLiteral("ms"), QString::number(TvsLoginThrottle::cDefaultWindowMs)});
  // Known, so that it is refused with a note rather than taken for an unknown option.
  QCommandLineOption refusedPassword(cPasswordOption,
                                     QStringLiteral("Refused: the password goes in TVS_CONTENT_SERVER_PASSWORD."),
                                     QStringLiteral("password"));
  // Left out of the help text but still parsed. It is declared with a value, so the word after
  // "--password" is taken with it and not as an argument of its own.
  refusedPassword.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(refusedPassword);
}

// Collects the values in local variables and assigns the members only after the last check, so a
// refused command line leaves this object as it was. When it returns false, the refusal holds the
// text to show.
bool TvsContentServerOptions::read(const QCommandLineParser& parser, const QString& environmentUser,
                                   const QString& environmentPassword, QString& refusal)
{
  // Tested first, so that the note about the password is given whatever else is wrong or missing.
  if (parser.isSet(cPasswordOption)) {
    refusal = QStringLiteral("TvsContentServer: --password is not taken, since the process list shows it to every "
                             "user of the machine: put the password in TVS_CONTENT_SERVER_PASSWORD");
    return false;
  }
  TvsContentServer::Account taken;
  // Asks whether the option is set, not whether it is empty: --user "" overrides the environment
  // with an empty name and is then refused.
  taken.userName = parser.isSet(cUserOption) ? parser.value(cUserOption) : environmentUser;
  taken.password = environmentPassword;
  // An environment variable that is set but empty counts like one that is not set.
  if (taken.userName.isEmpty() || taken.password.isEmpty()) {
    refusal = QStringLiteral("TvsContentServer: a user name and a password are needed (--user or "
                             "TVS_CONTENT_SERVER_USER, and TVS_CONTENT_SERVER_PASSWORD)");
    return false;
  }
  // The name becomes part of the user path, which clients send back in a header, where a line
  // break could not stand.
  if (hasControlCharacter(taken.userName)) {
    refusal = QStringLiteral("TvsContentServer: the user name holds control characters");
    return false;
  }
  bool portValid = false;
  const uint takenPort = parser.value(cPortOption).toUInt(&portValid);
  // "-1" fails in toUInt(), but 65536 converts and needs the range test: as a quint16 it would
  // become 0 and quietly mean any free port.
  if (!portValid || takenPort > 65535) {
    refusal = QStringLiteral("TvsContentServer: the port must be a number from 0 to 65535");
    return false;
  }
  const int takenIdleTimeout = wholeNumberFromZero(parser, cIdleOption);
  const int takenMaxConnections = wholeNumberFromZero(parser, cConnectionsOption);
  // 0 passes, since it switches the limit off; only the -1 of an invalid value is refused.
  if (takenIdleTimeout < 0 || takenMaxConnections < 0) {
    refusal =
        QStringLiteral("TvsContentServer: the idle time-out and the number of connections must be numbers from 0");
    return false;
  }
  const int takenLoginWindow = wholeNumberFromZero(parser, cLoginWindowOption);
  if (takenLoginWindow < 0) {
    refusal = QStringLiteral("TvsContentServer: the login window must be a number from 0");
    return false;
  }
  // Taken without a check; whether the folder can be used shows when the store opens it.
  dataFolder = parser.value(cDataOption);
  // Loses nothing, as the range was tested above.
  port = quint16(takenPort);
  account = taken;
  idleTimeout = takenIdleTimeout;
  maxConnections = takenMaxConnections;
  loginWindow = takenLoginWindow;
  return true;
}

} // namespace Talvessa
