/*
 * Checks how vertex formats are named, parsed, laid out, shared and streamed, and how attribute
 * semantics get their numbers. Most tests are driven by tables: a name goes into create(), and the
 * resulting attributes are written out by describe() and compared with the expected text. Formats
 * are registered by name for the whole process, so asking again gives the same pointer, and what
 * one test creates can be met by a later one. The semantics manager is shared in the same way and
 * keeps the names added to it, so its tests count from the current number of semantics where a new
 * name matters.
 */
#include "OvResourceTestSupport.h"
#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvFieldManager.h"
#include "FieldPackage/OvHolderPtrTable.h"
#include "ObjectPackage/OvEnumerationType.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "ResourcePackage/OvVertexFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <tuple>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvVertexFormatTestCases {

using namespace OvGraphics;
using OvFoundation::OvBaseType;
using Testing::OvEncoding;

namespace {

// Adds nothing of its own: it gives the test of the field type the collected reports, because a
// refused text leaves one.
class OvSemanticFieldTest : public Testing::OvResourceReportTest
{
};

// Each attribute as its long type name, base type name, count and "n" when normalised.
std::string describe(const OvVertexFormat& format)
{
  // Built from the attributes alone and not from the format's name, so comparing it with an
  // expected text really checks the parsing. A format without attributes gives an empty text.
  std::string text;
  for (unsigned i = 0; i < format.getNbAttributes(); ++i) {
    const OvAttributeFormat& attribute = format.getAttribute(i);
    if (!text.empty())
      text += ' ';
    // The names are looked up in tables indexed by the enumeration values. Starting with a
    // std::string makes each + join text. A colour of four normalised bytes becomes
    // "Color:Bytex4n".
    text += std::string(gAttributeTypeNames[attribute.getAttributeType()]) + ":" +
            OvFoundation::gBaseTypeNames[attribute.getBaseType()] + "x" + std::to_string(attribute.getNbValues()) +
            (attribute.isNormalizationEnabled() ? "n" : "");
  }
  return text;
}

struct NameRow
{
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* label;
  const char* name;
  const char* attributes;
  uint32_t vertexSize;
  // The index of the position among the attributes, not its byte offset; -1 when the format has
  // none.
  int32_t positionId;
};

// Sizes are plain sums: "P3fC4BT02f" is 12 + 4 + 8 = 24. Digits after T and U give the unit first
// and the count last, so "U154Bn" is user 15 with four values. In "W4SP3f" the S is the base type
// of the weight, making 8 + 12 = 20, and no spare attribute appears. "P3fU172f" is a valid name,
// but user 17 does not exist and adds no bytes. Weights, matrix indices and users move behind the
// rest, so "W4fnP3f" has its position at index 0.
const NameRow gNameRows[] = {
    {"PositionNormalTexture", "P3fNfT02f", "Position:Floatx3 Normal:Floatx3 TextureCoord0:Floatx2", 32, 0},
    {"ByteColourIsNormalised", "P3fC4BT02f", "Position:Floatx3 Color:Bytex4n TextureCoord0:Floatx2", 24, 0},
    {"FloatColourIsNot", "C4f", "Color:Floatx4", 16, -1},
    {"WeightsComeAfterPositions", "W4fnP3f", "Position:Floatx3 Weight:Floatx4n", 28, 0},
    {"UsersComeLast", "P3fNfT02fU03fU13f",
     "Position:Floatx3 Normal:Floatx3 TextureCoord0:Floatx2 User0:Floatx3 User1:Floatx3", 56, 0},
    {"Empty", "", "", 0, -1},
    {"EdgeFlagIsOneBoolean", "EP2s", "EdgeFlag:Booleanx1 Position:Int16x2", 5, 1},
    {"FirstLetterWinsForBaseTypes", "P4iT13IC3L", "Position:Intx4 TextureCoord1:UIntx3 Color:UInt32x3", 40, 0},
    {"ByteCodesAreByteNotUInt8", "U154Bn", "User15:Bytex4n", 4, -1},
    {"UInt16SpareLetterInsideAWeightAddsNoSpare", "W4SP3f", "Position:Floatx3 Weight:UInt16x4", 20, 0},
    {"UsersPastFifteenAddNothing", "P3fU172f", "Position:Floatx3", 12, 0},
    {"SpareAndMatrixIndex", "S2BM4Bn", "Spare:Bytex2 MatrixIndex:Bytex4n", 6, -1},
};

class OvVertexFormatNameTest : public ::testing::TestWithParam<NameRow>
{
};

TEST_P(OvVertexFormatNameTest, ParsesTheNameIntoOrderedAttributes)
{
  const NameRow& row = GetParam();
  OvVertexFormat* format = OvVertexFormat::create(row.name);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(describe(*format), row.attributes);
  EXPECT_EQ(format->getVertexSize(), row.vertexSize);
  EXPECT_EQ(format->getPositionAttributeId(), row.positionId);
  EXPECT_EQ(format->getName(), row.name);
  // Asking again for a registered name must return the same object, not an equal one, so formats
  // can be compared by pointer.
  EXPECT_EQ(OvVertexFormat::create(row.name), format);
  // One bit for each attribute type present, at the position of its enumeration value. The order
  // and the counts of the attributes leave no trace in it.
  uint32_t activations = 0;
  for (unsigned i = 0; i < format->getNbAttributes(); ++i)
    activations |= 1u << format->getAttribute(i).getAttributeType();
  EXPECT_EQ(format->getAttributeActivations(), activations);
}

INSTANTIATE_TEST_SUITE_P(Names, OvVertexFormatNameTest, ::testing::ValuesIn(gNameRows),
                         [](const ::testing::TestParamInfo<NameRow>& info) { return std::string(info.param.label); });

TEST(OvVertexFormatTest, OffsetsFollowTheAttributesWithoutGaps)
{
  OvVertexFormat* format = OvVertexFormat::create("P3fNfT02f");
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->getAttributeOffset(OvAttributeFormat::ePosition), 0);
  EXPECT_EQ(format->getAttributeOffset(OvAttributeFormat::eNormal), 12);
  EXPECT_EQ(format->getAttributeOffset(OvAttributeFormat::eTextureCoord0), 24);
  EXPECT_EQ(format->getAttributeOffset(OvAttributeFormat::eColor), -1);
  // The identifier counts attributes while the offset counts bytes: the texture coordinates are
  // attribute 2 at byte 24. Both are -1 for an absent type.
  EXPECT_EQ(format->getAttributeId(OvAttributeFormat::eTextureCoord0), 2);
  EXPECT_EQ(format->getAttributeId(OvAttributeFormat::eColor), -1);
}

