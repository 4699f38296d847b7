#pragma once

#include "SceneGraphPackage/OvNodeVisitor.h"

#include "OvSceneExport.h"

namespace OvScene {

// The base of the visitors that rework a scene sub-graph. A visitor that changes the structure
// of the graph, or shares data between nodes, only records during the walk (applyTo) and makes
// its changes in its end step, which an OvOptimizerAction calls once after the walk with the
// walk's root; changes to a visited node's own data may be made in applyTo. It holds nothing
// of its own; a derived visitor forgets what it recorded by the end of its end step or in an
// initialize of its own, so that it can be applied again.
class OV_SCENE_API OvOptimizerVisitor : public OvNodeVisitor
{
public:
  ~OvOptimizerVisitor() override = default;

  // Calls endActionVirtual with the root of the walk.
  void endAction(OvNodeInterface* root) { endActionVirtual(root); }

private:
  virtual void endActionVirtual(OvNodeInterface* root) = 0;
};

} // namespace OvScene
