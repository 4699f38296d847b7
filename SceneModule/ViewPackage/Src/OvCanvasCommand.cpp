/*
 * Applies a command's canvas settings to a device: an optional swap, the scissor and stencil
 * functions, whole unit states, and last a clear. Settings held by pointer are skipped when null.
 */
#include "ViewPackage/OvCanvasCommand.h"

#include "ObjectPackage/OvType.h"
#include "GraphicsPackage/OvGraphicsDevice.h"

namespace OvGraphics {

void OvCanvasCommand::render(OvGraphicsDevice& device) const
{
  if (mSwapEnabled)
    device.swapCanvas();
  OvCanvasSection& canvas = device.editCanvasSection();

  OvColorCanvasUnit& color = canvas.editColorUnit();
  switch (mScissorFunctionActivation) {
  case OvFoundation::eEnabled:
    color.enableScissorFunction();
    // Without a function of its own, the command enables scissoring with the one the unit already
    // has.
    if (mScissorFunction != nullptr)
      color.setScissorFunction(*mScissorFunction);
    break;
  case OvFoundation::eDisabled:
    color.disableScissorFunction();
    break;
  default:
    // Neither enabled nor disabled: activation and function both return to the unit's defaults,
    // and mScissorFunction is ignored.
    color.setScissorFunctionActivation(color.getDefaultScissorFunctionActivation());
    color.setScissorFunction(color.getDefaultScissorFunction());
    break;
  }

  OvStencilCanvasUnit& stencil = canvas.editStencilUnit();
  switch (mStencilFunctionActivation) {
  case OvFoundation::eEnabled:
    stencil.enableStencilFunction();
    if (mStencilFunction != nullptr)
      stencil.setStencilFunction(*mStencilFunction);
    break;
  case OvFoundation::eDisabled:
    stencil.disableStencilFunction();
    break;
  default:
    stencil.setStencilFunctionActivation(stencil.getDefaultStencilFunctionActivation());
    stencil.setStencilFunction(stencil.getDefaultStencilFunction());
    break;
  }

  // Applied after the functions above, so a state may replace what they set.
  if (mColorCanvasUnitState != nullptr)
    color.setState(*mColorCanvasUnitState);
  if (mDepthCanvasUnitState != nullptr)
    canvas.editDepthUnit().setState(*mDepthCanvasUnitState);
  if (mStencilCanvasUnitState != nullptr)
    stencil.setState(*mStencilCanvasUnitState);

  // Zero means no clear, and cDefaultClearOrder stands for the device's own default. Clearing last
  // makes it run under the state just set.
  if (mClearOrder != 0)
    canvas.clear(mClearOrder == OvGraphicsDevice::cDefaultClearOrder ? device.getDefaultClearOrder() : mClearOrder);
}

OV_CLASS_DEFINITION(OvCanvasCommand, "OvCanvasCommand", OvGraphicsCommand, 0)
{
  block.setFactory();
  block.constructor<>();
}

} // namespace OvGraphics
