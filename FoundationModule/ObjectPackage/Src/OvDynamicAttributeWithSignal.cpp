/*
 * Announces changes of a single-valued attribute: a value that differs from the stored one goes to
 * the base class, then the owner, if there is one, sends modifiedSignal with index 0. An equal
 * value returns true without a signal. The result is kept in a local because a listener may delete
 * this attribute, so no member is read after the signal.
 */
#include "ObjectPackage/OvDynamicAttributeWithSignal.h"

#include "ObjectPackage/OvObject.h"

using namespace OvFoundation;

OvDynamicAttributeWithSignal::OvDynamicAttributeWithSignal(const OvObject* object, const std::string& name,
                                                           const OvField& value, bool readOnly, bool transient)
  : OvDynamicAttribute(object, name, value, readOnly, transient)
{
}

OvDynamicAttributeWithSignal::OvDynamicAttributeWithSignal(const OvObject* object, const std::string& name,
                                                           bool readOnly, bool transient)
  : OvDynamicAttribute(object, name, readOnly, transient)
{
}

bool OvDynamicAttributeWithSignal::setValue(OvObject* object, const OvField& value, unsigned index) const
{
  if (value == mValue)
    return true;
  const bool result = OvDynamicAttribute::setValue(object, value, index);
  if (mObject != nullptr) {
    // A listener may remove this attribute, and its name with it.
    const OvObject* const owner = mObject;
    const std::string name = mName;
    owner->modifiedSignal(owner, eAttributeModified, name, 0);
  }
  return result;
}
