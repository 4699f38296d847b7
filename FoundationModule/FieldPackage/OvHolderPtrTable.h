#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>

namespace OvFoundation {

class OvEnumerationType;
class OvField;
class OvObject;
class OvStream;
class OvType;

// The operations of one value type, shared by every field holding a value of that type.
// Every library builds fields through the templates of OvField.h, so the order of the
// entries is part of the binary interface between libraries: append, never reorder.
// Entries 2 to 15 are never null.
struct OvHolderPtrTable
{
  typedef void (*OvDestroyFunction)(OvField& field);
  typedef const std::type_info& (*OvGetRTTITypeFunction)();
  typedef const OvType* (*OvGetOvTypeFunction)(const OvField& field);
  typedef void (*OvConstructDefaultFunction)(OvField& field);
  typedef void (*OvConstructFromValueFunction)(OvField& field, const void* value);
  typedef void (*OvCloneFunction)(OvField& destination, const OvField& source);
  typedef bool (*OvIsEqualFunction)(const OvField& a, const OvField& b);
  typedef OvObject* (*OvToOvObjectFunction)(const OvField& field, bool* ok);
  typedef int64_t (*OvToIntFunction)(const OvField& field, bool* ok);
  typedef double (*OvToDoubleFunction)(const OvField& field, bool* ok);
  typedef void (*OvToStringFunction)(std::string& result, const OvField& field, bool* ok, const OvHolderPtrTable* table,
                                     int precision, int flags);
  typedef bool (*OvFromStringFunction)(const std::string& text, OvField& field, const OvHolderPtrTable* table,
                                       int precision);
  typedef void (*OvWriteFunction)(OvStream& stream, const OvField& field, const OvHolderPtrTable* table);
  typedef void (*OvReadFunction)(OvStream& stream, OvField& field, const OvHolderPtrTable* table);

  // False: the value lies in the field's 8 bytes; true: they hold a pointer to a heap copy.
  bool heapStorage;
  // Owned by the table: the field manager deletes it with the table.
  const OvEnumerationType* enumerationType;
  OvDestroyFunction destroy;
  OvGetRTTITypeFunction getRTTIType;
  OvGetOvTypeFunction getOvType;
  OvConstructDefaultFunction constructDefault;
  OvConstructFromValueFunction constructFromValue;
  OvCloneFunction clone;
  OvIsEqualFunction isEqual;
  OvToOvObjectFunction toOvObject;
  OvToIntFunction toInt;
  OvToDoubleFunction toDouble;
  OvToStringFunction toString;
  OvFromStringFunction fromString;
  OvWriteFunction write;
  OvReadFunction read;
};

} // namespace OvFoundation
