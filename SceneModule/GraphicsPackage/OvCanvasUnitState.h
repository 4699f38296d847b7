#pragma once

#include "GraphicsPackage/OvRenderState.h"

namespace OvGraphics {

// Base of the clear values of the canvas units.
class OV_SCENE_API OvCanvasUnitState : public OvGraphicsObject
{
public:
  const OvFoundation::OvType& getObjectType() const override { return *msType; }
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
