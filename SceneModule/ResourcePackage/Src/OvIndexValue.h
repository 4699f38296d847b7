#pragma once

#include "ResourcePackage/OvAttributeArray.h"

#include <cstdint>
#include <cstring>

namespace OvGraphics {
namespace IndexValue {

// The vertex index stored at a position of an index array, read as the device draws it: the
// integer types by their width and unsigned, so that a signed 8- or 16-bit index above its
// positive range names the vertex drawn (64-bit indices by their low 32 bits); the other types
// converted.
inline uint32_t read(const OvAttributeArray& indices, uint32_t position)
{
  const unsigned char* at = indices[position];
  switch (indices.getAttributeFormat().getBaseType()) {
  case OvFoundation::Char:
  case OvFoundation::Int8:
  case OvFoundation::Byte:
  case OvFoundation::UInt8:
    return *at;
  case OvFoundation::Int16:
  case OvFoundation::UInt16: {
    uint16_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
  }
  case OvFoundation::Int:
  case OvFoundation::Int32:
  case OvFoundation::UInt:
  case OvFoundation::UInt32:
  case OvFoundation::Int64:
  case OvFoundation::UInt64: {
    // Little-endian: the first four bytes of a 64-bit index are its low half.
    uint32_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
  }
  default:
    return static_cast<uint32_t>(indices.getAsInt(position, 0));
  }
}

} // namespace IndexValue
} // namespace OvGraphics
