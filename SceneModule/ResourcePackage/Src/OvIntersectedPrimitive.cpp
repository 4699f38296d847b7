/*
 * Adds the hit triangle to an intersection and reads vertex colours and texture coordinates back
 * from the primitive that was hit. setTriangleInformation stores the three vertex indices and
 * marks them valid; without a valid triangle or a primitive, the getters fall back to black or
 * zero. Both kinds of read go through getTriangleArray, which looks the vertices up again on each
 * call, so results follow later changes of the primitive.
 */
#include "ResourcePackage/OvIntersectedPrimitive.h"

#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"

#include <algorithm>

using namespace OvGraphics;

namespace {

constexpr unsigned cNbTextureUnits = 8;

// The value that a normalised integer component reaches the device as, 1 for its largest
// value (signed ones no lower than -1); 0 for the other base types, which are not scaled.
float normalisedRange(OvFoundation::OvBaseType type)
{
  switch (type) {
  case OvFoundation::Byte:
  case OvFoundation::UInt8:
    return 255.0f;
  case OvFoundation::UInt16:
    return 65535.0f;
  case OvFoundation::UInt:
  case OvFoundation::UInt32:
    return 4294967295.0f;
  case OvFoundation::Char:
  case OvFoundation::Int8:
    return 127.0f;
  case OvFoundation::Int16:
    return 32767.0f;
  case OvFoundation::Int:
  case OvFoundation::Int32:
    return 2147483647.0f;
  // 64-bit integers land here too; the 0 tells getColor to leave values unscaled.
  default:
    return 0.0f;
  }
}

} // namespace

OvIntersectedPrimitive::~OvIntersectedPrimitive() = default;

OvIntersected* OvIntersectedPrimitive::create()
{
  return new OvIntersectedPrimitive;
}

OvIntersectedPrimitive* OvIntersectedPrimitive::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvIntersectedPrimitive*>(object)
                                                                        : nullptr;
}

void OvIntersectedPrimitive::setTriangleInformation(uint32_t i0, uint32_t i1, uint32_t i2, float u, float v)
{
  mTriangle[0] = i0;
  mTriangle[1] = i1;
  mTriangle[2] = i2;
  mU = u;
  mV = v;
  mFlags |= cTriangleInformationValid;
}

// A non-null result can be indexed with any of the three corners without another check, because
// the largest index is compared with the element count: corners 4, 9 and 7 in an array of 9
// elements give null.
const OvAttributeArray* OvIntersectedPrimitive::getTriangleArray(int32_t attributeType) const
{
  if (!isTriangleValid() || mPrimitive == nullptr)
    return nullptr;
  const OvVertexBuffer* vertices = mPrimitive->getVertexBuffer(0);
  if (vertices == nullptr)
    return nullptr;
  const OvAttributeArray* array =
      vertices->getAttributeArrayByType(static_cast<OvAttributeFormat::OvAttributeType>(attributeType));
  // A hit kept past a change of its primitive must not read outside the vertices.
  if (array == nullptr || std::max({mTriangle[0], mTriangle[1], mTriangle[2]}) >= array->getNbElements())
    return nullptr;
  return array;
}

bool OvIntersectedPrimitive::isColorValid() const
{
  return getTriangleArray(OvAttributeFormat::eColor) != nullptr;
}

OvFoundation::OvColor OvIntersectedPrimitive::getColor() const
{
  const OvAttributeArray* colors = getTriangleArray(OvAttributeFormat::eColor);
  if (colors == nullptr)
    return OvFoundation::OvColor::black;
  const OvAttributeFormat& format = colors->getAttributeFormat();
  const unsigned components = format.getNbValues();
  // Normalised integer colours (C4B and the like) are shown by the device from 0 to 1: the
  // hit gives the colour as shown, not the stored integers.
  const float range = format.isNormalizationEnabled() ? normalisedRange(format.getBaseType()) : 0.0f;
  float rgb[3] = {0.0f, 0.0f, 0.0f};
  for (unsigned c = 0; c < 3 && c < components; ++c) {
    for (uint32_t vertex : mTriangle) {
      const float value = colors->getAsFloat(vertex, c);
      // The lower bound matters for signed types, whose range is not symmetric: an Int8 of -128
      // gives -128 / 127, about -1.008, and is raised to -1.
      rgb[c] += range != 0.0f ? std::max(value / range, -1.0f) : value;
    }
    // The plain mean of the corners, whatever mU and mV are: normalised UInt8 reds of 255, 0 and 0
    // give 1 / 3. Components the array lacks stay 0.
    rgb[c] /= 3.0f;
  }
  return OvFoundation::OvColor(rgb[0], rgb[1], rgb[2], 1.0f);
}

bool OvIntersectedPrimitive::isTexCoordValid(unsigned unit) const
{
  // The unit is tested first, so a large one is never turned into an attribute type beyond the
  // eight that start at eTextureCoord0.
  return unit < cNbTextureUnits &&
         getTriangleArray(static_cast<int32_t>(OvAttributeFormat::eTextureCoord0 + unit)) != nullptr;
}

OvFoundation::OvVec3<float> OvIntersectedPrimitive::getTexCoord(unsigned unit) const
{
  if (!isTexCoordValid(unit))
    return OvFoundation::OvVec3<float>(0.0f, 0.0f, 0.0f);
  // Not null here: isTexCoordValid has just made the same lookup.
  const OvAttributeArray& coordinates =
      *getTriangleArray(static_cast<int32_t>(OvAttributeFormat::eTextureCoord0 + unit));
  const unsigned components = coordinates.getAttributeFormat().getNbValues();
  float sum[3] = {0.0f, 0.0f, 0.0f};
  // Coordinates with two components leave the third sum at 0. Unlike colours, integer coordinates
  // are not scaled by their range.
  for (unsigned c = 0; c < 3 && c < components; ++c)
    for (uint32_t vertex : mTriangle)
      sum[c] += coordinates.getAsFloat(vertex, c);
  return OvFoundation::OvVec3<float>(sum[0] * 0.33333334f, sum[1] * 0.33333334f, sum[2] * 0.33333334f);
}

OV_CLASS_DEFINITION(OvIntersectedPrimitive, "OvIntersectedPrimitive", OvIntersected, 0) {}
