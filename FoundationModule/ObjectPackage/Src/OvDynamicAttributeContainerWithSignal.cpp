#include "ObjectPackage/OvDynamicAttributeContainerWithSignal.h"

#include "ObjectPackage/OvObject.h"

using namespace OvFoundation;

OvDynamicAttributeContainerWithSignal::OvDynamicAttributeContainerWithSignal(const OvObject* object,
                                                                             const std::string& name,
                                                                             const OvField& defaultValue, bool readOnly,
                                                                             bool transient)
  : OvDynamicAttributeContainer(object, name, defaultValue, readOnly, transient)
{
}

void OvDynamicAttributeContainerWithSignal::report(OvObjectModificationType type, unsigned index) const
{
  if (mObject != nullptr)
    mObject->modifiedSignal(mObject, type, mName, index);
}

bool OvDynamicAttributeContainerWithSignal::setValue(OvObject* object, const OvField& value, unsigned index) const
{
  unsigned resolved = 0;
  if (!resolveIndex(index, resolved))
    return false;
  if (value == mValues[resolved])
    return false;
  OvDynamicAttributeContainer::setValue(object, value, resolved);
  report(eAttributeValueModified, resolved);
  return true;
}

bool OvDynamicAttributeContainerWithSignal::addValue(OvObject* object, const OvField& value, unsigned index) const
{
  OvDynamicAttributeContainer::addValue(object, value, index);
  report(eAttributeValueAdded, index);
  return true;
}

bool OvDynamicAttributeContainerWithSignal::removeValue(OvObject* object, OvField& value, unsigned index,
                                                        bool flag) const
{
  report(eAttributeValueRemoving, index);
  if (!OvDynamicAttributeContainer::removeValue(object, value, index, flag))
    return false;
  report(eAttributeValueRemoved, index);
  return true;
}
