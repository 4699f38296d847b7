/*
 * Saves and restores image nodes and publishes their methods and attributes by name. Writing and
 * reading follow the same order: type version, the node's part, then the image's own attributes.
 * The attributes reuse the method handles made just above them, so a value set by attribute passes
 * through the same setter as a direct call.
 */
#include "Graphics2DPackage/Ov2DImage.h"

#include "Graphics2DPackage/Ov2DUtil.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;

namespace OvApplication {

OvFoundation::OvStream& Ov2DImage::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  Ov2DNode::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& Ov2DImage::read(OvFoundation::OvStream& stream)
{
  // Each step must match write() in order, or the stream would be read out of place.
  stream.readTypeVersion(*msType);
  Ov2DNode::read(stream);
  // Made after the node's part is read, since Ov2DNode::read holds a scope of its own, and kept
  // until the image's attributes are in.
  const Ov2DUtil::OvReadingStreamScope scope(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

OV_CLASS_DEFINITION(Ov2DImage, "Ov2DImage", Ov2DNode, 0)
{
  block.setFactory(&Ov2DImage::factory);

  auto* getX = block.method("getX", &Ov2DImage::getX);
  auto* setX = block.method("setX", &Ov2DImage::setX);
  auto* getY = block.method("getY", &Ov2DImage::getY);
  auto* setY = block.method("setY", &Ov2DImage::setY);
  auto* getWidth = block.method("getWidth", &Ov2DImage::getWidth);
  auto* setWidth = block.method("setWidth", &Ov2DImage::setWidth);
  auto* getHeight = block.method("getHeight", &Ov2DImage::getHeight);
  auto* setHeight = block.method("setHeight", &Ov2DImage::setHeight);
  auto* getOpacity = block.method("getOpacity", &Ov2DImage::getOpacity);
  auto* setOpacity = block.method("setOpacity", &Ov2DImage::setOpacity);
  auto* getPreserveAspectRatio = block.method("getPreserveAspectRatio", &Ov2DImage::getPreserveAspectRatio);
  auto* setPreserveAspectRatio = block.method("setPreserveAspectRatio", &Ov2DImage::setPreserveAspectRatio);
  // The local path has methods but no attribute: the address is saved once, as "ImageURL".
  block.method("getFileLocalPath", &Ov2DImage::getFileLocalPath);
  block.method("setFileLocalPath", &Ov2DImage::setFileLocalPath);
  auto* setImageURL = block.method("setImageURL", &Ov2DImage::setImageURL);
  auto* getImageURL = block.method("getImageURL", &Ov2DImage::getImageURL);
  block.method("update", &Ov2DImage::update);

  block.attribute("X", getX, setX);
  block.attribute("Y", getY, setY);
  block.attribute("Width", getWidth, setWidth);
  block.attribute("Height", getHeight, setHeight);
  block.attribute("Opacity", getOpacity, setOpacity);
  block.attribute("PreserveAspectRatio", getPreserveAspectRatio, setPreserveAspectRatio);
  // The setter raises the image flag, so assigning this attribute loads no picture at once; that
  // waits for the next update.
  block.attribute("ImageURL", getImageURL, setImageURL);
}

} // namespace OvApplication
