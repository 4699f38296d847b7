#pragma once

#include "GraphicsPackage/OvAlphaFunction.h"
#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvCanvasUnit.h"
#include "GraphicsPackage/OvColorCanvasUnitState.h"
#include "GraphicsPackage/OvColorFunction.h"
#include "GraphicsPackage/OvFogFunction.h"
#include "GraphicsPackage/OvScissorFunction.h"
#include "AnimationPackage/OvActivationState.h"
#include "MathPackage/OvColor.h"

namespace OvGraphics {

// The unit of the colour buffer: clear colour, alpha test, alpha to coverage, blending, fog,
// scissor test and colour write mask. Owns its default and invalid objects, never the
// tracked ones; the tracked objects leave the unit through the clean-up hooks when they die.
class OV_SCENE_API OvColorCanvasUnit : public OvCanvasUnit
{
public:
  typedef OvFoundation::OvActivationState OvActivationState;

  explicit OvColorCanvasUnit(OvCanvasSection& section);
  ~OvColorCanvasUnit() override;

  void initialize() override;
  void finalize() override;
  void removeState() override;
  void synchronizeState() override;

  // Clean-up hooks: true when the destroyed object was tracked (the tracking then moves to
  // the invalid object), false and nothing changed otherwise.
  virtual bool removeColorCanvasUnitStateObject(const OvGraphicsObject& object);
  virtual bool removeAlphaFunctionObject(const OvGraphicsObject& object);
  virtual bool removeBlendFunctionObject(const OvGraphicsObject& object);
  virtual bool removeFogFunctionObject(const OvGraphicsObject& object);
  virtual bool removeScissorFunctionObject(const OvGraphicsObject& object);
  virtual bool removeColorFunctionObject(const OvGraphicsObject& object);

  void setState(const OvColorCanvasUnitState& state);
  const OvColorCanvasUnitState& getState() const { return *mClearState.object; }

  void setAlphaFunction(const OvAlphaFunction& function);
  const OvAlphaFunction& getAlphaFunction() const { return *mAlphaFunction.object; }
  void enableAlphaFunction();
  void disableAlphaFunction();
  void setAlphaFunctionEnabled(bool enabled) { enabled ? enableAlphaFunction() : disableAlphaFunction(); }
  bool isAlphaFunctionEnabled() const { return mAlphaTest; }
  void setAlphaFunctionActivation(OvActivationState activation);
  OvActivationState getAlphaFunctionActivation() const { return activationOf(mAlphaTest); }
  void setDefaultAlphaFunction(const OvAlphaFunction& function) { mDefaultAlphaFunction = function; }
  const OvAlphaFunction& getDefaultAlphaFunction() const { return mDefaultAlphaFunction; }
  void setDefaultAlphaFunctionActivation(OvActivationState a) { setDefaultActivation(mDefaultAlphaActivation, a); }
  OvActivationState getDefaultAlphaFunctionActivation() const { return mDefaultAlphaActivation; }
  // Whether applying the default activation and the default function would change nothing:
  // the default switch is the one set and the default function the one applied, unchanged.
  bool holdsDefaultAlphaFunction() const
  {
    return mAlphaTest == (mDefaultAlphaActivation == OvFoundation::eEnabled) &&
           mAlphaFunction.isApplied(mDefaultAlphaFunction);
  }

  void enableAlphaToCoverage();
  void disableAlphaToCoverage();
  void setAlphaToCoverageEnabled(bool enabled) { enabled ? enableAlphaToCoverage() : disableAlphaToCoverage(); }
  bool isAlphaToCoverageEnabled() const { return mAlphaToCoverage; }
  void setAlphaToCoverageActivation(OvActivationState activation);
  OvActivationState getAlphaToCoverageActivation() const { return activationOf(mAlphaToCoverage); }
  void setDefaultAlphaToCoverageActivation(OvActivationState a)
  {
    setDefaultActivation(mDefaultAlphaToCoverageActivation, a);
  }
  OvActivationState getDefaultAlphaToCoverageActivation() const { return mDefaultAlphaToCoverageActivation; }

