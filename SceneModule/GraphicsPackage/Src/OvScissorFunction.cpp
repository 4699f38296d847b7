#include "GraphicsPackage/OvScissorFunction.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"
#include "FieldPackage/OvFieldStreamForm.h"
#include "MathPackage/OvVec2.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OV_CLASS_DEFINITION(OvScissorFunction, "OvScissorFunction", OvGraphicsObject, 0)
{
  block.setFactory();
  block.constructor<>();
  block.constructor<const OvFoundation::OvRect<int>&>();
}

OvScissorFunction::~OvScissorFunction()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvScissorFunction& OvScissorFunction::operator=(const OvScissorFunction& other)
{
  mRectangle = other.mRectangle;
  incrementVersion();
  return *this;
}

// Field "area": the origin as a vector of two integers, a separator, the size as a vector of
// two integers.
OvStream& OvScissorFunction::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  stream.beginField("area");
  stream << mRectangle.getOrigin();
  stream.writeSeparator();
  stream << mRectangle.getSize();
  stream.endField();
  return stream;
}

// A missing "area" keeps the rectangle. Reading raises the version once.
OvStream& OvScissorFunction::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  if (stream.readField("area")) {
    OvFoundation::OvVec2<int> origin = mRectangle.getOrigin();
    OvFoundation::OvVec2<int> size = mRectangle.getSize();
    stream >> origin;
    stream.readSeparator();
    stream >> size;
    mRectangle = OvFoundation::OvRect<int>(origin, size);
    stream.endField();
  }
  incrementVersion();
  return stream;
}
