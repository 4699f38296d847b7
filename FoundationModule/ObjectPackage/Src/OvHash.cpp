/*
 * Computes 32-bit lookup3 hashes of an array of words or of raw bytes. Both forms seed three words
 * from the length and initval, stir in 12 bytes at a time with mix, and close with finalMix on the
 * last block.
 */
#include "ObjectPackage/OvHash.h"

#include <cstdint>

using namespace OvFoundation;

static_assert(sizeof(unsigned int) == 4, "the lookup3 hashes work on 32-bit words");

namespace {

// k must lie from 1 to 31: with 0 the right shift would be by 32, which is undefined.
inline uint32_t rotate(uint32_t x, unsigned k)
{
  return (x << k) | (x >> (32 - k));
}

inline void mix(uint32_t& a, uint32_t& b, uint32_t& c)
{
  a -= c;
  a ^= rotate(c, 4);
  c += b;
  b -= a;
  b ^= rotate(a, 6);
  a += c;
  c -= b;
  c ^= rotate(b, 8);
  b += a;
  a -= c;
  a ^= rotate(c, 16);
  c += b;
  b -= a;
  b ^= rotate(a, 19);
  a += c;
  c -= b;
  c ^= rotate(b, 4);
  b += a;
}

inline void finalMix(uint32_t& a, uint32_t& b, uint32_t& c)
{
  c ^= b;
  c -= rotate(b, 14);
  a ^= c;
  a -= rotate(c, 11);
  b ^= a;
  b -= rotate(a, 25);
  c ^= b;
  c -= rotate(b, 16);
  a ^= c;
  a -= rotate(c, 4);
  b ^= a;
  b -= rotate(a, 14);
  c ^= b;
  c -= rotate(b, 24);
}

// Bytes `count` (at most 4) from `bytes` as the low end of a little-endian word.
inline uint32_t littleEndianWord(const unsigned char* bytes, unsigned count)
{
  uint32_t word = 0;
  for (unsigned i = 0; i < count; ++i)
    word |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  return word;
}

} // namespace

// The length counts words, and the shift turns it into bytes. On a little-endian machine the
// result therefore equals the byte form's over the same memory.
unsigned int OvFoundation::hash(const unsigned int* key, unsigned int length, unsigned int initval)
{
  uint32_t a = 0xDEADBEEFu + (static_cast<uint32_t>(length) << 2) + initval;
  uint32_t b = a;
  uint32_t c = a;
  // A full last block is left for finalMix: 6 words give one mix and a tail of 3.
  while (length > 3) {
    a += key[0];
    b += key[1];
    c += key[2];
    mix(a, b, c);
    length -= 3;
    key += 3;
  }
  // Reached with 0 only for empty input, whose key is never read.
  if (length == 0)
    return c;
  switch (length) {
  case 3:
    c += key[2];
    [[fallthrough]];
  case 2:
    b += key[1];
    [[fallthrough]];
  default:
    a += key[0];
  }
  finalMix(a, b, c);
  return c;
}

// Reads byte by byte, so the key needs no alignment and the result does not depend on the
// machine's byte order.
unsigned int OvFoundation::hash(const void* key, unsigned int length, unsigned int initval)
{
  const unsigned char* bytes = static_cast<const unsigned char*>(key);
  uint32_t a = 0xDEADBEEFu + static_cast<uint32_t>(length) + initval;
  uint32_t b = a;
  uint32_t c = a;
  while (length > 12) {
    a += littleEndianWord(bytes, 4);
    b += littleEndianWord(bytes + 4, 4);
    c += littleEndianWord(bytes + 8, 4);
    mix(a, b, c);
    length -= 12;
    bytes += 12;
  }
  if (length == 0)
    return c;
  // The tail fills a, then b, then c from their low bytes; missing bytes count as 0.
  a += littleEndianWord(bytes, length < 4 ? length : 4);
  // With 6 bytes left, a takes four and b the other two.
  if (length > 4)
    b += littleEndianWord(bytes + 4, length < 8 ? length - 4 : 4);
  if (length > 8)
    c += littleEndianWord(bytes + 8, length - 8);
  finalMix(a, b, c);
  return c;
}
