#include "Graphics2DPackage/Ov2DIntersected.h"

namespace OvGraphics {

OvFoundation::OvType* Ov2DIntersected::msType = nullptr;

Ov2DIntersected::~Ov2DIntersected() = default;

Ov2DIntersected* Ov2DIntersected::create()
{
  return new Ov2DIntersected;
}

Ov2DIntersected* Ov2DIntersected::cast(OvFoundation::OvObject* object)
{
  return dynamic_cast<Ov2DIntersected*>(object);
}

const OvFoundation::OvType& Ov2DIntersected::getObjectType() const
{
  return *msType;
}

void Ov2DIntersected::initializeClass()
{
  initializeType();
}

void Ov2DIntersected::finalizeClass()
{
  finalizeType();
}

void Ov2DIntersected::initializeType()
{
  if (msType != nullptr)
    return;
  OvIntersected::initializeClass();
  msType = new OvFoundation::OvType("Ov2DIntersected", OvIntersected::msType, 0);
}

void Ov2DIntersected::finalizeType()
{
  delete msType;
  msType = nullptr;
}

} // namespace OvGraphics
