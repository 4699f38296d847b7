#include "SceneGraphPackage/OvLODSwitcherInterface.h"

#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

using namespace OvScene;

OvLODSwitcherInterface* OvLODSwitcherInterface::msDefault = nullptr;

OvLODSwitcherInterface::OvLODSwitcherInterface(const OvLODSwitcherInterface& other)
  : OvFoundation::OvObject(other)
  , OvFoundation::OvReferenceCounted()
{
}

OvLODSwitcherInterface& OvLODSwitcherInterface::operator=(const OvLODSwitcherInterface& other)
{
  OvFoundation::OvObject::operator=(other);
  return *this;
}

void OvLODSwitcherInterface::setDefault(OvLODSwitcherInterface* switcher)
{
  if (switcher == msDefault)
    return;
  // boundary: a static default, kept raw so that it is never ended after the types at exit.
  if (switcher != nullptr)
    switcher->addReference();
  OvLODSwitcherInterface* previous = msDefault;
  msDefault = switcher;
  if (previous != nullptr)
    previous->removeReference();
}

OvFoundation::OvStream& OvLODSwitcherInterface::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  OvFoundation::OvObject::write(stream);
  stream.writeAttributes(*msType, this);
  return stream;
}

OvFoundation::OvStream& OvLODSwitcherInterface::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  OvFoundation::OvObject::read(stream);
  stream.readAttributes(*msType, this);
  return stream;
}

OV_CLASS_DEFINITION(OvLODSwitcherInterface, "OvLODSwitcherInterface", OvFoundation::OvObject, 0)
{
  block.staticMethod("setDefault", &OvLODSwitcherInterface::setDefault);
  block.staticMethod("getDefault", &OvLODSwitcherInterface::getDefault);
}
