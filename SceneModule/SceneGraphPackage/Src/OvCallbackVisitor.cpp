/*
 * Calls the connected slot for visited nodes whose type is listed, after resolving each to its
 * reference node.
 */
#include "SceneGraphPackage/OvCallbackVisitor.h"

#include "SceneGraphPackage/OvNodeInterface.h"

#include "ObjectPackage/OvType.h"

using namespace OvScene;

OvCallbackVisitor::OvCallbackVisitor(const std::vector<const OvFoundation::OvType*>& types, const OvNodeSlot& slot)
  : mTypes(types)
{
  mSignal.connect(slot);
}

void OvCallbackVisitor::applyTo(const OvNodeInterface* node)
{
  const OvNodeInterface* reference = node != nullptr ? node->getReference() : nullptr;
  if (reference == nullptr)
    return;
  // An empty list accepts all nodes; otherwise one isA match suffices, and the slot fires once
  // however many types match.
  bool listed = mTypes.empty();
  for (const OvFoundation::OvType* type : mTypes)
    listed = listed || reference->isA(*type);
  // The visitor is handed nodes read-only; the slot receives the node to work on.
  if (listed)
    mSignal(const_cast<OvNodeInterface*>(reference));
}

void OvCallbackVisitor::applyCallback(OvNodeInterface* node)
{
  mSignal(node);
}
