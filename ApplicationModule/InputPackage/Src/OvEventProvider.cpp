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
  setEventHandler(other.mEventHandler.editPointer());
}

OvEventProvider& OvEventProvider::operator=(const OvEventProvider& other)
{
  setEventHandler(other.mEventHandler.editPointer());
  return *this;
}

OvEventProvider::~OvEventProvider()
{
  setEventHandler(nullptr);
}

void OvEventProvider::setEventHandler(OvFoundation::OvEventHandler* handler)
{
  if (handler == mEventHandler.getPointer())
    return;
  // The pointer takes the new reference first: the old handler may be the only owner of the
  // new one.
  mEventHandler = handler;
}

void OvEventProvider::sendInputEvent(const OvFoundation::OvInputEvent& event)
{
  if (mEventHandler != nullptr)
    mEventHandler->handleEvent(event);
}

} // namespace OvApplication
