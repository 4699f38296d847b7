#pragma once

#include "GraphicsPackage/OvCanvasUnitState.h"
#include "MathPackage/OvColor.h"

namespace OvGraphics {

// The clear colour of the colour buffer. Every setter call raises the version by one.
class OV_SCENE_API OvColorCanvasUnitState : public OvCanvasUnitState
{
  OV_RENDER_STATE_DECLARATIONS(OvColorCanvasUnitState)
  OV_RENDER_STATE_CAST(OvColorCanvasUnitState)

  OvColorCanvasUnitState()
    : mClearValue(0.0f, 0.0f, 0.0f, 0.0f)
  {
  }
  explicit OvColorCanvasUnitState(const OvFoundation::OvColor& clearValue)
    : mClearValue(clearValue)
  {
  }
  OvColorCanvasUnitState(const OvColorCanvasUnitState& other)
    : OvCanvasUnitState(other)
    , mClearValue(other.mClearValue)
  {
  }
  ~OvColorCanvasUnitState() override;
  // Copies the clear value and raises the version, also on self-assignment.
  virtual OvColorCanvasUnitState& operator=(const OvColorCanvasUnitState& other);

  const OvFoundation::OvColor& getClearValue() const { return mClearValue; }
  void setClearValue(const OvFoundation::OvColor& value)
  {
    mClearValue = value;
    incrementVersion();
  }

private:
  OvFoundation::OvColor mClearValue;
};

} // namespace OvGraphics
