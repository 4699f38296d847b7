#pragma once

#include "OvSceneExport.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"

namespace OvGraphics {
class OvImage;
} // namespace OvGraphics

namespace OvScene {

// The parameters a procedural cloud layer is drawn from (noise resolution and frequency,
// altitude, thickness, sharpness and the grey range of its colours), the noise image made of
// them, and the marks of what a change left to rebuild: the noise image, the cloud texture,
// the vertices. Every mark is set at construction. Each setter stores a value that differs and
// marks what depends on it, answering true; an equal value changes nothing and answers false,
// so that the owner signals only real changes. The texture and the vertices are the owner's to
// rebuild, which then takes their marks off.
//
// Embedded by value in the cloud effect and the cloud generator; holds one reference on the
// noise image. Rendering thread only.
class OV_SCENE_API OvCloudLayerParameters
{
public:
  explicit OvCloudLayerParameters(unsigned resolution);
  OvCloudLayerParameters(const OvCloudLayerParameters&) = delete;
  OvCloudLayerParameters& operator=(const OvCloudLayerParameters&) = delete;
  ~OvCloudLayerParameters();

  unsigned getResolution() const { return mResolution; }
  float getAltitude() const { return mAltitude; }
  float getThickness() const { return mThickness; }
  float getSharpness() const { return mSharpness; }
  float getFrequency() const { return mFrequency; }
  float getGreyMin() const { return float(mGreyMin) / 255.0f; }
  float getGreyMax() const { return float(mGreyMax) / 255.0f; }

  // Marks the noise and lets the noise image go; the next noise update makes one of the new
  // size. A resolution outside 1 to OvCloudEffect::cMaxResolution is reported in the name of
  // `caller` and changes nothing.
  bool setResolution(unsigned resolution, const char* caller = "OvCloudLayerParameters::setResolution");
  // A value that is not finite is reported in the name of `caller` and changes nothing; the
  // setters below follow that rule.
  // Marks the noise.
  bool setFrequency(float frequency, const char* caller = "OvCloudLayerParameters::setFrequency");
  // Marks the texture.
  bool setSharpness(float sharpness, const char* caller = "OvCloudLayerParameters::setSharpness");
  // Each bound × 255, truncated and clamped to 0..255; marks the texture when either byte
  // changes. A bound that is not finite is reported in the name of `caller` and changes
  // nothing.
  bool setGreyRange(float minimum, float maximum, const char* caller = "OvCloudLayerParameters::setGreyRange");
  // Marks the texture and the vertices.
  bool setThickness(float thickness, const char* caller = "OvCloudLayerParameters::setThickness");
  // Marks the vertices.
  bool setAltitude(float altitude, const char* caller = "OvCloudLayerParameters::setAltitude");
  // The other's values through the setters' rules; the grey bytes are taken as they are.
  void assign(const OvCloudLayerParameters& other);

  // When the noise is marked: a new noise image (kept by the previous one's size when it can
  // be), the mark taken off and the texture marked.
  void updateNoiseImage();
  const OvGraphics::OvImage* getNoiseImage() const { return mNoiseImage.getPointer(); }
  // Takes the texture's mark off and answers the cloud colours of the noise image, which the
  // caller owns; null without a noise image or when the image cannot be made.
  OvGraphics::OvImage* takeCloudImage();
  // The texture's mark taken off without an image (the owner has nothing to put it in).
  void markTextureBuilt() { mInvalidTexture = false; }
  void markVerticesWritten() { mInvalidGeometry = false; }
  // A parameter of the owner's own changed the vertices (the generator's planet radius).
  void invalidateVertices() { mInvalidGeometry = true; }
  void invalidateAll() { mInvalidNoise = mInvalidTexture = mInvalidGeometry = true; }

  bool isNoiseImageInvalid() const { return mInvalidNoise; }
  bool isTextureInvalid() const { return mInvalidTexture; }
  bool isGeometryInvalid() const { return mInvalidGeometry; }

private:
  unsigned mResolution;
  float mAltitude = 4000.0f;
  float mThickness = 0.5f;
  float mSharpness = 0.96f;
  float mFrequency = 4.0f;
  int mGreyMax = 255;
  int mGreyMin = 100;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> mNoiseImage;
  bool mInvalidNoise = true;
  bool mInvalidTexture = true;
  bool mInvalidGeometry = true;
};

} // namespace OvScene
