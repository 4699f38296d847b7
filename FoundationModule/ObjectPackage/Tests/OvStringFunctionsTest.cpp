/*
 * Checks the string helpers of OvFoundation against literal expected results: appending values to
 * a string, comparing, trimming, splitting, joining, replacing, escaping, measuring edit distance
 * and converting character sets. Most tests walk a small table of cases, and several stream the
 * input so that a failure names its row. The helpers that edit in place get a fresh copy for each
 * row. The character set tests alone depend on the process environment, so they run in a fixture
 * that saves LC_ALL and restores it.
 */
#include "ObjectPackage/OvStringFunctions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>

using namespace OvFoundation;

namespace {

// The argument's static type picks the format: 65 gives "A" as a char but "65" as an unsigned
// char. Floating-point values get six fixed decimals, and pointers get lower-case hexadecimal
// without a 0x prefix.
TEST(OvStringFunctionsTest, AppendFormatsEachTypeByItsOwnRule)
{
  const std::string s("v=");
  EXPECT_EQ(s + char(65), "v=A");
  EXPECT_EQ(s + static_cast<unsigned char>(65), "v=65");
  EXPECT_EQ(s + static_cast<short>(-7), "v=-7");
  EXPECT_EQ(s + static_cast<unsigned short>(65535), "v=65535");
  EXPECT_EQ(s + std::numeric_limits<int>::min(), "v=-2147483648");
  EXPECT_EQ(s + 4294967295u, "v=4294967295");
  EXPECT_EQ(s + std::numeric_limits<long long>::min(), "v=-9223372036854775808");
  EXPECT_EQ(s + std::numeric_limits<unsigned long long>::max(), "v=18446744073709551615");
  EXPECT_EQ(s + std::size_t(12), "v=12");
  EXPECT_EQ(s + 0.5, "v=0.500000");
  EXPECT_EQ(s + 0.1f, "v=0.100000");
  // Division binds tighter than +, so the quotient is what gets appended.
  EXPECT_EQ(s + -1.0 / 3.0, "v=-0.333333");
  EXPECT_EQ(s + 1e20, "v=100000000000000000000.000000");
  EXPECT_EQ(s + reinterpret_cast<const void*>(0xabcdef12), "v=abcdef12");
  EXPECT_EQ(s + static_cast<const void*>(nullptr), "v=0");
}

TEST(OvStringFunctionsTest, ZeroCharacterAppendsNothing)
{
  const std::string s("x");
  EXPECT_EQ(s + '\0', "x");
  EXPECT_EQ(s + static_cast<unsigned char>(0), "x0");
}

TEST(OvStringFunctionsTest, AppendInPlaceMatchesAppendOperator)
{
  std::string s("n");
  s += static_cast<unsigned char>(65);
  s += 'B'; // std::string's own character append
  s += static_cast<short>(-1);
  s += 3u;
  s += 2.25;
  s += 1.5f;
  s += -5LL;
  s += static_cast<const void*>(reinterpret_cast<const void*>(0xff));
  EXPECT_EQ(s, "n65B-132.2500001.500000-5ff");
  // The operator must return the string itself, not a copy, for appends to be chained.
  std::string& chained = (s += 1);
  EXPECT_EQ(&chained, &s);
}

// The pairs 0xC9/0xE9 and '['/'{' each differ by 0x20, just as 'A' and 'a' do, so folding by
// flipping that bit without a letter check would wrongly match them.
TEST(OvStringFunctionsTest, CaseInsensitiveComparisonOnlyFoldsAscii)
{
  struct Case
  {
    const char* a;
    const char* b;
    bool sensitive;
    bool expected;
  };
  const Case cases[] = {
      {"Hello", "hELLO", false, true},
      {"Hello", "Hell", false, false},
      {"", "", false, true},
      {"Hello", "hELLO", true, false},
      {"Hello", "Hello", true, true},
      {"\xC9t\xE9", "\xE9T\xE9", false, false}, // Latin-1 bytes are not letters in the C locale
      {"a[", "A{", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(strcompare(c.a, c.b, c.sensitive), c.expected) << c.a << " / " << c.b;
}

TEST(OvStringFunctionsTest, CaseConversionLeavesNonAsciiBytes)
{
  std::string s("aZ09\xE9_[");
  strtoupper(s);
  EXPECT_EQ(s, "AZ09\xE9_[");
  strtolower(s);
  EXPECT_EQ(s, "az09\xE9_[");
}

TEST(OvStringFunctionsTest, TrimRemovesCWhiteSpaceAtBothEnds)
{
  struct Case
  {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {" \t \t", ""},
      {"", ""},
      {"\r\n\v\f a b \n", "a b"},
      {"x", "x"},
      {"\xA0x\xA0", "\xA0x\xA0"}, // a Latin-1 no-break space is no C-locale space
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    trim(s);
    EXPECT_EQ(s, c.out);
  }
}

// The result counts delimiters, not pieces: "a,b,,c" returns 3 whether or not the empty piece is
// kept. Text without the delimiter returns 1, and empty text or an empty delimiter returns 0 and
// adds nothing. Matching goes left to right without overlap, so "a::b:::c" leaves ":c" last.
TEST(OvStringFunctionsTest, SplitAppendsPiecesAndCountsOccurrences)
{
  struct Case
  {
    std::string text;
    std::string delimiter;
    bool keepEmpty;
    std::vector<std::string> pieces;
    int result;
  };
  const Case cases[] = {
      {"a,b,,c", ",", false, {"a", "b", "c"}, 3},
      {"a,b,,c", ",", true, {"a", "b", "", "c"}, 3},
      {",a,", ",", true, {"", "a", ""}, 2},
      {",a,", ",", false, {"a"}, 2},
      {"abc", ",", true, {"abc"}, 1},
      {"", ",", true, {}, 0},
      {"abc", "", true, {}, 0},
      {"a::b:::c", "::", true, {"a", "b", ":c"}, 2},
      {"aaa", "aa", true, {"", "a"}, 1},
  };
  for (const Case& c : cases) {
    // The entry already present shows that pieces are added behind existing content.
    std::vector<std::string> out{"kept"};
    EXPECT_EQ(splitString(c.text, c.delimiter, out, c.keepEmpty), c.result) << c.text;
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(out, expected) << c.text;
  }
}

TEST(OvStringFunctionsTest, JoinPutsSeparatorBetweenParts)
{
  EXPECT_EQ(joinString({"x", "y", "z"}, "-"), "x-y-z");
  EXPECT_EQ(joinString({"x"}, "-"), "x");
  EXPECT_EQ(joinString({}, "-"), "");
  EXPECT_EQ(joinString({"", ""}, ", "), ", ");
}

// Matches are taken left to right without overlap: in "aaa" the first "aa" becomes "b" and the
// last "a" stays. An empty search text changes nothing.
TEST(OvStringFunctionsTest, ReplaceAllScansTheOriginalTextOnly)
{
  struct Case
  {
    std::string text, search, replacement, out;
  };
  const Case cases[] = {
      {"aaa", "aa", "b", "ba"},           {"aaa", "", "b", "aaa"},
      {"abab", "ab", "abab", "abababab"}, // replacement holding the search text is not rescanned
      {"xyz", "q", "r", "xyz"},           {"a.b.c", ".", "", "abc"},
  };
  for (const Case& c : cases) {
    std::string s = c.text;
    replaceAll(s, c.search, c.replacement);
    EXPECT_EQ(s, c.out) << c.text;
  }
}

TEST(OvStringFunctionsTest, HtmlEscapingReplacesTheFiveSpecialCharacters)
{
  // The ampersands that the escapes bring in must not be escaped again.
  EXPECT_EQ(toHtmlEscaped("a<b & \"c\""), "a&lt;b &amp; &quot;c&quot;");
  EXPECT_EQ(toHtmlEscaped("it's >"), "it&apos;s &gt;");
  EXPECT_EQ(toHtmlEscaped("\xC3\xA9\x01"), "\xC3\xA9\x01");
}

// "flaw" becomes "lawn" in two edits: drop the "f", then append "n". A change of case costs a full
// substitution.
TEST(OvStringFunctionsTest, LevenshteinDistance)
{
  struct Case
  {
    const char* a;
    const char* b;
    unsigned distance;
  };
  const Case cases[] = {
      {"flaw", "lawn", 2}, {"abc", "", 3},           {"", "abc", 3}, {"same", "same", 0},
      {"abc", "ABC", 3},   {"kitten", "sitting", 3}, {"", "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(levenshteinDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
}

// Switches the locale environment that the 8-bit character set is read from, and puts it
// back afterwards so that other tests see the machine's setting.
class OvCharsetTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    if (mSaved)
      setenv("LC_ALL", mSaved->c_str(), 1);
    else
      unsetenv("LC_ALL");
  }

  void useLocale(const char* name)
  {
    // Only the first call in a test may save; a second would record the test's own locale as the
    // machine's.
    if (!mSavedOnce) {
      const char* current = std::getenv("LC_ALL");
      if (current != nullptr)
        mSaved = current;
      mSavedOnce = true;
    }
    setenv("LC_ALL", name, 1);
  }

  // Stays empty when LC_ALL was not set, which TearDown restores by unsetting it rather than by
  // writing an empty value.
  std::optional<std::string> mSaved;
  bool mSavedOnce = false;
};

// The split literals keep "b" and "c" from being read as further hexadecimal digits of the escapes
// before them.
TEST_F(OvCharsetTest, Latin1RoundTripSkipsWhatCannotBeConverted)
{
  useLocale("en_US.ISO-8859-1");
  EXPECT_EQ(toUtf8("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(fromUtf8("caf\xC3\xA9"), "caf\xE9");
  // The euro sign has no Latin-1 form and the lone 0xFF is no UTF-8.
  EXPECT_EQ(fromUtf8("a\xE2\x82\xAC"
                     "b\xFF"
                     "c"),
            "abc");
}

TEST_F(OvCharsetTest, CharsetIsReadAgainAtEachCall)
{
  useLocale("en_US.ISO-8859-1");
  EXPECT_EQ(toUtf8("\xE9"), "\xC3\xA9");
  useLocale("C.UTF-8");
  // Were Latin-1 still in force, these two bytes would grow to four.
  EXPECT_EQ(toUtf8("\xC3\xA9"), "\xC3\xA9");
  EXPECT_EQ(toUtf8("a\xE9z"), "az"); // invalid UTF-8 is left out
}

} // namespace
