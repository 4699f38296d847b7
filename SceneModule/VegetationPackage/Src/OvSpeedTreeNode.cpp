/*
 * Places one tree in the scene by pointing at an OvTreeData that other nodes may share. When
 * drawn, render picks a level of detail from the distance to the reference view, fills the node's
 * own instance and command, and pushes the command to the graphics pipe. Traversal and culling go
 * through used, which reports the tree's images to the cache sorter and draws nothing. Ray and
 * bound visitors reach the node through callbacks filed under its type, so initializeClass must
 * run before they can find it.
 */
#include "VegetationPackage/OvSpeedTreeNode.h"

#include "ResourcePackage/OvCacheSorter.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvIntersected.h"
#include "SceneGraphPackage/OvCacheGroupNode.h"
#include "SceneGraphPackage/OvFrustumIntersectVisitor.h"
#include "SceneGraphPackage/OvIntersectedNode.h"
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "StreamPackage/OvStream.h"
#include "VegetationPackage/OvSpeedTreeCommand.h"
#include "VegetationPackage/OvTreeInstance.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <cfloat>
#include <vector>

namespace OvScene {

namespace {

const char* const cTreeDataField = "TreeDataField";

// Answers null when the context has no pipe or the pipe's context has no reference view; both
// callers then give up for this pass.
const OvGraphics::OvView* referenceView(const OvNodeRendererContext& context)
{
  const OvGraphics::OvGraphicsPipe* pipe = context.getGraphicsPipe();
  return pipe != nullptr ? pipe->getContext().getReferenceView() : nullptr;
}

} // namespace

OvSpeedTreeNode* OvSpeedTreeNode::create()
{
  return create(nullptr);
}

OvSpeedTreeNode* OvSpeedTreeNode::create(const OvTreeData* treeData)
{
  OvSpeedTreeNode* node = new OvSpeedTreeNode(treeData);
  // initialize runs after the constructor has returned, on a complete node that already has its
  // bound, transform, command and instance.
  node->initialize();
  return node;
}

OvSpeedTreeNode::OvSpeedTreeNode(const OvTreeData* treeData)
  : mTreeData(treeData)
{
  mBound = new OvFoundation::OvBox<double>;
  // The box starts null, so a node without tree data does not claim any space.
  mBound->setNull();
  mTransform.reset(OvGraphics::OvTransform::create());
  mCommand = new OvSpeedTreeCommand(treeData);
  mCommand->setTransform(mTransform.editPointer());
  mInstance = new OvTreeInstance;
  if (treeData != nullptr)
    mInstance->setTreeData(treeData);
}

// finalize has released everything the node holds.
OvSpeedTreeNode::~OvSpeedTreeNode() = default;

void OvSpeedTreeNode::finalize(bool recursive)
{
  // Pushed by render, the command waits in its pipe until the flush: it leaves every pipe
  // before it ends, so that no flush reaches it.
  OvGraphics::leaveEveryGraphicsPipe(mCommand);
  delete mCommand;
  mCommand = nullptr;
  // render hands this instance to the command, so the command is deleted first and never outlives
  // what it points to.
  delete mInstance;
  mInstance = nullptr;
  mTransform.reset();
  mTreeData = nullptr;
  OvNode::finalize(recursive);
}

void OvSpeedTreeNode::setTreeData(const OvTreeData* treeData)
{
  // Setting the same data again returns early and keeps the current bound valid.
  if (treeData == mTreeData.getPointer())
    return;
  mTreeData = treeData;
  // The command is null once finalize has run. The instance is not updated here because render
  // gives it the data before each push.
  if (mCommand != nullptr)
    mCommand->setTreeData(treeData);
  invalidateBound();
}

OvNodeInterface* OvSpeedTreeNode::clone(bool recursive) const
{
  OvNodeInterface* made = OvNode::clone(recursive);
  // The copy points to the same tree data as this node; the data itself is not duplicated.
  if (OvSpeedTreeNode* copy = dynamic_cast<OvSpeedTreeNode*>(made))
    copy->setTreeData(getTreeData());
  return made;
}

const OvFoundation::OvVolume<double>& OvSpeedTreeNode::getBound() const
{
  // The bound is worked out on demand: setTreeData only marks it invalid, and the next call here
  // rebuilds it from the data's bound, or from null when there is no data.
  if (!isBoundValid())
    validateBoundFrom(mTreeData != nullptr ? &mTreeData->getBound() : nullptr);
  return *mBound;
}

void OvSpeedTreeNode::traverse(OvNodeRendererContext& context)
{
  used(context);
}

void OvSpeedTreeNode::traverseAndCull(OvNodeCuller& culler, OvFoundation::OvVolumeIntersectionState state)
{
  // A culler without a renderer context skips the image report, but the inherited culling below
  // still runs.
  if (OvNodeRendererContext* context = getCullingContext(culler))
    used(*context);
  OvNodeInterface::traverseAndCull(culler, state);
}

// Prepares and pushes the command for this pass. The node has a single command and a single
// instance, so each call overwrites what the previous one wrote.
void OvSpeedTreeNode::render(OvNodeRendererContext& context)
{
  const OvTreeData* treeData = mTreeData.getPointer();
  if (!isEnabled() || treeData == nullptr || mCommand == nullptr)
    return;
  const OvGraphics::OvView* view = referenceView(context);
  if (view == nullptr)
    return;
  const OvGraphics::OvViewpoint& viewpoint = view->getViewpoint();
  const OvFoundation::OvMat4<double>& world = getWorldFrame();
  // Measured from the viewpoint to the node's origin, not to its bound: a tree at (3, 0, 4) seen
  // from (0, 0, 0) is at distance 5.
  const double distance = (world.getTranslation() - viewpoint.getMatrix().getTranslation()).getLength();
  const float state = treeData->computeLodStateFromDistance(distance);
  // A state of exactly -2 means nothing is pushed at this distance; any other value goes to the
  // command as it is.
  if (state == -2.0f)
    return;
  // The instance holds the node's full world frame, whereas the command's transform below holds
  // the parent's.
  mInstance->setLocalFrame(world);
  mInstance->setTreeData(treeData);
  mCommand->setTreeInstance(mInstance);
  mCommand->setLodState(state);
  mCommand->setReferenceViewpoint(viewpoint);
  // A node without a parent has no frame above it, so identity stands in.
  mTransform->setMatrix(getParent() != nullptr ? getParent()->getWorldFrame()
                                               : OvFoundation::OvMat4<double>::cIdentity);
  mCommand->setEnvironment(context.getEnvironment());
  if (OvGraphics::OvGraphicsPipe* pipe = context.editGraphicsPipe())
    pipe->push(mCommand);
}

// Tells the image cache how far away this tree is. It needs an enabled image sorter and a
// reference view, and without either it does nothing.
void OvSpeedTreeNode::used(OvNodeRendererContext& context)
{
  const OvTreeData* treeData = mTreeData.getPointer();
  if (!isEnabled() || treeData == nullptr)
    return;
  OvGraphics::OvCacheSorter* sorter = OvGraphics::OvImage::getEnabledImageSorter();
  if (sorter == nullptr)
    return;
  const OvGraphics::OvView* view = referenceView(context);
  if (view == nullptr)
    return;
  // The distance comes from the node's bound, unlike in render, which uses the node's origin.
  treeData->pushImageInCacheSorter(
      sorter, OvCacheGroupNode::computeDistanceToCamera(getBound(), view->getViewpoint().getMatrix(),
                                                        OvCacheGroupNode::eDistanceToCameraPosition));
}

OvFoundation::OvStream& OvSpeedTreeNode::write(OvFoundation::OvStream& stream) const
{
  // read takes these parts back in the same order: version, inherited part, then the tree data
  // field.
  stream.writeTypeVersion(*msType);
  OvNode::write(stream);
  stream.beginField(cTreeDataField);
  stream.writeObject(getTreeData());
  stream.endField();
  return stream;
}

OvFoundation::OvStream& OvSpeedTreeNode::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvNode::read(stream);
  // Without the field, the node keeps the tree data it already has.
  if (stream.readField(cTreeDataField)) {
    OvFoundation::OvObject* object = stream.createObject(&OvTreeData::getType());
    OvTreeData* treeData = dynamic_cast<OvTreeData*>(object);
    stream.endField();
    if (treeData == nullptr && object != nullptr) {
      // An object of another class: this node does not take it, and nobody else holds it
      // unless the stream found it among objects read before.
      const auto* counted = dynamic_cast<const OvFoundation::OvReferenceCounted*>(object);
      if (counted == nullptr || counted->getNbReferences() == 0)
        object->destroy();
    }
    // An object of another class leaves treeData null here, so the node ends up without a tree
    // instead of keeping its former one.
    setTreeData(treeData);
  }
  return stream;
}

