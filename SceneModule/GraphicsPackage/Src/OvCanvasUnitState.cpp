#include "GraphicsPackage/OvCanvasUnitState.h"

#include "GraphicsPackage/OvColorCanvasUnitState.h"
#include "GraphicsPackage/OvDepthCanvasUnitState.h"
#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/Src/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OvFoundation::OvType* OvCanvasUnitState::msType = nullptr;

void OvCanvasUnitState::initializeClass()
{
  if (msType == nullptr)
    msType = new OvFoundation::OvType("OvCanvasUnitState", OvGraphicsObject::msType, 0);
}

void OvCanvasUnitState::finalizeClass()
{
  delete msType;
  msType = nullptr;
}

OV_RENDER_STATE_TYPE(OvColorCanvasUnitState, OvCanvasUnitState, 0)

OvColorCanvasUnitState::~OvColorCanvasUnitState()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvColorCanvasUnitState& OvColorCanvasUnitState::operator=(const OvColorCanvasUnitState& other)
{
  mClearValue = other.mClearValue;
  incrementVersion();
  return *this;
}

OvStream& OvColorCanvasUnitState::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  Detail::writeValueField(stream, "clearValue", mClearValue);
  return stream;
}

OvStream& OvColorCanvasUnitState::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  Detail::readValueField(stream, "clearValue", mClearValue);
  incrementVersion();
  return stream;
}

OV_RENDER_STATE_TYPE(OvDepthCanvasUnitState, OvCanvasUnitState, 0)

OvDepthCanvasUnitState::~OvDepthCanvasUnitState()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvDepthCanvasUnitState& OvDepthCanvasUnitState::operator=(const OvDepthCanvasUnitState& other)
{
  mClearValue = other.mClearValue;
  incrementVersion();
  return *this;
}

OvStream& OvDepthCanvasUnitState::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvObject::write(stream);
  Detail::writeValueField(stream, "clearValue", mClearValue);
  return stream;
}

OvStream& OvDepthCanvasUnitState::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  Detail::readValueField(stream, "clearValue", mClearValue);
  incrementVersion();
  return stream;
}
