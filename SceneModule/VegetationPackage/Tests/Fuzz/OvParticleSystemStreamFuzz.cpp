#include "SceneTypesPackage/Tests/Fuzz/OvSceneStreamFuzzInput.h"

#include "ObjectPackage/OvExceptionHandler.h"
#include "VegetationPackage/OvFireParticleSystemNode.h"
#include "VegetationPackage/OvStandardParticleSystemNode.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Loads the input as an object file of particle-system nodes (fire and fire-zone nodes with
// their zone positions and attributes, standard nodes with their colour lists; K3 text when it
// opens with '<', K4 text when it opens with '{', K3 binary otherwise), runs every particle
// system read for a few updates and asks for its bound, then destroys what was read (other
// classes an input names included) as the scene graph's own target does. Reports go to a
// buffer that each input empties.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static std::stringbuf reports;
  static OvFoundation::OvExceptionHandler* const handler = [] {
    OvFuzzing::startEngine();
    OvFoundation::OvExceptionHandler* made = OvFoundation::OvExceptionHandler::create();
    made->setOutputStream(&reports);
    return made;
  }();
  const std::vector<OvFoundation::OvObject*> objects = OvFuzzing::loadSceneStreamInput(data, size);
  for (OvFoundation::OvObject* object : objects) {
    OvScene::OvParticleSystemNodeInterface* node = OvScene::OvParticleSystemNodeInterface::cast(object);
    if (node == nullptr)
      continue;
    // A read pool is kept small: the inputs choose the emission.
    if (auto* fire = OvScene::OvFireParticleSystemNode::cast(node))
      fire->setMaxNbParticles(1000);
    if (auto* zone = OvScene::OvFireZoneParticleSystemNode::cast(node))
      zone->setMaxNbParticles(1000);
    if (auto* standard = OvScene::OvStandardParticleSystemNode::cast(node))
      standard->setMaxNbParticles(1000);
    for (double time : {1.0, 1.5, 2.0})
      node->update(time);
    node->getBound();
  }
  OvFuzzing::destroySceneRoots(objects);
  handler->clear();
  reports.str(std::string());
  return 0;
}