  void setBlendFunction(const OvBlendFunction& function);
  const OvBlendFunction& getBlendFunction() const { return *mBlendFunction.object; }
  void enableBlendFunction();
  void disableBlendFunction();
  void setBlendFunctionEnabled(bool enabled) { enabled ? enableBlendFunction() : disableBlendFunction(); }
  bool isBlendFunctionEnabled() const { return mBlend; }
  void setBlendFunctionActivation(OvActivationState activation);
  OvActivationState getBlendFunctionActivation() const { return activationOf(mBlend); }
  void setDefaultBlendFunction(const OvBlendFunction& function) { mDefaultBlendFunction = function; }
  const OvBlendFunction& getDefaultBlendFunction() const { return mDefaultBlendFunction; }
  void setDefaultBlendFunctionActivation(OvActivationState a) { setDefaultActivation(mDefaultBlendActivation, a); }
  OvActivationState getDefaultBlendFunctionActivation() const { return mDefaultBlendActivation; }
  // Whether setBlendFunctionActivation(eDefaultActivation) would change nothing.
  bool holdsDefaultBlendFunction() const
  {
    return (mDefaultBlendActivation == OvFoundation::eEnabled
                ? mBlend
                : mDefaultBlendActivation == OvFoundation::eDisabled && !mBlend) &&
           mBlendFunction.isApplied(mDefaultBlendFunction);
  }

  void setFogFunction(const OvFogFunction& function);
  const OvFogFunction& getFogFunction() const { return *mFogFunction.object; }
  void enableFogFunction();
  void disableFogFunction();
  void setFogFunctionEnabled(bool enabled) { enabled ? enableFogFunction() : disableFogFunction(); }
  bool isFogFunctionEnabled() const { return mFog; }
  void setFogFunctionActivation(OvActivationState activation);
  OvActivationState getFogFunctionActivation() const { return activationOf(mFog); }
  void setDefaultFogFunction(const OvFogFunction& function) { mDefaultFogFunction = function; }
  const OvFogFunction& getDefaultFogFunction() const { return mDefaultFogFunction; }
  void setDefaultFogFunctionActivation(OvActivationState a) { setDefaultActivation(mDefaultFogActivation, a); }
  OvActivationState getDefaultFogFunctionActivation() const { return mDefaultFogActivation; }

  void setScissorFunction(const OvScissorFunction& function);
  const OvScissorFunction& getScissorFunction() const { return *mScissorFunction.object; }
  void enableScissorFunction();
  void disableScissorFunction();
  void setScissorFunctionEnabled(bool enabled) { enabled ? enableScissorFunction() : disableScissorFunction(); }
  bool isScissorFunctionEnabled() const { return mScissor; }
  void setScissorFunctionActivation(OvActivationState activation);
  OvActivationState getScissorFunctionActivation() const { return activationOf(mScissor); }
  void setDefaultScissorFunction(const OvScissorFunction& function) { mDefaultScissorFunction = function; }
  const OvScissorFunction& getDefaultScissorFunction() const { return mDefaultScissorFunction; }
  void setDefaultScissorFunctionActivation(OvActivationState a) { setDefaultActivation(mDefaultScissorActivation, a); }
  OvActivationState getDefaultScissorFunctionActivation() const { return mDefaultScissorActivation; }

  void setColorFunction(const OvColorFunction& function);
  // Null only before the unit is initialised or after it is finalised.
  const OvColorFunction* getTrackedColorFunction() const { return mColorFunction.object; }
  const OvColorFunction& getColorFunction() const { return *mColorFunction.object; }
  // The colour function's flag switches no OpenGL capability.
  void enableColorFunction() { mColorFunctionFlag = true; }
  void disableColorFunction() { mColorFunctionFlag = false; }
  void setColorFunctionEnabled(bool enabled) { mColorFunctionFlag = enabled; }
  bool isColorFunctionEnabled() const { return mColorFunctionFlag; }
  void setColorFunctionActivation(OvActivationState activation);
  OvActivationState getColorFunctionActivation() const { return activationOf(mColorFunctionFlag); }
  void setDefaultColorFunction(const OvColorFunction& function) { mDefaultColorFunction = function; }
  const OvColorFunction& getDefaultColorFunction() const { return mDefaultColorFunction; }
  void setDefaultColorFunctionActivation(OvActivationState a) { setDefaultActivation(mDefaultColorActivation, a); }
  OvActivationState getDefaultColorFunctionActivation() const { return mDefaultColorActivation; }
  // Whether applying the default activation and the default function would change nothing.
  bool holdsDefaultColorFunction() const
  {
    return mColorFunctionFlag == (mDefaultColorActivation == OvFoundation::eEnabled) &&
           mColorFunction.isApplied(mDefaultColorFunction);
  }

