#pragma once

#include "GraphicsPackage/OvCanvasUnit.h"
#include "GraphicsPackage/OvDepthCanvasUnitState.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvOffsetFunction.h"
#include "AnimationPackage/OvActivationState.h"

namespace OvGraphics {

// The unit of the depth buffer: clear depth, depth test with its write mask, polygon offset,
// and a depth function that can be forced in place of any requested one. Owns its default,
// invalid and force objects, never the tracked ones.
class OV_SCENE_API OvDepthCanvasUnit : public OvCanvasUnit
{
public:
  typedef OvFoundation::OvActivationState OvActivationState;

  explicit OvDepthCanvasUnit(OvCanvasSection& section);
  ~OvDepthCanvasUnit() override;

  void initialize() override;
  void finalize() override;
  void removeState() override;
  void synchronizeState() override;

  virtual bool removeDepthCanvasUnitStateObject(const OvGraphicsObject& object);
  virtual bool removeDepthFunctionObject(const OvGraphicsObject& object);
  virtual bool removeOffsetFunctionObject(const OvGraphicsObject& object);

  void setState(const OvDepthCanvasUnitState& state);
  const OvDepthCanvasUnitState& getState() const { return *mClearState.object; }

  void setDepthFunction(const OvDepthFunction& function);
  // Null only before the unit is initialised or after it is finalised.
  const OvDepthFunction* getTrackedDepthFunction() const { return mDepthFunction.object; }
  // The depth write mask sent last: 0 or 1, or -1 when the unit does not know what OpenGL
  // holds (the next depth function then sends its mask).
  int getLastDepthWritingMask() const { return mLastDepthMask; }
  // Around a draw that puts its own depths into the buffer (an image drawn onto the depth
  // buffer): the first makes every fragment write its depth, the second gives OpenGL back the
  // depth test, compare function and write mask that the unit holds.
  void beginDepthWriting() const;
  void endDepthWriting() const;
  const OvDepthFunction& getDepthFunction() const { return *mDepthFunction.object; }
  void enableDepthFunction();
  void disableDepthFunction();
  void setDepthFunctionEnabled(bool enabled) { enabled ? enableDepthFunction() : disableDepthFunction(); }
  bool isDepthFunctionEnabled() const { return mDepthTest; }
  void setDepthFunctionActivation(OvActivationState activation);
  OvActivationState getDepthFunctionActivation() const { return activationOf(mDepthTest); }
  void setDefaultDepthFunction(const OvDepthFunction& function) { mDefaultDepthFunction = function; }
  const OvDepthFunction& getDefaultDepthFunction() const { return mDefaultDepthFunction; }
  void setDefaultDepthFunctionActivation(OvActivationState a) { setDefaultActivation(mDefaultDepthActivation, a); }
  OvActivationState getDefaultDepthFunctionActivation() const { return mDefaultDepthActivation; }
  // Whether applying the default activation and the default depth function (the forced one
  // while the force is on, as setDepthFunction takes it) would change nothing.
  bool holdsDefaultDepthFunction() const
  {
    return mDepthTest == (mDefaultDepthActivation == OvFoundation::eEnabled) &&
           mDepthFunction.isApplied(mForce ? mForceDepthFunction : mDefaultDepthFunction);
  }

  void setOffsetFunction(const OvOffsetFunction& function);
  const OvOffsetFunction& getOffsetFunction() const { return *mOffsetFunction.object; }
  void enableOffsetFunction();
  void disableOffsetFunction();
  void setOffsetFunctionEnabled(bool enabled) { enabled ? enableOffsetFunction() : disableOffsetFunction(); }
  bool isOffsetFunctionEnabled() const { return mOffset; }
  void setOffsetFunctionActivation(OvActivationState activation);
  OvActivationState getOffsetFunctionActivation() const { return activationOf(mOffset); }
  void setDefaultOffsetFunction(const OvOffsetFunction& function) { mDefaultOffsetFunction = function; }
  const OvOffsetFunction& getDefaultOffsetFunction() const { return mDefaultOffsetFunction; }
  void setDefaultOffsetFunctionActivation(OvActivationState a) { setDefaultActivation(mDefaultOffsetActivation, a); }
  OvActivationState getDefaultOffsetFunctionActivation() const { return mDefaultOffsetActivation; }
  // Whether applying the default activation and the default offset function would change
  // nothing.
  bool holdsDefaultOffsetFunction() const
  {
    return mOffset == (mDefaultOffsetActivation == OvFoundation::eEnabled) &&
           mOffsetFunction.isApplied(mDefaultOffsetFunction);
  }

  // Switching the force sends nothing; it acts from the next setDepthFunction on.
  void setForceDepthFunction(const OvDepthFunction& function) { mForceDepthFunction = function; }
  const OvDepthFunction& getForceDepthFunction() const { return mForceDepthFunction; }
  void enableForceDepthFunction() { mForce = true; }
  void disableForceDepthFunction() { mForce = false; }
  bool isForceDepthFunctionEnabled() const { return mForce; }

private:
  OvTrackedBinding<OvDepthCanvasUnitState> mClearState;
  OvTrackedBinding<OvDepthFunction> mDepthFunction;
  int mLastDepthMask; // 0, 1, or -1 when unknown
  bool mDepthTest;
  OvActivationState mDefaultDepthActivation;
  OvDepthFunction mDefaultDepthFunction;
  OvTrackedBinding<OvOffsetFunction> mOffsetFunction;
  bool mOffset;
  OvActivationState mDefaultOffsetActivation;
  OvOffsetFunction mDefaultOffsetFunction;
  OvDepthCanvasUnitState mDefaultClearState;
  OvDepthCanvasUnitState mInvalidClearState;
  OvDepthFunction mInvalidDepthFunction;
  OvOffsetFunction mInvalidOffsetFunction;
  OvDepthFunction mForceDepthFunction;
  bool mForce;
};

} // namespace OvGraphics
