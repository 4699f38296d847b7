#pragma once

#include "AtmospherePackage/OvCloudLayerParameters.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "MathPackage/OvVec2.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvObject.h"

#include <string>

namespace OvGraphics {
class OvGeometry;
class OvImage;
class OvShader;
} // namespace OvGraphics

namespace OvScene {

// A drifting cloud sky for a host or a script: a 10 x 10 grid that follows the curvature of
// a planet of the given radius at the cloud altitude, a fixed-pipeline shader and a tiling
// cloud texture (three repeats across the grid) that scrolls with the velocity. Not a node:
// the caller draws getGeometry() with getShader() and calls update(time) every frame. Noise
// and colours are those of the cloud effect. Work is marked by the setters and done by the
// getters; the scroll offset is kept within one texture repeat, so it keeps its precision
// however long the sky drifts.
//
// Holds one reference on its noise image, shader and geometry. Made by create() (or the
// object factory), ended by destroy(). Rendering thread only.
class OV_SCENE_API OvCloudGenerator : public OvFoundation::OvObject
{
public:
  static OvCloudGenerator* create();

  // "Cloud Generator" when made.
  const std::string& getName() const override { return mName; }
  void setName(const std::string& name) override { mName = name; }

  // The setters follow the rules of OvCloudLayerParameters and signal a real change with the
  // attribute's name.
  unsigned getResolution() const { return mParameters.getResolution(); }
  void setResolution(unsigned resolution);
  float getAltitude() const { return mParameters.getAltitude(); }
  void setAltitude(float altitude);
  float getThickness() const { return mParameters.getThickness(); }
  void setThickness(float thickness);
  float getSharpness() const { return mParameters.getSharpness(); }
  void setSharpness(float sharpness);
  float getFrequency() const { return mParameters.getFrequency(); }
  void setFrequency(float frequency);
  float getRadius() const { return mRadius; }
  void setRadius(float radius);
  // (minimum, maximum), 0 to 1.
  OvFoundation::OvVec2<float> getGreyRange() const;
  void setGreyRange(const OvFoundation::OvVec2<float>& range);
  // Scene length units per second; marks nothing. A velocity that is not finite is reported
  // and changes nothing.
  const OvFoundation::OvVec2<float>& getVelocity() const { return mVelocity; }
  void setVelocity(const OvFoundation::OvVec2<float>& velocity);

  // W = 2·√((radius + altitude)² − radius²), the width of the grid.
  float getDiscWidth() const;
  // The drift within one texture repeat (W / 3).
  const OvFoundation::OvVec2<float>& getTextureOffset() const { return mTextureOffset; }

  // The noise image and the texture rebuilt when marked (the shader built on first use).
  const OvGraphics::OvShader* getShader();
  // The grid rewritten when marked (built on first use).
  const OvGraphics::OvGeometry* getGeometry();
  // Scrolls the texture by velocity × (time − last time); the first call only records the time.
  // A time that is not finite is reported and changes nothing.
  void update(double time);

  bool isNoiseImageInvalid() const { return mParameters.isNoiseImageInvalid(); }
  bool isTextureInvalid() const { return mParameters.isTextureInvalid(); }
  bool isGeometryInvalid() const { return mParameters.isGeometryInvalid(); }
  const OvGraphics::OvImage* getNoiseImage() const { return mParameters.getNoiseImage(); }

  static OvCloudGenerator* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvCloudGenerator*>(object); }
  OV_CLASS_REGISTRATION(OvCloudGenerator)

protected:
  OvCloudGenerator();
  ~OvCloudGenerator() override;

private:
  OvCloudGenerator(const OvCloudGenerator&) = delete;
  OvCloudGenerator& operator=(const OvCloudGenerator&) = delete;

  void buildShader();
  void buildGeometry();
  void rebuildTexture();
  void rewriteGeometry();

  std::string mName;
  // Resolution 512 at construction.
  OvCloudLayerParameters mParameters{512};
  float mRadius = 160000.0f;
  OvFoundation::OvVec2<float> mVelocity{0.0f, 0.0f};
  OvFoundation::OvVec2<float> mTextureOffset{0.0f, 0.0f};
  double mLastUpdateTime = -1.0;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mShader;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> mGeometry;
};

} // namespace OvScene
