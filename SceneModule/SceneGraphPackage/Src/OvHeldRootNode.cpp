/*
 * Follows a root node through its modified signal and lets go of it as soon as the node announces
 * its end, so that no pointer to a destroyed node is kept. The signal connection moves along with
 * mRoot in set; rootModified clears the root first and only then runs the ended hook. Two further
 * functions prepare a draw from a root: one refills an environment, the other passes the scene's
 * clock to a device.
 */
#include "SceneGraphPackage/OvHeldRootNode.h"

#include "SceneGraphPackage/OvInfluenceNode.h"
#include "SceneGraphPackage/OvNodeInterface.h"
#include "SceneGraphPackage/OvSceneEngine.h"
#include "SceneGraphPackage/OvSceneNode.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvGraphicsDevice.h"

#include "ObjectPackage/OvSlot.h"

#include <utility>

namespace OvScene {

namespace {
typedef OvFoundation::OvSlot4<OvHeldRootNode, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                              const std::string&, unsigned>
    OvHeldRootSlot;
} // namespace

OvHeldRootNode::OvHeldRootNode(OvEndedHook ended)
  : mEnded(std::move(ended))
{
}

OvHeldRootNode::~OvHeldRootNode()
{
  set(nullptr);
}

void OvHeldRootNode::set(OvNodeInterface* root)
{
  // While the hook runs, the ending node is refused: a hook that sets it again gets no root
  // instead of a connection to a dying node.
  if (root != nullptr && root == mEnding)
    root = nullptr;
  if (root == mRoot)
    return;
  if (mRoot != nullptr)
    mRoot->editModifiedSignal().disconnect(OvHeldRootSlot(this, &OvHeldRootNode::rootModified));
  mRoot = root;
  if (mRoot != nullptr)
    mRoot->editModifiedSignal().connect(OvHeldRootSlot(this, &OvHeldRootNode::rootModified));
}

void OvHeldRootNode::rootModified(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                                  const std::string&, unsigned)
{
  if (type != OvFoundation::eObjectDestroyRequested && type != OvFoundation::eObjectDestroyed)
    return;
  // Compared through the object part: a node at its end is no longer a node.
  if (mRoot == nullptr || static_cast<const OvFoundation::OvObject*>(mRoot) != object)
    return;
  const OvNodeInterface* ending = mRoot;
  set(nullptr);
  if (!mEnded)
    return;
  // The hook may set another root that ends in turn before the hook returns; the outer value is
  // put back so that the first node stays refused until its own hook is done.
  const OvNodeInterface* outer = mEnding;
  mEnding = ending;
  mEnded();
  mEnding = outer;
}

void OvHeldRootNode::buildEnvironment(const OvNodeInterface* root, OvGraphics::OvEnvironment& environment)
{
  while (environment.getNbLights() > 0)
    environment.removeLight(0u, true);
  environment.setFogFunctionActivation(OvFoundation::eDisabled);
  OvNodeInterface* held = const_cast<OvNodeInterface*>(root);
  const OvSceneNode* scene = held != nullptr ? dynamic_cast<const OvSceneNode*>(held->editScene()) : nullptr;
  if (scene == nullptr)
    return;
  for (const OvInfluenceNode* node : scene->getEnvironmentNodes())
    if (node->needsEnvironment())
      node->applyToEnvironment(&environment);
}

double OvHeldRootNode::applySceneClock(const OvNodeInterface& root, OvGraphics::OvGraphicsDevice* device)
{
  double sceneTime = 0.0;
  double frameTime = 0.0;
  // Both times stay 0 without an engine or a manager for the scene, and a device is still given
  // them, so no earlier clock remains on it.
  if (OvSceneEngine::get() != nullptr) {
    OvNodeInterface* scene = const_cast<OvNodeInterface&>(root).editScene();
    if (OvSceneManager* manager = OvSceneEngine::get()->editSceneManager(scene)) {
      sceneTime = manager->getSceneUpdater().getTime();
      frameTime = manager->editSceneUpdater().getDeltaTime();
    }
  }
  if (device != nullptr) {
    device->setSceneTime(sceneTime);
    device->setFrameTime(frameTime);
  }
  return sceneTime;
}

} // namespace OvScene
