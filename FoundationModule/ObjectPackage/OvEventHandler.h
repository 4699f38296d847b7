#pragma once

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

  static const OvType& getType() { return *msType; }
  // Null for an object of another class.
  static OvEventHandler* cast(OvObject* object);
  const OvType& getObjectType() const override;

  // True for the pointer events a plain handler takes (button pressed and released, double
  // click, move); false for the others.
  virtual bool handleEvent(const OvInputEvent& event);

  static void initializeClass();
  static void finalizeClass();

  static OvType* msType;

protected:
  ~OvEventHandler() override;

  static void initializeType();
  static void finalizeType();

private:
  // Also published as the constructor.
  static OvObject* factory();
};

} // namespace OvFoundation
