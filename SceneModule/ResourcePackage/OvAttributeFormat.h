#pragma once

#include "OvSceneExport.h"
#include "MathPackage/OvBaseType.h"

#include <cstdint>
#include <string>

namespace OvFoundation {
class OvStream;
}

namespace OvGraphics {

// One per-vertex (or per-index) attribute: which attribute, the scalar type of its
// components, their count, and whether integer components reach the device normalised.
class OV_SCENE_API OvAttributeFormat
{
public:
  enum OvAttributeType : int32_t
  {
    ePosition = 0,
    eNormal = 1,
    eColor = 2,
    eEdgeFlag = 3,
    eTextureCoord0 = 4,
    eTextureCoord7 = 11,
    eWeight = 12,
    eMatrixIndex = 13,
    eUser0 = 14,
    eUser15 = 29,
    eSpare = 30,
    eNbAttributeTypes = 31
  };

  OvAttributeFormat() = default;
  OvAttributeFormat(OvAttributeType type, OvFoundation::OvBaseType baseType, uint8_t nbValues, bool normalized)
    : mAttributeType(type)
    , mBaseType(baseType)
    , mNbValues(nbValues)
    , mNormalizationEnabled(normalized)
  {
  }

  OvAttributeType getAttributeType() const { return mAttributeType; }
  void setAttributeType(OvAttributeType type) { mAttributeType = type; }
  OvFoundation::OvBaseType getBaseType() const { return mBaseType; }
  void setBaseType(OvFoundation::OvBaseType type) { mBaseType = type; }
  uint8_t getNbValues() const { return mNbValues; }
  void setNbValues(uint8_t count) { mNbValues = count; }
  bool isNormalizationEnabled() const { return mNormalizationEnabled; }
  void setNormalizationEnabled(bool enabled) { mNormalizationEnabled = enabled; }

  // Bytes of one element.
  unsigned getElementSize() const { return OvFoundation::baseTypeSize(mBaseType) * mNbValues; }
  // The attribute's piece of a vertex-format name ("P3f", "Nf", "E", "W4fn"); empty for an
  // attribute type out of range.
  std::string getFormatName() const;

  // The normalisation flag is not part of the stream form.
  void write(OvFoundation::OvStream& stream) const;
  void read(OvFoundation::OvStream& stream);

  bool operator==(const OvAttributeFormat& other) const
  {
    return mAttributeType == other.mAttributeType && mBaseType == other.mBaseType && mNbValues == other.mNbValues &&
           mNormalizationEnabled == other.mNormalizationEnabled;
  }

private:
  OvAttributeType mAttributeType = ePosition;
  OvFoundation::OvBaseType mBaseType = OvFoundation::Float;
  uint8_t mNbValues = 3;
  bool mNormalizationEnabled = false;
};

OV_SCENE_API extern const char* gAttributeTypeNames[OvAttributeFormat::eNbAttributeTypes];
OV_SCENE_API extern const char* gAttributeTypeShortNames[OvAttributeFormat::eNbAttributeTypes];

} // namespace OvGraphics
