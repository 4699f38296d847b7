#pragma once

#include "AnimationPackage/OvActivationState.h"
#include "GraphicsPackage/OvCanvasUnit.h"
#include "GraphicsPackage/OvStencilCanvasUnitState.h"
#include "GraphicsPackage/OvStencilFunction.h"

namespace OvGraphics {

// The unit of the stencil buffer: clear value, stencil test switch and stencil function.
// It remembers the objects it applied last with their versions and sends only what differs
// from an applied object that is unchanged since. Owns its default and marker objects,
// never the applied ones: a caller keeps an applied object alive until it is set aside or
// destroyed (destruction takes it out of the unit). The marker objects stand for "OpenGL's
// values are unknown": the next request after them sends every value.
class OV_SCENE_API OvStencilCanvasUnit : public OvCanvasUnit
{
public:
  typedef OvFoundation::OvActivationState OvActivationState;

  explicit OvStencilCanvasUnit(OvCanvasSection& section);
  ~OvStencilCanvasUnit() override;

  // Resets the default function and activation, marks the test off and OpenGL's values
  // unknown; sends nothing.
  void initialize() override;
  // Forgets the applied objects.
  void finalize() override;
  // Assumes OpenGL holds the defaults (a new context); sends nothing.
  void removeState() override;
  // Sends the applied clear value and the default function in full, then the switch.
  void synchronizeState() override;

  // The clean-up hooks of a destroyed object: true when it was applied. The unit then
  // applies its default in its place, so that it never refers to a dead object; a destroyed
  // function also leaves the test switched on, sent along with the default function.
  virtual bool removeStencilCanvasUnitStateObject(const OvGraphicsObject& object);
  virtual bool removeStencilFunctionObject(const OvGraphicsObject& object);

  void setState(const OvStencilCanvasUnitState& state);
  // Null only before initialisation or after finalisation.
  const OvStencilCanvasUnitState* getState() const { return mState.object; }

  void setStencilFunction(const OvStencilFunction& function);
  // Null only before initialisation or after finalisation.
  const OvStencilFunction* getStencilFunction() const { return mFunction.object; }
  // The stencil writing mask OpenGL holds: the tracked function's while it is unchanged since
  // it was sent; false when the unit cannot know it.
  bool getHeldWritingMask(uint32_t& mask) const
  {
    if (!mFunction.isIntact() || mFunction.object == &mMarkerFunction)
      return false;
    mask = mFunction.object->getWritingMask();
    return true;
  }

  void enableStencilFunction();
  void disableStencilFunction();
  void setStencilFunctionEnabled(bool enabled) { enabled ? enableStencilFunction() : disableStencilFunction(); }
  bool isStencilFunctionEnabled() const { return mTest; }
  // eEnabled or eDisabled, after the switch the unit believes in.
  OvActivationState getStencilFunctionActivation() const
  {
    return mTest ? OvFoundation::eEnabled : OvFoundation::eDisabled;
  }
  // eDefaultActivation switches to the default activation and applies the default function.
  void setStencilFunctionActivation(OvActivationState activation);
  OvActivationState getDefaultStencilFunctionActivation() const { return mDefaultActivation; }
  // eDefaultActivation is ignored.
  void setDefaultStencilFunctionActivation(OvActivationState activation);
  const OvStencilFunction& getDefaultStencilFunction() const { return mDefaultFunction; }
  // Assigns into the owned default (its version rises); sends nothing.
  void setDefaultStencilFunction(const OvStencilFunction& function) { mDefaultFunction = function; }

  // The OpenGL enumerations of the stencil function and operation values; GL_ALWAYS and
  // GL_KEEP for values outside the enumerations.
  static uint32_t getGLFunction(OvStencilFunction::OvStencilFunc function);
  static uint32_t getGLOperation(OvStencilFunction::OvStencilOp operation);

protected:
  OvStencilCanvasUnit(const OvStencilCanvasUnit& other);

private:
  OvTrackedBinding<OvStencilCanvasUnitState> mState;
  OvTrackedBinding<OvStencilFunction> mFunction;
  bool mTest;
  OvActivationState mDefaultActivation;
  // Destroyed in reverse order: marker function, marker state, default state, default function.
  OvStencilFunction mDefaultFunction;
  OvStencilCanvasUnitState mDefaultState;
  OvStencilCanvasUnitState mMarkerState;
  OvStencilFunction mMarkerFunction;
};

} // namespace OvGraphics