// The visitor passes nodes by their interface, hence the cast. A node of another class or without
// data sets a null bound, so nothing from an earlier node remains.
void OvSpeedTreeNode::localBoundEvaluate(OvLocalBoundEvaluateVisitor& visitor, const OvNodeInterface* node)
{
  const OvSpeedTreeNode* tree = dynamic_cast<const OvSpeedTreeNode*>(node);
  if (tree != nullptr && tree->getTreeData() != nullptr)
    visitor.setLocalBound(tree->getTreeData()->getBound());
  else
    visitor.editLocalBound().setNull();
}

// Registered but empty: a tree adds no record to a frustum test.
void OvSpeedTreeNode::frustumIntersect(OvFrustumIntersectVisitor&, const OvNodeInterface*) {}

// Tests the ray in the tree's own frame, then brings each hit back to the world and keeps it by
// the visitor's rules. Every hit ends either in the visitor's list or destroyed, so none is left
// without an owner.
void OvSpeedTreeNode::rayIntersect(OvRayIntersectVisitor& visitor, const OvNodeInterface* node)
{
  const OvSpeedTreeNode* tree = dynamic_cast<const OvSpeedTreeNode*>(node);
  if (tree == nullptr || tree->getTreeData() == nullptr || !tree->isPickable())
    return;
  // The same frame takes the ray into the tree and the hits back out, so both conversions must use
  // this one matrix.
  const OvFoundation::OvMat4<double> frame = OvRayIntersectVisitor::getInvertibleFrame(tree->getWorldFrame());
  OvFoundation::OvRay<double> ray;
  ray.worldToLocal(visitor.getRay(), frame);
  // A copy, so the changes below do not reach the visitor's own context.
  OvGraphics::OvIntersectionContext context = visitor.getIntersectionContext();
  if (context.createIntersected == nullptr)
    context.createIntersected = &OvIntersectedNode::create;
  // The visitor's limit applies to distances measured after the hits return to the world. Lifting
  // it here lets the tree report every candidate, which the loop below then filters.
  context.maxDistance = DBL_MAX;
  std::vector<OvGraphics::OvIntersected*> hits;
  tree->getTreeData()->rayIntersect(ray, hits, context);

  OvGraphics::OvIntersectionContext& kept = visitor.editIntersectionContext();
  // With eTestWhenMet every hit is kept, even if the context asks for the nearest only.
  const bool nearestOnly = kept.isNearestOnly() && visitor.getAlgorithm() != OvRayIntersectVisitor::eTestWhenMet;
  std::vector<OvGraphics::OvIntersected*>& records = visitor.editIntersectedObjects();
  for (OvGraphics::OvIntersected* hit : hits) {
    OvIntersectedNode* record = OvIntersectedNode::cast(hit);
    // Hits come from createIntersected, which the visitor may have set itself, so a record can be
    // of a class that holds no node.
    if (record == nullptr) {
      hit->destroy();
      continue;
    }
    record->setNode(tree);
    // Must come before getDistance below, since scaling in the frame changes lengths.
    record->transformIntersectionToFrame(frame);
    if (nearestOnly) {
      // With a limit of 50 and hits at 30, 40 and 20, the hit at 30 is kept, 40 is destroyed, and
      // 20 replaces 30. The negated test also rejects an equal distance and one that is not a
      // number.
      if (!(record->getDistance() < kept.maxDistance)) {
        record->destroy();
        continue;
      }
      kept.maxDistance = record->getDistance();
      visitor.clearIntersectedObjects();
    }
    records.push_back(record);
  }
}

