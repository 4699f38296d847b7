/*
 * Checks how a version converts to a packed 48-bit number, to dotted text and through streams, and
 * how versions compare. The parts sit from the top down as major (8 bits), minor (8), revision
 * (16) and build (16), so the packed number sorts as the versions do. Unpacking a number drops
 * bits above the 48, whereas reading one from a stream fails on them and leaves the target
 * unchanged.
 */
#include "ObjectPackage/OvVersion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

using namespace OvFoundation;

TEST(OvVersionTest, PackedFormPlacesEachPartInItsBits)
{
  struct Case
  {
    OvVersion version;
    uint64_t packed;
    std::string text;
  };
  const std::vector<Case> cases = {
      {OvVersion(), 0, "0.0.0.0"},
      {OvVersion(1, 2, 30, 4000), (uint64_t(1) << 40) + (uint64_t(2) << 32) + (uint64_t(30) << 16) + 4000,
       "1.2.30.4000"},
      {OvVersion(255, 255, 65535, 65535), 0x0000FFFFFFFFFFFFull, "255.255.65535.65535"},
      {OvVersion(0, 0, 0, 7), 7, "0.0.0.7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.packed, c.version.toUInt64());
    EXPECT_EQ(c.text, c.version.toString());

    // Starts from nonzero parts, so that a part fromUInt64 failed to write would show, even in the
    // all-zero case.
    OvVersion unpacked(9, 9, 9, 9);
    unpacked.fromUInt64(c.packed);
    EXPECT_EQ(c.version.getMajor(), unpacked.getMajor());
    EXPECT_EQ(c.version.getMinor(), unpacked.getMinor());
    EXPECT_EQ(c.version.getRevision(), unpacked.getRevision());
    EXPECT_EQ(c.version.getBuild(), unpacked.getBuild());
    EXPECT_TRUE(unpacked == c.version);
  }

  OvVersion high;
  high.fromUInt64(0xABCD000000000001ull);
  EXPECT_EQ(OvVersion(0, 0, 0, 1), high) << "bits 48 to 63 are ignored";
}

TEST(OvVersionTest, OrderIsMajorFirst)
{
  EXPECT_TRUE(OvVersion(1, 255, 0, 0) < OvVersion(2, 0, 0, 0));
  EXPECT_TRUE(OvVersion(1, 2, 3, 4) < OvVersion(1, 2, 3, 5));
  // A full revision and build must not outweigh a minor that is one higher.
  EXPECT_TRUE(OvVersion(1, 2, 65535, 65535) < OvVersion(1, 3, 0, 0));
  EXPECT_FALSE(OvVersion(1, 2, 3, 4) < OvVersion(1, 2, 3, 4));
  EXPECT_TRUE(OvVersion(1, 2, 3, 4) != OvVersion(1, 2, 4, 3));

  OvVersion edited;
  edited.setMajor(1);
  edited.setMinor(2);
  edited.setRevision(3);
  edited.setBuild(4);
  EXPECT_EQ(OvVersion(1, 2, 3, 4), edited);
}

// Groups thousands, so that a stream written with it would split the number.
struct OvGroupingPunctuation : std::numpunct<char>
{
  char do_thousands_sep() const override { return ','; }
  // The character's value 3 is the group size, and it repeats for all higher digits.
  std::string do_grouping() const override { return "\3"; }
};

TEST(OvVersionTest, StreamFormIsThePackedNumber)
{
  std::ostringstream zero;
  zero << OvVersion();
  EXPECT_EQ("0", zero.str());

  const OvVersion version(1, 2, 30, 4000);
  std::ostringstream out;
  // The locale owns the facet and deletes it with its last copy.
  out.imbue(std::locale(std::locale::classic(), new OvGroupingPunctuation));
  out << version;
  // The text must be 1108103532448, with no commas despite the imbued locale.
  EXPECT_EQ(std::to_string(version.toUInt64()), out.str());

  // The trailing text stops the first read at the blank and gives the second read a letter to fail
  // on.
  std::istringstream in(out.str() + " x");
  OvVersion read;
  in >> read;
  EXPECT_EQ(version, read);

  OvVersion untouched(5, 5, 5, 5);
  in >> untouched;
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(OvVersion(5, 5, 5, 5), untouched) << "a failed read leaves the version";
}

// Texts that are no unsigned number, or a number with bits above the 48 of the packed form,
// fail the read and leave the version as it was.
TEST(OvVersionTest, StreamReadRefusesWhatIsNoUnsignedNumber)
{
  // Standard unsigned extraction would accept "-1" and wrap it; 18446744073709551616 is 2^64, and
  // 281474976710656 is 2^48, one past the largest packed value.
  for (const char* text : {"-1", "  -1", "-0", "18446744073709551616", "", "v1", "281474976710656"}) {
    SCOPED_TRACE(text);
    std::istringstream in(text);
    OvVersion version(1, 2, 3, 4);
    in >> version;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(OvVersion(1, 2, 3, 4), version);
  }
  // Leading blanks and a plus sign are accepted.
  std::istringstream in(" +5");
  OvVersion version(1, 2, 3, 4);
  in >> version;
  EXPECT_FALSE(in.fail());
  EXPECT_EQ(OvVersion(0, 0, 0, 5), version);

  std::istringstream highest("281474976710655");
  highest >> version;
  EXPECT_FALSE(highest.fail());
  EXPECT_EQ(OvVersion(255, 255, 65535, 65535), version);
}
