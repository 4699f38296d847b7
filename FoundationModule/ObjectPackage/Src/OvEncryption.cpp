#include "ObjectPackage/OvEncryption.h"

#include "ObjectPackage/OvException.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <string.h>

namespace OvFoundation {

namespace {

const size_t cKeyLength = 16;
const uint32_t cDelta = 0x9E3779B9u;
const unsigned cCycles = 32;

// The key installations use when they configure none.
const char* const cDefaultKey = "Wq8mLz2TnPc5Hx9R";

// The length of the configured key when it is too short to be one, else 0 (none configured,
// or one of 16 characters or more). Read when the library is loaded, as the key is.
size_t readRefusedKeyLength()
{
  const char* configured = std::getenv(OvEncryption::cKeyVariable);
  const size_t length = configured != nullptr ? std::strlen(configured) : 0;
  return length < cKeyLength ? length : 0;
}

std::string readConfiguredKey()
{
  const char* configured = std::getenv(OvEncryption::cKeyVariable);
  if (configured != nullptr && std::strlen(configured) >= cKeyLength)
    return configured;
  return cDefaultKey;
}

// Initialised before OvEncryption::cKey, defined below it in this file.
const size_t gRefusedKeyLength = readRefusedKeyLength();

std::string refusedKeyText()
{
  return std::string("the key in ") + OvEncryption::cKeyVariable + " has " + std::to_string(gRefusedKeyLength) +
         " characters, fewer than the 16 a key needs";
}

// Whether the key stands for a configured key that was refused: the default key, in its place.
bool standsForARefusedKey(const std::string& key)
{
  return gRefusedKeyLength != 0 && key == OvEncryption::cKey;
}

// Overwrites memory that held key or text material before it is given back. The call is
// one the optimiser keeps, even for memory that is not read again.
void wipe(void* data, size_t size)
{
  explicit_bzero(data, size);
}

// The four key words; word i is characters 4i to 4i+3, little-endian, and missing characters
// count as 0. Never copied, and wiped as it ends.
class OvKeySchedule
{
public:
  explicit OvKeySchedule(const std::string& key)
    : mWords{}
  {
    for (size_t i = 0; i < cKeyLength; ++i) {
      const uint32_t byte = i < key.size() ? static_cast<uint8_t>(key[i]) : 0u;
      mWords[i / 4] |= byte << (8 * (i % 4));
    }
  }
  ~OvKeySchedule() { wipe(mWords, sizeof(mWords)); }
  OvKeySchedule(const OvKeySchedule&) = delete;
  OvKeySchedule& operator=(const OvKeySchedule&) = delete;

  uint32_t mWords[4];
};

void encipher(uint32_t block[2], const OvKeySchedule& key)
{
  uint32_t v0 = block[0], v1 = block[1], sum = 0;
  for (unsigned i = 0; i < cCycles; ++i) {
    v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key.mWords[sum & 3]);
    sum += cDelta;
    v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key.mWords[(sum >> 11) & 3]);
  }
  block[0] = v0;
  block[1] = v1;
}

void decipher(uint32_t block[2], const OvKeySchedule& key)
{
  uint32_t v0 = block[0], v1 = block[1], sum = cDelta * cCycles;
  for (unsigned i = 0; i < cCycles; ++i) {
    v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key.mWords[(sum >> 11) & 3]);
    sum -= cDelta;
    v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key.mWords[sum & 3]);
  }
  block[0] = v0;
  block[1] = v1;
}

// A character widened as a signed 8-bit value: 0x80 and above get the upper 24 bits set.
uint32_t widen(char character)
{
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(character)));
}

void appendWord(std::string& out, uint32_t word)
{
  for (unsigned i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((word >> (8 * i)) & 0xFFu));
}

uint32_t readWord(const std::string& data, size_t offset)
{
  uint32_t word = 0;
  for (unsigned i = 0; i < 4; ++i)
    word |= static_cast<uint32_t>(static_cast<uint8_t>(data[offset + i])) << (8 * i);
  return word;
}

} // namespace

const char* const OvEncryption::cKeyVariable = "OV_ENCRYPTION_KEY";
const std::string OvEncryption::cKey = readConfiguredKey();

std::string OvEncryption::encryptString(const std::string& text, const std::string& key)
{
  if (key.size() < cKeyLength) {
    OvException::create("OvEncryption::encryptString : the key has " + std::to_string(key.size()) +
                        " characters, fewer than the 16 a key needs. Nothing is encrypted.");
    return std::string();
  }
  if (standsForARefusedKey(key)) {
    OvException::create("OvEncryption::encryptString : " + refusedKeyText() +
                        ". Nothing is encrypted under the default key in its place.");
    return std::string();
  }
  if (text.empty())
    return std::string();
  // The text is read where it is, with the filler of an odd length read as one more
  // character: no copy of it is left behind.
  const OvKeySchedule schedule(key);
  const size_t length = text.size() + text.size() % 2;
  std::string out;
  out.reserve(length * 4);
  uint32_t block[2];
  for (size_t i = 0; i < length; i += 2) {
    block[0] = widen(text[i]);
    block[1] = widen(i + 1 < text.size() ? text[i + 1] : '\0');
    encipher(block, schedule);
    appendWord(out, block[0]);
    appendWord(out, block[1]);
  }
  wipe(block, sizeof(block));
  return out;
}

std::string OvEncryption::decryptString(const std::string& data, const std::string& key)
{
  if (standsForARefusedKey(key))
    OvException::create("OvEncryption::decryptString : " + refusedKeyText() +
                        "; it is not used, and values are read with the default key.");
  if (data.empty() || data.size() % 8 != 0)
    return std::string();
  const OvKeySchedule schedule(key);
  std::string out;
  out.reserve(data.size() / 4);
  uint32_t block[2];
  for (size_t i = 0; i < data.size(); i += 8) {
    block[0] = readWord(data, i);
    block[1] = readWord(data, i + 4);
    decipher(block, schedule);
    out.push_back(static_cast<char>(block[0] & 0xFFu));
    out.push_back(static_cast<char>(block[1] & 0xFFu));
  }
  wipe(block, sizeof(block));
  if (out.back() == '\0')
    out.pop_back();
  return out;
}

} // namespace OvFoundation
