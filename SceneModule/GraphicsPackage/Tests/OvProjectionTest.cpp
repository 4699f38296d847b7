/*
 * Checks the projection class on its own, without a device or a window: values go in through a
 * setter, and the six frustum values, the matrix, the flags, the version and the frustum planes
 * are read back. Two helpers, setFrustum and matrixOf, build a projection or a reference matrix
 * from six values, and expectValues compares all six at once. The table-driven tests take a row of
 * input and expected output as their parameter, so a new case is a new row. Many tests first put
 * the projection into a state that the call under test could not produce itself, so that a value
 * wrongly kept or wrongly written shows. The version counter is part of the contract: accepted
 * changes raise it, while refused ones and reads leave it alone.
 */
#include "OvViewTestSupport.h"

#include "GraphicsPackage/OvProjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvProjectionTestCases {

using namespace OvGraphics;
using OvFoundation::OvFrustum;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;
using Testing::matricesNear;

namespace {

const double cPi = 3.14159265358979323846;

struct OvValues
{
  // The order is that of the parameters of both frustum setters, and the tables fill it by
  // position, so reordering the fields would silently change the cases. Near and far are distances
  // along the negative z axis: a near of 0.5 is the plane z = -0.5.
  double left, right, bottom, top, nearDistance, farDistance;
};

// A tolerance of 0.0 demands exact equality, which fits values that were stored or left untouched.
// Values derived from a matrix or a tangent need a small tolerance for rounding. The checks are
// not fatal, so one run reports all the sides that differ.
void expectValues(const OvProjection& projection, const OvValues& expected, double tolerance)
{
  EXPECT_NEAR(projection.getLeft(), expected.left, tolerance);
  EXPECT_NEAR(projection.getRight(), expected.right, tolerance);
  EXPECT_NEAR(projection.getBottom(), expected.bottom, tolerance);
  EXPECT_NEAR(projection.getTop(), expected.top, tolerance);
  EXPECT_NEAR(projection.getNear(), expected.nearDistance, tolerance);
  EXPECT_NEAR(projection.getFar(), expected.farDistance, tolerance);
}

// Any type other than orthographic takes the perspective branch. Both setters replace all six
// values, so what the projection held before does not matter to them.
void setFrustum(OvProjection& projection, OvProjection::OvProjectionType type, const OvValues& v)
{
  if (type == OvProjection::eOrthographic)
    projection.setOrthographicFrustum(v.left, v.right, v.bottom, v.top, v.nearDistance, v.farDistance);
  else
    projection.setPerspectiveFrustum(v.left, v.right, v.bottom, v.top, v.nearDistance, v.farDistance);
}

// Builds a reference matrix through the six-value setters, whose results the hand-computed test
// below pins. The matrix is returned by value because the projection it comes from ends with this
// function.
OvMat4<double> matrixOf(OvProjection::OvProjectionType type, const OvValues& v)
{
  OvProjection projection;
  setFrustum(projection, type, v);
  return projection.getMatrix();
}

TEST(OvProjectionTest, DefaultIsThePerspectiveOfAFortyThreeDegreeFieldOfView)
{
  const OvProjection projection;
  EXPECT_EQ(projection.getProjectionType(), OvProjection::ePerspective);
  // The default is a float widened to double, about 0.1000000015, so an exact comparison with the
  // double 0.1 would fail. The sides come from 0.04f in the same way.
  EXPECT_EQ(projection.getNear(), double(0.1f));
  EXPECT_EQ(projection.getFar(), 1000.0);
  EXPECT_EQ(projection.getLeft(), -double(0.04f));
  EXPECT_EQ(projection.getTop(), double(0.04f));
  // The half angle has the tangent 0.04 / 0.1 = 0.4, so the full angle is 2 * atan(0.4), about
  // 0.761 radians or 43.6 degrees.
  EXPECT_NEAR(projection.getVerticalFov(), 0.761, 1e-3);
  EXPECT_DOUBLE_EQ(projection.getAspectRatio(), 1.0);
  EXPECT_FALSE(projection.isAspectDependant());
  EXPECT_FALSE(projection.isMatrixSetDirectly());
  const double n = double(0.1f);
  const double h = double(0.04f);
  const double f = 1000.0;
  // Entries not assigned here keep what a new matrix holds. The box matrix in the next test leaves
  // (3, 3) alone and needs a 1 there, which is why a perspective has to clear it explicitly.
  OvMat4<double> expected;
  // The general term is 2n / (right - left). With sides at -h and h it shrinks to n / h, here
  // about 2.5.
  expected(0, 0) = n / h;
  expected(1, 1) = n / h;
  expected(2, 2) = (n + f) / (n - f);
  expected(2, 3) = 2.0 * f * n / (n - f);
  expected(3, 2) = -1.0;
  expected(3, 3) = 0.0;
  EXPECT_TRUE(matricesNear(expected, projection.getMatrix(), 1e-12));
}

// Hand-computed matrices of the box and the frustum (-1, 3, -2, 1, 1, 9).
TEST(OvProjectionTest, EvaluatesTheOpenGLFrustumAndBoxMatrices)
{
  // Width 4, height 3 and depth 8 are all different and no side is centred, so swapped axes or a
  // lost offset term change the result. For the perspective, (0, 2) is (3 - 1) / 4 = 0.5, (2, 2)
  // is -(9 + 1) / 8 = -1.25 and (2, 3) is -2 * 9 * 1 / 8 = -2.25. For the box, (0, 3) is -(3 - 1)
  // / 4 = -0.5 and (2, 2) is -2 / 8 = -0.25.
  const OvValues values{-1.0, 3.0, -2.0, 1.0, 1.0, 9.0};
  OvMat4<double> perspective;
  perspective(0, 0) = 0.5;
  perspective(0, 2) = 0.5;
  perspective(1, 1) = 2.0 / 3.0;
  perspective(1, 2) = -1.0 / 3.0;
  perspective(2, 2) = -1.25;
  perspective(2, 3) = -2.25;
  perspective(3, 2) = -1.0;
  perspective(3, 3) = 0.0;
  OvMat4<double> orthographic;
  orthographic(0, 0) = 0.5;
  orthographic(0, 3) = -0.5;
  orthographic(1, 1) = 2.0 / 3.0;
  orthographic(1, 3) = 1.0 / 3.0;
  orthographic(2, 2) = -0.25;
  orthographic(2, 3) = -1.25;
  EXPECT_TRUE(matricesNear(perspective, matrixOf(OvProjection::ePerspective, values), 1e-15));
  EXPECT_TRUE(matricesNear(orthographic, matrixOf(OvProjection::eOrthographic, values), 1e-15));
}

// One call of setPerspective and its outcome. The expected top is near * tan(fovY / 2) and the
// expected right is top * aspect; both are ignored when isChanged is false.
struct OvFovRow
{
  const char* name;
  double fovY, aspect, nearDistance, farDistance;
  bool isChanged;
  double top, right;
};

class OvSetPerspectiveTest : public ::testing::TestWithParam<OvFovRow>
{
};

TEST_P(OvSetPerspectiveTest, BuildsACentredAspectDependentFrustumOrChangesNothing)
{
  const OvFovRow& row = GetParam();
  OvProjection projection;
  // Read before the call, because the absolute number is of no interest: only whether it moved.
  const uint32_t version = projection.getVersion();
  projection.setPerspective(row.fovY, row.aspect, row.nearDistance, row.farDistance);
  if (!row.isChanged) {
    EXPECT_EQ(projection.getVersion(), version);
    EXPECT_FALSE(projection.isAspectDependant());
    // A refused call must leave the default frustum bit for bit, hence the tolerance of zero.
    expectValues(projection, {-double(0.04f), double(0.04f), -double(0.04f), double(0.04f), double(0.1f), 1000.0}, 0.0);
    return;
  }
  EXPECT_NE(projection.getVersion(), version);
  EXPECT_TRUE(projection.isAspectDependant());
  expectValues(projection, {-row.right, row.right, -row.top, row.top, row.nearDistance, row.farDistance}, 1e-12);
  // The angle and the ratio are read back as well, so the getters are checked as the inverse of
  // the setter: with near 1 and top 1, 2 * atan(1) gives the quarter turn again.
  EXPECT_NEAR(projection.getVerticalFov(), row.fovY, 1e-12);
  EXPECT_NEAR(projection.getAspectRatio(), row.aspect, 1e-12);
}

// In the first row tan(45 degrees) = 1 and near is 1, so top is 1 and the aspect of 2 makes right
// 2. In the second, near 2 gives a top of 2 * tan(0.25), and 0.75 of that is 1.5 * tan(0.25). The
// row names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OvSetPerspectiveTest,
                         ::testing::Values(OvFovRow{"QuarterTurnWide", cPi / 2.0, 2.0, 1.0, 100.0, true, 1.0, 2.0},
                                           OvFovRow{"Narrow", 0.5, 0.75, 2.0, 50.0, true, 2.0 * std::tan(0.25),
                                                    1.5 * std::tan(0.25)},
                                           OvFovRow{"ZeroAspect", 1.0, 0.0, 1.0, 10.0, false, 0.0, 0.0},
                                           OvFovRow{"ZeroAngle", 0.0, 1.5, 1.0, 10.0, false, 0.0, 0.0}),
                         [](const ::testing::TestParamInfo<OvFovRow>& info) { return std::string(info.param.name); });