// An attribute type that comes twice is found at its first place; attributes of odd sizes are
// packed without alignment, and a type that is absent (a texture unit skipped) has no place.
TEST(OvVertexFormatTest, RepeatedAndOddSizedAttributesAreFoundAtTheirFirstPackedPlace)
{
  typedef OvAttributeFormat A;
  const struct
  {
    const char* name;
    uint32_t vertexSize;
    int32_t positionId;
    // For each type looked up: the type, its expected index and its expected byte offset, the last
    // two being -1 when it is absent. In "C3BP3f" the position is attribute 1 and starts at byte
    // 3, with no padding after the three colour bytes. In "P2sC3BP3d" the position is found at 0,
    // although a second one follows at byte 7.
    std::vector<std::tuple<A::OvAttributeType, int, int>> places;
  } rows[] = {
      {"T12fP3fT13f",
       32,
       1,
       {{A::OvAttributeType(A::eTextureCoord0 + 1), 0, 0}, {A::ePosition, 1, 8}, {A::eTextureCoord0, -1, -1}}},
      {"P2sC3BP3d", 31, 0, {{A::ePosition, 0, 0}, {A::eColor, 1, 4}}},
      {"C3BP3f", 15, 1, {{A::eColor, 0, 0}, {A::ePosition, 1, 3}, {A::eNormal, -1, -1}}},
      {"W1fP3fW2sn", 20, 0, {{A::ePosition, 0, 0}, {A::eWeight, 1, 12}, {A::eMatrixIndex, -1, -1}}},
      {"EEP2f", 10, 2, {{A::eEdgeFlag, 0, 0}, {A::ePosition, 2, 2}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    OvVertexFormat* format = OvVertexFormat::create(row.name);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->getVertexSize(), row.vertexSize);
    EXPECT_EQ(format->getPositionAttributeId(), row.positionId);
    for (const auto& place : row.places) {
      SCOPED_TRACE(gAttributeTypeNames[std::get<0>(place)]);
      EXPECT_EQ(format->getAttributeId(std::get<0>(place)), std::get<1>(place));
      EXPECT_EQ(format->getAttributeOffset(std::get<0>(place)), std::get<2>(place));
    }
    // The same layout given as attributes is the format of the name they build, which keeps
    // the parsed order (the weights of "W1fP3fW2sn" after its position).
    std::vector<OvAttributeFormat> attributes;
    for (unsigned i = 0; i < format->getNbAttributes(); ++i)
      attributes.push_back(format->getAttribute(i));
    std::string built;
    // Names the attributes in parsed order, which may differ from the order written: "W1fP3fW2sn"
    // comes back as "P3fW1fW2sn".
    OvVertexFormat::buildNameFromAttributes(attributes, built);
    const OvVertexFormat* same = OvVertexFormat::create(attributes);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same, OvVertexFormat::create(built));
    // The two pointers are equal exactly when the built name is the row's own. Otherwise a second
    // format is registered under the built name, and the checks below show that its layout is the
    // same.
    EXPECT_EQ(same == format, built == row.name);
    EXPECT_EQ(same->getVertexSize(), row.vertexSize);
    for (const auto& place : row.places)
      EXPECT_EQ(same->getAttributeOffset(std::get<0>(place)), std::get<2>(place));
  }
}

