#include "OvK4TestSupport.h"
#include "OvPieceBuffer.h"
#include "OvReflectedTestObject.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvRect.h"
#include "ObjectPackage/OvClassAttribute.h"
#include "ObjectPackage/OvClassAttributeContainer.h"
#include "ObjectPackage/OvComponent.h"
#include "ObjectPackage/OvDynamicAttributeContainerWithSignal.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "StreamPackage/OvLoadAttribute.h"
#include "ObjectPackage/OvMemberMethod.h"
#include "ObjectPackage/OvProxyAttribute.h"
#include "ObjectPackage/OvVersion.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK4TextStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace OvK4Testing {
namespace {

class OvK4TextStreamTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OvType::initializeClass();
    OvException::initializeClass();
    mReports.install(64);
    OvFieldManager::initializeClass();
    OvObject::initializeClass();
    OvDynamicObject::initializeClass();
    OvComponent::initializeClass();
    OvLoadAttribute::initializeClass();
    OvK4Record::initializeType();
    OvK4Linked::initializeType();
    OvK4Linked::msLoadCount = 0;
  }

  void TearDown() override
  {
    for (OvObject* object : mOwned)
      object->destroy();
    mOwned.clear();
    OvK4Linked::finalizeType();
    OvK4Record::finalizeType();
    OvLoadAttribute::finalizeClass();
    OvComponent::finalizeClass();
    OvDynamicObject::finalizeClass();
    OvObject::finalizeClass();
    OvFieldManager::finalizeClass();
    mReports.uninstall();
    OvException::finalizeClass();
    OvType::finalizeClass();
  }

  std::vector<std::string> takeReports() { return mReports.take(); }

  std::string save(const std::vector<const OvObject*>& objects, bool pretty = true)
  {
    std::stringbuf buffer;
    {
      OvK4TextStream stream(&buffer);
      stream.setPrettyPrint(pretty);
      EXPECT_TRUE(stream.save("", objects));
    }
    return buffer.str();
  }

  // Loaded objects are destroyed by the fixture.
  bool load(const std::string& text, std::vector<OvObject*>& objects)
  {
    std::stringbuf buffer(text, std::ios_base::in);
    OvK4TextStream stream(&buffer);
    const bool result = stream.load("", objects, nullptr);
    for (const auto& entry : stream.getLoadedObjects())
      if (entry.second && !(OvComponent::cast(entry.second) && OvComponent::cast(entry.second)->getOwner()) &&
          std::find(mOwned.begin(), mOwned.end(), entry.second) == mOwned.end())
        mOwned.push_back(entry.second);
    return result;
  }

  template <class T> T own(T object)
  {
    mOwned.push_back(object);
    return object;
  }

  OvFoundation::Testing::OvReportCollector mReports;
  std::vector<OvObject*> mOwned;
};

// A decimal point that is a comma and digits grouped by three: what a stream imbued with
// the default locale would pick up, and what the number forms must ignore.
struct OvCommaPunct : std::numpunct<char>
{
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST_F(OvK4TextStreamTest, numberFormsHoldInEveryLocaleAndOnEveryThread)
{
  // A float is written as the float, with the digits it needs (not those of the double it
  // widens to).
  struct Case
  {
    double value;
    bool isFloat;
    const char* text;
  };
  const std::vector<Case> cases = {{1.5, false, "1.5"},
                                   {2.0, false, "2.0"},
                                   {0.1234567, false, "0.1234567"},
                                   {-0.0000001, false, "-0.0000001"},
                                   {-0.0, false, "-0.0"},
                                   {1e20, false, "100000000000000000000.0"},
                                   {static_cast<double>(0.1f), false, "0.10000000149011612"},
                                   {0.1f, true, "0.1"},
                                   {0.123456789f, true, "0.12345679"},
                                   {-1234567.25, false, "-1234567.25"},
                                   {std::numeric_limits<double>::quiet_NaN(), false, "\"NaN\""},
                                   {std::numeric_limits<float>::quiet_NaN(), true, "\"NaN\""},
                                   {std::numeric_limits<double>::infinity(), false, "\"Infinity\""},
                                   {-std::numeric_limits<float>::infinity(), true, "\"-Infinity\""}};
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new OvCommaPunct));
  auto check = [&cases](std::vector<std::string>& failures) {
    for (const Case& c : cases) {
      std::stringbuf buffer;
      {
        OvK4TextStream stream(&buffer);
        if (c.isFloat)
          stream << static_cast<float>(c.value);
        else
          stream << c.value;
        stream << 1000000;
      }
      if (buffer.str() != std::string(c.text) + "1000000")
        failures.push_back(buffer.str());
    }
  };
  std::vector<std::string> failures[4];
  std::vector<std::thread> threads;
  for (auto& list : failures)
    threads.emplace_back(check, std::ref(list));
  for (std::thread& thread : threads)
    thread.join();
  std::locale::global(previous);
  for (const auto& list : failures)
    EXPECT_TRUE(list.empty()) << list.front();
}

