/*
 * Streams a 2D rectangle and registers its class under a name: the definition block pairs getters
 * with setters as attributes, and write and read pass the same msType to the stream to carry those
 * attributes after the Ov2DNode part.
 */
#include "Graphics2DPackage/Ov2DRect.h"

#include "Graphics2DPackage/Ov2DUtil.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;

namespace OvApplication {

OvFoundation::OvStream& Ov2DRect::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  Ov2DNode::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

// Must take things in the order write puts them: version, node part, own attributes. A step added
// or moved in one has to be matched in the other, or what follows is read from the wrong place.
OvFoundation::OvStream& Ov2DRect::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  Ov2DNode::read(stream);
  // Opened after the node part is read and held until return, so it spans the rectangle's own
  // attributes only.
  const Ov2DUtil::OvReadingStreamScope scope(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

OV_CLASS_DEFINITION(Ov2DRect, "Ov2DRect", Ov2DNode, 0)
{
  block.setFactory(&Ov2DRect::factory);

  auto* getX = block.method("getX", &Ov2DRect::getX);
  auto* setX = block.method("setX", &Ov2DRect::setX);
  auto* getY = block.method("getY", &Ov2DRect::getY);
  auto* setY = block.method("setY", &Ov2DRect::setY);
  auto* getWidth = block.method("getWidth", &Ov2DRect::getWidth);
  auto* setWidth = block.method("setWidth", &Ov2DRect::setWidth);
  auto* getHeight = block.method("getHeight", &Ov2DRect::getHeight);
  auto* setHeight = block.method("setHeight", &Ov2DRect::setHeight);
  auto* getRX = block.method("getRX", &Ov2DRect::getRX);
  auto* setRX = block.method("setRX", &Ov2DRect::setRX);
  auto* getRY = block.method("getRY", &Ov2DRect::getRY);
  auto* setRY = block.method("setRY", &Ov2DRect::setRY);

  block.attribute("X", getX, setX);
  block.attribute("Y", getY, setY);
  block.attribute("Width", getWidth, setWidth);
  block.attribute("Height", getHeight, setHeight);
  block.attribute("RX", getRX, setRX);
  block.attribute("RY", getRY, setRY);
}

} // namespace OvApplication