// Every token of a name, over every count and base-type letter it allows, reads back as one
// attribute of that count and base type, whether alone, after an edge flag or before one; the
// attributes then name the format they came from.
TEST(OvVertexFormatTest, EveryTokenReadsBackWithItsCountAndBaseType)
{
  struct Letter
  {
    char code;
    const char* baseType;
    uint32_t bytes;
  };
  const Letter letters[] = {{'f', "Float", 4},  {'d', "Double", 8}, {'c', "Char", 1}, {'s', "Int16", 2},
                            {'l', "Int32", 4},  {'i', "Int", 4},    {'B', "Byte", 1}, {'S', "UInt16", 2},
                            {'L', "UInt32", 4}, {'I', "UInt", 4}};
  struct Token
  {
    std::string name;
    std::string attribute;
    uint32_t size;
  };
  // The edge flag is a token by itself, with neither a count nor a base letter, so it starts the
  // list by hand.
  std::vector<Token> tokens = {{"E", "EdgeFlag:Booleanx1", 1}};
  // One attribute kind: its letters before the count, the counts and base letters it allows,
  // and whether it may carry a trailing n.
  struct Kind
  {
    std::string prefix;
    std::string type;
    // Each character is one allowed count. A position takes 2 to 4 values and a colour 3 or 4,
    // while the other kinds start at 1.
    const char* counts;
    const char* bases;
    bool normalisable;
  };
  // Spells out the accepted grammar as data, apart from the parser under test. A letter left out
  // of `bases` is one the test does not try for that kind, such as c for a colour.
  std::vector<Kind> kinds = {{"P", "Position", "234", "fdsliSLI", false},
                             {"C", "Color", "34", "fdBSLI", false},
                             {"W", "Weight", "1234", "fdcsliBSLI", true},
                             {"M", "MatrixIndex", "1234", "fdcsliBSLI", true},
                             {"S", "Spare", "1234", "fdcsliBSLI", false}};
  // The unit is part of the prefix, so the count comes right after it: unit 1 with three floats is
  // "T13f", user 15 with four bytes is "U154B".
  for (int k = 0; k < 8; ++k)
    kinds.push_back({"T" + std::to_string(k), "TextureCoord" + std::to_string(k), "1234", "fdsliSLI", false});
  for (int k = 0; k < 16; ++k)
    kinds.push_back({"U" + std::to_string(k), "User" + std::to_string(k), "1234", "fdcsliBSLI", true});
  // Normals have no count in their name and hold three values each: "Ns" is three Int16, 6 bytes.
  for (const Letter& letter : letters)
    if (std::string("fdcs").find(letter.code) != std::string::npos)
      tokens.push_back(
          {std::string("N") + letter.code, std::string("Normal:") + letter.baseType + "x3", 3 * letter.bytes});
  for (const Kind& kind : kinds)
    for (const char* count = kind.counts; *count != '\0'; ++count)
      for (const Letter& letter : letters) {
        if (std::string(kind.bases).find(letter.code) == std::string::npos)
          continue;
        const std::string name = kind.prefix + *count + letter.code;
        const std::string attribute = kind.type + ":" + letter.baseType + "x" + *count;
        // The count is a digit character, so subtracting '0' gives its number: "W2d" is 2 * 8 = 16
        // bytes.
        const uint32_t size = static_cast<uint32_t>(*count - '0') * letter.bytes;
        // Colours of unsigned bytes, words and ints are handed over normalised.
        const bool normalisedColour = kind.type == "Color" && std::string("BSI").find(letter.code) != std::string::npos;
        // These colours come back normalised although their name has no n: "C4B" is described as
        // "Color:Bytex4n". A colour of UInt32 values, code L, is not.
        tokens.push_back({name, attribute + (normalisedColour ? "n" : ""), size});
        if (kind.normalisable)
          tokens.push_back({name + "n", attribute + "n", size});
      }
  const std::string edge = "EdgeFlag:Booleanx1";
  for (const Token& token : tokens) {
    // Weights, matrix indices and users follow the other attributes whatever their place.
    const bool late = std::string("WMU").find(token.name[0]) != std::string::npos;
    // Each token is tried alone, after an edge flag and before one, which shows that it ends where
    // it should and leaves the next letter alone. For a late kind the flag written last is moved
    // to the front: "W4fE" holds the flag and then the weight, and is rebuilt as "EW4f". "P3fE"
    // keeps its order.
    const struct
    {
      std::string name;
      std::string attributes;
      std::string rebuilt;
    } placements[] = {
        {token.name, token.attribute, token.name},
        {"E" + token.name, edge + " " + token.attribute, "E" + token.name},
        {token.name + "E", late ? edge + " " + token.attribute : token.attribute + " " + edge,
         late ? "E" + token.name : token.name + "E"},
    };
    for (const auto& placement : placements) {
      SCOPED_TRACE(placement.name);
      ASSERT_TRUE(OvVertexFormat::isNameValid(placement.name));
      const OvVertexFormat* format = OvVertexFormat::create(placement.name);
      ASSERT_NE(format, nullptr);
      EXPECT_EQ(describe(*format), placement.attributes);
      // The edge flag is one byte, so both combined names are one byte larger than the token
      // alone.
      EXPECT_EQ(format->getVertexSize(), placement.name == token.name ? token.size : token.size + 1);
      std::vector<OvAttributeFormat> attributes;
      for (unsigned i = 0; i < format->getNbAttributes(); ++i)
        attributes.push_back(format->getAttribute(i));
      std::string rebuilt;
      OvVertexFormat::buildNameFromAttributes(attributes, rebuilt);
      // Closes the circle from name to attributes to name. A normalised colour must come back
      // without an n, since its name cannot carry one.
      EXPECT_EQ(rebuilt, placement.rebuilt);
    }
  }
}

