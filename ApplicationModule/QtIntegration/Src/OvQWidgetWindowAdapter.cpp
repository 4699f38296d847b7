/*
 * Destroys a window's graphics device through the device manager, and does nothing unless canvas,
 * device and manager all exist.
 */
#include "QtIntegration/OvQWidgetWindowAdapter.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"

namespace OvApplication {
namespace Detail {

void destroyManagedDevice(OvGraphics::OvWindow& window)
{
  OvGraphics::OvCanvas* canvas = window.editCanvas();
  OvGraphics::OvGraphicsDevice* device = window.editGraphicsDevice();
  if (canvas != nullptr && device != nullptr && OvGraphics::OvGraphicsDeviceManager::get() != nullptr) {
    // Detached first, so that the canvas does not keep a destroyed device.
    canvas->setGraphicsDevice(nullptr);
    OvGraphics::OvGraphicsDeviceManager::get()->destroyDevice(*device);
  }
}

} // namespace Detail
} // namespace OvApplication
