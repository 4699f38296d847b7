/*
 * Saves, restores and publishes a line's two end points, on top of what the node stores for
 * itself.
 */
#include "Graphics2DPackage/Ov2DLine.h"

#include "Graphics2DPackage/Ov2DUtil.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;

namespace OvApplication {

OvFoundation::OvStream& Ov2DLine::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  Ov2DNode::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& Ov2DLine::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  // The node's part comes before the line's attributes, as in write(). The end points then go
  // through setP1 and setP2, which mark the geometry so that the Qt line is set at the next flush.
  Ov2DNode::read(stream);
  const Ov2DUtil::OvReadingStreamScope scope(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

OV_CLASS_DEFINITION(Ov2DLine, "Ov2DLine", Ov2DNode, 0)
{
  block.setFactory(&Ov2DLine::factory);

  auto* setP1 = block.method("setP1", &Ov2DLine::setP1);
  auto* getP1 = block.method("getP1", &Ov2DLine::getP1);
  auto* setP2 = block.method("setP2", &Ov2DLine::setP2);
  auto* getP2 = block.method("getP2", &Ov2DLine::getP2);

  block.attribute("P1", getP1, setP1);
  block.attribute("P2", getP2, setP2);
}

} // namespace OvApplication
