#include "Graphics2DPackage/Ov2DGroup.h"

#include "ObjectPackage/OvClassRegistration.h"

using namespace OvGraphics;

namespace OvApplication {

// The group publishes the node's methods and attributes through its parent type; its own
// type only creates an empty group by name.
OV_CLASS_DEFINITION(Ov2DGroup, "Ov2DGroup", Ov2DNode, 0)
{
  block.setFactory(&Ov2DGroup::factory);
}

} // namespace OvApplication
