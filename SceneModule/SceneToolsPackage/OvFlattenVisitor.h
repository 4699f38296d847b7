#pragma once

#include "SceneToolsPackage/OvOptimizerVisitor.h"

#include "MeshToolsPackage/OvBufferUtilities.h"
#include "ResourcePackage/OvAttributeFormat.h"

#include "MathPackage/OvMat4.h"
#include "ObjectPackage/OvHasSlots.h"

#include "OvSceneExport.h"

#include <deque>
#include <utility>
#include <vector>

namespace OvScene {

class OvGroupNode;
class OvNodeInterface;
class OvShapeNode;
class OvTextDecorator;

// Removes the transforms of a sub-graph while every shape and text label stays where it is in
// the world: the world transform of each shape is baked into its vertices, in every vertex
// buffer of its primitives (positions as points and normals as directions by default), and
// each text label's frame is re-expressed, relative to a reference frame. Gather mode makes
// every shape a direct child of one group of the root (a new one when the root has fewer than
// two children) expressed in the root's world frame, carries the text labels of moved and
// emptied nodes to a text group there and destroys the nodes it empties; keep-hierarchy mode
// keeps the graph and sets every transform under and including the root to the identity,
// expressed in the frame of the root's parent.
//
// Walked by an OvOptimizerAction: the walk only records, the end step changes. A walk that
// meets a decorator other than a text decorator, or a gather on a root that cannot hold
// children (not a group node), fails: succeeds() is false and nothing changes. Call
// initialize() before applying the visitor again. Runs on the calling thread.
class OV_SCENE_API OvFlattenVisitor : public OvFoundation::OvHasSlots, public OvOptimizerVisitor
{
public:
  enum OvOptions : int
  {
    eGatherShapes = 0,
    eKeepHierarchy = 1,
    // The copy flag: shared geometry, primitives and vertex buffers are copied before they
    // change (set by default) ...
    eCopySharedGeometry = 2,
    // ... or each shared vertex buffer changes in place, once per run, with the matrix of the
    // first shape met that holds it; a later holder whose matrix differs gets copies of its
    // own, so that it stays where it is.
    eTransformSharedGeometryInPlace = 3
  };
  typedef std::vector<std::pair<OvGraphics::OvAttributeFormat::OvAttributeType, OvGraphics::OvTransformAttributeMethod>>
      OvAttributeTransformations;

  OvFlattenVisitor();
  explicit OvFlattenVisitor(const OvAttributeTransformations& transformations);
  ~OvFlattenVisitor() override;

  // 0 and 1 choose the mode, 2 and 3 the copy flag; other values change nothing.
  void setOptions(OvOptions options);
  OvOptions getOptions() const { return mMode; }
  bool isCopyingSharedGeometry() const { return mCopySharedGeometry; }
  void setAttributeTransformations(const OvAttributeTransformations& transformations)
  {
    mAttributeTransformations = transformations;
  }
  const OvAttributeTransformations& getAttributeTransformations() const { return mAttributeTransformations; }

  void initialize();
  bool succeeds() const { return mSucceeds; }

  void applyTo(const OvNodeInterface* node) override;

private:
  void endActionVirtual(OvNodeInterface* root) override;

  void fail();
  void moveShape(OvShapeNode* shape);
  void removeEmptyChild(OvNodeInterface* node, OvNodeInterface* parent, bool destroy);
  void moveTextDecorators(OvNodeInterface* node);
  void moveTextDecorator(OvTextDecorator* decorator);
  void transformShape(OvShapeNode* shape, const OvFoundation::OvMat4<float>& matrix);
  // Gives the shape copies of what it shares with other holders, and bakes the matrix there.
  void copyAndTransformShape(OvShapeNode* shape, const OvFoundation::OvMat4<float>& matrix);
  void transformTextDecorator(OvTextDecorator* decorator);
  void setIdentity(OvNodeInterface* node);

  std::deque<OvShapeNode*> mShapes;
  std::deque<OvTextDecorator*> mTextDecorators;
  OvAttributeTransformations mAttributeTransformations;
  OvNodeInterface* mTarget = nullptr;
  OvGroupNode* mTextGroup = nullptr;
  // The root of the last end step.
  const OvNodeInterface* mRoot = nullptr;
  OvFoundation::OvMat4<double> mReferenceFrame;
  OvOptions mMode = eGatherShapes;
  bool mCopySharedGeometry = true;
  bool mSucceeds = true;
};

} // namespace OvScene
