#include "ObjectPackage/OvAttributeInterface.h"

#include "FieldPackage/OvField.h"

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
  // The metadata object is never made until the metadata classes are part of the library,
  // so there is nothing to delete yet.
}

const std::string& OvAttributeInterface::getMetaData() const
{
  return mMetaData;
}

void OvAttributeInterface::setMetaData(const std::string& text)
{
  mMetaData = text;
}

OvMetaData* OvAttributeInterface::getMetaDataObject() const
{
  return mMetaDataObject;
}

bool OvAttributeInterface::operator==(const OvAttributeInterface& other) const
{
  return getMetaData() == other.getMetaData() && getType() == other.getType() &&
         getValueOvType() == other.getValueOvType() && getValueRTTIType() == other.getValueRTTIType();
}

void OvAttributeInterface::copy(const OvObject* source, const OvAttributeInterface* sourceAttribute,
                                OvObject* target, const OvAttributeInterface* targetAttribute)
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
