#include "ObjectPackage/OvObserver.h"

#include "ObjectPackage/OvSubject.h"

namespace OvFoundation {

OvObserver::OvObserver()
  : mSubject(nullptr)
  , mNumber(0)
  , mUpdateEnabled(true)
  , mLeaving(false)
  , mNextSubject(nullptr)
{
}

OvObserver::OvObserver(const OvObserver& other)
  : mSubject(nullptr)
  , mNumber(0)
  , mUpdateEnabled(other.mUpdateEnabled)
  , mLeaving(false)
  , mNextSubject(nullptr)
{
}

OvObserver& OvObserver::operator=(const OvObserver& other)
{
  mUpdateEnabled = other.mUpdateEnabled;
  return *this;
}

OvObserver::~OvObserver()
{
  if (mEnded != nullptr)
    *mEnded = true;
  if (mSubject == nullptr)
    return;
  mUpdateEnabled = false;
  mSubject->removeObserver(static_cast<unsigned>(mNumber));
  mSubject = nullptr;
}

void OvObserver::setSubject(OvSubject* subject)
{
  if (mLeaving) {
    // Asked from the old subject's cDetached: leaving it again would recurse.
    mNextSubject = subject;
    return;
  }
  if (subject == mSubject)
    return;
  if (mSubject != nullptr) {
    mLeaving = true;
    mNextSubject = subject;
    bool ended = false;
    bool* const outer = mEnded;
    mEnded = &ended;
    mSubject->removeObserver(static_cast<unsigned>(mNumber));
    if (ended) {
      if (outer != nullptr)
        *outer = true;
      return;
    }
    mEnded = outer;
    mLeaving = false;
    subject = mNextSubject;
    mNextSubject = nullptr;
  }
  // A subject that is ending takes no observer.
  if (subject != nullptr && subject->mEnding)
    subject = nullptr;
  mSubject = subject;
  if (mSubject != nullptr)
    mSubject->addObserver(this);
}

} // namespace OvFoundation
