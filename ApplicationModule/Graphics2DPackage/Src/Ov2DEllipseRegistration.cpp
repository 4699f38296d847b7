#include "Graphics2DPackage/Ov2DEllipse.h"

#include "Graphics2DPackage/Ov2DUtil.h"
#include "GraphicsPackage/OvClassRegistration.h"
#include "StreamPackage/OvStream.h"

namespace OvGraphics {

OV_GRAPHICS_CLASS_TYPE_ONLY(Ov2DEllipse)

OvFoundation::OvStream& Ov2DEllipse::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  Ov2DNode::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& Ov2DEllipse::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  Ov2DNode::read(stream);
  const Ov2DUtil::OvReadingStreamScope scope(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

void Ov2DEllipse::initializeType()
{
  if (msType != nullptr)
    return;
  Ov2DNode::initializeType();
  OvClassRegistration<Ov2DEllipse> reg(msType, "Ov2DEllipse", Ov2DNode::msType, 0);
  reg.setFactory(&Ov2DEllipse::factory);

  auto* setX = reg.method("setX", &Ov2DEllipse::setX);
  auto* getX = reg.method("getX", &Ov2DEllipse::getX);
  auto* setY = reg.method("setY", &Ov2DEllipse::setY);
  auto* getY = reg.method("getY", &Ov2DEllipse::getY);
  auto* setRX = reg.method("setRX", &Ov2DEllipse::setRX);
  auto* getRX = reg.method("getRX", &Ov2DEllipse::getRX);
  auto* setRY = reg.method("setRY", &Ov2DEllipse::setRY);
  auto* getRY = reg.method("getRY", &Ov2DEllipse::getRY);
  auto* setStartAngle = reg.method("setStartAngle", &Ov2DEllipse::setStartAngle);
  auto* getStartAngle = reg.method("getStartAngle", &Ov2DEllipse::getStartAngle);
  auto* setSpanAngle = reg.method("setSpanAngle", &Ov2DEllipse::setSpanAngle);
  auto* getSpanAngle = reg.method("getSpanAngle", &Ov2DEllipse::getSpanAngle);

  reg.attribute("X", getX, setX);
  reg.attribute("Y", getY, setY);
  reg.attribute("RX", getRX, setRX);
  reg.attribute("RY", getRY, setRY);
  reg.attribute("StartAngle", getStartAngle, setStartAngle);
  reg.attribute("SpanAngle", getSpanAngle, setSpanAngle);
}

} // namespace OvGraphics