// A number written is read back as the same value of its type, however many digits it needs,
// from the largest to the smallest subnormal: a float, a double, each component of a colour.
TEST_F(OvK4TextStreamTest, numbersAndColoursReadBackAsTheValuesWritten)
{
  // Writes the value alone, reads it back into `back` from that text and a comma (a number at
  // the very end of the input is cut); answers the text.
  auto roundTrip = [](const auto& value, auto& back) {
    std::stringbuf written;
    {
      OvK4TextStream stream(&written);
      stream << value;
    }
    std::stringbuf buffer(written.str() + ",");
    OvK4TextStream stream(&buffer);
    stream >> back;
    return written.str();
  };
  const double doubles[] = {0.1234567,
                            -0.0000001,
                            1.0 / 3.0,
                            123456789.123456789,
                            static_cast<double>(0.1f),
                            1e-300,
                            -1e300,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::lowest(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::denorm_min()};
  for (double value : doubles) {
    double back = 0.0;
    const std::string text = roundTrip(value, back);
    EXPECT_EQ(back, value) << text;
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << "fixed notation: " << text;
  }
  const float floats[] = {0.123456789f,
                          1e-8f,
                          1.0f / 3.0f,
                          16777217.0f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min()};
  for (float value : floats) {
    float back = 0.0f;
    const std::string text = roundTrip(value, back);
    EXPECT_EQ(back, value) << text;
  }
  const OvColor color(0.123456789f, 1e-8f, std::numeric_limits<float>::denorm_min(), 1.0f / 3.0f);
  OvColor back(0, 0, 0, 0);
  const std::string text = roundTrip(color, back);
  EXPECT_EQ(back.red, color.red) << text;
  EXPECT_EQ(back.green, color.green) << text;
  EXPECT_EQ(back.blue, color.blue) << text;
  EXPECT_EQ(back.alpha, color.alpha) << text;
}

TEST_F(OvK4TextStreamTest, valuesReadBackWithOrWithoutKeysAndIntegersKeepEveryDigit)
{
  std::stringbuf buffer("\"k\":-5, 200 9007199254740993,-9223372036854775808,18446744073709551615,"
                        "1e3 ,  \"Raw0_x\":2.5e-1,\"NaN\",true,false,\"a\\\"b\\\\c\\nd\",[4,1,2,3],"
                        "[0.5,0.25,1,0],4294967301,-1.9,");
  OvK4TextStream stream(&buffer);
  char c = 0;
  unsigned char u = 0;
  int64_t big = 0;
  int64_t minimum = 0;
  uint64_t maximum = 0;
  int thousand = 0;
  double quarter = 0.0;
  double nan = 0.0;
  bool yes = false;
  bool no = true;
  std::string text;
  OvVersion version;
  OvColor color;
  unsigned int wrapped = 0;
  int truncated = 0;
  stream >> c >> u >> big >> minimum >> maximum >> thousand >> quarter >> nan >> yes >> no >> text >> version >>
      color >> wrapped >> truncated;
  EXPECT_EQ(c, -5);
  EXPECT_EQ(u, 200);
  EXPECT_EQ(big, 9007199254740993LL);
  EXPECT_EQ(minimum, std::numeric_limits<int64_t>::min());
  EXPECT_EQ(maximum, std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(thousand, 1000);
  EXPECT_EQ(quarter, 0.25);
  EXPECT_TRUE(std::isnan(nan));
  EXPECT_TRUE(yes);
  EXPECT_FALSE(no);
  EXPECT_EQ(text, "a\"b\\c\nd");
  EXPECT_TRUE(version == OvVersion(4, 1, 2, 3));
  EXPECT_EQ(color.red, 0.5f);
  EXPECT_EQ(color.green, 0.25f);
  EXPECT_EQ(color.alpha, 0.0f);
  EXPECT_EQ(wrapped, 5u);
  EXPECT_EQ(truncated, -1);
  EXPECT_TRUE(stream.isEOF());
}

// A value of another kind where a number belongs is reported and leaves the number as it was;
// a string or a boolean there is passed over, so that the value after it reads as written.
TEST_F(OvK4TextStreamTest, aValueOfAnotherKindWhereANumberBelongsIsReportedAndChangesNothing)
{
  struct Case
  {
    const char* value;
    bool reported;
    double read; // what the number holds after it (7.5 when it was left alone)
  };
  const Case cases[] = {
      {"\"abc\"", true, 7.5},    {"\"k\":\"abc\"", true, 7.5},      {"\"\"", true, 7.5},
      {"true", true, 7.5},       {"\"k\":false", true, 7.5},        {"2.5", false, 2.5},
      {"\"k\":-1", false, -1.0}, {"\"Infinity\"", false, HUGE_VAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string value = c.value;
    std::stringbuf buffer(value + ", 9, " + value + ", 10,");
    OvK4TextStream stream(&buffer);
    float single = 7.5f;
    double number = 7.5;
    int first = 0;
    int second = 0;
    stream >> single >> first >> number >> second;
    EXPECT_EQ(single, static_cast<float>(c.read));
    EXPECT_EQ(number, c.read);
    EXPECT_EQ(first, 9);
    EXPECT_EQ(second, 10);
    EXPECT_EQ(takeReports().size(), c.reported ? 2u : 0u);
  }

  // Digits beyond the range of the number read are reported and leave it as it was; a float
  // takes any number a double holds that rounds to a float, and an infinity written as such.
  struct RangeCase
  {
    const char* value;
    const char* reported; // the type named in the report; none when the value is taken
    float read;
  };
  const RangeCase ranges[] = {
      {"1e39", "OvFloat", 7.5f},
      {"-1e39", "OvFloat", 7.5f},
      {"1e308", "OvFloat", 7.5f},
      {"1e999", "OvDouble", 7.5f},
      {"3.4028235e38", nullptr, std::numeric_limits<float>::max()},
      {"-3.4028234663852886e38", nullptr, std::numeric_limits<float>::lowest()},
      {"1e-50", nullptr, 0.0f},
      {"\"-Infinity\"", nullptr, -std::numeric_limits<float>::infinity()},
  };
  for (const RangeCase& c : ranges) {
    SCOPED_TRACE(c.value);
    std::stringbuf buffer(std::string(c.value) + ", 9,");
    OvK4TextStream stream(&buffer);
    float single = 7.5f;
    int after = 0;
    stream >> single >> after;
    EXPECT_EQ(single, c.read);
    EXPECT_EQ(after, 9);
    std::vector<std::string> expected;
    if (c.reported != nullptr)
      expected.push_back(std::string("OvK4TextStream::operator>>(") + c.reported +
                         "&) : a number was expected, found a number beyond the range of a " +
                         (std::string(c.reported) == "OvFloat" ? "float." : "double."));
    EXPECT_EQ(takeReports(), expected);
  }

  // An integer keeps its value too; what stands there is left to the reader after it.
  for (const char* value : {"true", "\"k\":false", "[1]", "{}", "-x"}) {
    SCOPED_TRACE(value);
    std::stringbuf buffer(value);
    OvK4TextStream stream(&buffer);
    int integer = 7;
    unsigned short small = 8;
    char character = 'c';
    stream >> integer;
    EXPECT_EQ(integer, 7);
    EXPECT_EQ(takeReports().size(), 1u);
    std::stringbuf again(value);
    OvK4TextStream other(&again);
    other >> small;
    EXPECT_EQ(small, 8);
    std::stringbuf third(value);
    OvK4TextStream last(&third);
    last >> character;
    EXPECT_EQ(character, 'c');
    EXPECT_EQ(takeReports().size(), 2u);
  }

  // A string where an integer belongs, with a key or without one, is passed over with a
  // report: the integer keeps its value and the one after it reads.
  for (const char* value : {"\"abc\"", "\"k\":\"abc\"", "\"\"", "\"k\":\"\"", "\"NaN\""}) {
    SCOPED_TRACE(value);
    const std::string text = value;
    std::stringbuf buffer("{" + text + ", 9, " + text + ", 10,}");
    OvK4TextStream stream(&buffer);
    int32_t integer = 7;
    int32_t next = 0;
    uint16_t small = 8;
    uint16_t last = 0;
    ASSERT_TRUE(stream.readBeginObjectV4(nullptr));
    stream >> integer >> next >> small >> last;
    EXPECT_TRUE(stream.readEndObjectV4());
    EXPECT_EQ(integer, 7);
    EXPECT_EQ(next, 9);
    EXPECT_EQ(small, 8);
    EXPECT_EQ(last, 10);
    const std::string word = text.substr(text.rfind('"', text.size() - 2));
    EXPECT_EQ(takeReports(),
              (std::vector<std::string>{
                  "OvK4TextStream::operator>>(OvInt32&) : a number was expected, found the string " + word + ".",
                  "OvK4TextStream::operator>>(OvInt16&) : a number was expected, found the string " + word + "."}));
  }

  // In a document: the field keeps the value it was created with, the fields after it read.
  OvK4Record* record = own(new OvK4Record);
  record->mScale = 2.5;
  record->mBig = 77;
  std::string text = save({record});
  const std::size_t at = text.find("2.5");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 3, "\"2.5\"");
  std::vector<OvObject*> loaded;
  ASSERT_TRUE(load(text, loaded));
  ASSERT_EQ(loaded.size(), 1u);
  const OvK4Record* read = dynamic_cast<const OvK4Record*>(loaded[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->mScale, 0.0);
  EXPECT_EQ(read->mBig, 77);
  EXPECT_EQ(takeReports().size(), 1u);

  // The same with a string in place of an integer field.
  OvK4Record* counted = own(new OvK4Record);
  counted->mCount = 12345;
  counted->mScale = 2.5;
  counted->mLabel = "after";
  text = save({counted});
  const std::size_t count = text.find("12345");
  ASSERT_NE(count, std::string::npos) << text;
  text.replace(count, 5, "\"many\"");
  loaded.clear();
  ASSERT_TRUE(load(text, loaded));
  ASSERT_EQ(loaded.size(), 1u);
  const OvK4Record* again = dynamic_cast<const OvK4Record*>(loaded[0]);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->mCount, 0);
  EXPECT_EQ(again->mScale, 2.5);
  EXPECT_EQ(again->mLabel, "after");
  EXPECT_EQ(takeReports(), std::vector<std::string>{"OvK4TextStream::operator>>(OvInt32&) : a number was expected, "
                                                    "found the string \"many\"."});
}

// A string or a number under the key of a boolean is passed over with a report: the boolean is
// true, as when nothing can be read, and the entries after it read in step.
TEST_F(OvK4TextStreamTest, aStringOrNumberWhereABooleanBelongsIsReportedAndPassedOver)
{
  const struct
  {
    const char* value;
    const char* found;
  } booleans[] = {
      {"\"no\"", "the string \"no\""}, {"\"\"", "the string \"\""}, {"0", "a number"}, {"-2.5e3", "a number"}};
  for (const auto& test : booleans) {
    SCOPED_TRACE(test.value);
    std::stringbuf buffer(std::string("{\"a\":") + test.value + ", \"b\":false, \"c\":9,}");
    OvK4TextStream stream(&buffer);
    bool first = false;
    bool second = true;
    int32_t third = 0;
    ASSERT_TRUE(stream.readBeginObjectV4(nullptr));
    stream >> first >> second >> third;
    EXPECT_TRUE(stream.readEndObjectV4());
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(third, 9);
    EXPECT_EQ(takeReports(), std::vector<std::string>{std::string("OvK4TextStream::operator>>(OvBoolean&) : a boolean "
                                                                  "was expected, found ") +
                                                      test.found + "."});
  }
}

// An array answers whether an element begins: an empty one, blank inside or not, is read whole
// and answers false, so that its reader reads no element and leaves the array closed; one with
// elements answers true and hands them over one by one. What follows either reads as written.
TEST_F(OvK4TextStreamTest, anEmptyArrayBeginsNoElementAndIsReadWhole)
{
  std::stringbuf buffer("[], [ ], [4, 5], 7, [[], [6]], 8,");
  OvK4TextStream stream(&buffer);
  auto readInts = [&stream]() {
    std::vector<int> values;
    if (stream.readArray()) {
      do {
        int value = 0;
        stream >> value;
        values.push_back(value);
      } while (stream.readElementSeparator());
      stream.endArray();
    }
    return values;
  };
  EXPECT_TRUE(readInts().empty());
  EXPECT_TRUE(readInts().empty()) << "blank inside";
  EXPECT_EQ(readInts(), (std::vector<int>{4, 5}));
  int value = 0;
  stream >> value;
  EXPECT_EQ(value, 7);
  // Arrays of arrays: an empty inner array leaves the outer one open.
  std::vector<std::vector<int>> nested;
  ASSERT_TRUE(stream.readArray());
  do
    nested.push_back(readInts());
  while (stream.readElementSeparator());
  stream.endArray();
  EXPECT_EQ(nested, (std::vector<std::vector<int>>{{}, {6}}));
  stream >> value;
  EXPECT_EQ(value, 8);
  EXPECT_TRUE(takeReports().empty());
}

// An element that reads nothing (a string, an object or a stray character where a reader
// wants a number) is not offered again and again: the separator after it fails the stream, so
// that the reader's element loop ends. The separator before the first element has nothing to
// compare with (a reader may ask it before reading any): a first element that reads nothing is
// offered once more. A nested array's separators count on their own level; the value after a
// well-formed array reads as usual.
TEST_F(OvK4TextStreamTest, anElementThatReadsNothingEndsTheLoopAndFailsTheStream)
{
  struct Case
  {
    const char* text;
    std::vector<int> expected;
    bool wellFormed;
  };
  const std::vector<Case> cases = {
      {"[4, 5, 6], 9,", {4, 5, 6}, true},           {"[4, \"x\", 5], 9,", {4, 0, 5}, true},
      {"[4, {\"a\":1}, 5], 9,", {4, 0}, false},     {"[x, 5], 9,", {0, 0}, false},
      {"[[1, 2], [3], 4], 9,", {1, 2, 3, 4}, true}, {"[[1, \"y\"], 4], 9,", {1, 0, 4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::stringbuf buffer(c.text);
    OvK4TextStream stream(&buffer);
    std::vector<int> values;
    // An element that opens an array is read element by element too; the loops stop after a
    // bound in case the stream offers one element again and again.
    auto readValue = [&]() {
      int value = 0;
      stream >> value;
      values.push_back(value);
    };
    int steps = 0;
    ASSERT_TRUE(stream.readArray());
    do {
      if (stream.readArray()) {
        do
          readValue();
        while (++steps < 10 && stream.readElementSeparator());
        stream.endArray();
      } else {
        readValue();
      }
    } while (++steps < 10 && stream.readElementSeparator());
    stream.endArray();
    EXPECT_EQ(values, c.expected);
    if (c.wellFormed) {
      int after = 0;
      stream >> after;
      EXPECT_EQ(after, 9);
    } else {
      EXPECT_FALSE(stream.isGood());
    }
  }
}

// A string where an integer element stands failed the whole stream: the element loop saw an
// element that read nothing. It is passed over with a report, as in an object and as for a
// double: the integer keeps its value (0 for a new element) and the rest of the document
// reads, in the array and after it.
TEST_F(OvK4TextStreamTest, aStringWhereAnIntegerElementStandsReadsAsZeroAndTheRestReads)
{
  struct Case
  {
    const char* element;
    const char* found; // the string as the report gives it
  };
  const Case cases[] = {
      {"\"two\"", "\"two\""},     {"\"\"", "\"\""},         {"\"NaN\"", "\"NaN\""},
      {"\"a, b]\"", "\"a, b]\""}, {"\"q\\\"\"", "\"q\"\""}, {"\"12\"", "\"12\""},
  };
  // Each width of integer, read from the same document.
  const struct
  {
    const char* typeName;
    std::function<int64_t(OvK4TextStream&)> read;
  } widths[] = {
      {"OvInt32",
       [](OvK4TextStream& s) {
         int32_t v = 0;
         s >> v;
         return int64_t(v);
       }},
      {"OvInt32",
       [](OvK4TextStream& s) {
         uint32_t v = 0;
         s >> v;
         return int64_t(v);
       }},
      {"OvInt16",
       [](OvK4TextStream& s) {
         int16_t v = 0;
         s >> v;
         return int64_t(v);
       }},
      {"OvInt16",
       [](OvK4TextStream& s) {
         uint16_t v = 0;
         s >> v;
         return int64_t(v);
       }},
      {"OvInt8",
       [](OvK4TextStream& s) {
         char v = 0;
         s >> v;
         return int64_t(v);
       }},
      {"OvInt8",
       [](OvK4TextStream& s) {
         uint8_t v = 0;
         s >> v;
         return int64_t(v);
       }},
      {"OvInt64",
       [](OvK4TextStream& s) {
         long long v = 0;
         s >> v;
         return int64_t(v);
       }},
      {"OvInt64",
       [](OvK4TextStream& s) {
         unsigned long long v = 0;
         s >> v;
         return int64_t(v);
       }},
  };
  for (const Case& c : cases) {
    for (const auto& width : widths) {
      SCOPED_TRACE(std::string(c.element) + " " + width.typeName);
      std::stringbuf buffer(std::string("{\"counts\":[1, ") + c.element + ", 3, [4, " + c.element +
                            "], 5,], \"after\":6, \"label\":\"end\",}");
      OvK4TextStream stream(&buffer);
      ASSERT_TRUE(stream.readBeginObjectV4(nullptr));
      std::vector<int64_t> values;
      int steps = 0;
      ASSERT_TRUE(stream.readArray());
      do {
        if (stream.readArray()) {
          do
            values.push_back(width.read(stream));
          while (++steps < 20 && stream.readElementSeparator());
          stream.endArray();
        } else {
          values.push_back(width.read(stream));
        }
      } while (++steps < 20 && stream.readElementSeparator());
      stream.endArray();
      EXPECT_EQ(values, (std::vector<int64_t>{1, 0, 3, 4, 0, 5}));
      EXPECT_EQ(width.read(stream), 6);
      std::string label;
      stream >> label;
      EXPECT_EQ(label, "end");
      EXPECT_TRUE(stream.isGood());
      EXPECT_TRUE(stream.readEndObjectV4());
      const std::string report = std::string("OvK4TextStream::operator>>(") + width.typeName +
                                 "&) : a number was expected, found the string " + c.found + ".";
      EXPECT_EQ(takeReports(), (std::vector<std::string>{report, report}));
    }
  }

  // In a document: a rectangle of integers with a string for one of its numbers is not taken
  // (the attribute gets no part of it), and the attributes and objects after it read as
  // written.
  OvDynamicObject* holder = own(OvDynamicObject::create());
  holder->addAttribute(true, "rect", OvField(OvRect<int>(1, 2, 3, 4)), false, false);
  holder->addAttribute(true, "after", OvField(int32_t(7)), false, false);
  OvK4Record* record = own(new OvK4Record);
  record->mCount = 12;
  record->mLabel = "last";
  std::string text = save({holder, record});
  const std::size_t rect = text.find("OvRectiField");
  ASSERT_NE(rect, std::string::npos) << text;
  const std::size_t two = text.find("2]", rect);
  ASSERT_NE(two, std::string::npos) << text;
  text.replace(two, 1, "\"two\"");
  std::vector<OvObject*> objects;
  ASSERT_TRUE(load(text, objects)) << text;
  ASSERT_EQ(objects.size(), 2u);
  OvDynamicObject* readHolder = OvDynamicObject::cast(objects[0]);
  ASSERT_NE(readHolder, nullptr);
  EXPECT_TRUE(readHolder->getAttributeValue("rect").isEmpty());
  EXPECT_EQ(readHolder->getAttributeValue("after").toInt(), 7);
  const OvK4Record* readRecord = dynamic_cast<const OvK4Record*>(objects[1]);
  ASSERT_NE(readRecord, nullptr);
  EXPECT_EQ(readRecord->mCount, 12);
  EXPECT_EQ(readRecord->mLabel, "last");
  EXPECT_EQ(takeReports(), std::vector<std::string>{"OvK4TextStream::operator>>(OvInt32&) : a number was expected, "
                                                    "found the string \"two\"."});
}

// Decimal texts at the edges of what a 64-bit sum of their digits holds and of the powers of
// ten a double holds exactly: each reads as the double nearest to it and, without a point and
// within 64 bits, as the integer it spells, whether the buffer holds the whole text or hands
// it over a few characters at a time.
TEST_F(OvK4TextStreamTest, decimalTextsReadAsTheNearestValueInPiecesOrWhole)
{
  const char* const texts[] = {
      "0", "-0", "7", "-7", "0.0", "-0.0", "5.", "-.5", ".25", "000123", "-000.500",
      // About 2^53, where a sum of digits stops being exact in a double.
      "9007199254740992", "9007199254740993", "9007199254740994", "-9007199254740993", "900719925474099.3",
      "9007199254740993.5",
      // 19 and 20 digits, the int64 and uint64 limits and past them.
      "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
      "18446744073709551615", "18446744073709551616", "1234567890123456789", "12345678901234567890",
      // Fractions of 22 and 23 digits, and digits in the fraction only.
      "0.1234567890123456789012", "1.0000000000000000000001", "0.00000000000000000000001", "0.1", "0.3",
      "12.345000000000001", "0.30000000000000004", "1.7976931348623157", "2.2250738585072014", "4.9406564584124654",
      "179769313486231570000000000000000000000.0", "123456789.123456789",
      "0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000005",
      "-0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001"};
  for (const char* text : texts) {
    const std::string input = std::string(text) + ",";
    std::string normal = text;
    if (normal[0] == '.' || (normal[0] == '-' && normal[1] == '.'))
      normal.insert(normal[0] == '-' ? 1 : 0, 1, '0');
    double nearest = 0.0;
    // The only texts of the table out of a double's range are below its smallest value.
    if (std::from_chars(normal.data(), normal.data() + normal.size(), nearest).ec == std::errc::result_out_of_range)
      nearest = normal[0] == '-' ? -0.0 : 0.0;
    const bool isInteger = normal.find('.') == std::string::npos;
    for (std::size_t piece : {std::size_t(1), std::size_t(3), input.size()}) {
      OvFoundation::Testing::OvPieceBuffer doubleBuffer(input, piece);
      OvK4TextStream doubleStream(&doubleBuffer);
      double value = 1.0;
      doubleStream >> value;
      EXPECT_EQ(std::signbit(value), std::signbit(nearest)) << text << " in pieces of " << piece;
      EXPECT_EQ(value, nearest) << text << " in pieces of " << piece;
      if (!isInteger)
        continue;
      // Within 64 bits an integer text keeps every digit; the unsigned read of a negative
      // text wraps as the signed value does.
      int64_t expectedSigned = 0;
      const bool fits = std::from_chars(normal.data(), normal.data() + normal.size(), expectedSigned).ec == std::errc();
      OvFoundation::Testing::OvPieceBuffer integerBuffer(input + input, piece);
      OvK4TextStream integerStream(&integerBuffer);
      int64_t signedValue = 0;
      uint64_t unsignedValue = 0;
      integerStream >> signedValue >> unsignedValue;
      uint64_t expectedUnsigned = 0;
      if (fits) {
        EXPECT_EQ(signedValue, expectedSigned) << text << " in pieces of " << piece;
        EXPECT_EQ(unsignedValue, static_cast<uint64_t>(expectedSigned)) << text << " in pieces of " << piece;
      } else if (std::from_chars(normal.data(), normal.data() + normal.size(), expectedUnsigned).ec == std::errc()) {
        EXPECT_EQ(unsignedValue, expectedUnsigned) << text << " in pieces of " << piece;
      }
    }
  }
}

TEST_F(OvK4TextStreamTest, stringsAndRawDataOfAnyBytesRoundTrip)
{
  const std::string data("a\0b\"c\\d\n", 8);
  std::stringbuf buffer;
  {
    OvK4TextStream stream(&buffer);
    stream << std::string("say \"hi\" \\ there\nnext");
    stream.writeData(data.data(), static_cast<uint32_t>(data.size()));
  }
  std::stringbuf input(buffer.str(), std::ios_base::in);
  OvK4TextStream stream(&input);
  std::string text;
  EXPECT_TRUE(stream.readQuotedString(text));
  EXPECT_EQ(text, "say \"hi\" \\ there\nnext");
  // Raw data outside an array needs a key before it.
  std::stringbuf keyed("\"d\":" + buffer.str().substr(buffer.str().find("\"a")));
  OvK4TextStream keyedStream(&keyed);
  std::string read(data.size(), 'x');
  EXPECT_TRUE(keyedStream.readData(&read[0], static_cast<uint32_t>(read.size())));
  EXPECT_EQ(read, data);

  std::stringbuf shortData("\"d\":\"ab\",");
  OvK4TextStream shortStream(&shortData);
  char more[4];
  EXPECT_FALSE(shortStream.readData(more, 4));
}

TEST_F(OvK4TextStreamTest, aDocumentWithAllSixSectionsRoundTripsAndACycleIsWrittenOnce)
{
  OvK4Record* first = own(new OvK4Record);
  OvK4Record* second = own(new OvK4Record);
  first->mCount = -7;
  first->mScale = 1.5;
  first->mBig = 9007199254740993LL;
  first->mHuge = std::numeric_limits<uint64_t>::max();
  first->mLabel = "first \"one\"";
  first->mLink = second;
  second->mCount = 2;
  second->mLink = first;
  OvDynamicObject* holder = own(OvDynamicObject::create());
  holder->addAttribute(true, "size", OvField(int32_t(7)), true, false);
  holder->addAttribute(true, "self", OvField(static_cast<OvObject*>(holder)), false, false);
  holder->addAttribute(true, "skipped", OvField(int32_t(1)), false, true);
  OvDynamicAttributeContainerWithSignal* list =
      new OvDynamicAttributeContainerWithSignal(holder, "list", OvField(0.0), false, false);
  holder->addAttribute(list);
  holder->addAttributeContainerValue("list", OvField(1.5), 0);
  holder->addAttributeContainerValue("list", OvField(2.5), 1);
  OvComponent* kept = new OvComponent("kept");
  ASSERT_TRUE(holder->addComponent(kept));

  for (bool pretty : {true, false}) {
    SCOPED_TRACE(pretty);
    const std::string text = save({first, nullptr, holder}, pretty);
    EXPECT_EQ(takeReports(), std::vector<std::string>{"NULL object to save in OvK4Stream::save()"});
    if (pretty)
      EXPECT_EQ(text.substr(0, 82),
                "{\n\t\"Header\":{\n\t\t\"FormatVersion\":\t\t[4,0,0,0],\n\t\t\"Encoding\":\"UTF-8\",\n\t},\n"
                "\t\"Types\":{\n");
    else
      EXPECT_EQ(text.find('\t'), std::string::npos);
    EXPECT_NE(text.find("Raw0_count"), std::string::npos);
    EXPECT_NE(text.find("Raw1_scale"), std::string::npos);
    EXPECT_NE(text.find(pretty ? "\"RootObjects\":[\t0,\t2,]," : "\"RootObjects\":[0,2,],"), std::string::npos) << text;
    EXPECT_EQ(text.find("skipped"), std::string::npos);
    // Each object has exactly one data record, however often it is referred to.
    for (const char* id : {"\"Id\":0,", "\"Id\":1,", "\"Id\":2,", "\"Id\":3,"}) {
      const std::size_t at = text.find(id);
      EXPECT_NE(at, std::string::npos) << id;
      EXPECT_EQ(text.find(id, at + 1), std::string::npos) << id;
    }

    std::vector<OvObject*> objects;
    ASSERT_TRUE(load(text, objects)) << text;
    ASSERT_EQ(objects.size(), 2u);
    OvK4Record* readFirst = dynamic_cast<OvK4Record*>(objects[0]);
    ASSERT_NE(readFirst, nullptr);
    EXPECT_EQ(readFirst->mCount, -7);
    EXPECT_EQ(readFirst->mScale, 1.5);
    EXPECT_EQ(readFirst->mBig, 9007199254740993LL);
    EXPECT_EQ(readFirst->mHuge, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(readFirst->mLabel, "first \"one\"");
    OvK4Record* readSecond = dynamic_cast<OvK4Record*>(readFirst->mLink);
    ASSERT_NE(readSecond, nullptr);
    EXPECT_EQ(readSecond->mCount, 2);
    EXPECT_EQ(readSecond->mLink, readFirst);

    OvDynamicObject* readHolder = OvDynamicObject::cast(objects[1]);
    ASSERT_NE(readHolder, nullptr);
    EXPECT_EQ(readHolder->getAttributeValue("size").toInt(), 7);
    EXPECT_TRUE(readHolder->getAttribute("size")->isReadOnly());
    OvField self;
    ASSERT_TRUE(readHolder->getAttributeValue("self", self));
    EXPECT_EQ(self.toOvObject(), readHolder);
    EXPECT_EQ(readHolder->getAttribute("skipped"), nullptr);
    ASSERT_EQ(readHolder->getAttributeContainerNbValues("list"), 2u);
    EXPECT_EQ(readHolder->getAttributeContainerValue("list", 1).getValue<double>(), 2.5);
    ASSERT_EQ(readHolder->getNbComponents(), 1u);
    EXPECT_EQ(readHolder->getComponent(0)->getName(), "kept");
  }
}

TEST_F(OvK4TextStreamTest, classVersionsComeFromTheTypesSection)
{
  OvK4Record* record = own(new OvK4Record);
  const std::string text = save({record});
  EXPECT_NE(text.find("\"K4Record\":{\n\t\t\t\"Version\":3,"), std::string::npos) << text;
  std::stringbuf buffer(text, std::ios_base::in);
  OvK4TextStream stream(&buffer);
  std::vector<OvObject*> objects;
  ASSERT_TRUE(stream.load("", objects, nullptr));
  own(objects.at(0));
  EXPECT_EQ(stream.readTypeVersion(*OvK4Record::msType), 3);
  EXPECT_EQ(stream.readTypeVersion(*OvK4Linked::msType), 255);
  EXPECT_EQ(stream.getCurrentObjectTypeVersion(), 0);
}

TEST_F(OvK4TextStreamTest, headersOfAnotherVersionOrEncodingAreRefused)
{
  const std::string rest = "\"Types\":{},\"Objects\":{},\"References\":[],\"RootObjects\":[],\"Data\":[],}";
  struct Case
  {
    const char* header;
    bool loads;
  };
  const std::vector<Case> cases = {{"\"FormatVersion\":[4,0,0,0],\"Encoding\":\"UTF-8\",", true},
                                   {"\"Encoding\":\"UTF-8\",\"FormatVersion\":[4,0,0,0],", true},
                                   {"", true},
                                   {"\"FormatVersion\":[4,0,0,1],\"Encoding\":\"UTF-8\",", false},
                                   {"\"FormatVersion\":[5,0,0,0],", false},
                                   {"\"Encoding\":\"ISO-8859-1\",", false},
                                   {"\"Other\":1,", false}};
  for (const Case& c : cases) {
    std::vector<OvObject*> objects;
    EXPECT_EQ(load(std::string("{\"Header\":{") + c.header + "}," + rest, objects), c.loads) << c.header;
    EXPECT_TRUE(objects.empty());
  }
}

TEST_F(OvK4TextStreamTest, referencesOpenOnlyFilesAndResourcesAndReportFailures)
{
  OvK4Linked* linked = own(new OvK4Linked);
  linked->mURL = OvURL("file:///data/part.ova");
  OvK4Record* record = own(new OvK4Record);
  record->mLink = linked;
  const std::string text = save({record, linked});
  EXPECT_NE(text.find("\"Reference\":\"file:///data/part.ova\""), std::string::npos) << text;
  EXPECT_EQ(text.find("\"K4Linked\":{\n\t\t\t\"Version\""), text.find("\"K4Linked\":{"));

  std::vector<OvObject*> objects;
  ASSERT_TRUE(load(text, objects));
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(OvK4Linked::msLoadCount, 1);
  ASSERT_NE(objects[1], nullptr);
  EXPECT_EQ(dynamic_cast<OvK4Record*>(objects[0])->mLink, objects[1]);

  struct Case
  {
    std::string url;
    std::string className;
  };
  const std::vector<Case> refused = {{"http://example.com/part.ova", "K4Linked"},
                                     {"ftp://example.com/part.ova", "K4Linked"},
                                     {"file:///data/part.ova", "NoSuchClass"}};
  for (const Case& c : refused) {
    OvK4Linked::msLoadCount = 0;
    const std::string document = "{\"Header\":{},\"Types\":{},\"Objects\":{},\"References\":[{\"" + c.className +
                                 "\":0,\"Reference\":\"" + c.url + "\",},],\"RootObjects\":[0,],\"Data\":[],}";
    std::vector<OvObject*> none;
    EXPECT_TRUE(load(document, none)) << c.url;
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0], nullptr);
    EXPECT_EQ(OvK4Linked::msLoadCount, 0);
    const std::vector<std::string> reports = takeReports();
    EXPECT_FALSE(reports.empty()) << c.url;
  }
}

// A file URL may write its scheme in any case. Its reference names the same file as the
// lower-case one, characters escaped in the name included, and is written back with the
// bytes it was read from.
TEST_F(OvK4TextStreamTest, aFileReferenceInAnyCaseNamesItsFileAndKeepsItsText)
{
  struct Case
  {
    const char* scheme;
    const char* path;
    const char* reference;
  };
  const Case cases[] = {
      {"file", "/data/track #1.ova", "file:///data/track %231.ova"},
      {"FILE", "/data/track #1.ova", "FILE:///data/track %231.ova"},
      {"File", "/data/why?.ova", "File:///data/why%3F.ova"},
      {"fILE", "/data/50%/a%23b.ova", "fILE:///data/50%25/a%2523b.ova"},
      {"FILE", "/data/part.ova", "FILE:///data/part.ova"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    OvK4Linked* linked = own(new OvK4Linked);
    linked->mURL = OvURL(std::string(c.scheme) + ":///", OvURL::eURL);
    linked->mURL.setPath(c.path);
    OvK4Record* record = own(new OvK4Record);
    record->mLink = linked;
    const std::string text = save({record, linked});
    const std::string written = std::string("\"Reference\":\"") + c.reference + "\"";
    ASSERT_NE(text.find(written), std::string::npos) << text;

    std::vector<OvObject*> objects;
    ASSERT_TRUE(load(text, objects));
    ASSERT_EQ(objects.size(), 2u);
    const OvK4Linked* read = dynamic_cast<const OvK4Linked*>(objects[1]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mURL.getScheme(), c.scheme);
    EXPECT_EQ(read->mURL.getPath(), c.path);
    EXPECT_EQ(read->mURL.getLocalPath(), c.path);
    EXPECT_EQ(save({objects[0], objects[1]}), text);
    EXPECT_TRUE(takeReports().empty());
  }
}

TEST_F(OvK4TextStreamTest, damagedDocumentsFailWithoutCrashOrHang)
{
  OvK4Record* record = own(new OvK4Record);
  record->mLink = record;
  record->mLabel = "text";
  OvDynamicObject* holder = own(OvDynamicObject::create());
  holder->addAttribute(true, "size", OvField(int32_t(7)), true, false);
  const std::string text = save({record, holder});
  // Every truncation before the end of "Data" is refused; what follows it is not read.
  for (std::size_t size = 0; size <= text.rfind(']'); ++size) {
    std::vector<OvObject*> objects;
    EXPECT_FALSE(load(text.substr(0, size), objects)) << size;
  }
  takeReports();
  // The last two are not well-formed documents but readable ones: they only must not crash.
  const std::vector<std::string> hostile = {std::string(100000, '['),
                                            std::string(100000, '{'),
                                            "{\"Header\":{},\"Types\":{},\"Objects\":{},\"References\":[],"
                                            "\"RootObjects\":[x],\"Data\":[],}",
                                            "{\"Header\":{},\"Types\":{},\"Objects\":{\"K4Record\":1e300,},",
                                            "\xEF\xBB\xBF{\"Header\":{}}",
                                            "{\"Header\":{\"FormatVersion\":[4,0,0,0",
                                            "{\"Header\":{},\"Types\":{},\"Objects\":{\"K4Record\":0,\"K4Record\":0,},"
                                            "\"References\":[],\"RootObjects\":[0,],\"Data\":[{\"Id\":0,"
                                            "\"Attributes\":{\"Raw0_count\":\"x\"},},],}",
                                            "{\"Header\":{},\"Types\":{},\"Objects\":{\"K4Record\":0,},"
                                            "\"References\":[],\"RootObjects\":[0,],\"Data\":[{\"Id\":0,"
                                            "\"Attributes\":{},},{\"Id\":0,\"Attributes\":{\"x\":[[[1]]]},},],}"};
  for (std::size_t index = 0; index < hostile.size(); ++index) {
    std::vector<OvObject*> objects;
    const bool loaded = load(hostile[index], objects);
    if (index + 2 < hostile.size()) {
      EXPECT_FALSE(loaded) << hostile[index].substr(0, 40);
    }
  }
}

TEST_F(OvK4TextStreamTest, aRecordOfAnUnknownClassIsPassedOver)
{
  // Entries with keys, and values without (which the grammar allows in an object), a string
  // last among them.
  for (const char* unknown :
       {"\"a\":[1,{\"b\":\"}\",},],\"c\":true,", "\"a\":1,\"text\",-2,\"last\",", "7,\"x\",\"y\":\"z\",true,"}) {
    SCOPED_TRACE(unknown);
    const std::string document = "{\"Header\":{},\"Types\":{},\"Objects\":{\"Nowhere\":0,\"K4Record\":1,},"
                                 "\"References\":[],\"RootObjects\":[0,1,],\"Data\":["
                                 "{\"Id\":0,\"Attributes\":{" +
                                 std::string(unknown) +
                                 "},},"
                                 "{\"Id\":1,\"Attributes\":{\"Raw0_count\":12,},},],}";
    std::vector<OvObject*> objects;
    ASSERT_TRUE(load(document, objects));
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0], nullptr);
    ASSERT_NE(objects[1], nullptr);
    EXPECT_EQ(dynamic_cast<OvK4Record*>(objects[1])->mCount, 12);
  }
}

// Any single character of a document with every section (a cycle, a reference to the same
// object, dynamic attributes, a container, a component) replaced by a bracket, a brace, a
// comma, a colon, a quote, a sign, a digit, a blank or a NUL: the load ends, whatever the
// damage, and the objects it made can all be ended.
TEST_F(OvK4TextStreamTest, everySingleDamagedCharacterEndsTheLoadWithoutHarm)
{
  OvK4Record* first = own(new OvK4Record);
  OvK4Record* second = own(new OvK4Record);
  first->mCount = -7;
  first->mLabel = "a \"b\" \\ c";
  first->mLink = second;
  second->mLink = first;
  OvDynamicObject* holder = own(OvDynamicObject::create());
  holder->addAttribute(true, "self", OvField(static_cast<OvObject*>(holder)), false, false);
  OvDynamicAttributeContainerWithSignal* list =
      new OvDynamicAttributeContainerWithSignal(holder, "list", OvField(0.0), false, false);
  holder->addAttribute(list);
  holder->addAttributeContainerValue("list", OvField(1.5), 0);
  ASSERT_TRUE(holder->addComponent(new OvComponent("kept")));
  const std::string text = save({first, second, holder}, false);
  takeReports();
  const char replacements[] = {'{', '}', '[', ']', ',', ':', '"', '-', '9', ' ', '\0'};
  for (std::size_t at = 0; at < text.size(); ++at) {
    for (char replacement : replacements) {
      if (text[at] == replacement)
        continue;
      std::string damaged = text;
      damaged[at] = replacement;
      std::vector<OvObject*> objects;
      load(damaged, objects);
      for (OvObject* object : objects)
        if (object && std::find(mOwned.begin(), mOwned.end(), object) == mOwned.end())
          mOwned.push_back(object);
      takeReports();
    }
  }
}

} // namespace
} // namespace OvK4Testing

