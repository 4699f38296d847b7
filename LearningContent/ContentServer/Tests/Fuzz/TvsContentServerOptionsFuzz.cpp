// Reads arbitrary bytes as the content server program's environment and command line, split
// at NUL bytes (UTF-8): the user name of the environment, its password, then the arguments,
// the program path first. A command line Qt's parser refuses ends the program before its
// options are read, and is passed over here.
// Beyond surviving, the reader must keep its laws: a refusal leaves the options as they were
// and says why on one line naming the program; options taken have a user name without control
// characters and a password, "--password" is never taken, and a user name given on the command
// line wins over the environment's.

#include "ContentServer/TvsContentServerOptions.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Talvessa;

namespace {

void require(bool condition)
{
  if (!condition)
    std::abort();
}

bool same(const TvsContentServerOptions& a, const TvsContentServerOptions& b)
{
  return a.dataFolder == b.dataFolder && a.port == b.port && a.account.userName == b.account.userName &&
         a.account.password == b.account.password && a.idleTimeout == b.idleTimeout &&
         a.maxConnections == b.maxConnections && a.loginWindow == b.loginWindow;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  static QCoreApplication* application = new QCoreApplication(*argc, *argv);
  (void)application;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), int(size)).split('\0');
  const QString environmentUser = QString::fromUtf8(parts.value(0));
  const QString environmentPassword = QString::fromUtf8(parts.value(1));
  QStringList arguments{QStringLiteral("TvsContentServer")};
  for (int i = 2; i < parts.size(); ++i)
    arguments += QString::fromUtf8(parts[i]);

  QCommandLineParser parser;
  TvsContentServerOptions::addOptions(parser);
  if (!parser.parse(arguments))
    return 0;

  TvsContentServerOptions options;
  options.dataFolder = QStringLiteral("before");
  options.port = 7;
  options.loginWindow = 3;
  const TvsContentServerOptions before = options;
  QString refusal;
  if (!options.read(parser, environmentUser, environmentPassword, refusal)) {
    require(same(options, before));
    require(refusal.startsWith(QLatin1String("TvsContentServer: ")) && !refusal.contains(QLatin1Char('\n')));
    return 0;
  }
  require(refusal.isEmpty());
  require(!parser.isSet(QStringLiteral("password")));
  require(!options.account.userName.isEmpty() && !options.account.password.isEmpty());
  for (const QChar c : options.account.userName)
    require(c.category() != QChar::Other_Control);
  require(options.account.userName ==
          (parser.isSet(QStringLiteral("user")) ? parser.value(QStringLiteral("user")) : environmentUser));
  require(options.account.password == environmentPassword);
  require(options.idleTimeout >= 0 && options.maxConnections >= 0 && options.loginWindow >= 0);
  require(options.dataFolder == parser.value(QStringLiteral("data")));
  return 0;
}
