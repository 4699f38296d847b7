/*
 * Reverses the bytes of a 2, 4 or 8 byte value in place, so a 16-bit 0x1234 becomes 0x3412;
 * applying it twice restores the value.
 */
#include "ObjectPackage/OvEndianity.h"

#include <algorithm>

using namespace OvFoundation;

namespace {

template <unsigned Size> void reverseBytes(void* value)
{
  unsigned char* bytes = static_cast<unsigned char*>(value);
  std::reverse(bytes, bytes + Size);
}

} // namespace

void OvFoundation::swap16BitsEndianity(void* value)
{
  reverseBytes<2>(value);
}

void OvFoundation::swap32BitsEndianity(void* value)
{
  reverseBytes<4>(value);
}

void OvFoundation::swap64BitsEndianity(void* value)
{
  reverseBytes<8>(value);
}
