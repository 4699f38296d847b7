#pragma once

#include "GraphicsPackage/OvColorCanvasUnitState.h"
#include "GraphicsPackage/OvDepthCanvasUnitState.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvScissorFunction.h"
#include "GraphicsPackage/OvStencilCanvasUnitState.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ViewPackage/OvView.h"

#include <cstdint>

namespace OvGraphics {
namespace Detail {

// Removes a held graphics object from every device, then gives the holder's reference back.
template <class T> void releaseDeviceState(OvGraphicsObjectPointer<T>& held)
{
  if (held != nullptr)
    held->removeFromGraphicsDevices();
  held = nullptr;
}

// What passes and views do before they draw: the view's viewport, projection and viewpoint go
// to the device, then, unless the clear order is 0, the canvas units take the given states and
// are cleared (inside the viewport only with scissorArea; without it the scissor is off).
inline void applyViewAndClear(OvGraphicsDevice& device, const OvView& view, uint32_t clearOrder, bool scissorArea,
                              const OvColorCanvasUnitState& color, const OvDepthCanvasUnitState& depth,
                              const OvStencilCanvasUnitState& stencil)
{
  device.setViewport(view.getViewport());
  device.setProjection(view.getProjection());
  device.setViewpoint(view.getViewpoint());
  // A scissor left on by whatever drew before (a pipe pass switches its scissor off only at
  // its pipe's next flush) would clip this clear and the drawing after it.
  if (!scissorArea)
    device.disableScissorFunction();
  if (clearOrder == 0)
    return;
  OvGraphicsObjectPointer<OvScissorFunction> scissor(new OvScissorFunction(view.getViewport().getArea()));
  if (scissorArea) {
    device.enableScissorFunction();
    device.setScissorFunction(*scissor);
  }
  device.setColorUnitState(color);
  device.setDepthUnitState(depth);
  device.setStencilUnitState(stencil);
  device.clear(clearOrder == OvGraphicsDevice::cDefaultClearOrder ? device.getDefaultClearOrder() : clearOrder);
  // The temporary goes first: a device that drops a scissor function it tracks switches the
  // scissor test on, which would clip every later clear and draw to this viewport.
  releaseDeviceState(scissor);
  if (scissorArea)
    device.disableScissorFunction();
}

} // namespace Detail
} // namespace OvGraphics
