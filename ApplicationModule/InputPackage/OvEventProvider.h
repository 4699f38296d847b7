#pragma once

#include "OvApplicationExport.h"

#include "ObjectPackage/OvRCPointer.h"

namespace OvFoundation {
class OvEventHandler;
class OvInputEvent;
} // namespace OvFoundation

namespace OvApplication {

// A source that forwards events to one engine event handler, on which it holds one
// reference (copies share the handler with a reference of their own).
class OV_APPLICATION_API OvEventProvider
{
public:
  OvEventProvider();
  OvEventProvider(const OvEventProvider& other);
  OvEventProvider& operator=(const OvEventProvider& other);
  virtual ~OvEventProvider();

  // Takes a reference on the new handler and drops the one on the old.
  void setEventHandler(OvFoundation::OvEventHandler* handler);
  OvFoundation::OvEventHandler* getEventHandler() const { return mEventHandler.editPointer(); }

protected:
  // The handler's answer is not used; nothing without a handler.
  virtual void sendInputEvent(const OvFoundation::OvInputEvent& event);

private:
  OvFoundation::OvRCPointer<OvFoundation::OvEventHandler> mEventHandler;
};

} // namespace OvApplication
