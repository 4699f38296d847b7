#include "ObjectPackage/OvAttributeInterface.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvDynamicAttribute.h"
#include "ObjectPackage/OvDynamicAttributeContainer.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvMetaData.h"
#include "ObjectPackage/OvProxyAttribute.h"

#include <algorithm>
#include <string>

using namespace OvFoundation;

namespace {

// Whether a copy still reaches an attribute after a change it made: the listeners of that
// change may remove a dynamic or proxy attribute from its object, while a class attribute
// stays with its class. The name is taken while the attribute is known to exist.
class OvHeldAttribute
{
public:
  OvHeldAttribute(const OvObject* object, const OvAttributeInterface* attribute)
    : mObject(dynamic_cast<const OvDynamicObject*>(object))
    , mAttribute(attribute)
  {
    const std::string* name = nullptr;
    if (const auto* container = dynamic_cast<const OvDynamicAttributeContainer*>(attribute))
      name = &container->getName();
    else if (const auto* proxy = dynamic_cast<const OvProxyAttribute*>(attribute))
      name = &proxy->getName();
    else if (const auto* single = dynamic_cast<const OvDynamicAttribute*>(attribute))
      name = &single->getName();
    if (name != nullptr && mObject != nullptr) {
      mName = *name;
      mRemovable = true;
    }
  }

  bool isHeld() const { return !mRemovable || mObject->OvDynamicObject::getAttribute(mName) == mAttribute; }

private:
  const OvDynamicObject* mObject;
  const OvAttributeInterface* mAttribute;
  std::string mName;
  bool mRemovable = false;
};

} // namespace

OvAttributeInterface::OvAttributeInterface()
  : mMetaData(nullptr)
{
}

OvAttributeInterface::OvAttributeInterface(const OvAttributeInterface& other)
  : mMetaData(nullptr)
{
  setMetaData(other.getMetaData());
}

OvAttributeInterface& OvAttributeInterface::operator=(const OvAttributeInterface& other)
{
  if (this != &other)
    setMetaData(other.getMetaData());
  return *this;
}

OvAttributeInterface::~OvAttributeInterface()
{
  if (mMetaData != nullptr) {
    delete mMetaData->object;
    delete mMetaData;
  }
}

OvAttributeInterface::OvMetaDataState& OvAttributeInterface::editMetaDataState() const
{
  if (mMetaData == nullptr)
    mMetaData = new OvMetaDataState;
  return *mMetaData;
}

const std::string& OvAttributeInterface::getMetaData() const
{
  static const std::string cNoText;
  if (mMetaData == nullptr)
    return cNoText;
  if (mMetaData->object != nullptr)
    return mMetaData->object->getMetaData();
  return mMetaData->text;
}

void OvAttributeInterface::setMetaData(const std::string& text)
{
  if (mMetaData != nullptr && mMetaData->object != nullptr)
    mMetaData->object->setMetaData(text, true);
  else if (mMetaData != nullptr || !text.empty())
    editMetaDataState().text = text;
}

OvMetaData* OvAttributeInterface::getMetaDataObject() const
{
  OvMetaDataState& state = editMetaDataState();
  if (state.object == nullptr) {
    state.object = new OvMetaData();
    state.object->setMetaData(state.text, true);
  }
  return state.object;
}

bool OvAttributeInterface::operator==(const OvAttributeInterface& other) const
{
  return getMetaData() == other.getMetaData() && getType() == other.getType() &&
         getValueOvType() == other.getValueOvType() && getValueRTTIType() == other.getValueRTTIType();
}

void OvAttributeInterface::copy(const OvObject* source, const OvAttributeInterface* sourceAttribute, OvObject* target,
                                const OvAttributeInterface* targetAttribute)
{
  if (sourceAttribute == nullptr || targetAttribute == nullptr)
    return;
  unsigned targetCount = 0;
  if (!targetAttribute->getNbValues(target, targetCount))
    targetCount = 0;
  unsigned sourceCount = 0;
  if (!sourceAttribute->getNbValues(source, sourceCount))
    sourceCount = 0;

  // Each change is announced: a listener that removes either attribute ends the copy.
  const OvHeldAttribute heldSource(source, sourceAttribute);
  const OvHeldAttribute heldTarget(target, targetAttribute);
  const auto bothHeld = [&]() { return heldSource.isHeld() && heldTarget.isHeld(); };
  const unsigned common = std::min(sourceCount, targetCount);
  for (unsigned i = 0; i < common; ++i) {
    OvField value;
    if (sourceAttribute->getValue(source, value, i))
      targetAttribute->setValue(target, value, i);
    if (!bothHeld())
      return;
  }
  for (unsigned i = targetCount; i < sourceCount; ++i) {
    OvField value;
    if (sourceAttribute->getValue(source, value, i))
      targetAttribute->addValue(target, value, i);
    if (!bothHeld())
      return;
  }
  // From the back, so that the indices still to remove stay valid.
  for (unsigned i = targetCount; i > sourceCount; --i) {
    OvField scratch;
    targetAttribute->removeValue(target, scratch, i - 1, true);
    if (!heldTarget.isHeld())
      return;
  }
}
