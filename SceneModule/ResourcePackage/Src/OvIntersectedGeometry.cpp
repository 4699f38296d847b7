#include "ResourcePackage/OvIntersectedGeometry.h"

#include "ObjectPackage/OvStaticMethod.h"
#include "GraphicsPackage/OvClassRegistration.h"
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
  OvIntersectedPrimitive::initializeClass();
  OvClassRegistration<OvIntersectedGeometry> block(msType, "OvIntersectedGeometry", OvIntersectedPrimitive::msType, 0);
}

void OvIntersectedGeometry::finalizeClass()
{
  OvClassRegistration<OvIntersectedGeometry>::release(msType);
}

} // namespace OvGraphics
