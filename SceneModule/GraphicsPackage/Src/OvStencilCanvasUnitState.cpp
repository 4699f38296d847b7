/*
 * Keeps the stencil clear value as a streamable object whose version rises on assignment and
 * reading, so that a unit tracking it can tell that the value it sent is out of date.
 */
#include "GraphicsPackage/OvStencilCanvasUnitState.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OV_CLASS_DEFINITION(OvStencilCanvasUnitState, "OvStencilCanvasUnitState", OvCanvasUnitState, 0)
{
  block.setFactory();
  block.constructor<>();
  block.constructor<unsigned int>();
  block.constructor<const OvStencilCanvasUnitState&>();
}

OvStencilCanvasUnitState::~OvStencilCanvasUnitState()
{
  // Done while the object still exists, so that no binding keeps its address.
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvStencilCanvasUnitState& OvStencilCanvasUnitState::operator=(const OvStencilCanvasUnitState& other)
{
  // The version rises even when both values are equal, so the next setState() may send the same
  // value again.
  mClearValue = other.mClearValue;
  incrementVersion();
  return *this;
}

OvStream& OvStencilCanvasUnitState::write(OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  Detail::writeValueField(stream, "clearValue", mClearValue);
  return stream;
}

// A missing "clearValue" keeps the value. Reading raises the version once.
OvStream& OvStencilCanvasUnitState::read(OvStream& stream)
{
  stream.readTypeVersion(*msType);
  Detail::readValueField(stream, "clearValue", mClearValue);
  incrementVersion();
  return stream;
}