// Combines the collected reports with a name as parameter. The table's entries also serve as test
// names, so they may hold only letters and digits.
class OvVertexFormatRefusalTest : public Testing::OvResourceReportTest,
                                  public ::testing::WithParamInterface<const char*>
{
};

TEST_P(OvVertexFormatRefusalTest, AnInvalidNameIsReportedAndGivesNothing)
{
  const std::string name = GetParam();
  EXPECT_FALSE(OvVertexFormat::isNameValid(name));
  EXPECT_EQ(OvVertexFormat::create(name), nullptr);
  EXPECT_EQ(OvVertexFormat::findByName(name), nullptr);
  const std::vector<std::string> reports = mReports.take();
  // Three calls were made with the bad name but a single report is expected, the one from
  // create(). Asking whether a name is valid and looking for it stay silent.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "OvVertexFormat::create() : The VertexFormat name '" + name + "' is not valid.");
}

// Each name breaks a rule of the grammar: a count that is not allowed ("P1f", "N3f", "E2"), a unit
// out of range ("T82f"), a base type the kind does not take ("C4c"), a missing base type ("P3"), a
// wrong case ("p3f"), or an n on a kind that takes none ("P3fn", "C4Bn", "Nfn"). "U203f" is
// refused, whereas "U172f" in the table above is accepted and adds nothing.
const char* const gInvalidNames[] = {"P1f",  "N3f",  "T82f", "C4c",  "P3",  "E2", "p3f",  "U203f",
                                     "P3fX", "P3fn", "C4Bn", "S2Bn", "Nfn", "ES", "U003f"};

