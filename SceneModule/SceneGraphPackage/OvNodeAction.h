#pragma once

#include "SceneGraphPackage/OvIterator.h"
#include "SceneGraphPackage/OvNodeVisitor.h"

#include "OvSceneExport.h"

namespace OvScene {

// Drives a visitor over a subgraph in pre-order. An ignored node is not visited, but its
// descendants are, unless the root itself is ignored (then nothing is).
class OV_SCENE_API OvNodeAction
{
public:
  virtual ~OvNodeAction() = default;

  // Nothing for a null or ignored node; otherwise the four-argument form up to the node's
  // getLeft().
  virtual void apply(OvNodeVisitor& visitor, OvNodeInterface* node, OvIterator<OvNodeInterface>& iterator);
  // Visits from the node until the iterator reaches end.
  virtual void apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
                     OvIterator<OvNodeInterface>& iterator);

  // The same with a fresh iterator.
  void apply(OvNodeVisitor& visitor, OvNodeInterface* node);
  void apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end);
};

} // namespace OvScene
