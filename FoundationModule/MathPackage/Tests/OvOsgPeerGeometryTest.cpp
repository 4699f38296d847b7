// The engine's geometric answers set beside OpenSceneGraph's for the same inputs, where the two
// mean the same thing. OpenSceneGraph's matrices act on row vectors (v' = v·M) and the engine's
// on column vectors (v' = M·v): element (r, c) of one is element (c, r) of the other, and a
// product a·b of the engine is b·a there. Its quaternion product is the reverse of the Hamilton
// product as well. Planes: the engine's n·p = offset is OpenSceneGraph's n·p + d = 0 with
// d = -offset; both keep normals pointing into a frustum.
#include "MathPackage/OvAffineDecomposition.h"
#include "MathPackage/OvBox.h"
#include "MathPackage/OvFrustum.h"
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
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Matrixd>
#include <osg/Plane>
#include <osg/Polytope>
#include <osg/Quat>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>
#endif

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvOsgPeerGeometryTestCases {

#ifndef OV_TEST_WITH_OSG

TEST(OvOsgPeerGeometryTest, NeedsOpenSceneGraph)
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
const double cNaN = std::numeric_limits<double>::quiet_NaN();

Q axisAngle(V axis, double angle)
{
  axis.normalize();
  return Q(axis, angle);
}

M rigid(const V& t, const Q& q)
{
  M m;
  m.setTranslationRotation(t, q);
  return m;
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

bool isFinite(const M& m)
{
  for (unsigned k = 0; k < 16; ++k)
    if (!std::isfinite(m.getValue()[k]))
      return false;
  return true;
}

struct MatrixRow
{
  const char* name;
  std::function<M()> build;
  double tolerance;
};

std::string rowName(const ::testing::TestParamInfo<MatrixRow>& info)
{
  return info.param.name;
}

const std::vector<MatrixRow>& invertibleMatrices()
{
  static const std::vector<MatrixRow> rows = {
      {"Rigid", [] { return rigid(V(1, -2, 3), axisAngle(V(1, 2, 3), 0.7)); }, 1e-14},
      {"RigidHugeTranslation", [] { return rigid(V(1e15, -3e14, 2e15), axisAngle(V(0, 1, 0), 2.5)); }, 1e-14},
      {"ScaledAndTurned", [] { return trs(V(4, 5, 6), axisAngle(V(-1, 0.5, 2), 1.9), V(2, 0.5, 3)); }, 1e-13},
      {"Mirror", [] { return trs(V(0, 0, 1), Q(), V(-1, 1, 1)); }, 1e-15},
      {"Sheared",
       [] {
         return elements({1, 0.5, 0.25, 3, 0, 1, 0.75, -1, 0.5, 0, 2, 7, 0, 0, 0, 1});
       },
       1e-13},
      {"TinyScale", [] { return trs(V(1e-30, 0, 0), Q(), V(1e-100, 1e-90, 1e-80)); }, 1e-13},
      {"HugeScale", [] { return trs(V(1e20, 1e20, 1e20), axisAngle(V(0, 0, 1), 0.3), V(1e100, 1e90, 1e80)); }, 1e-13},
      {"Projective",
       [] {
         return elements({2, 0, 0.5, 0, 0, 1.5, -0.25, 0, 0, 0, -1.2, -2.2, 0, 0, -1, 0});
       },
       1e-13},
      {"GeneralBottomRow",
       [] {
         return elements({1, 2, 0, 1, 0, 1, 3, 0, 4, 0, 1, 2, 0.5, 0.25, 0, 1});
       },
       1e-13},
  };
  return rows;
}

class OvOsgPeerInverseTest : public ::testing::TestWithParam<MatrixRow>
{
};

// The rigid short cut, the adjugate of an affine matrix and the full adjugate of a projective one
// all give OpenSceneGraph's inverse.
TEST_P(OvOsgPeerInverseTest, AgreesWithOsgInvert)
{
  const M m = GetParam().build();
  M ours;
  m.getInverse(ours);
  osg::Matrixd theirs;
  ASSERT_TRUE(theirs.invert(toOsg(m)));
  EXPECT_TRUE(matricesAgree(ours, theirs, GetParam().tolerance));
}

INSTANTIATE_TEST_SUITE_P(Matrices, OvOsgPeerInverseTest, ::testing::ValuesIn(invertibleMatrices()), rowName);

// Singular matrices have no inverse on either side. The engine answers non-finite elements, as
// its contract says (callers that need a test ask for the determinant, which is 0 here).
// OpenSceneGraph's affine inverse answers non-finite elements as well, and reports success;
// its general inverse refuses a singular projective matrix.
TEST(OvOsgPeerGeometryTest, SingularMatricesGiveNoFiniteInverse)
{
  struct Row
  {
    const char* name;
    std::function<M()> build;
    bool isRefusedByOsg;
  };
  const std::vector<Row> rows = {
      {"Zero",
       [] {
         return elements({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
       },
       false},
      {"FlatInY", [] { return trs(V(1, 2, 3), axisAngle(V(1, 1, 0), 0.4), V(2, 0, 3)); }, false},
      {"TwoEqualColumns",
       [] {
         return elements({1, 1, 0, 5, 2, 2, 0, 6, 3, 3, 1, 7, 0, 0, 0, 1});
       },
       false},
      {"ProjectiveZeroRow",
       [] {
         return elements({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0});
       },
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const M m = row.build();
    EXPECT_EQ(m.getDeterminant(), 0.0);
    M ours;
    m.getInverse(ours);
    EXPECT_FALSE(isFinite(ours));
    osg::Matrixd theirs;
    const bool isInverted = theirs.invert(toOsg(m));
    EXPECT_EQ(isInverted, !row.isRefusedByOsg);
    if (isInverted) {
      EXPECT_FALSE(isFinite(M(fromOsg(theirs))));
    }
  }
}

// The affine product (its bottom row forced to (0, 0, 0, 1)) for affine operands, the full
// product for projective ones, and the point transform, each against OpenSceneGraph's with the
// operands in reverse order.
TEST(OvOsgPeerGeometryTest, ProductsAndPointTransformsAgreeWithOsgMult)
{
  const std::vector<MatrixRow>& rows = invertibleMatrices();
  const std::vector<V> points = {V(0, 0, 0), V(1, -2, 0.5), V(1e6, 3e6, -2e6), V(-1e-9, 2e-9, 0)};
  for (const MatrixRow& a : rows)
    for (const MatrixRow& b : rows) {
      SCOPED_TRACE(std::string(a.name) + " times " + b.name);
      const M ma = a.build();
      const M mb = b.build();
      const double tolerance = 1e-12;
      EXPECT_TRUE(matricesAgree(fullProduct(ma, mb), toOsg(mb) * toOsg(ma), tolerance));
      if (ma.is3D() && mb.is3D()) {
        EXPECT_TRUE(matricesAgree(ma * mb, toOsg(mb) * toOsg(ma), tolerance));
        for (const V& p : points) {
          // The point transform of a product is the transform of the transform; entries as
          // large as 1e100 leave the tolerance to the magnitudes involved.
          const osg::Vec3d expected = toOsg(p) * toOsg(ma);
          EXPECT_TRUE(vectorsAgree(ma * p, expected, tolerance));
        }
      }
    }
}

// Axis and angle, the matrix of a quaternion, the product (in reverse order there) and the
// rotation of a vector.
TEST(OvOsgPeerGeometryTest, QuaternionsFromAxisAndAngleAgreeWithOsgQuat)
{
  struct Row
  {
    const char* name;
    V axis;
    double angle;
  };
  const std::vector<Row> rows = {
      {"QuarterTurnAboutZ", V(0, 0, 1), cPi / 2},
      {"HalfTurnAboutX", V(1, 0, 0), cPi},
      {"FullTurn", V(0, 1, 0), 2 * cPi},
      {"NoTurn", V(0, 1, 0), 0.0},
      {"NegativeAngle", V(0.6, 0, 0.8), -1.3},
      {"TinyAngle", V(0, 0.6, 0.8), 1e-12},
      {"BeyondAFullTurn", V(0.48, 0.6, 0.64), 7.5},
      {"ZeroAxis", V(0, 0, 0), 1.0},
  };
  const std::vector<V> vectors = {V(1, 0, 0), V(0.25, -3, 8), V(1e8, 0, -1e8)};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Q ours(row.axis, row.angle);
    const osg::Quat theirs(row.angle, toOsg(row.axis));
    ASSERT_TRUE(quaternionsAgree(ours, theirs, 1e-15));
    EXPECT_TRUE(matricesAgree(ours.getMatrix(), osg::Matrixd::rotate(theirs), 1e-15));
    for (const Row& other : rows) {
      const Q b(other.axis, other.angle);
      EXPECT_TRUE(quaternionsAgree(ours * b, toOsg(b) * theirs, 1e-15)) << "times " << other.name;
    }
    for (const V& v : vectors)
      EXPECT_TRUE(vectorsAgree(ours.rotate(v), theirs * toOsg(v), 1e-14));
  }
}

// The rotation taking the front direction (0, 0, -1) onto a direction: the shortest arc on both
// sides, and for the opposite direction both turn half a turn about y.
TEST(OvOsgPeerGeometryTest, TheFrontDirectionRotationIsOsgsRotationBetweenTwoVectors)
{
  struct Row
  {
    const char* name;
    V direction;
    double tolerance;
    bool isSameRotation;
  };
  const std::vector<Row> rows = {
      {"AlongTheFront", V(0, 0, -1), 1e-15, true},
      {"Opposite", V(0, 0, 1), 1e-15, true},
      {"Right", V(1, 0, 0), 1e-15, true},
      {"Up", V(0, 1, 0), 1e-15, true},
      {"Oblique", V(1, 2, 3).normalized(), 1e-15, true},
      {"BackwardOblique", V(-3, 1, 0.5).normalized(), 1e-15, true},
      // acos of a cosine within 1e-14 of 1 keeps only about half the digits.
      {"NearlyTheFront", V(1e-7, 0, -1).normalized(), 1e-8, true},
      // Within 1e-7 of the opposite direction OpenSceneGraph takes its half turn about y, which
      // misses the direction by 1e-7; the engine turns about x onto it.
      {"NearlyOpposite", V(0, 1e-7, 1).normalized(), 1e-8, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Q ours;
    ours.setFrontDirection(row.direction);
    osg::Quat theirs;
    theirs.makeRotate(osg::Vec3d(0, 0, -1), toOsg(row.direction));
    EXPECT_TRUE(vectorsAgree(ours.rotate(V(0, 0, -1)), toOsg(row.direction), row.tolerance));
    if (row.isSameRotation) {
      EXPECT_TRUE(rotationsAgree(ours, theirs, row.tolerance));
      EXPECT_TRUE(vectorsAgree(ours.getFrontDirection(), theirs * osg::Vec3d(0, 0, -1), row.tolerance));
    } else {
      EXPECT_TRUE(vectorsAgree(V(0, 0, 1), theirs * osg::Vec3d(0, 0, -1), 1e-15));
    }
  }
}

// OpenSceneGraph does not normalise its blend; for unit quaternions apart by more than its
// 1e-5 both interpolate on the sphere, nearer than that it blends linearly and the engine, whose
// threshold is 1e-7, still on the sphere: the two differ by the cube of the angle.
TEST(OvOsgPeerGeometryTest, SlerpAgreesWithOsgSlerpOnTheShorterArc)
{
  struct Row
  {
    const char* name;
    Q a, b;
    double tolerance;
  };
  const Q turnZ = axisAngle(V(0, 0, 1), cPi / 2);
  const Q turnX = axisAngle(V(1, 0, 0), 2.0);
  const Q nearTurnX = axisAngle(V(1, 0, 0), 2.0 + 2e-3);
  const Q closeTurnX = axisAngle(V(1, 0, 0), 2.0 + 1e-9);
  const std::vector<Row> rows = {
      {"QuarterTurnFromNone", Q(), turnZ, 1e-15},
      {"BetweenTwoAxes", turnZ, turnX, 1e-15},
      {"OtherHemisphere", turnZ, Q(-turnX.x, -turnX.y, -turnX.z, -turnX.w), 1e-15},
      {"SameRotationNegated", Q(), Q(0, 0, 0, -1), 1e-15},
      {"Equal", turnX, turnX, 1e-15},
      {"NearlyEqual", turnX, nearTurnX, 1e-8},
      {"WithinBothThresholds", turnX, closeTurnX, 1e-15},
  };
  for (const Row& row : rows)
    for (double t : {0.0, 0.25, 0.5, 0.9, 1.0}) {
      SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(t));
      osg::Quat theirs;
      theirs.slerp(t, toOsg(row.a), toOsg(row.b));
      theirs /= theirs.length();
      EXPECT_TRUE(quaternionsAgree(row.a.slerp(row.b, t), theirs, row.tolerance));
    }
}

// The upper-left block rebuilt from a decomposition: R·U·diag(scale)·Uᵀ, the mirror sign being
// part of the scale.
M rebuiltBlock(const V& scale, const Q& rotation, const Q& scaleOrientation)
{
  M stretch;
  stretch(0, 0) = scale.x;
  stretch(1, 1) = scale.y;
  stretch(2, 2) = scale.z;
  const M u = scaleOrientation.getMatrix();
  M uTransposed = u;
  uTransposed.transpose();
  return rotation.getMatrix() * u * stretch * uTransposed;
}

::testing::AssertionResult blocksAgree(const M& expected, const M& actual, double tolerance)
{
  for (unsigned r = 0; r < 3; ++r)
    for (unsigned c = 0; c < 3; ++c)
      if (!isNear(expected(r, c), actual(r, c), tolerance))
        return ::testing::AssertionFailure()
               << "element (" << r << ", " << c << "): " << expected(r, c) << " rebuilt as " << actual(r, c);
  return ::testing::AssertionSuccess();
}

// Both run the polar decomposition of Graphics Gems IV on the same row-major array, with the
// sign folded into the scale: translation, rotation, scale and scale orientation agree, and
// the parts rebuild the matrix. For a block of rank 2 whose null direction is an axis
// OpenSceneGraph's rotation comes out as (0, 0, 0, √½), which is no rotation and rebuilds
// another matrix; the engine's parts rebuild the input, so there only the rebuild is checked.
TEST(OvOsgPeerGeometryTest, DecompositionAgreesWithOsgDecompose)
{
  struct Row
  {
    const char* name;
    std::function<M()> build;
    double tolerance;
    bool isOsgSound;
  };
  const std::vector<Row> rows = {
      {"NotFlaggedIdentity",
       [] {
         return elements({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
       },
       1e-15, true},
      {"UniformScaleAndMove", [] { return trs(V(1, 2, 3), Q(), V(2, 2, 2)); }, 1e-14, true},
      {"Mirror", [] { return trs(V(0, 0, 0), Q(), V(-1, 1, 1)); }, 1e-14, true},
      {"TurnedNonUniform", [] { return trs(V(5, 0, -1), axisAngle(V(0, 0, 1), cPi / 2), V(1, 2, 3)); }, 1e-12, true},
      {"TwoEqualScales", [] { return trs(V(0, 0, 0), axisAngle(V(1, 1, 1), 0.8), V(2, 2, 5)); }, 1e-12, true},
      {"ObliqueAll", [] { return trs(V(-7, 8, 9), axisAngle(V(0.2, -1, 0.4), 2.2), V(0.5, 3, 1.5)); }, 1e-12, true},
      {"Sheared",
       [] {
         return elements({1, 0.5, 0.25, 3, 0, 1, 0.75, -1, 0.5, 0, 2, 7, 0, 0, 0, 1});
       },
       1e-12, true},
      {"MirroredTurned", [] { return trs(V(1, 1, 1), axisAngle(V(1, 0, 1), 1.1), V(1, -2, 1.5)); }, 1e-12, true},
      {"RankTwo",
       [] {
         return elements({1, 2, 0, 0, 0, 1, 1, 0, 1, 3, 1, 0, 0, 0, 0, 1});
       },
       1e-12, true},
      {"RankTwoAlongAnAxis",
       [] {
         return elements({0, 0, 1, 4, 0, 2, 0, 5, 0, 0, 3, 6, 0, 0, 0, 1});
       },
       1e-12, false},
      {"RankOne",
       [] {
         return elements({1, 2, 3, 0, 2, 4, 6, 0, 3, 6, 9, 0, 0, 0, 0, 1});
       },
       1e-12, true},
      {"ZeroBlock",
       [] {
         return elements({0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1});
       },
       1e-12, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const M m = row.build();
    bool unitScale = false;
    V translation, scale;
    Q rotation, scaleOrientation;
    decomposeMatrix(m.getValue(), m.isIdentity(), unitScale, translation, rotation, scale, scaleOrientation);
    EXPECT_TRUE(blocksAgree(m, rebuiltBlock(scale, rotation, scaleOrientation), 1e-12));
    osg::Vec3d theirTranslation, theirScale;
    osg::Quat theirRotation, theirScaleOrientation;
    toOsg(m).decompose(theirTranslation, theirRotation, theirScale, theirScaleOrientation);
    EXPECT_TRUE(vectorsAgree(translation, theirTranslation, row.tolerance));
    if (!row.isOsgSound)
      continue;
    EXPECT_TRUE(vectorsAgree(scale, theirScale, row.tolerance));
    EXPECT_TRUE(quaternionsAgree(rotation, theirRotation, row.tolerance));
    EXPECT_TRUE(quaternionsAgree(scaleOrientation, theirScaleOrientation, row.tolerance));
  }
}

// Spheres grown one by one: both take the smallest sphere enclosing the two, keep a sphere that
// already encloses the other and take the other when it encloses this one. A sphere of radius 0
// is a point, which OpenSceneGraph grows by with the same rule. Boxes grown by points and
// spheres keep the corners OpenSceneGraph's box reaches.
TEST(OvOsgPeerGeometryTest, GrownSpheresAndBoxesAgreeWithOsgExpandBy)
{
  struct Ball
  {
    V center;
    double radius;
  };
  struct Row
  {
    const char* name;
    std::vector<Ball> balls;
  };
  const std::vector<Row> rows = {
      {"Apart", {{V(0, 0, 0), 1}, {V(4, 0, 0), 1}, {V(0, 7, -2), 0.5}}},
      {"InnerThenOuter", {{V(1, 0, 0), 1}, {V(0, 0, 0), 5}, {V(0.5, 0.5, 0.5), 0.25}}},
      {"SameCentre", {{V(2, 2, 2), 1}, {V(2, 2, 2), 3}, {V(2, 2, 2), 2}}},
      {"Touching", {{V(0, 0, 0), 1}, {V(2, 0, 0), 1}, {V(-1, 0, 0), 0}}},
      {"InnerTouchingTheSurface", {{V(0, 0, 0), 3}, {V(2, 0, 0), 1}}},
      {"Points", {{V(1, 1, 1), 0}, {V(-3, 2, 5), 0}, {V(0, -4, 0), 0}, {V(2, 2, -6), 0}, {V(1, 1, 1), 0}}},
      {"OnePoint", {{V(3, -4, 5), 0}}},
      {"Huge", {{V(1e12, 0, 0), 10}, {V(-1e12, 5e11, 0), 1e3}, {V(0, 0, 3e12), 0}}},
      {"Tiny", {{V(1e-12, 0, 0), 1e-13}, {V(0, 2e-12, 0), 0}, {V(0, 0, -3e-12), 5e-13}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvSphere<double> ours;
    OvBox<double> ourBox;
    osg::BoundingSphered theirs;
    osg::BoundingBoxd theirBox;
    for (const Ball& ball : row.balls) {
      ours.merge(OvSphere<double>(ball.center, ball.radius));
      theirs.expandBy(osg::BoundingSphered(toOsg(ball.center), ball.radius));
      ourBox.merge(OvSphere<double>(ball.center, ball.radius));
      theirBox.expandBy(osg::BoundingSphered(toOsg(ball.center), ball.radius));
    }
    EXPECT_TRUE(vectorsAgree(ours.getCenter(), theirs.center(), 1e-15));
    EXPECT_TRUE(isNear(ours.getRadius(), theirs.radius(), 1e-15)) << ours.getRadius() << " " << theirs.radius();
    OvVec3<double> minimum, maximum;
    ourBox.getMinMax(minimum, maximum);
    EXPECT_TRUE(vectorsAgree(minimum, theirBox._min, 1e-15));
    EXPECT_TRUE(vectorsAgree(maximum, theirBox._max, 1e-15));
  }
}

// A strip of quads in the plane z = 0, two triangles each sharing a diagonal, and a quad tilted
// behind it; vertices are exact in float, as OpenSceneGraph's geometry keeps them.
struct Mesh
{
  std::vector<V> corners; // three per triangle
};

Mesh pickingMesh()
{
  Mesh mesh;
  auto quad = [&](V a, V b, V c, V d) {
    mesh.corners.insert(mesh.corners.end(), {a, b, c});
    mesh.corners.insert(mesh.corners.end(), {a, c, d});
  };
  quad(V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0));
  quad(V(1, 0, 0), V(2, 0, 0), V(2, 1, 0), V(1, 1, 0));
  quad(V(0, 0, -2), V(2, 0, -3), V(2, 1, -3), V(0, 1, -2));
  return mesh;
}

osg::ref_ptr<osg::Geode> toOsg(const Mesh& mesh)
{
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  for (const V& corner : mesh.corners)
    vertices->push_back(osg::Vec3(float(corner.x), float(corner.y), float(corner.z)));
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  geometry->setVertexArray(vertices.get());
  geometry->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices->size())));
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(geometry.get());
  return geode;
}

struct Hit
{
  bool isHit = false;
  double distance = -1;
  V point;
  std::vector<unsigned> triangles; // every triangle at the nearest distance
};

// Both faces count, as for OpenSceneGraph's segments; only hits ahead of the origin.
Hit nearestHit(const Mesh& mesh, const OvRay<double>& ray)
{
  Hit hit;
  for (unsigned k = 0; k < mesh.corners.size() / 3; ++k) {
    double u = 0, v = 0;
    const double t =
        ray.intersectWithTriangle(mesh.corners[3 * k], mesh.corners[3 * k + 1], mesh.corners[3 * k + 2], true, u, v);
    if (t == -1 || t < 0)
      continue;
    if (!hit.isHit || t < hit.distance) {
      hit.isHit = true;
      hit.distance = t;
      hit.point = ray.getOrigin() + ray.getDirection() * t;
      hit.triangles.clear();
    }
    if (t == hit.distance)
      hit.triangles.push_back(k);
  }
  return hit;
}

Hit osgNearestHit(osg::Node& scene, const V& origin, const V& direction, double length)
{
  osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector =
      new osgUtil::LineSegmentIntersector(toOsg(origin), toOsg(origin + direction * length));
  intersector->setPrecisionHint(osgUtil::Intersector::USE_DOUBLE_CALCULATIONS);
  osgUtil::IntersectionVisitor visitor(intersector.get());
  scene.accept(visitor);
  Hit hit;
  if (!intersector->containsIntersections())
    return hit;
  const osgUtil::LineSegmentIntersector::Intersection& first = intersector->getFirstIntersection();
  hit.isHit = true;
  hit.distance = first.ratio * length;
  const osg::Vec3d p = first.getWorldIntersectPoint();
  hit.point = V(p.x(), p.y(), p.z());
  for (const osgUtil::LineSegmentIntersector::Intersection& other : intersector->getIntersections())
    if (other.ratio == first.ratio)
      hit.triangles.push_back(other.primitiveIndex);
  std::sort(hit.triangles.begin(), hit.triangles.end());
  return hit;
}

// The nearest hit of a ray on the mesh, its distance, its point and the triangles hit there,
// against OpenSceneGraph's segment intersector, with rays across faces, through the shared
// diagonal and edges, through a corner four triangles share, along the plane and behind.
TEST(OvOsgPeerGeometryTest, NearestTriangleHitsAgreeWithOsgLineSegmentIntersector)
{
  struct Row
  {
    const char* name;
    V origin, direction;
  };
  const std::vector<Row> rows = {
      {"StraightDown", V(0.25, 0.75, 5), V(0, 0, -1)},
      {"FromBelow", V(1.75, 0.25, -1), V(0, 0, 1)},
      {"Oblique", V(-1, -1, 4), V(1.5, 1.75, -4)},
      {"ThroughTheSharedDiagonal", V(0.5, 0.5, 3), V(0, 0, -1)},
      {"ThroughTheEdgeBetweenQuads", V(1, 0.5, 3), V(0, 0, -1)},
      {"ThroughASharedCorner", V(1, 1, 3), V(0, 0, -1)},
      {"ThroughAnOuterCorner", V(0, 0, 3), V(0, 0, -1)},
      {"PastTheOuterEdge", V(2.5, 0.5, 3), V(0, 0, -1)},
      {"InTheirPlane", V(-1, 0.5, 0), V(1, 0, 0)},
      {"OnlyTheTiltedQuad", V(1, 0.5, -1), V(0.5, 0, -1)},
      {"AwayFromAll", V(0.5, 0.5, 3), V(0, 0, 1)},
      {"FarAway", V(1e6 + 0.25, 0.75, 1e6), V(-1, 0, -1)},
  };
  const Mesh mesh = pickingMesh();
  const osg::ref_ptr<osg::Geode> scene = toOsg(mesh);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const OvRay<double> ray(row.origin, row.direction);
    // OpenSceneGraph's answers come within about 1e-13 of the segment's length.
    const double length = 2 * row.origin.getLength() + 10;
    const Hit ours = nearestHit(mesh, ray);
    const Hit theirs = osgNearestHit(*scene, ray.getOrigin(), ray.getDirection(), length);
    ASSERT_EQ(ours.isHit, theirs.isHit);
    if (!ours.isHit)
      continue;
    EXPECT_NEAR(ours.distance, theirs.distance, 1e-12 * length);
    EXPECT_TRUE(vectorsAgree(ours.point, toOsg(theirs.point), 1e-12 * length));
    EXPECT_EQ(ours.triangles, theirs.triangles);
  }
}

// The twelve triangles of a box's faces.
Mesh boxMesh(const V& minimum, const V& maximum)
{
  Mesh mesh;
  auto corner = [&](unsigned k) {
    return V((k & 1) ? maximum.x : minimum.x, (k & 2) ? maximum.y : minimum.y, (k & 4) ? maximum.z : minimum.z);
  };
  const unsigned faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& face : faces)
    mesh.corners.insert(mesh.corners.end(), {corner(face[0]), corner(face[1]), corner(face[2]), corner(face[0]),
                                             corner(face[2]), corner(face[3])});
  return mesh;
}

// The entry and exit distances of a ray through a box against the first and last hits of
// OpenSceneGraph's segment intersector on the box's faces as triangles. A ray starting inside
// enters at 0 here and only leaves there; a ray along a face or an edge touches it on both sides.
TEST(OvOsgPeerGeometryTest, BoxEntryAndExitAgreeWithOsgHitsOnItsFaces)
{
  struct Row
  {
    const char* name;
    V minimum, maximum, origin, direction;
    // OpenSceneGraph's triangle test has absolute thresholds: faces a millionth wide are missed.
    bool isSeenByOsg = true;
  };
  const std::vector<Row> rows = {
      {"Through", V(-1, -1, -1), V(1, 1, 1), V(-5, 0, 0), V(1, 0, 0)},
      {"FromInside", V(-1, -1, -1), V(1, 1, 1), V(0, 0.5, 0), V(0, 0, 1)},
      {"Diagonal", V(0, 0, 0), V(2, 3, 4), V(-1, -1, -1), V(1, 1, 1)},
      {"Oblique", V(-2, -1, -3), V(2, 1, 3), V(-4, 2, 5), V(3, -1.5, -4)},
      {"ThroughAnEdge", V(-1, -1, -1), V(1, 1, 1), V(-2, -2, 0.5), V(1, 1, 0)},
      {"ThroughACorner", V(-1, -1, -1), V(1, 1, 1), V(-3, -3, -3), V(1, 1, 1)},
      {"GrazingACorner", V(-1, -1, -1), V(1, 1, 1), V(-3, -1, -1), V(1, 0, 0)},
      {"AlongAFace", V(-1, -1, -1), V(1, 1, 1), V(-5, 1, 0), V(1, 0, 0)},
      {"ParallelOutside", V(-1, -1, -1), V(1, 1, 1), V(-5, 2, 0), V(1, 0, 0)},
      {"Behind", V(-1, -1, -1), V(1, 1, 1), V(5, 0, 0), V(1, 0, 0)},
      {"Beside", V(-1, -1, -1), V(1, 1, 1), V(-5, -5, 0), V(1, 0.5, 0)},
      {"FlatBox", V(-1, 0, -1), V(1, 0, 1), V(0.5, 3, 0.25), V(0, -1, 0)},
      {"FarBox", V(1e5, 1e5, 1e5), V(1e5 + 2, 1e5 + 2, 1e5 + 2), V(0, 0, 0), V(1, 1, 1)},
      {"SmallBox", V(0x1p-10, 0x1p-10, 0x1p-10), V(0x1p-9, 0x1p-9, 0x1p-9), V(0, 0x3p-11, 0x3p-11), V(1, 0, 0)},
      {"TinyBox", V(0x1p-20, 0x1p-20, 0x1p-20), V(0x1p-19, 0x1p-19, 0x1p-19), V(0, 0x3p-21, 0x3p-21), V(1, 0, 0),
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvBox<double> box;
    box.setMinMax(row.minimum, row.maximum);
    const OvRay<double> ray(row.origin, row.direction);
    OvVec3<double> minimum, maximum, point;
    box.getMinMax(minimum, maximum);
    double exit = -1;
    const double entry = ray.intersectWithBox(minimum, maximum, point, exit, false);
    EXPECT_EQ(box.intersects(ray), entry);
    if (!row.isSeenByOsg) {
      EXPECT_EQ(entry, row.minimum.x - row.origin.x);
      EXPECT_EQ(exit, row.maximum.x - row.origin.x);
      continue;
    }

    const double length = 2 * (row.origin.getLength() + row.maximum.getLength()) + 20;
    osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector = new osgUtil::LineSegmentIntersector(
        toOsg(ray.getOrigin()), toOsg(ray.getOrigin() + ray.getDirection() * length));
    intersector->setPrecisionHint(osgUtil::Intersector::USE_DOUBLE_CALCULATIONS);
    osgUtil::IntersectionVisitor visitor(intersector.get());
    toOsg(boxMesh(row.minimum, row.maximum))->accept(visitor);
    ASSERT_EQ(entry >= 0, intersector->containsIntersections()) << "entry " << entry;
    if (entry < 0)
      continue;
    const osgUtil::LineSegmentIntersector::Intersections& hits = intersector->getIntersections();
    // The intersector first clips the segment to the drawable's bound, in float: its far hits
    // come within about 1e-8 of the segment's length.
    const double tolerance = 1e-7 * length;
    if (box.contains(ray.getOrigin()))
      EXPECT_EQ(entry, 0.0);
    else
      EXPECT_NEAR(entry, hits.begin()->ratio * length, tolerance);
    EXPECT_NEAR(exit, hits.rbegin()->ratio * length, tolerance);
  }
}

// A perspective frustum: near 1 and far 100 along -z, the window (-1, 1) × (-0.5, 0.5) on the
// near plane; the same six inward planes in an osg::Polytope.
OvFrustum<double> viewFrustum()
{
  OvFrustum<double> frustum;
  frustum.setPlanes(OvPlane<double>(0, 0, -1, 1), OvPlane<double>(0, 0, 1, -100), OvPlane<double>(1, 0, -1, 0),
                    OvPlane<double>(-1, 0, -1, 0), OvPlane<double>(0, 1, -0.5, 0), OvPlane<double>(0, -1, -0.5, 0));
  return frustum;
}

osg::Polytope toOsg(const OvFrustum<double>& frustum)
{
  osg::Polytope polytope;
  for (int k = 0; k < 6; ++k) {
    const OvPlane<double>& plane = frustum.getPlane(k);
    polytope.add(osg::Plane(toOsg(plane.getNormal()), -plane.getOffset()));
  }
  return polytope;
}

// Culling answers for spheres and boxes (float on OpenSceneGraph's side): its contains is "not outside" and its
// containsAllOf is "inside". Both test plane by plane, so a volume beyond a corner that no
// single plane leaves wholly outside counts as crossing on both sides. They part only at an
// exact touch: a sphere touching a plane from outside is outside here and kept by
// OpenSceneGraph; a sphere or box touching one from inside (a point box on a face among them) is
// inside here and crossing there.
TEST(OvOsgPeerGeometryTest, FrustumCullingOfSpheresAndBoxesAgreesWithOsgPolytope)
{
  enum Touch
  {
    eNoTouch,
    eTouchOutside,
    eTouchInside
  };
  struct Row
  {
    const char* name;
    V center;
    double radius; // the half size of the box of the same centre
    OvVolumeIntersectionState sphere;
    Touch sphereTouch;
    OvVolumeIntersectionState box;
    Touch boxTouch;
  };
  const std::vector<Row> rows = {
      {"WellInside", V(0, 0, -10), 1, eInside, eNoTouch, eInside, eNoTouch},
      {"CrossingNear", V(0, 0, -1), 0.5, eIntersecting, eNoTouch, eIntersecting, eNoTouch},
      {"CrossingFar", V(0, 0, -100), 3, eIntersecting, eNoTouch, eIntersecting, eNoTouch},
      {"CrossingLeft", V(-5, 0, -5), 0.5, eIntersecting, eNoTouch, eIntersecting, eNoTouch},
      {"BehindTheEye", V(0, 0, 5), 1, eOutside, eNoTouch, eOutside, eNoTouch},
      {"BeyondFar", V(0, 0, -200), 10, eOutside, eNoTouch, eOutside, eNoTouch},
      {"AboveTop", V(0, 40, -20), 2, eOutside, eNoTouch, eOutside, eNoTouch},
      // 1.4 outside the left and the top planes, 1.72 from the edge where they meet.
      {"BeyondAnEdge", V(-8.98, 5.065, -7), 1.6, eIntersecting, eNoTouch, eIntersecting, eNoTouch},
      {"HugeAround", V(0, 0, 0), 1e12, eIntersecting, eNoTouch, eIntersecting, eNoTouch},
      {"FarOutside", V(1e12, 1e12, -1e12), 1e3, eOutside, eNoTouch, eOutside, eNoTouch},
      {"PointInside", V(0.25, 0.125, -2), 0, eInside, eNoTouch, eInside, eNoTouch},
      // A sphere touching a plane from outside is outside; a box doing so is kept.
      {"PointOnTheNearFace", V(0, 0, -1), 0, eOutside, eTouchOutside, eInside, eTouchInside},
      {"TouchingTheNearPlaneFromOutside", V(0, 0, 1), 2, eOutside, eTouchOutside, eIntersecting, eNoTouch},
      {"TouchingTheFarPlaneFromInside", V(0, 0, -98), 2, eInside, eTouchInside, eInside, eTouchInside},
  };
  const OvFrustum<double> frustum = viewFrustum();
  osg::Polytope polytope = toOsg(frustum);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const OvSphere<double> sphere(row.center, row.radius);
    OvBox<double> box(row.center, V(2 * row.radius, 2 * row.radius, 2 * row.radius));
    const osg::BoundingSphere theirSphere(osg::Vec3(toOsg(row.center)), float(row.radius));
    const osg::Vec3d half(row.radius, row.radius, row.radius);
    const osg::BoundingBox theirBox(toOsg(row.center) - half, toOsg(row.center) + half);
    struct Answer
    {
      const char* kind;
      OvVolumeIntersectionState ours, expected;
      bool theirContains, theirContainsAll;
      Touch touch;
    };
    const Answer answers[] = {
        {"sphere", frustum.intersects(sphere), row.sphere, polytope.contains(theirSphere),
         polytope.containsAllOf(theirSphere), row.sphereTouch},
        {"box", frustum.intersects(box), row.box, polytope.contains(theirBox), polytope.containsAllOf(theirBox),
         row.boxTouch},
    };
    for (const Answer& answer : answers) {
      SCOPED_TRACE(answer.kind);
      EXPECT_EQ(answer.ours, answer.expected);
      const bool isKept = answer.ours != eOutside;
      const bool isInside = answer.ours == eInside;
      EXPECT_EQ(answer.theirContains, isKept || answer.touch == eTouchOutside);
      EXPECT_EQ(answer.theirContainsAll, isInside && answer.touch != eTouchInside);
    }
  }
}

// A bound that is no number: the engine culls it, OpenSceneGraph's comparisons with NaN keep it.
TEST(OvOsgPeerGeometryTest, ABoundThatIsNoNumberIsCulledHereAndKeptByOsg)
{
  const OvFrustum<double> frustum = viewFrustum();
  osg::Polytope polytope = toOsg(frustum);
  const V center(cNaN, 0, -10);
  EXPECT_EQ(frustum.intersects(OvSphere<double>(center, 1)), eOutside);
  EXPECT_EQ(frustum.intersects(OvBox<double>(center, V(1, 1, 1))), eOutside);
  EXPECT_TRUE(polytope.contains(osg::BoundingSphere(osg::Vec3(toOsg(center)), 1.0f)));
}

#endif

} // namespace OvOsgPeerGeometryTestCases
