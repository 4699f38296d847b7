#pragma once

#include "SceneToolsPackage/OvOptimizerVisitor.h"

#include "OvSceneExport.h"

#include <set>

namespace OvGraphics {
class OvPrimitive;
}

namespace OvScene {

// Adds tangent and binormal attributes, from texture-coordinate set 0, to the primitives of
// the shapes of a sub-graph whose first vertex buffer lists no "Tangent" semantic. The walk
// records the primitives (a primitive shared by several shapes once); the end step generates,
// in address order, and forgets them. The shape is the visited node or the node its
// decorator wraps directly.
class OV_SCENE_API OvGenerateTangentSpaceVisitor : public OvOptimizerVisitor
{
public:
  OvGenerateTangentSpaceVisitor() = default;
  ~OvGenerateTangentSpaceVisitor() override = default;

  void applyTo(const OvNodeInterface* node) override;

private:
  void endActionVirtual(OvNodeInterface* root) override;

  std::set<OvGraphics::OvPrimitive*> mPrimitives;
};

} // namespace OvScene
