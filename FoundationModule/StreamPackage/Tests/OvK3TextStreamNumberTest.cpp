// Numbers read by the K3 text stream: every number type takes exactly the characters, and
// gives exactly the value, failure and end of input, that the C++ stream extraction of the
// classic locale gives, whether the number lies inside the read window, runs to the end of the
// input or straddles two windows of a file. The words "inf" and "-inf", which the writer gives
// the infinities, are the exception: a float or double reads them as infinities.

#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3TextStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ios>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace OvFoundation;

class OvK3TextStreamNumberTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    mReports.install(64);
  }

  void TearDown() override
  {
    mReports.uninstall();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  OvFoundation::Testing::OvReportCollector mReports;
};

template <class T> bool sameValue(T left, T right)
{
  return std::memcmp(&left, &right, sizeof(T)) == 0;
}

// What one read gives: the value, the reports and the word that follows.
template <class T> struct OvReading
{
  T mValue;
  std::vector<std::string> mReports;
  bool mIsEOF = false;
  std::string mNextWord;
};

// The stream extraction itself, with the reports the text stream makes of its outcome.
template <class T> OvReading<T> readByExtraction(const std::string& text, T initial, const char* typeName)
{
  std::istringstream stream(text);
  stream.imbue(std::locale::classic());
  OvReading<T> reading;
  T read = initial;
  // The text stream reads an unsigned char as an unsigned short.
  if constexpr (std::is_same<T, unsigned char>::value) {
    unsigned short wide = initial;
    stream >> wide;
    read = static_cast<unsigned char>(wide & 0xFFu);
  } else {
    stream >> read;
  }
  reading.mValue = stream.fail() ? initial : read;
  if (stream.fail() && !stream.eof())
    reading.mReports.push_back(std::string("OvK3TextStream::operator>>(") + typeName +
                               "&) : number expected but not found.");
  if (stream.eof())
    reading.mReports.push_back(std::string("End of file in OvK3TextStream::operator>>(") + typeName + "&).");
  reading.mIsEOF = stream.eof();
  stream.clear();
  stream >> reading.mNextWord;
  return reading;
}

template <class T>
OvReading<T> readByTextStream(std::streambuf* buffer, T initial, OvFoundation::Testing::OvReportCollector& reports)
{
  OvReading<T> reading;
  OvK3TextStream stream(buffer);
  reading.mValue = initial;
  stream >> reading.mValue;
  reading.mReports = reports.take();
  reading.mIsEOF = stream.isEOF();
  stream >> reading.mNextWord;
  return reading;
}

struct OvNumberCase
{
  const char* mName;
  const char* mText;
};

// Written forms, and every way the grammar of the extraction stops early or fails.
const OvNumberCase cNumberCases[] = {
    {"writtenDouble", "0.2510000000000000008882"},
    {"writtenWhole", "2.000000000000000000000"},
    {"negative", "-17.25"},
    {"plusSign", "+3"},
    {"leadingZeros", "000000000000000000000000000042"},
    {"pointFirst", ".5"},
    {"pointLast", "5."},
    {"pointAlone", "."},
    {"signAlone", "-"},
    {"twoSigns", "+-1"},
    {"exponent", "1.5e+3"},
    {"exponentUpper", "2E-5"},
    {"exponentWithoutDigits", "1e"},
    {"exponentSignWithoutDigits", "1e+ 2"},
    {"exponentThenPoint", "1e5.5"},
    {"exponentWithoutMantissa", ".e5"},
    {"secondPoint", "1.2.3"},
    {"hexadecimal", "0x1f"},
    {"infinityWord", "inf"},
    {"minusInfinityWord", "-inf"},
    {"infinityPrefix", "infinity"},
    {"minusInfinityPrefix", "-infinite"},
    {"upperInfinityWord", "INF"},
    {"nanWord", "nan"},
    {"doubleOverflow", "1e400"},
    {"doubleUnderflow", "1e-400"},
    {"denormal", "4.9e-324"},
    {"floatOverflow", "3.4028236e38"},
    {"floatUnderflow", "1e-46"},
    {"manyDigits", "0.1000000000000000055511151231257827021181583404541015625"},
    {"hugeExponent", "1e0000000000000000000000001"},
    {"intMax", "2147483647"},
    {"intOverflow", "2147483648"},
    {"intMin", "-2147483648"},
    {"intUnderflow", "-2147483649"},
    {"unsignedWrap", "-1"},
    {"unsignedIntOverflow", "4294967296"},
    {"shortOverflow", "32768"},
    {"unsignedShortOverflow", "65536"},
    {"int64Min", "-9223372036854775808"},
    {"int64Overflow", "9223372036854775808"},
    {"uint64Max", "18446744073709551615"},
    {"uint64Overflow", "18446744073709551616"},
    {"booleanTwo", "2"},
    {"booleanOne", "1"},
    {"digitsThenLetters", "12abc"},
    {"letters", "abc"},
    {"tagAfterNumber", "7</count>"},
    {"spaceBefore", " \t\r\n 8"},
    {"nothing", ""},
};

