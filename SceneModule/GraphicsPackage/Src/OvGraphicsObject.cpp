/*
 * Reference-counted base of graphics objects: an object deletes itself when its last reference
 * goes, and carries a version and a device handle that a copy does not inherit.
 */
#include "GraphicsPackage/OvGraphicsObject.h"

using namespace OvGraphics;

OvFoundation::OvType* OvGraphicsObject::msType = nullptr;

OvGraphicsObject::OvGraphicsObject()
  : mVersion(0)
  , mDeviceObject(cInvalidDeviceObject)
{
  mNbReferences.store(0);
}

OvGraphicsObject::OvGraphicsObject(const OvGraphicsObject& other)
  : OvFoundation::OvObject(other)
  , mVersion(0)
  , mDeviceObject(cInvalidDeviceObject)
{
  mNbReferences.store(0);
}

OvGraphicsObject::~OvGraphicsObject() = default;

bool OvGraphicsObject::removeReference() const
{
  const uint32_t previous = mNbReferences.fetch_sub(1, std::memory_order_acq_rel);
  if (previous == 1) {
    delete this;
    return true;
  }
  // The count was already zero, so the subtraction wrapped it round; adding one restores zero and
  // the object stays alive.
  if (previous == 0)
    mNbReferences.fetch_add(1, std::memory_order_relaxed);
  return false;
}

void OvGraphicsObject::destroy(bool)
{
  // The flag is ignored; an object that is still referenced survives until removeReference() drops
  // the last one.
  if (getNbReferences() == 0)
    delete this;
}

void OvGraphicsObject::setDeviceObject(uint32_t handle)
{
  mDeviceObject = handle;
  if (handle != cInvalidDeviceObject)
    resetIsUsageModified();
}

const OvFoundation::OvType& OvGraphicsObject::getObjectType() const
{
  return msType != nullptr ? *msType : OvFoundation::OvObject::getObjectType();
}

void OvGraphicsObject::initializeClass()
{
  if (msType == nullptr)
    msType = new OvFoundation::OvType("OvGraphicsObject", OvFoundation::OvObject::msType, 0);
}

void OvGraphicsObject::finalizeClass()
{
  delete msType;
  msType = nullptr;
}
