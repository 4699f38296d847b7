// Answers the login dialog's request with arbitrary bytes: a server inside the target, on
// 127.0.0.1, reads the request the network handler sends and writes the input back as the
// whole HTTP answer (status line, header fields and body), then closes the connection. The
// handler's reply path reads it (status, reason, body as JSON) and delivers it to the
// dialog's login slot, as for the dialog's own request; a fresh handler and dialog serve each
// input.
// Beyond surviving, the dialog must log in exactly when the answer is a success that hands
// out both a token and a user path, and every answer must be delivered (no hang).

#include "ContentWorkbench/TvsQCWBLoginWidget.h"
#include "Core/TvsQNetworkRequestHandler.h"
#include "QtIntegration/Tests/Fuzz/OvHttpAnswerFuzzSupport.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QNetworkProxy>
#include <QTimer>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace Talvessa;

namespace {

// An answer the server cut short in the middle of a chunk leaves Qt's reply waiting until
// the transfer timeout: a short one keeps such inputs from slowing the run (a reply that
// timed out is a failure, which the dialog reports like any other).
const int cTransferTimeoutMs = 250;
// Far beyond what a delivery on the loopback takes: a hang, not a slow machine.
const int cTimeoutMs = 10000;

using OvHttpAnswerFuzz::OvAnsweringServer;
using OvHttpAnswerFuzz::require;

// Hands each delivery to the dialog's login slot within the delivery, so that the dialog reads
// the handler's account of the reply (status, error) as for its own request.
class Forwarder : public QObject
{
  Q_OBJECT

public:
  TvsQCWBLoginWidget* dialog = nullptr;
  int deliveries = 0;

public slots:
  void received(const QUrl& url, const QJsonDocument& document, bool success)
  {
    ++deliveries;
    require(QMetaObject::invokeMethod(dialog, "AuthReceived", Qt::DirectConnection, Q_ARG(QUrl, url),
                                      Q_ARG(QJsonDocument, document), Q_ARG(bool, success)));
    const QJsonObject reply = document.object();
    const bool handsOut = !reply.value(QStringLiteral("user_token")).toString().isEmpty() &&
                          !reply.value(QStringLiteral("user_path")).toString().isEmpty();
    require((dialog->result() == QDialog::Accepted) == (success && handsOut));
  }
};

OvAnsweringServer* gServer = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never deleted: the application and the server live as long as the process.
  new QApplication(*argc, *argv);
  QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  gServer = new OvAnsweringServer();
  require(gServer->listen(QHostAddress(QHostAddress::LocalHost), 0));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  gServer->answer = QByteArray(reinterpret_cast<const char*>(data), int(size));
  const QUrl address(QStringLiteral("http://127.0.0.1:%1/auth/login").arg(gServer->serverPort()));

  TvsQNetworkRequestHandler handler;
  handler.setTransferTimeout(cTransferTimeoutMs);
  handler.initialize();
  TvsQCWBLoginWidget dialog(&handler, address.toString(), nullptr);
  Forwarder forwarder;
  forwarder.dialog = &dialog;
  QMetaMethod method =
      forwarder.metaObject()->method(forwarder.metaObject()->indexOfSlot("received(QUrl,QJsonDocument,bool)"));
  handler.sendPostRequest(address,
                          QJsonDocument(QJsonObject{{QStringLiteral("username"), QStringLiteral("author")},
                                                    {QStringLiteral("password"), QStringLiteral("secret")}}),
                          &forwarder, method);
  QElapsedTimer clock;
  clock.start();
  // Sleeps until the next event; the timer wakes the loop to look again (a socket's state may
  // change in a posted event that does not end the wait).
  QTimer wake;
  wake.start(1);
  while (forwarder.deliveries == 0) {
    require(clock.elapsed() < cTimeoutMs);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  require(forwarder.deliveries == 1);
  handler.finalize();
  return 0;
}

#include "TvsLoginReplyFuzz.moc"