INSTANTIATE_TEST_SUITE_P(Names, OvVertexFormatRefusalTest, ::testing::ValuesIn(gInvalidNames),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

class OvVertexFormatReportTest : public Testing::OvResourceReportTest
{
};

TEST_F(OvVertexFormatReportTest, AttributesGiveTheFormatOfTheirNameKeepingWhatTheNameCannotSay)
{
  // Normalisation of a Color of floats cannot be named: the new format keeps it as given.
  const std::vector<OvAttributeFormat> attributes = {
      OvAttributeFormat(OvAttributeFormat::ePosition, OvFoundation::Float, 3, false),
      OvAttributeFormat(OvAttributeFormat::eColor, OvFoundation::Float, 4, true)};
  // The normalised colour survives only because "P3fC4f" is not registered yet. If a test run
  // earlier in the same process created that name, its format would be returned here with its own
  // flags. Keep the name out of the other tests.
  OvVertexFormat* format = OvVertexFormat::create(attributes);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->getFormatName(), "P3fC4f");
  EXPECT_EQ(describe(*format), "Position:Floatx3 Color:Floatx4n");
  EXPECT_EQ(format->getVertexSize(), 28u);
  // The name now leads to the format made from the attributes, so its normalised colour is also
  // what later callers of "P3fC4f" get.
  EXPECT_EQ(OvVertexFormat::create("P3fC4f"), format);
  // A registered name wins over the attributes given.
  OvVertexFormat* parsed = OvVertexFormat::create("P2dNs");
  ASSERT_NE(parsed, nullptr);
  const std::vector<OvAttributeFormat> other = {
      OvAttributeFormat(OvAttributeFormat::ePosition, OvFoundation::Double, 2, true),
      OvAttributeFormat(OvAttributeFormat::eNormal, OvFoundation::Int16, 3, true)};
  // Both attributes given are normalised, but their name is "P2dNs", which is registered already.
  // The registered format is returned and its flags stay off.
  EXPECT_EQ(OvVertexFormat::create(other), parsed);
  EXPECT_FALSE(parsed->getAttribute(0).isNormalizationEnabled());
  EXPECT_TRUE(mReports.take().empty());

  EXPECT_EQ(OvVertexFormat::create(std::vector<OvAttributeFormat>()), nullptr);
  const std::vector<std::string> reports = mReports.take();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "OvVertexFormat::create() : The VertexFormat attribute vector is not valid.");
}

TEST(OvVertexFormatTest, ThreadsAskingForOneNewNameShareOneFormat)
{
  for (int round = 0; round < 20; ++round) {
    // Round 0 asks for "P3fT01fU02s" and round 3 for "P3fT34fU32s". The pattern repeats after
    // sixteen rounds, so rounds 16 to 19 ask again for the names of rounds 0 to 3.
    const std::string name =
        "P3fT" + std::to_string(round % 8) + std::to_string(round % 4 + 1) + "fU" + std::to_string(round % 16) + "2s";
    OvVertexFormat* results[8] = {};
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it. Each thread writes its
    // own slot, so the results need no lock, and the joins below come before anything reads them
    // or the name goes away.
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&results, t, &name] { results[t] = OvVertexFormat::create(name); });
    for (std::thread& thread : threads)
      thread.join();
    // Checking the first result for null is enough, as the others have to equal it.
    EXPECT_NE(results[0], nullptr) << name;
    for (OvVertexFormat* result : results)
      EXPECT_EQ(result, results[0]) << name;
  }
}

