#pragma once

#include "GraphicsPackage/OvColorCanvasUnitState.h"
#include "GraphicsPackage/OvDepthCanvasUnitState.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvScissorFunction.h"
#include "GraphicsPackage/OvStencilCanvasUnitState.h"
#include "ViewPackage/OvView.h"

#include <cstdint>

namespace OvGraphics {
namespace Detail {

// Removes a graphics object from every device before dropping the holder's reference.
inline void releaseDeviceState(OvGraphicsObject* object)
{
  if (object == nullptr)
    return;
  object->removeFromGraphicsDevices();
  object->removeReference();
  object->destroy(true);
}

// What passes and views do before they draw: the view's viewport, projection and viewpoint go
// to the device, then, unless the clear order is 0, the canvas units take the given states and
// are cleared (inside the viewport only with scissorArea).
inline void applyViewAndClear(OvGraphicsDevice& device, const OvView& view, uint32_t clearOrder, bool scissorArea,
                              const OvColorCanvasUnitState& color, const OvDepthCanvasUnitState& depth,
                              const OvStencilCanvasUnitState& stencil)
{
  device.setViewport(view.getViewport());
  device.setProjection(view.getProjection());
  device.setViewpoint(view.getViewpoint());
  if (clearOrder == 0)
    return;
  OvScissorFunction* scissor = new OvScissorFunction(view.getViewport().getArea());
  scissor->addReference();
  if (scissorArea) {
    device.enableScissorFunction();
    device.setScissorFunction(*scissor);
  }
  device.setColorUnitState(color);
  device.setDepthUnitState(depth);
  device.setStencilUnitState(stencil);
  device.clear(clearOrder == OvGraphicsDevice::cDefaultClearOrder ? device.getDefaultClearOrder() : clearOrder);
  if (scissorArea)
    device.disableScissorFunction();
  releaseDeviceState(scissor);
}

} // namespace Detail
} // namespace OvGraphics
