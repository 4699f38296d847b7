/*
 * Keeps a scene's top node: its graphics passes, its updatable nodes and the frames that shift the
 * world about a chosen origin. Initializing the node registers it with the scene engine, and
 * finalizing takes it out; in between, the scene's updater is reached through the manager the
 * engine keeps for the node. The pass list holds one reference per pass, while the updatable list
 * holds plain pointers and is sorted only when it is read. Code that runs after the engine has
 * ended must not ask for the updater.
 */
#include "SceneGraphPackage/OvSceneNode.h"

#include "SceneGraphPackage/OvSceneEngine.h"
#include "ViewPackage/OvBaseGraphicsPass.h"

#include "StreamPackage/OvStream.h"

#include <algorithm>

namespace OvScene {

OvSceneNode* OvSceneNode::create()
{
  // Registration with the engine happens in initialize, not in the constructor, so a node made
  // with a bare new stays unknown to the engine until initialize is called.
  OvSceneNode* node = new OvSceneNode;
  node->initialize();
  return node;
}

OvSceneNode::OvSceneNode() = default;

OvSceneNode::~OvSceneNode()
{
  // These are plain pointers, so clearing them ends no node; the passes, in contrast, each lose
  // the reference the list took.
  mUpdatableNodes.clear();
  removeAllPasses();
}

void OvSceneNode::setScene(OvNodeInterface*)
{
  // Its own scene always: the children keep this node as scene.
}

void OvSceneNode::initialize()
{
  OvGroupNode::initialize();
  if (OvSceneEngine::get() != nullptr)
    OvSceneEngine::get()->addSceneManager(this);
}

void OvSceneNode::finalize(bool recursive)
{
  // Leaves the engine before the group part is finalized, the reverse of the order in initialize.
  if (OvSceneEngine::get() != nullptr)
    OvSceneEngine::get()->removeSceneManager(this);
  OvGroupNode::finalize(recursive);
}

bool OvSceneNode::addPass(OvGraphics::OvBaseGraphicsPass* pass)
{
  // Refusing duplicates keeps the count at one list reference per pass, which removePass and
  // removeAllPasses rely on when they give back exactly one.
  if (pass == nullptr || std::find(mPasses.begin(), mPasses.end(), pass) != mPasses.end())
    return false;
  // boundary: the pass list is handed out as raw pointers (getAllPasses, editAllPasses).
  pass->addReference();
  mPasses.push_back(pass);
  return true;
}

OvGraphics::OvBaseGraphicsPass* OvSceneNode::removePass(OvGraphics::OvBaseGraphicsPass* pass, bool release)
{
  auto found = std::find(mPasses.begin(), mPasses.end(), pass);
  if (pass == nullptr || found == mPasses.end())
    return nullptr;
  // With release false the list's reference passes to the caller, who then has to drop it. With
  // release true the result is null, the same as for a pass that was not in the list.
  mPasses.erase(found);
  if (!release)
    return pass;
  // boundary: the list's reference, taken by addPass.
  pass->removeReference();
  pass->destroy();
  return nullptr;
}

void OvSceneNode::removeAllPasses()
{
  // Works on a copy with the member already emptied, so a pass whose destruction calls back into
  // this scene cannot change the vector being walked.
  const std::vector<OvGraphics::OvBaseGraphicsPass*> passes = mPasses;
  mPasses.clear();
  for (OvGraphics::OvBaseGraphicsPass* pass : passes) {
    // boundary: the list's references, taken by addPass.
    pass->removeReference();
    pass->destroy();
  }
}

const std::vector<OvNodeInterface*>& OvSceneNode::getUpdatableNodes() const
{
  // Sorting waits for the first read after a registration, so many registrations in a row cost one
  // sort. The returned reference is to the live list, which later registrations change.
  if (mUpdatablesUnsorted)
    sortUpdatablesByPriority();
  return mUpdatableNodes;
}

bool OvSceneNode::isUpdatableNodeRegistered(const OvNodeInterface* node) const
{
  return std::find(mUpdatableNodes.begin(), mUpdatableNodes.end(), node) != mUpdatableNodes.end();
}

void OvSceneNode::sortUpdatablesByPriority() const
{
  // Lower priorities come first. The sort is not stable, so nodes of equal priority have no
  // promised order among themselves.
  std::sort(mUpdatableNodes.begin(), mUpdatableNodes.end(), [](const OvNodeInterface* a, const OvNodeInterface* b) {
    return a->getUpdatablePriority() < b->getUpdatablePriority();
  });
  mUpdatablesUnsorted = false;
}

const OvSceneUpdater& OvSceneNode::getSceneUpdater() const
{
  return const_cast<OvSceneNode*>(this)->editSceneUpdater();
}

OvSceneUpdater& OvSceneNode::editSceneUpdater()
{
  // Needs a living engine that has a manager for this node; the published wrappers at the end of
  // the file test the engine before calling.
  return OvSceneEngine::get()->editSceneManager(this)->editSceneUpdater();
}

void OvSceneNode::registerUpdatableNode(OvNodeInterface& node)
{
  mUpdatableNodes.push_back(&node);
  mUpdatablesUnsorted = true;
}

void OvSceneNode::unregisterUpdatableNode(OvNodeInterface& node)
{
  auto found = std::find(mUpdatableNodes.begin(), mUpdatableNodes.end(), &node);
  // Erasing keeps the order of the rest, so the unsorted flag needs no change.
  if (found != mUpdatableNodes.end())
    mUpdatableNodes.erase(found);
}

void OvSceneNode::setOrigin(const OvFoundation::OvVec3<double>& origin)
{
  if (origin[0] == mOrigin[0] && origin[1] == mOrigin[1] && origin[2] == mOrigin[2])
    return;
  mOrigin = origin;
  // The world moves opposite to the origin: an origin of (1000, 0, 0) gives a translation of
  // (-1000, 0, 0).
  const OvFoundation::OvVec3<double> minus(-origin[0], -origin[1], -origin[2]);
  mWorldFrame.setTranslation(minus);
  mDoubleFrame.setTranslation(minus);
  OvFoundation::OvMat4<double> inverse;
  mWorldFrame.getInverse(inverse);
  mDoubleFrame *= inverse;
  invalidateBound();
  invalidateWorldFrame();
  validateWorldFrame();
}

void OvSceneNode::evaluateDoubleFrame(OvFoundation::OvMat4<double>& out,
                                      const OvFoundation::OvMat4<double>& frame) const
{
  // The result is written before the argument is read, so out must not be the same matrix as
  // frame. The same holds for both inputs of evaluateWorldFrame.
  out = mDoubleFrame;
  out *= frame;
}

void OvSceneNode::evaluateWorldFrame(OvFoundation::OvMat4<double>& out, const OvFoundation::OvMat4<double>& a,
                                     const OvFoundation::OvMat4<double>& b) const
{
  out = mDoubleFrame;
  out *= a;
  out *= b;
}

OvFoundation::OvStream& OvSceneNode::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  return OvGroupNode::write(stream);
}

