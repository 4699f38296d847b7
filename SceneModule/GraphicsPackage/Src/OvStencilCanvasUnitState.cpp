#include "GraphicsPackage/OvStencilCanvasUnitState.h"

#include "GraphicsPackage/OvGraphicsObjectManager.h"
#include "GraphicsPackage/Src/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OvFoundation::OvType* OvStencilCanvasUnitState::msType = nullptr;

OV_GRAPHICS_CLASS_TYPE_ONLY(OvStencilCanvasUnitState)

void OvStencilCanvasUnitState::initializeType()
{
  if (msType != nullptr)
    return;
  OvCanvasUnitState::initializeClass();
  OvClassRegistration<OvStencilCanvasUnitState> block(msType, "OvStencilCanvasUnitState", OvCanvasUnitState::msType, 0);
  block.setFactory();
  block.constructor<>();
  block.constructor<unsigned int>();
  block.constructor<const OvStencilCanvasUnitState&>();
}

OvStencilCanvasUnitState::~OvStencilCanvasUnitState()
{
  OvGraphicsObjectManager::removeGraphicsObjectFromGraphicsDevices(*this);
}

OvStencilCanvasUnitState& OvStencilCanvasUnitState::operator=(const OvStencilCanvasUnitState& other)
{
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
