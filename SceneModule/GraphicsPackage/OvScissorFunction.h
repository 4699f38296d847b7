#pragma once

#include "GraphicsPackage/OvRenderState.h"
#include "MathPackage/OvRect.h"

namespace OvGraphics {

// The scissor rectangle (x, y, width, height), by default origin (0, 0) and size (1, 1).
// Every setter call raises the version; so do assignment and reading.
class OV_SCENE_API OvScissorFunction : public OvGraphicsObject
{
  OV_RENDER_STATE_DECLARATIONS(OvScissorFunction)
  OV_RENDER_STATE_CAST(OvScissorFunction)

  OvScissorFunction()
    : mRectangle(0, 0, 1, 1)
  {
  }
  explicit OvScissorFunction(const OvFoundation::OvRect<int>& rectangle)
    : mRectangle(rectangle)
  {
  }
  OvScissorFunction(const OvScissorFunction& other)
    : OvGraphicsObject(other)
    , mRectangle(other.mRectangle)
  {
  }
  ~OvScissorFunction() override;
  virtual OvScissorFunction& operator=(const OvScissorFunction& other);

  const OvFoundation::OvRect<int>& getScissorArea() const { return mRectangle; }
  void setScissorArea(const OvFoundation::OvRect<int>& rectangle)
  {
    mRectangle = rectangle;
    incrementVersion();
  }

private:
  OvFoundation::OvRect<int> mRectangle;
};

} // namespace OvGraphics
