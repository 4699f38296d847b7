/*
 * Runs a unit's OpenGL calls within a device-current scope, and skips them when the scope is not
 * usable.
 */
#include "GraphicsPackage/OvCanvasUnit.h"

#include "GraphicsPackage/OvCanvasSection.h"
#include "GraphicsPackage/Src/OvDeviceCurrentScope.h"

using namespace OvGraphics;

void OvCanvasUnit::sendOnDevice(const std::function<void()>& send) const
{
  Detail::OvDeviceCurrentScope scope(getCanvasSection().editGraphicsDevice());
  if (scope.isUsable())
    send();
}
