/*
 * Makes fences that have a record from the start, gives up their device object when they end, and
 * streams them as a bare type version.
 */
#include "GraphicsObjectPackage/OvFence.h"

#include "GraphicsObjectPackage/OvGraphicsDeviceServices.h"
#include "ObjectPackage/OvClassRegistration.h"
#include "ObjectPackage/OvStaticMethod.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvStream.h"

using namespace OvGraphics;

OvFence* OvFence::create()
{
  OvFence* fence = new OvFence;
  // With the record the unreferenced fence counts 0 references instead of -1.
  OvGraphicsObjectManager::createObjectInfo(*fence);
  return fence;
}

OvFence::~OvFence()
{
  OvGraphicsDeviceServices* devices = OvGraphicsDeviceServices::get();
  if (getDeviceObject() == cInvalidDeviceObject || devices == nullptr)
    return;
  // The device's fence type deletes the driver's fence when a context is current; the handle
  // is forgotten in any case.
  devices->destroyDeviceObject(*this, devices->editCurrent());
  if (getDeviceObject() != cInvalidDeviceObject)
    devices->setDeviceObjectToGraphicsObject(*this, cInvalidDeviceObject);
}

OvFoundation::OvStream& OvFence::write(OvFoundation::OvStream& stream) const
{
  // The device handle stays out of the stream, so a fence read back gets none from it.
  stream.writeTypeVersion(*msType);
  return stream;
}

OvFoundation::OvStream& OvFence::read(OvFoundation::OvStream& stream)
{
  stream.readTypeVersion(*msType);
  return stream;
}

OV_CLASS_DEFINITION(OvFence, "OvFence", OvGraphicsObject, 0)
{
  // Going through create gives fences made by the type's factory, as in clone, their record too.
  block.setFactory([]() -> OvFoundation::OvObject* { return create(); });
  block.constructor("create", &OvFence::create);
}
