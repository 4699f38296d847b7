#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QNetworkAccessManager;

namespace Talvessa {

// The requests that change something (PUT, POST), in the order a program sends them: each
// request becomes a child reply of the handler's network manager as it is sent. A server sees
// them in arrival order, which differs when they travel on separate connections. Read the lines
// before the event loop runs again: finished replies are deleted.
class TvsSentRequests : public QObject
{
public:
  // handler: the object owning the network manager (a TvsQNetworkRequestHandler).
  explicit TvsSentRequests(QObject& handler);

  // "PUT /path?query" or "POST /path", in sending order.
  QStringList lines() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QNetworkAccessManager* mManager;
  QList<QPointer<QObject>> mReplies;
};

} // namespace Talvessa
