#pragma once

#include "ResourcePackage/OvAttributeArray.h"

#include <cstdint>
#include <cstring>

namespace OvGraphics {
namespace IndexValue {

// The vertex index stored at an address, read as the device draws it: the integer types by
// their width and unsigned, so that a signed 8- or 16-bit index above its positive range names
// the vertex drawn. A 64-bit index too large for 32 bits names a vertex past every buffer (a
// vertex count is a 32-bit number): it reads as cPastEveryVertex, which every reader treats as
// any other index past the vertices. False for the other types.
const uint32_t cPastEveryVertex = 0xFFFFFFFFu;

inline uint32_t narrowed(uint64_t value)
{
  return value > cPastEveryVertex ? cPastEveryVertex : static_cast<uint32_t>(value);
}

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
    std::memcpy(&value, at, sizeof(value));
    return true;
  case OvFoundation::Int64:
  case OvFoundation::UInt64: {
    // The whole number: its low half alone would name another, valid, vertex.
    uint64_t whole = 0;
    std::memcpy(&whole, at, sizeof(whole));
    value = narrowed(whole);
    return true;
  }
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