class OvK3TextStreamNumberCases : public OvK3TextStreamNumberTest, public ::testing::WithParamInterface<OvNumberCase>
{
protected:
  // Compares one number type in the window (a word follows), at the end of the input, and
  // over a file buffer.
  template <class T> void check(T initial, const char* typeName)
  {
    SCOPED_TRACE(typeName);
    const std::string number = GetParam().mText;
    for (const std::string& text : {number + " next", number}) {
      SCOPED_TRACE("'" + text + "'");
      OvReading<T> expected = readByExtraction(text, initial, typeName);
      // The words the writer gives the infinities read as a number of the same place does.
      if (std::is_floating_point<T>::value && (number == "inf" || number == "-inf")) {
        expected = readByExtraction("1" + text.substr(number.size()), initial, typeName);
        expected.mValue = number[0] == '-' ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
      }
      std::stringbuf buffer(text);
      const OvReading<T> read = readByTextStream(&buffer, initial, mReports);
      EXPECT_TRUE(sameValue(read.mValue, expected.mValue)) << +read.mValue << " instead of " << +expected.mValue;
      EXPECT_EQ(read.mReports, expected.mReports);
      EXPECT_EQ(read.mIsEOF, expected.mIsEOF);
      EXPECT_EQ(read.mNextWord, expected.mNextWord);
    }
  }
};

TEST_P(OvK3TextStreamNumberCases, readsAsTheStreamExtractionOfTheClassicLocale)
{
  check<double>(7.0, "OvDouble");
  check<float>(7.0f, "OvFloat");
  check<bool>(false, "OvBoolean");
  check<bool>(true, "OvBoolean");
  check<int>(7, "OvInt");
  check<short>(7, "OvInt16");
  check<long long>(7, "OvInt64");
  check<unsigned long long>(7, "OvUInt64");
  check<unsigned int>(7, "OvUInt");
  check<unsigned short>(7, "OvUInt16");
  check<unsigned char>(7, "OvUInt8");
}

INSTANTIATE_TEST_SUITE_P(Numbers, OvK3TextStreamNumberCases, ::testing::ValuesIn(cNumberCases),
                         [](const ::testing::TestParamInfo<OvNumberCase>& info) { return info.param.mName; });

// Many numbers of the written form and of others, in a file several windows long: each reads
// to the same value as the extraction, also where a number straddles two windows.
TEST_F(OvK3TextStreamNumberTest, aFileOfNumbersReadsBitForBitAcrossTheWindows)
{
  std::mt19937_64 random(18);
  std::vector<std::string> doubles;
  std::vector<std::string> integers;
  std::string text;
  char digits[96];
  for (int i = 0; i < 40000; ++i) {
    const double scale = std::ldexp(1.0, static_cast<int>(random() % 160) - 80);
    const double value = (static_cast<double>(random() >> 11) / 9007199254740992.0 - 0.5) * scale;
    switch (i % 4) {
    case 0:
      // The writer's form: 22 significant digits and a point.
      std::snprintf(digits, sizeof(digits), "%#.22g", value);
      break;
    case 1:
      std::snprintf(digits, sizeof(digits), "%.17g", value);
      break;
    case 2:
      std::snprintf(digits, sizeof(digits), "%.*f", static_cast<int>(random() % 30), value);
      break;
    default:
      std::snprintf(digits, sizeof(digits), "%.3e", value);
      break;
    }
    doubles.push_back(digits);
    integers.push_back(std::to_string(static_cast<long long>(random())));
    text += doubles.back() + (i % 7 == 0 ? "\r\n" : " ") + integers.back() + "\n";
  }
  const std::string path = ::testing::TempDir() + "/ov-k3-text-numbers.k3a";
  {
    std::ofstream file(path, std::ios::binary);
    file << text;
  }
  ASSERT_GT(text.size(), 4 * 64 * 1024u);

  std::istringstream extraction(text);
  extraction.imbue(std::locale::classic());
  std::filebuf file;
  ASSERT_NE(file.open(path, std::ios::in | std::ios::binary), nullptr);
  {
    OvK3TextStream stream(&file);
    for (std::size_t i = 0; i < doubles.size(); ++i) {
      double expected = 0.0;
      long long expectedInteger = 0;
      extraction >> expected >> expectedInteger;
      double read = 1.0;
      long long integer = 1;
      stream >> read >> integer;
      ASSERT_TRUE(sameValue(read, expected)) << doubles[i] << ": " << read << " instead of " << expected;
      ASSERT_EQ(integer, expectedInteger) << integers[i];
    }
    EXPECT_FALSE(stream.isEOF());
    double past = 3.0;
    stream >> past;
    EXPECT_TRUE(stream.isEOF());
    EXPECT_EQ(past, 3.0);
  }
  EXPECT_EQ(mReports.take(), (std::vector<std::string>{"End of file in OvK3TextStream::operator>>(OvDouble&)."}));
  std::remove(path.c_str());
}

