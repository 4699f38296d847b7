#include "Graphics2DPackage/Ov2DProxy.h"

#include "ObjectPackage/OvClassRegistration.h"

using namespace OvGraphics;

namespace OvApplication {

// Created by name, a proxy wraps no Qt item.
OV_CLASS_DEFINITION(Ov2DProxy, "Ov2DProxy", Ov2DNode, 0)
{
  block.setFactory(&Ov2DProxy::factory);
}

} // namespace OvApplication
