/*
 * Checks how OvProgramUnit unrolls $ovFor loops in a shader body and how it looks up integer
 * defines in a preamble. expandLoops rewrites the string it is given, so the tests compare three
 * results: the text left in the body, the returned flag and the reports gathered by a collector
 * installed before the call. A table of short bodies drives the ordinary and malformed cases,
 * while small helpers build the bodies that are too large or too deeply nested to write by hand. A
 * refusal shows as a false return, one report and the refused loop still in the text.
 */
#include "GraphicsPackage/OvProgramUnit.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "OvGraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvProgramLoopsTestCases {

using namespace OvGraphics;

// One row of the table: the input body and preamble, with the text and report that must come out.
struct OvLoopCase
{
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // or underscores, as GoogleTest requires.
  const char* name;
  const char* body;
  const char* preamble;
  // The whole body after the call. For a refused loop this is its source text, unchanged.
  const char* expected;
  // The report made, or null for none.
  const char* report;
};

// Reports are compared as whole strings, so rewording one in the program code breaks these tests.
const char* const cMissingEnd = "[OvProgramLabelState]> Invalid syntax on $ovFor, $endFor is missing";
const char* const cInvalidValue = "[OvProgramLabelState]> Invalid value on $ovFor";
const char* const cBadCast = "bad lexical cast: source type value could not be interpreted as target";

// The end value is exclusive: uint from 1 to 5 by 2 gives 1 and 3. An atomic variable is pasted as
// a bare number, while int, uint and float values are wrapped in a constructor and parentheses, so
// x[%k%] becomes x[(int(0))]. A define name serves as a bound for atomic, but for int it ends in
// the cast error. In FloatStepBelowThePrecision, neighbouring floats from 16777216 upwards are 2
// apart, so adding 0.5 gives the same value again and the loop could not advance.
const OvLoopCase cLoopCases[] = {
    {"NoLoop", "void main() {}\n", "", "void main() {}\n", nullptr},
    {"AtomicOverADefine", "a$ovFor(%i%,atomic,0,NB_LIGHTS,1)L%i%;$endFor(%i%)b", "#define NB_LIGHTS 3\n", "aL0;L1;L2;b",
     nullptr},
    {"AtomicOverAZeroDefine", "a$ovFor(%i%,atomic,0,NB_LIGHTS,1)L%i%;$endFor(%i%)b", "#define NB_LIGHTS 0\n", "ab",
     nullptr},
    {"IntValuesAreConstructed", "$ovFor(%k%,int,0,3,1)x[%k%]$endFor(%k%)", "", "x[(int(0))]x[(int(1))]x[(int(2))]",
     nullptr},
    {"UintValuesAreConstructed", "$ovFor(%k%,uint,1,5,2)%k%,$endFor(%k%)", "", "(uint(1)),(uint(3)),", nullptr},
    {"NegativeStart", "$ovFor(%k%,int,-2,0,1)%k% $endFor(%k%)", "", "(int(-2)) (int(-1)) ", nullptr},
    {"FloatValues", "$ovFor(%f%,float,0.0,1.0,0.5)v(%f%)$endFor(%f%)", "", "v((float(0)))v((float(0.5)))", nullptr},
    {"StartAtTheEndRemovesTheLoop", "a$ovFor(%i%,int,4,2,1)x$endFor(%i%)b", "", "ab", nullptr},
    {"TwoLoopsWithOneVariable", "$ovFor(%i%,atomic,0,2,1)a%i%$endFor(%i%)-$ovFor(%i%,atomic,0,1,1)b%i%$endFor(%i%)", "",
     "a0a1-b0", nullptr},
    {"InnerLoopFirst", "$ovFor(%i%,atomic,0,2,1)[$ovFor(%j%,atomic,0,2,1)%i%%j%$endFor(%j%)]$endFor(%i%)", "",
     "[0001][1011]", nullptr},
    {"BlankInTheHeaderIsNoLoop", "$ovFor(%i%, atomic,0,2,1)x$endFor(%i%)", "", "$ovFor(%i%, atomic,0,2,1)x$endFor(%i%)",
     nullptr},
    {"DefineOfTheAutoDefines", "$ovFor(%i%,atomic,0,N,1)%i%$endFor(%i%)", "#define OV_FRAGMENT_PROGRAM\n#define N 2\n",
     "01", nullptr},
    {"FirstIntegerDefineWins", "$ovFor(%i%,atomic,0,N,1)%i%$endFor(%i%)", "#define N x\n#define N 1\n#define N 3\n",
     "0", nullptr},
    {"MissingEnd", "pre$ovFor(%i%,atomic,0,2,1)x$endFor(%j%)", "", "pre$ovFor(%i%,atomic,0,2,1)x$endFor(%j%)",
     cMissingEnd},
    {"UndefinedBound", "$ovFor(%i%,atomic,0,NB,1)x$endFor(%i%)", "", "$ovFor(%i%,atomic,0,NB,1)x$endFor(%i%)",
     cInvalidValue},
    {"NameForAnIntBound", "$ovFor(%i%,int,0,NB,1)x$endFor(%i%)", "#define NB 2\n",
     "$ovFor(%i%,int,0,NB,1)x$endFor(%i%)", cBadCast},
    {"DecimalForAnIntBound", "$ovFor(%i%,int,0,1.5,1)x$endFor(%i%)", "", "$ovFor(%i%,int,0,1.5,1)x$endFor(%i%)",
     cBadCast},
    // A step that cannot reach the end would repeat the body for ever.
    {"ZeroStep", "$ovFor(%i%,int,0,2,0)x$endFor(%i%)", "", "$ovFor(%i%,int,0,2,0)x$endFor(%i%)", cInvalidValue},
    {"NegativeStep", "$ovFor(%i%,atomic,0,2,-1)x$endFor(%i%)", "", "$ovFor(%i%,atomic,0,2,-1)x$endFor(%i%)",
     cInvalidValue},
    {"FloatStepBelowThePrecision", "$ovFor(%f%,float,16777216.0,16777300.0,0.5)x$endFor(%f%)", "",
     "$ovFor(%f%,float,16777216.0,16777300.0,0.5)x$endFor(%f%)", cInvalidValue},
    {"UnrolledTextPastTheLimit",
     "$ovFor(%i%,int,0,2000000000,1)xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx$endFor(%i%)", "",
     "$ovFor(%i%,int,0,2000000000,1)xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx$endFor(%i%)",
     cInvalidValue},
    // Loops before the failing one stay unrolled.
    {"EarlierLoopsStayExpanded", "$ovFor(%i%,atomic,0,1,1)a$endFor(%i%)$ovFor(%j%,atomic,0,X,1)b$endFor(%j%)", "",
     "a$ovFor(%j%,atomic,0,X,1)b$endFor(%j%)", cInvalidValue},
};

