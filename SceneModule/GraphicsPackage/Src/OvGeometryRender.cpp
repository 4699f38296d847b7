// The geometry's drawing on a device, beside the device it draws with.
#include "ResourcePackage/OvGeometry.h"

#include "GraphicsPackage/OvGraphicsDevice.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvResourceManager.h"

using namespace OvGraphics;

// Tells the resource manager, when there is one, that the geometry is in use, then sets and draws
// its visible primitives in list order.
void OvGeometry::render(OvGraphicsDevice& device) const
{
  if (OvResourceManager* manager = OvResourceManager::get())
    manager->used(*this);
  for (const Entry& entry : mPrimitives)
    if (entry.visible) {
      device.editPrimitiveSection().setPrimitive(entry.primitive.get());
      device.drawPrimitive();
    }
}

// Follows render(), but a count of zero still sets each visible primitive on the device and only
// skips the draw.
void OvGeometry::renderInstanced(OvGraphicsDevice& device, unsigned count) const
{
  if (OvResourceManager* manager = OvResourceManager::get())
    manager->used(*this);
  for (const Entry& entry : mPrimitives)
    if (entry.visible) {
      device.editPrimitiveSection().setPrimitive(entry.primitive.get());
      if (count != 0)
        device.drawPrimitiveInstanced(count);
    }
}