TEST(OvProjectionTest, SetOrthographicBuildsACentredBoxOrChangesNothing)
{
  OvProjection projection;
  // The first argument is the full height: 4 gives -2 to 2, and the aspect of 1.5 makes the width
  // 6, so -3 to 3.
  projection.setOrthographic(4.0, 1.5, 0.5, 20.0);
  EXPECT_EQ(projection.getProjectionType(), OvProjection::eOrthographic);
  EXPECT_TRUE(projection.isAspectDependant());
  expectValues(projection, {-3.0, 3.0, -2.0, 2.0, 0.5, 20.0}, 0.0);
  // A box has parallel sides and so no opening angle; the getter answers 0 for it.
  EXPECT_EQ(projection.getVerticalFov(), 0.0);

  const uint32_t version = projection.getVersion();
  // A height of zero would divide by zero in the matrix. Near and far differ from those held, so a
  // setter that stored them before refusing would be caught.
  projection.setOrthographic(0.0, 1.5, 1.0, 2.0);
  EXPECT_EQ(projection.getVersion(), version);
  expectValues(projection, {-3.0, 3.0, -2.0, 2.0, 0.5, 20.0}, 0.0);
}

// Equal near and far, or a value that is not finite, would fill the matrix with infinities or
// NaN: both setters refuse them with a warning and keep the last good frustum, matrix, version
// and aspect flag. A zero width stays quiet: a view of no size asks for it every frame.
TEST(OvProjectionTest, FittingSettersRefuseNoDepthOrNonFiniteValuesWithAWarning)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row
  {
    const char* name;
    bool isPerspective;
    double size, aspect, nearDistance, farDistance;
  };
  // Each row spoils one condition and keeps the other arguments usable, so a missing check for a
  // single parameter fails under its own name.
  const Row rows[] = {
      {"perspectiveNearIsFar", true, 0.8, 1.0, 5.0, 5.0},    {"perspectiveNanAngle", true, nan, 1.0, 1.0, 10.0},
      {"perspectiveInfAspect", true, 0.8, inf, 1.0, 10.0},   {"perspectiveNanNear", true, 0.8, 1.0, nan, 10.0},
      {"perspectiveInfFar", true, 0.8, 1.0, 1.0, inf},       {"orthographicNearIsFar", false, 2.0, 1.0, 3.0, 3.0},
      {"orthographicInfHeight", false, inf, 1.0, 1.0, 10.0}, {"orthographicNanAspect", false, 2.0, nan, 1.0, 10.0},
      {"orthographicInfNear", false, 2.0, 1.0, -inf, 10.0},  {"orthographicNanFar", false, 2.0, 1.0, 1.0, nan},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvProjection projection;
    // An off-centre frustum is a start that neither fitting setter can produce, since both centre
    // their result. Any partial write therefore shows in the values.
    projection.setPerspectiveFrustum(-1.0, 2.0, -0.5, 1.5, 0.5, 40.0);
    // A copy, not a reference: it has to keep the entries from before the call to be compared with
    // those after it.
    const OvMat4<double> matrix = projection.getMatrix();
    const uint32_t version = projection.getVersion();
    if (row.isPerspective) {
      projection.setPerspective(row.size, row.aspect, row.nearDistance, row.farDistance);
    } else {
      projection.setOrthographic(row.size, row.aspect, row.nearDistance, row.farDistance);
    }
    EXPECT_EQ(projection.getVersion(), version);
    EXPECT_FALSE(projection.isAspectDependant());
    // This matters for the orthographic rows: a setter that switched the type before checking its
    // arguments would leave a perspective frustum marked as a box.
    EXPECT_EQ(projection.getProjectionType(), OvProjection::ePerspective);
    expectValues(projection, {-1.0, 2.0, -0.5, 1.5, 0.5, 40.0}, 0.0);
    EXPECT_EQ(projection.getMatrix(), matrix);
    const std::string operation = row.isPerspective ? "setPerspective" : "setOrthographic";
    // Exactly one message is expected per row. The comparison relies on take() handing over what
    // has gathered and leaving the collector empty for the next row.
    EXPECT_EQ(reports.take(), std::vector<std::string>{"OvProjection::" + operation +
                                                       " => Equal near and far, or a value that is not finite, make "
                                                       "no projection; the projection is left as it was"});
  }
  OvProjection projection;
  // A zero angle and, below, a zero aspect ratio are refused too, but without a message.
  projection.setPerspective(0.0, 1.0, 1.0, 10.0);
  projection.setOrthographic(2.0, 0.0, 1.0, 10.0);
  EXPECT_TRUE(reports.take().empty());
}

