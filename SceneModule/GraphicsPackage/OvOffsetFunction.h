/*
 * Holds polygon offset settings as plain data and makes no OpenGL call itself; a holder can detect
 * an edit by comparing the version inherited from the base with one it kept.
 */
#pragma once

#include "GraphicsPackage/OvRenderState.h"

namespace OvGraphics {

// Polygon offset: factor (bias), units (offset) and the primitive mode it applies to.
// Every setter call raises the version.
class OV_SCENE_API OvOffsetFunction : public OvGraphicsObject
{
  OV_RENDER_STATE_DECLARATIONS(OvOffsetFunction)
  OV_RENDER_STATE_CAST(OvOffsetFunction)

  enum OvOffsetMode : int32_t
  {
    ePolygonFill,
    ePolygonLine,
    ePolygonPoint,
    // Count of the modes above, 3, not a mode itself.
    eNbOffsetModes
  };

  // Factor and units of 0 add nothing to the depth, so a default object shifts no polygon.
  OvOffsetFunction()
    : mBias(0.0f)
    , mOffset(0.0f)
    , mMode(ePolygonFill)
  {
  }
  OvOffsetFunction(OvOffsetMode mode, float bias, float offset)
    : mBias(bias)
    , mOffset(offset)
    , mMode(mode)
  {
  }
  // The base must be named here: a hand-written copy constructor would otherwise default-construct
  // it.
  OvOffsetFunction(const OvOffsetFunction& other)
    : OvGraphicsObject(other)
    , mBias(other.mBias)
    , mOffset(other.mOffset)
    , mMode(other.mMode)
  {
  }
  ~OvOffsetFunction() override;
  virtual OvOffsetFunction& operator=(const OvOffsetFunction& other);

  OvOffsetMode getMode() const { return mMode; }
  float getBias() const { return mBias; }
  float getOffset() const { return mOffset; }
  void setMode(OvOffsetMode mode)
  {
    // No comparison with the old value: storing the same mode again also counts as a change.
    mMode = mode;
    incrementVersion();
  }
  void setBias(float bias)
  {
    mBias = bias;
    incrementVersion();
  }
  void setOffset(float offset)
  {
    mOffset = offset;
    incrementVersion();
  }

private:
  float mBias;
  float mOffset;
  OvOffsetMode mMode;
};

} // namespace OvGraphics
