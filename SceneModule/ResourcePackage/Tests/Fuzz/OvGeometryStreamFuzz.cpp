#include "ObjectPackage/OvObject.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvResourceManager.h"
#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Loads the input as a K3 object file (text when it starts with '<', else binary): geometries
// read their primitive arrays from it. Every primitive a geometry holds is counted as held,
// and the bound can be evaluated.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadK3Input(data, size);
  const std::vector<OvGraphics::OvGraphicsObject*> held = OvFuzzing::holdRoots(objects);
  for (OvGraphics::OvGraphicsObject* object : held) {
    const OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::cast(object);
    if (geometry == nullptr)
      continue;
    for (unsigned i = 0; i < geometry->getNbPrimitives(); ++i)
      if (geometry->getPrimitive(i) == nullptr || geometry->getPrimitive(i)->getNbReferences() < 1)
        __builtin_trap();
    (void)geometry->getBound();
    (void)geometry->getNbTriangles();
  }
  OvFuzzing::releaseRoots(held);
  // Geometries named by URL wait in the resource manager until they are let go.
  if (OvGraphics::OvResourceManager* manager = OvGraphics::OvResourceManager::get())
    manager->update();
  return 0;
}
