/*
 * Finds the shapes under a node that a ray or a frustum hits. The plain picks run one traversal
 * with fixed options. The picks with a scene pass or view put it into a short-lived renderer
 * context and go through pickWith(), which traverses the node and then, if a pass or view was
 * given, tests the scene's modified shapes one by one. Ray and frustum share the same templates;
 * small overloads cover the points where their visitors differ. Results are appended to the
 * caller's list.
 */
#include "SceneGraphPackage/OvNodeInterface.h"

#include "SceneGraphPackage/OvFrustumIntersectVisitor.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"

#include "MathPackage/OvFrustum.h"
#include "MathPackage/OvRay.h"

#include <cfloat>
#include <memory>

namespace OvScene {

namespace {

// Hands the visitor's records over to the caller's list and empties the visitor's.
template <class V> void handOverPickRecords(V& visitor, std::vector<OvGraphics::OvIntersected*>& results)
{
  // The records are plain pointers. Emptying the visitor's list leaves the caller's list as the
  // only one of the two that names them. What the caller's list held before stays in front.
  std::vector<OvGraphics::OvIntersected*>& records = visitor.editIntersectedObjects();
  results.insert(results.end(), records.begin(), records.end());
  records.clear();
}

// True when `ancestor` (compared by reference node) is the shape or one of its ancestors.
bool isPickShapeBelow(const OvNodeInterface* shape, const OvNodeInterface* ancestor)
{
  const OvNodeInterface* reference = ancestor->getReference();
  // The walk starts at the shape itself, so picking directly on a shape finds that shape too.
  for (const OvNodeInterface* node = shape; node != nullptr; node = node->getParent())
    if (node->getReference() == reference)
      return true;
  return false;
}

// True when the shape is not drawn for the pick's view or pass: it or an ancestor is ignored,
// or, with a renderer context, stands under a level-of-detail decorator that the context's
// view does not show.
bool isPickShapeHidden(const OvShapeNode& shape, const OvNodeRendererContext* context)
{
  // The state of a parent counts for everything below it, so the walk goes up to the root and
  // stops at the first reason to hide the shape.
  for (const OvNodeInterface* node = &shape; node != nullptr; node = node->getParent()) {
    if (node->isIgnored())
      return true;
    // Without a context no view can decide the level of detail, so only the ignored flags count.
    if (context == nullptr)
      continue;
    const OvLODDecorator* range = dynamic_cast<const OvLODDecorator*>(node->getTopDecorator());
    if (range != nullptr && !range->isActive(*context))
      return true;
  }
  return false;
}

// The options of the plain picks: back faces culled, nothing else.
OvGraphics::OvIntersectionContext plainPickContext()
{
  return OvGraphics::OvIntersectionContext(true, false, nullptr, false, false, DBL_MAX,
                                           OvGraphics::OvIntersectionContext::eCacheLoadNone,
                                           OvGraphics::OvIntersectionContext::eLODCurrentLevel);
}

// Two overloads under one name let pickWith() hand over its shape without knowing whether it is a
// ray or a frustum.
void setPickShape(OvRayIntersectVisitor& visitor, const OvFoundation::OvRay<double>& ray)
{
  visitor.setRay(ray);
}

void setPickShape(OvFrustumIntersectVisitor& visitor, const OvFoundation::OvFrustum<double>& frustum)
{
  visitor.setFrustum(frustum);
}

// Runs one pick with a renderer context that lives only for the call: a caller's visitor
// gets its own context back, keeping the shape and options of the call.
template <class V, class A, class S>
void pickWith(OvNodeInterface& node, const S& shape, std::vector<OvGraphics::OvIntersected*>& results,
              const OvGraphics::OvIntersectionContext& context, OvNodeRendererContext& rendererContext,
              bool withModifiedShapes, V* visitor, void (OvNodeInterface::*modifiedPass)(V&, A&))
{
  // Owns a visitor only when the caller gave none, and ends it when the call returns; a caller's
  // visitor is never deleted here.
  std::unique_ptr<V> own;
  if (visitor == nullptr) {
    own.reset(new V);
    visitor = own.get();
  }
  // Remembered because the context set below is a local variable of the calling pick() and is gone
  // once that returns.
  OvNodeRendererContext* const formerRendererContext = visitor->editNodeRendererContext();
  A action;
  visitor->setNodeRendererContext(&rendererContext);
  // The first traversal leaves the modified shapes out. They are tested afterwards by the modified
  // pass, which switches this option on for itself.
  visitor->setPickModifiedNodeEnabled(false);
  setPickShape(*visitor, shape);
  visitor->setIntersectionContext(context);
  // The qualified name calls the base action's apply() directly, past any overload or override in
  // the derived action class.
  action.OvNodeAction::apply(*visitor, &node);
  if (withModifiedShapes)
    (node.*modifiedPass)(*visitor, action);
  // Handed over after both steps, so the list has the hits of the traversal first and those of the
  // modified shapes after them.
  handOverPickRecords(*visitor, results);
  visitor->setNodeRendererContext(formerRendererContext);
}

// A ray visitor keeps its bound check off after a pick with a pass or view.
void leaveBoundCheck(OvRayIntersectVisitor& visitor)
{
  visitor.setBBCheckActivated(false);
}

// The frustum visitor needs no such change; the empty overload lets the shared template compile
// for it.
void leaveBoundCheck(OvFrustumIntersectVisitor&) {}

// The modified shapes are applied one at a time, so each is tested when it is met. The former
// algorithm goes out through the reference, to be put back after the loop.
void setModifiedPassOptions(OvRayIntersectVisitor& visitor, OvRayIntersectVisitor::OvAlgorithm& former)
{
  former = visitor.getAlgorithm();
  visitor.setAlgorithm(OvRayIntersectVisitor::eTestWhenMet);
}

void restoreModifiedPassOptions(OvRayIntersectVisitor& visitor, OvRayIntersectVisitor::OvAlgorithm former)
{
  visitor.setAlgorithm(former);
}

// Empty counterparts for the frustum: the algorithm is an option of the ray visitor, and `former`
// is left as it came.
void setModifiedPassOptions(OvFrustumIntersectVisitor&, OvRayIntersectVisitor::OvAlgorithm&) {}
void restoreModifiedPassOptions(OvFrustumIntersectVisitor&, OvRayIntersectVisitor::OvAlgorithm) {}

} // namespace

// Second step of a pick with a pass or view: tests the shapes the scene lists as modified, limited
// to those at or below this node. The visitor must already have its ray or frustum, its options
// and its renderer context, which pickWith() sets.
template <class V, class A> void OvNodeInterface::pickModifiedShapes(V& visitor, A& action)
{
  // Comes before the scene test, so the bound check ends up off even when the node is in no scene.
  leaveBoundCheck(visitor);
  OvSceneNode* scene = OvSceneNode::cast(editScene());
  if (scene == nullptr)
    return;
  // The starting value only matters for the ray in that it is overwritten at once; the frustum
  // overloads do not read it.
  OvRayIntersectVisitor::OvAlgorithm former = OvRayIntersectVisitor::eCollectThenTest;
  setModifiedPassOptions(visitor, former);
  visitor.setPickModifiedNodeEnabled(true);
  // The number is asked for in each round, so the index is checked against the list as it is at
  // that moment.
  for (unsigned i = 0; i < scene->getNbModifiedShapeNode(); ++i) {
    OvShapeNode* shape = scene->editModifiedShapeNode(i);
    // These shapes are not reached by walking down from the root, so ignored parents and
    // level-of-detail ranges above them have to be checked here.
    if (isPickShapeHidden(*shape, visitor.getNodeRendererContext()))
      continue;
    // Brings the transform up to date before the test; otherwise a shape that moved could be
    // tested at its former place. Hidden shapes are skipped before this work.
    shape->updateTransform();
    // A pick on the scene itself takes all listed shapes without walking up their parents. The
    // traversal starts at the top decorator, so what decorates the shape takes part.
    if (this == scene || isPickShapeBelow(shape, this))
      action.OvNodeAction::apply(visitor, shape->editTopDecorator());
  }
  restoreModifiedPassOptions(visitor, former);
}

// The simple form for a ray: no pass or view, its own visitor for the call, and no second step for
// the modified shapes.
void OvNodeInterface::pick(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& results)
{
  OvRayIntersectVisitor visitor;
  OvRayIntersectAction action;
  visitor.setPickModifiedNodeEnabled(false);
  visitor.setRay(ray);
  visitor.setIntersectionContext(plainPickContext());
  action.OvNodeAction::apply(visitor, this);
  handOverPickRecords(visitor, results);
}

// Same course as the plain ray pick, with the frustum visitor and its action.
void OvNodeInterface::pick(const OvFoundation::OvFrustum<double>& frustum,
                           std::vector<OvGraphics::OvIntersected*>& results)
{
  OvFrustumIntersectVisitor visitor;
  OvFrustumIntersectAction action;
  visitor.setPickModifiedNodeEnabled(false);
  visitor.setFrustum(frustum);
  visitor.setIntersectionContext(plainPickContext());
  action.OvNodeAction::apply(visitor, this);
  handOverPickRecords(visitor, results);
}

// Picks as the given pass sees the scene. With a null pass the context stays without one and the
// modified shapes are not tested; a null visitor means a temporary one.
void OvNodeInterface::pick(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& results,
                           const OvGraphics::OvIntersectionContext& context, const OvScenePass* pass,
                           OvRayIntersectVisitor* visitor)
{
  OvNodeRendererContext rendererContext;
  rendererContext.setScenePass(pass);
  pickWithRendererContext(ray, results, context, rendererContext, pass != nullptr, visitor);
}

void OvNodeInterface::pick(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& results,
                           const OvGraphics::OvIntersectionContext& context, const OvSceneView* view,
                           OvRayIntersectVisitor* visitor)
{
  OvNodeRendererContext rendererContext;
  // Setting the view also sets its pipeline and, when it has a view of its own, the pixel sizes in
  // the context.
  rendererContext.setSceneView(view);
  pickWithRendererContext(ray, results, context, rendererContext, view != nullptr, visitor);
}

// The frustum form of the pick for a pass; a null pass again leaves out the modified shapes.
void OvNodeInterface::pick(const OvFoundation::OvFrustum<double>& frustum,
                           std::vector<OvGraphics::OvIntersected*>& results,
                           const OvGraphics::OvIntersectionContext& context, const OvScenePass* pass,
                           OvFrustumIntersectVisitor* visitor)
{
  OvNodeRendererContext rendererContext;
  rendererContext.setScenePass(pass);
  pickWithRendererContext(frustum, results, context, rendererContext, pass != nullptr, visitor);
}

// The frustum form of the pick for a view. The renderer context ends with this call, which is why
// pickWith() gives a caller's visitor its former one back.
void OvNodeInterface::pick(const OvFoundation::OvFrustum<double>& frustum,
                           std::vector<OvGraphics::OvIntersected*>& results,
                           const OvGraphics::OvIntersectionContext& context, const OvSceneView* view,
                           OvFrustumIntersectVisitor* visitor)
{
  OvNodeRendererContext rendererContext;
  rendererContext.setSceneView(view);
  pickWithRendererContext(frustum, results, context, rendererContext, view != nullptr, visitor);
}

// Picks the ray versions of the visitor and the action. pickWith() is a free function, so the
// member to run for the modified shapes is passed to it as a pointer.
void OvNodeInterface::pickWithRendererContext(const OvFoundation::OvRay<double>& ray,
                                              std::vector<OvGraphics::OvIntersected*>& results,
                                              const OvGraphics::OvIntersectionContext& context,
                                              OvNodeRendererContext& rendererContext, bool withModifiedShapes,
                                              OvRayIntersectVisitor* visitor)
{
  pickWith<OvRayIntersectVisitor, OvRayIntersectAction>(
      *this, ray, results, context, rendererContext, withModifiedShapes, visitor,
      &OvNodeInterface::pickModifiedShapes<OvRayIntersectVisitor, OvRayIntersectAction>);
}

// The same link for the frustum; both must be kept in step when the parameters of pickWith()
// change.
void OvNodeInterface::pickWithRendererContext(const OvFoundation::OvFrustum<double>& frustum,
                                              std::vector<OvGraphics::OvIntersected*>& results,
                                              const OvGraphics::OvIntersectionContext& context,
                                              OvNodeRendererContext& rendererContext, bool withModifiedShapes,
                                              OvFrustumIntersectVisitor* visitor)
{
  pickWith<OvFrustumIntersectVisitor, OvFrustumIntersectAction>(
      *this, frustum, results, context, rendererContext, withModifiedShapes, visitor,
      &OvNodeInterface::pickModifiedShapes<OvFrustumIntersectVisitor, OvFrustumIntersectAction>);
}

} // namespace OvScene
