#include "Graphics2DPackage/Ov2DScene.h"

#include "ObjectPackage/OvClassRegistration.h"

using namespace OvGraphics;

namespace OvApplication {

// Created by name, a scene makes and owns a graphics scene of its own.
OV_CLASS_DEFINITION(Ov2DScene, "Ov2DScene", Ov2DGroup, 0)
{
  block.setFactory(&Ov2DScene::factory);
}

} // namespace OvApplication
