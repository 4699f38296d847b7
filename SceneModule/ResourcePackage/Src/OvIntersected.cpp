/*
 * Holds the position and normal of a hit; each setter adds its own bit to mFlags, so the two can
 * be set in either order.
 */
#include "ResourcePackage/OvIntersected.h"

#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvClassRegistration.h"

using namespace OvGraphics;

OvIntersected::~OvIntersected() = default;

OvIntersected* OvIntersected::create()
{
  return new OvIntersected;
}

OvIntersected* OvIntersected::cast(OvFoundation::OvObject* object)
{
  // msType is tested before it is dereferenced, so a cast made while it is still null gives null.
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvIntersected*>(object) : nullptr;
}

void OvIntersected::setPosition(const OvFoundation::OvVec3<double>& position)
{
  mIntersectionPoint.position = position;
  mFlags |= cPositionValid;
}

void OvIntersected::setNormal(const OvFoundation::OvVec3<double>& normal)
{
  mIntersectionPoint.normal = normal;
  mFlags |= cNormalValid;
}

OV_CLASS_DEFINITION(OvIntersected, "OvIntersected", OvFoundation::OvObject, 0)
{
  OvFoundation::OvObject::initializeClass();
}