// A field of view beyond a half turn turns the picture over, and so does a negative angle; a
// near plane behind the eye has no perspective: each would draw a plainly wrong picture. They
// are refused with a warning and the last good projection stays. Angles just inside the range
// are taken.
TEST(OvProjectionTest, SetPerspectiveRefusesAnglesOutsideAHalfTurnAndANearBehindTheEye)
{
  struct Row
  {
    const char* name;
    double fovY, aspect, nearDistance;
    bool isRefused;
  };
  // In the first two rows the tangent of the half angle turns negative, for instance tan(2.0) is
  // about -2.19, so top would fall below bottom. With both angle and near negative the signs
  // cancel: -1 * tan(-0.4) is about 0.42, a top that looks valid, so looking at the sign of the
  // result would not be enough. The last two rows lie just inside the range and must be accepted.
  const Row rows[] = {
      {"justBeyondAHalfTurn", cPi + 1e-6, 1.0, 1.0, true},
      {"beyondAHalfTurn", 4.0, 1.0, 1.0, true},
      {"negativeAngle", -0.5, 1.0, 1.0, true},
      {"nearBehindTheEye", 0.8, 1.0, -1.0, true},
      {"negativeAngleAndNear", -0.8, 1.0, -1.0, true},
      {"justBelowAHalfTurn", cPi - 0.01, 1.0, 1.0, false},
      {"tinyAngle", 1e-6, 1.5, 0.5, false},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvProjection projection;
    projection.setPerspectiveFrustum(-1.0, 2.0, -0.5, 1.5, 0.5, 40.0);
    const OvMat4<double> matrix = projection.getMatrix();
    const uint32_t version = projection.getVersion();
    projection.setPerspective(row.fovY, row.aspect, row.nearDistance, 40.0);
    if (row.isRefused) {
      EXPECT_EQ(projection.getVersion(), version);
      EXPECT_FALSE(projection.isAspectDependant());
      expectValues(projection, {-1.0, 2.0, -0.5, 1.5, 0.5, 40.0}, 0.0);
      EXPECT_EQ(projection.getMatrix(), matrix);
      EXPECT_EQ(reports.take(), std::vector<std::string>{"OvProjection::setPerspective => A field of view below 0 or "
                                                         "beyond a half turn, or a near distance below 0, make no "
                                                         "perspective; the projection is left as it was"});
      // The checks below hold only for an accepted projection.
      continue;
    }
    EXPECT_TRUE(reports.take().empty());
    EXPECT_TRUE(projection.isAspectDependant());
    EXPECT_NEAR(projection.getVerticalFov(), row.fovY, 1e-9);
    EXPECT_NEAR(projection.getAspectRatio(), row.aspect, 1e-9);
    EXPECT_GT(projection.getTop(), 0.0);
    EXPECT_GT(projection.getRight(), 0.0);
    // A point straight ahead lands on the centre, one up and right of it in the upper right.
    const OvMat4<double>& m = projection.getMatrix();
    // At twice the near distance the frustum is twice as tall as at the near plane, so a y equal
    // to top is halfway up. The result should be (n / top) * top / 2n = 0.5 of the upper half,
    // whatever the angle.
    const double z = -2.0 * row.nearDistance;
    const double y = 0.5 * projection.getTop() * 2.0;
    const double clipY = m(1, 1) * y + m(1, 2) * z;
    // The bottom row of a perspective matrix makes w the distance in front of the eye, here 2n. A
    // negative w would mean that the point counts as behind the eye and that the division flips
    // the picture.
    const double clipW = m(3, 2) * z;
    EXPECT_GT(clipW, 0.0);
    EXPECT_GT(clipY / clipW, 0.0);
  }
  // Nothing of the view's own re-fitting is reported: a projection whose angle is 0 (near at
  // or behind the eye) asks with an angle of 0, which is passed over quietly.
  OvProjection behind;
  // With near at -1 the vertical angle reads as 0. Handing that back together with the negative
  // near must stay quiet, so a zero angle has to be recognised before the near distance is judged.
  behind.setPerspectiveFrustum(-1.0, 1.0, -1.0, 1.0, -1.0, 10.0);
  behind.setPerspective(behind.getVerticalFov(), 2.0, behind.getNear(), behind.getFar());
  behind.setPerspective(0.0, 2.0, 0.0, 10.0);
  EXPECT_TRUE(reports.take().empty());
}

