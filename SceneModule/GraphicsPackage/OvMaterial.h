#pragma once

#include "GraphicsObjectPackage/OvDeviceUsageObject.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsPackage/OvProgram.h"
#include "MathPackage/OvColor.h"

#include <cstdint>

namespace OvGraphics {

// The surface reflectance of the fixed-function lighting model. Every setter except those of
// the specular intensity and the reflection factor marks the material and raises its
// version, so that a device sends it again.
class OV_SCENE_API OvMaterial : public OvDeviceUsageObject
{
  friend class OvMaterialSection;

public:
  enum OvColorTrackMode : int32_t
  {
    eNone = 0,
    eEmissive = 1,
    eAmbient = 2,
    eDiffuse = 3,
    eSpecular = 4,
    eAmbientAndDiffuse = 5,
    eDefault = 6,
    eNbColorTrackModes = 7
  };

  static OvMaterial* create() { return new OvMaterial; }

  const OvFoundation::OvColor& getEmissive() const { return mEmissive; }
  const OvFoundation::OvColor& getAmbient() const { return mAmbient; }
  const OvFoundation::OvColor& getDiffuse() const { return mDiffuse; }
  const OvFoundation::OvColor& getSpecular() const { return mSpecular; }
  // The RGB setters keep the stored alpha.
  void setEmissiveRGB(const OvFoundation::OvColor& color);
  void setAmbientRGB(const OvFoundation::OvColor& color);
  void setDiffuseRGB(const OvFoundation::OvColor& color);
  void setSpecularRGB(const OvFoundation::OvColor& color);
  void setAmbientAndDiffuseRGB(const OvFoundation::OvColor& color);
  void setDiffuseAndSpecularRGB(const OvFoundation::OvColor& color);
  void setAmbientAndDiffuseAndSpecularRGB(const OvFoundation::OvColor& color);
  // The diffuse alpha; the setter writes the alpha of emissive, ambient and diffuse.
  float getOpacity() const { return mDiffuse.getAlpha(); }
  void setOpacity(float opacity);
  float getShininess() const { return mShininess; }
  // A value outside 0 to 128 is ignored.
  void setShininess(float shininess);
  float getSpecularIntensity() const { return mSpecularIntensity; }
  // Stored only: neither the flag nor the version changes.
  void setSpecularIntensity(float intensity);
  float getReflectionFactor() const { return mReflectionFactor; }
  void setReflectionFactor(float factor);

  // Takes every value of `other` (colours, shininess, specular intensity, reflection factor,
  // creation policy) and raises the version; name, URL, references and signals stay.
  void assignValues(const OvMaterial& other);

  static OvMaterial* cast(OvFoundation::OvObject* object) { return dynamic_cast<OvMaterial*>(object); }
  OV_CLASS_REGISTRATION(OvMaterial)

  ~OvMaterial() override;

protected:
  OvMaterial();

  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  void modified()
  {
    mDeviceUsage.setModified(true);
    incrementVersion();
  }

  float mSpecularIntensity;
  float mReflectionFactor;
  OvFoundation::OvColor mEmissive;
  OvFoundation::OvColor mAmbient;
  OvFoundation::OvColor mDiffuse;
  OvFoundation::OvColor mSpecular;
  float mShininess;
};
OV_SCENE_API extern const char* gColorTrackModeNames[];

} // namespace OvGraphics
