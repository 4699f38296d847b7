#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ViewPackage/OvBaseGraphicsPass.h"
#include "ViewPackage/OvGraphicsPassGroup.h"

#include "OvSceneExport.h"

namespace OvScene {

class OvNodeInterface;

// A pass group of two shadow passes made alike for the same light from the same parameters
// and rendered in turn by the group; the group itself carries the parameters' name and
// priority. The sub-passes are the group's own (one reference each, released with the
// group). Rendering thread only.
class OV_SCENE_API OvSplitShadowPass : public OvGraphics::OvGraphicsPassGroup
{
public:
  // An empty group; also the factory of the registered type.
  static OvSplitShadowPass* create();
  // The shadow pass's record except for the size: "Shadow", priority -5, 512 x 512, label
  // "Shadow", an owned frame buffer of one "R8G8B8" colour buffer and a "D32" depth buffer.
  static OvSplitShadowPass* createSplitShadowPass(const OvNodeInterface* root);
  // Two shadow passes from the parameters, bound to `root` when it is a light node (without
  // light otherwise), appended in turn.
  static OvSplitShadowPass* createSplitShadowPass(const OvNodeInterface* root,
                                                  const OvGraphics::OvBaseGraphicsPass::OvPassParameters& parameters);

  // A new empty split shadow pass with this one's name, priority and enabled state.
  OvGraphics::OvGraphicsObject* clone() const override;
  // Writes the line "OvSplitShadowPass::update()" to the standard output and does nothing
  // else.
  void update() override;

  static OvSplitShadowPass* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvSplitShadowPass*>(object); }
  OV_CLASS_REGISTRATION(OvSplitShadowPass)

protected:
  OvSplitShadowPass() = default;
  ~OvSplitShadowPass() override = default;

private:
  OvSplitShadowPass(const OvSplitShadowPass&) = delete;
  OvSplitShadowPass& operator=(const OvSplitShadowPass&) = delete;
};

} // namespace OvScene
