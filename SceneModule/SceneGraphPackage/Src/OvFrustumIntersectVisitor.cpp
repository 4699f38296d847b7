/*
 * Finds the nodes of a scene graph that a frustum touches. The action walks the graph, passes over
 * subtrees outside the frustum, picks one level of each detail group, and hands the remaining
 * nodes to the visitor. The visitor looks up the method for the node's nearest registered type in
 * a table shared by all visitors and calls it. Once the outer walk is done, the visitor's records
 * are sorted. The table exists from initializeClass() to finalizeClass(); without it applyTo()
 * does nothing.
 */
#include "SceneGraphPackage/OvFrustumIntersectVisitor.h"

#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvLODGroupDecorator.h"
#include "SceneGraphPackage/Src/OvShapeNodeQueries.h"

#include "ObjectPackage/OvException.h"

#include <algorithm>
#include <cfloat>

namespace OvScene {

OvVisitorMethodTable<OvFrustumIntersectVisitor>* OvFrustumIntersectVisitor::msMethods = nullptr;
bool OvFrustumIntersectVisitor::msIsClassInitialized = false;

OvFrustumIntersectVisitor::OvFrustumIntersectVisitor()
  : mContext(true, true, nullptr, false, false, DBL_MAX, OvGraphics::OvIntersectionContext::eCacheLoadNone,
             OvGraphics::OvIntersectionContext::eLODCurrentLevel)
{
}

OvFrustumIntersectVisitor::~OvFrustumIntersectVisitor()
{
  clearIntersectedObjects();
}

// The visitor owns its records, so pointers taken from the list must not be used after this call.
void OvFrustumIntersectVisitor::clearIntersectedObjects()
{
  for (OvGraphics::OvIntersected* record : mIntersectedObjects)
    record->destroy();
  mIntersectedObjects.clear();
}

void OvFrustumIntersectVisitor::applyTo(const OvNodeInterface* node)
{
  if (node == nullptr || msMethods == nullptr)
    return;
  const OvFoundation::OvType* type = nullptr;
  const OvMethod method = msMethods->findNearest(node->getObjectType(), type);
  if (method == nullptr)
    return;
  // Shapes that a modifier moves are tested where they are drawn, by the modified-shape pass
  // of the node picks.
  if (isShapeNodeType(type) && !mPickModifiedNodeEnabled && isModifiedShapeNode(node))
    return;
  method(*this, node);
}

// A method inserted before initializeClass() is dropped without notice, as there is no table to
// hold it.
void OvFrustumIntersectVisitor::insertMethod(OvMethod method, const OvFoundation::OvType& type)
{
  if (msMethods != nullptr && method != nullptr)
    msMethods->insert(method, type);
}

void OvFrustumIntersectVisitor::removeMethod(const OvFoundation::OvType& type)
{
  if (msMethods != nullptr)
    msMethods->remove(type);
}

void OvFrustumIntersectVisitor::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  if (msMethods == nullptr)
    msMethods = new OvVisitorMethodTable<OvFrustumIntersectVisitor>;
}

void OvFrustumIntersectVisitor::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  // The registered methods go with the table and have to be inserted again after another
  // initializeClass().
  delete msMethods;
  msMethods = nullptr;
}

// Walks one level of a detail group. The node to its left marks where to stop, so the other levels
// are not entered, and an iterator of its own leaves the outer walk's position alone.
void OvFrustumIntersectAction::walk(OvFrustumIntersectVisitor& visitor, OvNodeInterface* level) const
{
  OvIterator<OvNodeInterface> iterator;
  iterator = level;
  const OvNodeInterface* end = iterator.getLeft();
  walk(visitor, level, end, iterator);
}

void OvFrustumIntersectAction::apply(OvFrustumIntersectVisitor& visitor, OvNodeInterface* node,
                                     const OvNodeInterface* end, OvIterator<OvNodeInterface>& iterator) const
{
  // Sorting is left to this outer call, so the hits of nested walks are ordered together with the
  // rest. The list is not emptied first: records of an earlier apply stay and are sorted with the
  // new ones unless clearIntersectedObjects() is called between them.
  walk(visitor, node, end, iterator);
  // Equal distances keep the order the walk found them in.
  std::stable_sort(visitor.editIntersectedObjects().begin(), visitor.editIntersectedObjects().end(),
                   OvGraphics::OvIntersectionSorter());
}

void OvFrustumIntersectAction::walk(OvFrustumIntersectVisitor& visitor, OvNodeInterface* node,
                                    const OvNodeInterface* end, OvIterator<OvNodeInterface>& iterator) const
{
  if (node != nullptr) {
    const OvFoundation::OvFrustum<double>& frustum = visitor.getFrustum();
    iterator = node;
    while (*iterator != nullptr && *iterator != end) {
      OvNodeInterface* current = *iterator;
      // Moving left passes over the node's descendants too, so the bound of a node has to enclose
      // its whole subtree, or hits below it would be lost.
      if (current->isIgnored() || frustum.intersects(current->getBound()) == OvFoundation::eOutside) {
        iterator.moveLeft();
        continue;
      }
      const OvFoundation::OvType& type = current->getObjectType();
      // A group without children is not handled here and goes on to the visitor like an ordinary
      // node.
      if (type.isA(OvLODGroupDecorator::getType()) && current->getNbChildren() != 0) {
        // The level the context's view shows, else the best resolution; the group itself is
        // not tested.
        const int level = static_cast<const OvLODGroupDecorator*>(current)->getPickLevel(
            visitor.getNodeRendererContext(), OvGraphics::OvIntersectionContext::eLODCurrentLevel);
        // A negative level means that no child is to be tested; the group's subtree is then passed
        // over whole.
        OvNodeInterface* child = level >= 0 ? current->editChild(unsigned(level)) : nullptr;
        if (child != nullptr)
          walk(visitor, child);
        iterator.moveLeft();
        continue;
      }
      if (type.isA(OvLODDecorator::getType())) {
        // Without a context nothing is measured: the node is picked.
        const OvNodeRendererContext* renderer = visitor.getNodeRendererContext();
        if (renderer != nullptr && !static_cast<const OvLODDecorator*>(current)->isActive(*renderer)) {
          iterator.moveLeft();
          continue;
        }
      }
      // A node whose type has no method is not an obstacle: the walk still goes on from it.
      visitor.applyTo(current);
      ++iterator;
    }
  }
}

void OvFrustumIntersectAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
                                     OvIterator<OvNodeInterface>& iterator)
{
  OvFrustumIntersectVisitor* frustum = dynamic_cast<OvFrustumIntersectVisitor*>(&visitor);
  // With a visitor of another class nothing is walked, and the iterator stays where the caller had
  // it.
  if (frustum == nullptr) {
    OvFoundation::OvException::create("OvFrustumIntersectAction::apply() : Do not use the OvFrustumIntersectAction "
                                      "with anything that isn't a OvFrustumIntersectVisitor.");
    return;
  }
  // The visitor's own walk, a const member: named through a const reference.
  const OvFrustumIntersectAction& self = *this;
  self.apply(*frustum, node, end, iterator);
}

} // namespace OvScene