namespace OvK4Testing {
namespace {

TEST_F(OvK4TextStreamTest, aDynamicProxyKeepsItsTargetAndUnsynchronisedMetadata)
{
  OvDynamicObject* target = own(OvDynamicObject::create());
  target->addAttribute(true, "size", OvField(int32_t(3)), false, false);
  OvDynamicObject* holder = own(OvDynamicObject::create());
  OvProxyAttribute* proxy = new OvProxyAttribute(holder, "link", false);
  ASSERT_TRUE(holder->addAttribute(proxy));
  proxy->setTarget(target, "size");
  proxy->setMetadataSynchronized(false);
  proxy->setMetaData("unit=m");

  const std::string text = save({holder, target});
  std::vector<OvObject*> objects;
  ASSERT_TRUE(load(text, objects)) << text;
  ASSERT_EQ(objects.size(), 2u);
  OvDynamicObject* readHolder = OvDynamicObject::cast(objects[0]);
  ASSERT_NE(readHolder, nullptr);
  const OvProxyAttribute* readProxy = dynamic_cast<const OvProxyAttribute*>(readHolder->getAttribute("link"));
  ASSERT_NE(readProxy, nullptr);
  EXPECT_EQ(readProxy->getTargetObject(), objects[1]);
  EXPECT_EQ(readProxy->getTargetAttributeName(), "size");
  EXPECT_FALSE(readProxy->isMetadataSynchronized());
  EXPECT_NE(readProxy->getMetaData().find("unit=m"), std::string::npos);
}

// The end-of-file and good states are those of the stream's iostream: set once reading met
// the end of the input, also inside a token.
TEST_F(OvK4TextStreamTest, endOfFileAndGoodAreTheStatesOfTheTextStream)
{
  struct Case
  {
    const char* name;
    std::string text;
    int reads;
    bool eof;
    bool good;
  };
  const Case cases[] = {
      {"a value and more", "12, 13,", 1, false, true},
      {"the last value", "12, 13,", 2, true, false},
      {"an unterminated string", "\"open", 0, true, false},
      {"empty input", "", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::stringbuf buffer(c.text);
    OvK4TextStream stream(&buffer);
    int value = 0;
    for (int read = 0; read < c.reads; ++read)
      stream >> value;
    std::string text;
    if (c.reads == 0 && !c.text.empty())
      stream.readString(&text);
    EXPECT_EQ(stream.isEOF(), c.eof);
    EXPECT_EQ(stream.isGood(), c.good);
  }
}

TEST_F(OvK4TextStreamTest, namedFieldReadingTakesTheTypeOfTheIdentifier)
{
  // An empty field has no value; the value of a type this program does not know, [7, "x"],
  // is passed over whole.
  std::stringbuf buffer("[7,\"x\",],12,");
  OvK4TextStream stream(&buffer);
  OvField empty;
  EXPECT_TRUE(empty.read("EmptyField", stream));
  EXPECT_TRUE(empty.isEmpty());
  OvField unknown;
  EXPECT_FALSE(unknown.read("NoSuchField", stream));
  EXPECT_TRUE(unknown.isEmpty());
  OvField number;
  EXPECT_TRUE(number.read("OvInt32Field", stream));
  EXPECT_EQ(number.toInt(), 12);
}

// A class without parent type that declares one string attribute "name" and writes its
// data as dynamic objects do: the smallest whole document.
class OvK4Named : public OvDynamicObject
{
public:
  const OvType& getObjectType() const override { return *msType; }
  const std::string& getTitle() const { return mTitle; }
  void setTitle(const std::string& title) { mTitle = title; }

  static void initializeType()
  {
    msType = new OvType("K4Named", nullptr, 2);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvK4Named; });
    msType->pushMethod("getTitle", createMemberMethod<OvK4Named>(&OvK4Named::getTitle));
    msType->pushMethod("setTitle", createMemberMethod<OvK4Named>(&OvK4Named::setTitle));
    msType->pushAttribute("name",
                          new OvClassAttribute(msType->getMethod("getTitle"), msType->getMethod("setTitle"), nullptr));
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
  std::string mTitle;

protected:
  OvStream& write(OvStream& stream) const override
  {
    stream.writeTypeVersion(*msType);
    stream.writeAttributes(*msType, this);
    stream.writeDynamicAttributes(this);
    stream.writeComponents(this);
    return stream;
  }
  OvStream& read(OvStream& stream) override
  {
    stream.readTypeVersion(*msType);
    stream.readAttributes(*msType, this);
    stream.readDynamicAttributes(this);
    stream.readComponents(this);
    return stream;
  }
};

class OvK4DocumentTest : public OvK4TextStreamTest
{
protected:
  void SetUp() override
  {
    OvK4TextStreamTest::SetUp();
    OvK4Named::initializeType();
  }
  void TearDown() override
  {
    for (OvObject* object : mOwned)
      object->destroy();
    mOwned.clear();
    OvK4Named::finalizeType();
    OvK4TextStreamTest::TearDown();
  }
};

std::vector<std::string> linesOf(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

TEST_F(OvK4DocumentTest, aDocumentOfOneObjectHasItsTwentySixLines)
{
  OvK4Named* named = own(new OvK4Named);
  named->mTitle = "first";
  const std::string text = save({named});
  const std::vector<std::string> expected = {
      "{",
      "\t\"Header\":{",
      "\t\t\"FormatVersion\":\t\t[4,0,0,0],",
      "\t\t\"Encoding\":\"UTF-8\",",
      "\t},",
      "\t\"Types\":{",
      "\t\t\"K4Named\":{",
      "\t\t\t\"Version\":2,",
      "\t\t\t\"name\":[\"Single\",\"OvStringField\"],",
      "\t\t},",
      "\t},",
      "\t\"Objects\":{",
      "\t\t\"K4Named\":0,",
      "\t},",
      "\t\"References\":[",
      "\t],",
      "\t\"RootObjects\":[\t0,],",
      "\t\"Data\":[",
      "\t\t{",
      "\t\t\t\"Id\":0,",
      "\t\t\t\"Attributes\":{",
      "\t\t\t\t\"Static\":{",
      "\t\t\t\t\t\"name\":\"first\",",
      "\t\t\t\t},",
      "\t\t\t\t\"Dynamic\":[",
      "\t\t\t\t],",
      "\t\t\t\t\"Components\":[],",
      "\t\t\t}",
      "\t\t},",
      "\t],",
      "}",
  };
  const std::vector<std::string> lines = linesOf(text);
  ASSERT_EQ(lines.size(), expected.size()) << text;
  for (std::size_t line = 0; line < expected.size(); ++line)
    EXPECT_EQ(lines[line], expected[line]) << "line " << line + 1;
  EXPECT_EQ(text.back(), '\n');

  std::vector<OvObject*> objects;
  ASSERT_TRUE(load(text, objects)) << text;
  ASSERT_EQ(objects.size(), 1u);
  const OvK4Named* read = dynamic_cast<const OvK4Named*>(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->mTitle, "first");

  // Without pretty printing: no tab, the same line feeds but those after an opening.
  const std::string flat = save({named}, false);
  EXPECT_EQ(flat.find('\t'), std::string::npos);
  std::string joined;
  for (const std::string& line : expected)
    joined += line + "\n";
  std::string stripped;
  for (std::size_t at = 0; at < joined.size(); ++at) {
    if (joined[at] == '\t')
      continue;
    if (joined[at] == '\n' && at > 0 && (joined[at - 1] == '{' || joined[at - 1] == '['))
      continue;
    stripped += joined[at];
  }
  EXPECT_EQ(flat, stripped);
}

// A value type the field manager does not know.
struct OvK4Opaque
{
  int mValue = 0;
  bool operator==(const OvK4Opaque& other) const { return mValue == other.mValue; }
};

// A class whose reflected attributes are written by its own class level: a number, a value of
// a type without object-stream form, a string and a container, and which notes what the
// reader hands to its hooks.
class OvK4Gadget : public OvFoundation::Testing::OvReflectedTestObject<OvK4Gadget>
{
public:
  int getCount() const { return mCount; }
  void setCount(int count) { mCount = count; }
  OvK4Opaque getOpaque() const { return mOpaque; }
  void setOpaque(OvK4Opaque opaque) { mOpaque = opaque; }
  const std::string& getLabel() const { return mLabel; }
  void setLabel(const std::string& label) { mLabel = label; }
  double getValue(unsigned index) const { return index < mValues.size() ? mValues[index] : 0.0; }
  void setValue(double value, unsigned index)
  {
    if (index < mValues.size())
      mValues[index] = value;
  }
  unsigned getNbValues() const { return static_cast<unsigned>(mValues.size()); }
  bool insertValue(double value, unsigned index)
  {
    mValues.insert(mValues.begin() + std::min<std::size_t>(index, mValues.size()), value);
    return true;
  }
  double removeValue(unsigned index, bool /*flag*/)
  {
    if (index >= mValues.size())
      return 0.0;
    const double value = mValues[index];
    mValues.erase(mValues.begin() + index);
    return value;
  }

  void attributeTypeMismatch(const std::string& name, const OvField& value, OvStream& /*stream*/) override
  {
    mHooks.push_back("type mismatch " + name + " " + OvFieldManager::get().getIdentifier(value));
  }
  void attributeDoesNotExist(const std::string& name, const OvField& value) override
  {
    mHooks.push_back("no attribute " + name + " " + OvFieldManager::get().getIdentifier(value));
  }
  void attributeContainerDoesNotExist(const std::string& name) override { mHooks.push_back("no container " + name); }
  void attributeContainerValueRefused(const std::string& name, const OvField& value, OvStream& /*stream*/) override
  {
    mHooks.push_back("container value " + name + " " + OvFieldManager::get().getIdentifier(value));
  }

  static void initializeType()
  {
    msType = new OvType("K4Gadget", OvObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvK4Gadget; });
    OvType& type = *msType;
    type.pushMethod("getCount", createMemberMethod<OvK4Gadget>(&OvK4Gadget::getCount));
    type.pushMethod("setCount", createMemberMethod<OvK4Gadget>(&OvK4Gadget::setCount));
    type.pushMethod("getOpaque", createMemberMethod<OvK4Gadget>(&OvK4Gadget::getOpaque));
    type.pushMethod("setOpaque", createMemberMethod<OvK4Gadget>(&OvK4Gadget::setOpaque));
    type.pushMethod("getLabel", createMemberMethod<OvK4Gadget>(&OvK4Gadget::getLabel));
    type.pushMethod("setLabel", createMemberMethod<OvK4Gadget>(&OvK4Gadget::setLabel));
    type.pushMethod("getValue", createMemberMethod<OvK4Gadget>(&OvK4Gadget::getValue));
    type.pushMethod("setValue", createMemberMethod<OvK4Gadget>(&OvK4Gadget::setValue));
    type.pushMethod("getNbValues", createMemberMethod<OvK4Gadget>(&OvK4Gadget::getNbValues));
    type.pushMethod("insertValue", createMemberMethod<OvK4Gadget>(&OvK4Gadget::insertValue));
    type.pushMethod("removeValue", createMemberMethod<OvK4Gadget>(&OvK4Gadget::removeValue));
    // The value of unknown type between the others, so that some attribute follows it
    // whichever order the entries stand in.
    type.pushAttribute("Count", new OvClassAttribute(type.getMethod("getCount"), type.getMethod("setCount"), nullptr));
    type.pushAttribute("Opaque",
                       new OvClassAttribute(type.getMethod("getOpaque"), type.getMethod("setOpaque"), nullptr));
    type.pushAttribute("Label", new OvClassAttribute(type.getMethod("getLabel"), type.getMethod("setLabel"), nullptr));
    type.pushAttribute("Values",
                       new OvClassAttributeContainer(type.getMethod("getValue"), type.getMethod("setValue"), nullptr,
                                                     type.getMethod("getNbValues"), type.getMethod("insertValue"),
                                                     type.getMethod("removeValue")));
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
  int mCount = 0;
  OvK4Opaque mOpaque;
  std::string mLabel;
  std::vector<double> mValues;
  std::vector<std::string> mHooks;
};

class OvK4AttributeSectionTest : public OvK4TextStreamTest
{
protected:
  void SetUp() override
  {
    OvK4TextStreamTest::SetUp();
    OvK4Gadget::initializeType();
  }
  void TearDown() override
  {
    for (OvObject* object : mOwned)
      object->destroy();
    mOwned.clear();
    OvK4Gadget::finalizeType();
    OvK4TextStreamTest::TearDown();
  }
};

// What a reader of today's class finds in a document written by an older one: every entry
// is parsed with the type the document gives, what no longer fits goes to the object's hooks,
// and the entries after it are read all the same. A value without object-stream form stands
// as its key alone and does not stop the section.
TEST_F(OvK4AttributeSectionTest, entriesThatNoLongerFitGoToTheHooksAndTheOthersAreRead)
{
  OvK4Gadget written;
  written.mCount = 5;
  written.mOpaque.mValue = 3;
  written.mLabel = "lab";
  written.mValues = {1.5, 2.5};
  const std::string document = save({&written});
  ASSERT_NE(document.find("\"Opaque\":[\"Single\",\"NonSerializableField\"]"), std::string::npos) << document;

  // Each edit replaces every occurrence: the entry of "Types" and the one of the data.
  struct Edit
  {
    std::string from;
    std::string to;
  };
  struct Case
  {
    const char* name;
    std::vector<Edit> edits;
    int count;
    const char* label;
    std::vector<double> values;
    std::vector<std::string> hooks;
  };
  const std::vector<Case> cases = {
      {"as written", {}, 5, "lab", {1.5, 2.5}, {}},
      {"a number that was a string",
       {{"\"Count\":[\"Single\",\"OvInt32Field\"]", "\"Count\":[\"Single\",\"OvStringField\"]"},
        {"\"Count\":5,", "\"Count\":\"five\","}},
       0,
       "lab",
       {1.5, 2.5},
       {"type mismatch Count OvStringField"}},
      {"an attribute the class no longer has",
       {{"\"Label\":", "\"Title\":"}},
       5,
       "",
       {1.5, 2.5},
       {"no attribute Title OvStringField"}},
      {"a container the class no longer has",
       {{"\"Values\":", "\"Samples\":"}},
       5,
       "lab",
       {},
       {"no container Samples", "container value Samples OvDoubleField", "container value Samples OvDoubleField"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = document;
    for (const Edit& edit : c.edits) {
      ASSERT_NE(text.find(edit.from), std::string::npos) << edit.from;
      for (std::size_t at = text.find(edit.from); at != std::string::npos;
           at = text.find(edit.from, at + edit.to.size()))
        text.replace(at, edit.from.size(), edit.to);
    }
    std::vector<OvObject*> objects;
    EXPECT_TRUE(load(text, objects)) << text;
    ASSERT_EQ(objects.size(), 1u);
    const OvK4Gadget* read = dynamic_cast<const OvK4Gadget*>(objects[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mCount, c.count);
    EXPECT_EQ(read->mLabel, c.label);
    EXPECT_EQ(read->mValues, c.values);
    EXPECT_EQ(read->mOpaque.mValue, 0);
    EXPECT_EQ(read->mHooks, c.hooks);
    takeReports();
  }
}

TEST_F(OvK4DocumentTest, aNullObjectInsideDataIsMinusOneAndReadsBackAsNull)
{
  OvK4Record* record = own(new OvK4Record);
  record->mCount = 4;
  const std::string text = save({record});
  EXPECT_NE(text.find("\"Raw5_link\":-1,\n"), std::string::npos) << text;
  std::vector<OvObject*> objects;
  ASSERT_TRUE(load(text, objects));
  ASSERT_EQ(objects.size(), 1u);
  OvK4Record* read = dynamic_cast<OvK4Record*>(objects[0]);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->mCount, 4);
  EXPECT_EQ(read->mLink, nullptr);
}

// A reference whose identifier the "Objects" section maps to null (its class is unknown
// there) takes the object its URL gives.
TEST_F(OvK4DocumentTest, aReferenceFillsAnIdentifierThatMapsToNull)
{
  const std::string document =
      "{\"Header\":{},\"Types\":{},\"Objects\":{\"Nowhere\":0,},\"References\":[{\"K4Linked\":0,"
      "\"Reference\":\"file:///data/part.ova\",},],\"RootObjects\":[0,],\"Data\":[],}";
  std::vector<OvObject*> objects;
  ASSERT_TRUE(load(document, objects));
  takeReports();
  ASSERT_EQ(objects.size(), 1u);
  const OvK4Linked* linked = dynamic_cast<const OvK4Linked*>(objects[0]);
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->mURL.getLocalPath(), "/data/part.ova");
  EXPECT_EQ(OvK4Linked::msLoadCount, 1);
}

// How the text of a reference becomes the URL its class loads.
TEST_F(OvK4DocumentTest, referenceTextsAreURLsOrLocalPaths)
{
  struct Case
  {
    const char* name;
    const char* text;
    const char* url;
  };
  const Case cases[] = {
      {"file url", "file:///data/part.ova", "file:///data/part.ova"},
      {"posix path", "/data/part.ova", "file:///data/part.ova"},
      {"windows path", "C:\\\\data\\\\part.ova", "file:///C:/data/part.ova"},
      {"resource", "resource://pack/part.ova", "resource://pack/part.ova"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvK4Linked::msLoadCount = 0;
    const std::string document =
        std::string("{\"Header\":{},\"Types\":{},\"Objects\":{},\"References\":[{\"K4Linked\":0,"
                    "\"Reference\":\"") +
        c.text + "\",},],\"RootObjects\":[0,],\"Data\":[],}";
    std::vector<OvObject*> objects;
    ASSERT_TRUE(load(document, objects));
    ASSERT_EQ(objects.size(), 1u);
    const OvK4Linked* linked = dynamic_cast<const OvK4Linked*>(objects[0]);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->mURL.toString(), c.url);
    EXPECT_TRUE(takeReports().empty());
  }
}

} // namespace
} // namespace OvK4Testing

namespace OvK4Testing {
namespace {

// A reader that takes the object of its "link" field and ends it, as a reader does that
// destroys what it was given once its own read failed.
class OvK4Dropper : public OvObject
{
public:
  const OvType& getObjectType() const override { return *msType; }

