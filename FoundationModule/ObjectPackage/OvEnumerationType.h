#pragma once

#include "OvFoundationExport.h"

#include <cstdint>
#include <string>

namespace OvFoundation {

// The names of the values of one enumeration: value i is named by the i-th text. The name
// array is never owned: it points to a static table, and copies share it.
class OV_FOUNDATION_API OvEnumerationType
{
public:
  OvEnumerationType(const std::string& name, uint32_t nbValues, const char** valueNames);
  OvEnumerationType(const OvEnumerationType& other);
  OvEnumerationType& operator=(const OvEnumerationType& other);
  ~OvEnumerationType();

  const std::string& getName() const { return mName; }
  uint32_t getNbValues() const { return mNbValues; }
  const char** getValueNames() const { return mValueNames; }

  // Null for a value that is not below the count.
  const char* getValueName(unsigned value) const;
  bool isValueValid(unsigned value) const { return value < mNbValues; }
  // The value whose name is exactly `name`; false, leaving `value` alone, when none has it.
  bool getValueFromName(const std::string& name, unsigned& value) const;

  // Shown in place of a name for a value that is not valid.
  static const char* const scInvalidEnumValue;

private:
  std::string mName;
  uint32_t mNbValues;
  const char** mValueNames;
};

// Name tables of the foundation's own enumerations, indexed by value.
// OvBaseType: 15 values, long and short names (the short names of Char and Int8, and of Byte
// and UInt8, coincide).
OV_FOUNDATION_API extern const char* gBaseTypeNames[15];
OV_FOUNDATION_API extern const char* gBaseTypeShortNames[15];
// OvAccessMode: Read, Write, ReadWrite.
OV_FOUNDATION_API extern const char* gAccessModeNames[3];
// OvActivationState: Enabled, Disabled, DefaultActivation.
OV_FOUNDATION_API extern const char* gActivationStateNames[3];

} // namespace OvFoundation
