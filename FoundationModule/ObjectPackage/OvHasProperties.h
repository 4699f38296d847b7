#pragma once

#include "FieldPackage/OvField.h"
#include "OvFoundationExport.h"

#include <string>
#include <unordered_map>

namespace OvFoundation {

// A table of named options whose values are fields, so that a caller can hand options to
// code it does not know (a codec) by name.
class OV_FOUNDATION_API OvHasProperties
{
public:
  typedef std::unordered_map<std::string, OvField> OvPropertyMap;

  OvHasProperties();
  OvHasProperties(const OvHasProperties& other);
  OvHasProperties& operator=(const OvHasProperties& other);
  ~OvHasProperties();

  bool hasProperty(const std::string& name) const;
  // A copy of the value; an empty field for an absent name, which is not inserted.
  OvField getPropertyValue(const std::string& name) const;
  void setPropertyValue(const std::string& name, const OvField& value);

protected:
  OvPropertyMap mProperties;
};

} // namespace OvFoundation
