#include "SceneGraphPackage/OvNodeAction.h"

using namespace OvScene;

void OvNodeAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node, OvIterator<OvNodeInterface>& iterator)
{
  if (node == nullptr || node->isIgnored())
    return;
  iterator = node;
  const OvNodeInterface* end = iterator.getLeft();
  apply(visitor, node, end, iterator);
}

void OvNodeAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
                         OvIterator<OvNodeInterface>& iterator)
{
  if (node == nullptr)
    return;
  iterator = node;
  while (*iterator != nullptr && *iterator != end) {
    if (!(*iterator)->isIgnored())
      visitor.applyTo(*iterator);
    ++iterator;
  }
}

void OvNodeAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node)
{
  OvIterator<OvNodeInterface> iterator;
  apply(visitor, node, iterator);
}

void OvNodeAction::apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end)
{
  OvIterator<OvNodeInterface> iterator;
  apply(visitor, node, end, iterator);
}