  static void initializeType()
  {
    msType = new OvType("K4Dropper", OvObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvK4Dropper; });
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
  inline static int msDropped = 0;

protected:
  OvStream& write(OvStream& stream) const override { return stream; }
  OvStream& read(OvStream& stream) override
  {
    if (!stream.readField("link"))
      return stream;
    OvObject* taken = stream.createObject(nullptr);
    const auto* k4 = dynamic_cast<const OvK4Stream*>(&stream);
    if (taken && k4 && k4->isLastObjectNew()) {
      taken->destroy();
      ++msDropped;
    }
    return stream;
  }
};

class OvK4IdentifierTableTest : public OvK4DocumentTest
{
protected:
  void SetUp() override
  {
    OvK4DocumentTest::SetUp();
    OvK4Dropper::initializeType();
    OvK4Dropper::msDropped = 0;
  }
  void TearDown() override
  {
    for (OvObject* object : mOwned)
      object->destroy();
    mOwned.clear();
    OvK4Dropper::finalizeType();
    OvK4DocumentTest::TearDown();
  }

  // The identifiers the last load's table names, in increasing order.
  static std::vector<uint32_t> identifiersOf(const OvK4Stream& stream)
  {
    std::vector<uint32_t> identifiers;
    for (const auto& entry : stream.getLoadedObjects())
      identifiers.push_back(entry.first);
    std::sort(identifiers.begin(), identifiers.end());
    return identifiers;
  }

