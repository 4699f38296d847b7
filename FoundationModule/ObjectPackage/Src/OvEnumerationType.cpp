/*
 * Translates between enumeration values and names, a value being the index of its name in an array
 * of C strings. The array is not copied: a type and its copies share the caller's pointer, so it
 * must outlive them.
 */
#include "ObjectPackage/OvEnumerationType.h"

namespace OvFoundation {

const char* const OvEnumerationType::scInvalidEnumValue = "#Error: Invalid Value";

const char* gBaseTypeNames[15] = {"Int",   "UInt",  "Char",  "Byte",  "Float",  "Double", "Boolean", "Int8",
                                  "Int16", "Int32", "Int64", "UInt8", "UInt16", "UInt32", "UInt64"};
// Runs parallel to gBaseTypeNames. Short names are not unique: "c" stands for Char and Int8, "B"
// for Byte and UInt8.
const char* gBaseTypeShortNames[15] = {"i", "I", "c", "B", "f", "d", "b", "c", "s", "l", "x", "B", "S", "L", "X"};
const char* gAccessModeNames[3] = {"Read", "Write", "ReadWrite"};
const char* gActivationStateNames[3] = {"Enabled", "Disabled", "DefaultActivation"};

OvEnumerationType::OvEnumerationType(const std::string& name, uint32_t nbValues, const char** valueNames)
  : mName(name)
  // Without names no value can be named, so none is valid.
  , mNbValues(valueNames != nullptr ? nbValues : 0)
  , mValueNames(valueNames)
{
}

OvEnumerationType::OvEnumerationType(const OvEnumerationType& other) = default;

OvEnumerationType& OvEnumerationType::operator=(const OvEnumerationType& other) = default;

OvEnumerationType::~OvEnumerationType() = default;

const char* OvEnumerationType::getValueName(unsigned value) const
{
  return value < mNbValues ? mValueNames[value] : nullptr;
}

bool OvEnumerationType::getValueFromName(const std::string& name, unsigned& value) const
{
  // The first equal name wins and null entries are skipped. Without a match, value is left
  // untouched.
  for (uint32_t i = 0; i < mNbValues; ++i) {
    if (mValueNames[i] != nullptr && name == mValueNames[i]) {
      value = i;
      return true;
    }
  }
  return false;
}

} // namespace OvFoundation
