#include "ResourcePackage/OvIntersectedGeometry.h"

#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"

namespace OvGraphics {

OvFoundation::OvType* OvIntersectedGeometry::msType = nullptr;

OvIntersectedGeometry::~OvIntersectedGeometry() = default;

OvIntersected* OvIntersectedGeometry::create()
{
  return new OvIntersectedGeometry;
}

OvIntersectedGeometry* OvIntersectedGeometry::cast(OvFoundation::OvObject* object)
{
  return object != nullptr && msType != nullptr && object->isA(*msType) ? static_cast<OvIntersectedGeometry*>(object)
                                                                        : nullptr;
}

const OvIntersectedGeometry* OvIntersectedGeometry::cast(const OvFoundation::OvObject* object)
{
  return cast(const_cast<OvFoundation::OvObject*>(object));
}

const OvFoundation::OvType& OvIntersectedGeometry::getObjectType() const
{
  return *msType;
}

void OvIntersectedGeometry::initializeClass()
{
  if (msType != nullptr)
    return;
  msType = new OvFoundation::OvType("OvIntersectedGeometry",
                                    const_cast<OvFoundation::OvType*>(&OvIntersectedPrimitive::getType()), 0);
  msType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return OvIntersectedGeometry::create(); });
  typedef OvIntersected* (*OvCreate)();
  msType->pushConstructor("create",
                          OvFoundation::createStaticMethod(static_cast<OvCreate>(&OvIntersectedGeometry::create)));
}

void OvIntersectedGeometry::finalizeClass()
{
  delete msType;
  msType = nullptr;
}

} // namespace OvGraphics
