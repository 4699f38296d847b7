#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSemaphore>
#include <QThread>

namespace Talvessa {
namespace Testing {

// A TCP relay on 127.0.0.1 in front of a server (the content server program), on a thread of
// its own so that it keeps relaying while the test blocks: every byte goes through
// unchanged both ways, and each HTTP request that passes is recorded (method, target,
// headers, body) in arrival order.
class TvsRecordingRelay : public QThread
{
public:
  struct Request
  {
    QByteArray method;
    QByteArray target; // path and query, as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray& name) const;
  };

  explicit TvsRecordingRelay(quint16 serverPort);
  ~TvsRecordingRelay() override;

  // Listens and returns the relay's port; 0 when it could not listen.
  quint16 begin();
  QString getBaseUrl() const;

  QList<Request> getRequests() const;
  // Waits until at least `count` requests with this method have passed; false on time-out.
  bool waitForRequests(const QByteArray& method, int count, int timeoutMs);

protected:
  void run() override;

private:
  friend class TvsRelayConnection;
  void record(const Request& request);

  quint16 mServerPort;
  quint16 mPort = 0;
  QSemaphore mListening;
  mutable QMutex mMutex;
  QList<Request> mRequests;
};

} // namespace Testing
} // namespace Talvessa