// The values are both the input that builds the matrix and the result expected after reading it
// back.
struct OvMatrixRow
{
  const char* name;
  OvProjection::OvProjectionType type;
  OvValues values;
};

class OvMatrixFieldsTest : public ::testing::TestWithParam<OvMatrixRow>
{
};

// The values derived from a matrix are those it was built from, off-centre boxes and frusta
// included.
TEST_P(OvMatrixFieldsTest, ASetMatrixGivesBackTheValuesItWasBuiltFrom)
{
  const OvMatrixRow& row = GetParam();
  // The matrix holds enough to recover the distances: for a perspective, near is m(2,3) / (m(2,2)
  // - 1) and far is m(2,3) / (m(2,2) + 1). With -1.25 and -2.25 that gives 1 and 9.
  const OvMat4<double> matrix = matrixOf(row.type, row.values);
  OvProjection projection;
  // The flag and the type are first set to the opposite of what is expected, so the checks below
  // pass only if setMatrix clears the one and works out the other from the matrix.
  projection.setAspectDependantEnabled(true);
  projection.setProjectionType(row.type == OvProjection::eOrthographic ? OvProjection::ePerspective
                                                                       : OvProjection::eOrthographic);
  projection.setMatrix(matrix);
  EXPECT_TRUE(projection.isMatrixSetDirectly());
  EXPECT_FALSE(projection.isAspectDependant());
  expectValues(projection, row.values, 1e-9);
  EXPECT_EQ(projection.getProjectionType(), row.type);
  // Zero tolerance: the matrix handed in must come back as it was, not rebuilt from the derived
  // values, which would bring in rounding.
  EXPECT_TRUE(matricesNear(matrix, projection.getMatrix(), 0.0));
}

