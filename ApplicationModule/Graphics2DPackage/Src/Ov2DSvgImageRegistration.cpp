#include "Graphics2DPackage/Ov2DSvgImage.h"

#include "Graphics2DPackage/Ov2DUtil.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;

namespace OvApplication {

OvFoundation::OvStream& Ov2DSvgImage::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  Ov2DImage::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& Ov2DSvgImage::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  Ov2DImage::read(stream);
  const Ov2DUtil::OvReadingStreamScope scope(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

// Registered by the SVG image's users, not by the 2D package. The colour travels as a QColor
// value without text or stream form.
OV_CLASS_DEFINITION(Ov2DSvgImage, "Ov2DSvgImage", Ov2DImage, 0)
{
  block.setFactory(&Ov2DSvgImage::factory);

  auto* getColor = block.method("getColor", &Ov2DSvgImage::getColor);
  auto* setColor = block.method("setColor", &Ov2DSvgImage::setColor);
  block.method("update", &Ov2DSvgImage::update);

  block.attribute("Color", getColor, setColor);
}

} // namespace OvApplication
