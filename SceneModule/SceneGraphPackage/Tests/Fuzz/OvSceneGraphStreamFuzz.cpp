#include "SceneGraphPackage/OvNodeExtension.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvDecal.h"
#include "ScenePassPackage/OvDecalManager.h"

#include "GraphicsPackage/OvGraphicsObject.h"
#include "ObjectPackage/OvGuardedObject.h"

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "SystemPackage/OvModuleManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Loads the input as an object file holding nodes, groups, decorators (level-of-detail groups
// with their switchers, switches with their presets and node information decorators among
// them), shape modifiers (the opacity modifier among them), cache group references, node extensions and
// the scene's leaves (shape, skinning, camera, light, shadow light and sound nodes, text and
// shadow-caster and collision decorators, shape deformation controllers, flat decals and decal managers; K3 text when it opens with '<', K3
// binary otherwise), then destroys
// what was read: each tree once, through a node that no group holds; graphics objects (a
// geometry, a shader) after the trees, once the trees have let go of them; other objects unless
// something holds them.

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  static bool initialized = false;
  if (!initialized) {
    Ov::initialize();
    initialized = true;
  }
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios_base::in);
  std::vector<OvFoundation::OvObject*> objects;
  if (size > 0 && data[0] == '<') {
    OvFoundation::OvK3TextStream stream(&buffer);
    stream.load("", objects, nullptr);
  } else {
    OvFoundation::OvK3BinaryStream stream(&buffer);
    stream.load("", objects, nullptr);
  }
  // Everything is decided before anything is destroyed: a tree ends with all it holds.
  std::set<OvScene::OvNodeInterface*> trees;
  std::set<OvFoundation::OvObject*> others;
  // A root geometry may also be a shape's: the root's reference keeps it through the trees' end.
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
    // A decal manager holds its decals without owning them: those in no group end here.
    if (OvScene::OvDecalManager* manager = OvScene::OvDecalManager::cast(object))
      for (OvScene::OvDecal* decal : manager->getDecals()) {
        OvScene::OvNodeInterface* top = decal->editTopDecorator();
        if (top != nullptr && top->getParent() == nullptr)
          trees.insert(decal);
      }
    // An extension goes with its node; a counted object with its last holder.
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
  // Some graphics classes end themselves with their last reference.
  for (OvGraphics::OvGraphicsObject* graphics : held) {
    const OvFoundation::OvGuardedObject alive(graphics);
    graphics->removeReference();
    if (alive)
      graphics->destroy(true);
  }
  // The decals a manager dropped while it was read end by the destroyer task.
  if (OvFoundation::OvMainTaskManager::msInstance != nullptr)
    OvFoundation::OvMainTaskManager::msInstance->update();
  return 0;
}