// The last rows cover unusual but invertible depths. A near of -10 and a far of 10 give m(2,2) = 0
// and m(2,3) = 10, from which near is 10 / -1 = -10 and far is 10 / 1 = 10. Taking absolute values
// or sorting the two distances while deriving would break these rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, OvMatrixFieldsTest,
    ::testing::Values(
        OvMatrixRow{"CentredBox", OvProjection::eOrthographic, {-2.0, 2.0, -1.0, 1.0, 0.5, 50.0}},
        OvMatrixRow{"OffCentreBox", OvProjection::eOrthographic, {-1.0, 5.0, 2.0, 3.0, 1.0, 10.0}},
        OvMatrixRow{"CentredFrustum", OvProjection::ePerspective, {-0.4, 0.4, -0.3, 0.3, 0.5, 100.0}},
        OvMatrixRow{"OffCentreFrustum", OvProjection::ePerspective, {-0.1, 0.5, -0.2, 0.1, 0.25, 40.0}},
        OvMatrixRow{"NegativeNearBox", OvProjection::eOrthographic, {-1.0, 1.0, -1.0, 1.0, -5.0, 5.0}},
        OvMatrixRow{"FarBeforeNearBox", OvProjection::eOrthographic, {-1.0, 3.0, -2.0, 1.0, 50.0, 5.0}},
        OvMatrixRow{"FarBeforeNearFrustum", OvProjection::ePerspective, {-1.0, 3.0, -2.0, 1.0, 50.0, 5.0}},
        OvMatrixRow{"NearBehindTheEyeFrustum", OvProjection::ePerspective, {-2.0, 2.0, -1.0, 1.0, -10.0, 10.0}}),
    [](const ::testing::TestParamInfo<OvMatrixRow>& info) { return std::string(info.param.name); });

// The function applies a single setter; the expected values list all six, so that a side effect on
// the other five is noticed.
struct OvSetterRow
{
  const char* name;
  std::function<void(OvProjection&)> apply;
  OvValues expected;
};

class OvSingleValueSetterTest : public ::testing::TestWithParam<OvSetterRow>
{
};

