#include "Graphics2DPackage/Ov2DIntersected.h"

#include "GraphicsPackage/OvClassRegistration.h"

namespace OvGraphics {

OV_GRAPHICS_CLASS_TYPE_ONLY(Ov2DIntersected)

// Pick results are made by the scene's pick, never by name.
void Ov2DIntersected::initializeType()
{
  if (msType != nullptr)
    return;
  OvIntersected::initializeClass();
  OvClassRegistration<Ov2DIntersected> reg(msType, "Ov2DIntersected", OvIntersected::msType, 0);
}

} // namespace OvGraphics
