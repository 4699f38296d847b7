#pragma once

#include "OvSceneExport.h"

#include "AtmospherePackage/OvCloudLayerParameters.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

#include <array>
#include <cstdint>

namespace OvFoundation {
class OvStream;
} // namespace OvFoundation

namespace OvGraphics {
class OvGeometry;
class OvImage;
class OvShader;
class OvShapeCommand;
class OvTexture;
} // namespace OvGraphics

namespace OvScene {

// One procedural cloud layer: a square noise image turned into a coloured, semi-transparent
// cloud texture, drawn on a horizontal square at an altitude through the fixed pipeline. A
// plain value embedded by its owner (the clouds layer node). Setters only mark what has to be
// rebuilt; update() rebuilds it.
//
// The effect holds one reference on its noise image, shader and geometry, and lets each go
// (destroyed once no other holder is left) when it ends. Rendering thread only.
class OV_SCENE_API OvCloudEffect
{
public:
  OvCloudEffect();
  // A default-sized effect with its own shader and geometry, taking the other's parameters.
  OvCloudEffect(const OvCloudEffect& other);
  // Takes resolution, altitude, thickness, sharpness, frequency and grey range through the
  // setters' rules (only changed values mark rebuilds); the size stays.
  OvCloudEffect& operator=(const OvCloudEffect& other);
  ~OvCloudEffect();

  unsigned getResolution() const { return mParameters.getResolution(); }
  float getSize() const { return mSize; }
  float getAltitude() const { return mParameters.getAltitude(); }
  float getThickness() const { return mParameters.getThickness(); }
  float getSharpness() const { return mParameters.getSharpness(); }
  float getFrequency() const { return mParameters.getFrequency(); }
  float getGreyMin() const { return mParameters.getGreyMin(); }
  float getGreyMax() const { return mParameters.getGreyMax(); }

  // The rules of OvCloudLayerParameters: the resolution lets the noise image go, and the next
  // update makes one of the new size; each grey bound × 255, truncated and clamped to 0..255.
  void setResolution(unsigned resolution) { mParameters.setResolution(resolution, "OvCloudEffect::setResolution"); }
  // A value that is not finite is reported and changes nothing.
  void setFrequency(float frequency) { mParameters.setFrequency(frequency, "OvCloudEffect::setFrequency"); }
  void setSharpness(float sharpness) { mParameters.setSharpness(sharpness, "OvCloudEffect::setSharpness"); }
  void setGreyRange(float minimum, float maximum)
  {
    mParameters.setGreyRange(minimum, maximum, "OvCloudEffect::setGreyRange");
  }
  // Used clamped to 0..1.
  void setThickness(float thickness) { mParameters.setThickness(thickness, "OvCloudEffect::setThickness"); }
  void setAltitude(float altitude) { mParameters.setAltitude(altitude, "OvCloudEffect::setAltitude"); }
  // Rewrites the vertices at once.
  void setSize(float size);

  // Rebuilds what is marked: noise image, then texture, then vertices.
  void update();
  // Gives the command an identity transform of its own, the effect's geometry and shader.
  void configureShapeCommand(OvGraphics::OvShapeCommand* command) const;

  bool isNoiseImageInvalid() const { return mParameters.isNoiseImageInvalid(); }
  bool isTextureInvalid() const { return mParameters.isTextureInvalid(); }
  bool isGeometryInvalid() const { return mParameters.isGeometryInvalid(); }
  const OvGraphics::OvImage* getNoiseImage() const { return mParameters.getNoiseImage(); }
  const OvGraphics::OvShader* getShader() const { return mShader.getPointer(); }
  const OvGraphics::OvGeometry* getGeometry() const { return mGeometry.getPointer(); }

  // The field "cloudParameters": altitude, thickness, sharpness, resolution, frequency.
  void write(OvFoundation::OvStream& stream) const;
  // Without the field nothing changes. Before version 5 only altitude and thickness are
  // stored. Values read are validated first (finite numbers, a resolution of 1 to
  // cMaxResolution): a bad record is reported and changes nothing; a good one marks the
  // rebuilds of what it changed, so the clouds are drawn as read.
  void read(OvFoundation::OvStream& stream, const unsigned char& version);

  static const unsigned cMaxResolution = 4096;

  // ---- The noise and colouring steps, shared with the cloud generator.

  // resolution² turbulence samples (seed 0, cubic, 8 octaves) normalised to 0..255 into an
  // "L8" image, made when `image` is null or of another size; all zero for a flat field. False
  // when the image cannot be made.
  static bool buildNoiseImage(OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage>& image, unsigned resolution,
                              float frequency);
  // The noise value up to which there is no cloud: (1 − √thickness) × 255, the thickness
  // clamped to 0..1 (a NaN counts as 0).
  static unsigned char computeCover(float thickness);
  // Alpha by noise value: ⌊255 − sharpness^max(i − cover, 0) × 255 + 0.5⌋.
  static std::array<unsigned char, 256> computeDensityTable(unsigned char cover, float sharpness);
  // The "R8G8B8A8" cloud colours of an "L8" noise image; the caller owns it. Null without
  // noise.
  static OvGraphics::OvImage* buildCloudImage(const OvGraphics::OvImage& noise, float thickness, float sharpness,
                                              int greyMax, int greyMin);

private:
  void buildShader();
  void buildGeometry();
  void rebuildTexture();
  void rewriteGeometry();

  // Resolution 256 at construction.
  OvCloudLayerParameters mParameters{256};
  float mSize = 2000.0f;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> mShader;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvGeometry> mGeometry;
};

} // namespace OvScene
