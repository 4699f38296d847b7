#pragma once

#include "SceneGraphPackage/OvIterator.h"
#include "SceneGraphPackage/OvNodeAction.h"
#include "SceneGraphPackage/OvNodeVisitor.h"
#include "SceneGraphPackage/OvVisitorMethodTable.h"

#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"

#include "MathPackage/OvFrustum.h"

#include <vector>

namespace OvScene {

class OvNodeRendererContext;

// Collects the records of a frustum's hits on a graph through the per-type methods of its
// class-wide table (shape and skinning nodes test their triangles; decorators hand the
// visitor on to the node they decorate). A shape whose modifier chain moves it at render
// time is passed over unless modified nodes are enabled.
//
// The visitor owns its records until a caller moves them out of editIntersectedObjects (and
// empties the list); its destructor deletes those it still holds. The renderer context is
// not owned. One thread at a time.
class OV_SCENE_API OvFrustumIntersectVisitor : public OvNodeVisitor
{
public:
  typedef OvVisitorMethodTable<OvFrustumIntersectVisitor>::OvMethod OvMethod;

  OvFrustumIntersectVisitor();
  ~OvFrustumIntersectVisitor() override;

  void applyTo(const OvNodeInterface* node) override;
  // Deletes the records.
  virtual void initialize() { clearIntersectedObjects(); }
  void clearIntersectedObjects();

  void setFrustum(const OvFoundation::OvFrustum<double>& frustum) { mFrustum = frustum; }
  const OvFoundation::OvFrustum<double>& getFrustum() const { return mFrustum; }
  void setIntersectionContext(const OvGraphics::OvIntersectionContext& context) { mContext = context; }
  const OvGraphics::OvIntersectionContext& getIntersectionContext() const { return mContext; }
  OvGraphics::OvIntersectionContext& editIntersectionContext() { return mContext; }
  void setNodeRendererContext(OvNodeRendererContext* context) { mRendererContext = context; }
  const OvNodeRendererContext* getNodeRendererContext() const { return mRendererContext; }
  OvNodeRendererContext* editNodeRendererContext() const { return mRendererContext; }
  void setPickModifiedNodeEnabled(bool enabled) { mPickModifiedNodeEnabled = enabled; }
  bool isPickModifiedNodeEnabled() const { return mPickModifiedNodeEnabled; }

  const std::vector<OvGraphics::OvIntersected*>& getIntersectedObjects() const { return mIntersectedObjects; }
  std::vector<OvGraphics::OvIntersected*>& editIntersectedObjects() { return mIntersectedObjects; }

  // The first method for a type stays. Both do nothing outside initializeClass..finalizeClass.
  static void insertMethod(OvMethod method, const OvFoundation::OvType& type);
  static void removeMethod(const OvFoundation::OvType& type);
  static void initializeClass();
  static void finalizeClass();

private:
  OvFrustumIntersectVisitor(const OvFrustumIntersectVisitor&) = delete;
  OvFrustumIntersectVisitor& operator=(const OvFrustumIntersectVisitor&) = delete;

  OvFoundation::OvFrustum<double> mFrustum;
  OvGraphics::OvIntersectionContext mContext;
  std::vector<OvGraphics::OvIntersected*> mIntersectedObjects;
  OvNodeRendererContext* mRendererContext = nullptr;
  bool mPickModifiedNodeEnabled = false;

  static OvVisitorMethodTable<OvFrustumIntersectVisitor>* msMethods;
  static bool msIsClassInitialized;
};

// The pre-order frustum walk: ignored sub-graphs and those whose bound lies outside the
// frustum are pruned; the records are then sorted nearest first.
class OV_SCENE_API OvFrustumIntersectAction : public OvNodeAction
{
public:
  using OvNodeAction::apply;
  void apply(OvFrustumIntersectVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
             OvIterator<OvNodeInterface>& iterator) const;
  // Reports and walks nothing for a visitor of another kind.
  void apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
             OvIterator<OvNodeInterface>& iterator) override;

private:
  // The walk without the final sort; the one chosen level of an LOD group is walked through
  // the first form with an iterator of its own.
  void walk(OvFrustumIntersectVisitor& visitor, OvNodeInterface* level) const;
  void walk(OvFrustumIntersectVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
            OvIterator<OvNodeInterface>& iterator) const;
};

} // namespace OvScene
