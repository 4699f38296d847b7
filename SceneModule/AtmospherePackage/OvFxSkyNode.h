#pragma once

#include "AtmospherePackage/OvFxNode.h"

#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvURL.h"

#include <limits>

namespace OvGraphics {
class OvShader;
}

namespace OvScene {

class OvSkyPassGroup;

// The settings other effects may ask of whatever sky a scene has. With flat ground the
// viewer altitude is the z of the viewer position instead of its distance from the origin.
// Rendering thread only.
class OV_SCENE_API OvFxSkyNodeInterface : public OvFxNode
{
public:
  bool isFlatGround() const { return mFlatGround; }
  void setFlatGround(bool flat) { mFlatGround = flat; }

  virtual double getSkyUpdateThreshold() const { return std::numeric_limits<double>::infinity(); }
  virtual void setSkyUpdateThreshold(double) {}
  virtual double getBlendingDistance() const { return std::numeric_limits<double>::infinity(); }
  virtual void setBlendingDistance(double) {}
  virtual bool isSunDisplayEnabled() const { return false; }
  virtual void setSunDisplayEnabled(bool) {}
  virtual bool isAerialPerspectiveEnabled() const { return mAerialPerspectiveEnabled; }
  virtual void setAerialPerspectiveEnabled(bool enabled) { mAerialPerspectiveEnabled = enabled; }
  virtual bool isTerrainLightingEnabled() const { return mTerrainLightingEnabled; }
  virtual void setTerrainLightingEnabled(bool enabled) { mTerrainLightingEnabled = enabled; }

  OV_CLASS_REGISTRATION(OvFxSkyNodeInterface)

protected:
  OvFxSkyNodeInterface() = default;
  ~OvFxSkyNodeInterface() override = default;

  bool mFlatGround = false;
  bool mAerialPerspectiveEnabled = false;
  bool mTerrainLightingEnabled = false;
};

// The daylight sky: a unit sphere around the camera, scaled to halfway between the near and
// far planes, textured with the cube texture that its sky pass group renders. The dome fades
// in as the sun rises from -5 to 15 degrees and out over the blending distance below the top
// of the altitude range; outside the range, or without an effects context, nothing is drawn
// and the group stays disabled for the next frame. A blending distance of 0 or less means no
// fade band.
//
// The node hands its group to its scene through a pass extension, which holds the group's
// reference. Made by create() (or the object factory), ended by destroy(). Rendering thread
// only.
class OV_SCENE_API OvFxSkyNode : public OvFxSkyNodeInterface
{
public:
  static OvFxSkyNode* create();

  void render(OvNodeRendererContext& context) override;

  double getSkyUpdateThreshold() const override;
  void setSkyUpdateThreshold(double threshold) override;
  double getBlendingDistance() const override { return mBlendingDistance; }
  void setBlendingDistance(double distance) override;
  bool isAerialPerspectiveEnabled() const override { return false; }

  // Turbidity and clouds are not used by this sky: they read 0 and disabled.
  float getTurbidity() const { return 0.0f; }
  void setTurbidity(float) {}
  bool isCloudsEnabled() const { return false; }
  void setCloudsEnabled(bool) {}
  const OvFoundation::OvURL& getCloudsPath() const { return mCloudsPath; }
  void setCloudsPath(const OvFoundation::OvURL& url);

  const OvSkyPassGroup* getSkyPassGroup() const { return mSkyPassGroup; }
  OvSkyPassGroup* editSkyPassGroup() { return mSkyPassGroup; }
  // The opacity the dome was last drawn with.
  float getOpacity() const;

  static OvFxSkyNode* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvFxSkyNode*>(object); }
  OV_CLASS_REGISTRATION(OvFxSkyNode)

protected:
  OvFxSkyNode();
  ~OvFxSkyNode() override;

private:
  OvFxSkyNode(const OvFxSkyNode&) = delete;
  OvFxSkyNode& operator=(const OvFxSkyNode&) = delete;

  void buildSky();
  // Blending on below opacity 1 (the material's alphas at the opacity), off at 1.
  static void applyOpacity(OvGraphics::OvShader& shader, float opacity);

  double mBlendingDistance = 20000.0;
  OvFoundation::OvVec2<double> mSunElevationRange;
  OvFoundation::OvURL mCloudsPath;
  // Held by the pass extension.
  OvSkyPassGroup* mSkyPassGroup = nullptr;
};

} // namespace OvScene