// GoogleTest builds a new fixture for each row, so reports of one row cannot leak into the next.
class OvProgramLoopsTest : public ::testing::TestWithParam<OvLoopCase>
{
protected:
  void SetUp() override { mReports.install(8); }
  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_P(OvProgramLoopsTest, TheBodyUnrollsAsTheLoopSays)
{
  const OvLoopCase& row = GetParam();
  // A copy is needed because expandLoops changes the string in place.
  std::string body = row.body;
  const bool expanded = OvProgramUnit::expandLoops(body, row.preamble);
  EXPECT_EQ(body, row.expected);
  EXPECT_EQ(expanded, row.report == nullptr);
  const std::vector<std::string> reports = mReports.take();
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty vector. The branch also keeps a null report from being turned into a std::string.
  if (row.report == nullptr)
    EXPECT_TRUE(reports.empty()) << reports.front();
  else
    EXPECT_EQ(reports, std::vector<std::string>{row.report});
}

INSTANTIATE_TEST_SUITE_P(Cases, OvProgramLoopsTest, ::testing::ValuesIn(cLoopCases),
                         [](const ::testing::TestParamInfo<OvLoopCase>& info) { return info.param.name; });

// A variable name for each level of nesting: letters only, as the header takes them.
std::string levelName(unsigned level)
{
  std::string name;
  // Counts in letters without a zero digit, hence the n - 1: level 0 gives a, level 25 gives z,
  // level 26 gives aa and level 27 gives ab. No two levels share a name, so each $endFor matches
  // just one header.
  for (unsigned n = level + 1; n > 0; n = (n - 1) / 26)
    name.insert(name.begin(), static_cast<char>('a' + (n - 1) % 26));
  return name;
}

// Bodies a small source unrolls into without bound: each loop within the limit, the whole
// past it, or loops nested deeper than any shader needs. They are refused with a report and
// the body is left as far as it was unrolled, the refused loop in place.
struct OvUnboundedCase
{
  const char* name;
  std::string body;
};

// Each loop unrolls to 1000000 times 10 characters, which is below 2^24 = 16777216, but two of
// them together already pass it.
std::string sequentialLoops(unsigned count)
{
  std::string body;
  for (unsigned i = 0; i < count; ++i)
    body += "$ovFor(%i%,atomic,0,1000000,1)0123456789$endFor(%i%)";
  return body;
}

// Every loop runs once, so the full result would be just x and only the depth can cause a refusal.
// Ends are written from the innermost level outwards; depth 0 gives x alone.
std::string nestedLoops(unsigned depth)
{
  std::string body;
  for (unsigned level = 0; level < depth; ++level)
    body += "$ovFor(%" + levelName(level) + "%,atomic,0,1,1)";
  body += "x";
  // The test comes before the decrement, so the unsigned counter visits depth - 1 down to 0 and
  // stops.
  for (unsigned level = depth; level-- > 0;)
    body += "$endFor(%" + levelName(level) + "%)";
  return body;
}

class OvUnboundedLoopsTest : public ::testing::TestWithParam<OvUnboundedCase>
{
protected:
  void SetUp() override { mReports.install(8); }
  OvFoundation::Testing::OvReportCollector mReports;
};

TEST_P(OvUnboundedLoopsTest, IsRefusedWithAReport)
{
  const std::string source = GetParam().body;
  std::string body = source;
  EXPECT_FALSE(OvProgramUnit::expandLoops(body, ""));
  // Exactly one report is expected even when several loops are left, so expansion has to stop at
  // the first refusal.
  EXPECT_EQ(mReports.take(), std::vector<std::string>{cInvalidValue});
  // The source length is added because the refused loops remain in the body beside the text
  // already unrolled.
  EXPECT_LE(body.size(), (size_t(1) << 24) + source.size());
  EXPECT_NE(body.find("$ovFor("), std::string::npos) << "the refused loop stays";
}

INSTANTIATE_TEST_SUITE_P(Bodies, OvUnboundedLoopsTest,
                         ::testing::Values(OvUnboundedCase{"ThreeLoopsOfTenMegabytes", sequentialLoops(3)},
                                           OvUnboundedCase{"NestedTenThousandDeep", nestedLoops(10000)}),
                         [](const ::testing::TestParamInfo<OvUnboundedCase>& info) { return info.param.name; });

// Nesting up to sixty-four levels unrolls; one more is refused.
TEST(OvProgramNestedLoopsTest, SixtyFourLevelsUnrollAndOneMoreIsRefused)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  std::string body = nestedLoops(64);
  EXPECT_TRUE(OvProgramUnit::expandLoops(body, ""));
  EXPECT_EQ(body, "x");
  EXPECT_TRUE(reports.take().empty());
  body = nestedLoops(65);
  EXPECT_FALSE(OvProgramUnit::expandLoops(body, ""));
  // Unlike a sequence of loops, a nest that is too deep is left whole, with no level unrolled.
  EXPECT_EQ(body, nestedLoops(65));
  EXPECT_EQ(reports.take(), std::vector<std::string>{cInvalidValue});
}

TEST(OvProgramDefineTest, AnIntegerDefineIsFoundByItsName)
{
  int value = -1;
  // NBX must not match NB although it begins with it, and the negative sign must be kept.
  EXPECT_TRUE(OvProgramUnit::findDefineValue("NB", "#define NBX 4\n#define NB -7\n", value));
  EXPECT_EQ(value, -7);
  // A define with no value and one with a value that is not an integer both count as not found.
  EXPECT_FALSE(OvProgramUnit::findDefineValue("NB", "#define NB\n#define NB value\n", value));
  EXPECT_FALSE(OvProgramUnit::findDefineValue("NB", "", value));
}

} // namespace OvProgramLoopsTestCases
