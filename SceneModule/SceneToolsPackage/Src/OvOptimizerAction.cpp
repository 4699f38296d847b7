/*
 * Runs a visitor over a node graph and, when it is an optimizer visitor, tells it afterwards that
 * the traversal is over. Other visitors get the plain traversal of the base class.
 */
#include "SceneToolsPackage/OvOptimizerAction.h"

#include "SceneToolsPackage/OvOptimizerVisitor.h"

#include <new>

using namespace OvScene;

void OvOptimizerAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
                              OvIterator<OvNodeInterface>& iterator)
{
  OvOptimizerVisitor* optimizer = dynamic_cast<OvOptimizerVisitor*>(&visitor);
  if (optimizer != nullptr) {
    applyOptimizer(*optimizer, node, end, iterator);
    return;
  }
  OvNodeAction::apply(visitor, node, end, iterator);
}

// endAction must follow the complete traversal, because visitors may gather objects on the way and
// process them only then. A null node skips both steps.
void OvOptimizerAction::applyOptimizer(OvOptimizerVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
                                       OvIterator<OvNodeInterface>& iterator)
{
  if (node == nullptr)
    return;
  OvNodeAction::apply(visitor, node, end, iterator);
  visitor.endAction(node);
}

OvOptimizerAction* OvOptimizerAction::clone() const
{
  return new (std::nothrow) OvOptimizerAction(*this);
}
