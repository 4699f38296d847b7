#include "ObjectPackage/OvProxyAttributeWithSignal.h"

#include "ObjectPackage/OvObject.h"

using namespace OvFoundation;

OvProxyAttributeWithSignal::OvProxyAttributeWithSignal(const OvObject* object, const std::string& name, bool transient)
  : OvProxyAttribute(object, name, transient)
{
}

void OvProxyAttributeWithSignal::setTargetAttributeInterface(const OvAttributeInterface* attribute)
{
  OvProxyAttribute::setTargetAttributeInterface(attribute);
  if (mObject == nullptr)
    return;
  mObject->modifiedSignal(mObject, eAttributeRemoved, mName, 0);
  mObject->modifiedSignal(mObject, eAttributeAdded, mName, 0);
}

void OvProxyAttributeWithSignal::targetObjectModifiedSlot(const OvObject* object, OvObjectModificationType type,
                                                          const std::string& name, unsigned index)
{
  switch (type) {
  case eAttributeModified:
  case eAttributeValueModified:
  case eAttributeValueAdded:
  case eAttributeValueRemoved:
    if (name == mTargetAttributeName && mObject != nullptr)
      mObject->modifiedSignal(mObject, type, mName, index);
    break;
  default:
    OvProxyAttribute::targetObjectModifiedSlot(object, type, name, index);
    break;
  }
}