class OvVertexFormatStreamTest : public ::testing::TestWithParam<OvEncoding>
{
};

TEST_P(OvVertexFormatStreamTest, ReadsBackItsAttributesAndSize)
{
  OvVertexFormat* format = OvVertexFormat::create("P3fC4BT12sW2dn");
  ASSERT_NE(format, nullptr);
  OvVertexFormat* copy = Testing::roundTrip<OvVertexFormat>(*format, GetParam());
  ASSERT_NE(copy, nullptr);
  // Reading makes a separate object and does not return the registered one. That is why the test
  // destroys the copy itself, and then checks that the name still finds the original.
  EXPECT_NE(copy, format);
  // The stream form carries no normalisation.
  EXPECT_EQ(describe(*copy), "Position:Floatx3 Color:Bytex4 TextureCoord1:Int16x2 Weight:Doublex2");
  EXPECT_EQ(copy->getVertexSize(), format->getVertexSize());
  copy->destroy(true);
  EXPECT_EQ(OvVertexFormat::findByName("P3fC4BT12sW2dn"), format);
}

// Every attribute type and every base type, with counts from 1 to 4, comes back from the
// stream by its names.
TEST_P(OvVertexFormatStreamTest, EveryAttributeAndBaseTypeComesBackByName)
{
  std::vector<OvAttributeFormat> attributes;
  std::string expected;
  for (int type = 0; type < OvAttributeFormat::eNbAttributeTypes; ++type)
    for (int base = OvFoundation::Int; base <= OvFoundation::UInt64; ++base) {
      // Cycles through 1 to 4 along both loops, so that neighbouring attributes differ in count
      // and a value read from the wrong place shows up. Normalisation is left off because the
      // stream would drop it.
      const uint8_t count = static_cast<uint8_t>(1 + (type + base) % 4);
      attributes.emplace_back(static_cast<OvAttributeFormat::OvAttributeType>(type),
                              static_cast<OvFoundation::OvBaseType>(base), count, false);
      expected += std::string(expected.empty() ? "" : " ") + gAttributeTypeNames[type] + ":" +
                  OvFoundation::gBaseTypeNames[base] + "x" + std::to_string(count);
    }
  // Created from attributes and not from a name, since many of these pairs, such as a position of
  // one value, cannot be asked for by name.
  OvVertexFormat* format = OvVertexFormat::create(attributes);
  ASSERT_NE(format, nullptr);
  // Asserted on the source first, so that a difference in the copy can only come from the stream.
  ASSERT_EQ(describe(*format), expected);
  OvVertexFormat* copy = Testing::roundTrip<OvVertexFormat>(*format, GetParam());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(describe(*copy), expected);
  EXPECT_EQ(copy->getVertexSize(), format->getVertexSize());
  copy->destroy(true);
}

INSTANTIATE_TEST_SUITE_P(Encodings, OvVertexFormatStreamTest, ::testing::Values(OvEncoding::eText, OvEncoding::eBinary),
                         [](const ::testing::TestParamInfo<OvEncoding>& info) {
                           return info.param == OvEncoding::eText ? "Text" : "Binary";
                         });

struct FormatNameRow
{
  const char* label;
  OvAttributeFormat format;
  const char* name;
  // The bytes of one element: the number of values times the size of the base type.
  unsigned elementSize;
};

