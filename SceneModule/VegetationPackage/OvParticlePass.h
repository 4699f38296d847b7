#pragma once

#include "OvSceneExport.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvSignal1.h"
#include "ScenePassPackage/OvCameraPass.h"

#include <string>
#include <vector>

namespace OvGraphics {
class OvProgramState;
class OvShader;
} // namespace OvGraphics

namespace OvScene {

class OvParticleSystemNodeInterface;

// The camera pass of soft particles: it draws only the particle-system nodes of its camera's
// scene, into a frame buffer of its own, and leaves "PreviousPass" naming the pass before it
// (whose depth buffer the soft-particle program reads). It clears to transparent black.
//
// The list of nodes follows the scene through its node signals and the nodes' destroy
// notifications, and is rebuilt by a full search only when the root changes; the pass neither
// owns the nodes nor holds references on them.
//
// While at least one particle pass is enabled, particle-system nodes stop drawing under the
// default program label (through the shared particle label activation); when none is, they
// draw there again.
//
// The class also holds the class-wide objects of soft particles: the program state every
// particle-system node draws its sprites with (the "OvSoftParticle" programs under the
// particle label) and the compose shader (the "OvSoftParticleCompose" programs under the
// default label, depth test off). Both exist between staticInitialize and staticFinalize;
// nodes made before that get no program state.
//
// Main thread (the thread that updates and renders the scene).
class OV_SCENE_API OvParticlePass : public OvCameraPass
{
public:
  static OvParticlePass* create(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                                OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  // "ParticlePass", priority 10, the full size of the owning pass, label "Default", a frame
  // buffer of its own with one "RGBA8" colour buffer and a "D32" depth buffer; bound to root
  // when it is a camera node, unbound otherwise.
  static OvParticlePass* createParticlePass(const OvNodeInterface* root);
  static OvParticlePass* createParticlePass(const OvNodeInterface* root,
                                            const OvGraphics::OvBaseGraphicsPass::OvPassParameters& parameters);
  // The same policies and camera-pass state; the clone collects its own list.
  OvGraphics::OvGraphicsObject* clone() const override;

  // The live list, in insertion order, without duplicates.
  std::vector<OvParticleSystemNodeInterface*>& editParticleSystems() { return mParticleSystems; }
  const std::vector<OvParticleSystemNodeInterface*>& getParticleSystems() const { return mParticleSystems; }

  // Emitted each time a node enters the list.
  OvFoundation::OvSignal1<OvParticleSystemNodeInterface*>& editParticleSystemNodeAddedSignal()
  {
    return mParticleSystemNodeAdded;
  }
  void particleSystemNodeAdded(OvParticleSystemNodeInterface* node) const { mParticleSystemNodeAdded(node); }

  // The class-wide soft-particle program state; null outside staticInitialize..staticFinalize.
  const OvGraphics::OvProgramState* getDefaultParticleProgramState() const { return msDefaultProgramState.get(); }
  OvGraphics::OvProgramState* editDefaultParticleProgramState() { return msDefaultProgramState.get(); }

  // Also switches the default label of particle systems: off while any particle pass is
  // enabled.
  void setEnabled(bool enabled) override;
  // The same root does nothing; otherwise the list is replaced by the particle-system nodes
  // under the new root (null becomes the bound camera's scene).
  void setRootNode(OvNodeInterface* root) override;
  // None: the passes the scene holds are not this pass's sub-passes.
  std::vector<OvGraphics::OvBaseGraphicsPass*> getSubPasses() const override { return {}; }

  // Reflected signals: the object's modification signal at index 0, then
  // "particleSystemNodeAdded" (read and write access); an index past them answers null.

  // Null outside staticInitialize..staticFinalize.
  static OvGraphics::OvProgramState* getDefaultProgramState() { return msDefaultProgramState.get(); }
  static OvGraphics::OvShader* getDefaultComposeShader() { return msDefaultComposeShader.get(); }

  // Registers the six program texts and makes the two objects; a second call makes nothing.
  static void staticInitialize();
  // Releases both; a second call does nothing.
  static void staticFinalize();

  // Slots: on the scene's node signals and on each listed node's modification signal (a
  // destroy notification takes the node out of the list).
  void nodeAddedSlot(OvNodeInterface* node);
  void nodeRemovedSlot(OvNodeInterface* node);
  void particleSystemModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                                  const std::string& name, unsigned index);

  static OvParticlePass* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvParticlePass*>(object); }
  OV_CLASS_REGISTRATION(OvParticlePass)
  OV_CLASS_SIGNALS(OvParticlePass)

protected:
  OvParticlePass();
  OvParticlePass(OvGraphics::OvPipeSharingPolicy scenePipeSharingPolicy,
                 OvGraphics::OvPipeSharingPolicy graphicsPipeSharingPolicy);
  ~OvParticlePass() override;
  // The camera-pass part only.
  OvParticlePass& operator=(const OvParticlePass& other);

  // Draws nothing, and reports nothing, without scene, scene pipeline, graphics pipe or
  // listed node; otherwise pushes the listed nodes, in list order, into the scene pipeline.
  void doRender(OvGraphics::OvGraphicsPassRendererContext& context) override;

  void clearParticleSystems();
  void connectParticleSystem(OvParticleSystemNodeInterface* node);
  void disconnectParticleSystem(const OvFoundation::OvObject* node);
  void retrieveParticleSystem(OvNodeInterface* root);

private:
  OvParticlePass(const OvParticlePass&) = delete;

  // Connects (or disconnects) the node signals of the scene and its modification signal,
  // through which the pass forgets a scene that ends before it.
  void connectSceneSignals(OvSceneNode* scene, bool connect);
  void sceneModifiedSlot(const OvFoundation::OvObject* object, OvFoundation::OvObjectModificationType type,
                         const std::string& name, unsigned index);
  // Counts this pass among the enabled ones (or not) and switches the shared activation.
  void countEnabled(bool enabled);

  std::vector<OvParticleSystemNodeInterface*> mParticleSystems;
  mutable OvFoundation::OvSignal1<OvParticleSystemNodeInterface*> mParticleSystemNodeAdded;
  bool mCountedEnabled = false;
  OvSceneNode* mConnectedScene = nullptr;

  static unsigned msNbEnabledPasses;
  static OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvProgramState> msDefaultProgramState;
  static OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> msDefaultComposeShader;
};

} // namespace OvScene
