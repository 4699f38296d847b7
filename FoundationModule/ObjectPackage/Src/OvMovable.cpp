#include "ObjectPackage/OvMovable.h"

namespace OvFoundation {

namespace {
const OvVec3<double> cUnitScale(1.0, 1.0, 1.0);
}

OvMovable::~OvMovable() {}

void OvMovable::setScale(const OvVec3<double>&) {}

const OvVec3<double>& OvMovable::getScale() const
{
  return cUnitScale;
}

} // namespace OvFoundation
