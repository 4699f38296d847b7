#include "Graphics2DPackage/Ov2DText.h"

#include "Graphics2DPackage/Ov2DUtil.h"
#include "GraphicsPackage/OvClassRegistration.h"
#include "StreamPackage/OvStream.h"

namespace OvGraphics {

OV_GRAPHICS_CLASS_TYPE_ONLY(Ov2DText)

OvFoundation::OvStream& Ov2DText::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  Ov2DNode::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& Ov2DText::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  Ov2DNode::read(stream);
  const Ov2DUtil::OvReadingStreamScope scope(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

void Ov2DText::initializeType()
{
  if (msType != nullptr)
    return;
  Ov2DNode::initializeType();
  OvClassRegistration<Ov2DText> reg(msType, "Ov2DText", Ov2DNode::msType, 0);
  reg.setFactory(&Ov2DText::factory);

  reg.enumeration("OvWhiteSpaceHandling", {{"eNone", eNone},
                                           {"eDefault", eDefault},
                                           {"ePreserve", ePreserve},
                                           {"eNbWhiteSpaceHandling", eNbWhiteSpaceHandling}});

  auto* setText = reg.method("setText", &Ov2DText::setText);
  auto* getText = reg.method("getText", &Ov2DText::getText);
  auto* setWhiteSpaceHandling = reg.method("setWhiteSpaceHandling", &Ov2DText::setWhiteSpaceHandling);
  auto* getWhiteSpaceHandling = reg.method("getWhiteSpaceHandling", &Ov2DText::getWhiteSpaceHandling);
  auto* setX = reg.method("setX", &Ov2DText::setX);
  auto* getX = reg.method("getX", &Ov2DText::getX);
  auto* setY = reg.method("setY", &Ov2DText::setY);
  auto* getY = reg.method("getY", &Ov2DText::getY);

  reg.attribute("Text", getText, setText);
  reg.attribute("WhiteSpaceHandling", getWhiteSpaceHandling, setWhiteSpaceHandling);
  reg.attribute("X", getX, setX);
  reg.attribute("Y", getY, setY);
}

} // namespace OvGraphics
