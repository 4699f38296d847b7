/*
 * Checks the token text that field values, URLs, rays and boxes take in a stream, and what comes
 * back when that text is read. The fixture starts the field manager before each test and stops it
 * afterwards, so types are looked up in state that the whole test shares. Most field tests go
 * through one helper that writes a field, compares the text, reads it into a new field and checks
 * that no token is mismatched or left over. The others drive a token stream themselves, either
 * because they start from hand-written text or because they look at the stream between steps.
 * Hand-written inputs often end in an extra token, which shows where reading stopped.
 */
#include "OvProbeObject.h"
#include "OvTokenStream.h"

#include "ObjectPackage/OvFieldManager.h"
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
#include "ObjectPackage/OvException.h"
#include "ObjectPackage/OvExceptionHandler.h"
#include "ObjectPackage/OvURL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace OvFoundation {
namespace {

// Answers false for every exception and prints or records nothing itself, so the tests judge
// results by values and by the stream's mismatch count.
class OvSilentExceptionHandler : public OvExceptionHandler
{
public:
  bool accept(OvException*) override { return false; }
};

class OvFieldStreamTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The handler goes in before the field manager starts and comes out after it stops, so it is
    // in place for both calls.
    OvException::setDefaultExceptionHandler(new OvSilentExceptionHandler);
    OvFieldManager::initializeClass();
  }

  void TearDown() override
  {
    OvFieldManager::finalizeClass();
    OvException::setDefaultExceptionHandler(nullptr);
  }

  // Writes the field, checks the tokens and reads them back into a new field.
  OvField roundTrip(const OvField& field, const std::string& expectedTokens)
  {
    OvTokenStream stream;
    stream << field;
    // The text is compared before reading, because reading moves through the tokens of the same
    // stream.
    EXPECT_EQ(stream.getText(), expectedTokens);
    OvField read;
    stream >> read;
    EXPECT_EQ(stream.mMismatches, 0u) << expectedTokens;
    // A reader that stops early can still give a right-looking value; the tokens left behind would
    // then be taken as the start of the next item.
    EXPECT_EQ(stream.peek(), "") << "not all tokens were read: " << expectedTokens;
    return read;
  }

  // Builds the full text of a field that has a value: "OvCharField" and "c:x" give
  // "<FieldIdentifier q:OvCharField > <FieldValue c:x >". The space before each closing mark is
  // part of the expected text.
  static std::string fieldTokens(const std::string& identifier, const std::string& value)
  {
    return "<FieldIdentifier q:" + identifier + " > <FieldValue " + value + " >";
  }
};

// Each item differs from the others, so a swap of the indices shows: (1, 2) holds 12 and (2, 1)
// holds 21. The expected text lists them with the first index changing slowest.
OvMat3<double> makeMat3()
{
  OvMat3<double> m;
  for (unsigned i = 0; i < 3; ++i)
    for (unsigned j = 0; j < 3; ++j)
      m(i, j) = 10.0 * i + j;
  return m;
}

// Same numbering as the 3x3 matrix, up to 33 at (3, 3). That last item is written as a plain f:33,
// unlike the one of the identity matrix, which carries a flag.
OvMat4<float> makeMat4()
{
  OvMat4<float> m;
  for (unsigned i = 0; i < 4; ++i)
    for (unsigned j = 0; j < 4; ++j)
      m(i, j) = 10.0f * i + j;
  return m;
}