// The name follows the attribute type and the size follows the base type: an edge flag of one
// Int32 is still named "E" but takes 4 bytes. User 3 with two normalised Int16 is "U32sn", also 4
// bytes. Colours and spares drop the n even when normalised, so their name alone does not tell.
const FormatNameRow gFormatNameRows[] = {
    {"Default", OvAttributeFormat(), "P3f", 12},
    {"Normal", OvAttributeFormat(OvAttributeFormat::eNormal, OvFoundation::Float, 3, false), "Nf", 12},
    {"EdgeFlag", OvAttributeFormat(OvAttributeFormat::eEdgeFlag, OvFoundation::Int32, 1, false), "E", 4},
    {"NormalisedUser",
     OvAttributeFormat(static_cast<OvAttributeFormat::OvAttributeType>(OvAttributeFormat::eUser0 + 3),
                       OvFoundation::Int16, 2, true),
     "U32sn", 4},
    {"ColourNeverShowsN", OvAttributeFormat(OvAttributeFormat::eColor, OvFoundation::Byte, 4, true), "C4B", 4},
    {"SpareNeverShowsN", OvAttributeFormat(OvAttributeFormat::eSpare, OvFoundation::Byte, 2, true), "S2B", 2},
    {"Weight", OvAttributeFormat(OvAttributeFormat::eWeight, OvFoundation::Float, 4, true), "W4fn", 16},
    {"TextureCoord", OvAttributeFormat(OvAttributeFormat::eTextureCoord7, OvFoundation::Double, 1, false), "T71d", 8},
};

class OvAttributeFormatNameTest : public ::testing::TestWithParam<FormatNameRow>
{
};

TEST_P(OvAttributeFormatNameTest, NamesItsPieceOfAVertexFormatName)
{
  EXPECT_EQ(GetParam().format.getFormatName(), GetParam().name);
  EXPECT_EQ(GetParam().format.getElementSize(), GetParam().elementSize);
}

INSTANTIATE_TEST_SUITE_P(Formats, OvAttributeFormatNameTest, ::testing::ValuesIn(gFormatNameRows),
                         [](const ::testing::TestParamInfo<FormatNameRow>& info) {
                           return std::string(info.param.label);
                         });

TEST(OvVertexAttributeSemanticTest, NumbersBuiltInAndNewNamesOnce)
{
  OvVertexAttributeSemanticManager* semantics = OvVertexAttributeSemanticManager::get();
  ASSERT_NE(semantics, nullptr);
  EXPECT_EQ(semantics->addOrRetrieveSemantic("Position"), 0);
  // Built-in names have fixed numbers, and other tests rely on 31 for "Tangent" and 33 for
  // "SkinningWeight". Inserting a name before them would shift these.
  EXPECT_EQ(semantics->addOrRetrieveSemantic("Spare"), 30);
  EXPECT_EQ(semantics->addOrRetrieveSemantic("Tangent"), 31);
  EXPECT_EQ(semantics->addOrRetrieveSemantic("SkinningWeight"), 33);
  // Identifiers run from 0 without gaps, so the current count is also the identifier the next new
  // name will get.
  const unsigned before = semantics->getNbSemantic();
  // A name no run of the test before in the same process added: the semantics stay added.
  const std::string name = "MyWeightForThisTest" + std::to_string(before);
  const int added = semantics->addOrRetrieveSemantic(name);
  EXPECT_EQ(added, static_cast<int>(before));
  EXPECT_EQ(semantics->addOrRetrieveSemantic(name), added);
  EXPECT_EQ(semantics->getNbSemantic(), before + 1);
  EXPECT_EQ(semantics->getSemanticName(added), name);
  // The table of C strings has to be fetched after the addition, and is indexed by the same
  // identifier.
  EXPECT_STREQ(semantics->getSemanticNames()[added], name.c_str());
  // An identifier out of range, above or below, gives the name of identifier 0 instead of failing.
  // A caller cannot tell it from a real "Position".
  EXPECT_EQ(semantics->getSemanticName(999), "Position");
  EXPECT_EQ(semantics->getSemanticName(-1), "Position");
}

