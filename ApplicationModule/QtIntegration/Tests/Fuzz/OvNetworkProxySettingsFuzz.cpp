// Loads arbitrary bytes as the settings document of the network connection and reads its
// "Proxy" element, the encrypted password included. Any outcome but a crash, a hang or a
// sanitizer report is acceptable, as long as the contracts below hold.

#include "QtIntegration/OvNetworkConnection.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "SystemPackage/OvModuleManager.h"

#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {

void require(bool condition)
{
  if (!condition)
    std::abort();
}

std::stringbuf* gReports = nullptr;
OvFoundation::OvExceptionHandler* gHandler = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  static QCoreApplication* application = new QCoreApplication(*argc, *argv);
  (void)application;
  // The system's proxy is asked about during the read: the fuzzing machine's own variables
  // must not decide the outcome.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"})
    qunsetenv(name);
  OvFoundation::Engine::initialize();
  gReports = new std::stringbuf();
  gHandler = OvFoundation::OvExceptionHandler::create();
  gHandler->setOutputStream(gReports);
  gHandler->setMaxNbExceptionsStored(1);
  OvFoundation::OvException::registerHandler(gHandler, OvFoundation::OvException::getType());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  OvApplication::OvNetworkConnection& connection = OvApplication::OvNetworkConnection::get();
  connection.setHttpProxy(QStringLiteral("before.test"), 8080, QStringLiteral("user"), QStringLiteral("kept"));
  connection.setNoProxyAddress(QStringLiteral("localhost"));
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
  if (!connection.editSettings()->load(text)) {
    gHandler->clear();
    gReports->str(std::string());
    return 0;
  }
  const QDomElement proxy = OvQDomDocument::findChildElement(
      connection.getSettings()->documentElement(), QStringList{QStringLiteral("Proxy")}, QString(), QString());
  const bool hasPassword = proxy.hasAttribute(QStringLiteral("passwd"));
  connection.updateDataFromSettings();
  // Without a stored password the one in memory stays.
  if (!hasPassword)
    require(connection.getHttpProxyPassword() == QStringLiteral("kept"));
  // The exclusion list never holds blanks or ";".
  const QString exclusions = connection.getNoProxyAddress();
  require(!exclusions.contains(QLatin1Char(';')) && !exclusions.contains(QLatin1Char(' ')));
  (void)connection.useHttpProxy(QStringLiteral("http://example.test/"));
  (void)connection.toQNetworkProxy(QStringLiteral("http://localhost/"));
  connection.editSettings()->close();
  gHandler->clear();
  gReports->str(std::string());
  return 0;
}
