#include "ObjectPackage/OvObserver.h"

#include "ObjectPackage/OvSubject.h"

namespace OvFoundation {

OvObserver::OvObserver()
  : mSubject(nullptr)
  , mNumber(0)
  , mUpdateEnabled(true)
{
}

OvObserver::OvObserver(const OvObserver& other)
  : mSubject(nullptr)
  , mNumber(0)
  , mUpdateEnabled(other.mUpdateEnabled)
{
}

OvObserver& OvObserver::operator=(const OvObserver& other)
{
  mUpdateEnabled = other.mUpdateEnabled;
  return *this;
}

OvObserver::~OvObserver()
{
  if (mSubject == nullptr)
    return;
  mUpdateEnabled = false;
  mSubject->removeObserver(static_cast<unsigned>(mNumber));
  mSubject = nullptr;
}

void OvObserver::setSubject(OvSubject* subject)
{
  if (subject == mSubject)
    return;
  if (mSubject != nullptr)
    mSubject->removeObserver(static_cast<unsigned>(mNumber));
  mSubject = subject;
  if (mSubject != nullptr)
    mSubject->addObserver(this);
}

} // namespace OvFoundation
