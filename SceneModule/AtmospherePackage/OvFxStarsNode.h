#pragma once

#include "AtmospherePackage/OvFxNode.h"

#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvClassRegistration.h"

namespace OvScene {

// The stars: 2048 fixed points on a sphere around the viewer, drawn first of everything
// ("FxStarSortingUnit") without depth test or writes and without scene lights or fog. The
// field comes from the shared 0..32767 generator seeded with 3735928559 at construction, so
// every node of every run has the same stars (and the particle systems' sequence restarts).
// Each frame the stars fade out as the sun climbs through the elevation range (degrees) and
// back in as the viewer climbs through the distance range, whichever is stronger. The node
// draws whenever it is enabled and has a context (no viewer range test); its ranges are not
// stored in object files.
//
// Made by create() (or the object factory), ended by destroy(). Rendering thread only.
class OV_SCENE_API OvFxStarsNode : public OvFxNode
{
public:
  static OvFxStarsNode* create();

  void render(OvNodeRendererContext& context) override;

  const OvFoundation::OvVec2<double>& getDistanceBlendingRange() const { return mDistanceBlendingRange; }
  // A range whose second value is not above its first is ignored.
  void setDistanceBlendingRange(const OvFoundation::OvVec2<double>& range);
  const OvFoundation::OvVec2<double>& getElevationBlendingRange() const { return mElevationBlendingRange; }
  void setElevationBlendingRange(const OvFoundation::OvVec2<double>& range);

  // The stars' opacity for a sun elevation (degrees) and a viewer altitude: the greater of
  // the fade-out over the elevation range and the fade-in over the distance range.
  float computeOpacity(double elevation, double altitude) const;

  static OvFxStarsNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvFxStarsNode*>(object); }
  OV_CLASS_REGISTRATION(OvFxStarsNode)

protected:
  OvFxStarsNode();
  ~OvFxStarsNode() override;

private:
  OvFxStarsNode(const OvFxStarsNode&) = delete;
  OvFxStarsNode& operator=(const OvFxStarsNode&) = delete;

  void buildStars();

  OvFoundation::OvVec2<double> mDistanceBlendingRange;
  OvFoundation::OvVec2<double> mElevationBlendingRange;
};

} // namespace OvScene
