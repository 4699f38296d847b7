#include "ObjectPackage/OvAttribute.h"

#include "FieldPackage/OvField.h"

using namespace OvFoundation;

bool OvAttribute::getValues(const OvObject* object, std::vector<OvField>& values) const
{
  OvField value;
  if (!getValue(object, value, 0))
    return false;
  values.push_back(value);
  return true;
}

bool OvAttribute::getNbValues(const OvObject* /*object*/, unsigned& count) const
{
  count = 1;
  return true;
}

bool OvAttribute::addValue(OvObject* /*object*/, const OvField& /*value*/, unsigned /*index*/) const
{
  return false;
}

bool OvAttribute::removeValue(OvObject* /*object*/, OvField& /*value*/, unsigned /*index*/, bool /*flag*/) const
{
  return false;
}
