#pragma once

#include "GraphicsPackage/OvRenderState.h"

namespace OvGraphics {

// Base of the clear values of the canvas units.
class OV_SCENE_API OvCanvasUnitState : public OvGraphicsObject
{
public:
  const OvFoundation::OvType& getObjectType() const override { return *msType; }
  // Null for a null object or an object of another class.
  static OvCanvasUnitState* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvCanvasUnitState*>(object); }
  static const OvFoundation::OvType& getType() { return *msType; }
  static void initializeClass();
  static void finalizeClass();

protected:
  OvCanvasUnitState() = default;
  OvCanvasUnitState(const OvCanvasUnitState& other)
    : OvGraphicsObject(other)
  {
  }
  static OvFoundation::OvType* msType;
};

} // namespace OvGraphics
