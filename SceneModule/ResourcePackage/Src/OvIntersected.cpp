#include "ResourcePackage/OvIntersected.h"

#include "ObjectPackage/OvStaticMethod.h"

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
  msType = new OvFoundation::OvType("OvIntersected", const_cast<OvFoundation::OvType*>(&OvObject::getType()), 0);
  msType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return OvIntersected::create(); });
  typedef OvIntersected* (*OvCreate)();
  msType->pushConstructor("create", OvFoundation::createStaticMethod(static_cast<OvCreate>(&OvIntersected::create)));
}

void OvIntersected::finalizeClass()
{
  delete msType;
  msType = nullptr;
}
