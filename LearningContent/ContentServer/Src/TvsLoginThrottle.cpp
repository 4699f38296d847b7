#include "ContentServer/TvsLoginThrottle.h"

#include <QCryptographicHash>

#include <iterator>

namespace Talvessa {

namespace {

// Of failure times oldest first, the wait until fewer than `limit` of them lie within the
// window: 0 when fewer already do.
qint64 waitBelow(const QVector<qint64>& failures, int limit, int windowMs, qint64 now)
{
  if (failures.size() < limit)
    return 0;
  const qint64 leaves = failures.at(failures.size() - limit) + windowMs;
  return qMax<qint64>(1, leaves - now);
}

} // namespace

TvsLoginThrottle::TvsLoginThrottle()
{
  mClock.start();
}

void TvsLoginThrottle::setWindow(int milliseconds)
{
  mWindowMs = qMax(0, milliseconds);
  mFailures.clear();
  mFailuresByName.clear();
}

QByteArray TvsLoginThrottle::digest(const QString& userName)
{
  return QCryptographicHash::hash(userName.toUtf8(), QCryptographicHash::Sha256);
}

void TvsLoginThrottle::forgetOld(qint64 now)
{
  const auto old = [this, now](qint64 time) { return now - time >= mWindowMs; };
  while (!mFailures.isEmpty() && old(mFailures.first()))
    mFailures.removeFirst();
  for (auto it = mFailuresByName.begin(); it != mFailuresByName.end();) {
    QVector<qint64>& times = it.value();
    while (!times.isEmpty() && old(times.first()))
      times.removeFirst();
    it = times.isEmpty() ? mFailuresByName.erase(it) : std::next(it);
  }
}

qint64 TvsLoginThrottle::getWait(const QString& userName)
{
  if (mWindowMs == 0)
    return 0;
  const qint64 now = mClock.elapsed();
  forgetOld(now);
  const qint64 all = waitBelow(mFailures, cMaxFailures, mWindowMs, now);
  const auto named = mFailuresByName.constFind(digest(userName));
  const qint64 own =
      named == mFailuresByName.constEnd() ? 0 : waitBelow(named.value(), cMaxFailuresPerName, mWindowMs, now);
  return qMax(all, own);
}

void TvsLoginThrottle::recordFailure(const QString& userName)
{
  if (mWindowMs == 0)
    return;
  const qint64 now = mClock.elapsed();
  forgetOld(now);
  // Past the limit every login is refused unchecked, so no failure comes to add; the bound on
  // what is held stays whoever calls.
  if (mFailures.size() >= cMaxFailures)
    return;
  QVector<qint64>& named = mFailuresByName[digest(userName)];
  if (named.size() >= cMaxFailuresPerName)
    named.removeFirst();
  mFailures.append(now);
  named.append(now);
}

void TvsLoginThrottle::recordSuccess(const QString& userName)
{
  mFailuresByName.remove(digest(userName));
}

} // namespace Talvessa
