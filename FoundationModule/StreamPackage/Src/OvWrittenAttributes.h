#pragma once

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvAttributeInterface.h"
#include "ObjectPackage/OvDynamicAttribute.h"
#include "ObjectPackage/OvDynamicAttributeContainer.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/OvObject.h"

#include <string>

namespace OvFoundation {
class OvStream;

namespace WrittenAttributes {

// What the object writers of every format share about the attributes they write.

// What the readers of every format share: while it lives, the values of dynamic attributes
// are being read (`reading`), or the object one names is (not `reading`), and the stream's
// flag says which; it is put back afterwards.
class OvAttributeValueScope
{
public:
  OvAttributeValueScope(bool& flag, bool reading)
    : mFlag(flag)
    , mWas(flag)
  {
    mFlag = reading;
  }
  ~OvAttributeValueScope() { mFlag = mWas; }
  OvAttributeValueScope(const OvAttributeValueScope&) = delete;
  OvAttributeValueScope& operator=(const OvAttributeValueScope&) = delete;

private:
  bool& mFlag;
  bool mWas;
};

// An attribute left out of files: marked so itself, or by its metadata.
inline bool isTransient(const OvAttributeInterface* attribute)
{
  if (attribute->isTransient())
    return true;
  const OvMetaData* metaData = attribute->getMetaDataObject();
  return metaData && metaData->getBooleanValue("transient", false, false);
}

// Whether the object still holds the attribute under its name: the object's own hooks, and
// the objects its values refer to as they are written, may remove it meanwhile. The object's
// own table answers, whatever a subclass answers for the name.
inline bool holdsDynamicAttribute(const OvDynamicObject* object, const std::string& name,
                                  const OvAttributeInterface* attribute)
{
  return object->OvDynamicObject::getAttribute(name) == attribute;
}

// Hands write each element of a dynamic container that the object asks to save (every one
// unless the mode asks for each value), in order, for as long as the object holds the
// container: writing the default value before, the object's answer, or an object an element
// refers to may remove it, and the elements then end where it went.
template <typename Write>
void writeHeldElements(const OvDynamicObject* object, const std::string& name,
                       const OvDynamicAttributeContainer* container, OvObject::OvAttributeSavingMode mode,
                       const OvStream& stream, Write&& write)
{
  unsigned count = 0;
  if (holdsDynamicAttribute(object, name, container))
    container->getNbValues(object, count);
  for (unsigned index = 0; index < count; ++index) {
    OvField value;
    container->getValue(object, value, index);
    if (mode == OvObject::eSaveAskEachValue) {
      const bool save = object->hasToSaveAttributeContainerValue(container, value, stream);
      if (!holdsDynamicAttribute(object, name, container))
        break;
      if (!save)
        continue;
    }
    write(value);
    if (OvDynamicAttribute::getReferencedObject(value) != nullptr && !holdsDynamicAttribute(object, name, container))
      break;
  }
}

} // namespace WrittenAttributes
} // namespace OvFoundation
