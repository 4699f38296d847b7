#pragma once

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/OvTransform.h"
#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvRCPointer.h"
#include "OvSceneExport.h"
#include "SceneGraphPackage/OvNode.h"
#include "VegetationPackage/OvTreeData.h"

namespace OvScene {

class OvFrustumIntersectVisitor;
class OvLocalBoundEvaluateVisitor;
class OvRayIntersectVisitor;
class OvSpeedTreeCommand;
class OvTreeInstance;

// The scene node of one tree: it holds a counted reference on a tree data and, each time it
// renders, files its tree instance (placed at the node's world frame) with the state of the
// camera distance into its tree command, which it pushes to the graphics pipe. A node without
// tree data draws nothing, picks nothing and has a null bound. The node owns its command and
// instance. Rendering thread only.
class OV_SCENE_API OvSpeedTreeNode : public OvNode
{
public:
  static OvSpeedTreeNode* create();
  static OvSpeedTreeNode* create(const OvTreeData* treeData);
  static OvSpeedTreeNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSpeedTreeNode*>(object); }
  static const OvSpeedTreeNode* cast(const OvFoundation::OvObject* object)
  {
    return dynamic_cast<const OvSpeedTreeNode*>(object);
  }

  const OvTreeData* getTreeData() const { return mTreeData.getPointer(); }
  // Another tree data than the one held replaces the reference and invalidates the bound.
  void setTreeData(const OvTreeData* treeData);

  const OvSpeedTreeCommand* getTreeCommand() const { return mCommand; }
  const OvTreeInstance* getTreeInstance() const { return mInstance; }

  // The copy shares the tree data.
  OvNodeInterface* clone(bool recursive) const override;
  const OvFoundation::OvVolume<double>& getBound() const override;
  void traverse(OvNodeRendererContext& context) override;
  void traverseAndCull(OvNodeCuller& culler, OvFoundation::OvVolumeIntersectionState state) override;
  void render(OvNodeRendererContext& context) override;
  uint64_t getNodeSize() const override { return sizeof(OvSpeedTreeNode); }
  void finalize(bool recursive) override;

  // The visitor handlers of the tree-node type.
  static void rayIntersect(OvRayIntersectVisitor& visitor, const OvNodeInterface* node);
  static void localBoundEvaluate(OvLocalBoundEvaluateVisitor& visitor, const OvNodeInterface* node);
  // Frustum picking never reports a tree node.
  static void frustumIntersect(OvFrustumIntersectVisitor& visitor, const OvNodeInterface* node);

  OV_CLASS_REGISTRATION(OvSpeedTreeNode)

protected:
  explicit OvSpeedTreeNode(const OvTreeData* treeData);
  ~OvSpeedTreeNode() override;

  // The type version, the node's fields, then "TreeDataField" with the tree data object; a
  // stream without that field keeps the tree data held.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

  // Hands the tree data's images to the thread's enabled image sorter, at the distance of the
  // camera to the node's bound.
  void used(OvNodeRendererContext& context);

private:
  static void registerCallbacks();
  static void unregisterCallbacks();

  OvFoundation::OvRCPointer<const OvTreeData> mTreeData;
  OvSpeedTreeCommand* mCommand = nullptr;
  OvTreeInstance* mInstance = nullptr;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvTransform> mTransform;
};

} // namespace OvScene
