#include "GraphicsPackage/OvFence.h"

#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;

OvFoundation::OvType* OvFence::msType = nullptr;

OvFence* OvFence::create()
{
  OvFence* fence = new OvFence;
  OvGraphicsObjectManager::createObjectInfo(*fence);
  return fence;
}

OvFence::~OvFence()
{
  OvGraphicsDeviceManager* devices = OvGraphicsDeviceManager::get();
  if (getDeviceObject() == cInvalidDeviceObject || devices == nullptr)
    return;
  // The device's fence type deletes the driver's fence when a context is current; the handle
  // is forgotten in any case.
  devices->editDeviceObjectManager().destroyDeviceObject(*this, devices->editCurrent());
  if (getDeviceObject() != cInvalidDeviceObject)
    devices->editDeviceObjectManager().setDeviceObjectToGraphicsObject(*this, cInvalidDeviceObject);
}

const OvFoundation::OvType& OvFence::getObjectType() const
{
  return msType != nullptr ? *msType : OvGraphicsObject::getObjectType();
}

OvFoundation::OvStream& OvFence::write(OvFoundation::OvStream& stream) const
{
  stream.writeTypeVersion(*msType);
  return stream;
}

OvFoundation::OvStream& OvFence::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  return stream;
}

void OvFence::initializeClass()
{
  if (msType != nullptr)
    return;
  msType = new OvFoundation::OvType("OvFence", const_cast<OvFoundation::OvType*>(&OvGraphicsObject::getType()), 0);
  msType->setObjectFactoryMethod([]() -> OvFoundation::OvObject* { return OvFence::create(); });
  msType->pushConstructor("create", OvFoundation::createStaticMethod(&OvFence::create));
}

void OvFence::finalizeClass()
{
  delete msType;
  msType = nullptr;
}
