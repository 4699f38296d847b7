/*
 * Keeps the depth compare and the write mask as one copyable state, which OvGraphicsDevice hands
 * to its depth canvas unit as the current, default or forced function; the setters here only store
 * a value and raise the version.
 */
#pragma once

#include "GraphicsPackage/OvRenderState.h"

namespace OvGraphics {

// The depth test: compare function and depth write mask. Every setter call raises the version.
class OV_SCENE_API OvDepthFunction : public OvGraphicsObject
{
  OV_RENDER_STATE_DECLARATIONS(OvDepthFunction)
  OV_RENDER_STATE_CAST(OvDepthFunction)

  enum OvDepthFunc : int32_t
  {
    eNever,
    eLess,
    eEqual,
    eLessEqual,
    eGreater,
    eNotEqual,
    eGreaterEqual,
    eAlways,
    // Equals 8, the count of the functions above, because the numbering starts at 0.
    eNbDepthFuncs
  };

  // Same as OpenGL's initial depth state; with eLess a fragment at equal depth fails.
  OvDepthFunction()
    : mFunction(eLess)
    , mWritingMask(true)
  {
  }
  OvDepthFunction(OvDepthFunc function, bool writingMask)
    : mFunction(function)
    , mWritingMask(writingMask)
  {
  }
  OvDepthFunction(const OvDepthFunction& other)
    : OvGraphicsObject(other)
    , mFunction(other.mFunction)
    , mWritingMask(other.mWritingMask)
  {
  }
  ~OvDepthFunction() override;
  virtual OvDepthFunction& operator=(const OvDepthFunction& other);

  OvDepthFunc getFunction() const { return mFunction; }
  bool getWritingMask() const { return mWritingMask; }
  void setFunction(OvDepthFunc function)
  {
    mFunction = function;
    incrementVersion();
  }
  void setWritingMask(bool mask)
  {
    mWritingMask = mask;
    incrementVersion();
  }

private:
  OvDepthFunc mFunction;
  bool mWritingMask;
};

} // namespace OvGraphics
