#include "Graphics2DPackage/Ov2DScene.h"

#include "GraphicsPackage/OvClassRegistration.h"

namespace OvGraphics {

OV_GRAPHICS_CLASS_TYPE_ONLY(Ov2DScene)

// Created by name, a scene makes and owns a graphics scene of its own.
void Ov2DScene::initializeType()
{
  if (msType != nullptr)
    return;
  Ov2DGroup::initializeType();
  OvClassRegistration<Ov2DScene> reg(msType, "Ov2DScene", Ov2DGroup::msType, 0);
  reg.setFactory(&Ov2DScene::factory);
}

} // namespace OvGraphics
