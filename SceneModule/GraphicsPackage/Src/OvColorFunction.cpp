#include "GraphicsPackage/OvColorFunction.h"

#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/Src/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OV_RENDER_STATE_TYPE(OvColorFunction, OvGraphicsObject, 0)

OvColorFunction::~OvColorFunction()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvColorFunction& OvColorFunction::operator=(const OvColorFunction& other)
{
  mWritingMask = other.mWritingMask;
  incrementVersion();
  return *this;
}

OvStream& OvColorFunction::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  Detail::writeValueField(stream, "mask", static_cast<unsigned>(mWritingMask));
  return stream;
}

OvStream& OvColorFunction::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  unsigned mask = mWritingMask;
  Detail::readValueField(stream, "mask", mask);
  mWritingMask = mask;
  incrementVersion();
  return stream;
}
