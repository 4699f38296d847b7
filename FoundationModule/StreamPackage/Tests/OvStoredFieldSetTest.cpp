#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "OvObjectFileFormats.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvRect.h"
#include "MathPackage/OvVec2.h"
#include "MathPackage/OvVec3.h"
#include "MathPackage/OvWayPoint.h"
#include "ObjectPackage/OvDynamicObject.h"
#include "ObjectPackage/OvException.h"
#include "OvStartedFoundationTest.h"
#include "ObjectPackage/OvVersion.h"
#include "StreamPackage/OvFieldSet.h"
#include "SystemPackage/OvDate.h"
#include "SystemPackage/OvDateTime.h"
#include "SystemPackage/OvTime.h"
#include "AnimationPackage/OvActivationState.h"
#include "AnimationPackage/OvEasingEnums.h"
#include "FoundationTypesPackage/OvFoundationLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

// Field sets as a codec keeps its configuration in an object file: every built-in value type
// under names of any text, whole files and files cut short.
namespace OvStoredFieldSetTest {

using namespace OvFoundation;

struct Parameter
{
  std::string mName;
  OvField mValue;
};

std::vector<Parameter> everyKindOfParameter()
{
  using Int64Limits = std::numeric_limits<int64_t>;
  OvMat4<double> matrix;
  for (unsigned row = 0; row < 4; ++row)
    for (unsigned column = 0; column < 4; ++column)
      matrix(row, column) = 0.25 * row - 3.0 * column + 1e-300;
  OvMat3<float> small;
  small(1, 2) = -std::numeric_limits<float>::denorm_min();
  return {
      {"char", OvField('"')},
      {"byte", OvField(static_cast<unsigned char>(255))},
      {"int16", OvField(std::numeric_limits<short>::min())},
      {"uint16", OvField(std::numeric_limits<uint16_t>::max())},
      {"int32", OvField(std::numeric_limits<int>::min())},
      {"uint32", OvField(std::numeric_limits<unsigned int>::max())},
      {"int64", OvField(Int64Limits::min())},
      {"uint64", OvField(std::numeric_limits<uint64_t>::max())},
      {"boolean", OvField(true)},
      {"float", OvField(-std::numeric_limits<float>::denorm_min())},
      {"double", OvField(-std::numeric_limits<double>::max())},
      {"minus zero", OvField(-0.0)},
      {"infinity", OvField(-std::numeric_limits<double>::infinity())},
      {"vec2f", OvField(OvVec2<float>(0.1f, -1e30f))},
      {"vec2d", OvField(OvVec2<double>(1.0 / 3.0, 1e-310))},
      {"vec2i", OvField(OvVec2<int>(std::numeric_limits<int>::max(), -1))},
      {"vec2i64", OvField(OvVec2<int64_t>(Int64Limits::max(), Int64Limits::min()))},
      {"vec3f", OvField(OvVec3<float>(1.0f, 2.0f, 3.5f))},
      {"vec3d", OvField(OvVec3<double>(0.1, 0.2, 0.3))},
      {"vec3i", OvField(OvVec3<int>(-7, 0, 7))},
      {"vec3i64", OvField(OvVec3<int64_t>(int64_t(9007199254740993), 0, -1))},
      {"quatf", OvField(OvQuat<float>(0.5f, -0.5f, 0.5f, -0.5f))},
      {"quatd", OvField(OvQuat<double>(0.1, 0.2, 0.3, 0.4))},
      {"rectf", OvField(OvRect<float>(1.0f, 2.0f, 3.0f, 4.0f))},
      {"rectd", OvField(OvRect<double>(-1.0, -2.0, 1e300, 0.5))},
      {"recti", OvField(OvRect<int>(1, 2, 3, 4))},
      {"recti64", OvField(OvRect<int64_t>(Int64Limits::min(), 1, 2, Int64Limits::max()))},
      {"rayf", OvField(OvRay<float>(OvVec3<float>(1.0f, 2.0f, 3.0f), OvVec3<float>(0.0f, 1.0f, 0.0f)))},
      {"rayd", OvField(OvRay<double>(OvVec3<double>(0.1, 0.2, 0.3), OvVec3<double>(0.0, 0.0, -1.0)))},
      {"mat3f", OvField(small)},
      {"mat3d", OvField(OvMat3<double>())},
      {"mat4f", OvField(OvMat4<float>())},
      {"mat4d", OvField(matrix)},
      {"boxf", OvField(OvBox<float>(OvVec3<float>(1.0f, 2.0f, 3.0f), OvVec3<float>(4.0f, 5.0f, 6.0f)))},
      {"boxd", OvField(OvBox<double>(OvVec3<double>(0.1, 0.2, 0.3), OvVec3<double>(1e-300, 2.0, 1e300)))},
      {"waypointf", OvField(OvWayPoint<float>(OvVec3<float>(1.0f, 2.0f, 3.0f), 0.5f, OvVec3<float>(0.0f, 0.0f, 1.0f)))},
      {"waypointd", OvField(OvWayPoint<double>(OvVec3<double>(0.1, 1.0 / 3.0, -1e-310), 2.0 / 3.0,
                                               OvVec3<double>(-0.5, 1e300, 7.0)))},
      {"colour", OvField(OvColor(0.1f, 0.2f, 0.3f, 0.4f))},
      {"url", OvField(OvURL("file:///tmp/a b/caf\xc3\xa9.koa"))},
      {"string", OvField(std::string("a \"quoted\" \\ text\twith\na line feed and \xf0\x9f\x98\x80"))},
      {"empty string", OvField(std::string())},
      {"long string", OvField(std::string(70000, 'y') + "end")},
      {"no object", OvField(static_cast<OvObject*>(nullptr))},
      // Types the libraries register after the built-in ones.
      {"enumerator", OvField(OvEasingEnums::eBack)},
      {"enumerator of another enumeration", OvField(eDefaultActivation)},
      {"enumeration value without a name",
       OvField(static_cast<OvEasingEnums::OvEasingFunction>(OvEasingEnums::eNbEasingFunctions + 3))},
      {"time", OvField(OvTime(3725.1234567890123))},
      {"date", OvField(OvDate(2027, 1, 3))},
      {"date and time", OvField(OvDateTime(2026, 12, 31, 23, 59, 59, 999))},
      {"version", OvField(OvVersion(255, 0, 65535, 1))},
      // Names of any text.
      {"", OvField(1)},
      {" ", OvField(2)},
      {"  two blanks at either end  ", OvField(3)},
      {"a \"quoted\" name", OvField(4)},
      {"back\\slash\\", OvField(5)},
      {"tab\tand\nline feed", OvField(6)},
      {"</name>\n</array>", OvField(7)},
      {"&lt;&amp;<>", OvField(8)},
      {"\xce\xb1\xce\xb2\xce\xb3 \xe4\xb8\xad \xf0\x9d\x84\x9e", OvField(9)},
      {std::string(5000, 'n'), OvField(10)},
  };
}

class OvStoredFieldSetTest : public Testing::OvStartedFoundationTest
{
protected:
  OvStoredFieldSetTest()
    : OvStartedFoundationTest(256)
  {
  }

