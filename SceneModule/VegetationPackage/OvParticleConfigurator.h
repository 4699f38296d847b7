#pragma once

#include "OvSceneExport.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ViewPackage/OvScreenPass.h"
#include "VegetationPackage/OvParticlePass.h"

namespace OvScene {

class OvCameraNode;

// Soft particles for a camera in one call: install creates the particle pass ("ParticlePass",
// priority 10, half the main pass's size) and the compose screen pass ("ParticleComposePass",
// priority 11, full size) and adds both to the camera's scene; afterwards the two are
// enabled, disabled and queried together.
//
// The configurator holds one reference on each pass it installed, so its pointers stay valid
// while the scene lets go of them; uninstall takes both out of their scene and lets go of
// them from the scene the particle pass draws (its camera's scene; a camera moved to another
// scene leaves the passes in the former one). A copy shares the passes and holds its own
// references. Main thread.
class OV_SCENE_API OvParticleConfigurator
{
public:
  OvParticleConfigurator() = default;
  OvParticleConfigurator(const OvParticleConfigurator& other) = default;
  OvParticleConfigurator& operator=(const OvParticleConfigurator& other) = default;
  // Lets go of the passes; they stay in their scene.
  ~OvParticleConfigurator() = default;

  // For a camera in a scene: uninstalls, then creates and adds the two passes. A null camera
  // or one without a scene changes nothing (the passes installed before stay), reporting
  // nothing.
  void install(OvCameraNode* camera);
  // Uninstalls first; then takes up the pair that an earlier configurator installed for the
  // camera and left in its scene: the particle pass of that camera and a compose pass, found
  // by their names. False, and nothing held, when the scene holds no such pair.
  bool takeUp(OvCameraNode* camera);
  // Takes the two passes out of the scene they were added to and clears both pointers;
  // nothing when not installed.
  void uninstall();

  // Both passes; nothing before any install.
  void setEnabled(bool enabled);
  // True when both passes exist and both are enabled.
  bool isEnabled() const;

  // Null when not installed.
  OvParticlePass* editParticlePass() const { return mParticlePass.get(); }
  OvGraphics::OvScreenPass* editScreenPass() const { return mComposePass.get(); }

private:
  OvGraphics::OvGraphicsObjectPointer<OvParticlePass> mParticlePass;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvScreenPass> mComposePass;
};

} // namespace OvScene
