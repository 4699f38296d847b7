#include "Graphics2DPackage/Ov2DProxy.h"

#include "GraphicsPackage/OvClassRegistration.h"

namespace OvGraphics {

OV_GRAPHICS_CLASS_TYPE_ONLY(Ov2DProxy)

// Created by name, a proxy wraps no Qt item.
void Ov2DProxy::initializeType()
{
  if (msType != nullptr)
    return;
  Ov2DNode::initializeType();
  OvClassRegistration<Ov2DProxy> reg(msType, "Ov2DProxy", Ov2DNode::msType, 0);
  reg.setFactory(&Ov2DProxy::factory);
}

} // namespace OvGraphics
