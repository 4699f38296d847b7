#include "ObjectPackage/OvClassRegistrationBase.h"

#include "ObjectPackage/OvAssert.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvSignalRow.h"

using namespace OvFoundation;

OvClassRegistrationBase::OvClassRegistrationBase(OvType*& slot, const char* name, const OvType* parent, uint8_t version)
  : mType(*(slot = new OvType(name, const_cast<OvType*>(parent), version)))
{
  OV_ASSERT(parent != nullptr, "register the base class before the class");
}

OvClassRegistrationBase::OvClassRegistrationBase(OvType*& slot, const char* name, uint8_t version)
  : mType(*(slot = new OvType(name, nullptr, version)))
{
}

OvClassRegistrationBase::~OvClassRegistrationBase()
{
  mType.releaseSpareRoom();
}

void OvClassRegistrationBase::setFactory(OvType::OvObjectFactoryMethod factoryMethod)
{
  mType.setObjectFactoryMethod(factoryMethod);
}

void OvClassRegistrationBase::enumeration(const char* name,
                                          std::initializer_list<std::pair<const char*, int32_t>> values)
{
  OvType::OvEnumValueMap map;
  for (const auto& value : values)
    map.emplace(value.first, value.second);
  OV_ASSERT(map.size() == values.size(), "an enumerator name is given twice");
  mType.pushEnum(name, map);
}

void OvClassRegistrationBase::attribute(const char* name, const OvMethod* getter, const OvMethod* setter,
                                        const OvMethod* editor)
{
  OV_ASSERT(getter != nullptr || setter != nullptr, "an attribute needs a getter or a setter");
  pushAttribute(name, new OvClassAttribute(getter, setter, editor));
}

void OvClassRegistrationBase::container(const char* name, const OvMethod* getter, const OvMethod* setter,
                                        const OvMethod* editor, const OvMethod* counter, const OvMethod* adder,
                                        const OvMethod* remover)
{
  pushAttribute(name, new OvClassAttributeContainer(getter, setter, editor, counter, adder, remover));
}

void OvClassRegistrationBase::indexFirstContainer(const char* name, const OvMethod* getter, const OvMethod* setter,
                                                  const OvMethod* editor, const OvMethod* counter)
{
  pushAttribute(name, new OvClassAttributeContainer(getter, setter, editor, counter, nullptr, nullptr, true));
}

void OvClassRegistrationBase::pushSignal(OvSignalRow* row)
{
  OV_ASSERT(row->getName() != "modifiedSignal", "the modification signal is the root object's");
  const bool pushed = mType.pushSignal(row);
  // A refused row stays with the caller.
  OV_ASSERT(pushed, "a signal name is registered twice");
  if (!pushed)
    delete row;
}

OvMethod* OvClassRegistrationBase::pushMethod(const char* name, OvMethod* record, bool isStatic)
{
  const bool taken = isStatic ? mType.getStaticMethod(name) != nullptr : hasOwnMethod(name);
  OV_ASSERT(!taken, "a method name is registered twice");
  if (taken) {
    delete record;
    return nullptr;
  }
  if (isStatic)
    mType.pushStaticMethod(name, record);
  else
    mType.pushMethod(name, record);
  return record;
}

bool OvClassRegistrationBase::hasOwnMethod(const char* name) const
{
  const OvMethod* found = mType.getMethod(name);
  if (found == nullptr)
    return false;
  // A parent's method of the same name is hidden, not a duplicate.
  const OvType* parent = mType.getParent();
  return parent == nullptr || parent->getMethod(name) != found;
}

void OvClassRegistrationBase::pushAttribute(const char* name, OvAttributeInterface* attribute)
{
  const unsigned before = mType.getNbAttributes();
  mType.pushAttribute(name, attribute);
  // A refused attribute stays with the caller.
  OV_ASSERT(mType.getNbAttributes() == before + 1, "an attribute is refused by the type");
  if (mType.getNbAttributes() == before)
    delete attribute;
}