TEST_F(OvFieldStreamTest, everyBuiltInTypeWritesItsFormAndReadsBack)
{
  struct Case
  {
    std::string identifier;
    OvField field;
    std::string value;
  };
  // This is -1099511627776, whose low 32 bits are all zero: a path that narrowed it to 32 bits
  // would give 0 instead of a value that looks nearly right.
  const int64_t big = -(int64_t(1) << 40);
  // The unsigned values lie beyond the signed range of the same width, so a wrong signedness
  // changes the text: 200 would become -56, 65000 would become -536 and 4000000000 would become
  // -294967296. Rectangles are two groups side by side, while way points have an outer pair of
  // parentheses around theirs.
  const std::vector<Case> cases = {
      {"OvCharField", OvField('x'), "c:x"},
      {"OvByteField", OvField(static_cast<unsigned char>(200)), "uc:200"},
      {"OvInt16Field", OvField(static_cast<short>(-3)), "s:-3"},
      {"OvUInt16Field", OvField(static_cast<uint16_t>(65000)), "us:65000"},
      {"OvInt32Field", OvField(-70000), "i:-70000"},
      {"OvUInt32Field", OvField(4000000000u), "u:4000000000"},
      {"OvInt64Field", OvField(big), "ll:-1099511627776"},
      {"OvUInt64Field", OvField(std::numeric_limits<uint64_t>::max()), "ull:18446744073709551615"},
      {"OvBooleanField", OvField(true), "b:1"},
      {"OvFloatField", OvField(1.5f), "f:1.5"},
      {"OvDoubleField", OvField(0.1), "d:0.1"},
      {"OvVec2fField", OvField(OvVec2<float>(1.0f, -2.5f)), "( f:1 , f:-2.5 )"},
      {"OvVec2dField", OvField(OvVec2<double>(3.0, 4.0)), "( d:3 , d:4 )"},
      {"OvVec2iField", OvField(OvVec2<int>(5, -6)), "( i:5 , i:-6 )"},
      {"OvVec2i64Field", OvField(OvVec2<int64_t>(big, 7)), "( ll:-1099511627776 , ll:7 )"},
      {"OvVec3fField", OvField(OvVec3<float>(1.0f, 2.0f, 3.0f)), "( f:1 , f:2 , f:3 )"},
      {"OvVec3dField", OvField(OvVec3<double>(0.5, 0.25, -1.0)), "( d:0.5 , d:0.25 , d:-1 )"},
      {"OvVec3iField", OvField(OvVec3<int>(1, 2, 3)), "( i:1 , i:2 , i:3 )"},
      {"OvVec3i64Field", OvField(OvVec3<int64_t>(1, big, 3)), "( ll:1 , ll:-1099511627776 , ll:3 )"},
      {"OvQuatfField", OvField(OvQuat<float>(1.0f, 2.0f, 3.0f, 4.0f)), "( f:1 , f:2 , f:3 , f:4 )"},
      {"OvQuatdField", OvField(OvQuat<double>(0.0, 0.0, 0.0, 1.0)), "( d:0 , d:0 , d:0 , d:1 )"},
      {"OvRectfField", OvField(OvRect<float>(1.0f, 2.0f, 3.0f, 4.0f)), "( f:1 , f:2 ) , ( f:3 , f:4 )"},
      {"OvRectdField", OvField(OvRect<double>(-1.0, 2.0, 30.0, 40.0)), "( d:-1 , d:2 ) , ( d:30 , d:40 )"},
      {"OvRectiField", OvField(OvRect<int>(1, 2, 3, 4)), "( i:1 , i:2 ) , ( i:3 , i:4 )"},
      {"OvRecti64Field", OvField(OvRect<int64_t>(big, 2, 3, 4)), "( ll:-1099511627776 , ll:2 ) , ( ll:3 , ll:4 )"},
      {"OvMat3dField", OvField(makeMat3()), "( d:0 , d:1 , d:2 , d:10 , d:11 , d:12 , d:20 , d:21 , d:22 )"},
      {"OvMat4fField", OvField(makeMat4()),
       "( f:0 , f:1 , f:2 , f:3 , f:10 , f:11 , f:12 , f:13 , f:20 , f:21 , f:22 , f:23 , f:30 , f:31 , f:32 , "
       "f:33 )"},
      {"OvWayPointfField",
       OvField(OvWayPoint<float>(OvVec3<float>(1.0f, 2.0f, 3.0f), 0.5f, OvVec3<float>(0.0f, 0.0f, 1.0f))),
       "( ( f:1 , f:2 , f:3 ) , f:0.5 , ( f:0 , f:0 , f:1 ) )"},
      {"OvWayPointdField", OvField(OvWayPoint<double>()), "( ( d:0 , d:0 , d:0 ) , d:1 , ( d:0 , d:0 , d:0 ) )"},
      {"OvColorField", OvField(OvColor(0.25f, 0.5f, 0.75f, 1.0f)), "color:0.25/0.5/0.75/1"},
      {"OvUrlField", OvField(OvURL("http://example.com/dir/file.koa")), "q:http://example.com/dir/file.koa"},
      {"OvStringField", OvField(std::string("hello")), "q:hello"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    const OvField read = roundTrip(c.field, fieldTokens(c.identifier, c.value));
    // The identifier is checked apart from the value, so a field that came back with another type
    // is noticed by name.
    EXPECT_EQ(OvFieldManager::get().getIdentifier(read), c.identifier);
    EXPECT_TRUE(read == c.field);
  }
}

TEST_F(OvFieldStreamTest, aMatrixReadBackIsFlaggedNeitherIdentityNorRotationUnlessItIsTheIdentity)
{
  // The 3x3 reader stores through the writable access even for the identity.
  const OvField mat3 = roundTrip(
      OvField(OvMat3<float>()), fieldTokens("OvMat3fField", "( f:1 , f:0 , f:0 , f:0 , f:1 , f:0 , f:0 , f:0 , f:1 )"));
  // The items read are those of an identity matrix, yet the flag is expected to be off: it does
  // not follow from the values alone.
  EXPECT_FALSE(mat3.getValue<OvMat3<float>>().isIdentity());

  // The identity 4x4 is a rotation: its flag travels in the lowest bit of m(3, 3) and is
  // dropped again on reading. The written field keeps its own matrix as it was.
  const OvField identity{OvMat4<float>()};
  OvTokenStream stream;
  stream << identity;
  const std::string one = "f:1";
  const std::string zero = "f:0";
  // Setting the lowest bit of the float 1 gives 1 + 2^-23, about 1.00000012, which is written as
  // 1.0000001. The other fifteen items are plain ones and zeros.
  const std::string expected = "( " + one + " , " + zero + " , " + zero + " , " + zero + " , " + zero + " , " + one +
                               " , " + zero + " , " + zero + " , " + zero + " , " + zero + " , " + one + " , " + zero +
                               " , " + zero + " , " + zero + " , " + zero + " , f:1.0000001 )";
  EXPECT_EQ(stream.getText(), fieldTokens("OvMat4fField", expected));
  // The copy leaves the field untouched. The write stores the zero that is already there, so only
  // a side effect of the writable access could change the matrix, and (3, 3) must be exactly 1 and
  // not 1.0000001.
  OvMat4<float> kept = identity.getValue<OvMat4<float>>();
  kept(0, 1) = 0.0f;
  EXPECT_EQ(kept(3, 3), 1.0f);
  OvField read;
  stream >> read;
  EXPECT_EQ(stream.mMismatches, 0u);
  const OvMat4<float>& matrix = read.getValue<OvMat4<float>>();
  EXPECT_EQ(matrix(3, 3), 1.0f);
  EXPECT_TRUE(matrix.isIdentity());
  // The rotation flag is expected to be lost on the way although the matrix is still recognised as
  // the identity.
  EXPECT_FALSE(matrix.isRotation());
}

TEST_F(OvFieldStreamTest, fieldsWithoutAValueToWriteCarryOnlyTheirIdentifier)
{
  // Declared inside the test and never added to the field manager, so it has no identifier of its
  // own.
  struct Unregistered
  {
    int value;
  };
  struct Case
  {
    const char* name;
    OvField field;
    std::string tokens;
  };
  const std::vector<Case> cases = {
      {"empty field", OvField(), "<FieldIdentifier q:EmptyField >"},
      {"unknown type", OvField(Unregistered{3}), "<FieldIdentifier q:NonSerializableField >"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OvField read = roundTrip(c.field, c.tokens);
    // The unregistered value is lost for good: its 3 appears nowhere in the tokens, so both cases
    // come back as an empty field.
    EXPECT_TRUE(read.isEmpty());
  }
}

TEST_F(OvFieldStreamTest, aValueWithoutAUsableIdentifierIsSkippedAndReadingGoesOn)
{
  // The nested input has a closing mark inside the value: skipping must match the marks in pairs,
  // as stopping at the first one would leave "i:2 >" in the way. The last two inputs have no
  // identifier; in the very last there is nothing to skip and the token must stay unread.
  const std::vector<std::string> inputs = {
      "<FieldIdentifier q:NoSuchField > <FieldValue ( f:1 , f:2 ) > q:next",
      "<FieldIdentifier q:EmptyField > <FieldValue <Nested i:1 > i:2 > q:next",
      "<FieldIdentifier q:NonSerializableField > <FieldValue d:1 > q:next",
      "<FieldValue i:4 > q:next",
      "q:next",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    OvTokenStream stream;
    stream.setText(input);
    OvField read;
    stream >> read;
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(stream.peek(), "q:next");
    // Skipping an unusable value is not counted as a mismatch.
    EXPECT_EQ(stream.mMismatches, 0u);
  }
}

// The identifier alone is enough to make the field take its type. The time of 1 is that of a
// default way point, the same as the d:1 written for the default double one above.
TEST_F(OvFieldStreamTest, aKnownTypeWithoutAValueHoldsItsDefaultValue)
{
  OvTokenStream stream;
  stream.setText("<FieldIdentifier q:OvWayPointfField > q:next");
  OvField read;
  stream >> read;
  EXPECT_EQ(OvFieldManager::get().getIdentifier(read), "OvWayPointfField");
  EXPECT_EQ(read.getValue<OvWayPoint<float>>().time, 1.0f);
  EXPECT_EQ(stream.peek(), "q:next");
}

TEST_F(OvFieldStreamTest, anObjectFieldGoesThroughTheStreamsObjectWritingAndCreation)
{
  // Both objects are declared before the stream and the fields, so they are destroyed after them
  // and the pointers stay valid throughout.
  OvProbeObject writtenObject;
  OvProbeObject createdObject;
  OvObject* written = &writtenObject;
  OvObject* created = &createdObject;

  OvTokenStream stream;
  // The object to hand out is queued before reading. It differs from the written one, so the check
  // on the first field proves that the pointer comes from the stream's creation and not from the
  // original. One entry is enough, since the null field creates nothing.
  stream.mCreatedObjects.push_back(created);
  stream << OvField(written) << OvField(static_cast<OvObject*>(nullptr));
  EXPECT_EQ(stream.getText(), fieldTokens("OvObjectField", "obj:1") + " " + fieldTokens("OvObjectField", "null"));
  // Only the real object is recorded as written; the null pointer becomes the word null and leaves
  // no entry.
  ASSERT_EQ(stream.mWrittenObjects.size(), 1u);
  EXPECT_EQ(stream.mWrittenObjects[0], written);

  OvField first;
  OvField second;
  stream >> first >> second;
  EXPECT_EQ(OvFieldManager::get().getIdentifier(first), "OvObjectField");
  EXPECT_EQ(first.toOvObject(), created);
  EXPECT_EQ(OvFieldManager::get().getIdentifier(second), "OvObjectField");
  EXPECT_EQ(second.toOvObject(), nullptr);
  EXPECT_EQ(stream.mMismatches, 0u);
}

// The fixed underlying type makes 7 a valid value of the enumeration even though no enumerator has
// it, and it is why that value is written with the u prefix.
enum OvTestMode : uint32_t
{
  eFirstMode,
  eSecondMode,
  eThirdMode
};
// Indexed by the enumerator's value, so the order must follow the enumeration: eSecondMode is 1
// and gives "second". The count passed at registration must match the length of this array.
const char* gTestModeNames[] = {"first", "second", "third"};

TEST_F(OvFieldStreamTest, enumerationsTravelByNameAndValuesWithoutANameByNumber)
{
  // Registration has to come before the first write; a type the manager does not know would be
  // written as NonSerializableField.
  OvFieldManager::get().addEnumerationType<OvTestMode>("OvTestModeField", 3, gTestModeNames);
  const OvField named = roundTrip(OvField(eSecondMode), fieldTokens("OvTestModeField", "enum:second"));
  EXPECT_EQ(named.getValue<OvTestMode>(), eSecondMode);

  // A value beyond the names would make a text encoding read past the name list.
  OvTokenStream stream;
  // With three names the valid indices are 0 to 2, so 7 goes out as a number. Only the writing is
  // checked here.
  stream << OvField(static_cast<OvTestMode>(7));
  EXPECT_EQ(stream.getText(), fieldTokens("OvTestModeField", "u:7"));
}

TEST_F(OvFieldStreamTest, aFloatItemThatIsNotANumberReadsBack)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  OvTokenStream stream;
  stream << OvField(OvVec2<float>(nan, 2.0f));
  OvField read;
  stream >> read;
  // NaN is not equal to itself, so it needs isnan instead of a comparison. The check of y then
  // shows that reading continued correctly after it.
  EXPECT_TRUE(std::isnan(read.getValue<OvVec2<float>>().x));
  EXPECT_EQ(read.getValue<OvVec2<float>>().y, 2.0f);
}

TEST_F(OvFieldStreamTest, aURLIsOneQuotedStringReadAsAFullURL)
{
  OvTokenStream stream;
  const OvURL url("ftp://user@host:2121/a/b.txt");
  // The URL is written directly and not as a field, so there is no identifier or value group
  // around it.
  stream << url;
  EXPECT_EQ(stream.getText(), "q:" + url.toString());
  OvURL read;
  stream >> read;
  EXPECT_TRUE(read == url);
  EXPECT_EQ(read.getScheme(), "ftp");
}

TEST_F(OvFieldStreamTest, aRayIsOriginThenDirectionAndReadsBackWithAUnitDirection)
{
  OvTokenStream written;
  written << OvRay<float>(OvVec3<float>(1.0f, 2.0f, 3.0f), OvVec3<float>(0.0f, 0.0f, 5.0f));
  // The direction was given with length 5 and is already of unit length in the text.
  EXPECT_EQ(written.getText(), "( f:1 , f:2 , f:3 ) , ( f:0 , f:0 , f:1 )");

  struct Case
  {
    std::string direction;
    OvVec3<double> expected;
  };
  // The zero direction must stay zero instead of being divided by its length. For (3, 0, -4) the
  // length is 5, and the expected items are products with 1/5 on purpose: in double, 3 * (1 / 5)
  // is 0.6000000000000001 while 3 / 5 is 0.6.
  const std::vector<Case> cases = {
      {"( d:0 , d:0 , d:2 )", OvVec3<double>(0.0, 0.0, 1.0)},
      {"( d:0 , d:0 , d:0 )", OvVec3<double>(0.0, 0.0, 0.0)},
      {"( d:3 , d:0 , d:-4 )", OvVec3<double>(3.0 * (1.0 / 5.0), 0.0, -4.0 * (1.0 / 5.0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    OvTokenStream stream;
    // The text is written by hand because a ray built in code would already put a unit direction
    // in it.
    stream.setText("( d:1 , d:2 , d:3 ) , " + c.direction);
    OvRay<double> ray;
    stream >> ray;
    EXPECT_EQ(stream.mMismatches, 0u);
    EXPECT_EQ(ray.getOrigin(), OvVec3<double>(1.0, 2.0, 3.0));
    EXPECT_EQ(ray.getDirection(), c.expected);
  }
}

TEST_F(OvFieldStreamTest, aBoxIsCentreThenSizeAndItsNullStateDoesNotSurvive)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  OvBox<float> null(OvVec3<float>(1.0f, 2.0f, 3.0f), OvVec3<float>(4.0f, 5.0f, 6.0f));
  // The null box keeps its centre but is written with a size of zero, which reads back as a finite
  // box with no extent.
  null.setNull();
  OvBox<float> infinite(OvVec3<float>(1.0f, 2.0f, 3.0f), OvVec3<float>(1.0f, 1.0f, 1.0f));
  // The size of 1 given above does not reach the text: an infinite box is written with -1 in each
  // size item, and that is what makes it infinite again on reading.
  infinite.setInfinite();
  const OvBox<float> finite(OvVec3<float>(-1.0f, 0.0f, 1.0f), OvVec3<float>(2.0f, 3.0f, 4.0f));
  OvBox<float> notANumber(OvVec3<float>(0.0f, 0.0f, 0.0f), OvVec3<float>(1.0f, 1.0f, 1.0f));
  notANumber.setSize(OvVec3<float>(1.0f, nan, 1.0f));
  struct Case
  {
    const char* name;
    // A reference, so the boxes above must outlive the list of cases.
    const OvBox<float>& box;
    std::string tokens;
    // The state and size expected after reading, which for the null box is not the state it was
    // written with.
    OvVolumeState state;
    OvVec3<float> size;
  };
  const std::vector<Case> cases = {
      {"null", null, "( f:1 , f:2 , f:3 ) , ( f:0 , f:0 , f:0 )", eFinite, OvVec3<float>(0.0f, 0.0f, 0.0f)},
      {"infinite", infinite, "( f:1 , f:2 , f:3 ) , ( f:-1 , f:-1 , f:-1 )", eInfinite,
       OvVec3<float>(-1.0f, -1.0f, -1.0f)},
      {"finite", finite, "( f:-1 , f:0 , f:1 ) , ( f:2 , f:3 , f:4 )", eFinite, OvVec3<float>(2.0f, 3.0f, 4.0f)},
      {"not a number", notANumber, "( f:0 , f:0 , f:0 ) , ( f:1 , f:nan , f:1 )", eFinite,
       OvVec3<float>(1.0f, nan, 1.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvTokenStream stream;
    stream << c.box;
    EXPECT_EQ(stream.getText(), c.tokens);
    OvBox<float> read;
    stream >> read;
    EXPECT_EQ(stream.mMismatches, 0u);
    EXPECT_EQ(read.getState(), c.state);
    EXPECT_EQ(read.getCenter(), c.box.getCenter());
    EXPECT_EQ(read.getSize().x, c.size.x);
    // Only y holds NaN in these cases. Both sides must agree on being NaN first, and the values
    // are compared only when they are numbers.
    EXPECT_EQ(std::isnan(read.getSize().y), std::isnan(c.size.y));
    if (!std::isnan(c.size.y)) {
      EXPECT_EQ(read.getSize().y, c.size.y);
    }
    EXPECT_EQ(read.getSize().z, c.size.z);
  }
}

TEST_F(OvFieldStreamTest, rayAndBoxFieldsUseTheirForms)
{
  // Both types are looked up by their type information, and the test is skipped unless both are
  // registered under these names, since the round trips below depend on them.
  if (OvFieldManager::get().getIdentifier(typeid(OvRay<double>)) != "OvRaydField" ||
      OvFieldManager::get().getIdentifier(typeid(OvBox<double>)) != "OvBoxdField")
    GTEST_SKIP() << "ray and box fields are not registered";
  // The direction is already of unit length, so the text shows the same numbers that were passed
  // in.
  const OvField ray = roundTrip(OvField(OvRay<double>(OvVec3<double>(1.0, 2.0, 3.0), OvVec3<double>(0.0, 1.0, 0.0))),
                                fieldTokens("OvRaydField", "( d:1 , d:2 , d:3 ) , ( d:0 , d:1 , d:0 )"));
  EXPECT_EQ(ray.getValue<OvRay<double>>().getDirection(), OvVec3<double>(0.0, 1.0, 0.0));
  const OvField box = roundTrip(OvField(OvBox<double>(OvVec3<double>(1.0, 2.0, 3.0), OvVec3<double>(4.0, 5.0, 6.0))),
                                fieldTokens("OvBoxdField", "( d:1 , d:2 , d:3 ) , ( d:4 , d:5 , d:6 )"));
  EXPECT_EQ(box.getValue<OvBox<double>>().getSize(), OvVec3<double>(4.0, 5.0, 6.0));
  EXPECT_EQ(box.getValue<OvBox<double>>().getState(), eFinite);
}

} // namespace
} // namespace OvFoundation
