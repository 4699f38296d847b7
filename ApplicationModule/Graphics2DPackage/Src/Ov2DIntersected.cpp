/*
 * Creates pick results on the heap and casts objects to them, giving null for any other type.
 */
#include "Graphics2DPackage/Ov2DIntersected.h"

using namespace OvGraphics;

namespace OvApplication {

Ov2DIntersected::~Ov2DIntersected() = default;

Ov2DIntersected* Ov2DIntersected::create()
{
  return new Ov2DIntersected;
}

Ov2DIntersected* Ov2DIntersected::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<Ov2DIntersected*>(object);
}

} // namespace OvApplication
