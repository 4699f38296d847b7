/*
 * Streams the base node's data under this type's own version and still accepts version 0 streams.
 */
#include "SceneGraphPackage/OvInfluenceNode.h"

#include "StreamPackage/OvStream.h"

#include <cstdint>

namespace OvScene {

OvFoundation::OvStream& OvInfluenceNode::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  return OvNode::write(stream);
}

OvFoundation::OvStream& OvInfluenceNode::read(OvFoundation::OvStream& stream)
{
  const uint8_t version = stream.readTypeVersion(*msType);
  OvNode::read(stream);
  // The group number of version 0 is read only to move past it; its value is dropped.
  if (version == 0 && stream.readField("influenceGroup")) {
    uint32_t group = 0;
    stream >> group;
    stream.endField();
  }
  return stream;
}

OV_CLASS_DEFINITION(OvInfluenceNode, "OvInfluenceNode", OvNode, 1) {}

} // namespace OvScene
