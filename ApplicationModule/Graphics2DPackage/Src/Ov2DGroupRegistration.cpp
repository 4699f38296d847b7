#include "Graphics2DPackage/Ov2DGroup.h"

#include "GraphicsPackage/OvClassRegistration.h"

namespace OvGraphics {

OV_GRAPHICS_CLASS_TYPE_ONLY(Ov2DGroup)

// The group publishes the node's methods and attributes through its parent type; its own
// type only creates an empty group by name.
void Ov2DGroup::initializeType()
{
  if (msType != nullptr)
    return;
  Ov2DNode::initializeType();
  OvClassRegistration<Ov2DGroup> reg(msType, "Ov2DGroup", Ov2DNode::msType, 0);
  reg.setFactory(&Ov2DGroup::factory);
}

} // namespace OvGraphics
