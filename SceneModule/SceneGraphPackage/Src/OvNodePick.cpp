/*
 * Picks along a ray from a node: a visitor is loaded with the ray and an intersection context, an
 * action walks the subtree below the node, and the records found are appended to the caller's
 * list. The overloads that take a pass or a view wrap it in a renderer context on the stack and
 * share one routine. When there is a pass or a view, that routine follows the first walk with one
 * more for each modified shape of the scene that lies below the node. Records change hands as bare
 * pointers, so one list at a time may hold them.
 */
#include "SceneGraphPackage/OvNodeInterface.h"

#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvRayIntersectVisitor.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvShapeNode.h"

#include "ResourcePackage/OvIntersected.h"
#include "ResourcePackage/OvIntersectionContext.h"

#include "MathPackage/OvRay.h"

#include <cfloat>
#include <memory>

namespace OvScene {

namespace {

// Hands the visitor's records over to the caller's list and empties the visitor's.
void handOverPickRecords(OvRayIntersectVisitor& visitor, std::vector<OvGraphics::OvIntersected*>& results)
{
  std::vector<OvGraphics::OvIntersected*>& records = visitor.editIntersectedObjects();
  results.insert(results.end(), records.begin(), records.end());
  // Left in the visitor, the records would be destroyed by its destructor or its next clear while
  // the caller still points to them.
  records.clear();
}

// True when `ancestor` (compared by reference node) is the shape or one of its ancestors.
bool isPickShapeBelow(const OvNodeInterface* shape, const OvNodeInterface* ancestor)
{
  const OvNodeInterface* reference = ancestor->getReference();
  for (const OvNodeInterface* node = shape; node != nullptr; node = node->getParent())
    if (node->getReference() == reference)
      return true;
  return false;
}

} // namespace

void OvNodeInterface::pick(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& results)
{
  OvRayIntersectVisitor visitor;
  OvRayIntersectAction action;
  // Modified shapes give no record in this overload: the visitor skips them and no second walk
  // follows.
  visitor.setPickModifiedNodeEnabled(false);
  visitor.setRay(ray);
  visitor.setIntersectionContext(OvGraphics::OvIntersectionContext(
      true, false, nullptr, false, false, DBL_MAX, OvGraphics::OvIntersectionContext::eCacheLoadNone,
      OvGraphics::OvIntersectionContext::eLODCurrentLevel));
  // The qualified name reaches the two-argument form of the base, since overloads of the same name
  // in a derived class hide those of its base.
  action.OvNodeAction::apply(visitor, this);
  handOverPickRecords(visitor, results);
}

void OvNodeInterface::pick(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& results,
                           const OvGraphics::OvIntersectionContext& context, const OvScenePass* pass,
                           OvRayIntersectVisitor* visitor)
{
  OvNodeRendererContext rendererContext;
  rendererContext.setScenePass(pass);
  // A null pass still runs the first walk, with a renderer context that has no pass; it only turns
  // off the walks over modified shapes.
  pickWithRendererContext(ray, results, context, rendererContext, pass != nullptr, visitor);
}

void OvNodeInterface::pick(const OvFoundation::OvRay<double>& ray, std::vector<OvGraphics::OvIntersected*>& results,
                           const OvGraphics::OvIntersectionContext& context, const OvSceneView* view,
                           OvRayIntersectVisitor* visitor)
{
  OvNodeRendererContext rendererContext;
  rendererContext.setSceneView(view);
  pickWithRendererContext(ray, results, context, rendererContext, view != nullptr, visitor);
}

void OvNodeInterface::pickWithRendererContext(const OvFoundation::OvRay<double>& ray,
                                              std::vector<OvGraphics::OvIntersected*>& results,
                                              const OvGraphics::OvIntersectionContext& context,
                                              OvNodeRendererContext& rendererContext, bool withModifiedShapes,
                                              OvRayIntersectVisitor* visitor)
{
  std::unique_ptr<OvRayIntersectVisitor> own;
  if (visitor == nullptr) {
    own.reset(new OvRayIntersectVisitor);
    visitor = own.get();
  }
  // The renderer context dies with this call: a caller's visitor gets its own back.
  OvNodeRendererContext* const formerRendererContext = visitor->editNodeRendererContext();
  OvRayIntersectAction action;
  visitor->setNodeRendererContext(&rendererContext);
  visitor->setPickModifiedNodeEnabled(false);
  visitor->setRay(ray);
  visitor->setIntersectionContext(context);
  action.OvNodeAction::apply(*visitor, this);

  OvSceneNode* scene = OvSceneNode::cast(editScene());
  if (withModifiedShapes) {
    // The walk prunes by stored bounds, which need not enclose the place where a modifier draws
    // the shape.
    visitor->setBBCheckActivated(false);
    if (scene != nullptr) {
      // Shapes that a modifier moves at render time are tested where they are drawn.
      visitor->setPickModifiedNodeEnabled(true);
      const OvRayIntersectVisitor::OvAlgorithm algorithm = visitor->getAlgorithm();
      // Turning bound checks off is not enough: under eCollectThenTest the visitor computes a
      // shape's bound distance anyway and drops the shape on a miss.
      visitor->setAlgorithm(OvRayIntersectVisitor::eTestWhenMet);
      for (unsigned i = 0; i < scene->getNbModifiedShapeNode(); ++i) {
        OvShapeNode* shape = scene->editModifiedShapeNode(i);
        // These walks start at the shape's own top decorator, so they never pass the ignored
        // ancestor that would have stopped the first walk; the ancestry is asked instead.
        if (shape->isIgnoredInAncestry())
          continue;
        shape->updateTransform();
        // A pick on the scene takes the shape without climbing its parents.
        if (this == scene || isPickShapeBelow(shape, this))
          action.OvNodeAction::apply(*visitor, shape->editTopDecorator());
      }
      visitor->setAlgorithm(algorithm);
    }
  }
  handOverPickRecords(*visitor, results);
  visitor->setNodeRendererContext(formerRendererContext);
}

} // namespace OvScene
