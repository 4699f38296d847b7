#pragma once

#include "OvFoundationExport.h"

#include <string>

namespace OvFoundation {

// Turns a short text into an opaque byte string and back with the XTEA block cipher and a
// 16-character key. Only the first 16 characters of a key count. The cipher text is raw bytes
// (zero included), four times the text's length rounded up to an even length. Nothing checks
// the key: a wrong key yields other characters, not an error. Stateless and safe on any
// thread.
class OV_FOUNDATION_API OvEncryption
{
public:
  // The default key, read when the library is loaded from the environment variable named by
  // cKeyVariable. A value of fewer than 16 characters is no key: the built-in default stands
  // in its place to read values (those written while it stood there), every use of it is
  // reported, and nothing is encrypted under it. Values encrypted earlier can be read only
  // with the key they were written with.
  static const std::string cKey;
  static const char* const cKeyVariable;

  // A key of fewer than 16 characters, or the default key standing for a refused configured
  // one, is reported and encrypts nothing (the result is empty).
  static std::string encryptString(const std::string& text, const std::string& key);
  // Empty for empty data or data whose length is not a multiple of 8. A text of odd length
  // was padded with a character of value 0, which is removed again: a text that really
  // ended with that character loses it. A key of fewer than 16 characters reads as if padded
  // with characters of value 0, so that values written under such a key stay readable.
  static std::string decryptString(const std::string& data, const std::string& key);
};

} // namespace OvFoundation
