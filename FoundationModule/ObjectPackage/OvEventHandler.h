#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "OvFoundationExport.h"

namespace OvFoundation {

class OvInputEvent;
class OvType;

// Base of everything that takes input events: the scene library's canvases and render
// passes, the framework's manipulators. Producers keep their handler through a counted
// reference; the last one deletes it.
class OV_FOUNDATION_API OvEventHandler : public OvObject, public OvReferenceCounted
{
  // The library shut-down calls the protected type tear-down.
  friend class OvFoundationLibrary;

public:
  OvEventHandler();
  OvEventHandler(const OvEventHandler& other);

  // Null for an object of another class.
  static OvEventHandler* cast(OvObject* object);

  // True for the pointer events a plain handler takes (button pressed and released, double
  // click, move); false for the others.
  virtual bool handleEvent(const OvInputEvent& event);

  OV_CLASS_REGISTRATION(OvEventHandler)

protected:
  ~OvEventHandler() override;

private:
  // Also published as the constructor.
  static OvObject* factory();
};

} // namespace OvFoundation
