#include "Graphics2DPackage/Ov2DImage.h"

#include "Graphics2DPackage/Ov2DUtil.h"
#include "GraphicsPackage/OvClassRegistration.h"
#include "StreamPackage/OvStream.h"

namespace OvGraphics {

OV_GRAPHICS_CLASS_TYPE_ONLY(Ov2DImage)

OvFoundation::OvStream& Ov2DImage::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  Ov2DNode::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& Ov2DImage::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  Ov2DNode::read(stream);
  const Ov2DUtil::OvReadingStreamScope scope(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

void Ov2DImage::initializeType()
{
  if (msType != nullptr)
    return;
  Ov2DNode::initializeType();
  OvClassRegistration<Ov2DImage> reg(msType, "Ov2DImage", Ov2DNode::msType, 0);
  reg.setFactory(&Ov2DImage::factory);

  auto* getX = reg.method("getX", &Ov2DImage::getX);
  auto* setX = reg.method("setX", &Ov2DImage::setX);
  auto* getY = reg.method("getY", &Ov2DImage::getY);
  auto* setY = reg.method("setY", &Ov2DImage::setY);
  auto* getWidth = reg.method("getWidth", &Ov2DImage::getWidth);
  auto* setWidth = reg.method("setWidth", &Ov2DImage::setWidth);
  auto* getHeight = reg.method("getHeight", &Ov2DImage::getHeight);
  auto* setHeight = reg.method("setHeight", &Ov2DImage::setHeight);
  auto* getOpacity = reg.method("getOpacity", &Ov2DImage::getOpacity);
  auto* setOpacity = reg.method("setOpacity", &Ov2DImage::setOpacity);
  auto* getPreserveAspectRatio = reg.method("getPreserveAspectRatio", &Ov2DImage::getPreserveAspectRatio);
  auto* setPreserveAspectRatio = reg.method("setPreserveAspectRatio", &Ov2DImage::setPreserveAspectRatio);
  // The local path has methods but no attribute: the address is saved once, as "ImageURL".
  reg.method("getFileLocalPath", &Ov2DImage::getFileLocalPath);
  reg.method("setFileLocalPath", &Ov2DImage::setFileLocalPath);
  auto* setImageURL = reg.method("setImageURL", &Ov2DImage::setImageURL);
  auto* getImageURL = reg.method("getImageURL", &Ov2DImage::getImageURL);
  reg.method("update", &Ov2DImage::update);

  reg.attribute("X", getX, setX);
  reg.attribute("Y", getY, setY);
  reg.attribute("Width", getWidth, setWidth);
  reg.attribute("Height", getHeight, setHeight);
  reg.attribute("Opacity", getOpacity, setOpacity);
  reg.attribute("PreserveAspectRatio", getPreserveAspectRatio, setPreserveAspectRatio);
  reg.attribute("ImageURL", getImageURL, setImageURL);
}

} // namespace OvGraphics
