#include "ObjectPackage/OvSubject.h"

#include "ObjectPackage/OvObserver.h"

namespace OvFoundation {

OvSubject::OvSubject()
  : mNotifyEnabled(true)
{
}

OvSubject::OvSubject(const OvSubject& other)
  : mNotifyEnabled(other.mNotifyEnabled)
{
}

OvSubject& OvSubject::operator=(const OvSubject& other)
{
  mNotifyEnabled = other.mNotifyEnabled;
  return *this;
}

OvSubject::~OvSubject()
{
  // A walk of notify under way stops after the update that ended this subject.
  if (mNotifyAlive != nullptr)
    *mNotifyAlive = false;
  finalize();
}

void OvSubject::notify(int code, void* data) const
{
  if (!mNotifyEnabled)
    return;
  // Counted once and walked downwards, so that an observer detaching itself does not
  // disturb the walk; the bound check covers observers that detach others. An observer that
  // ends the subject ends the walk, and those of notifications it was sent from.
  bool alive = true;
  bool* const outer = mNotifyAlive;
  mNotifyAlive = &alive;
  for (size_t i = mObservers.size(); i > 0; --i) {
    if (i > mObservers.size())
      continue;
    OvObserver* observer = mObservers[i - 1];
    if (observer->isUpdateEnabled())
      observer->update(code, data);
    if (!alive) {
      if (outer != nullptr)
        *outer = false;
      return;
    }
  }
  mNotifyAlive = outer;
}

void OvSubject::finalize()
{
  const bool outerEnding = mEnding;
  mEnding = true;
  if (mNotifyEnabled) {
    for (size_t i = mObservers.size(); i > 0; --i) {
      if (i > mObservers.size())
        continue;
      OvObserver* observer = mObservers[i - 1];
      if (observer->isUpdateEnabled())
        observer->update(cFinalized, nullptr);
    }
  }
  while (!mObservers.empty()) {
    OvObserver* observer = mObservers.back();
    if (observer->mLeaving && observer->mSubject == this) {
      // It is leaving this subject from within its cDetached, which ended the subject: it has
      // had its cDetached, and goes on to the subject it was moving to once that returns.
      mObservers.pop_back();
      observer->mSubject = nullptr;
      continue;
    }
    observer->setSubject(nullptr);
  }
  mEnding = outerEnding;
}

void OvSubject::addObserver(OvObserver* observer)
{
  observer->setNumber(static_cast<int>(mObservers.size()));
  mObservers.push_back(observer);
  if (mNotifyEnabled && observer->isUpdateEnabled())
    observer->update(cAttached, nullptr);
}

void OvSubject::removeObserver(unsigned position)
{
  if (position >= mObservers.size())
    return;
  OvObserver* observer = mObservers[position];
  if (mNotifyEnabled && observer->isUpdateEnabled()) {
    // An observer ended from within its cDetached has left the list as it ended.
    bool ended = false;
    bool* const outer = observer->mEnded;
    observer->mEnded = &ended;
    // The update may end this subject too: nothing of it is touched after.
    bool alive = true;
    bool* const outerAlive = mNotifyAlive;
    mNotifyAlive = &alive;
    observer->update(cDetached, nullptr);
    if (!alive) {
      if (outerAlive != nullptr)
        *outerAlive = false;
      if (!ended)
        observer->mEnded = outer;
      else if (outer != nullptr)
        *outer = true;
      return;
    }
    mNotifyAlive = outerAlive;
    if (ended) {
      if (outer != nullptr)
        *outer = true;
      return;
    }
    observer->mEnded = outer;
  }
  // The update may have detached other observers: the leaving one is found again by its
  // number, which the renumbering keeps current.
  position = static_cast<unsigned>(observer->mNumber);
  if (position >= mObservers.size() || mObservers[position] != observer)
    return;
  mObservers.erase(mObservers.begin() + position);
  for (size_t i = position; i < mObservers.size(); ++i)
    mObservers[i]->setNumber(static_cast<int>(i));
}

} // namespace OvFoundation
