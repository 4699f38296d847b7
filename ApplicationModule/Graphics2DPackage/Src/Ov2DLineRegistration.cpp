#include "Graphics2DPackage/Ov2DLine.h"

#include "Graphics2DPackage/Ov2DUtil.h"
#include "GraphicsPackage/OvClassRegistration.h"
#include "StreamPackage/OvStream.h"

namespace OvGraphics {

OV_GRAPHICS_CLASS_TYPE_ONLY(Ov2DLine)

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
  Ov2DNode::read(stream);
  const Ov2DUtil::OvReadingStreamScope scope(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

void Ov2DLine::initializeType()
{
  if (msType != nullptr)
    return;
  Ov2DNode::initializeType();
  OvClassRegistration<Ov2DLine> reg(msType, "Ov2DLine", Ov2DNode::msType, 0);
  reg.setFactory(&Ov2DLine::factory);

  auto* setP1 = reg.method("setP1", &Ov2DLine::setP1);
  auto* getP1 = reg.method("getP1", &Ov2DLine::getP1);
  auto* setP2 = reg.method("setP2", &Ov2DLine::setP2);
  auto* getP2 = reg.method("getP2", &Ov2DLine::getP2);

  reg.attribute("P1", getP1, setP1);
  reg.attribute("P2", getP2, setP2);
}

} // namespace OvGraphics
