/*
 * Streams the 2D text node and describes it to the type system, whose attribute table drives both
 * directions: write and read handle the type version, then the base node, then the attributes
 * bound at the end to getter and setter pairs.
 */
#include "Graphics2DPackage/Ov2DText.h"

#include "Graphics2DPackage/Ov2DUtil.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;

namespace OvApplication {

OvFoundation::OvStream& Ov2DText::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  Ov2DNode::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& Ov2DText::read(OvFoundation::OvStream& stream)
{
  // The order must mirror write, or every later value is taken from the wrong place in the stream.
  stream.readTypeVersion(*msType);
  Ov2DNode::read(stream);
  const Ov2DUtil::OvReadingStreamScope scope(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

OV_CLASS_DEFINITION(Ov2DText, "Ov2DText", Ov2DNode, 0)
{
  block.setFactory(&Ov2DText::factory);

  // Values other than eDefault and ePreserve leave the text unchanged in handleWhiteSpaces.
  block.enumeration("OvWhiteSpaceHandling", {{"eNone", eNone},
                                             {"eDefault", eDefault},
                                             {"ePreserve", ePreserve},
                                             {"eNbWhiteSpaceHandling", eNbWhiteSpaceHandling}});

  auto* setText = block.method("setText", &Ov2DText::setText);
  auto* getText = block.method("getText", &Ov2DText::getText);
  auto* setWhiteSpaceHandling = block.method("setWhiteSpaceHandling", &Ov2DText::setWhiteSpaceHandling);
  auto* getWhiteSpaceHandling = block.method("getWhiteSpaceHandling", &Ov2DText::getWhiteSpaceHandling);
  auto* setX = block.method("setX", &Ov2DText::setX);
  auto* getX = block.method("getX", &Ov2DText::getX);
  auto* setY = block.method("setY", &Ov2DText::setY);
  auto* getY = block.method("getY", &Ov2DText::getY);

  // The handled text is no attribute because it is derived: setText and setWhiteSpaceHandling each
  // rebuild it from both current values, so either may be set first.
  block.attribute("Text", getText, setText);
  block.attribute("WhiteSpaceHandling", getWhiteSpaceHandling, setWhiteSpaceHandling);
  block.attribute("X", getX, setX);
  block.attribute("Y", getY, setY);
}

} // namespace OvApplication
