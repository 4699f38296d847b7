#pragma once

#include "AtmospherePackage/OvAtmosphericParticleSystem.h"
#include "AtmospherePackage/OvFxNode.h"

#include <memory>

namespace OvScene {

class OvFxContext;

// What tells one kind of precipitation node from another: the node's name, its particle
// system's capacity, lateral spread and density (particles per cubic unit), the attribute
// names its speed and density setters signal, the warnings with which they refuse a value that
// is not finite, the effects context's speed of that kind, and whether the particles move in
// the orientation of the effects context or in world axes. Kept in a table of static storage
// by each kind's node.
struct OvPrecipitationKind
{
  const char* nodeName;
  unsigned capacity;
  float spread;
  float density;
  const char* speedAttribute;
  const char* densityAttribute;
  const char* speedRefused;
  const char* densityRefused;
  float (OvFxContext::*getContextSpeed)() const;
  void (OvFxContext::*setContextSpeed)(float);
  bool movesInContextFrame;
};

// Precipitation in front of the camera: an effect node that owns a particle system (depth 10,
// speed 1, no wind at first) drawn through the node's own command in "DefaultTranslucentUnit",
// not into shadow maps. Every frame the node gives the system the wind, the context's speed of
// its kind and the orientation of the effects context (its own, else the pass's) and lets it
// move, recycle and redraw its particles. Without a context, or with the viewer out of the
// visibility range, nothing is drawn and the particles are kept. Speed and density are not
// stored in object files (the node streams as a shape node).
//
// The node owns its system, which fills the node's command. Rendering thread only.
template <class System> class OvFxPrecipitationNode : public OvFxNode
{
public:
  using OvSystem = System;

  void render(OvNodeRendererContext& context) override;

protected:
  // kind outlives the node.
  explicit OvFxPrecipitationNode(const OvPrecipitationKind& kind);
  ~OvFxPrecipitationNode() override;

  const System& getSystem() const { return *mSystem; }
  System& editSystem() { return *mSystem; }
  // The held context's speed of this kind, else the system's.
  float getPrecipitationSpeed() const;
  // Into the held context (shared by every node of that context), else into the system; the
  // system's speed is taken from the context at each rendering. An equal number changes
  // nothing; otherwise the kind's speed attribute is signalled. A speed or density that is
  // not finite is refused with a warning and changes nothing.
  void setPrecipitationSpeed(float speed);
  float getPrecipitationDensity() const { return mSystem->getDensity(); }
  void setPrecipitationDensity(float density);

private:
  OvFxPrecipitationNode(const OvFxPrecipitationNode&) = delete;
  OvFxPrecipitationNode& operator=(const OvFxPrecipitationNode&) = delete;

  const OvPrecipitationKind& mKind;
  std::unique_ptr<System> mSystem;
};

OV_SCENE_EXTERN_TEMPLATE OvFxPrecipitationNode<OvAtmosphericPointParticleSystem<OvRainDrop>>;
OV_SCENE_EXTERN_TEMPLATE OvFxPrecipitationNode<OvAtmosphericParticleSystem<OvSnowFlake>>;

} // namespace OvScene
