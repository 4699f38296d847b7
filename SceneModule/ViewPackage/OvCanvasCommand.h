/*
 * Gathers the settings that prepare a canvas and applies them to a device each time render is
 * called. The setters only store pointers, activations and flags, so a change shows at the next
 * render, not at once. As render is const and no field is mutable, rendering uses nothing up: the
 * settings hold from frame to frame until a setter changes them. Every pointer starts null.
 */
#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "AnimationPackage/OvActivationState.h"
#include "ViewPackage/OvGraphicsCommand.h"

#include <cstdint>

namespace OvGraphics {

class OvColorCanvasUnitState;
class OvDepthCanvasUnitState;
class OvScissorFunction;
class OvStencilCanvasUnitState;
class OvStencilFunction;

// Prepares the canvas around the drawing of a pass or view: swaps the buffers when asked,
// applies scissor and stencil by their activations, the three canvas-unit states, then clears.
// The pointed states are not owned and must outlive every frame that renders the command.
class OV_SCENE_API OvCanvasCommand : public OvGraphicsCommand
{
  OV_CLASS_REGISTRATION(OvCanvasCommand)

  OvCanvasCommand() = default;
  // Copies are shallow: both commands then point to the same states, so an edit to a shared state
  // shows through both, while activations, clear order and swap flag are separate from then on.
  OvCanvasCommand(const OvCanvasCommand& other) = default;
  OvCanvasCommand& operator=(const OvCanvasCommand& other) = default;

  void render(OvGraphicsDevice& device) const override;

  const OvColorCanvasUnitState* getColorCanvasUnitState() const { return mColorCanvasUnitState; }
  // Hands out the same pointer to const as the getter, so a caller can replace the state through
  // the setter but not alter it from here.
  const OvColorCanvasUnitState* editColorCanvasUnitState() { return mColorCanvasUnitState; }
  void setColorCanvasUnitState(const OvColorCanvasUnitState* state) { mColorCanvasUnitState = state; }
  const OvDepthCanvasUnitState* getDepthCanvasUnitState() const { return mDepthCanvasUnitState; }
  const OvDepthCanvasUnitState* editDepthCanvasUnitState() { return mDepthCanvasUnitState; }
  void setDepthCanvasUnitState(const OvDepthCanvasUnitState* state) { mDepthCanvasUnitState = state; }
  const OvStencilCanvasUnitState* getStencilCanvasUnitState() const { return mStencilCanvasUnitState; }
  const OvStencilCanvasUnitState* editStencilCanvasUnitState() { return mStencilCanvasUnitState; }
  void setStencilCanvasUnitState(const OvStencilCanvasUnitState* state) { mStencilCanvasUnitState = state; }

  const OvStencilFunction* getStencilFunction() const { return mStencilFunction; }
  // Leaves the activation untouched; a caller that wants both changed must set both.
  void setStencilFunction(const OvStencilFunction* function) { mStencilFunction = function; }
  OvFoundation::OvActivationState getStencilFunctionActivation() const { return mStencilFunctionActivation; }
  void setStencilFunctionActivation(OvFoundation::OvActivationState a) { mStencilFunctionActivation = a; }
  const OvScissorFunction* getScissorFunction() const { return mScissorFunction; }
  void setScissorFunction(const OvScissorFunction* function) { mScissorFunction = function; }
  OvFoundation::OvActivationState getScissorFunctionActivation() const { return mScissorFunctionActivation; }
  void setScissorFunctionActivation(OvFoundation::OvActivationState a) { mScissorFunctionActivation = a; }

  // 1 colour, 2 depth, 4 stencil; 0 clears nothing; cDefaultClearOrder the device's default.
  uint32_t getClearOrder() const { return mClearOrder; }
  // Replaces the whole mask, and the bits are not checked: 5 asks for colour and stencil (1 + 4),
  // and a later 2 asks for depth only.
  void setClearOrder(uint32_t order) { mClearOrder = order; }

  // Holds for every later render, not just the next one, until it is turned off.
  void enableSwap() { mSwapEnabled = true; }
  void disableSwap() { mSwapEnabled = false; }
  void setSwapEnabled(bool enabled) { mSwapEnabled = enabled; }
  bool isSwapEnabled() const { return mSwapEnabled; }

private:
  const OvColorCanvasUnitState* mColorCanvasUnitState = nullptr;
  const OvDepthCanvasUnitState* mDepthCanvasUnitState = nullptr;
  const OvStencilCanvasUnitState* mStencilCanvasUnitState = nullptr;
  const OvStencilFunction* mStencilFunction = nullptr;
  // Both activations start at the default value, so setting a function does not by itself mark it
  // enabled.
  OvFoundation::OvActivationState mStencilFunctionActivation = OvFoundation::eDefaultActivation;
  const OvScissorFunction* mScissorFunction = nullptr;
  OvFoundation::OvActivationState mScissorFunctionActivation = OvFoundation::eDefaultActivation;
  uint32_t mClearOrder = 0;
  bool mSwapEnabled = false;
};

} // namespace OvGraphics
