#include "GraphicsPackage/OvOffsetFunction.h"

#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvRenderStateNames.h"
#include "GraphicsPackage/Src/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OV_RENDER_STATE_TYPE(OvOffsetFunction, OvGraphicsObject, 0)

OvOffsetFunction::~OvOffsetFunction()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvOffsetFunction& OvOffsetFunction::operator=(const OvOffsetFunction& other)
{
  mBias = other.mBias;
  mOffset = other.mOffset;
  mMode = other.mMode;
  incrementVersion();
  return *this;
}

OvStream& OvOffsetFunction::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  Detail::writeEnumField(stream, "mode", mMode, gOffsetModeNames);
  Detail::writeValueField(stream, "offset", mOffset);
  Detail::writeValueField(stream, "bias", mBias);
  return stream;
}

OvStream& OvOffsetFunction::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  Detail::readEnumField(stream, "mode", gOffsetModeNames, eNbOffsetModes, mMode);
  Detail::readValueField(stream, "offset", mOffset);
  Detail::readValueField(stream, "bias", mBias);
  incrementVersion();
  return stream;
}