  // A writing mask that OpenGL takes in place of every colour function's own while the force
  // is on (a pass that draws depths only writes no colour). Switching it on or off sends the
  // mask OpenGL is to hold from then on; the functions set meanwhile stay tracked as set.
  void enableForceWritingMask(unsigned mask);
  void disableForceWritingMask();
  bool isForceWritingMaskEnabled() const { return mForceWritingMask; }
  // The writing mask OpenGL holds: the forced one while the force is on, else the mask of the
  // tracked function while it is unchanged since it was sent. False when the unit cannot know
  // (no function tracked, or the tracked one changed after it was sent).
  bool getHeldWritingMask(unsigned& mask) const;
  // Opens every channel, for a clear or an image drawn onto the canvas, unless OpenGL is known
  // to write them all; true when it sent the mask, with in `restore` the mask to send back
  // after: the one OpenGL held, or the tracked function's when the unit cannot know it.
  bool openWritingMask(unsigned& restore) const;

  // Sends glColorMask for a writing mask.
  static void sendColorMask(unsigned mask);

protected:
  typedef void (*OvBlendSetter)(const OvBlendFunction&, const OvColorCanvasUnit&);
  static void setInternalBlendFunctionGL11(const OvBlendFunction& function, const OvColorCanvasUnit& unit);
  static void setInternalBlendFunctionGL12(const OvBlendFunction& function, const OvColorCanvasUnit& unit);

private:
  OvBlendSetter mBlendSetter;
  OvTrackedBinding<OvColorCanvasUnitState> mClearState;
  OvTrackedBinding<OvAlphaFunction> mAlphaFunction;
  bool mAlphaTest;
  OvActivationState mDefaultAlphaActivation;
  OvAlphaFunction mDefaultAlphaFunction;
  bool mAlphaToCoverage;
  OvActivationState mDefaultAlphaToCoverageActivation;
  OvTrackedBinding<OvBlendFunction> mBlendFunction;
  // The constant colour OpenGL holds, known once the unit has sent it since the device's
  // state was last taken over or rewritten. Functions that use no constant factor leave it
  // unsent, so the tracked function's colour does not tell it.
  mutable OvFoundation::OvColor mSentBlendColor;
  mutable bool mBlendColorKnown;
  bool mBlend;
  OvActivationState mDefaultBlendActivation;
  OvBlendFunction mDefaultBlendFunction;
  OvTrackedBinding<OvFogFunction> mFogFunction;
  bool mFog;
  OvActivationState mDefaultFogActivation;
  OvFogFunction mDefaultFogFunction;
  OvTrackedBinding<OvScissorFunction> mScissorFunction;
  bool mScissor;
  OvActivationState mDefaultScissorActivation;
  OvScissorFunction mDefaultScissorFunction;
  OvTrackedBinding<OvColorFunction> mColorFunction;
  bool mColorFunctionFlag;
  OvActivationState mDefaultColorActivation;
  OvColorFunction mDefaultColorFunction;
  bool mForceWritingMask = false;
  unsigned mForcedWritingMask = 0;
  OvColorCanvasUnitState mDefaultClearState;
  OvColorCanvasUnitState mInvalidClearState;
  OvAlphaFunction mInvalidAlphaFunction;
  OvBlendFunction mInvalidBlendFunction;
  OvFogFunction mInvalidFogFunction;
  OvScissorFunction mInvalidScissorFunction;
  OvColorFunction mInvalidColorFunction;
  // The values of a tracked fog function that was destroyed while OpenGL still held them:
  // programs that read the fog settings keep reading what was applied.
  OvFogFunction mReleasedFogFunction;
};

} // namespace OvGraphics