// From the six values or from a matrix set directly: the other five values stay, and the
// next matrix is built from the new values.
TEST_P(OvSingleValueSetterTest, ChangesOneValueAndRebuildsTheMatrixFromAllSix)
{
  const OvSetterRow& row = GetParam();
  const OvValues initial{-0.1, 0.5, -0.2, 0.1, 0.25, 40.0};
  // Both starts hold the same frustum. The second makes the setter derive the other five values
  // from the matrix before it changes its own, as they were not given one by one.
  for (bool fromMatrix : {false, true}) {
    SCOPED_TRACE(fromMatrix ? "matrix set directly" : "six values");
    OvProjection projection;
    if (fromMatrix)
      projection.setMatrix(matrixOf(OvProjection::ePerspective, initial));
    else
      setFrustum(projection, OvProjection::ePerspective, initial);
    (void)projection.getMatrix();
    // The matrix has already been evaluated at this point. A setter that forgot to mark it as
    // outdated would hand back the old one in the last check of the loop.
    const uint32_t version = projection.getVersion();
    row.apply(projection);
    // One call is one step, even when setNear rescales the four sides along with the near
    // distance.
    EXPECT_EQ(projection.getVersion(), version + 1);
    // Once a single value is changed, the matrix no longer is the one handed in, so the flag must
    // fall.
    EXPECT_FALSE(projection.isMatrixSetDirectly());
    expectValues(projection, row.expected, 1e-9);
    EXPECT_TRUE(matricesNear(matrixOf(OvProjection::ePerspective, row.expected), projection.getMatrix(), 1e-9));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Setters, OvSingleValueSetterTest,
    ::testing::Values(
        OvSetterRow{"Left", [](OvProjection& p) { p.setLeft(-0.3); }, {-0.3, 0.5, -0.2, 0.1, 0.25, 40.0}},
        OvSetterRow{"Right", [](OvProjection& p) { p.setRight(0.7); }, {-0.1, 0.7, -0.2, 0.1, 0.25, 40.0}},
        OvSetterRow{"Bottom", [](OvProjection& p) { p.setBottom(-0.6); }, {-0.1, 0.5, -0.6, 0.1, 0.25, 40.0}},
        OvSetterRow{"Top", [](OvProjection& p) { p.setTop(2.0); }, {-0.1, 0.5, -0.2, 2.0, 0.25, 40.0}},
        OvSetterRow{"Far", [](OvProjection& p) { p.setFar(80.0); }, {-0.1, 0.5, -0.2, 0.1, 0.25, 80.0}},
        OvSetterRow{"NearAlone", [](OvProjection& p) { p.setNear(0.5, false); }, {-0.1, 0.5, -0.2, 0.1, 0.5, 40.0}},
        OvSetterRow{
            "NearKeepingTheAngles", [](OvProjection& p) { p.setNear(0.5, true); }, {-0.2, 1.0, -0.4, 0.2, 0.5, 40.0}}),
    [](const ::testing::TestParamInfo<OvSetterRow>& info) { return std::string(info.param.name); });

TEST(OvProjectionTest, SetNearKeepingTheFieldOfViewKeepsItAndTheAspectRatio)
{
  OvProjection projection;
  projection.setPerspective(1.2, 1.6, 1.0, 100.0);
  // Halving near halves the sides: top goes from tan(0.6) to 0.5 * tan(0.6), which is the value
  // the later checks in this test expect to persist.
  projection.setNear(0.5, true);
  EXPECT_NEAR(projection.getVerticalFov(), 1.2, 1e-12);
  EXPECT_NEAR(projection.getAspectRatio(), 1.6, 1e-12);
  EXPECT_EQ(projection.getNear(), 0.5);

  // A box, or a near at or below 0, keeps the four side values.
  OvProjection box;
  box.setOrthographicFrustum(-2.0, 2.0, -1.0, 1.0, 1.0, 10.0);
  // The sides of a box do not depend on its depth, so the request to keep the angle changes
  // nothing but near.
  box.setNear(3.0, true);
  expectValues(box, {-2.0, 2.0, -1.0, 1.0, 3.0, 10.0}, 0.0);
  // Scaling by 0 / 0.5 would collapse all four sides to zero and lose the shape for good, so they
  // are left alone and only the angle reads as 0.
  projection.setNear(0.0, true);
  EXPECT_NEAR(projection.getTop(), 0.5 * std::tan(0.6), 1e-12);
  EXPECT_EQ(projection.getVerticalFov(), 0.0);
  // Coming from near 0 there is no ratio to scale by, so the sides stay once more. The former
  // angle of 1.2 does not return: top is still 0.5 * tan(0.6), now at a distance of 1.
  projection.setNear(1.0, true);
  EXPECT_NEAR(projection.getTop(), 0.5 * std::tan(0.6), 1e-12);
}

TEST(OvProjectionTest, AChangeOfTypeRebuildsTheMatrixWithTheSameValues)
{
  const OvValues values{-1.0, 3.0, -2.0, 1.0, 1.0, 9.0};
  OvProjection projection;
  setFrustum(projection, OvProjection::ePerspective, values);
  (void)projection.getMatrix();
  // The perspective matrix has been evaluated just before, so this also checks that a change of
  // type discards it.
  projection.setProjectionType(OvProjection::eOrthographic);
  EXPECT_TRUE(matricesNear(matrixOf(OvProjection::eOrthographic, values), projection.getMatrix(), 1e-15));
  EXPECT_EQ(projection.getVerticalFov(), 0.0);

  // From a matrix set directly, the derived values carry over.
  OvProjection fromMatrix;
  fromMatrix.setMatrix(matrixOf(OvProjection::eOrthographic, values));
  // The target type needs the six values, which so far exist only inside the box matrix; they must
  // be derived while the projection still counts as a box.
  fromMatrix.setProjectionType(OvProjection::ePerspective);
  EXPECT_TRUE(matricesNear(matrixOf(OvProjection::ePerspective, values), fromMatrix.getMatrix(), 1e-12));
}

// Devices and views compare versions: reading, deriving or evaluating must not look like a
// change.
TEST(OvProjectionTest, GettersRaiseNoVersion)
{
  OvProjection projection;
  // Leaves the matrix to be evaluated again, so the first read below has real work to do and could
  // wrongly count it as a change.
  projection.setTop(0.5);
  uint32_t version = projection.getVersion();
  (void)projection.getMatrix();
  (void)projection.getVerticalFov();
  OvFrustum<double> frustum;
  projection.getFrustum(frustum);
  EXPECT_EQ(projection.getVersion(), version);

  projection.setMatrix(matrixOf(OvProjection::ePerspective, {-1.0, 1.0, -1.0, 1.0, 1.0, 9.0}));
  // Setting the matrix is a change of its own, so the count is taken afresh. The reads that follow
  // then have to derive the six values without adding to it.
  version = projection.getVersion();
  (void)projection.getLeft();
  (void)projection.getAspectRatio();
  (void)projection.getMatrix();
  EXPECT_EQ(projection.getVersion(), version);
}

TEST(OvProjectionTest, ACopyTakesEveryValueAndFlagAndRaisesTheTargetVersion)
{
  OvProjection source;
  source.setPerspective(1.0, 2.0, 0.5, 30.0);
  OvProjection matrixSource;
  matrixSource.setMatrix(matrixOf(OvProjection::eOrthographic, {-1.0, 5.0, 2.0, 3.0, 1.0, 10.0}));

  OvProjection target;
  const uint32_t version = target.getVersion();
  target = source;
  // The target must move past its own earlier version. If the assignment simply took over the
  // number of the source, someone who remembers the target's old version could miss the change.
  EXPECT_GT(target.getVersion(), version);
  EXPECT_TRUE(target.isAspectDependant());
  EXPECT_FALSE(target.isMatrixSetDirectly());
  EXPECT_TRUE(matricesNear(source.getMatrix(), target.getMatrix(), 0.0));

  // The copy is made before anything was read from the source, so the values checked below come
  // from a matrix that had only been set. The copy is const, so deriving must also work through
  // const getters.
  const OvProjection copy(matrixSource);
  EXPECT_TRUE(copy.isMatrixSetDirectly());
  EXPECT_FALSE(copy.isAspectDependant());
  EXPECT_EQ(copy.getProjectionType(), OvProjection::eOrthographic);
  expectValues(copy, {-1.0, 5.0, 2.0, 3.0, 1.0, 10.0}, 1e-12);
}

struct OvFrustumRow
{
  const char* name;
  OvProjection::OvProjectionType type;
  OvValues values;
};

class OvFrustumTest : public ::testing::TestWithParam<OvFrustumRow>
{
};

// The eight corners where the planes meet are those of the box or the frustum; points just
// inside and just outside each face are told apart.
TEST_P(OvFrustumTest, PlanesBoundTheBoxOrTheFrustum)
{
  const OvFrustumRow& row = GetParam();
  const OvValues& v = row.values;
  OvProjection projection;
  setFrustum(projection, row.type, v);
  OvFrustum<double> frustum;
  // The frustum is in eye space: the viewer sits at the origin and looks along negative z, which
  // is why the corners below carry negated distances.
  projection.getFrustum(frustum);
  EXPECT_EQ(frustum.getState(), OvFoundation::eFinite);

  // Perspective sides grow in proportion to the distance: in the off-centre row 4 / 0.25 = 16, so
  // the right side of 0.5 at the near plane is 8 at the far plane. A box keeps its size.
  const double farScale = row.type == OvProjection::ePerspective ? v.farDistance / v.nearDistance : 1.0;
  // The order is that of the corner index: the near face first, then the far face, both going
  // left-bottom, right-bottom, right-top, left-top.
  const OvVec3<double> expected[8] = {
      {v.left, v.bottom, -v.nearDistance},
      {v.right, v.bottom, -v.nearDistance},
      {v.right, v.top, -v.nearDistance},
      {v.left, v.top, -v.nearDistance},
      {v.left * farScale, v.bottom * farScale, -v.farDistance},
      {v.right * farScale, v.bottom * farScale, -v.farDistance},
      {v.right * farScale, v.top * farScale, -v.farDistance},
      {v.left * farScale, v.top * farScale, -v.farDistance},
  };
  for (unsigned i = 0; i < 8; ++i) {
    SCOPED_TRACE("corner " + std::to_string(i));
    OvVec3<double> corner;
    frustum.getCorner(i, corner);
    EXPECT_NEAR(corner.x, expected[i].x, 1e-9);
    EXPECT_NEAR(corner.y, expected[i].y, 1e-9);
    EXPECT_NEAR(corner.z, expected[i].z, 1e-9);
  }
  // The centre of the near face pushed a little into the volume, then out of it.
  const OvVec3<double> nearCentre((v.left + v.right) / 2.0, (v.bottom + v.top) / 2.0, -v.nearDistance);
  EXPECT_TRUE(frustum.contains(nearCentre + OvVec3<double>(0.0, 0.0, -1e-6)));
  EXPECT_FALSE(frustum.contains(nearCentre + OvVec3<double>(0.0, 0.0, 1e-6)));
  // The point lies a little beyond the near plane, so that only the side plane decides. At that
  // depth a perspective side has already moved outwards, in the centred row by 1e-3 * 0.4 / 0.5 =
  // 8e-4; the step of 1e-3 is larger and still ends up outside. A row with a side wider than its
  // near distance would need a larger step.
  const OvVec3<double> leftEdge(v.left, (v.bottom + v.top) / 2.0, -v.nearDistance - 1e-3);
  EXPECT_TRUE(frustum.contains(leftEdge + OvVec3<double>(1e-3, 0.0, 0.0)));
  EXPECT_FALSE(frustum.contains(leftEdge + OvVec3<double>(-1e-3, 0.0, 0.0)));
  const OvVec3<double> topEdge((v.left + v.right) / 2.0, v.top, -v.nearDistance - 1e-3);
  EXPECT_TRUE(frustum.contains(topEdge + OvVec3<double>(0.0, -1e-3, 0.0)));
  EXPECT_FALSE(frustum.contains(topEdge + OvVec3<double>(0.0, 1e-3, 0.0)));
}

// The off-centre box lies wholly to the right of and below the view axis, so planes that assume
// the axis is inside the volume fail here.
INSTANTIATE_TEST_SUITE_P(
    Cases, OvFrustumTest,
    ::testing::Values(OvFrustumRow{"CentredFrustum", OvProjection::ePerspective, {-0.4, 0.4, -0.3, 0.3, 0.5, 100.0}},
                      OvFrustumRow{"OffCentreFrustum", OvProjection::ePerspective, {-0.1, 0.5, -0.2, 0.1, 0.25, 4.0}},
                      OvFrustumRow{"CentredBox", OvProjection::eOrthographic, {-2.0, 2.0, -1.0, 1.0, 0.5, 50.0}},
                      OvFrustumRow{"OffCentreBox", OvProjection::eOrthographic, {1.0, 5.0, -3.0, -1.0, 2.0, 6.0}}),
    [](const ::testing::TestParamInfo<OvFrustumRow>& info) { return std::string(info.param.name); });

TEST(OvProjectionTest, ThePerspectiveSidePlanesPassThroughTheEye)
{
  OvProjection projection;
  projection.setPerspectiveFrustum(-0.3, 0.2, -0.1, 0.4, 0.5, 10.0);
  OvFrustum<double> frustum;
  projection.getFrustum(frustum);
  // Planes 0 and 1 are near and far, which do not meet the eye; 2 to 5 are the four sides.
  for (int plane = 2; plane < 6; ++plane) {
    SCOPED_TRACE("plane " + std::to_string(plane));
    EXPECT_NEAR(frustum.getPlane(plane).getDistanceTo(OvVec3<double>(0.0, 0.0, 0.0)), 0.0, 1e-15);
  }
  // Plane 2 is the left one: besides the eye it must hold the left edge of the near face, or any
  // plane through the origin would do.
  EXPECT_NEAR(frustum.getPlane(2).getDistanceTo(OvVec3<double>(-0.3, 0.0, -0.5)), 0.0, 1e-15);
}

// A projection of a type that is neither a box nor a frustum builds no planes: the frustum it
// is given keeps the planes it held.
TEST(OvProjectionTest, AnUnknownTypeLeavesTheFrustumAsItWas)
{
  OvProjection box;
  box.setOrthographicFrustum(-2.0, 2.0, -1.0, 1.0, 0.5, 50.0);
  OvFrustum<double> frustum;
  box.getFrustum(frustum);
  OvProjection unknown;
  // The enumerators in use are the perspective and the orthographic one; 2 stands for neither.
  unknown.setProjectionType(static_cast<OvProjection::OvProjectionType>(2));
  unknown.getFrustum(frustum);
  // The planes face inwards and the offset is the normal times a point on the plane. Near has the
  // normal (0, 0, -1) and the point z = -0.5, which gives 0.5; far has (0, 0, 1) and z = -50,
  // which gives -50. Left and right both give -2, bottom and top both -1. These are the values of
  // the box, so they show that nothing was overwritten.
  const double offsets[6] = {0.5, -50.0, -2.0, -2.0, -1.0, -1.0};
  for (int plane = 0; plane < 6; ++plane) {
    SCOPED_TRACE("plane " + std::to_string(plane));
    EXPECT_NEAR(frustum.getPlane(plane).getOffset(), offsets[plane], 1e-12);
  }
}

// A far plane at infinity, given to the frustum setter or to setFar: the matrix is the limit
// of the finite one, so every point in front of the near plane keeps a depth below 1, and the
// values read back from it keep the far plane at infinity.
TEST(OvProjectionTest, AFarPlaneAtInfinityGivesTheLimitOfTheFiniteMatrix)
{
  const double inf = std::numeric_limits<double>::infinity();
  const struct
  {
    const char* name;
    std::function<void(OvProjection&)> set;
  } rows[] = {
      {"frustum setter", [inf](OvProjection& p) { p.setPerspectiveFrustum(-0.5, 0.5, -0.25, 0.25, 0.5, inf); }},
      {"far setter",
       [inf](OvProjection& p) {
         p.setPerspectiveFrustum(-0.5, 0.5, -0.25, 0.25, 0.5, 10.0);
         // Here a finite far plane is replaced by the infinite one, so the limit has to be taken
         // in the single setter's path too.
         p.setFar(inf);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    OvProjection projection;
    row.set(projection);
    const OvMat4<double> m = projection.getMatrix();
    EXPECT_EQ(m(0, 0), 1.0);
    EXPECT_EQ(m(1, 1), 2.0);
    // The finite term -(f + n) / (f - n) tends to -1 and -2fn / (f - n) tends to -2n, here -1.
    // Putting infinity into those formulas directly would give infinity divided by infinity, which
    // is NaN.
    EXPECT_EQ(m(2, 2), -1.0);
    EXPECT_EQ(m(2, 3), -1.0);
    EXPECT_EQ(m(3, 2), -1.0);
    EXPECT_EQ(m(3, 3), 0.0);
    // Depths in normalised space: -1 at the near plane, growing towards 1 but never there.
    for (double z : {-0.5, -1.0, -1e3, -1e12}) {
      // For a distance d the depth is (d - 1) / d. At 1e12 that is 1 - 1e-12, which a double still
      // tells apart from 1; at much larger distances rounding would reach 1 and the strict
      // comparison would fail.
      const double clipZ = m(2, 2) * z + m(2, 3);
      const double clipW = m(3, 2) * z;
      EXPECT_LT(clipZ / clipW, 1.0) << z;
      EXPECT_GE(clipZ / clipW, -1.0) << z;
    }
    // At the near plane the depth is (0.5 - 1) / 0.5 = -1, the same as for a finite far plane.
    EXPECT_NEAR((m(2, 2) * -0.5 + m(2, 3)) / (m(3, 2) * -0.5), -1.0, 1e-15);
    OvProjection read;
    read.setMatrix(m);
    EXPECT_NEAR(read.getNear(), 0.5, 1e-15);
    // An m(2,2) of exactly -1 makes the divisor m(2,2) + 1 zero, so the far distance must come
    // back as positive infinity rather than as NaN or a negative infinity.
    EXPECT_EQ(read.getFar(), inf);
    EXPECT_NEAR(read.getTop(), 0.25, 1e-15);
    EXPECT_EQ(read.getProjectionType(), OvProjection::ePerspective);
  }
}

} // namespace

} // namespace OvProjectionTestCases
