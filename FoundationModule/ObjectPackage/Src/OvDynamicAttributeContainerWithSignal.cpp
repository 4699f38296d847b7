/*
 * Carries out edits of an attribute container through the base class and announces them on the
 * owner's modifiedSignal with the attribute name and an index. Setting and adding announce once
 * the edit is done; removing announces both before and after. Listeners run inside these calls and
 * may delete the container, so every path must stop using members once that can have happened.
 */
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
  if (mObject == nullptr)
    return;
  // A listener may remove this container, and its name with it.
  const OvObject* const owner = mObject;
  const std::string name = mName;
  owner->modifiedSignal(owner, type, name, index);
}

bool OvDynamicAttributeContainerWithSignal::setValue(OvObject* object, const OvField& value, unsigned index) const
{
  unsigned resolved = 0;
  if (!resolveIndex(index, resolved))
    return false;
  // An equal value sends no signal and returns false, so false does not only mean an index that
  // could not be resolved.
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
  // A listener of the announcement may remove this container: nothing is then removed.
  bool ended = false;
  bool* const outer = mEnded;
  mEnded = &ended;
  report(eAttributeValueRemoving, index);
  if (ended) {
    // A listener may start a removal inside another removal on this container. The outer call has
    // its own flag, so the end is passed on to it and it stops as well. mEnded is not restored
    // here because it went with the container.
    if (outer != nullptr)
      *outer = true;
    return false;
  }
  mEnded = outer;
  if (!OvDynamicAttributeContainer::removeValue(object, value, index, flag))
    return false;
  report(eAttributeValueRemoved, index);
  return true;
}
