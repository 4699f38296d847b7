/*
 * Holds the color writing mask and makes it reachable by reflection, as an attribute built from
 * its getter and setter, and by stream. Assignment and read() end by raising the version, even
 * when the mask comes out the same.
 */
#include "GraphicsPackage/OvColorFunction.h"

#include "GraphicsObjectPackage/OvGraphicsObjectManager.h"
#include "GraphicsObjectPackage/OvRenderStateType.h"

using namespace OvGraphics;
using OvFoundation::OvStream;

OV_CLASS_DEFINITION(OvColorFunction, "OvColorFunction", OvGraphicsObject, 0)
{
  block.setFactory();
  block.constructor<>();
  block.constructor<const OvColorFunction&>();
  block.constructor<unsigned int>();
  const OvFoundation::OvMethod* setWritingMask = block.method("setWritingMask", &OvColorFunction::setWritingMask);
  const OvFoundation::OvMethod* getWritingMask = block.method("getWritingMask", &OvColorFunction::getWritingMask);
  block.attribute("WritingMask", getWritingMask, setWritingMask);
}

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
  // The mask passes through a plain unsigned, matching the cast in write(). Starting from the
  // current mask means that a read which leaves the local untouched keeps the old value.
  unsigned mask = mWritingMask;
  Detail::readValueField(stream, "mask", mask);
  mWritingMask = mask;
  incrementVersion();
  return stream;
}
