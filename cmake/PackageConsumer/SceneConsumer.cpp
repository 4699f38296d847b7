// Starts the engine with the installed scene library, builds a small graph and reads its
// classes back by name; prints one line and returns 0 when all of it holds.
#include "ObjectPackage/OvType.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SystemPackage/OvModuleManager.h"

#include <iostream>

int main()
{
  using namespace OvFoundation;
  if (OvModuleManager::get().getModule("OvScene/OvScene") == nullptr) {
    std::cerr << "the scene module is not registered\n";
    return 1;
  }
  OvFoundation::Engine::initialize();
  OvScene::OvSceneNode* scene = OvScene::OvSceneNode::create();
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  scene->insertChild(group, ~0u);
  const bool ok = scene->getNbChildren() == 1 && scene->getType().isA("OvGroupNode") &&
                  OvType::getType("OvSceneNode") == &scene->getType();
  scene->destroy();
  OvFoundation::Engine::finalize();
  std::cout << (ok ? "a scene holds a group" : "the scene answered wrong") << '\n';
  return ok ? 0 : 1;
}
