/*
 * Saves and loads an ellipse and describes it to the reflection system. Writing and reading go
 * through the same sequence (type version, node part, own attributes), so a change to one needs
 * the same change in the other. The attributes they handle are those declared in the class
 * definition block.
 */
#include "Graphics2DPackage/Ov2DEllipse.h"

#include "Graphics2DPackage/Ov2DUtil.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;

namespace OvApplication {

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
  // Must live until readAttributes returns: a hook that is not handed the stream finds it through
  // getStream.
  const Ov2DUtil::OvReadingStreamScope scope(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

OV_CLASS_DEFINITION(Ov2DEllipse, "Ov2DEllipse", Ov2DNode, 0)
{
  block.setFactory(&Ov2DEllipse::factory);

  auto* setX = block.method("setX", &Ov2DEllipse::setX);
  auto* getX = block.method("getX", &Ov2DEllipse::getX);
  auto* setY = block.method("setY", &Ov2DEllipse::setY);
  auto* getY = block.method("getY", &Ov2DEllipse::getY);
  auto* setRX = block.method("setRX", &Ov2DEllipse::setRX);
  auto* getRX = block.method("getRX", &Ov2DEllipse::getRX);
  auto* setRY = block.method("setRY", &Ov2DEllipse::setRY);
  auto* getRY = block.method("getRY", &Ov2DEllipse::getRY);
  auto* setStartAngle = block.method("setStartAngle", &Ov2DEllipse::setStartAngle);
  auto* getStartAngle = block.method("getStartAngle", &Ov2DEllipse::getStartAngle);
  auto* setSpanAngle = block.method("setSpanAngle", &Ov2DEllipse::setSpanAngle);
  auto* getSpanAngle = block.method("getSpanAngle", &Ov2DEllipse::getSpanAngle);

  // Values set by attribute name go through the setters, so each one marks the geometry modified.
  block.attribute("X", getX, setX);
  block.attribute("Y", getY, setY);
  block.attribute("RX", getRX, setRX);
  block.attribute("RY", getRY, setRY);
  // Angles are in degrees and kept as given: a span of 450 stays 450 here, and only the Qt item
  // gets it limited, from 7200 to 5760 sixteenths.
  block.attribute("StartAngle", getStartAngle, setStartAngle);
  block.attribute("SpanAngle", getSpanAngle, setSpanAngle);
}

} // namespace OvApplication
