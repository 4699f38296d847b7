/*
 * Stores the two alpha test settings as plain values and makes no device call itself; both setters
 * raise the version even when the value given equals the stored one.
 */
#pragma once

#include "GraphicsPackage/OvRenderState.h"

namespace OvGraphics {

// The alpha test: compare function and reference. Every setter call raises the version.
class OV_SCENE_API OvAlphaFunction : public OvGraphicsObject
{
  OV_RENDER_STATE_DECLARATIONS(OvAlphaFunction)
  OV_RENDER_STATE_CAST(OvAlphaFunction)

  enum OvAlphaFunc : int32_t
  {
    eNever,
    eLess,
    eEqual,
    eLessEqual,
    eGreater,
    eNotEqual,
    eGreaterEqual,
    eAlways,
    // Equals 8, the number of functions above, since eNever starts at 0; not a compare function
    // itself.
    eNbAlphaFuncs
  };

  // Every fragment passes by default: under eAlways the reference of 0 plays no part.
  OvAlphaFunction()
    : mFunction(eAlways)
    , mReferenceValue(0.0f)
  {
  }
  // The reference comes first, unlike the member order; swapped arguments do not compile, as a
  // float does not convert to the enum.
  OvAlphaFunction(float referenceValue, OvAlphaFunc function)
    : mFunction(function)
    , mReferenceValue(referenceValue)
  {
  }
  OvAlphaFunction(const OvAlphaFunction& other)
    : OvGraphicsObject(other)
    , mFunction(other.mFunction)
    , mReferenceValue(other.mReferenceValue)
  {
  }
  ~OvAlphaFunction() override;
  virtual OvAlphaFunction& operator=(const OvAlphaFunction& other);

  OvAlphaFunc getFunction() const { return mFunction; }
  float getReferenceValue() const { return mReferenceValue; }
  void setAlphaFunc(OvAlphaFunc function)
  {
    mFunction = function;
    incrementVersion();
  }
  void setReferenceValue(float value)
  {
    mReferenceValue = value;
    incrementVersion();
  }

private:
  OvAlphaFunc mFunction;
  float mReferenceValue;
};

} // namespace OvGraphics
