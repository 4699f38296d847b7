#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "MathPackage/OvColor.h"
#include "ResourcePackage/OvIntersected.h"

#include <cstdint>

namespace OvGraphics {

class OvAttributeArray;
class OvPrimitive;

// A hit on a triangle of a primitive: the three vertex indices in the order they were tested
// and the barycentric weights u and v of the second and third vertex. The primitive is not
// referenced: it must outlive the hit for the colour and texture-coordinate reads.
class OV_SCENE_API OvIntersectedPrimitive : public OvIntersected
{
public:
  // The default hit class of primitive queries.
  static OvIntersected* create();
  static OvIntersectedPrimitive* cast(OvFoundation::OvObject* object);

  const OvPrimitive* getPrimitive() const { return mPrimitive; }
  void setPrimitive(const OvPrimitive* primitive) { mPrimitive = primitive; }
  void setTriangleInformation(uint32_t i0, uint32_t i1, uint32_t i2, float u, float v);
  bool isTriangleValid() const { return (mFlags & cTriangleInformationValid) != 0; }
  const uint32_t* getTriangleIndices() const { return mTriangle; }
  float getU() const { return mU; }
  float getV() const { return mV; }
  uint32_t getPolygonRangeIndex() const { return mPolygonRangeIndex; }
  void setPolygonRangeIndex(uint32_t index) { mPolygonRangeIndex = index; }

  // Triangle information valid and a colour attribute in vertex buffer 0.
  bool isColorValid() const;
  // The mean of the three vertices' red, green and blue, alpha 1; black when not valid.
  // Normalised integer components count as the device shows them, 1 for the largest value.
  virtual OvFoundation::OvColor getColor() const;
  // False for unit 8 or more.
  virtual bool isTexCoordValid(unsigned unit) const;
  // The mean of the three vertices' coordinates (missing components 0); zero when not valid.
  virtual OvFoundation::OvVec3<float> getTexCoord(unsigned unit) const;

  OV_CLASS_REGISTRATION(OvIntersectedPrimitive)

  OvIntersectedPrimitive() = default;
  ~OvIntersectedPrimitive() override;

private:
  static constexpr uint8_t cTriangleInformationValid = 0x01;

  // Vertex buffer 0's array of the attribute type, with the three vertices in range.
  const OvAttributeArray* getTriangleArray(int32_t attributeType) const;

  const OvPrimitive* mPrimitive = nullptr;
  uint32_t mTriangle[3] = {0, 0, 0};
  float mU = 0.0f;
  float mV = 0.0f;
  uint32_t mPolygonRangeIndex = 0;
  uint8_t mFlags = 0;
};

} // namespace OvGraphics
