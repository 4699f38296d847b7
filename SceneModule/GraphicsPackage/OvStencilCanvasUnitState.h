#pragma once

#include "GraphicsPackage/OvCanvasUnitState.h"

#include <cstdint>

namespace OvGraphics {

// The value the stencil buffer is cleared to (default 0). The setter and assignment raise the
// version on every call, as the colour and depth clear states do.
class OV_SCENE_API OvStencilCanvasUnitState : public OvCanvasUnitState
{
  OV_RENDER_STATE_DECLARATIONS(OvStencilCanvasUnitState)
  OV_RENDER_STATE_CAST(OvStencilCanvasUnitState)

  OvStencilCanvasUnitState()
    : mClearValue(0)
  {
  }
  explicit OvStencilCanvasUnitState(uint32_t clearValue)
    : mClearValue(clearValue)
  {
  }
  OvStencilCanvasUnitState(const OvStencilCanvasUnitState& other)
    : OvCanvasUnitState(other)
    , mClearValue(other.mClearValue)
  {
  }
  ~OvStencilCanvasUnitState() override;
  virtual OvStencilCanvasUnitState& operator=(const OvStencilCanvasUnitState& other);

  uint32_t getClearValue() const { return mClearValue; }
  void setClearValue(uint32_t value)
  {
    mClearValue = value;
    incrementVersion();
  }

private:
  uint32_t mClearValue;
};

} // namespace OvGraphics
