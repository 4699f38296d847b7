#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QVector>

namespace Talvessa {

// Failed logins, counted per user name and for all names together within a sliding window:
// once a name has failed cMaxFailuresPerName times within the window, or all names together
// cMaxFailures times, a further login for it (for any name, in the latter case) is refused
// without its password being looked at, until the oldest of those failures has left the
// window. A successful login forgets the failures of its name. Refused logins are no
// failures, so no more than cMaxFailures failures are ever held, and with them at most as
// many names; a name is held as a digest of fixed size, however long it came. Used on one
// thread.
class TvsLoginThrottle
{
public:
  static constexpr int cDefaultWindowMs = 60000;
  static constexpr int cMaxFailuresPerName = 5;
  static constexpr int cMaxFailures = 20;

  TvsLoginThrottle();

  // 0 counts no failures and refuses no login.
  void setWindow(int milliseconds);
  int getWindow() const { return mWindowMs; }

  // 0 when a login for the name may be checked now; otherwise the milliseconds until one may.
  qint64 getWait(const QString& userName);
  void recordFailure(const QString& userName);
  void recordSuccess(const QString& userName);

private:
  static QByteArray digest(const QString& userName);
  // Drops the failures older than the window, and the names left without any.
  void forgetOld(qint64 now);

  QElapsedTimer mClock;
  int mWindowMs = cDefaultWindowMs;
  // The times of the failures within the window (milliseconds on mClock), oldest first.
  QVector<qint64> mFailures;
  QHash<QByteArray, QVector<qint64>> mFailuresByName;
};

} // namespace Talvessa
