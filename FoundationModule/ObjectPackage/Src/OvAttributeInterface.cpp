#include "ObjectPackage/OvAttributeInterface.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvMetaData.h"

#include <algorithm>

using namespace OvFoundation;

OvAttributeInterface::OvAttributeInterface()
  : mMetaDataObject(nullptr)
{
}

OvAttributeInterface::OvAttributeInterface(const OvAttributeInterface& other)
  : mMetaData(other.getMetaData())
  , mMetaDataObject(nullptr)
{
}

OvAttributeInterface& OvAttributeInterface::operator=(const OvAttributeInterface& other)
{
  if (this != &other)
    setMetaData(other.getMetaData());
  return *this;
}

OvAttributeInterface::~OvAttributeInterface()
{
  delete mMetaDataObject;
}

const std::string& OvAttributeInterface::getMetaData() const
{
  if (mMetaDataObject != nullptr)
    return mMetaDataObject->getMetaData();
  return mMetaData;
}

void OvAttributeInterface::setMetaData(const std::string& text)
{
  if (mMetaDataObject != nullptr)
    mMetaDataObject->setMetaData(text, true);
  else
    mMetaData = text;
}

OvMetaData* OvAttributeInterface::getMetaDataObject() const
{
  if (mMetaDataObject == nullptr) {
    mMetaDataObject = new OvMetaData();
    mMetaDataObject->setMetaData(mMetaData, true);
  }
  return mMetaDataObject;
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

  const unsigned common = std::min(sourceCount, targetCount);
  for (unsigned i = 0; i < common; ++i) {
    OvField value;
    if (sourceAttribute->getValue(source, value, i))
      targetAttribute->setValue(target, value, i);
  }
  for (unsigned i = targetCount; i < sourceCount; ++i) {
    OvField value;
    if (sourceAttribute->getValue(source, value, i))
      targetAttribute->addValue(target, value, i);
  }
  // From the back, so that the indices still to remove stay valid.
  for (unsigned i = targetCount; i > sourceCount; --i) {
    OvField scratch;
    targetAttribute->removeValue(target, scratch, i - 1, true);
  }
}
