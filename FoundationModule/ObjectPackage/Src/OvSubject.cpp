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
  finalize();
}

void OvSubject::notify(int code, void* data) const
{
  if (!mNotifyEnabled)
    return;
  // Counted once and walked downwards, so that an observer detaching itself does not
  // disturb the walk; the bound check covers observers that detach others.
  for (size_t i = mObservers.size(); i > 0; --i) {
    if (i > mObservers.size())
      continue;
    OvObserver* observer = mObservers[i - 1];
    if (observer->isUpdateEnabled())
      observer->update(code, data);
  }
}

void OvSubject::finalize()
{
  if (mNotifyEnabled) {
    for (size_t i = mObservers.size(); i > 0; --i) {
      if (i > mObservers.size())
        continue;
      OvObserver* observer = mObservers[i - 1];
      if (observer->isUpdateEnabled())
        observer->update(cFinalized, nullptr);
    }
  }
  while (!mObservers.empty())
    mObservers.back()->setSubject(nullptr);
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
  if (mNotifyEnabled && observer->isUpdateEnabled())
    observer->update(cDetached, nullptr);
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
