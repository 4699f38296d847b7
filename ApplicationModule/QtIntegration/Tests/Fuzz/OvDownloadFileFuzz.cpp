// Downloads from a server inside the target, on 127.0.0.1, that answers every request with
// arbitrary bytes as the whole HTTP answer (status line, header fields, body) and closes the
// connection: the connection takes the file name from the requested path and follows the
// answer's redirects. The server is also the proxy of every address, so a redirect to any
// host comes back to it and nothing leaves the machine ("@PORT@" stands for its port).
// Input: the path and query of the first address, up to the first NUL byte, then the answer.
// Beyond surviving, the download must keep its laws: nothing is written outside the folder
// given, which holds at most the one file named in fileName, directly inside it; a failure
// says why; the download ends (no hang).

#include "OvHttpAnswerFuzzSupport.h"

#include "QtIntegration/OvNetworkConnection.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "SystemPackage/OvModuleManager.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <sstream>

namespace {

using OvHttpAnswerFuzz::OvAnsweringServer;
using OvHttpAnswerFuzz::require;

std::stringbuf* gReports = nullptr;
OvFoundation::OvExceptionHandler* gHandler = nullptr;
OvAnsweringServer* gServer = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  static QCoreApplication* application = new QCoreApplication(*argc, *argv);
  (void)application;
  // The download asks the system's proxy: the fuzzing machine's own variables must not send
  // it elsewhere than to the server of the target.
  for (const char* name :
       {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
    qunsetenv(name);
  OvFoundation::Engine::initialize();
  gReports = new std::stringbuf();
  gHandler = OvFoundation::OvExceptionHandler::create();
  gHandler->setOutputStream(gReports);
  gHandler->setMaxNbExceptionsStored(1);
  OvFoundation::OvException::registerHandler(gHandler, OvFoundation::OvException::getType());
  // Never deleted: the server lives as long as the process.
  gServer = new OvAnsweringServer();
  require(gServer->listen(QHostAddress(QHostAddress::LocalHost), 0));
  // Every address reaches the server of the target, whatever host a redirect names: it is
  // the proxy of every http request, and an https one finds no proxy it may use.
  OvApplication::OvNetworkConnection& connection = OvApplication::OvNetworkConnection::get();
  connection.setUseSystemProxy(false, false);
  connection.setHttpProxy(QStringLiteral("127.0.0.1"), gServer->serverPort(), QString(), QString());
  connection.setNoProxyAddress(QString());
  require(connection.useHttpProxy(QStringLiteral("http://localhost/")) &&
          connection.useHttpProxy(QStringLiteral("http://example.test/")));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const int split = bytes.indexOf('\0');
  if (split < 0)
    return 0;
  const QByteArray port = QByteArray::number(gServer->serverPort());
  gServer->answer = bytes.mid(split + 1);
  gServer->answer.replace("@PORT@", port);
  const QString url =
      QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(port)) + QString::fromUtf8(bytes.left(split));

  QTemporaryDir root;
  require(root.isValid());
  require(QDir(root.path()).mkdir(QStringLiteral("downloads")));
  const QDir folder(root.filePath(QStringLiteral("downloads")));
  QString fileName;
  QString errorString;
  const QNetworkReply::NetworkError error = OvApplication::OvNetworkConnection::get().downloadFile(
      url, folder, fileName, errorString, 0, QStringLiteral("session=1"));

  // Nothing beside the folder; in it at most the file named, a direct child.
  require(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System) ==
          QStringList{QStringLiteral("downloads")});
  const QStringList entries = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  require(entries.size() <= 1);
  if (!entries.isEmpty()) {
    const QFileInfo written(folder.filePath(entries.first()));
    require(written.isFile() && !written.isSymLink());
    require(QFileInfo(fileName).absoluteFilePath() == written.absoluteFilePath());
  }
  if (error != QNetworkReply::NoError)
    require(!errorString.isEmpty());
  gHandler->clear();
  gReports->str(std::string());
  return 0;
}
