#pragma once

#include "SceneGraphPackage/OvIterator.h"
#include "SceneGraphPackage/OvNodeAction.h"
#include "SceneGraphPackage/OvNodeVisitor.h"
#include "SceneGraphPackage/OvVisitorMethodTable.h"

#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"

#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVolume.h"

#include <cstddef>
#include <vector>

namespace OvScene {

class OvNodeRendererContext;
class OvShapeNode;

// Collects the records of a ray's hits on a graph, through the per-type methods of its
// class-wide table. Algorithm 0 tests each node when the walk meets it; algorithm 1 (the
// default) collects candidates and tests them nearest bound first, stopping under the
// nearest-hit option once no remaining bound is nearer than the best hit.
//
// The visitor owns its records until a caller moves them out of editIntersectedObjects; the
// renderer context is not owned. One thread at a time.
class OV_SCENE_API OvRayIntersectVisitor : public OvNodeVisitor
{
public:
  typedef OvVisitorMethodTable<OvRayIntersectVisitor>::OvMethod OvMethod;
  enum OvAlgorithm : int32_t
  {
    eTestWhenMet = 0,
    eCollectThenTest = 1
  };

  OvRayIntersectVisitor();
  ~OvRayIntersectVisitor() override;

  void applyTo(const OvNodeInterface* node) override;
  // The same for a node whose bound the caller has just met with this visitor's ray at
  // `boundDistance` (at least 0): the bound is not tested again.
  void applyToMet(const OvNodeInterface* node, double boundDistance);
  // Forgets the candidates and deletes the records.
  virtual void initialize();
  void clearIntersectedObjects();
  // Runs the deferred tests.
  void collectFinished();
  // Forgets the method-table answers remembered by the node types met so far; the action
  // calls it as its outermost walk starts, so that no answer outlives a table change.
  void forgetTypeMemos();

  const std::vector<OvGraphics::OvIntersected*>& getIntersectedObjects() const { return mIntersectedObjects; }
  std::vector<OvGraphics::OvIntersected*>& editIntersectedObjects() { return mIntersectedObjects; }
  bool hasHit() const { return !mIntersectedObjects.empty(); }
  // The first record's distance; the largest finite double without records.
  double getDistance() const;
  double getWorldDistance() const { return getDistance(); }
  // The first record's point and normal; the ray's origin and direction without records.
  const OvFoundation::OvVec3<double>& getIntersectionPoint() const;
  OvFoundation::OvVec3<double> getWorldIntersectionPoint() const { return getIntersectionPoint(); }
  const OvFoundation::OvVec3<double>& getNormal() const;
  // The node of the first record when that record names one; null otherwise.
  const OvNodeInterface* getPickedNode() const;
  // The visitor reads no colour or texture coordinate: black, (0, 0), never valid.
  OvFoundation::OvColor getColor() const { return OvFoundation::OvColor::black; }
  OvFoundation::OvVec2<float> getTexCoord() const { return OvFoundation::OvVec2<float>(0.0f, 0.0f); }
  bool isColorValid() const { return false; }
  bool isTexCoordValid() const { return false; }

  void setRay(const OvFoundation::OvRay<double>& ray) { mRay = ray; }
  const OvFoundation::OvRay<double>& getRay() const { return mRay; }
  void setIntersectionContext(const OvGraphics::OvIntersectionContext& context) { mContext = context; }
  const OvGraphics::OvIntersectionContext& getIntersectionContext() const { return mContext; }
  OvGraphics::OvIntersectionContext& editIntersectionContext() { return mContext; }
  void setBackFaceCulled(bool culled) { mContext.setBackFaceCulled(culled); }
  bool isBackFaceCulled() const { return mContext.isBackFaceCulled(); }
  void setBBCheckActivated(bool activated) { mBBCheckActivated = activated; }
  bool isBBCheckActivated() const { return mBBCheckActivated; }
  void setPickModifiedNodeEnabled(bool enabled) { mPickModifiedNodeEnabled = enabled; }
  bool isPickModifiedNodeEnabled() const { return mPickModifiedNodeEnabled; }
  void setAlgorithm(OvAlgorithm algorithm) { mAlgorithm = algorithm; }
  OvAlgorithm getAlgorithm() const { return mAlgorithm; }
  void setNodeRendererContext(OvNodeRendererContext* context) { mRendererContext = context; }
  const OvNodeRendererContext* getNodeRendererContext() const { return mRendererContext; }
  OvNodeRendererContext* editNodeRendererContext() const { return mRendererContext; }

  // The frame into whose axes a method takes the ray to test a node's geometry: the node's
  // world frame itself, unless that frame flattens (no inverse): the frame is then widened by
  // a ten-millionth of its size along each axis, so that a ray can be taken into it and a
  // shape drawn flat is found where it is drawn. A frame that flattens everything into a
  // point, or whose entries are not all finite, is answered as it is.
  static OvFoundation::OvMat4<double> getInvertibleFrame(const OvFoundation::OvMat4<double>& frame);

