#pragma once

#include "GraphicsPackage/OvRenderState.h"

namespace OvGraphics {

// Base of the clear values of the canvas units.
class OV_SCENE_API OvCanvasUnitState : public OvGraphicsObject
{
  OV_CLASS_REGISTRATION(OvCanvasUnitState)

  // Null for a null object or an object of another class.
  static OvCanvasUnitState* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvCanvasUnitState*>(object); }

protected:
  OvCanvasUnitState() = default;
  OvCanvasUnitState(const OvCanvasUnitState& other)
    : OvGraphicsObject(other)
  {
  }
};

} // namespace OvGraphics