void OvSpeedTreeNode::registerCallbacks()
{
  // Each visitor class is initialized before it is given a method for this type.
  OvRayIntersectVisitor::initializeClass();
  OvRayIntersectVisitor::insertMethod(&OvSpeedTreeNode::rayIntersect, *msType);
  OvLocalBoundEvaluateVisitor::initializeClass();
  OvLocalBoundEvaluateVisitor::insertMethod(&OvSpeedTreeNode::localBoundEvaluate, *msType);
  OvFrustumIntersectVisitor::initializeClass();
  OvFrustumIntersectVisitor::insertMethod(&OvSpeedTreeNode::frustumIntersect, *msType);
}

void OvSpeedTreeNode::unregisterCallbacks()
{
  OvRayIntersectVisitor::removeMethod(*msType);
  OvLocalBoundEvaluateVisitor::removeMethod(*msType);
  OvFrustumIntersectVisitor::removeMethod(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvSpeedTreeNode, "OvSpeedTreeNode", OvNode, 0)
{
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  // The casts choose between the two overloads of create, which share one registered name and
  // differ by their argument.
  block.constructor("create", static_cast<OvSpeedTreeNode* (*)()>(&OvSpeedTreeNode::create));
  block.constructor("create", static_cast<OvSpeedTreeNode* (*)(const OvTreeData*)>(&OvSpeedTreeNode::create));
  const OvFoundation::OvMethod* getTreeData = block.method("getTreeData", &OvSpeedTreeNode::getTreeData);
  const OvFoundation::OvMethod* setTreeData = block.method("setTreeData", &OvSpeedTreeNode::setTreeData);
  block.attribute("TreeData", getTreeData, setTreeData);
}

void OvSpeedTreeNode::initializeClass()
{
  if (!enterClassState())
    return;
  // The type comes first because registerCallbacks dereferences msType.
  initializeType();
  registerCallbacks();
}

void OvSpeedTreeNode::finalizeClass()
{
  if (!leaveClassState())
    return;
  // Reverse order of initializeClass: the methods are removed while the type they are filed under
  // still exists.
  unregisterCallbacks();
  finalizeType();
}

} // namespace OvScene
