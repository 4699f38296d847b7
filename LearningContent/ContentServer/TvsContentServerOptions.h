#pragma once

#include "ContentServer/TvsContentServer.h"

#include <QString>

class QCommandLineParser;

namespace Talvessa {

// What the content server program is asked to serve with: its command line ("--data",
// "--port", "--user", "--idle-timeout", "--max-connections", "--login-window"; "--password"
// is known only to be refused) and the user name and password of its environment
// ("TVS_CONTENT_SERVER_USER", which the command line overrides, and
// "TVS_CONTENT_SERVER_PASSWORD").
class TvsContentServerOptions
{
public:
  // Adds the program's options, with their texts and defaults, to `parser`.
  static void addOptions(QCommandLineParser& parser);

  // Takes the options of `parser`, which has read a command line with the options above, and
  // the environment's user name and password. A refused value leaves the options as they were
  // and gives false, with the line the program writes on its standard error stream in
  // `refusal`.
  bool read(const QCommandLineParser& parser, const QString& environmentUser, const QString& environmentPassword,
            QString& refusal);

  QString dataFolder; // empty: the program's default
  quint16 port = 0;   // 0: any free port
  TvsContentServer::Account account;
  int idleTimeout = 0;
  int maxConnections = 0;
  int loginWindow = 0;
};

} // namespace Talvessa
