#include "GraphicsPackage/OvAlphaFunction.h"

#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/OvRenderStateNames.h"
#include "GraphicsPackage/Src/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OV_RENDER_STATE_TYPE(OvAlphaFunction, OvGraphicsObject, 0)

OvAlphaFunction::~OvAlphaFunction()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvAlphaFunction& OvAlphaFunction::operator=(const OvAlphaFunction& other)
{
  mFunction = other.mFunction;
  mReferenceValue = other.mReferenceValue;
  incrementVersion();
  return *this;
}

OvStream& OvAlphaFunction::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  Detail::writeEnumField(stream, "function", mFunction, gAlphaFuncNames);
  Detail::writeValueField(stream, "referenceValue", mReferenceValue);
  return stream;
}

OvStream& OvAlphaFunction::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  Detail::readEnumField(stream, "function", gAlphaFuncNames, eNbAlphaFuncs, mFunction);
  Detail::readValueField(stream, "referenceValue", mReferenceValue);
  incrementVersion();
  return stream;
}