  // Loads with a stream the caller keeps, so that its table can be read afterwards; the
  // fixture destroys the objects.
  bool loadInto(OvK4TextStream& stream, std::vector<OvObject*>& objects)
  {
    const bool result = stream.load("", objects, nullptr);
    for (const auto& entry : stream.getLoadedObjects())
      if (entry.second && !(OvComponent::cast(entry.second) && OvComponent::cast(entry.second)->getOwner()) &&
          std::find(mOwned.begin(), mOwned.end(), entry.second) == mOwned.end())
        mOwned.push_back(entry.second);
    return result;
  }
};

std::string k4Document(const std::string& objects, const std::string& roots, const std::string& data)
{
  return "{\"Header\":{},\"Types\":{},\"Objects\":{" + objects + "},\"References\":[],\"RootObjects\":[" + roots +
         "],\"Data\":[" + data + "],}";
}

// Every place a file uses an identifier (a link inside data, a root entry, a data record, a
// component entry) reads an identifier nothing defined as no object, with a report of the
// reader that met it, and leaves it out of the table: a later use of it cannot find anything
// either.
TEST_F(OvK4IdentifierTableTest, aUseOfAnIdentifierNeverDefinedReadsAsNullAndDefinesNothing)
{
  OvK4Named* named = own(new OvK4Named);
  named->mTitle = "holder";
  std::string withComponent = save({named}, false);
  const std::string::size_type components = withComponent.find("\"Components\":[]");
  ASSERT_NE(components, std::string::npos) << withComponent;
  withComponent.replace(components, 15, "\"Components\":[6,]");

  struct Case
  {
    const char* name;
    std::string document;
    std::vector<uint32_t> identifiers; // what the table names after the load
    std::size_t roots;
    std::vector<std::string> reports;
  };
  const std::string linkUse = "OvK4Stream::createObject() : Use of an undefined object.";
  const std::string loadUse = "OvK4Stream::load() : Use of an undefined object.";
  const std::string componentUse = "OvK4Stream::readComponents() : Use of an undefined object.";
  const std::string allFields = "\"Raw1_scale\":0.5,\"Raw2_big\":0,\"Raw3_huge\":0,\"Raw4_label\":\"\",";
  const std::vector<Case> cases = {
      {"link",
       k4Document("\"K4Record\":0,\"K4Record\":1,", "0,1,",
                  "{\"Id\":0,\"Attributes\":{\"Raw0_count\":1," + allFields +
                      "\"Raw5_link\":7,},},"
                      "{\"Id\":1,\"Attributes\":{\"Raw0_count\":2," +
                      allFields + "\"Raw5_link\":7,},},"),
       {0, 1},
       2,
       {linkUse, linkUse}},
      {"root", k4Document("\"K4Record\":0,", "0,9,9,", ""), {0}, 3, {loadUse, loadUse}},
      {"data record",
       k4Document("\"K4Record\":0,", "0,", "{\"Id\":4,\"Attributes\":{\"Raw0_count\":3,},},"),
       {0},
       1,
       {loadUse}},
      {"component", withComponent, {0}, 1, {componentUse}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::stringbuf buffer(row.document, std::ios_base::in);
    OvK4TextStream stream(&buffer);
    std::vector<OvObject*> objects;
    ASSERT_TRUE(loadInto(stream, objects)) << row.document;
    EXPECT_EQ(identifiersOf(stream), row.identifiers);
    ASSERT_EQ(objects.size(), row.roots);
    ASSERT_NE(objects[0], nullptr);
    for (std::size_t root = 1; root < objects.size(); ++root) {
      if (std::string(row.name) == "root") {
        EXPECT_EQ(objects[root], nullptr) << root;
      }
    }
    for (OvObject* object : objects) {
      if (const auto* record = dynamic_cast<const OvK4Record*>(object)) {
        EXPECT_EQ(record->mLink, nullptr);
        EXPECT_NE(record->mCount, 3) << "a record of no object reads into none";
      }
      if (const auto* holder = dynamic_cast<const OvK4Named*>(object)) {
        EXPECT_EQ(holder->getNbComponents(), 0u);
      }
    }
    EXPECT_EQ(takeReports(), row.reports);
  }
}

// An object a reader ended leaves the table: a later link to its identifier reads null
// instead of the freed object, and the table names it as null.
TEST_F(OvK4IdentifierTableTest, anObjectAReaderDestroyedLeavesTheTable)
{
  const std::string document = k4Document("\"K4Dropper\":0,\"K4Record\":1,\"K4Record\":2,\"K4Dropper\":3,", "0,2,",
                                          "{\"Id\":0,\"Attributes\":{\"Raw0_link\":1,},},"
                                          "{\"Id\":1,\"Attributes\":{\"Raw0_count\":5,},},"
                                          "{\"Id\":2,\"Attributes\":{\"Raw0_count\":6,\"Raw5_link\":1,},},"
                                          "{\"Id\":3,\"Attributes\":{\"Raw0_link\":1,},},");
  std::stringbuf buffer(document, std::ios_base::in);
  OvK4TextStream stream(&buffer);
  std::vector<OvObject*> objects;
  ASSERT_TRUE(loadInto(stream, objects));
  EXPECT_EQ(OvK4Dropper::msDropped, 1) << "the second dropper finds nothing to end";
  ASSERT_EQ(objects.size(), 2u);
  const auto* record = dynamic_cast<const OvK4Record*>(objects[1]);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->mCount, 6);
  EXPECT_EQ(record->mLink, nullptr);
  const auto destroyed = stream.getLoadedObjects().find(1);
  ASSERT_NE(destroyed, stream.getLoadedObjects().end());
  EXPECT_EQ(destroyed->second, nullptr);
  EXPECT_EQ(identifiersOf(stream), (std::vector<uint32_t>{0, 1, 2, 3}));
}

} // namespace
} // namespace OvK4Testing

namespace OvK4Testing {
namespace {

TEST_F(OvK4TextStreamTest, aDocumentReadInPiecesOfAnySizeReadsAsAWhole)
{
  std::vector<const OvObject*> written;
  for (int i = 0; i < 12; ++i) {
    OvK4Record* record = own(new OvK4Record);
    record->mCount = i * 37 - 100;
    record->mScale = 0.125 * i - 0.5;
    record->mBig = -(int64_t(i) << 41);
    record->mHuge = (uint64_t(1) << 63) + uint64_t(i);
    record->mLabel =
        "line " + std::to_string(i) + "\n\"quoted\" \\ back\tslash " + std::string(std::size_t(i) * 5, 'x');
    written.push_back(record);
  }
  const std::string text = save(written);
  std::stringbuf whole(text, std::ios_base::in);
  OvK4TextStream wholeStream(&whole);
  std::vector<OvObject*> expected;
  ASSERT_TRUE(wholeStream.load("", expected, nullptr));
  for (OvObject* object : expected)
    own(object);
  for (const std::size_t piece : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7), std::size_t(64)}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    OvFoundation::Testing::OvPieceBuffer buffer(text, piece);
    OvK4TextStream stream(&buffer);
    std::vector<OvObject*> loaded;
    ASSERT_TRUE(stream.load("", loaded, nullptr));
    for (OvObject* object : loaded)
      own(object);
    EXPECT_EQ(stream.getLine(), wholeStream.getLine());
    ASSERT_EQ(loaded.size(), written.size());
    for (std::size_t i = 0; i < loaded.size(); ++i) {
      const OvK4Record* record = dynamic_cast<const OvK4Record*>(loaded[i]);
      const OvK4Record* original = static_cast<const OvK4Record*>(written[i]);
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->mCount, original->mCount);
      EXPECT_EQ(record->mScale, original->mScale);
      EXPECT_EQ(record->mBig, original->mBig);
      EXPECT_EQ(record->mHuge, original->mHuge);
      EXPECT_EQ(record->mLabel, original->mLabel);
    }
  }
  EXPECT_TRUE(takeReports().empty());
}

} // namespace
} // namespace OvK4Testing

