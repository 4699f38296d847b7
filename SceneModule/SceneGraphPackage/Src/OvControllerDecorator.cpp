#include "SceneGraphPackage/OvControllerDecorator.h"

#include "StreamPackage/OvStream.h"

namespace OvScene {

OvFoundation::OvType* OvControllerDecorator::msType = nullptr;
bool OvControllerDecorator::msIsClassInitialized = false;

OvFoundation::OvStream& OvControllerDecorator::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  return OvNodeDecorator::write(stream);
}

OvFoundation::OvStream& OvControllerDecorator::read(OvFoundation::OvStream& stream)
{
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

void OvControllerDecorator::initializeType()
{
  if (msType != nullptr)
    return;
  OvNodeDecorator::initializeClass();
  OvGraphics::OvClassRegistration<OvControllerDecorator> block(msType, "OvControllerDecorator", OvNodeDecorator::msType,
                                                               1);
  block.setFactory();
}

void OvControllerDecorator::finalizeType()
{
  OvGraphics::OvClassRegistration<OvControllerDecorator>::release(msType);
}

void OvControllerDecorator::initializeClass()
{
  if (msIsClassInitialized)
    return;
  msIsClassInitialized = true;
  initializeType();
  registerDecorator();
}

void OvControllerDecorator::finalizeClass()
{
  if (!msIsClassInitialized)
    return;
  msIsClassInitialized = false;
  unregisterDecorator();
  finalizeType();
}

} // namespace OvScene
