/*
 * Lets scenes own a GPU fence through a handle recorded in the device-object registry, which the
 * destructor gives up while a device manager exists. A stream record holds just the type version.
 * initializeClass must run before write or read, since both dereference msType.
 */
#include "GraphicsPackage/OvFence.h"

#include "GraphicsPackage/OvDeviceObjectManager.h"
#include "GraphicsPackage/OvClassRegistration.h"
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
  // While msType is null the base type answers, because the returned reference needs an object
  // behind it.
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
  // A second call finds the type set and registers nothing twice.
  if (msType != nullptr)
    return;
  // The base goes first: its msType is passed below as the parent type.
  OvGraphicsObject::initializeClass();
  OvClassRegistration<OvFence> block(msType, "OvFence", OvGraphicsObject::msType, 0);
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvFence::create);
}

void OvFence::finalizeClass()
{
  OvClassRegistration<OvFence>::release(msType);
}
