#pragma once

namespace OvFoundation {

// The scalar element types of attribute arrays and typed buffers. The values are stored
// and exchanged as integers: the order is fixed.
enum OvBaseType
{
  Int,
  UInt,
  Char,
  Byte,
  Float,
  Double,
  Boolean,
  Int8,
  Int16,
  Int32,
  Int64,
  UInt8,
  UInt16,
  UInt32,
  UInt64
};

// The size in bytes of one value of a base type; 0 for a value outside the enumeration.
// Inline: attribute and index formats ask for it at every draw.
inline unsigned int baseTypeSize(OvBaseType type)
{
  static constexpr unsigned char cSizes[] = {4, 4, 1, 1, 4, 8, 1, 1, 2, 4, 8, 1, 2, 4, 8};
  const unsigned index = unsigned(type);
  return index < sizeof cSizes ? cSizes[index] : 0u;
}

} // namespace OvFoundation
