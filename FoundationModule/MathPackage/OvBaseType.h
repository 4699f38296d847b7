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

} // namespace OvFoundation
