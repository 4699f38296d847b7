/*
 * Puts an event filter on the network manager found below the handler, remembers each child added
 * to it, and turns those that are still living replies into request lines on demand.
 */
#include "Support/TvsSentRequests.h"

#include <QChildEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace Talvessa {

TvsSentRequests::TvsSentRequests(QObject& handler)
  : mManager(handler.findChild<QNetworkAccessManager*>())
{
  if (mManager)
    mManager->installEventFilter(this);
}

QStringList TvsSentRequests::lines() const
{
  QStringList list;
  for (const QPointer<QObject>& object : mReplies) {
    auto* reply = qobject_cast<QNetworkReply*>(object.data());
    if (!reply || reply->operation() == QNetworkAccessManager::GetOperation)
      continue;
    const QString method =
        reply->operation() == QNetworkAccessManager::PutOperation ? QStringLiteral("PUT") : QStringLiteral("POST");
    const QUrl url = reply->url();
    list.append(method + QLatin1Char(' ') + url.path() + (url.hasQuery() ? QLatin1Char('?') + url.query() : QString()));
  }
  return list;
}

bool TvsSentRequests::eventFilter(QObject* watched, QEvent* event)
{
  // The child may not be fully constructed when ChildAdded arrives, so only its pointer is kept
  // here; the cast to QNetworkReply waits until lines().
  if (watched == mManager && event->type() == QEvent::ChildAdded)
    mReplies.append(static_cast<QChildEvent*>(event)->child());
  return false;
}

} // namespace Talvessa
