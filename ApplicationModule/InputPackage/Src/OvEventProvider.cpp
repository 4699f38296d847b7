#include "InputPackage/OvEventProvider.h"

#include "ObjectPackage/OvEventHandler.h"

namespace OvApplication {

OvEventProvider::OvEventProvider()
  : mEventHandler(nullptr)
{
}

OvEventProvider::OvEventProvider(const OvEventProvider& other)
  : mEventHandler(nullptr)
{
  setEventHandler(other.mEventHandler);
}

OvEventProvider& OvEventProvider::operator=(const OvEventProvider& other)
{
  setEventHandler(other.mEventHandler);
  return *this;
}

OvEventProvider::~OvEventProvider()
{
  setEventHandler(nullptr);
}

void OvEventProvider::setEventHandler(OvFoundation::OvEventHandler* handler)
{
  if (handler == mEventHandler)
    return;
  // The new reference first: the old handler may be the only owner of the new one.
  if (handler != nullptr)
    handler->addReference();
  OvFoundation::OvEventHandler* old = mEventHandler;
  mEventHandler = handler;
  if (old != nullptr)
    old->removeReference();
}

void OvEventProvider::sendInputEvent(const OvFoundation::OvInputEvent& event)
{
  if (mEventHandler != nullptr)
    mEventHandler->handleEvent(event);
}

} // namespace OvApplication
