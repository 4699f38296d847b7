#include "MeshPackage/OvPrimitiveTools.h"

#include "ResourcePackage/OvBQOTree.h"
#include "ResourcePackage/OvPrimitive.h"

namespace OvGraphics {

bool generatePrimitiveRayIntersectAccelerator(OvPrimitive* primitive, uint32_t depth)
{
  if (primitive == nullptr)
    return false;
  OvBQOTree* tree = new OvBQOTree;
  // Held here until the primitive holds it, so that a failed build ends it.
  tree->addReference();
  const bool initialized = tree->initialize(*primitive, depth);
  if (initialized)
    tree->spatialize();
  primitive->setRayIntersectAccelerator(initialized ? tree : nullptr);
  tree->removeReference();
  return initialized;
}

} // namespace OvGraphics
