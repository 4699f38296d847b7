#include "ObjectPackage/OvAttributeContainer.h"

#include "FieldPackage/OvField.h"

using namespace OvFoundation;

bool OvAttributeContainer::getValues(const OvObject* object, std::vector<OvField>& values) const
{
  unsigned count = 0;
  if (!getNbValues(object, count))
    return false;
  for (unsigned i = 0; i < count; ++i) {
    OvField value;
    if (getValue(object, value, i))
      values.push_back(value);
  }
  return true;
}
