#include "Graphics2DPackage/Ov2DRect.h"

#include "Graphics2DPackage/Ov2DUtil.h"
#include "GraphicsPackage/OvClassRegistration.h"
#include "StreamPackage/OvStream.h"

namespace OvGraphics {

OV_GRAPHICS_CLASS_TYPE_ONLY(Ov2DRect)

OvFoundation::OvStream& Ov2DRect::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  Ov2DNode::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& Ov2DRect::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  Ov2DNode::read(stream);
  const Ov2DUtil::OvReadingStreamScope scope(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

void Ov2DRect::initializeType()
{
  if (msType != nullptr)
    return;
  Ov2DNode::initializeType();
  OvClassRegistration<Ov2DRect> reg(msType, "Ov2DRect", Ov2DNode::msType, 0);
  reg.setFactory(&Ov2DRect::factory);

  auto* getX = reg.method("getX", &Ov2DRect::getX);
  auto* setX = reg.method("setX", &Ov2DRect::setX);
  auto* getY = reg.method("getY", &Ov2DRect::getY);
  auto* setY = reg.method("setY", &Ov2DRect::setY);
  auto* getWidth = reg.method("getWidth", &Ov2DRect::getWidth);
  auto* setWidth = reg.method("setWidth", &Ov2DRect::setWidth);
  auto* getHeight = reg.method("getHeight", &Ov2DRect::getHeight);
  auto* setHeight = reg.method("setHeight", &Ov2DRect::setHeight);
  auto* getRX = reg.method("getRX", &Ov2DRect::getRX);
  auto* setRX = reg.method("setRX", &Ov2DRect::setRX);
  auto* getRY = reg.method("getRY", &Ov2DRect::getRY);
  auto* setRY = reg.method("setRY", &Ov2DRect::setRY);

  reg.attribute("X", getX, setX);
  reg.attribute("Y", getY, setY);
  reg.attribute("Width", getWidth, setWidth);
  reg.attribute("Height", getHeight, setHeight);
  reg.attribute("RX", getRX, setRX);
  reg.attribute("RY", getRY, setRY);
}

} // namespace OvGraphics
