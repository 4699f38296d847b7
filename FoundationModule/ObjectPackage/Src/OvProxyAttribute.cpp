#include "ObjectPackage/OvProxyAttribute.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvMetaDataHelper.h"
#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvSlot.h"

#include <vector>

using namespace OvFoundation;

namespace {

typedef OvSlot4<OvProxyAttribute, const OvObject*, OvObjectModificationType, const std::string&, unsigned> OvTargetSlot;

const char* const cTransientKey = "transient";

} // namespace

OvProxyAttribute::OvProxyAttribute(const OvObject* object, const std::string& name, bool transient)
  : mName(name)
  , mObject(object)
  , mTargetObject(nullptr)
  , mTargetAttribute(nullptr)
  , mTransient(transient)
  , mMetadataSynchronized(true)
{
}

// The receiver part takes the slot off the target object's signal.
OvProxyAttribute::~OvProxyAttribute()
{
  if (mEnded != nullptr)
    *mEnded = true;
}

OvAttributeInterface::OvAttributeType OvProxyAttribute::getType() const
{
  return mTargetAttribute != nullptr ? mTargetAttribute->getType() : eSingleAttribute;
}

const OvType* OvProxyAttribute::getValueOvType() const
{
  return mTargetAttribute != nullptr ? mTargetAttribute->getValueOvType() : nullptr;
}

const std::type_info& OvProxyAttribute::getValueRTTIType() const
{
  return mTargetAttribute != nullptr ? mTargetAttribute->getValueRTTIType() : typeid(void);
}

bool OvProxyAttribute::isValid() const
{
  return isTargetValid() ? mTargetAttribute->isValid() : true;
}

bool OvProxyAttribute::isReadOnly() const
{
  return mTargetAttribute != nullptr ? mTargetAttribute->isReadOnly() : true;
}

bool OvProxyAttribute::isWriteOnly() const
{
  return mTargetAttribute != nullptr ? mTargetAttribute->isWriteOnly() : false;
}

bool OvProxyAttribute::getValues(const OvObject* /*object*/, std::vector<OvField>& values) const
{
  return isTargetValid() && mTargetAttribute->getValues(mTargetObject, values);
}

bool OvProxyAttribute::getValue(const OvObject* /*object*/, OvField& value, unsigned index) const
{
  return isTargetValid() && mTargetAttribute->getValue(mTargetObject, value, index);
}

bool OvProxyAttribute::setValue(OvObject* /*object*/, const OvField& value, unsigned index) const
{
  return isTargetValid() && mTargetAttribute->setValue(mTargetObject, value, index);
}

bool OvProxyAttribute::editValue(OvObject* /*object*/, OvField& value, unsigned index) const
{
  return isTargetValid() && mTargetAttribute->editValue(mTargetObject, value, index);
}

bool OvProxyAttribute::getNbValues(const OvObject* /*object*/, unsigned& count) const
{
  return isTargetValid() && mTargetAttribute->getNbValues(mTargetObject, count);
}

bool OvProxyAttribute::addValue(OvObject* /*object*/, const OvField& value, unsigned index) const
{
  return isTargetValid() && mTargetAttribute->addValue(mTargetObject, value, index);
}

bool OvProxyAttribute::removeValue(OvObject* /*object*/, OvField& value, unsigned index, bool flag) const
{
  return isTargetValid() && mTargetAttribute->removeValue(mTargetObject, value, index, flag);
}

const OvMethod* OvProxyAttribute::getGetterMethod() const
{
  return isTargetValid() ? mTargetAttribute->getGetterMethod() : nullptr;
}

const OvMethod* OvProxyAttribute::getSetterMethod() const
{
  return isTargetValid() ? mTargetAttribute->getSetterMethod() : nullptr;
}

void OvProxyAttribute::setTarget(OvObject* target, const std::string& attributeName)
{
  // The name may belong to the attribute or object being left.
  std::string name = attributeName;
  // An object announcing its end has called the slots it will call: a proxy bound to it now
  // would never hear that it is gone, so it is left as that end would leave it.
  if (target != nullptr && OvObjectEndWatch::isEnding(target)) {
    target = nullptr;
    name.clear();
  }
  const OvAttributeInterface* attribute = target != nullptr ? target->getAttribute(name) : nullptr;
  if (refuseRing(attribute, name, "setTarget"))
    return;
  if (mTargetObject != nullptr)
    mTargetObject->editModifiedSignal().disconnect(OvTargetSlot(this, &OvProxyAttribute::targetObjectModifiedSlot));
  mTargetObject = target;
  // The variant with signal reports the change: a listener may end this proxy.
  bool ended = false;
  bool* const outer = mEnded;
  mEnded = &ended;
  setTargetAttributeInterface(attribute);
  if (ended) {
    if (outer != nullptr)
      *outer = true;
    return;
  }
  mEnded = outer;
  mTargetAttributeName = name;
  if (mTargetObject != nullptr)
    mTargetObject->editModifiedSignal().connect(OvTargetSlot(this, &OvProxyAttribute::targetObjectModifiedSlot));
}

void OvProxyAttribute::setTargetAttributeInterface(const OvAttributeInterface* attribute)
{
  if (attribute == mTargetAttribute)
    return;
  mTargetAttribute = attribute;
  if (!mMetadataSynchronized)
    return;
  if (attribute == nullptr) {
    setMetaData(std::string());
    return;
  }
  std::string text = attribute->getMetaData();
  // The proxy decides for itself whether it is saved.
  if (OvMetaDataHelper::containsMetadata(text, cTransientKey))
    OvMetaDataHelper::setBooleanValue(text, cTransientKey, mTransient);
  setMetaData(text);
}

bool OvProxyAttribute::refuseRing(const OvAttributeInterface* attribute, const std::string& name,
                                  const char* operation) const
{
  // The proxies already bound form chains that end (every link was checked as it was made).
  for (const OvProxyAttribute* proxy = dynamic_cast<const OvProxyAttribute*>(attribute); proxy != nullptr;
       proxy = dynamic_cast<const OvProxyAttribute*>(proxy->mTargetAttribute)) {
    if (proxy == this) {
      OvException::create(std::string("OvProxyAttribute::") + operation + "() : the attribute <" + name +
                          "> leads back to the proxy <" + mName +
                          ">, which cannot stand for itself. The target is not taken.");
      return true;
    }
  }
  return false;
}

void OvProxyAttribute::setMetadataSynchronized(bool synchronized)
{
  mMetadataSynchronized = synchronized;
  if (synchronized)
    setMetaData(mTargetAttribute != nullptr ? mTargetAttribute->getMetaData() : std::string());
}

void OvProxyAttribute::targetObjectModifiedSlot(const OvObject* /*object*/, OvObjectModificationType type,
                                                const std::string& name, unsigned /*index*/)
{
  switch (type) {
  case eObjectDestroyed:
  case eObjectDestroyRequested:
    reset();
    break;
  case eAttributeRemoved:
    if (name == mTargetAttributeName)
      setTargetAttributeInterface(nullptr);
    break;
  case eAttributeAdded:
    if (name == mTargetAttributeName && mTargetObject != nullptr) {
      const OvAttributeInterface* attribute = mTargetObject->getAttribute(mTargetAttributeName);
      if (!refuseRing(attribute, mTargetAttributeName, "targetObjectModifiedSlot"))
        setTargetAttributeInterface(attribute);
    }
    break;
  default:
    break;
  }
}
