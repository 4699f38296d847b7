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
  // A listener of the first report may remove this proxy: its name and owner are kept here,
  // and a proxy gone is not reported added again.
  const OvObject* const owner = mObject;
  const std::string name = mName;
  bool ended = false;
  bool* const outer = mEnded;
  mEnded = &ended;
  owner->modifiedSignal(owner, eAttributeRemoved, name, 0);
  if (!ended)
    owner->modifiedSignal(owner, eAttributeAdded, name, 0);
  if (ended) {
    if (outer != nullptr)
      *outer = true;
    return;
  }
  mEnded = outer;
}

void OvProxyAttributeWithSignal::targetObjectModifiedSlot(const OvObject* object, OvObjectModificationType type,
                                                          const std::string& name, unsigned index)
{
  switch (type) {
  case eAttributeModified:
  case eAttributeValueModified:
  case eAttributeValueAdded:
  case eAttributeValueRemoved:
    if (name == mTargetAttributeName && mObject != nullptr) {
      // A listener may remove this proxy, and its name with it.
      const OvObject* const owner = mObject;
      const std::string alias = mName;
      owner->modifiedSignal(owner, type, alias, index);
    }
    break;
  default:
    OvProxyAttribute::targetObjectModifiedSlot(object, type, name, index);
    break;
  }
}
