#pragma once

#include "GraphicsPackage/OvCanvasUnitState.h"

namespace OvGraphics {

// The clear depth of the depth buffer. Every setter call raises the version by one.
class OV_SCENE_API OvDepthCanvasUnitState : public OvCanvasUnitState
{
  OV_RENDER_STATE_DECLARATIONS(OvDepthCanvasUnitState)
  OV_RENDER_STATE_CAST(OvDepthCanvasUnitState)

  OvDepthCanvasUnitState()
    : mClearValue(1.0f)
  {
  }
  explicit OvDepthCanvasUnitState(float clearValue)
    : mClearValue(clearValue)
  {
  }
  OvDepthCanvasUnitState(const OvDepthCanvasUnitState& other)
    : OvCanvasUnitState(other)
    , mClearValue(other.mClearValue)
  {
  }
  ~OvDepthCanvasUnitState() override;
  virtual OvDepthCanvasUnitState& operator=(const OvDepthCanvasUnitState& other);

  float getClearValue() const { return mClearValue; }
  void setClearValue(float value)
  {
    mClearValue = value;
    incrementVersion();
  }

private:
  float mClearValue;
};

} // namespace OvGraphics
