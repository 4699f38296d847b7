#pragma once

#include <cstdint>
#include <cstring>

namespace OvGraphics {
namespace Bits {

// Bit k of a pixel block is bit (k mod 8) of byte k / 8, bit 0 the least significant.

// The size bits (at most 32) from bit position `bit` as an unsigned value.
inline uint32_t read(const unsigned char* data, uint64_t bit, unsigned size)
{
  if ((bit & 7u) == 0 && (size & 7u) == 0) {
    uint32_t value = 0;
    const unsigned char* at = data + bit / 8u;
    for (unsigned i = 0; i < size / 8u; ++i)
      value |= static_cast<uint32_t>(at[i]) << (8u * i);
    return value;
  }
  uint64_t value = 0;
  for (unsigned i = 0; i < size; ++i) {
    const uint64_t k = bit + i;
    value |= static_cast<uint64_t>((data[k / 8u] >> (k & 7u)) & 1u) << i;
  }
  return static_cast<uint32_t>(value);
}

// Writes the low size bits (at most 32) of value from bit position `bit`; the other bits of
// the touched bytes keep their values.
inline void write(unsigned char* data, uint64_t bit, unsigned size, uint32_t value)
{
  if ((bit & 7u) == 0 && (size & 7u) == 0) {
    unsigned char* at = data + bit / 8u;
    for (unsigned i = 0; i < size / 8u; ++i)
      at[i] = static_cast<unsigned char>(value >> (8u * i));
    return;
  }
  for (unsigned i = 0; i < size; ++i) {
    const uint64_t k = bit + i;
    const unsigned char mask = static_cast<unsigned char>(1u << (k & 7u));
    if ((value >> i) & 1u)
      data[k / 8u] = static_cast<unsigned char>(data[k / 8u] | mask);
    else
      data[k / 8u] = static_cast<unsigned char>(data[k / 8u] & ~mask);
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
