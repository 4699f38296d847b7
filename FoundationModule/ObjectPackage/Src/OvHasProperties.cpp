/*
 * Keeps named field values that are copied along with their owner. Reading an unknown name gives
 * an empty field and adds no entry, while writing adds the name or replaces its value.
 */
#include "ObjectPackage/OvHasProperties.h"

using namespace OvFoundation;

OvHasProperties::OvHasProperties() = default;

OvHasProperties::OvHasProperties(const OvHasProperties& other) = default;

OvHasProperties& OvHasProperties::operator=(const OvHasProperties& other) = default;

OvHasProperties::~OvHasProperties() = default;

bool OvHasProperties::hasProperty(const std::string& name) const
{
  return mProperties.find(name) != mProperties.end();
}

OvField OvHasProperties::getPropertyValue(const std::string& name) const
{
  const auto it = mProperties.find(name);
  return it != mProperties.end() ? it->second : OvField();
}

void OvHasProperties::setPropertyValue(const std::string& name, const OvField& value)
{
  mProperties[name] = value;
}
