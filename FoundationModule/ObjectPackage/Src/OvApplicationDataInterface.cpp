#include "ObjectPackage/OvApplicationDataInterface.h"

namespace OvFoundation {

OvApplicationDataInterface::OvApplicationDataInterface()
  : mIsEmitter(false)
  , mIsReceiver(false)
{
}

OvApplicationDataInterface::~OvApplicationDataInterface() {}

bool OvApplicationDataInterface::setReceiverObject(OvObject* object)
{
  if (!acceptReceiverObject(object))
    return false;
  storeReceiverObject(object);
  return true;
}

bool OvApplicationDataInterface::setEmitterObject(OvObject* object)
{
  if (!acceptEmitterObject(object))
    return false;
  storeEmitterObject(object);
  return true;
}

} // namespace OvFoundation
