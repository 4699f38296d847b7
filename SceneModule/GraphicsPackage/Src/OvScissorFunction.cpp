#include "GraphicsPackage/OvScissorFunction.h"

#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/Src/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OV_RENDER_STATE_TYPE(OvScissorFunction, OvGraphicsObject, 0)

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

// The scissor rectangle is not stored in object files.
OvStream& OvScissorFunction::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  return OvObject::write(stream);
}

OvStream& OvScissorFunction::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  incrementVersion();
  return stream;
}
