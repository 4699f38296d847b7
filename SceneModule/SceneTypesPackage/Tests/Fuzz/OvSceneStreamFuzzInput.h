#pragma once

// What the scene-stream fuzz targets share: the input loaded as an object file of the
// encoding it opens with or that its first byte chooses, and the roots of a scene file ended
// as their holders would end them (each tree once through a node that no group holds).

#include "SceneTypesPackage/Tests/Fuzz/OvK3FuzzInput.h"

#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "ObjectPackage/OvGuardedObject.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvReferenceCounted.h"
#include "SceneGraphPackage/OvNodeExtension.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "ScenePassPackage/OvDecal.h"
#include "ScenePassPackage/OvDecalManager.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "SystemPackage/OvMainTaskManager.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace OvFuzzing {

// The whole input as an object file: K3 text when it opens with '<', K4 text when it opens
// with '{' (the brace of the document that the K4 text writer opens every file with), K3
// binary otherwise. The roots the file gave; the caller ends them.
inline std::vector<OvFoundation::OvObject*> loadSceneStreamInput(const uint8_t* data, std::size_t size)
{
  startEngine();
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios_base::in);
  if (size > 0 && data[0] == '<')
    return loadObjectFile<OvFoundation::OvK3TextStream>(buffer, "");
  if (size > 0 && data[0] == '{')
    return loadObjectFile<OvFoundation::OvK4TextStream>(buffer, "");
  return loadObjectFile<OvFoundation::OvK3BinaryStream>(buffer, "");
}

// The rest of the input as an object file of the encoding its first byte chooses, modulo 3
// (0: K3 text, 1: K3 binary, 2: K4 text). Nothing is read from an empty input.
inline std::vector<OvFoundation::OvObject*> loadStreamInputOfThreeEncodings(const uint8_t* data, std::size_t size)
{
  startEngine();
  if (size == 0)
    return {};
  std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data + 1), size - 1), std::ios_base::in);
  switch (data[0] % 3) {
  case 0:
    return loadObjectFile<OvFoundation::OvK3TextStream>(buffer, "");
  case 1:
    return loadObjectFile<OvFoundation::OvK3BinaryStream>(buffer, "");
  default:
    return loadObjectFile<OvFoundation::OvK4TextStream>(buffer, "");
  }
}

// Ends the roots of a scene file. Everything is decided before anything is destroyed, since a
// tree ends with all it holds: each tree once, through the top decorator of a node that no
// group holds (or the node it references); graphics objects (a geometry, a shader) after the
// trees, once the trees have let go of them, as a root geometry may also be a shape's; the
// decals in no group that a decal manager lists with their trees; an extension with its node;
// a counted object with its last holder; any other object directly. The decals a manager
// dropped while it was read end by the destroyer task, run here.
inline void destroySceneRoots(const std::vector<OvFoundation::OvObject*>& objects)
{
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
  // A file may give as a root an object that a node of one of its trees also holds (a
  // modifier, say): the tree ends it, and the guard then reads null.
  std::vector<OvFoundation::OvGuardedObject> guarded(others.begin(), others.end());
  for (OvScene::OvNodeInterface* tree : trees)
    tree->destroy(true);
  for (const OvFoundation::OvGuardedObject& object : guarded)
    if (object)
      object.get()->destroy();
  releaseRoots(held);
  if (OvFoundation::OvMainTaskManager::msInstance != nullptr)
    OvFoundation::OvMainTaskManager::msInstance->update();
}

} // namespace OvFuzzing
