// Rotations, frames and carried bounds set beside OpenSceneGraph's for the same inputs, where
// the two mean the same thing. OpenSceneGraph's matrices act on row vectors (v' = v·M), the
// engine's on column vectors (v' = M·v): element (r, c) here is element (c, r) there, and its
// quaternion product is the reverse of the Hamilton product. Its planes are n·p + d = 0, the
// engine's n·p = offset. Euler angles: the engine's (α, β, γ) is Ry(α)·Rx(β)·Rz(γ), which
// applies the turn about z first; OpenSceneGraph's three-angle quaternion applies its first
// angle first, so the same rotation is (γ about z, β about x, α about y) there.
#include "MathPackage/OvBox.h"
#include "MathPackage/OvMat3.h"
#include "MathPackage/OvMat4.h"
#include "MathPackage/OvPlane.h"
#include "MathPackage/OvQuat.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvSphere.h"

#include <gtest/gtest.h>

#ifdef OV_TEST_WITH_OSG
#include "MathPackage/Tests/OvOsgPeerMath.h"

#include <osg/BoundingBox>
#include <osg/BoundingSphere>
#include <osg/MatrixTransform>
#include <osg/Matrixd>
#include <osg/Plane>
#include <osg/Quat>
#include <osgUtil/LineSegmentIntersector>
#endif

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOsgPeerTransformTestCases {

#ifndef OV_TEST_WITH_OSG

TEST(OvOsgPeerTransformTest, NeedsOpenSceneGraph)
{
  GTEST_SKIP() << "OpenSceneGraph (libopenscenegraph-dev) was not found when the tests were configured";
}

#else

using namespace OvFoundation;
using OsgPeer::fromOsg;
using OsgPeer::isNear;
using OsgPeer::matricesAgree;
using OsgPeer::quaternionsAgree;
using OsgPeer::rotationsAgree;
using OsgPeer::toOsg;
using OsgPeer::trs;
using OsgPeer::vectorsAgree;

typedef OvMat4<double> M;
typedef OvVec3<double> V;
typedef OvQuat<double> Q;

const double cPi = 3.14159265358979323846;

std::string text(const V& v)
{
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Row by row, as the matrix is read.
M elements(std::initializer_list<double> values)
{
  M m;
  unsigned k = 0;
  for (double value : values) {
    m(k / 4, k % 4) = value;
    ++k;
  }
  return m;
}

Q axisAngle(V axis, double angle)
{
  axis.normalize();
  return Q(axis, angle);
}

OvMat3<double> block(const M& m)
{
  OvMat3<double> b;
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 3; ++c)
      b(r, c) = m(r, c);
  return b;
}

struct MatrixRow
{
  const char* name;
  std::function<M()> build;
};

// Flagged and unflagged, affine and projective, invertible and singular.
const std::vector<MatrixRow>& matrices()
{
  static const std::vector<MatrixRow> rows = {
      {"FlaggedIdentity", [] { return M(); }},
      {"Rigid", [] { return trs(V(1, -2, 3), axisAngle(V(1, 2, 3), 0.7), V(1, 1, 1)); }},
      {"ScaledAndTurned", [] { return trs(V(4, 5, 6), axisAngle(V(-1, 0.5, 2), 1.9), V(2, 0.5, 3)); }},
      {"Mirror", [] { return trs(V(0, 0, 1), Q(), V(-1, 1, 1)); }},
      {"Sheared",
       [] {
         return elements({1, 0.5, 0.25, 3, 0, 1, 0.75, -1, 0.5, 0, 2, 7, 0, 0, 0, 1});
       }},
      {"TinyScale", [] { return trs(V(1e-30, 0, 0), Q(), V(1e-100, 1e-90, 1e-80)); }},
      {"HugeScale", [] { return trs(V(1e20, 1e20, 1e20), axisAngle(V(0, 0, 1), 0.3), V(1e100, 1e90, 1e80)); }},
      {"Projective",
       [] {
         return elements({2, 0, 0.5, 0, 0, 1.5, -0.25, 0, 0, 0, -1.2, -2.2, 0, 0, -1, 0});
       }},
      {"FlatInY", [] { return trs(V(1, 2, 3), axisAngle(V(1, 1, 0), 0.4), V(2, 0, 3)); }},
      {"Zero",
       [] {
         return elements({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
       }},
  };
  return rows;
}

// The transpose swaps elements whatever the matrix holds and no longer counts as rigid; the
// inverse of a transposed rigid matrix, taken the general way, is OpenSceneGraph's inverse of
// its transpose.
TEST(OvOsgPeerTransformTest, TransposeAgreesWithOsgTranspose)
{
  for (const MatrixRow& row : matrices()) {
    SCOPED_TRACE(row.name);
    M ours = row.build();
    const bool wasRigid = ours.isRotation();
    osg::Matrixd theirs;
    theirs.transpose(toOsg(ours));
    ours.transpose();
    EXPECT_TRUE(matricesAgree(ours, theirs, 0.0));
    // A flagged identity is left alone, flags and all.
    EXPECT_EQ(ours.isRotation(), ours.isIdentity());
    if (wasRigid && !ours.isIdentity()) {
      M inverse;
      ours.getInverse(inverse);
      osg::Matrixd theirInverse;
      ASSERT_TRUE(theirInverse.invert(theirs));
      EXPECT_TRUE(matricesAgree(inverse, theirInverse, 1e-14));
    }
  }
}

// Element by element within the tolerance relative to the largest element of its row on
// OpenSceneGraph's side: the rows of an inverse scale may lie hundreds of decades apart.
::testing::AssertionResult rowsAgree(const M& ours, const osg::Matrixd& theirs, double tolerance)
{
  for (unsigned r = 0; r < 4; ++r) {
    double scale = 0;
    for (unsigned c = 0; c < 4; ++c)
      scale = std::max(scale, std::fabs(theirs(c, r)));
    for (unsigned c = 0; c < 4; ++c)
      if (!(std::fabs(ours(r, c) - theirs(c, r)) <= tolerance * scale))
        return ::testing::AssertionFailure()
               << "element (" << r << ", " << c << "): ours " << ours(r, c) << ", OpenSceneGraph's " << theirs(c, r);
  }
  return ::testing::AssertionSuccess();
}

// Matrices of finite elements whose determinant overflows or underflows double (or comes out
// as inf - inf): the inverse exists and is finite. For affine matrices OpenSceneGraph's
// inverse built from the parts (translation, turn and scale undone in reverse order) says
// which; its own invert divides by the determinant too and answers a zero or a non-finite
// matrix there. For projective ones its general invert, which pivots, answers the inverse.
// (Scales spread over hundreds of decades, whose cofactors underflow even at the best common
// scale, stay out of reach.)
TEST(OvOsgPeerTransformTest, InversesOfHugeAndTinyScalesAgreeWithOsg)
{
  struct Row
  {
    const char* name;
    V translation;
    Q rotation;
    V scale;
  };
  const std::vector<Row> rows = {
      {"HugeUniformScale", V(1, 2, 3), axisAngle(V(0, 0, 1), 0.3), V(1e110, 1e110, 1e110)},
      {"TinyUniformScale", V(1, 2, 3), axisAngle(V(1, 1, 0), 2.0), V(1e-110, 1e-110, 1e-110)},
      {"HugeAndSpread", V(-4, 0, 1e5), axisAngle(V(1, -2, 3), 1.1), V(1e200, 1e190, 1e180)},
      {"TinyAndSpread", V(1e-300, 5, 0), axisAngle(V(0, 1, 0), cPi), V(1e-200, 1e-190, 1e-180)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const M m = trs(row.translation, row.rotation, row.scale);
    ASSERT_FALSE(std::isnormal(m.getDeterminant()));
    M ours;
    m.getInverse(ours);
    const osg::Matrixd theirs = osg::Matrixd::translate(-toOsg(row.translation)) *
                                osg::Matrixd::rotate(toOsg(row.rotation).inverse()) *
                                osg::Matrixd::scale(1 / row.scale.x, 1 / row.scale.y, 1 / row.scale.z);
    EXPECT_TRUE(rowsAgree(ours, theirs, 1e-13));
    osg::Matrixd direct;
    direct.invert(toOsg(m));
    EXPECT_FALSE(rowsAgree(fromOsg(direct), theirs, 1e-3));
  }
  for (double k : {1e100, 1e-100}) {
    SCOPED_TRACE("projection times " + std::to_string(k));
    const M projection = elements({2, 0, 0.5, 0, 0, 1.5, -0.25, 0, 0, 0, -1.2, -2.2, 0, 0, -1, 0});
    M m = projection;
    for (unsigned r = 0; r < 4; ++r)
      for (unsigned c = 0; c < 4; ++c)
        m(r, c) = projection(r, c) * k;
    ASSERT_FALSE(std::isnormal(m.getDeterminant()));
    M ours;
    m.getInverse(ours);
    osg::Matrixd theirs;
    ASSERT_TRUE(theirs.invert(toOsg(m)));
    EXPECT_TRUE(rowsAgree(ours, theirs, 1e-13));
  }
}

// Directions take the 3x3 block alone, points the translation as well, for every matrix of
// the table; zero, huge and tiny vectors among them.
TEST(OvOsgPeerTransformTest, DirectionsAndPointsAgreeWithOsgTransform3x3AndMult)
{
  const std::vector<V> vectors = {V(0, 0, 0), V(1, 0, 0), V(0.25, -3, 8), V(1e150, -1e150, 1e149),
                                  V(1e-200, 3e-200, -2e-200)};
  for (const MatrixRow& row : matrices()) {
    const M m = row.build();
    for (const V& v : vectors) {
      SCOPED_TRACE(std::string(row.name) + " on " + text(v));
      V direction;
      m.transformVector(v, direction);
      EXPECT_TRUE(vectorsAgree(direction, osg::Matrixd::transform3x3(toOsg(v), toOsg(m)), 1e-15));
      if (m.is3D()) {
        EXPECT_TRUE(vectorsAgree(m * v, toOsg(v) * toOsg(m), 1e-15));
      }
    }
  }
}

struct RotationRow
{
  const char* name;
  V axis;
  double angle;
};

// Quarter and half turns, turns by 0, π, 2π and beyond, tiny angles, and a turn just short of a
// half turn (a trace near -1, where the matrix's diagonal decides).
const std::vector<RotationRow>& rotations()
{
  static const std::vector<RotationRow> rows = {
      {"NoTurn", V(0, 0, 1), 0.0},
      {"TinyAngle", V(0.6, 0, 0.8), 1e-12},
      {"SmallAngle", V(1, 2, 3), 1e-3},
      {"QuarterTurnAboutZ", V(0, 0, 1), cPi / 2},
      {"Oblique", V(1, 2, 3), 0.7},
      {"NegativeAngle", V(-1, 0.5, 2), -1.9},
      {"HalfTurnAboutX", V(1, 0, 0), cPi},
      {"HalfTurnAboutY", V(0, 1, 0), cPi},
      {"HalfTurnAboutZ", V(0, 0, 1), cPi},
      {"HalfTurnOblique", V(1, 1, 1), cPi},
      {"HalfTurnTilted", V(-0.3, 2, 0.1), cPi},
      {"NearlyAHalfTurn", V(0.2, -1, 0.4), cPi - 1e-9},
      {"ThreeQuarterTurn", V(0, 1, 1), 1.5 * cPi},
      {"FullTurn", V(0, 1, 0), 2 * cPi},
      {"BeyondAFullTurn", V(0.48, 0.6, 0.64), 7.5},
      {"ThreeHalfTurns", V(1, -1, 0), 3 * cPi},
      {"ManyTurns", V(3, 1, -2), 1000.25},
  };
  return rows;
}

// The matrix of a quaternion and the quaternion of a rotation matrix, each against
// OpenSceneGraph's, and the round trip back to the same rotation.
TEST(OvOsgPeerTransformTest, RotationMatricesAndTheirQuaternionsAgreeWithOsgGetRotate)
{
  for (const RotationRow& row : rotations()) {
    SCOPED_TRACE(row.name);
    const Q q = axisAngle(row.axis, row.angle);
    const osg::Quat theirs(row.angle, toOsg(row.axis.normalized()));
    const osg::Matrixd theirMatrix = osg::Matrixd::rotate(theirs);
    EXPECT_TRUE(matricesAgree(q.getMatrix(), theirMatrix, 1e-15));
    OvMat3<double> rotation;
    q.getMatrix(rotation);
    for (unsigned r = 0; r < 3; ++r)
      for (unsigned c = 0; c < 3; ++c)
        EXPECT_TRUE(isNear(rotation(r, c), theirMatrix(c, r), 1e-15)) << r << ", " << c;
    Q back;
    back.setRotation(block(fromOsg(theirMatrix)));
    EXPECT_TRUE(rotationsAgree(back, theirMatrix.getRotate(), 1e-15));
    EXPECT_TRUE(rotationsAgree(back, theirs, 1e-15));
    EXPECT_TRUE(isNear(back.getLength(), 1.0, 1e-15));
    const Q fromColumns(V(rotation(0, 0), rotation(1, 0), rotation(2, 0)),
                        V(rotation(0, 1), rotation(1, 1), rotation(2, 1)),
                        V(rotation(0, 2), rotation(1, 2), rotation(2, 2)));
    EXPECT_TRUE(rotationsAgree(fromColumns, theirs, 1e-15));
  }
}

// A quaternion of any length gives the rotation of its unit quaternion, as OpenSceneGraph's
// matrix does.
TEST(OvOsgPeerTransformTest, TheMatrixOfAQuaternionOfAnyLengthIsOsgsRotation)
{
  const Q unit = axisAngle(V(1, -2, 0.5), 2.1);
  for (double length : {1e-150, 1e-3, 0.5, 3.0, 1e150}) {
    SCOPED_TRACE(length);
    const Q q(unit.x * length, unit.y * length, unit.z * length, unit.w * length);
    osg::Matrixd theirs;
    theirs.makeRotate(toOsg(q));
    EXPECT_TRUE(matricesAgree(q.getMatrix(), theirs, 1e-15));
  }
}

// The angle and the unit axis read back from the quaternion, against OpenSceneGraph's
// getRotate, which answers an angle from 0 to 2π as well. Rotations nearer to none than the
// granularity read as no turn about z here.
TEST(OvOsgPeerTransformTest, AngleAndAxisAgreeWithOsgGetRotate)
{
  for (const RotationRow& row : rotations()) {
    SCOPED_TRACE(row.name);
    const Q q = axisAngle(row.axis, row.angle);
    double theirAngle = 0;
    osg::Vec3d theirAxis;
    toOsg(q).getRotate(theirAngle, theirAxis);
    if (std::fabs(std::fabs(q.w) - 1.0) < Q::getGranularity()) {
      EXPECT_EQ(q.getAngle(), 0.0);
      EXPECT_TRUE(vectorsAgree(q.getAxis(), osg::Vec3d(0, 0, 1), 0.0));
      continue;
    }
    EXPECT_TRUE(isNear(q.getAngle(), theirAngle, 1e-15)) << q.getAngle() << " " << theirAngle;
    EXPECT_TRUE(vectorsAgree(q.getAxis(), theirAxis, 1e-15));
  }
}

// (α, β, γ) as Ry(α)·Rx(β)·Rz(γ); beyond a full turn, at the locks β = ±π/2 and next to them.
TEST(OvOsgPeerTransformTest, EulerAnglesAgreeWithOsgRotationsAboutZThenXThenY)
{
  const std::vector<V> angles = {
      V(0, 0, 0),
      V(0.3, 0.2, 0.1),
      V(-2.5, 1.2, 3.0),
      V(cPi, 0, 0),
      V(0, 0, cPi),
      V(cPi, 1.0, -cPi),
      V(7.5, -0.4, 13.0),
      V(1e-12, -1e-12, 1e-12),
      V(0.4, cPi / 2, 0),
      V(0.4, -cPi / 2, 0),
      V(0.4, cPi / 2, 0.7),
      V(-1.1, -cPi / 2, 0.7),
      V(0.4, cPi / 2 - 1e-9, 0.3),
      V(0.4, -cPi / 2 + 1e-9, 0.3),
      V(2.0, 3.0, 1.0),
  };
  const osg::Vec3d x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  for (const V& a : angles) {
    SCOPED_TRACE(text(a));
    const osg::Quat theirs(a.z, z, a.y, x, a.x, y);
    Q ours;
    ours.setEulerAngles(a);
    EXPECT_TRUE(rotationsAgree(ours, theirs, 1e-15));
    EXPECT_TRUE(rotationsAgree(Q(a), theirs, 1e-15));
    // The angles read back, from the quaternion and from OpenSceneGraph's matrix, rebuild the
    // same rotation there.
    const osg::Matrixd theirMatrix = osg::Matrixd::rotate(theirs);
    for (const V& back : {ours.getEulerAngles(), fromOsg(theirMatrix).getEulerAngles()}) {
      EXPECT_TRUE(std::isfinite(back.x) && std::isfinite(back.y) && std::isfinite(back.z)) << text(back);
      EXPECT_TRUE(
          matricesAgree(fromOsg(osg::Matrixd::rotate(osg::Quat(back.z, z, back.y, x, back.x, y))), theirMatrix, 1e-7))
          << "read back as " << text(back);
      EXPECT_TRUE(back.y >= -cPi / 2 && back.y <= cPi / 2) << text(back);
    }
  }
}

// A viewer's frame looking along a unit direction, turned about it: the camera frame of
// OpenSceneGraph's view matrix (its inverse) with "up" along y turned the same way. Looking
// along ±y the engine takes its right vector along ±x, which is OpenSceneGraph's frame with
// "up" along z.
TEST(OvOsgPeerTransformTest, TheFrameOfAFrontAndTwistIsOsgsLookAtFrame)
{
  struct Row
  {
    const char* name;
    V front;
    V up;
  };
  const std::vector<Row> rows = {
      {"AlongTheFront", V(0, 0, -1), V(0, 1, 0)},
      {"Backward", V(0, 0, 1), V(0, 1, 0)},
      {"Right", V(1, 0, 0), V(0, 1, 0)},
      {"Oblique", V(1, 2, 3).normalized(), V(0, 1, 0)},
      {"DownOblique", V(-3, -1, 0.5).normalized(), V(0, 1, 0)},
      {"StraightUp", V(0, 1, 0), V(0, 0, 1)},
      {"StraightDown", V(0, -1, 0), V(0, 0, 1)},
      {"NearlyStraightUp", V(1e-9, 1, 0).normalized(), V(0, 1, 0)},
  };
  for (const Row& row : rows)
    for (double twist : {0.0, 0.5, -2.0, cPi, 7.0}) {
      SCOPED_TRACE(std::string(row.name) + " twisted by " + std::to_string(twist));
      Q ours;
      ours.setFrontDirectionAndTwist(row.front, twist);
      const osg::Vec3d up = osg::Quat(twist, toOsg(row.front)) * toOsg(row.up);
      const osg::Matrixd view = osg::Matrixd::lookAt(osg::Vec3d(0, 0, 0), toOsg(row.front), up);
      const double tolerance = std::string(row.name) == "NearlyStraightUp" ? 1e-8 : 1e-14;
      EXPECT_TRUE(matricesAgree(ours.getMatrix(), osg::Matrixd::inverse(view), tolerance));
      EXPECT_TRUE(isNear(ours.getLength(), 1.0, 1e-15));
      EXPECT_TRUE(vectorsAgree(ours.getFrontDirection(), toOsg(row.front), 1e-14));
    }
}

// Beyond the rows of the shorter-arc test: rotations a quarter of the sphere apart (a cosine of
// 0), just either side of it, a half turn from none, turns beyond 2π (w below 0) and
// parameters outside 0 to 1, which both carry on along the same great circle. The result is a
// unit quaternion on both sides.
TEST(OvOsgPeerTransformTest, SlerpAgreesWithOsgSlerpAcrossTheSphere)
{
  struct Row
  {
    const char* name;
    Q a, b;
  };
  const Q halfTurnX = axisAngle(V(1, 0, 0), cPi);
  const Q tilted = axisAngle(V(0, 1, 0), 1e-12);
  const std::vector<Row> rows = {
      {"HalfTurnFromNone", Q(), halfTurnX},
      {"JustOverAQuarter", Q(), axisAngle(V(1, 0, 0), cPi - 1e-9)},
      {"JustUnderAQuarter", Q(), axisAngle(V(1, 0, 0), cPi + 1e-9)},
      {"HalfTurnsAboutTwoAxes", halfTurnX, axisAngle(V(0, 0, 1), cPi)},
      {"NearlyOppositeQuaternions", tilted, Q(-tilted.x, -tilted.y - 1e-9, -tilted.z, -tilted.w).normalized()},
      {"BeyondAFullTurn", axisAngle(V(1, 2, 3), 7.5), axisAngle(V(-2, 0, 1), 5.0)},
      {"ThreeHalfTurns", axisAngle(V(0, 1, 0), 3 * cPi), axisAngle(V(0, 1, 0), 0.5)},
  };
  for (const Row& row : rows)
    for (double t : {-0.5, 0.0, 0.3, 0.5, 1.0, 1.5}) {
      SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(t));
      osg::Quat theirs;
      theirs.slerp(t, toOsg(row.a), toOsg(row.b));
      const Q ours = row.a.slerp(row.b, t);
      EXPECT_TRUE(isNear(ours.getLength(), 1.0, 1e-15));
      theirs /= theirs.length();
      EXPECT_TRUE(quaternionsAgree(ours, theirs, 1e-14));
    }
}

// Planes carried by the invertible affine matrices, into the world and back: the normal by the
// transposed inverse and the offset through a carried point, against OpenSceneGraph's
// transform and transformProvidingInverse (which normalise as well). The engine carries planes
// as it carries points, by the affine part alone, so projective matrices are left out. The
// offset through a carried point keeps fewer digits when the block stretches its axes very
// differently (1e100 against 1e90 below, where about 1e-6 remain) than OpenSceneGraph's
// product with the four terms.
TEST(OvOsgPeerTransformTest, CarriedPlanesAgreeWithOsgPlaneTransform)
{
  const std::vector<OvPlane<double>> planes = {
      OvPlane<double>(0, 0, 1, 5),         OvPlane<double>(1, 2, 3, -4),   OvPlane<double>(-1, 0, 0, 0),
      OvPlane<double>(0.5, -1, 0.25, 1e6), OvPlane<double>(3, 0, 4, 1e-9),
  };
  for (const MatrixRow& row : matrices()) {
    const M m = row.build();
    if (m.getDeterminant() == 0.0 || !m.is3D())
      continue;
    const double tolerance = std::string(row.name) == "HugeScale" ? 1e-6 : 1e-12;
    for (const OvPlane<double>& plane : planes) {
      SCOPED_TRACE(std::string(row.name) + " on the plane " + text(plane.getNormal()) + " " +
                   std::to_string(plane.getOffset()));
      osg::Plane theirs(plane[0], plane[1], plane[2], -plane[3]);
      theirs.transform(toOsg(m));
      OvPlane<double> ours;
      ours.localToWorld(plane, m);
      EXPECT_TRUE(vectorsAgree(ours.getNormal(), theirs.getNormal(), 1e-12));
      EXPECT_TRUE(isNear(ours.getOffset(), -theirs[3], tolerance)) << ours.getOffset() << " " << -theirs[3];
      osg::Plane theirsBack(plane[0], plane[1], plane[2], -plane[3]);
      theirsBack.transformProvidingInverse(toOsg(m));
      ours.worldToLocal(plane, m);
      EXPECT_TRUE(vectorsAgree(ours.getNormal(), theirsBack.getNormal(), 1e-12));
      EXPECT_TRUE(isNear(ours.getOffset(), -theirsBack[3], tolerance)) << ours.getOffset() << " " << -theirsBack[3];
    }
  }
}

// Unit directions spread over the sphere (a golden-angle spiral).
std::vector<V> directionsOnTheSphere()
{
  std::vector<V> directions;
  const unsigned count = 2000;
  for (unsigned k = 0; k < count; ++k) {
    const double z = 1.0 - (2.0 * k + 1.0) / count;
    const double rho = std::sqrt(1.0 - z * z);
    const double phi = k * 2.399963229728653;
    directions.push_back(V(rho * std::cos(phi), rho * std::sin(phi), z));
  }
  return directions;
}

// A sphere carried by a matrix: its centre as a point, as OpenSceneGraph's transforms carry
// their children's bounds (in float there). OpenSceneGraph stretches the radius by the longest
// column of the block, which bounds the carried sphere only when the columns are orthogonal:
// there both radii agree. A shear stretches some direction further than any column, and the
// engine's radius, the largest stretch of the block, still encloses every carried point of the
// sphere where OpenSceneGraph's leaves some out.
TEST(OvOsgPeerTransformTest, CarriedSpheresAgreeWithOsgTransformBoundsAndStillEncloseSheared)
{
  const std::vector<OvSphere<double>> spheres = {OvSphere<double>(V(0, 0, 0), 1), OvSphere<double>(V(1, -2, 3), 0.5),
                                                 OvSphere<double>(V(4, 4, 4), 0)};
  const std::vector<V> directions = directionsOnTheSphere();
  for (const MatrixRow& row : matrices()) {
    const M m = row.build();
    // Bounds in float there: no scales beyond its range, no projective matrices.
    if (!m.is3D() || std::string(row.name).find("Scale") != std::string::npos)
      continue;
    const bool isSheared = std::string(row.name) == "Sheared";
    for (const OvSphere<double>& sphere : spheres) {
      SCOPED_TRACE(std::string(row.name) + " on the sphere about " + text(sphere.getCenter()));
      OvSphere<double> ours;
      ours.localToWorld(sphere, m);
      osg::ref_ptr<osg::Node> child = new osg::Node;
      child->setInitialBound(osg::BoundingSphere(toOsg(sphere.getCenter()), float(sphere.getRadius())));
      osg::ref_ptr<osg::MatrixTransform> transform = new osg::MatrixTransform(toOsg(m));
      transform->addChild(child);
      const osg::BoundingSphere& theirs = transform->getBound();
      EXPECT_TRUE(ours.isFinite());
      EXPECT_TRUE(vectorsAgree(ours.getCenter(), osg::Vec3d(theirs.center()), 1e-6));
      double farthest = 0;
      for (const V& u : directions) {
        V stretched;
        m.transformVector(u, stretched);
        farthest = std::max(farthest, stretched.getLength() * sphere.getRadius());
      }
      EXPECT_GE(ours.getRadius() * (1 + 1e-12), farthest);
      if (isSheared && sphere.getRadius() > 0) {
        EXPECT_LT(theirs.radius(), farthest * (1 - 1e-3));
      } else {
        EXPECT_TRUE(isNear(ours.getRadius(), theirs.radius(), 1e-6)) << ours.getRadius() << " " << theirs.radius();
      }
    }
  }
}

// Spheres and boxes against points and spheres: the surface counts as inside on both sides,
// touching spheres meet, a point is a sphere of radius 0.
TEST(OvOsgPeerTransformTest, ContainmentAndMeetingAgreeWithOsgBounds)
{
  struct Ball
  {
    V center;
    double radius;
  };
  const std::vector<Ball> balls = {{V(0, 0, 0), 1},     {V(2, 0, 0), 1},     {V(3, 0, 0), 0.5}, {V(0.5, 0, 0), 0.25},
                                   {V(0, 0, 0), 0},     {V(1, 0, 0), 0},     {V(0, 4, 3), 2},   {V(0, 0, 0), 5},
                                   {V(1e6, 0, 0), 1e6}, {V(-1e6, 0, 0), 1e6}};
  const std::vector<V> points = {V(0, 0, 0), V(1, 0, 0), V(0.5, 0.5, 0.5), V(2, 0, 0), V(-1, 1, 1), V(0, 4, 1)};
  for (const Ball& a : balls) {
    const OvSphere<double> ours(a.center, a.radius);
    const osg::BoundingSphered theirs(toOsg(a.center), a.radius);
    OvBox<double> ourBox;
    ourBox.merge(ours);
    osg::BoundingBoxd theirBox;
    theirBox.expandBy(theirs);
    for (const V& p : points) {
      SCOPED_TRACE("sphere about " + text(a.center) + " holding " + text(p));
      EXPECT_EQ(ours.contains(p), theirs.contains(toOsg(p)));
      EXPECT_EQ(ourBox.contains(p), theirBox.contains(toOsg(p)));
    }
    for (const Ball& b : balls) {
      SCOPED_TRACE("sphere about " + text(a.center) + " meeting the sphere about " + text(b.center));
      const OvSphere<double> other(b.center, b.radius);
      EXPECT_EQ(ours.intersects(other) != eOutside, theirs.intersects(osg::BoundingSphered(toOsg(b.center), b.radius)));
    }
  }
}

// OpenSceneGraph's segment test against a bounding sphere, which its traversal keeps to itself.
class Segment : public osgUtil::LineSegmentIntersector
{
public:
  Segment(const osg::Vec3d& start, const osg::Vec3d& end)
    : osgUtil::LineSegmentIntersector(start, end)
  {
  }
  bool meets(const osg::BoundingSphere& sphere) { return intersects(sphere); }
};

// A ray meets a sphere where OpenSceneGraph's long segment along it meets the sphere; the
// distance reached lies on the sphere, ahead of the origin (the exit for an origin inside).
TEST(OvOsgPeerTransformTest, RaysMeetSpheresWhereOsgSegmentsDo)
{
  struct Row
  {
    const char* name;
    V origin, direction;
    bool isTouchedHereOnly;
  };
  // Leaving from the surface the ray touches the sphere at 0 here; OpenSceneGraph's segment,
  // whose start lies on the sphere and whose rest outside, does not count that.
  const std::vector<Row> rows = {
      {"Ahead", V(0, 0, -5), V(0, 0, 1), false},
      {"Behind", V(0, 0, 5), V(0, 0, 1), false},
      {"FromInside", V(0.2, 0.1, 0), V(1, 1, 0), false},
      {"FromTheCentre", V(1, -2, 3), V(0, 0, -1), false},
      {"Tangent", V(1, -7, 3), V(0, 1, 0), false},
      {"JustMissing", V(3.001, -7, 3), V(0, 1, 0), false},
      {"Oblique", V(-4, 5, 6), V(1, -1.5, -0.7), false},
      {"FarAway", V(1e7, 0, 0), V(-1, 0, 0), false},
      {"LeavingTheSurface", V(3, -2, 3), V(1, 0, 0), true},
      {"EnteringTheSurface", V(3, -2, 3), V(-1, 0, 0), false},
  };
  const OvSphere<double> ours(V(1, -2, 3), 2);
  const osg::BoundingSphere theirs(osg::Vec3(1, -2, 3), 2);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const OvRay<double> ray(row.origin, row.direction);
    const double t = ours.intersects(ray);
    const V end = row.origin + ray.getDirection() * 1e8;
    osg::ref_ptr<Segment> segment = new Segment(toOsg(row.origin), toOsg(end));
    EXPECT_EQ(t >= 0, segment->meets(theirs) || row.isTouchedHereOnly) << t;
    if (t >= 0) {
      const V hit = row.origin + ray.getDirection() * t;
      EXPECT_TRUE(isNear((toOsg(hit) - osg::Vec3d(theirs.center())).length(), theirs.radius(), 1e-9));
    }
  }
}

#endif

} // namespace OvOsgPeerTransformTestCases
