#pragma once

#include <cstdint>
#include <cstring>

namespace OvGraphics {
namespace Bits {

// Bit k of a pixel block is bit (k mod 8) of byte k / 8, bit 0 the least significant.

// The size bits (at most 32) from bit position `bit` as an unsigned value. Touches only the
// bytes that hold those bits.
inline uint32_t read(const unsigned char* data, uint64_t bit, unsigned size)
{
  if (size == 0)
    return 0;
  // Of a wider component, its low 32 bits.
  if (size > 32)
    size = 32;
  const unsigned shift = static_cast<unsigned>(bit & 7u);
  const unsigned bytes = (shift + size + 7u) / 8u;
  const unsigned char* at = data + bit / 8u;
  uint64_t word = 0;
  for (unsigned i = 0; i < bytes; ++i)
    word |= static_cast<uint64_t>(at[i]) << (8u * i);
  const uint64_t mask = (uint64_t(1) << size) - 1u;
  return static_cast<uint32_t>((word >> shift) & mask);
}

// Writes the low size bits (at most 32) of value from bit position `bit`; the other bits of
// the touched bytes keep their values.
inline void write(unsigned char* data, uint64_t bit, unsigned size, uint32_t value)
{
  if (size == 0)
    return;
  // Of a wider component, its low 32 bits; the others keep their values.
  if (size > 32)
    size = 32;
  const unsigned shift = static_cast<unsigned>(bit & 7u);
  const unsigned bytes = (shift + size + 7u) / 8u;
  unsigned char* at = data + bit / 8u;
  const uint64_t mask = ((uint64_t(1) << size) - 1u) << shift;
  const uint64_t bits = (static_cast<uint64_t>(value) << shift) & mask;
  for (unsigned i = 0; i < bytes; ++i) {
    const unsigned char keep = static_cast<unsigned char>(~(mask >> (8u * i)));
    at[i] = static_cast<unsigned char>((at[i] & keep) | static_cast<unsigned char>(bits >> (8u * i)));
  }
}

// Copies count bits; a plain byte copy when both offsets are whole bytes. The bits of the
// destination outside the range keep their values.
inline void copy(unsigned char* destination, uint64_t destinationBit, const unsigned char* source, uint64_t sourceBit,
                 uint64_t count)
{
  if ((destinationBit & 7u) == 0 && (sourceBit & 7u) == 0) {
    const uint64_t bytes = count / 8u;
    std::memmove(destination + destinationBit / 8u, source + sourceBit / 8u, bytes);
    const unsigned rest = static_cast<unsigned>(count & 7u);
    if (rest != 0)
      write(destination, destinationBit + bytes * 8u, rest, read(source, sourceBit + bytes * 8u, rest));
    return;
  }
  uint64_t done = 0;
  while (done < count) {
    const unsigned step = static_cast<unsigned>(count - done < 32u ? count - done : 32u);
    write(destination, destinationBit + done, step, read(source, sourceBit + done, step));
    done += step;
  }
}

} // namespace Bits
} // namespace OvGraphics