  // The first method for a type stays. Both do nothing outside initializeClass..finalizeClass.
  static void insertMethod(OvMethod method, const OvFoundation::OvType& type);
  static void removeMethod(const OvFoundation::OvType& type);
  static void defaultRayIntersect(OvRayIntersectVisitor&, const OvNodeInterface*) {}
  static void initializeClass();
  static void finalizeClass();

protected:
  // The ray's distance to the bound; negative for a miss.
  double checkBoundingBox(const OvFoundation::OvVolume<double>& bound) const;

private:
  struct OvCandidate
  {
    double distance;
    const OvNodeInterface* node;
    OvMethod method;
    // The place in collection order: of equal distances the first collected is tested first.
    std::size_t order;
  };
  // What the method table answered for a node type, remembered for the rest of one walk.
  struct OvTypeMemo
  {
    const OvFoundation::OvType* nodeType;
    OvMethod method;
    const OvFoundation::OvType* found;
    bool decorator;
    // The found type is the shape node's own.
    bool shape;
    // The found type is the level-of-detail group's own: its levels are the walk's to choose.
    bool lodGroup;
  };
  static const unsigned cNbTypeMemos = 4;

  // Finds the node's method and, unless boundDistance is given, tests the bound when the
  // options ask for it; then tests the node now or keeps it as a candidate.
  void applyMethod(const OvNodeInterface* node, const double* boundDistance);

  OvRayIntersectVisitor(const OvRayIntersectVisitor&) = delete;
  OvRayIntersectVisitor& operator=(const OvRayIntersectVisitor&) = delete;

  std::vector<OvCandidate> mCandidates;
  OvTypeMemo mTypeMemos[cNbTypeMemos] = {};
  unsigned mNextTypeMemo = 0;
  OvFoundation::OvRay<double> mRay;
  OvGraphics::OvIntersectionContext mContext;
  OvAlgorithm mAlgorithm = eCollectThenTest;
  std::vector<OvGraphics::OvIntersected*> mIntersectedObjects;
  bool mBBCheckActivated = true;
  OvNodeRendererContext* mRendererContext = nullptr;
  bool mPickModifiedNodeEnabled = false;

  static OvVisitorMethodTable<OvRayIntersectVisitor>* msMethods;
  static bool msIsClassInitialized;
};

// The pre-order ray walk: sub-graphs whose bound the ray misses are pruned once; after the
// outermost walk the records are sorted by distance.
class OV_SCENE_API OvRayIntersectAction : public OvNodeAction
{
public:
  using OvNodeAction::apply;
  void apply(OvRayIntersectVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
             OvIterator<OvNodeInterface>& iterator) const;
  // Reports and walks nothing for a visitor of another kind.
  void apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
             OvIterator<OvNodeInterface>& iterator) override;

protected:
  bool checkBoundingBox(const OvFoundation::OvRay<double>& ray, const OvNodeInterface* node) const;
  // The ray's distance to the node's bound; negative (or NaN) when it misses.
  double boundDistance(const OvFoundation::OvRay<double>& ray, const OvNodeInterface* node) const;

private:
  mutable int32_t mDepth = 0;
};

// Collects the shape nodes whose bound, and every ancestor's bound up to the walk's start,
// meets its volume (a copy it owns; without one, the one-point box at the origin).
class OV_SCENE_API OvVolumeIntersectVisitor : public OvNodeVisitor
{
public:
  OvVolumeIntersectVisitor() = default;
  ~OvVolumeIntersectVisitor() override;

  // Spheres, boxes, frusta, cylinders and oriented boxes are copied; any other kind leaves
  // no volume.
  void setVolume(const OvFoundation::OvVolume<double>& volume);
  const OvFoundation::OvVolume<double>& getVolume() const;

  void applyTo(const OvNodeInterface* node) override;
  virtual void initialize() { mShapes.clear(); }
  void clearIntersectedShapeNodes() { mShapes.clear(); }
  const std::vector<const OvShapeNode*>& getIntersectedShapeNodes() const { return mShapes; }
  bool hasIntersected() const { return !mShapes.empty(); }

private:
  OvVolumeIntersectVisitor(const OvVolumeIntersectVisitor&) = delete;
  OvVolumeIntersectVisitor& operator=(const OvVolumeIntersectVisitor&) = delete;

  OvFoundation::OvVolume<double>* mVolume = nullptr;
  std::vector<const OvShapeNode*> mShapes;
};

class OV_SCENE_API OvVolumeIntersectAction : public OvNodeAction
{
public:
  using OvNodeAction::apply;
  void apply(OvVolumeIntersectVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
             OvIterator<OvNodeInterface>& iterator) const;
  void apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
             OvIterator<OvNodeInterface>& iterator) override;

protected:
  bool checkBoundingBox(const OvFoundation::OvVolume<double>& volume, const OvNodeInterface* node) const;
};

} // namespace OvScene
