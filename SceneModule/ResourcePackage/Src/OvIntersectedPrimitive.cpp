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
  const unsigned components = colors->getAttributeFormat().getNbValues();
  float rgb[3] = {0.0f, 0.0f, 0.0f};
  for (unsigned c = 0; c < 3 && c < components; ++c) {
    for (uint32_t vertex : mTriangle)
      rgb[c] += colors->getAsFloat(vertex, c);
    rgb[c] /= 3.0f;
  }
  return OvFoundation::OvColor(rgb[0], rgb[1], rgb[2], 1.0f);
}

bool OvIntersectedPrimitive::isTexCoordValid(unsigned unit) const
{
  return unit < cNbTextureUnits &&
         getTriangleArray(static_cast<int32_t>(OvAttributeFormat::eTextureCoord0 + unit)) != nullptr;
}

OvFoundation::OvVec3<float> OvIntersectedPrimitive::getTexCoord(unsigned unit) const
{
  if (!isTexCoordValid(unit))
    return OvFoundation::OvVec3<float>(0.0f, 0.0f, 0.0f);
  const OvAttributeArray& coordinates =
      *getTriangleArray(static_cast<int32_t>(OvAttributeFormat::eTextureCoord0 + unit));
  const unsigned components = coordinates.getAttributeFormat().getNbValues();
  float sum[3] = {0.0f, 0.0f, 0.0f};
  for (unsigned c = 0; c < 3 && c < components; ++c)
    for (uint32_t vertex : mTriangle)
      sum[c] += coordinates.getAsFloat(vertex, c);
  return OvFoundation::OvVec3<float>(sum[0] * 0.33333334f, sum[1] * 0.33333334f, sum[2] * 0.33333334f);
}

OV_CLASS_DEFINITION(OvIntersectedPrimitive, "OvIntersectedPrimitive", OvIntersected, 0) {}