  void SetUp() override
  {
    OvStartedFoundationTest::SetUp();
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-fieldset-XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mFolder = pattern;
  }

  void TearDown() override
  {
    OvStartedFoundationTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

  static OvFieldSet* makeSet(const std::vector<Parameter>& parameters)
  {
    OvFieldSet* set = new OvFieldSet;
    set->setName("configuration");
    for (const Parameter& parameter : parameters)
      set->pushParameter(parameter.mName, parameter.mValue);
    return set;
  }

  // The set written in that format and read back, its roots in read; null, the test failed,
  // when the roots read are not that one set.
  const OvFieldSet* readBackOne(const Testing::OvObjectFileFormat& format, OvFieldSet* written,
                                std::vector<OvObject*>& read) const
  {
    std::string failure;
    if (!Testing::roundTrip(format, {written}, mFolder, read, failure)) {
      ADD_FAILURE() << failure;
      return nullptr;
    }
    if (read.size() != 1u) {
      ADD_FAILURE() << read.size() << " roots read back";
      return nullptr;
    }
    return OvFieldSet::cast(read[0]);
  }

  std::string mFolder;
};

// A set of every built-in value type, under names that hold what the encodings escape or
// delimit, comes back with every parameter, its type and its value, in every format.
TEST_F(OvStoredFieldSetTest, everyValueTypeUnderNamesOfAnyTextComesBackInEveryFormat)
{
  const std::vector<Parameter> parameters = everyKindOfParameter();
  std::unique_ptr<OvFieldSet, void (*)(OvFieldSet*)> written(makeSet(parameters),
                                                             [](OvFieldSet* set) { set->destroy(); });
  ASSERT_EQ(written->getNbParameters(), parameters.size());
  for (const Testing::OvObjectFileFormat& format : Testing::allObjectFileFormats()) {
    SCOPED_TRACE(format.mName);
    std::vector<OvObject*> read;
    const OvFieldSet* set = readBackOne(format, written.get(), read);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getNbParameters(), parameters.size());
    for (const Parameter& parameter : parameters) {
      SCOPED_TRACE(parameter.mName.substr(0, 40));
      const OvField* value = set->getValue(parameter.mName);
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(OvFieldManager::get().getIdentifier(*value), OvFieldManager::get().getIdentifier(parameter.mValue));
      EXPECT_TRUE(*value == parameter.mValue) << value->toString(nullptr, 17).substr(0, 200) << " instead of "
                                              << parameter.mValue.toString(nullptr, 17).substr(0, 200);
    }
    EXPECT_EQ(mReports.take(), std::vector<std::string>{});
    Testing::destroyRoots(read);
  }
}

// Objects held by parameters stay shared: a set that holds itself, a set that holds another
// root and a parameter of no object come back as the same objects in every format.
TEST_F(OvStoredFieldSetTest, objectParametersComeBackSharedAndCyclesClosedInEveryFormat)
{
  OvFieldSet* first = makeSet({{"count", OvField(3)}});
  OvFieldSet* second = makeSet({{"other", OvField(static_cast<OvObject*>(first))}});
  first->pushParameter("self", OvField(static_cast<OvObject*>(first)));
  first->pushParameter("next", OvField(static_cast<OvObject*>(second)));
  first->pushParameter("none", OvField(static_cast<OvObject*>(nullptr)));
  for (const Testing::OvObjectFileFormat& format : Testing::allObjectFileFormats()) {
    SCOPED_TRACE(format.mName);
    std::vector<OvObject*> read;
    std::string failure;
    ASSERT_TRUE(Testing::roundTrip(format, {first, second}, mFolder, read, failure)) << failure;
    ASSERT_EQ(read.size(), 2u);
    const OvFieldSet* readFirst = OvFieldSet::cast(read[0]);
    const OvFieldSet* readSecond = OvFieldSet::cast(read[1]);
    ASSERT_NE(readFirst, nullptr);
    ASSERT_NE(readSecond, nullptr);
    ASSERT_EQ(readFirst->getNbParameters(), 4u);
    EXPECT_EQ(readFirst->getValueAsInt("count"), 3);
    EXPECT_EQ(readFirst->getValue("self")->toOvObject(), readFirst);
    EXPECT_EQ(readFirst->getValue("next")->toOvObject(), readSecond);
    const OvField* none = readFirst->getValue("none");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(OvFieldManager::get().getIdentifier(*none), "OvObjectField");
    EXPECT_EQ(none->toOvObject(), nullptr);
    ASSERT_EQ(readSecond->getNbParameters(), 1u);
    EXPECT_EQ(readSecond->getValue("other")->toOvObject(), readFirst);
    EXPECT_EQ(mReports.take(), std::vector<std::string>{});
    Testing::destroyRoots(read);
  }
  second->destroy();
  first->destroy();
}

// Strings that hold NUL characters come back whole from the text formats; the binary one,
// whose strings end at a NUL, keeps what stands before it and says so.
TEST_F(OvStoredFieldSetTest, stringsWithNulCharactersComeBackWholeFromTheTextFormats)
{
  std::string everyByte;
  for (int code = 0; code < 256; ++code)
    everyByte += static_cast<char>(code);
  const std::vector<std::string> texts = {std::string("a\0b", 3), std::string(1, '\0'), everyByte,
                                          std::string("\0\0end", 5)};
  for (const std::string& text : texts) {
    std::unique_ptr<OvFieldSet, void (*)(OvFieldSet*)> written(
        makeSet({{"text", OvField(text)}, {"after", OvField(7)}}), [](OvFieldSet* set) { set->destroy(); });
    for (const Testing::OvObjectFileFormat& format : Testing::allObjectFileFormats()) {
      SCOPED_TRACE(format.mName);
      std::vector<OvObject*> read;
      const OvFieldSet* set = readBackOne(format, written.get(), read);
      ASSERT_NE(set, nullptr);
      const bool binary = std::string(format.mName).find("binary") != std::string::npos;
      const std::string expected = binary ? text.substr(0, text.find('\0')) : text;
      EXPECT_EQ(set->getValueAsString("text"), expected);
      EXPECT_EQ(set->getValueAsInt("after"), 7);
      const std::vector<std::string> reports = mReports.take();
      EXPECT_EQ(reports.empty(), !binary) << (reports.empty() ? std::string() : reports.front());
      Testing::destroyRoots(read);
    }
  }
}

// The last element of the 4x4 matrix a field holds, once an edit of another element has
// dropped the matrix's marks.
double lastElementAfterAnEdit(const OvField& field)
{
  if (field.getRTTIType() == typeid(OvMat4<double>)) {
    OvMat4<double> matrix = field.getValue<OvMat4<double>>();
    matrix(0, 1) = 0.0;
    return matrix(3, 3);
  }
  if (field.getRTTIType() == typeid(OvMat4<float>)) {
    OvMat4<float> matrix = field.getValue<OvMat4<float>>();
    matrix(0, 1) = 0.0f;
    return matrix(3, 3);
  }
  ADD_FAILURE() << "not a 4x4 matrix";
  return 0.0;
}

// Saving changes nothing of what is saved: a matrix known to be a rotation goes into the file
// with that mark in the lowest bit of its last element, but the matrix a parameter or a
// dynamic attribute holds keeps its elements, as a later edit of the matrix shows.
TEST_F(OvStoredFieldSetTest, savingLeavesTheMatricesItWritesAsTheyWere)
{
  // The inverse of a rotation is a rotation again, marked so.
  OvMat4<float> turn;
  turn.setRotation(OvQuat<float>(0.0f, 0.0f, 0.6f, 0.8f));
  OvMat4<float> inverse;
  turn.getInverse(inverse);
  OvMat4<float> back;
  inverse.getInverse(back);
  struct Case
  {
    const char* name;
    OvField value;
  };
  const std::vector<Case> cases = {
      {"identity of doubles", OvField(OvMat4<double>())},
      {"identity of floats", OvField(OvMat4<float>())},
      {"rotation of floats", OvField(back)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OvFieldSet, void (*)(OvFieldSet*)> set(makeSet({{"frame", c.value}}),
                                                           [](OvFieldSet* held) { held->destroy(); });
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(true, "frame", c.value, false, false));
    for (const Testing::OvObjectFileFormat& format : Testing::allObjectFileFormats()) {
      SCOPED_TRACE(format.mName);
      std::vector<OvObject*> read;
      std::string failure;
      ASSERT_TRUE(Testing::roundTrip(format, {set.get(), object}, mFolder, read, failure)) << failure;
      ASSERT_EQ(read.size(), 2u);
      const OvField* held = set->getValue("frame");
      ASSERT_NE(held, nullptr);
      EXPECT_EQ(lastElementAfterAnEdit(*held), 1.0);
      EXPECT_EQ(lastElementAfterAnEdit(object->getAttributeValue("frame")), 1.0);
      EXPECT_EQ(lastElementAfterAnEdit(*OvFieldSet::cast(read[0])->getValue("frame")), 1.0);
      EXPECT_EQ(lastElementAfterAnEdit(read[1]->getAttributeValue("frame")), 1.0);
      EXPECT_EQ(mReports.take(), std::vector<std::string>{});
      Testing::destroyRoots(read);
    }
    object->destroy();
  }
}

// A value of a type the reading program does not know (one that a library not loaded there
// registered) is passed over with its value, whatever the value's form, and the parameters
// and attributes after it come back, in every encoding.
TEST_F(OvStoredFieldSetTest, aValueOfATypeTheReaderDoesNotKnowIsPassedOverAndTheRestReads)
{
  struct Case
  {
    const char* name;
    OvField value;
    const char* identifier;
  };
  const Case cases[] = {
      {"an enumerator", OvField(OvEasingEnums::eBack), "OvEasingFunctionField"},
      {"a vector", OvField(OvVec3<double>(1.0, 2.0, 3.0)), "OvVec3dField"},
      {"nested vectors", OvField(OvWayPoint<float>(OvVec3<float>(1, 2, 3), 0.5f, OvVec3<float>(4, 5, 6))),
       "OvWayPointfField"},
      {"a colour", OvField(OvColor(0.1f, 0.2f, 0.3f, 0.4f)), "OvColorField"},
      {"a number", OvField(0.25), "OvDoubleField"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The type's name in the file, changed to one that is not registered (same length, so
    // that the sizes a binary file holds stay right).
    std::string unknown = c.identifier;
    unknown.back() = 'X';
    std::unique_ptr<OvFieldSet, void (*)(OvFieldSet*)> set(
        makeSet({{"a", OvField(1)}, {"b", c.value}, {"c", OvField(std::string("after"))}}),
        [](OvFieldSet* held) { held->destroy(); });
    OvDynamicObject* object = OvDynamicObject::create();
    ASSERT_TRUE(object->addAttribute(true, "a", OvField(1), false, false));
    ASSERT_TRUE(object->addAttribute(true, "b", c.value, false, false));
    ASSERT_TRUE(object->addAttribute(true, "c", OvField(std::string("after")), false, false));
    for (const Testing::OvObjectFileFormat& format : Testing::allObjectFileFormats()) {
      if (!format.mOpen)
        continue;
      SCOPED_TRACE(format.mName);
      std::stringbuf output;
      {
        std::unique_ptr<OvStream> stream = format.mOpen(&output);
        ASSERT_TRUE(stream->save(format.mHeader, {set.get(), object}));
      }
      std::string bytes = output.str();
      const std::string quoted = "\"" + std::string(c.identifier) + "\"";
      std::size_t changed = 0;
      for (std::size_t at = bytes.find(c.identifier); at != std::string::npos; at = bytes.find(c.identifier, at + 1)) {
        // Only whole identifiers: the K3 binary form ends its strings with NUL.
        const std::size_t end = at + unknown.size();
        if (end < bytes.size() && (bytes[end] == '"' || bytes[end] == '\0')) {
          bytes.replace(at, unknown.size(), unknown);
          ++changed;
        }
      }
      ASSERT_GE(changed, 2u) << quoted;
      std::stringbuf input(bytes, std::ios_base::in);
      std::vector<OvObject*> read;
      {
        std::unique_ptr<OvStream> stream = format.mOpen(&input);
        ASSERT_TRUE(stream->load(format.mHeader, read, &OvLoadAttribute::null()));
      }
      const std::vector<std::string> reports = mReports.take();
      ASSERT_EQ(read.size(), 2u);
      const OvFieldSet* readSet = OvFieldSet::cast(read[0]);
      ASSERT_NE(readSet, nullptr);
      EXPECT_EQ(readSet->getValue("b"), nullptr);
      EXPECT_TRUE(read[1]->getAttributeValue("b").isEmpty());
      mReports.take();
      // A binary file gives values no size: the rest of the object that holds the value is
      // passed over with it, which is reported; the objects after it read in place.
      const bool binary = std::string(format.mName).find("binary") != std::string::npos;
      EXPECT_EQ(reports.empty(), !binary);
      EXPECT_EQ(readSet->getNbParameters(), binary ? 1u : 2u);
      EXPECT_EQ(readSet->getValueAsInt("a"), 1);
      // The dynamic attributes stand in the file in the other order.
      EXPECT_EQ(read[1]->getAttributeValue("c"), OvField(std::string("after")));
      if (binary) {
        EXPECT_EQ(read[1]->getAttribute("a"), nullptr);
      } else {
        EXPECT_EQ(readSet->getValueAsString("c"), "after");
        EXPECT_EQ(read[1]->getAttributeValue("a"), OvField(1));
      }
      mReports.take();
      Testing::destroyRoots(read);
    }
    object->destroy();
  }
}

// An empty set and a set of many parameters (a long "fields" array) come back whole in every
// format.
TEST_F(OvStoredFieldSetTest, emptyAndLargeSetsComeBackWholeInEveryFormat)
{
  std::vector<Parameter> built;
  for (int index = 0; index < 20000; ++index) {
    char name[16];
    std::snprintf(name, sizeof(name), "p%05d", index);
    if (index % 3 == 0)
      built.push_back({name, OvField(index)});
    else if (index % 3 == 1)
      built.push_back({name, OvField(std::string(name) + " \"text\"")});
    else
      built.push_back({name, OvField(OvVec2<double>(index / 7.0, -index))});
  }
  const std::vector<Parameter> many = built;
  const std::vector<Parameter> none;
  for (const std::vector<Parameter>* parameters : {&none, &many}) {
    const std::vector<Parameter>& stored = *parameters;
    SCOPED_TRACE(stored.size());
    std::unique_ptr<OvFieldSet, void (*)(OvFieldSet*)> written(makeSet(stored),
                                                               [](OvFieldSet* set) { set->destroy(); });
    for (const Testing::OvObjectFileFormat& format : Testing::allObjectFileFormats()) {
      SCOPED_TRACE(format.mName);
      std::vector<OvObject*> read;
      const OvFieldSet* set = readBackOne(format, written.get(), read);
      ASSERT_NE(set, nullptr);
      ASSERT_EQ(set->getNbParameters(), stored.size());
      std::size_t different = 0;
      for (const Parameter& parameter : stored) {
        const OvField* value = set->getValue(parameter.mName);
        if (value == nullptr || !(*value == parameter.mValue))
          ++different;
      }
      EXPECT_EQ(different, 0u);
      EXPECT_EQ(mReports.take(), std::vector<std::string>{});
      Testing::destroyRoots(read);
    }
  }
}

// A set file cut short anywhere either fails to load, or is reported, or gives back the whole
// set: never a set that lacks parameters or holds other values without a word.
TEST_F(OvStoredFieldSetTest, aFileCutShortIsReportedOrRefusedAndNeverReadsAsAnotherSetInSilence)
{
  const std::vector<Parameter> parameters = {
      {"count", OvField(int32_t(123456))},
      {"ratio", OvField(0.15625)},
      {"label", OvField(std::string("two words"))},
      {"position", OvField(OvVec3<double>(1.5, -2.25, 1e10))},
      {"large", OvField(int64_t(-9007199254740993))},
      {"flag", OvField(false)},
  };
  std::unique_ptr<OvFieldSet, void (*)(OvFieldSet*)> written(makeSet(parameters),
                                                             [](OvFieldSet* set) { set->destroy(); });
  for (const Testing::OvObjectFileFormat& format : Testing::allObjectFileFormats()) {
    if (!format.mOpen)
      continue;
    SCOPED_TRACE(format.mName);
    std::stringbuf output;
    {
      std::unique_ptr<OvStream> stream = format.mOpen(&output);
      ASSERT_TRUE(stream->save(format.mHeader, {written.get()}));
    }
    const std::string whole = output.str();
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      std::stringbuf input(whole.substr(0, cut), std::ios_base::in);
      std::vector<OvObject*> read;
      bool loaded = false;
      {
        std::unique_ptr<OvStream> stream = format.mOpen(&input);
        loaded = stream->load(format.mHeader, read, &OvLoadAttribute::null());
      }
      const bool reported = !mReports.take().empty();
      if (loaded && !reported) {
        std::string difference;
        const OvFieldSet* set = read.size() == 1 ? OvFieldSet::cast(read[0]) : nullptr;
        if (set == nullptr)
          difference = std::to_string(read.size()) + " roots";
        else if (set->getNbParameters() != parameters.size())
          difference = std::to_string(set->getNbParameters()) + " parameters";
        else
          for (const Parameter& parameter : parameters) {
            const OvField* value = set->getValue(parameter.mName);
            mReports.take();
            if (value == nullptr || !(*value == parameter.mValue))
              difference += " " + parameter.mName;
          }
        EXPECT_EQ(difference, "") << "cut after " << cut << " of " << whole.size() << " bytes:\n"
                                  << whole.substr(cut >= 60 ? cut - 60 : 0, 60) << "|";
      }
      Testing::destroyRoots(read);
    }
  }
}

} // namespace OvStoredFieldSetTest
