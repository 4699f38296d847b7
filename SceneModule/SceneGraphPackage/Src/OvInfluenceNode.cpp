#include "SceneGraphPackage/OvInfluenceNode.h"

#include "StreamPackage/OvStream.h"

#include <cstdint>

namespace OvScene {

OvFoundation::OvType* OvInfluenceNode::msType = nullptr;

OvFoundation::OvStream& OvInfluenceNode::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  return OvNode::write(stream);
}

OvFoundation::OvStream& OvInfluenceNode::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  OvNode::read(stream);
  if (version == 0 && stream.readField("influenceGroup")) {
    uint32_t group = 0;
    stream >> group;
    stream.endField();
  }
  return stream;
}

void OvInfluenceNode::initializeType()
{
  if (msType != nullptr)
    return;
  OvNode::initializeType();
  OvGraphics::OvClassRegistration<OvInfluenceNode> block(msType, "OvInfluenceNode", OvNode::msType, 1);
}

void OvInfluenceNode::finalizeType()
{
  OvGraphics::OvClassRegistration<OvInfluenceNode>::release(msType);
}

void OvInfluenceNode::initializeClass()
{
  initializeType();
}

void OvInfluenceNode::finalizeClass()
{
  finalizeType();
}

} // namespace OvScene
