/*
 * Holds one set of blend parameters as a versioned render state and sends nothing to OpenGL
 * itself. The inline setters go through one private helper, which ties the stored values to the
 * version inherited from the graphics object. A tracker such as OvTrackedBinding compares that
 * version with the one it recorded to tell whether the parameters must be applied again.
 */
#pragma once

#include "GraphicsPackage/OvRenderState.h"
#include "MathPackage/OvColor.h"

namespace OvGraphics {

// Blending: factors, equation, constant colour and the separate alpha factors. A setter
// raises the version only when the value changes.
class OV_SCENE_API OvBlendFunction : public OvGraphicsObject
{
  OV_RENDER_STATE_DECLARATIONS(OvBlendFunction)
  OV_RENDER_STATE_CAST(OvBlendFunction)

  enum OvBlendOp : int32_t
  {
    eMin,
    eMax,
    eAdd,
    eSubtract,
    eSubtractReverse,
    // Evaluates to 5, the number of operations above, so a new operation belongs before it.
    eNbBlendOps
  };
  enum OvBlendArg : int32_t
  {
    eZero,
    eOne,
    eSrcColor,
    eInvSrcColor,
    eSrcAlpha,
    eInvSrcAlpha,
    eDstAlpha,
    eInvDstAlpha,
    eDstColor,
    eInvDstColor,
    eSrcAlphaSaturate,
    eConstColor,
    eInvConstColor,
    eConstAlpha,
    eInvConstAlpha,
    // Evaluates to 15 and is a count, not a factor.
    eNbBlendArgs
  };

  OvBlendFunction();
  OvBlendFunction(OvBlendArg source, OvBlendArg destination, OvBlendOp operation);
  OvBlendFunction(OvBlendArg source, OvBlendArg destination, OvBlendOp operation,
                  const OvFoundation::OvColor& constantColor);
  OvBlendFunction(const OvBlendFunction& other);
  ~OvBlendFunction() override;
  virtual OvBlendFunction& operator=(const OvBlendFunction& other);

  OvBlendArg getSource() const { return mSource; }
  OvBlendArg getDestination() const { return mDestination; }
  OvBlendOp getOperation() const { return mOperation; }
  // Refers to the member itself, so it ends with this object and shows later colour changes.
  const OvFoundation::OvColor& getConstantColor() const { return mConstantColor; }
  bool isSeparateBlending() const { return mSeparateBlending; }
  OvBlendArg getSeparateAlphaSource() const { return mAlphaSource; }
  OvBlendArg getSeparateAlphaDestination() const { return mAlphaDestination; }
  OvBlendOp getSeparateAlphaOperation() const { return mAlphaOperation; }

  void setSource(OvBlendArg value) { change(mSource, value); }
  void setDestination(OvBlendArg value) { change(mDestination, value); }
  void setOperation(OvBlendOp value) { change(mOperation, value); }
  void setConstantColor(const OvFoundation::OvColor& value);
  // Touches the flag alone: the alpha fields keep their values while it is off, and changing them
  // then still raises the version.
  void setSeparateBlending(bool value) { change(mSeparateBlending, value); }
  void setSeparateAlphaSource(OvBlendArg value) { change(mAlphaSource, value); }
  void setSeparateAlphaDestination(OvBlendArg value) { change(mAlphaDestination, value); }
  void setSeparateAlphaOperation(OvBlendOp value) { change(mAlphaOperation, value); }

private:
  // T is deduced from both arguments, so field and value must have exactly the same type.
  template <class T> void change(T& field, T value)
  {
    // With eOne stored, passing eOne again leaves the version alone, while eZero is stored and
    // raises it, so OvTrackedBinding::isApplied stops matching.
    if (field != value) {
      field = value;
      incrementVersion();
    }
  }

  OvBlendArg mSource;
  OvBlendArg mDestination;
  OvBlendOp mOperation;
  OvFoundation::OvColor mConstantColor;
  bool mSeparateBlending;
  OvBlendArg mAlphaSource;
  OvBlendArg mAlphaDestination;
  OvBlendOp mAlphaOperation;
};

} // namespace OvGraphics
