#pragma once

#include "AtmospherePackage/OvAtmosphericParticleSystem.h"
#include "AtmospherePackage/OvFxNode.h"

#include "ObjectPackage/OvClassRegistration.h"

#include <memory>

namespace OvScene {

// Snow in front of the camera: an effect node that owns a particle system of OvSnowFlakes
// (capacity 10000, depth 10, density 0.6 particles per cubic unit) drawn through the
// node's own command in "DefaultTranslucentUnit", not into shadow maps. Every frame the node
// gives the system the wind, the context's snow speed and the orientation of the effects context
// (its own, else the pass's) and lets it move, recycle and redraw its particles. Without a
// context, or with the viewer out of the visibility range, nothing is drawn and the particles
// are kept. Speed and density are not stored in object files (the node streams as a shape
// node).
//
// The node owns its system, which fills the node's command. Made by create() (or the object
// factory), ended by destroy(). Rendering thread only.
class OV_SCENE_API OvFxSnowNode : public OvFxNode
{
public:
  using OvSystem = OvAtmosphericParticleSystem<OvSnowFlake>;

  static OvFxSnowNode* create();

  void render(OvNodeRendererContext& context) override;

  const OvSystem& getSnow() const { return *mSystem; }
  OvSystem& editSnow() { return *mSystem; }
  // The held context's snow speed, else the system's.
  float getSnowSpeed() const;
  // Into the held context (shared by every node of that context), else into the system; the
  // system's speed is taken from the context at each rendering.
  void setSnowSpeed(float speed);
  float getSnowDensity() const { return mSystem->getDensity(); }
  void setSnowDensity(float density);

  static OvFxSnowNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvFxSnowNode*>(object); }
  OV_CLASS_REGISTRATION(OvFxSnowNode)

protected:
  OvFxSnowNode();
  ~OvFxSnowNode() override;

private:
  OvFxSnowNode(const OvFxSnowNode&) = delete;
  OvFxSnowNode& operator=(const OvFxSnowNode&) = delete;

  std::unique_ptr<OvSystem> mSystem;
};

} // namespace OvScene