OvFoundation::OvStream& OvSceneNode::read(OvFoundation::OvStream& stream)
{
  // Must mirror write: this type's version first, then the group's data.
  stream.readTypeVersion(*msType);
  return OvGroupNode::read(stream);
}

OV_CLASS_DEFINITION(OvSceneNode, "OvSceneNode", OvGroupNode, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvSceneNode::create);
  const OvFoundation::OvMethod* getPassMethod = block.method(
      "getPass",
      static_cast<const OvGraphics::OvBaseGraphicsPass* (OvSceneNode::*)(unsigned) const>(&OvSceneNode::getPass));
  const OvFoundation::OvMethod* editPassMethod = block.method("editPass", &OvSceneNode::editPass);
  const OvFoundation::OvMethod* getNbPassesMethod = block.method("getNbPasses", &OvSceneNode::getNbPasses);
  // The updater as a pointer; null once the scene engine is gone (no manager to ask).
  block.adaptedMethod(
      "getSceneUpdater", +[](const OvSceneNode& scene) -> const OvSceneUpdater* {
        return OvSceneEngine::get() != nullptr ? &scene.getSceneUpdater() : nullptr;
      });
  block.adaptedMethod(
      "editSceneUpdater", +[](OvSceneNode& scene) -> OvSceneUpdater* {
        return OvSceneEngine::get() != nullptr ? &scene.editSceneUpdater() : nullptr;
      });
  // Read, counted and edited one by one; the scene's own addPass and removePass stay unpublished.
  block.container("Passes", getPassMethod, nullptr, editPassMethod, getNbPassesMethod, nullptr, nullptr);
  block.signal("nodeAdded", &OvSceneNode::mNodeAddedSignal, OvFoundation::eAccessReadWrite);
  block.signal("nodeRemoved", &OvSceneNode::mNodeRemovedSignal, OvFoundation::eAccessReadWrite);
}

} // namespace OvScene
