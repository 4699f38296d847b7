#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "GraphicsObjectPackage/OvGraphicsObject.h"
#include "MathPackage/OvPlane.h"

#include <cstdint>

namespace OvGraphics {

// Texture-coordinate generation of one fixed-pipeline texture unit: for each of the
// coordinates S, T, R and Q whether it is generated, by which mode, and the plane of the
// linear modes. Coordinates of 4 or more are ignored by the setters. Main thread only.
class OV_SCENE_API OvTextureCoordinateGenerator : public OvGraphicsObject
{
public:
  enum OvTexCoord : int32_t
  {
    eS = 0,
    eT = 1,
    eR = 2,
    eQ = 3,
    eNbTexCoords = 4
  };
  enum OvTexGenMode : int32_t
  {
    eNormalMap = 0,
    eReflectionMap = 1,
    eSphereMap = 2,
    eObjectLinear = 3,
    eEyeLinear = 4,
    eNbTexGenModes = 5
  };

  static OvTextureCoordinateGenerator* create();
  static OvTextureCoordinateGenerator* cast(OvFoundation::OvObject* object)
  {
    return dynamic_cast<OvTextureCoordinateGenerator*>(object);
  }
  static const OvTextureCoordinateGenerator* cast(const OvFoundation::OvObject* object)
  {
    return dynamic_cast<const OvTextureCoordinateGenerator*>(object);
  }

  OvTextureCoordinateGenerator();
  OvTextureCoordinateGenerator(const OvTextureCoordinateGenerator& other);
  ~OvTextureCoordinateGenerator() override;
  // Copies modes, planes and enabled bits; the version is not touched.
  OvTextureCoordinateGenerator& operator=(const OvTextureCoordinateGenerator& other);
  bool operator==(const OvTextureCoordinateGenerator& other) const;
  bool operator!=(const OvTextureCoordinateGenerator& other) const { return !(*this == other); }

  unsigned getNbTexCoords() const { return eNbTexCoords; }

  void setMode(OvTexGenMode mode, unsigned coordinate);
  // eNbTexGenModes for a coordinate of 4 or more.
  OvTexGenMode getMode(unsigned coordinate) const;
  void setPlane(const OvFoundation::OvPlane<float>& plane, unsigned coordinate);
  // A shared default plane for a coordinate of 4 or more.
  const OvFoundation::OvPlane<float>& getPlane(unsigned coordinate) const;
  void setCoordinateGenerationEnabled(bool enabled, unsigned coordinate);
  bool isCoordinateGenerationEnabled(unsigned coordinate) const;
  void enableCoordinateGeneration(OvTexCoord coordinate) { setCoordinateGenerationEnabled(true, coordinate); }
  void disableCoordinateGeneration(OvTexCoord coordinate) { setCoordinateGenerationEnabled(false, coordinate); }

  OV_CLASS_REGISTRATION(OvTextureCoordinateGenerator)

protected:
  OvFoundation::OvStream& write(OvFoundation::OvStream& stream) const override;
  OvFoundation::OvStream& read(OvFoundation::OvStream& stream) override;

private:
  void readEnabled(OvFoundation::OvStream& stream);
  void readModes(OvFoundation::OvStream& stream);
  void readPlanes(OvFoundation::OvStream& stream);

  uint8_t mEnabled;
  OvTexGenMode mModes[eNbTexCoords];
  OvFoundation::OvPlane<float> mPlanes[eNbTexCoords];
};

// Stream names of OvTexGenMode (5), null-terminated.
OV_SCENE_API extern const char* gTexGenModeNames[];

} // namespace OvGraphics
