#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "SceneGraphPackage/OvNode.h"

namespace OvGraphics {
class OvEnvironment;
}

namespace OvScene {

// The base of the nodes that act on the rendering environment of a whole scene instead of
// drawing themselves (lights, fog). A scene node lists every influence node that joins it,
// in joining order; scene passes and scene views, when they build their global environment,
// call applyToEnvironment on each listed node whose needsEnvironment answers true.
// Abstract: not creatable by name. Rendering thread only.
class OV_SCENE_API OvInfluenceNode : public OvNode
{
public:
  // Puts the node's contribution into the environment; the environment is not owned.
  virtual void applyToEnvironment(OvGraphics::OvEnvironment* environment) const = 0;
  virtual bool needsEnvironment() const = 0;

  static OvInfluenceNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvInfluenceNode*>(object); }
  OV_CLASS_REGISTRATION(OvInfluenceNode)

protected:
  OvInfluenceNode() = default;
  ~OvInfluenceNode() override = default;

  // Class version 1, then the node's record. Reading accepts any version; a version 0
  // record may hold "influenceGroup", which is read and dropped.
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;
};

} // namespace OvScene
