#include "GraphicsPackage/OvDepthFunction.h"

#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvRenderStateNames.h"
#include "GraphicsPackage/Src/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OV_RENDER_STATE_TYPE(OvDepthFunction, OvGraphicsObject, 0)

OvDepthFunction::~OvDepthFunction()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvDepthFunction& OvDepthFunction::operator=(const OvDepthFunction& other)
{
  mFunction = other.mFunction;
  mWritingMask = other.mWritingMask;
  incrementVersion();
  return *this;
}

OvStream& OvDepthFunction::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  Detail::writeEnumField(stream, "function", mFunction, gDepthFuncNames);
  Detail::writeValueField(stream, "mask", mWritingMask);
  return stream;
}

OvStream& OvDepthFunction::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  Detail::readEnumField(stream, "function", gDepthFuncNames, eNbDepthFuncs, mFunction);
  Detail::readValueField(stream, "mask", mWritingMask);
  incrementVersion();
  return stream;
}
