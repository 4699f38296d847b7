/*
 * Streams the decorator with a type version of its own ahead of the base record, and enters the
 * type in the decorator registry. The type is set up before it is registered, and taken down in
 * the opposite order.
 */
#include "SceneGraphPackage/OvControllerDecorator.h"

#include "StreamPackage/OvStream.h"

namespace OvScene {

OvFoundation::OvStream& OvControllerDecorator::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  return OvNodeDecorator::write(stream);
}

OvFoundation::OvStream& OvControllerDecorator::read(OvFoundation::OvStream& stream)
{
  // The version stands before the base record, in the order write() put them. Version 0 skips what
  // is left of the object; for other versions nothing is read after the base record.
  const uint8_t version = stream.readTypeVersion(*msType);
  OvNodeDecorator::read(stream);
  // The first version's fields after the decorator's record are no longer read.
  if (version == 0)
    stream.skipCurrentObject();
  return stream;
}

void OvControllerDecorator::registerDecorator()
{
  OvNodeDecorator::initializeClass();
  OvNodeInterface::initializeClass();
  OvNodeDecorator::registerDecorator(*msType, OvNodeInterface::getType());
}

void OvControllerDecorator::unregisterDecorator()
{
  OvNodeDecorator::unregisterDecorator(*msType);
}

OV_CLASS_TYPE_DEFINITION(OvControllerDecorator, "OvControllerDecorator", OvNodeDecorator, 1)
{
  OvNodeDecorator::initializeClass();
  block.setFactory();
}

void OvControllerDecorator::initializeClass()
{
  if (!enterClassState())
    return;
  initializeType();
  registerDecorator();
}

void OvControllerDecorator::finalizeClass()
{
  if (!leaveClassState())
    return;
  unregisterDecorator();
  finalizeType();
}

} // namespace OvScene
