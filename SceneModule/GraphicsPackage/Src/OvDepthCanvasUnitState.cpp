/*
 * Carries the depth clear value that OvDepthCanvasUnit::setState hands to glClearDepth, with its
 * type registration and streaming. A new value from assignment or read() is followed by a version
 * increment, so the change can be noticed.
 */
#include "GraphicsPackage/OvDepthCanvasUnitState.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OV_CLASS_DEFINITION(OvDepthCanvasUnitState, "OvDepthCanvasUnitState", OvCanvasUnitState, 0)
{
  block.setFactory();
  block.constructor<>();
  block.constructor<const OvDepthCanvasUnitState&>();
  block.constructor<float>();
}

OvDepthCanvasUnitState::~OvDepthCanvasUnitState()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvDepthCanvasUnitState& OvDepthCanvasUnitState::operator=(const OvDepthCanvasUnitState& other)
{
  // The base class assignment is not called: whatever the base holds stays this object's own.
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
  // Mirrors write() step by step; a field added to one needs its counterpart in the other.
  stream.readTypeVersion(*msType);
  OvObject::read(stream);
  Detail::readValueField(stream, "clearValue", mClearValue);
  incrementVersion();
  return stream;
}
