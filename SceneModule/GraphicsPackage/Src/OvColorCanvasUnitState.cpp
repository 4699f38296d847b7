/*
 * Keeps the color clear value of a canvas and exposes it to the type system for creation, copying
 * and streaming. Assignment and read() replace the value and then raise the version, which marks
 * the object as changed.
 */
#include "GraphicsPackage/OvColorCanvasUnitState.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OV_CLASS_DEFINITION(OvColorCanvasUnitState, "OvColorCanvasUnitState", OvCanvasUnitState, 0)
{
  block.setFactory();
  block.constructor<>();
  block.constructor<const OvFoundation::OvColor&>();
  block.constructor<const OvColorCanvasUnitState&>();
}

OvColorCanvasUnitState::~OvColorCanvasUnitState()
{
  // Must happen here, while the members are still alive, because a device may still refer to this
  // object.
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
  // read() takes the fields back in this same order: type version, base data, clear value.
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
