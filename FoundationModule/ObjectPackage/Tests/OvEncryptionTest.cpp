#include "ObjectPackage/OvEncryption.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace OvFoundation {
namespace {

std::string fromHex(const std::string& hex)
{
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

const std::string cDefaultKey = "Wq8mLz2TnPc5Hx9R";

// Cipher texts computed apart from this code, with the published XTEA (32 cycles, delta
// 0x9E3779B9), key words and block halves little-endian, characters widened as signed bytes:
//
//   import struct
//   def xtea(v0, v1, k):
//       s, d, m = 0, 0x9E3779B9, 0xFFFFFFFF
//       for _ in range(32):
//           v0 = (v0 + ((((v1 << 4) ^ (v1 >> 5)) + v1) ^ (s + k[s & 3]))) & m
//           s = (s + d) & m
//           v1 = (v1 + ((((v0 << 4) ^ (v0 >> 5)) + v0) ^ (s + k[(s >> 11) & 3]))) & m
//       return v0, v1
//   def enc(text, key):
//       k = struct.unpack('<4I', key[:16])
//       if len(text) % 2: text += b'\0'
//       out = b''
//       for i in range(0, len(text), 2):
//           w = [(c - 256 if c >= 128 else c) & 0xFFFFFFFF for c in text[i:i+2]]
//           out += struct.pack('<2I', *xtea(w[0], w[1], k))
//       return out
//
// The same xtea() gives the published vector 497df3d0 72612cb5 for the block 41424344 45464748
// under the key words 00010203 04050607 08090a0b 0c0d0e0f.
struct OvKnownAnswer
{
  const char* mName;
  std::string mText;
  const char* mCipherHex;
};

class OvEncryptionKnownAnswerTest : public ::testing::TestWithParam<OvKnownAnswer>
{
};

TEST_P(OvEncryptionKnownAnswerTest, EncryptsAsThePublishedCipherAndBack)
{
  const OvKnownAnswer& row = GetParam();
  const std::string cipher = OvEncryption::encryptString(row.mText, cDefaultKey);
  EXPECT_EQ(cipher, fromHex(row.mCipherHex));
  EXPECT_EQ(OvEncryption::decryptString(cipher, cDefaultKey), row.mText);
}

INSTANTIATE_TEST_SUITE_P(Vectors, OvEncryptionKnownAnswerTest,
                         ::testing::Values(OvKnownAnswer{"TwoCharacters", "ab", "06dc92f989445ea4"},
                                           OvKnownAnswer{"OddLength", "Hello",
                                                         "fb25e49c6b1d74037d0649892c108c61d3d5a69c3c4be8db"},
                                           OvKnownAnswer{"HighBytes", std::string("\x80\xff"), "1c0f959f258256c6"}),
                         [](const ::testing::TestParamInfo<OvKnownAnswer>& info) { return info.param.mName; });

TEST(OvEncryptionTest, TheDefaultKeyIsTheConfiguredOneOrTheBuiltInDefault)
{
  const char* configured = std::getenv(OvEncryption::cKeyVariable);
  if (configured != nullptr && std::string(configured).size() >= 16)
    EXPECT_EQ(OvEncryption::cKey, configured);
  else
    EXPECT_EQ(OvEncryption::cKey, cDefaultKey);
  EXPECT_STREQ(OvEncryption::cKeyVariable, "OV_ENCRYPTION_KEY");
}

TEST(OvEncryptionTest, EveryLengthFromZeroTo33GoesThereAndBack)
{
  for (size_t length = 0; length <= 33; ++length) {
    SCOPED_TRACE(length);
    std::string text;
    for (size_t i = 0; i < length; ++i)
      text.push_back(static_cast<char>(0x21 + (i * 37) % 0xDE));
    const std::string cipher = OvEncryption::encryptString(text, OvEncryption::cKey);
    EXPECT_EQ(cipher.size(), (length + length % 2) * 4);
    EXPECT_EQ(OvEncryption::decryptString(cipher, OvEncryption::cKey), text);
  }
}

TEST(OvEncryptionTest, EdgeCases)
{
  EXPECT_EQ(OvEncryption::encryptString("", cDefaultKey), "");
  EXPECT_EQ(OvEncryption::decryptString("", cDefaultKey), "");
  EXPECT_EQ(OvEncryption::encryptString("abc", cDefaultKey).size(), 16u);
  // A trailing character of value 0 cannot be told from the filler.
  const std::string withZero("a\0", 2);
  EXPECT_EQ(OvEncryption::decryptString(OvEncryption::encryptString(withZero, cDefaultKey), cDefaultKey), "a");
  EXPECT_EQ(OvEncryption::decryptString(std::string(12, 'x'), cDefaultKey), "");
  std::string every;
  for (int c = 0x80; c <= 0xFF; ++c)
    every.push_back(static_cast<char>(c));
  EXPECT_EQ(OvEncryption::decryptString(OvEncryption::encryptString(every, cDefaultKey), cDefaultKey), every);
}

// The reports of the encryption, which needs no more of the engine than the report types.
class OvEncryptionReportTest : public Testing::OvReportingTest
{
};

TEST_F(OvEncryptionReportTest, OnlyTheFirst16KeyCharactersCountAndAShortKeyEncryptsNothing)
{
  const std::string cipher = OvEncryption::encryptString("secret", cDefaultKey);
  EXPECT_EQ(OvEncryption::encryptString("secret", cDefaultKey + "tail"), cipher);
  EXPECT_NE(OvEncryption::encryptString("secret", "Wq8mLz2TnPc5Hx9S"), cipher);
  // A wrong key gives other characters, not an error.
  EXPECT_NE(OvEncryption::decryptString(cipher, "Wq8mLz2TnPc5Hx9S"), "secret");
  EXPECT_TRUE(mReports.take().empty());

  struct Row
  {
    const char* name;
    std::string key;
    const char* text;
  };
  const Row rows[] = {{"five characters", "short", "secret"},
                      {"fifteen characters", cDefaultKey.substr(0, 15), "secret"},
                      {"no key", "", "secret"},
                      {"an empty text", "short", ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(OvEncryption::encryptString(row.text, row.key), "");
    EXPECT_EQ(mReports.take(),
              (std::vector<std::string>{"OvEncryption::encryptString : the key has " + std::to_string(row.key.size()) +
                                        " characters, fewer than the 16 a key needs. Nothing is encrypted."}));
  }
  // Values written under a short key, which counted as padded with zeros, still read.
  const std::string padded = OvEncryption::encryptString("secret", std::string("short") + std::string(11, '\0'));
  EXPECT_EQ(OvEncryption::decryptString(padded, "short"), "secret");
  EXPECT_TRUE(mReports.take().empty());
}

const size_t cDeadStackBytes = 32 * 1024;

// Clears the stack below the caller, so that what is found there afterwards was left by the
// calls made since.
__attribute__((noinline)) void clearDeadStack()
{
  volatile unsigned char area[cDeadStackBytes];
  for (size_t i = 0; i < sizeof(area); ++i)
    area[i] = 0;
}

// Runs `call` below a frame of its own, so that the frames of the calls it makes lie deep
// enough in the stack for deadStackHolds() to read them all.
template <typename Call> __attribute__((noinline)) void runBelowAFrame(const Call& call)
{
  volatile unsigned char frame[512];
  frame[0] = 1;
  call();
  frame[1] = frame[0];
}

// Whether `needle` lies in the stack below the caller, where the calls it made just before
// had their frames: read through a buffer of this function's own frame, never written.
__attribute__((noinline)) bool deadStackHolds(const std::string& needle)
{
  volatile unsigned char area[cDeadStackBytes];
  for (size_t i = 0; i + needle.size() <= sizeof(area); ++i) {
    size_t matched = 0;
    while (matched < needle.size() && area[i + matched] == static_cast<unsigned char>(needle[matched]))
      ++matched;
    if (matched == needle.size())
      return true;
  }
  return false;
}

// Whether `needle` lies in the block the allocator hands out next for `size` bytes: on this
// system's allocator, the block of that size given back last. (An allocator that keeps given
// back blocks aside finds nothing here.)
bool lastFreedBlockHolds(size_t size, const std::string& needle)
{
  const unsigned char* block = static_cast<const unsigned char*>(std::malloc(size));
  if (block == nullptr)
    return false;
  const bool found = std::search(block, block + size, needle.begin(), needle.end(), [](unsigned char a, char b) {
                       return a == static_cast<unsigned char>(b);
                     }) != block + size;
  std::free(const_cast<unsigned char*>(block));
  return found;
}

// Neither the key nor the text is left behind in memory the calls have given back: the key
// words not on the stack of their frames, the text not in a freed block of a copy. Only the
// results hold what they must.
TEST(OvEncryptionTest, NeitherTheKeyNorTheTextIsLeftInMemoryTheCallsGaveBack)
{
  // Longer than the strings keep inside themselves, so that the key is held on the heap.
  const std::string key = "K7#vQ2!mZp9@Lx4$";
  struct Row
  {
    const char* name;
    std::string text;
  };
  const Row rows[] = {
      {"a text of even length", "the quite long secret that fills a block"},
      // The filler grows a copy: both the first and the grown block would hold the text.
      {"a text of odd length", "an odd-length secret, copied and then grown"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // What to look for: the first 16 bytes of a freed block are the allocator's.
    const std::string needle = row.text.substr(16);
    // The findings are taken before anything else runs: a check's own calls write over the
    // stack below, and a failure's message takes blocks from the allocator.
    clearDeadStack();
    std::string cipher;
    runBelowAFrame([&] { cipher = OvEncryption::encryptString(row.text, key); });
    const bool keyOnTheStack = deadStackHolds(key);
    const bool textInAFreedBlock = lastFreedBlockHolds(row.text.size() + 1, needle);
    const bool textInAFreedGrownBlock = lastFreedBlockHolds(2 * row.text.size() + 1, needle);
    EXPECT_FALSE(keyOnTheStack) << "the key words stayed on the stack after the encryption";
    EXPECT_FALSE(textInAFreedBlock) << "a copy of the text stayed in a freed block";
    EXPECT_FALSE(textInAFreedGrownBlock) << "a grown copy of the text stayed in a freed block";

    clearDeadStack();
    std::string plain;
    runBelowAFrame([&] { plain = OvEncryption::decryptString(cipher, key); });
    EXPECT_FALSE(deadStackHolds(key)) << "the key words stayed on the stack after the decryption";
    EXPECT_EQ(plain, row.text);
  }
}

// The key is read when the library is loaded: the program is started again with a configured
// key that is too short (gtest's threadsafe death tests run the test in a new process, which
// inherits the environment), and its reports go to the standard error stream there.
TEST(OvEncryptionTest, AConfiguredKeyTooShortIsReportedAndEncryptsNothing)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* saved = std::getenv(OvEncryption::cKeyVariable);
  const std::string savedValue = saved != nullptr ? saved : "";
  ::setenv(OvEncryption::cKeyVariable, "tooShortKey", 1);
  EXPECT_EXIT(
      {
        // The default key stands in its place, so that values written meanwhile still read.
        if (OvEncryption::cKey != cDefaultKey)
          std::_Exit(10);
        if (OvEncryption::decryptString(fromHex("06dc92f989445ea4"), OvEncryption::cKey) != "ab")
          std::_Exit(11);
        if (!OvEncryption::encryptString("ab", OvEncryption::cKey).empty())
          std::_Exit(12);
        // Keys given by the caller are the caller's.
        const std::string other = "Wq8mLz2TnPc5Hx9S";
        if (OvEncryption::decryptString(OvEncryption::encryptString("ab", other), other) != "ab")
          std::_Exit(13);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0),
      "OvEncryption::decryptString : the key in OV_ENCRYPTION_KEY has 11 characters, fewer than the 16 a key "
      "needs; it is not used, and values are read with the default key\\.\n"
      "(.|\n)*OvEncryption::encryptString : the key in OV_ENCRYPTION_KEY has 11 characters, fewer than the 16 a "
      "key needs\\. Nothing is encrypted under the default key in its place\\.\n");
  if (saved != nullptr)
    ::setenv(OvEncryption::cKeyVariable, savedValue.c_str(), 1);
  else
    ::unsetenv(OvEncryption::cKeyVariable);
}

} // namespace
} // namespace OvFoundation
