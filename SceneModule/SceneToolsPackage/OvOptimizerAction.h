#pragma once

#include "SceneGraphPackage/OvNodeAction.h"

#include "OvSceneExport.h"

namespace OvScene {

class OvOptimizerVisitor;

// Walks a sub-graph like OvNodeAction (pre-order, ignored nodes skipped but their descendants
// visited, nothing for a null or ignored root) and then, when the visitor is an
// OvOptimizerVisitor, calls its endAction once with the node the walk started from. Any
// other visitor gets the walk alone. Holds nothing between calls; runs on the calling thread.
class OV_SCENE_API OvOptimizerAction : public OvNodeAction
{
public:
  ~OvOptimizerAction() override = default;

  using OvNodeAction::apply;
  void apply(OvNodeVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
             OvIterator<OvNodeInterface>& iterator) override;
  // The walk, then the end step, without the type test; nothing for a null node.
  void applyOptimizer(OvOptimizerVisitor& visitor, OvNodeInterface* node, const OvNodeInterface* end,
                      OvIterator<OvNodeInterface>& iterator);

  // A new action, owned by the caller.
  virtual OvOptimizerAction* clone() const;
};

} // namespace OvScene