namespace OvK4Testing {
namespace {

// A value, an object written inside the data, then another value: the outer object's keys,
// counter and text go on where they were once the inner object is written.
class OvK4Pair : public OvObject
{
public:
  const OvType& getObjectType() const override { return *msType; }

  static void initializeType()
  {
    if (msType)
      return;
    msType = new OvType("K4Pair", OvObject::msType, 1);
    msType->setObjectFactoryMethod([]() -> OvObject* { return new OvK4Pair; });
  }
  static void finalizeType()
  {
    delete msType;
    msType = nullptr;
  }

  inline static OvType* msType = nullptr;
  int32_t mBefore = 0;
  OvObject* mInner = nullptr;
  std::string mAfter;

protected:
  OvStream& write(OvStream& stream) const override
  {
    stream.beginField("before");
    stream << mBefore;
    stream.endField();
    stream.beginField("inner");
    stream.writeObject(mInner);
    stream.endField();
    stream.beginField("after");
    stream << mAfter;
    stream.endField();
    return stream;
  }
  OvStream& read(OvStream& stream) override
  {
    if (stream.readField("before"))
      stream >> mBefore;
    if (stream.readField("inner"))
      mInner = stream.createObject(nullptr);
    if (stream.readField("after"))
      stream >> mAfter;
    return stream;
  }
};

class OvK4NestingTest : public OvK4TextStreamTest
{
protected:
  void SetUp() override
  {
    OvK4TextStreamTest::SetUp();
    OvK4Pair::initializeType();
  }
  void TearDown() override
  {
    for (OvObject* object : mOwned)
      object->destroy();
    mOwned.clear();
    OvK4Pair::finalizeType();
    OvK4TextStreamTest::TearDown();
  }
};

// The text without pretty printing: no tab, and no line feed after an opening.
std::string withoutPrettyPrinting(const std::string& text)
{
  std::string flat;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\t')
      continue;
    if (text[at] == '\n' && at > 0 && (text[at - 1] == '{' || text[at - 1] == '['))
      continue;
    flat += text[at];
  }
  return flat;
}

// Where two texts first differ, for a message short enough to read.
std::string differenceOf(const std::string& text, const std::string& expected)
{
  std::size_t at = 0;
  while (at < text.size() && at < expected.size() && text[at] == expected[at])
    ++at;
  if (at == text.size() && at == expected.size())
    return std::string();
  return "at " + std::to_string(at) + " of " + std::to_string(expected.size()) + ": \"" + text.substr(at, 40) +
         "\" instead of \"" + expected.substr(at, 40) + "\"";
}

// Chains of pairs, each holding the next inside its data: the records come innermost first,
// each with its own keys and indentation however deep the chain and however long the texts
// (longer ones than the room the writer keeps its texts in, and more of them together).
TEST_F(OvK4NestingTest, objectsWrittenInsideOthersKeepTheirOwnKeysTextAndIndentation)
{
  struct Case
  {
    const char* name;
    int nbChains;
    int depth;
    std::size_t textSize;
  };
  const Case cases[] = {
      {"one object", 1, 1, 5},
      {"three levels", 1, 3, 5},
      {"forty levels", 1, 40, 0},
      {"an inner text of three megabytes", 1, 3, std::size_t(3) << 20},
      {"several megabytes of small objects", 3000, 2, 1000},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<const OvObject*> roots;
    std::vector<OvK4Pair*> written;
    std::string records;
    uint32_t id = 0;
    for (int chain = 0; chain < test.nbChains; ++chain) {
      std::vector<OvK4Pair*> pairs;
      for (int level = 0; level < test.depth; ++level) {
        OvK4Pair* pair = own(new OvK4Pair);
        pair->mBefore = chain * 100 + level;
        pair->mAfter = "after \"" + std::to_string(level) + "\" " + std::string(test.textSize, 'x');
        if (!pairs.empty())
          pairs.back()->mInner = pair;
        pairs.push_back(pair);
        written.push_back(pair);
      }
      roots.push_back(pairs.front());
      // Identifiers in the order the objects are begun; records in the order they are done.
      const uint32_t first = id;
      id += static_cast<uint32_t>(pairs.size());
      for (int level = test.depth - 1; level >= 0; --level) {
        const OvK4Pair* pair = pairs[static_cast<std::size_t>(level)];
        const uint32_t pairId = first + static_cast<uint32_t>(level);
        std::string after = pair->mAfter;
        for (std::size_t at = after.find('"'); at != std::string::npos; at = after.find('"', at + 2))
          after.insert(at, 1, '\\');
        records += "\t\t{\n\t\t\t\"Id\":" + std::to_string(pairId) + ",\n\t\t\t\"Attributes\":{\n";
        records += "\t\t\t\t\"Raw0_before\":" + std::to_string(pair->mBefore) + ",\n";
        records += "\t\t\t\t\"Raw1_inner\":" + (pair->mInner ? std::to_string(pairId + 1) : std::string("-1")) + ",\n";
        records += "\t\t\t\t\"Raw2_after\":\"" + after + "\",\n\t\t\t}\n\t\t},\n";
      }
    }
    const std::string expected = "\t\"Data\":[\n" + records + "\t],\n}\n";

    for (bool pretty : {true, false}) {
      SCOPED_TRACE(pretty ? "pretty" : "flat");
      std::stringbuf buffer;
      OvK4TextStream stream(&buffer);
      stream.setPrettyPrint(pretty);
      ASSERT_TRUE(stream.save("", roots));
      const std::string text = buffer.str();
      const std::string expectedData = pretty ? expected : withoutPrettyPrinting(expected);
      const std::string dataKey = pretty ? "\t\"Data\":[" : "\"Data\":[";
      const std::size_t data = text.find(dataKey);
      ASSERT_NE(data, std::string::npos);
      const std::string difference = differenceOf(text.substr(data), expectedData);
      EXPECT_TRUE(difference.empty()) << difference;

      // The same stream again: nothing of the first save stays in the second.
      ASSERT_TRUE(stream.save("", roots));
      const std::string again = buffer.str().substr(text.size());
      EXPECT_EQ(again.size(), text.size());
      const std::size_t dataAgain = again.find(dataKey);
      ASSERT_NE(dataAgain, std::string::npos);
      const std::string differenceAgain = differenceOf(again.substr(dataAgain), expectedData);
      EXPECT_TRUE(differenceAgain.empty()) << differenceAgain;

      std::vector<OvObject*> objects;
      ASSERT_TRUE(load(text, objects));
      ASSERT_EQ(objects.size(), roots.size());
      std::size_t index = 0;
      for (const OvObject* root : objects) {
        for (const OvK4Pair* read = dynamic_cast<const OvK4Pair*>(root); read;
             read = dynamic_cast<const OvK4Pair*>(read->mInner), ++index) {
          ASSERT_LT(index, written.size());
          EXPECT_EQ(read->mBefore, written[index]->mBefore);
          EXPECT_TRUE(read->mAfter == written[index]->mAfter) << "object " << index;
          EXPECT_EQ(read->mInner == nullptr, written[index]->mInner == nullptr) << "object " << index;
        }
      }
      EXPECT_EQ(index, written.size());
    }
  }
  EXPECT_TRUE(takeReports().empty());
}

// What a reader finds in the "Dynamic" entry of a document it did not write itself: an entry
// whose name the object already holds as another kind of attribute applies nothing to it, a
// proxy link without target still names its target attribute, a kind the reader does not know
// is passed over, and the entries after each of them are read.
TEST_F(OvK4TextStreamTest, dynamicEntriesThatDoNotFitTheirNamesakesApplyNothingAndTheNextAreRead)
{
  const std::string before = "{\"Header\":{\"FormatVersion\":[4,0,0,0],\"Encoding\":\"UTF-8\",},"
                             "\"Types\":{\"OvDynamicObject\":{\"Version\":1,\"Name\":[\"Single\",\"OvStringField\"],},"
                             "\"OvObject\":{\"Version\":0,},},"
                             "\"Objects\":{\"OvDynamicObject\":0,\"OvDynamicObject\":1,},\"References\":[],"
                             "\"RootObjects\":[0,1,],\"Data\":["
                             "{\"Id\":1,\"Attributes\":{\"Static\":{\"Name\":\"target\",},\"Dynamic\":[],"
                             "\"Components\":[],}},"
                             "{\"Id\":0,\"Attributes\":{\"Static\":{\"Name\":\"holder\",},\"Dynamic\":[";
  const std::string after = "[\"Single\",\"after\",false,\"\",\"OvInt32Field\",4,],],\"Components\":[],}},],}";
  struct Case
  {
    const char* name;
    std::string entries;
    // What the holder's attribute "x" is afterwards: "single 9", "container 5" and so on.
    std::string x;
    bool afterRead;
    std::string proxyTargetName;
    int proxyTarget; // -1 none, else the root index
    std::string proxyMetaData;
    std::vector<std::string> reports;
  };
  const std::vector<Case> cases = {
      {"a single after a container of its name",
       "[\"Container\",\"x\",false,\"\",\"OvInt32Field\",0,\"OvInt32Field\",5,],"
       "[\"Single\",\"x\",false,\"meta=1\",\"OvInt32Field\",9,],",
       "container 5",
       true,
       "",
       -1,
       "",
       {}},
      {"a container after a single of its name",
       "[\"Single\",\"x\",false,\"\",\"OvInt32Field\",9,],"
       "[\"Container\",\"x\",false,\"meta=1\",\"OvInt32Field\",0,\"OvInt32Field\",5,\"OvInt32Field\",6,],",
       "single 9",
       true,
       "",
       -1,
       "",
       {}},
      {"a proxy link whose target is -1",
       "[\"Proxy\",\"p\",false,\"\",\"size\",true,-1,],",
       "",
       true,
       "size",
       -1,
       "",
       {}},
      {"a proxy link whose target the document does not hold",
       "[\"Proxy\",\"p\",false,\"\",\"size\",true,7,],",
       "",
       true,
       "size",
       -1,
       "",
       {"OvK4Stream::createObject() : Use of an undefined object."}},
      {"a proxy link with its own metadata",
       "[\"Proxy\",\"p\",false,\"\",\"size\",false,\"unit=m\",1,],",
       "",
       true,
       "size",
       1,
       "unit=m",
       {}},
      {"a kind the reader does not know", "[\"Other\",\"x\",false,\"\",],", "", true, "", -1, "", {}},
      // A proxy link read for a single attribute leaves its elements where the closing
      // bracket belongs: the section ends there, and with it the load.
      {"a proxy link after a single of its name",
       "[\"Single\",\"x\",false,\"\",\"OvInt32Field\",9,],[\"Proxy\",\"x\",false,\"\",\"size\",true,1,],",
       "single 9",
       false,
       "",
       -1,
       "",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OvObject*> objects;
    EXPECT_EQ(load(before + c.entries + after, objects), c.afterRead);
    ASSERT_EQ(objects.size(), 2u);
    const OvDynamicObject* holder = OvDynamicObject::cast(objects[0]);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getName(), "holder");

    std::string x;
    if (const OvAttributeContainer* container = dynamic_cast<const OvAttributeContainer*>(holder->getAttribute("x"))) {
      x = "container";
      unsigned count = 0;
      container->getNbValues(holder, count);
      for (unsigned index = 0; index < count; ++index) {
        OvField value;
        container->getValue(holder, value, index);
        x += " " + value.toString();
      }
      EXPECT_EQ(container->getMetaData(), "");
    } else if (const OvAttribute* single = dynamic_cast<const OvAttribute*>(holder->getAttribute("x"))) {
      OvField value;
      single->getValue(holder, value, 0);
      x = "single " + value.toString();
      EXPECT_EQ(single->getMetaData(), "");
    }
    EXPECT_EQ(x, c.x);

    const OvAttribute* afterAttribute = dynamic_cast<const OvAttribute*>(holder->getAttribute("after"));
    EXPECT_EQ(afterAttribute != nullptr, c.afterRead);
    if (afterAttribute) {
      OvField value;
      afterAttribute->getValue(holder, value, 0);
      EXPECT_EQ(value.toString(), "4");
    }

    const OvProxyAttribute* proxy = dynamic_cast<const OvProxyAttribute*>(holder->getAttribute("p"));
    EXPECT_EQ(proxy != nullptr, !c.proxyTargetName.empty());
    if (proxy) {
      EXPECT_EQ(proxy->getTargetAttributeName(), c.proxyTargetName);
      EXPECT_EQ(proxy->getTargetObject(), c.proxyTarget < 0 ? nullptr : objects[std::size_t(c.proxyTarget)]);
      EXPECT_EQ(proxy->isMetadataSynchronized(), c.proxyMetaData.empty());
      if (!c.proxyMetaData.empty()) {
        EXPECT_NE(proxy->getMetaData().find(c.proxyMetaData), std::string::npos) << proxy->getMetaData();
      }
    }
    // None of these is a value refused: no entry but a missing target is reported.
    EXPECT_EQ(takeReports(), c.reports);
  }
}

} // namespace
} // namespace OvK4Testing
