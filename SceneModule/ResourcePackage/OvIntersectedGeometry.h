#pragma once

#include "ObjectPackage/OvClassRegistration.h"
#include "ResourcePackage/OvIntersectedPrimitive.h"

namespace OvGraphics {

class OvGeometry;

// A hit on a triangle of a geometry's primitive: the primitive hit and the geometry that
// asked it. Neither is referenced: both must outlive the hit for the reads that need them.
class OV_SCENE_API OvIntersectedGeometry : public OvIntersectedPrimitive
{
public:
  // The default hit class of geometry queries.
  static OvIntersected* create();
  static OvIntersectedGeometry* cast(OvFoundation::OvObject* object);
  static const OvIntersectedGeometry* cast(const OvFoundation::OvObject* object);

  const OvGeometry* getGeometry() const { return mGeometry; }
  void setGeometry(const OvGeometry* geometry) { mGeometry = geometry; }

  OV_CLASS_REGISTRATION(OvIntersectedGeometry)

  OvIntersectedGeometry() = default;
  ~OvIntersectedGeometry() override;

private:
  const OvGeometry* mGeometry = nullptr;
};

} // namespace OvGraphics
