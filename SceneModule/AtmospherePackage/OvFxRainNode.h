#pragma once

#include "AtmospherePackage/OvAtmosphericParticleSystem.h"
#include "AtmospherePackage/OvFxNode.h"

#include "ObjectPackage/OvClassRegistration.h"

#include <memory>

namespace OvScene {

// Rain in front of the camera: an effect node that owns a particle system of OvRainDrops
// (capacity 20000, depth 10, density 0.3 particles per cubic unit) drawn through the
// node's own command in "DefaultTranslucentUnit", not into shadow maps. Every frame the node
// gives the system the wind, the context's rain speed and the orientation of the effects context
// (its own, else the pass's) and lets it move, recycle and redraw its particles. Without a
// context, or with the viewer out of the visibility range, nothing is drawn and the particles
// are kept. Speed and density are not stored in object files (the node streams as a shape
// node).
//
// The node owns its system, which fills the node's command. Made by create() (or the object
// factory), ended by destroy(). Rendering thread only.
class OV_SCENE_API OvFxRainNode : public OvFxNode
{
public:
  using OvSystem = OvAtmosphericPointParticleSystem<OvRainDrop>;

  static OvFxRainNode* create();

  void render(OvNodeRendererContext& context) override;

  const OvSystem& getRain() const { return *mSystem; }
  OvSystem& editRain() { return *mSystem; }
  // The held context's rain speed, else the system's.
  float getRainSpeed() const;
  // Into the held context (shared by every node of that context), else into the system; the
  // system's speed is taken from the context at each rendering.
  void setRainSpeed(float speed);
  float getRainDensity() const { return mSystem->getDensity(); }
  void setRainDensity(float density);

  static OvFxRainNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvFxRainNode*>(object); }
  OV_CLASS_REGISTRATION(OvFxRainNode)

protected:
  OvFxRainNode();
  ~OvFxRainNode() override;

private:
  OvFxRainNode(const OvFxRainNode&) = delete;
  OvFxRainNode& operator=(const OvFxRainNode&) = delete;

  std::unique_ptr<OvSystem> mSystem;
};

} // namespace OvScene
