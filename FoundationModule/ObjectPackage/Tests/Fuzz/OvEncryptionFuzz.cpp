#include "ObjectPackage/OvEncryption.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Decrypts the input as stored cipher bytes with the default key, and encrypts it as a text:
// the text must come back unless it ended with a character of value 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using OvFoundation::OvEncryption;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string plain = OvEncryption::decryptString(input, OvEncryption::cKey);
  if (size == 0 || size % 8 != 0) {
    if (!plain.empty())
      std::abort();
  } else if (plain.size() != size / 4 && plain.size() != size / 4 - 1) {
    std::abort();
  }
  const std::string cipher = OvEncryption::encryptString(input, OvEncryption::cKey);
  if (cipher.size() != (size + size % 2) * 4)
    std::abort();
  const std::string back = OvEncryption::decryptString(cipher, OvEncryption::cKey);
  const bool trailingZero = size > 0 && input[size - 1] == '\0';
  if (!trailingZero && back != input)
    std::abort();
  return 0;
}
