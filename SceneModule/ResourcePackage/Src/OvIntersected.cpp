#include "ResourcePackage/OvIntersected.h"

#include "ObjectPackage/OvStaticMethod.h"
#include "GraphicsPackage/OvClassRegistration.h"

using namespace OvGraphics;

OvFoundation::OvType* OvIntersected::msType = nullptr;

OvIntersected::~OvIntersected() = default;

OvIntersected* OvIntersected::create()
{
  return new OvIntersected;
}

OvIntersected* OvIntersected::cast(OvFoundation::OvObject* object)
{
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

const OvFoundation::OvType& OvIntersected::getObjectType() const
{
  return *msType;
}

void OvIntersected::initializeClass()
{
  if (msType != nullptr)
    return;
  OvFoundation::OvObject::initializeClass();
  OvClassRegistration<OvIntersected> block(msType, "OvIntersected", OvFoundation::OvObject::msType, 0);
}

void OvIntersected::finalizeClass()
{
  OvClassRegistration<OvIntersected>::release(msType);
}
