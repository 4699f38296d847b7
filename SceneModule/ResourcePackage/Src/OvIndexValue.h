#pragma once

#include "ResourcePackage/OvAttributeArray.h"

#include <cstdint>
#include <cstring>

namespace OvGraphics {
namespace IndexValue {

// The vertex index stored at an address, read as the device draws it: the integer types by
// their width and unsigned, so that a signed 8- or 16-bit index above its positive range names
// the vertex drawn (64-bit indices by their low 32 bits). False for the other types.
inline bool readInteger(const unsigned char* at, OvFoundation::OvBaseType type, uint32_t& value)
{
  switch (type) {
  case OvFoundation::Char:
  case OvFoundation::Int8:
  case OvFoundation::Byte:
  case OvFoundation::Boolean:
  case OvFoundation::UInt8:
    value = *at;
    return true;
  case OvFoundation::Int16:
  case OvFoundation::UInt16: {
    uint16_t half = 0;
    std::memcpy(&half, at, sizeof(half));
    value = half;
    return true;
  }
  case OvFoundation::Int:
  case OvFoundation::Int32:
  case OvFoundation::UInt:
  case OvFoundation::UInt32:
  case OvFoundation::Int64:
  case OvFoundation::UInt64:
    // Little-endian: the first four bytes of a 64-bit index are its low half.
    std::memcpy(&value, at, sizeof(value));
    return true;
  default:
    return false;
  }
}

// The same at a position of an index array; the other types converted.
inline uint32_t read(const OvAttributeArray& indices, uint32_t position)
{
  uint32_t value = 0;
  if (readInteger(indices[position], indices.getAttributeFormat().getBaseType(), value))
    return value;
  return static_cast<uint32_t>(indices.getAsInt(position, 0));
}

} // namespace IndexValue
} // namespace OvGraphics
