// Takes arbitrary bytes as the proxy variables of the environment, the way a shell hands them
// to the program: the bytes up to the first NUL are http_proxy, the bytes up to the next one
// no_proxy (absent: unset), and each further line an address the proxy is asked about. The
// connection then follows the system's proxy and takes its exclusions, as the settings dialog
// does when "use the system's configuration" is ticked. Any outcome but a crash, a hang or a
// sanitizer report is acceptable, as long as the contracts below hold.

#include "QtIntegration/OvNetworkConnection.h"

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "SystemPackage/OvModuleManager.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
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

void setVariable(const char* name, const QByteArray* value)
{
  if (value != nullptr)
    qputenv(name, *value);
  else
    qunsetenv(name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  static QCoreApplication* application = new QCoreApplication(*argc, *argv);
  (void)application;
  // Only the input's variables count: the upper-case forms stay unset.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY", "https_proxy", "HTTPS_PROXY"})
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
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const QList<QByteArray> parts = bytes.split('\0');
  const QByteArray proxy = parts.value(0);
  const QByteArray exclusions = parts.value(1);
  setVariable("http_proxy", &proxy);
  setVariable("no_proxy", parts.size() > 1 ? &exclusions : nullptr);

  OvApplication::OvNetworkConnection& connection = OvApplication::OvNetworkConnection::get();
  connection.setHttpProxy(QStringLiteral("before.test"), 8080, QStringLiteral("user"), QStringLiteral("kept"));
  connection.setNoProxyAddress(QStringLiteral("localhost"));
  connection.setUseSystemProxy(true, true);

  // The exclusion list never holds blanks or ";", whatever the variable held.
  const QString taken = connection.getNoProxyAddress();
  require(!taken.contains(QLatin1Char(';')) && !taken.contains(QLatin1Char(' ')));
  // No host, no proxy: every address is reached directly.
  const bool hasProxy = !connection.getHttpProxyHost().isEmpty() && connection.getHttpProxyPort() != 0;
  QList<QByteArray> addresses;
  for (int i = 2; i < parts.size(); ++i)
    addresses += parts[i].split('\n');
  addresses += QByteArray("http://example.test/");
  for (const QByteArray& address : addresses) {
    const QString url = QString::fromUtf8(address);
    const bool used = connection.useHttpProxy(url);
    require(hasProxy || !used);
    require(used == (connection.toQNetworkProxy(url).type() != QNetworkProxy::NoProxy));
  }
  gHandler->clear();
  gReports->str(std::string());
  return 0;
}
