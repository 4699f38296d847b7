#include "GraphicsPackage/OvGraphicsObject.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "SceneGraphPackage/OvNodeExtension.h"
#include "ScenePassPackage/OvDecal.h"
#include "ScenePassPackage/OvDecalManager.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "SystemPackage/OvModuleManager.h"
#include "VegetationPackage/OvFireParticleSystemNode.h"
#include "VegetationPackage/OvStandardParticleSystemNode.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Loads the input as an object file of particle-system nodes (fire and fire-zone nodes with
// their zone positions and attributes, standard nodes with their colour lists; K3 text when it opens with '<', K3 binary otherwise),
// runs every particle system read for a few updates and asks for its bound, then destroys
// what was read (other classes an input names included). Reports go to a buffer that each
// input empties.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static std::stringbuf reports;
  static OvFoundation::OvExceptionHandler* const handler = [] {
    Ov::initialize();
    OvFoundation::OvExceptionHandler* made = OvFoundation::OvExceptionHandler::create();
    made->setOutputStream(&reports);
    return made;
  }();
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios_base::in);
  std::vector<OvFoundation::OvObject*> objects;
  if (size > 0 && data[0] == '<') {
    OvFoundation::OvK3TextStream stream(&buffer);
    stream.load("", objects, nullptr);
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.load("", objects, nullptr);
  }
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
  // Everything is decided before anything is destroyed, as the scene graph's own target does:
  // each tree once through its top, graphics objects after the trees, counted objects with
  // their last holder, the rest directly.
  std::set<OvScene::OvNodeInterface*> trees;
  std::set<OvFoundation::OvObject*> others;
  std::vector<OvGraphics::OvGraphicsObject*> held;
  std::set<OvGraphics::OvGraphicsObject*> seenHeld;
  for (OvFoundation::OvObject* object : objects) {
    if (object == nullptr)
      continue;
    if (OvScene::OvNodeInterface* node = OvScene::OvNodeInterface::cast(object)) {
      OvScene::OvNodeInterface* top = node->editTopDecorator();
      OvScene::OvNodeInterface* reference = node->editReference();
      if (top != nullptr && top->getParent() == nullptr)
        trees.insert(reference != nullptr ? reference : top);
      continue;
    }
    if (OvGraphics::OvGraphicsObject* graphics = dynamic_cast<OvGraphics::OvGraphicsObject*>(object)) {
      if (seenHeld.insert(graphics).second) {
        graphics->addReference();
        held.push_back(graphics);
      }
      continue;
    }
    if (OvScene::OvDecalManager* manager = OvScene::OvDecalManager::cast(object))
      for (OvScene::OvDecal* decal : manager->getDecals()) {
        OvScene::OvNodeInterface* top = decal->editTopDecorator();
        if (top != nullptr && top->getParent() == nullptr)
          trees.insert(decal);
      }
    if (OvScene::OvNodeExtension* extension = OvScene::OvNodeExtension::cast(object))
      if (extension->getExtendedNode() != nullptr)
        continue;
    const OvFoundation::OvReferenceCounted* counted = dynamic_cast<const OvFoundation::OvReferenceCounted*>(object);
    if (counted == nullptr || counted->getNbReferences() == 0)
      others.insert(object);
  }
  for (OvScene::OvNodeInterface* tree : trees)
    tree->destroy(true);
  for (OvFoundation::OvObject* object : others)
    object->destroy();
  for (OvGraphics::OvGraphicsObject* graphics : held) {
    const OvFoundation::OvGuardedObject alive(graphics);
    graphics->removeReference();
    if (alive)
      graphics->destroy(true);
  }
  if (OvFoundation::OvMainTaskManager::msInstance != nullptr)
    OvFoundation::OvMainTaskManager::msInstance->update();
  handler->clear();
  reports.str(std::string());
  return 0;
}
