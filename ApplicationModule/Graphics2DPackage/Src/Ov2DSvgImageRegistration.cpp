#include "Graphics2DPackage/Ov2DSvgImage.h"

#include "Graphics2DPackage/Ov2DUtil.h"
#include "GraphicsPackage/OvClassRegistration.h"
#include "StreamPackage/OvStream.h"

namespace OvGraphics {

OV_GRAPHICS_CLASS_TYPE_ONLY(Ov2DSvgImage)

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
void Ov2DSvgImage::initializeType()
{
  if (msType != nullptr)
    return;
  Ov2DImage::initializeType();
  OvClassRegistration<Ov2DSvgImage> reg(msType, "Ov2DSvgImage", Ov2DImage::msType, 0);
  reg.setFactory(&Ov2DSvgImage::factory);

  auto* getColor = reg.method("getColor", &Ov2DSvgImage::getColor);
  auto* setColor = reg.method("setColor", &Ov2DSvgImage::setColor);
  reg.method("update", &Ov2DSvgImage::update);

  reg.attribute("Color", getColor, setColor);
}

} // namespace OvGraphics