// Decimals without an exponent, which the reader converts itself: random written values
// of the whole range, random digit strings of up to 40 digits with the point anywhere,
// exact ties between two neighbours of double and of float, and values just beside them,
// each read as double and as float to the bits of the extraction.
std::vector<std::string> plainDecimals()
{
  std::mt19937_64 random(1804);
  std::vector<std::string> numbers;
  char digits[512];
  for (int i = 0; i < 30000; ++i) {
    const double scale = std::ldexp(1.0, static_cast<int>(random() % 400) - 200);
    const double value = (static_cast<double>(random() >> 11) / 9007199254740992.0 - 0.5) * scale;
    std::snprintf(digits, sizeof(digits), "%#.22g", value);
    numbers.push_back(digits);
    std::snprintf(digits, sizeof(digits), "%.*f", static_cast<int>(random() % 34), value);
    numbers.push_back(digits);
    std::string text = random() % 2 ? "-" : "";
    const int nbDigits = 1 + static_cast<int>(random() % 40);
    const int point = static_cast<int>(random() % (nbDigits + 2));
    for (int digit = 0; digit < nbDigits; ++digit) {
      if (digit == point)
        text += '.';
      // Runs of nines and zeros too, which carry into the next power of two.
      const uint64_t kind = random() % 8;
      text += kind == 0 ? '9' : kind == 1 ? '0' : static_cast<char>('0' + random() % 10);
    }
    numbers.push_back(text);
  }
  // Odd multiples of half a unit in the last place: ties, and one digit more or less.
  for (const int mantissaBits : {53, 24}) {
    for (int scale = -30; scale <= 40; ++scale) {
      const uint64_t odd = (uint64_t(1) << mantissaBits) + 1u + 2u * (random() % 1000u);
      const long double tie = std::ldexp(static_cast<long double>(odd), scale);
      if (tie >= 1e38L || tie < 1e-20L)
        continue;
      std::snprintf(digits, sizeof(digits), "%.*Lf", scale < 0 ? -scale : 1, tie);
      const std::string exact = digits;
      numbers.push_back(exact);
      numbers.push_back("-" + exact);
      numbers.push_back(exact + "0000001");
      std::string below = exact;
      while (below.back() == '0')
        below.pop_back();
      if (below.back() != '.') {
        --below.back();
        numbers.push_back(below + "99999");
      }
    }
  }
  for (const char* edge :
       {"0",
        "-0",
        "0.0",
        "-0.000",
        "00000.00000",
        "1",
        "9007199254740993",
        "9007199254740993.0",
        "9007199254740995.000000000000000000000",
        "18014398509481985",
        "16777217.0",
        "16777219",
        "340282356779733661637539395458142568448",
        "99999999999999999999999999999999999999",
        "0.0000000000000000000000000000001",
        "0.00000000000000000000000000000001",
        "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878"
        "171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075"
        "868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026"
        "184124858368.0",
        "4.",
        ".25",
        "0.2510000000000000008882"})
    numbers.push_back(edge);
  return numbers;
}

template <class T> void checkPlainDecimals(OvFoundation::Testing::OvReportCollector& reports)
{
  const std::vector<std::string> numbers = plainDecimals();
  std::string text;
  for (const std::string& number : numbers)
    text += number + (text.size() % 3 ? "\n" : " ");
  text += "</end>";
  std::istringstream extraction(text);
  extraction.imbue(std::locale::classic());
  std::stringbuf buffer(text);
  OvK3TextStream stream(&buffer);
  for (const std::string& number : numbers) {
    T expected = 2;
    T read = 2;
    extraction >> expected;
    const bool isGood = !extraction.fail();
    extraction.clear();
    stream >> read;
    ASSERT_TRUE(sameValue(read, isGood ? expected : T(2))) << number << ": " << read << " instead of " << expected;
    if (!isGood) {
      // Out of range: the extraction stopped after the number, the stream reported it.
      reports.take();
      continue;
    }
  }
  EXPECT_TRUE(reports.take().empty());
  std::string last;
  stream >> last;
  EXPECT_EQ(last, "</end>");
}

TEST_F(OvK3TextStreamNumberTest, plainDecimalsConvertToTheBitsOfTheExtraction)
{
  checkPlainDecimals<double>(mReports);
  checkPlainDecimals<float>(mReports);
}

// Comments before a number are passed over; a word that only begins like one is no comment.
TEST_F(OvK3TextStreamNumberTest, commentsBeforeNumbersAndWordsThatOnlyBeginLikeOne)
{
  std::stringbuf buffer("<!-- one --> 1 <!--two --> 2 <!--3 -->");
  OvK3TextStream stream(&buffer);
  int one = 0;
  int two = 0;
  stream >> one >> two;
  EXPECT_EQ(one, 1);
  EXPECT_EQ(two, 0);
  std::string word;
  stream >> word;
  EXPECT_EQ(word, "<!--two");
  EXPECT_EQ(mReports.take(),
            (std::vector<std::string>{"OvK3TextStream::operator>>(OvInt&) : number expected but not found."}));
}

} // namespace
