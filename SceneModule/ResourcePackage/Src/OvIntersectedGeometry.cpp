/*
 * Creates and casts the geometry kind of hit, which extends OvIntersectedPrimitive and adds
 * nothing to it in its class registration.
 */
#include "ResourcePackage/OvIntersectedGeometry.h"

#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvType.h"

namespace OvGraphics {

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
  // Constness is dropped only to share the test of the other overload; nothing is written to the
  // object, and the result is const again.
  return cast(const_cast<OvFoundation::OvObject*>(object));
}

OV_CLASS_DEFINITION(OvIntersectedGeometry, "OvIntersectedGeometry", OvIntersectedPrimitive, 0) {}

} // namespace OvGraphics