// The field type of semantics shows the manager's names, the added ones included, through
// the one table that fields made earlier keep.
TEST_F(OvSemanticFieldTest, TheFieldTypeFollowsTheManagersNames)
{
  typedef OvVertexAttributeSemanticManager::OvVertexAttributeSemanticValue Value;
  OvVertexAttributeSemanticManager* semantics = OvVertexAttributeSemanticManager::get();
  ASSERT_NE(semantics, nullptr);
  OvFoundation::OvFieldManager& fields = OvFoundation::OvFieldManager::get();
  const OvFoundation::OvHolderPtrTable* table =
      fields.getHolderPtrTableFromIdentifier(OvVertexAttributeSemanticManager::msSemanticIdentifierName);
  ASSERT_NE(table, nullptr);
  EXPECT_STREQ(OvVertexAttributeSemanticManager::msSemanticIdentifierName, "OvVertexAttributeSemanticField");

  // These two fields are made before the new name is added, so they can show that existing fields
  // follow the manager.
  OvFoundation::OvField tangent(static_cast<Value>(31));
  EXPECT_EQ(fields.getIdentifier(tangent), "OvVertexAttributeSemanticField");
  EXPECT_EQ(tangent.toString(), "Tangent");
  OvFoundation::OvField parsed(static_cast<Value>(0));
  EXPECT_TRUE(parsed.fromString("SkinningWeight", 6));
  EXPECT_EQ(parsed.toInt(), 33);
  // Names are compared with their case. The refused text leaves the value at 33 and makes the one
  // report checked at the end.
  EXPECT_FALSE(parsed.fromString("skinningweight", 6));

  // A fixed name, which a repeated run in the same process finds already present. The checks below
  // therefore compare with the returned identifier and do not expect a new one.
  const int added = semantics->addOrRetrieveSemantic("FieldTypeSemanticForThisTest");
  // The table must be the same object as before the addition. Earlier fields hold on to it, and a
  // replacement would leave them with the old names.
  EXPECT_EQ(fields.getHolderPtrTableFromIdentifier("OvVertexAttributeSemanticField"), table);
  ASSERT_NE(parsed.getEnumerationType(), nullptr);
  EXPECT_EQ(parsed.getEnumerationType()->getNbValues(), semantics->getNbSemantic());
  EXPECT_TRUE(parsed.fromString("FieldTypeSemanticForThisTest", 6));
  EXPECT_EQ(parsed.toInt(), added);
  EXPECT_EQ(OvFoundation::OvField(static_cast<Value>(added)).toString(), "FieldTypeSemanticForThisTest");
  EXPECT_EQ(tangent.toString(), "Tangent");
  // Past the last identifier there is no name.
  bool ok = true;
  // With identifiers from 0 to the count minus one, the count itself is the first value without a
  // name.
  OvFoundation::OvField(static_cast<Value>(semantics->getNbSemantic())).toString(&ok);
  EXPECT_FALSE(ok);
  // The name in another case was refused with a report.
  EXPECT_EQ(mReports.take(), std::vector<std::string>{"OvField::fromString => The text \"skinningweight\" holds no "
                                                      "whole value of \"OvVertexAttributeSemanticField\"; the field "
                                                      "keeps its value."});
}

TEST(OvVertexAttributeSemanticTest, ThreadsAddingNamesGetDistinctStableIdentifiers)
{
  OvVertexAttributeSemanticManager* semantics = OvVertexAttributeSemanticManager::get();
  ASSERT_NE(semantics, nullptr);
  // Indexed by thread and then by name. Each thread fills its own row, so no lock is needed around
  // the results.
  int ids[8][16];
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&ids, t, semantics] {
      // All eight threads add the same sixteen names, so that several may find the same name
      // missing at once.
      for (int i = 0; i < 16; ++i)
        ids[t][i] = semantics->addOrRetrieveSemantic("Concurrent" + std::to_string(i));
    });
  for (std::thread& thread : threads)
    thread.join();
  // The threads must agree on the number of each name. Reading the name back also shows that no
  // two names share a number, as one number cannot give two names.
  for (int i = 0; i < 16; ++i) {
    for (int t = 1; t < 8; ++t)
      EXPECT_EQ(ids[t][i], ids[0][i]);
    EXPECT_EQ(semantics->getSemanticName(ids[0][i]), "Concurrent" + std::to_string(i));
  }
}

} // namespace

} // namespace OvVertexFormatTestCases
