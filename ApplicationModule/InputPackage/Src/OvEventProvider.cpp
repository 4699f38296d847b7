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
  // A manipulator the handler feeds may take the handler off this provider, replace it or end
  // the provider: a reference of the call's own keeps the handler alive until its round over
  // the manipulators is done.
  OvFoundation::OvRCPointer<OvFoundation::OvEventHandler> handler = mEventHandler;
  if (handler != nullptr)
    handler->handleEvent(event);
}

} // namespace OvApplication
