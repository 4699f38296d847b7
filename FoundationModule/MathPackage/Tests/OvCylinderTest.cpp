/*
 * Checks OvCylinder: its measures and bounds, its states, its transforms, and its answers against
 * points, planes, boxes, frusta and lines. Expected values come from shapes simple enough to work
 * out by hand, often the cylinder of radius 1 from the origin to (0, 0, 4). For tilted or
 * transformed cylinders, boundaryPoints samples the surface through the local frame and the tests
 * ask whether the result still holds those samples. Points on a curved or rotated surface are
 * first moved slightly towards the centre, so that rounding does not decide the answer. Each test
 * builds its own volumes, so none relies on another having run.
 */
#include "MathPackage/OvCylinder.h"
#include "MathPackage/OvOBox.h"
#include "MathPackage/OvRay.h"
#include "MathPackage/OvSphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvCylinderTestCases {

using namespace OvFoundation;

namespace {

// Most tests use double for tight tolerances; the line tests further down use float.
typedef OvVec3<double> V;
typedef OvVec3<float> Vf;

template <class T> OvVec3<T> vec(T x, T y, T z)
{
  return OvVec3<T>(x, y, z);
}

// The tolerance applies to each coordinate separately, not to the distance between the points.
void expectNear(const V& actual, const V& expected, double tolerance = 1e-12)
{
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Points of the cylinder's boundary: both rims at eight angles and both cap centres.
std::vector<V> boundaryPoints(const OvCylinder<double>& cylinder)
{
  // The local frame has its origin at the cylinder's centre and its z axis along the cylinder, so
  // the caps lie at plus and minus half the axis length. The axis must not have zero length,
  // because the frame is then not finite.
  OvMat4<double> frame;
  cylinder.getLocalFrame(frame);
  const double half = cylinder.getAxisLength() * 0.5;
  const double r = cylinder.getCapRadius();
  std::vector<V> points = {frame * V(0, 0, half), frame * V(0, 0, -half)};
  // Steps of 45 degrees give eight points on each rim and, with the cap centres, 18 points. Angles
  // 0, 90, 180 and 270 hit the frame's own x and y extremes.
  for (int k = 0; k < 8; ++k) {
    const double angle = k * M_PI / 4;
    points.push_back(frame * V(r * std::cos(angle), r * std::sin(angle), half));
    points.push_back(frame * V(r * std::cos(angle), r * std::sin(angle), -half));
  }
  return points;
}

OvMat4<double> rotationX(double angle)
{
  // Only the four changing cells are written, so this relies on a new matrix being the identity.
  // Indices are row, then column, and the matrix acts on column vectors: at 90 degrees +z goes to
  // -y.
  OvMat4<double> m;
  m(1, 1) = std::cos(angle);
  m(1, 2) = -std::sin(angle);
  m(2, 1) = std::sin(angle);
  m(2, 2) = std::cos(angle);
  return m;
}

OvFrustum<double> makeOrthographic()
{
  OvFrustum<double> frustum;
  // A plane is a normal and a distance d, with normal · p = d on the plane, and the normals point
  // inwards. The first plane, (0, 0, -1, 1), keeps z below -1 and the second keeps z above -10,
  // while the other four keep x and y between -1 and 1. With one normal flipped the region would
  // be empty or unbounded.
  frustum.setPlanes(OvPlane<double>(0, 0, -1, 1), OvPlane<double>(0, 0, 1, -10), OvPlane<double>(1, 0, 0, -1),
                    OvPlane<double>(-1, 0, 0, -1), OvPlane<double>(0, 1, 0, -1), OvPlane<double>(0, -1, 0, -1));
  return frustum;
}

} // namespace

// An empty fixture that only carries the scalar type, so that each typed test below runs once with
// float and once with double.
template <class T> class OvCylinderFloatingTest : public ::testing::Test
{
};
typedef ::testing::Types<float, double> FloatingTypes;
TYPED_TEST_SUITE(OvCylinderFloatingTest, FloatingTypes);

TYPED_TEST(OvCylinderFloatingTest, FromTwoPoints)
{
  typedef TypeParam T;
  // The points are the centres of the two caps: the centre is their midpoint, the direction runs
  // from the first to the second, and the axis length is their distance.
  const OvCylinder<T> cylinder(vec<T>(0, 0, 0), vec<T>(0, 0, 4), T(1));
  EXPECT_EQ(cylinder.getType(), eCylinder);
  EXPECT_EQ(cylinder.getState(), eFinite);
  EXPECT_TRUE(cylinder.getCenter() == vec<T>(0, 0, 2));
  EXPECT_TRUE(cylinder.getDirection() == vec<T>(0, 0, 1));
  EXPECT_EQ(cylinder.getAxisLength(), T(4));
  EXPECT_EQ(cylinder.getCapRadius(), T(1));
  const T pi = T(3.141592653589793);
  // The area covers the wall and both caps: 2π · r · (r + h) = 2π · 1 · 5. The factors are
  // converted to the tested type before multiplying, so that float is compared with a float
  // result.
  EXPECT_EQ(cylinder.getArea(), T(5) * T(6.283185307179586));
  EXPECT_EQ(cylinder.getVolume(), pi * T(4));
  EXPECT_FALSE(cylinder.isPoint());
}

TYPED_TEST(OvCylinderFloatingTest, BoundsEncloseTheCylinder)
{
  typedef TypeParam T;
  const OvCylinder<T> cylinder(vec<T>(0, 0, 0), vec<T>(0, 0, 4), T(1));
  EXPECT_TRUE(cylinder.getMaximum() == vec<T>(1, 1, 4));
  EXPECT_TRUE(cylinder.getMinimum() == vec<T>(-1, -1, 0));
  OvVec3<T> corner;
  cylinder.getMaximum(corner);
  EXPECT_TRUE(corner == vec<T>(1, 1, 4));
  cylinder.getMinimum(corner);
  EXPECT_TRUE(corner == vec<T>(-1, -1, 0));
  EXPECT_EQ(cylinder.getWidth(), T(2));
  EXPECT_EQ(cylinder.getHeight(), T(2));
  // Width, height and length are the extents of the bounding box along x, y and z. The height here
  // is therefore 2, not the axis length 4.
  EXPECT_EQ(cylinder.getLength(), T(4));
  // The radius is that of the enclosing sphere: half the axis, 2, and the cap radius, 1, give
  // sqrt(4 + 1).
  EXPECT_EQ(cylinder.getRadius(), T(std::sqrt(5.0)));

  // Along -z the extents stay positive.
  const OvCylinder<T> down(vec<T>(0, 0, 4), vec<T>(0, 0, 0), T(1));
  EXPECT_TRUE(down.getDirection() == vec<T>(0, 0, -1));
  EXPECT_EQ(down.getLength(), T(4));
  EXPECT_TRUE(down.getMinimum() == vec<T>(-1, -1, 0));
}

TEST(OvCylinderTest, TiltedBoundsAndBoundingVolumes)
{
  // Turned 30 degrees about x: every rim point lies in the box and in the sphere other
  // volumes build from it, and the box touches the rims.
  OvCylinder<double> cylinder;
  cylinder.localToWorld(OvCylinder<double>(V(1, 2, 3), V(1, 2, 7), 0.5), rotationX(M_PI / 6));
  const V minimum = cylinder.getMinimum();
  const V maximum = cylinder.getMaximum();
  // Start far outside the cylinder, so the first sampled point replaces both corners.
  V low(1e9, 1e9, 1e9);
  V high(-1e9, -1e9, -1e9);
  OvBox<double> box;
  box = cylinder;
  // Starts as a small box at the centre, well within the cylinder, so that it has to grow on all
  // sides when merged.
  OvBox<double> grown(cylinder.getCenter(), V(0.1, 0.1, 0.1));
  grown.merge(cylinder);
  OvSphere<double> sphere;
  sphere = cylinder;
  for (const V& p : boundaryPoints(cylinder)) {
    // The point is moved a billionth of the way to the centre. A rim point lies exactly on the
    // surface, where rounding could put it on either side.
    EXPECT_TRUE(cylinder.contains(p + (cylinder.getCenter() - p) * 1e-9)) << p;
    EXPECT_TRUE(box.contains(p + (cylinder.getCenter() - p) * 1e-9)) << p;
    EXPECT_TRUE(grown.contains(p + (cylinder.getCenter() - p) * 1e-9)) << p;
    EXPECT_TRUE(sphere.contains(p + (cylinder.getCenter() - p) * 1e-9)) << p;
    low = V::getMinimum(low, p);
    high = V::getMaximum(high, p);
  }
  // The rims are circles: sampled at eight angles they reach the x bound exactly and the
  // other bounds within the sampling.
  EXPECT_NEAR(minimum.x, low.x, 1e-12);
  EXPECT_NEAR(maximum.x, high.x, 1e-12);
  EXPECT_NEAR(maximum.y - minimum.y, high.y - low.y, 0.05);
  EXPECT_NEAR(maximum.z - minimum.z, high.z - low.z, 0.05);
  EXPECT_EQ(box.getWidth(), cylinder.getWidth());
}

TEST(OvCylinderTest, DegenerateAxisIsABall)
{
  const V p(1, 2, 3);
  const OvCylinder<double> cylinder(p, p, 1);
  // Two equal points give no direction, and the zero vector is kept instead of the NaN that
  // normalising it would produce.
  EXPECT_TRUE(cylinder.getDirection() == V());
  EXPECT_EQ(cylinder.getAxisLength(), 0);
  // Without a direction the shape reaches its cap radius along every axis: 1 around (1, 2, 3).
  EXPECT_TRUE(cylinder.getMaximum() == V(2, 3, 4));
  EXPECT_TRUE(cylinder.getMinimum() == V(0, 1, 2));
  EXPECT_TRUE(std::isfinite(cylinder.getRadius()) && std::isfinite(cylinder.getArea()));
  EXPECT_TRUE(cylinder.contains(V(1.6, 2.6, 3)));
  // The offset (0.8, 0.8, 0) has length 1.13, beyond the radius, though it lies within the
  // bounding box; (0.6, 0.6, 0) has length 0.85 and is held.
  EXPECT_FALSE(cylinder.contains(V(1.8, 2.8, 3)));
  EXPECT_FALSE(cylinder.isPoint());
  // Being a point takes a zero radius as well as a zero length.
  EXPECT_TRUE(OvCylinder<double>(p, p, 0).isPoint());

  OvMat4<double> frame;
  cylinder.getLocalFrame(frame);
  // No frame can be built without an axis, so callers of getLocalFrame have to rule out a zero
  // length themselves.
  EXPECT_FALSE(std::isfinite(frame.getValue()[0]));
}

TEST(OvCylinderTest, Containment)
{
  const OvCylinder<double> cylinder(V(0, 0, 0), V(0, 0, 4), 1);
  struct Case
  {
    V point;
    bool expected;
  };
  // The surface belongs to the cylinder: points on the rim and on the caps are held. (0.8, 0.8, 2)
  // lies 1.13 from the axis and is out, which a test against the bounding box would miss.
  const std::vector<Case> cases = {
      {V(1, 0, 0), true},     {V(0, 0, 4), true},     {V(0, 0, 0), true},      {V(0, 0, 2), true},
      {V(0, 0, 4.01), false}, {V(1.01, 0, 2), false}, {V(0, 0, -0.01), false}, {V(0.8, 0.8, 2), false},
  };
  for (const Case& t : cases)
    EXPECT_EQ(cylinder.contains(t.point), t.expected) << t.point;

  OvCylinder<double> infinite = cylinder;
  infinite.setInfinite();
  // An infinite cylinder holds a point however far away, whatever radius and length it had before.
  EXPECT_TRUE(infinite.contains(V(1e30, -5, 7)));
  const OvCylinder<double> empty;
  // A default cylinder holds nothing, not even its own centre.
  EXPECT_FALSE(empty.contains(empty.getCenter()));
}

TEST(OvCylinderTest, StateSetters)
{
  struct Case
  {
    const char* name;
    std::function<void(OvCylinder<double>&)> apply;
    OvVolumeState state;
    double axisLength;
    double capRadius;
  };
  // An infinite cylinder stores -1 for both measures, while a null one and a point both store 0;
  // only the state tells those last two apart.
  const std::vector<Case> cases = {
      {"setNull", [](OvCylinder<double>& c) { c.setNull(); }, eNull, 0, 0},
      {"setFinite", [](OvCylinder<double>& c) { c.setFinite(); }, eFinite, 4, 1},
      {"setInfinite", [](OvCylinder<double>& c) { c.setInfinite(); }, eInfinite, -1, -1},
      {"setPoint", [](OvCylinder<double>& c) { c.setPoint(); }, eFinite, 0, 0},
      {"setters keep null",
       [](OvCylinder<double>& c) {
         // The cylinder is made null first and then given usable measures. The setters store them
         // but do not bring the cylinder back: it takes setFinite to do that.
         c.setNull();
         c.setCenter(V(5, 5, 5));
         c.setHeight(3);
         c.setCapRadius(2);
         c.setDirection(V(0, 3, 0));
       },
       eNull, 3, 2},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // A fresh cylinder for each row, since the functions change it in place.
    OvCylinder<double> cylinder(V(0, 0, 0), V(0, 0, 4), 1);
    t.apply(cylinder);
    EXPECT_EQ(cylinder.getState(), t.state);
    EXPECT_EQ(cylinder.getAxisLength(), t.axisLength);
    EXPECT_EQ(cylinder.getCapRadius(), t.capRadius);
  }
  OvCylinder<double> cylinder;
  cylinder.setDirection(V(0, 3, 0));
  // setDirection normalises what it is given, so (0, 3, 0) is stored as (0, 1, 0).
  EXPECT_TRUE(cylinder.getDirection() == V(0, 1, 0));
  EXPECT_FALSE(cylinder.isPoint());
  EXPECT_TRUE(OvCylinder<double>(V(0, 0, 0), V(0, 0, 4), 1).isFinite());
}

TEST(OvCylinderTest, InfiniteMeasures)
{
  OvCylinder<float> cylinder(Vf(0, 0, 0), Vf(0, 0, 4), 1);
  cylinder.setInfinite();
  // The extents and the radius of an infinite cylinder are the marker -1, not a large number, so
  // callers must check the state before computing with them.
  EXPECT_EQ(cylinder.getRadius(), -1.0f);
  EXPECT_EQ(cylinder.getWidth(), -1.0f);
  EXPECT_EQ(cylinder.getLength(), -1.0f);
  // Computed from height -1 and cap radius -1.
  EXPECT_EQ(cylinder.getArea(), 2.0f * 6.2831855f);
  EXPECT_EQ(cylinder.getVolume(), -3.1415927f);
}

TEST(OvCylinderTest, CentreDirectionConstructorTakesRadiusBeforeHeight)
{
  // With length 6 around x = 1 the caps lie at x = -2 and x = 4, so (4, 1, 1) is on the surface.
  // If radius and height were exchanged, the half length would be 0.25 and that point would be
  // outside.
  const OvCylinder<double> cylinder(V(1, 1, 1), V(2, 0, 0), 0.5, 6);
  EXPECT_TRUE(cylinder.getDirection() == V(1, 0, 0));
  EXPECT_EQ(cylinder.getCapRadius(), 0.5);
  EXPECT_EQ(cylinder.getAxisLength(), 6);
  EXPECT_TRUE(cylinder.contains(V(4, 1, 1)));
  EXPECT_FALSE(cylinder.contains(V(4.1, 1, 1)));
}

TEST(OvCylinderTest, LocalFrame)
{
  const OvCylinder<double> cylinder(V(0, 0, 0), V(0, 0, 4), 1);
  OvMat4<double> frame;
  cylinder.getLocalFrame(frame);
  EXPECT_FALSE(frame.isIdentity());
  EXPECT_FALSE(frame.isRotation());
  // Stored column by column, with the centre (0, 0, 2) in the last column. The first two columns
  // are both negated, which keeps the basis right-handed: (-1, 0, 0) × (0, -1, 0) = (0, 0, 1).
  const double expected[16] = {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 1};
  for (unsigned k = 0; k < 16; ++k)
    EXPECT_EQ(frame.getValue()[k], expected[k]) << k;

  // A tilted axis: an orthonormal right-handed basis with the direction as third column.
  OvCylinder<double> tilted(V(1, 2, 3), V(4, 6, 3), 1);
  tilted.getLocalFrame(frame);
  // Each column starts four values after the one before, which gives the three axes read below.
  const double* m = frame.getValue();
  const V u(m[0], m[1], m[2]);
  const V v(m[4], m[5], m[6]);
  const V w(m[8], m[9], m[10]);
  EXPECT_TRUE(w == tilted.getDirection());
  EXPECT_NEAR(u.getLength(), 1, 1e-15);
  EXPECT_NEAR(u.dot(w), 0, 1e-15);
  // u × v = w makes the basis right-handed; a mirrored frame would pass the length and angle
  // checks above and fail here.
  expectNear(u.cross(v), w, 1e-15);
  // The local point half a length up the axis is the second cap centre: (2.5, 4, 3) + 2.5 · (0.6,
  // 0.8, 0) = (4, 6, 3).
  expectNear(frame * V(0, 0, tilted.getAxisLength() * 0.5), V(4, 6, 3));
}

TEST(OvCylinderTest, Transforms)
{
  const OvCylinder<double> source(V(0, 0, 0), V(0, 0, 4), 1);
  OvMat4<double> scale;
  scale.scale(V(2, 2, 2));
  OvCylinder<double> scaled;
  // A uniform scale by 2 also moves the centre, from z = 2 to z = 4, because it acts about the
  // origin; length and cap radius double.
  scaled.localToWorld(source, scale);
  EXPECT_EQ(scaled.getState(), eFinite);
  EXPECT_TRUE(scaled.getCenter() == V(0, 0, 4));
  EXPECT_EQ(scaled.getAxisLength(), 8);
  EXPECT_NEAR(scaled.getCapRadius(), 2, 1e-15);

  OvCylinder<double> turned;
  turned.localToWorld(source, rotationX(M_PI / 2));
  expectNear(turned.getDirection(), V(0, -1, 0));
  EXPECT_NEAR(turned.getAxisLength(), 4, 1e-12);
  EXPECT_NEAR(turned.getCapRadius(), 1, 1e-12);

  OvCylinder<double> back;
  back.worldToLocal(scaled, scale);
  expectNear(back.getCenter(), source.getCenter());
  EXPECT_NEAR(back.getAxisLength(), 4, 1e-12);
  EXPECT_NEAR(back.getCapRadius(), 1, 1e-12);

  OvCylinder<double> direct;
  // One call has to equal two: out of the first frame with localToWorld, then into the second with
  // worldToLocal. The order of the two matrices matters.
  direct.frameToFrame(source, rotationX(M_PI / 2), scale);
  OvCylinder<double> twoSteps;
  twoSteps.worldToLocal(turned, scale);
  expectNear(direct.getCenter(), twoSteps.getCenter());
  expectNear(direct.getDirection(), twoSteps.getDirection());
  EXPECT_NEAR(direct.getAxisLength(), twoSteps.getAxisLength(), 1e-12);
  EXPECT_NEAR(direct.getCapRadius(), twoSteps.getCapRadius(), 1e-12);

  // The source may be this cylinder.
  OvCylinder<double> self = source;
  // The result overwrites the source, so the transform has to read all it needs before it stores
  // anything; otherwise a new centre would be mixed with the old direction or length.
  self.localToWorld(self, scale);
  EXPECT_EQ(self.getAxisLength(), 8);
  EXPECT_TRUE(self.getCenter() == V(0, 0, 4));
}

// A map that does not keep angles: the carried cylinder holds the image of every boundary
// point, and is no larger than needed where the image is itself a cylinder.
TEST(OvCylinderTest, TransformsHoldTheCarriedBoundary)
{
  // Builds a matrix from nine numbers written row by row: the sixth, k = 5, goes to row 1, column
  // 2. The translation is then added, so that a transform which forgets it fails as well.
  auto fromRows = [](std::initializer_list<double> rows) {
    OvMat4<double> m;
    unsigned k = 0;
    for (double value : rows) {
      m(k / 3, k % 3) = value;
      ++k;
    }
    m.setTranslation(V(1, -2, 3));
    return m;
  };
  const double c = std::sqrt(0.5);
  struct Case
  {
    const char* name;
    OvMat4<double> matrix;
    double capRadius; // 0: only the boundary is checked
    double height;
  };
  // Scaling x by 3 turns the round cap into an ellipse with half axes 3 and 1, and the smallest
  // circle around it has radius 3. In the third row the 45 degree turn follows the scale, so the
  // radius is still 3 and the length is 4 · 2 = 8. A shear leaves no cylinder, so those rows check
  // only that the image is held.
  const std::vector<Case> cases = {
      {"scaled across the axis", fromRows({3, 0, 0, 0, 1, 0, 0, 0, 1}), 3, 4},
      {"scaled along the axis", fromRows({1, 0, 0, 0, 1, 0, 0, 0, 3}), 1, 12},
      {"scaled across, then turned", fromRows({3 * c, -c, 0, 3 * c, c, 0, 0, 0, 2}), 3, 8},
      {"sheared along the axis", fromRows({1, 0, 0, 0, 1, 0, 1, 0, 1}), 0, 0},
      {"sheared across the axis", fromRows({1, 0, 1, 0, 1, 0, 0, 0, 1}), 0, 0},
      {"general", fromRows({2, 0.5, -0.3, 0.1, 0.7, 0.4, -0.6, 0.2, 1.5}), 0, 0},
  };
  // Kept off the origin and centred at z = 0, so that the matrices move the centre too.
  const OvCylinder<double> source(V(0.5, 0.25, -2), V(0.5, 0.25, 2), 1);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OvCylinder<double> carried;
    carried.localToWorld(source, k.matrix);
    if (k.capRadius != 0) {
      EXPECT_NEAR(carried.getCapRadius(), k.capRadius, 1e-12);
      EXPECT_NEAR(carried.getAxisLength(), k.height, 1e-12);
    }
    for (const V& p : boundaryPoints(source)) {
      // Taken a hair toward the centre, so that rounding on the surface does not count.
      const V image = k.matrix * p;
      const V inner = carried.getCenter() + (image - carried.getCenter()) * (1 - 1e-12);
      EXPECT_TRUE(carried.contains(inner)) << p;
    }
    // The inverse map brings it back around the source.
    OvCylinder<double> back;
    // Going back need not give the source again, only something that holds it. After the scale by
    // 3 across the axis, the round cap of radius 3 comes back as an ellipse with half axes 1 and
    // 3, and so as a cylinder of radius 3.
    back.worldToLocal(carried, k.matrix);
    for (const V& p : boundaryPoints(source))
      EXPECT_TRUE(back.contains(back.getCenter() + (p - back.getCenter()) * (1 - 1e-12))) << p;
  }
}

TEST(OvCylinderTest, TransformsFromOtherSourcesOnlyTakeTheState)
{
  // Shares neither its centre nor its radius with the sources below, so any geometry copied from
  // them would show.
  const OvCylinder<double> before(V(1, 2, 3), V(1, 2, 7), 0.5);
  OvOBox<double> obox;
  obox.setCenter(V(9, 9, 9));
  obox.setExtents(V(1, 1, 1));
  OvCylinder<double> nullSource(V(5, 5, 5), V(5, 5, 9), 3);
  nullSource.setNull();
  OvCylinder<double> infiniteSource = nullSource;
  infiniteSource.setInfinite();
  struct Case
  {
    const char* name;
    // Points to the base type, so the calls below receive a general volume and have to find out
    // its kind themselves. The sources are locals of this test and outlive the table.
    const OvVolume<double>* source;
    OvVolumeState state;
  };
  const std::vector<Case> cases = {
      {"finite oriented box", &obox, eFinite},
      {"null cylinder", &nullSource, eNull},
      {"infinite cylinder", &infiniteSource, eInfinite},
  };
  // A scale by 3 instead of the identity: transforming the cylinder's own geometry by mistake
  // would change it.
  OvMat4<double> m;
  m.scale(V(3, 3, 3));
  for (const Case& t : cases) {
    for (int form = 0; form < 3; ++form) {
      SCOPED_TRACE(std::string(t.name) + " " + std::to_string(form));
      OvCylinder<double> cylinder = before;
      if (form == 0)
        cylinder.localToWorld(*t.source, m);
      else if (form == 1)
        cylinder.worldToLocal(*t.source, m);
      else
        cylinder.frameToFrame(*t.source, m, m);
      // The state is taken even from a source whose shape cannot be used, so a null source makes
      // the target null while its old measures stay stored.
      EXPECT_EQ(cylinder.getState(), t.state);
      EXPECT_TRUE(cylinder.getCenter() == before.getCenter());
      EXPECT_TRUE(cylinder.getDirection() == before.getDirection());
      EXPECT_EQ(cylinder.getAxisLength(), before.getAxisLength());
      EXPECT_EQ(cylinder.getCapRadius(), before.getCapRadius());
    }
  }
}

TEST(OvCylinderTest, AgainstAPlane)
{
  // The plane z = 0 with its normal along +z. The side the normal points to counts as outside and
  // the other as inside, and touching counts as intersecting.
  const OvPlane<double> plane(0, 0, 1, 0);
  struct Case
  {
    const char* name;
    V p0;
    V p1;
    OvVolumeIntersectionState expected;
  };
  // How far the cylinder reaches towards the plane depends on its tilt: upright it is half the
  // axis length, lying flat it is the cap radius. At height 1.1 the wall therefore stops at 0.1
  // and misses the plane.
  const std::vector<Case> cases = {
      {"touching", V(0, 0, 0), V(0, 0, 4), eIntersecting},
      {"above", V(0, 0, 0.1), V(0, 0, 4.1), eOutside},
      {"below", V(0, 0, -5), V(0, 0, -1), eInside},
      {"lying across", V(-3, 0, 0), V(3, 0, 0), eIntersecting},
      // Lying flat 0.9 above: the wall reaches down to 0.9 - 1.
      {"lying flat near it", V(-3, 0, 0.9), V(3, 0, 0.9), eIntersecting},
      {"lying flat above", V(-3, 0, 1.1), V(3, 0, 1.1), eOutside},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(OvCylinder<double>(t.p0, t.p1, 1).intersectsWithPlane(plane), t.expected);
  }
}

TEST(OvCylinderTest, AgainstBoxesAndOrientedBoxes)
{
  // The second argument is the full size, not half of it: the box runs from -2 to 2 in x and y and
  // from -2 to 6 in z. A wall at x = 1.5 + 1 therefore crosses the face at 2.
  const OvBox<double> box(V(0, 0, 2), V(4, 4, 8));
  OvOBox<double> obox;
  obox.setCenter(V(0, 0, 2));
  obox.setExtents(V(4, 4, 8));
  struct Case
  {
    const char* name;
    V p0;
    V p1;
    OvVolumeIntersectionState expected;
  };
  const std::vector<Case> cases = {
      {"inside", V(0, 0, 0), V(0, 0, 4), eInside},
      {"crossing a face", V(0, 0, 4), V(0, 0, 8), eIntersecting},
      {"side wall crossing", V(1.5, 0, 0), V(1.5, 0, 4), eIntersecting},
      {"beyond a face", V(5, 0, 0), V(5, 0, 4), eOutside},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const OvCylinder<double> cylinder(t.p0, t.p1, 1);
    // The unturned oriented box describes the same region as the box, so both must give the same
    // answer.
    EXPECT_EQ(cylinder.intersects(box), t.expected);
    EXPECT_EQ(cylinder.intersects(obox), t.expected);
  }

  // An oriented box turned by 45 degrees about z, 4 long along (1, 1, 0) and 2 wide: the
  // answers follow its own faces, not those of an unturned box or of its axis-aligned bound.
  OvOBox<double> turned;
  turned.setExtents(V(4, 2, 2));
  const double h = std::sqrt(0.5);
  // The axes are unit vectors at right angles; h is sqrt(0.5), which makes (h, h, 0) of length 1.
  turned.setAxis(0, V(h, h, 0));
  turned.setAxis(1, V(-h, h, 0));
  // Distances count along the box's own axes, with half sizes 2 and 1. (1.2, 1.2) lies 1.70 along
  // the long axis and is inside; (0.75, -0.75) lies 1.06 across, so a radius of 0.1 straddles the
  // face at 1. (1.9, -1.9) lies 2.69 across, yet within the axis-aligned bound, which reaches
  // 2.12.
  const std::vector<Case> turnedCases = {
      {"inside, near the tip along the long axis", V(1.2, 1.2, -0.5), V(1.2, 1.2, 0.5), eInside},
      {"crossing a long face", V(0.75, -0.75, -0.5), V(0.75, -0.75, 0.5), eIntersecting},
      {"in a corner of the bound, outside the box", V(1.9, -1.9, -0.5), V(1.9, -1.9, 0.5), eOutside},
      {"beyond the tip", V(2, 2, -0.5), V(2, 2, 0.5), eOutside},
  };
  for (const Case& t : turnedCases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(OvCylinder<double>(t.p0, t.p1, 0.1).intersects(turned), t.expected);
  }

  const OvCylinder<double> cylinder(V(0, 0, 0), V(0, 0, 4), 1);
  EXPECT_EQ(cylinder.intersects(OvSphere<double>(V(), 1)), eUndetermined);
  // The other kinds have no test against a cylinder.
  EXPECT_EQ(box.intersects(cylinder), eUndetermined);
}

TEST(OvCylinderTest, AgainstAFrustum)
{
  const OvFrustum<double> frustum = makeOrthographic();
  struct Case
  {
    const char* name;
    V p0;
    V p1;
    double radius;
    OvVolumeIntersectionState expected;
  };
  // The region runs from z = -1 to z = -10. In the last row the wall reaches x = 0.5 + 0.5 = 1,
  // exactly on the side plane, and that counts as intersecting, not as inside.
  const std::vector<Case> cases = {
      {"wholly inside", V(0, 0, -3), V(0, 0, -6), 0.5, eInside},
      {"crossing the near plane", V(0, 0, 0), V(0, 0, -4), 0.5, eIntersecting},
      {"behind the far plane", V(0, 0, -11), V(0, 0, -15), 0.5, eOutside},
      {"touching the side from inside", V(0.5, 0, -3), V(0.5, 0, -6), 0.5, eIntersecting},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(OvCylinder<double>(t.p0, t.p1, t.radius).intersects(frustum), t.expected);
  }
  // The frustum has no test against a cylinder.
  EXPECT_EQ(frustum.intersects(OvCylinder<double>(V(0, 0, -3), V(0, 0, -6), 0.5)), eUndetermined);
}

TEST(OvCylinderTest, VolumeOperationsAroundIt)
{
  OvCylinder<double> cylinder(V(0, 0, 0), V(0, 0, 4), 1);
  const OvCylinder<double> copy(cylinder);
  EXPECT_TRUE(copy.getCenter() == cylinder.getCenter());
  EXPECT_EQ(copy.getState(), eFinite);
  OvCylinder<double> assigned;
  assigned = cylinder;
  EXPECT_EQ(assigned.getAxisLength(), 4);
  EXPECT_EQ(assigned.getState(), eFinite);
  // Merging changes nothing; assignment from another kind leaves it null.
  cylinder.merge(OvBox<double>(V(10, 10, 10), V(1, 1, 1)));
  EXPECT_EQ(cylinder.getAxisLength(), 4);
  // The cast to the base type selects the assignment from a general volume. The target held a
  // finite cylinder until now, so the null state comes from this assignment.
  assigned = static_cast<const OvVolume<double>&>(OvBox<double>(V(), V(1, 1, 1)));
  EXPECT_TRUE(assigned.isNull());
  // Rays pass cylinders over.
  V normal;
  // The line runs straight through the cylinder at z = 2, so -1 shows that this kind is not tested
  // at all, not that the ray missed.
  EXPECT_EQ(OvRay<double>(V(-5, 0, 2), V(1, 0, 0)).intersectWithVolume(cylinder, normal), -1);
}

TEST(OvCylinderTest, LineCountAgainstTheClosedCylinder)
{
  const Vf p0(0, 0, 0);
  const Vf p1(0, 0, 4);
  struct Case
  {
    const char* name;
    Vf origin;
    Vf direction;
    int expected;
  };
  // The count is for the whole line in both directions, so a cylinder behind the origin still
  // gives 2. Through a cap and the side: from z = 4.5 the line passes z = 4 at x = 0.375, within
  // the cap, and the wall x = 1 at z = 3.17. The other wall point would be at z = 5.83, beyond the
  // cap, and is not counted.
  const std::vector<Case> cases = {
      {"across the side", Vf(-5, 0, 2), Vf(1, 0, 0), 2},
      {"along the axis", Vf(0, 0, -5), Vf(0, 0, 1), 2},
      {"parallel inside", Vf(0.5f, 0, -5), Vf(0, 0, 1), 2},
      {"parallel outside", Vf(2, 0, -5), Vf(0, 0, 1), 0},
      {"touching the side", Vf(-5, 1, 2), Vf(1, 0, 0), 1},
      {"from the centre, out through the side twice", Vf(0, 0, 2), Vf(0.6f, 0, 0.8f), 2},
      {"behind the origin", Vf(5, 0, 2), Vf(1, 0, 0), 2},
      {"across beyond the caps", Vf(-5, 0, 5), Vf(1, 0, 0), 0},
      {"through a cap and the side", Vf(0, 0, 4.5f), Vf(0.6f, 0, -0.8f), 2},
      {"missing obliquely", Vf(3, 3, 0), Vf(0.6f, 0, 0.8f), 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(intersectRayWithCylinder(t.origin, t.direction, p0, p1, 1.0f), t.expected);
    // The method on the ray has to give the same count as the free function, so each row checks
    // both.
    EXPECT_EQ(OvRay<float>(t.origin, t.direction).intersectWithCylinder(p0, p1, 1.0f), t.expected);
  }
}

TEST(OvCylinderTest, LineCountTakesTheDirectionAsGiven)
{
  // Along the axis but not of unit length: not recognised as parallel, the line then meets
  // both caps.
  EXPECT_EQ(intersectRayWithCylinder(Vf(0.5f, 0, -5), Vf(0, 0, 2), Vf(0, 0, 0), Vf(0, 0, 4), 1.0f), 2);
  // Across, twice the unit length: the same wall points.
  EXPECT_EQ(intersectRayWithCylinder(Vf(-5, 0, 2), Vf(2, 0, 0), Vf(0, 0, 0), Vf(0, 0, 4), 1.0f), 2);
}

// A NaN in the line or the cylinder meets nothing, whichever branch it reaches: the line
// parallel to the axis, across it, or oblique. The ray and the free function agree.
TEST(OvCylinderTest, LineCountWithNaNIsZero)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    const char* name;
    Vf origin;
    Vf direction;
    float radius;
  };
  // The rows pair each NaN with a line direction, since parallel, crossing and oblique lines are
  // worked out differently. Comparisons with NaN are false, so a check of the form "return 0 if
  // outside" would let it through.
  const std::vector<Case> cases = {
      {"NaN origin, across", Vf(nan, 0, 2), Vf(1, 0, 0), 1.0f},
      {"NaN origin, parallel", Vf(nan, 0, -5), Vf(0, 0, 1), 1.0f},
      {"NaN origin, oblique", Vf(0, nan, 2), Vf(0.6f, 0, 0.8f), 1.0f},
      {"NaN direction", Vf(-5, 0, 2), Vf(nan, 0, 0), 1.0f},
      {"NaN radius, across", Vf(-5, 0, 2), Vf(1, 0, 0), nan},
      {"NaN radius, parallel", Vf(0.5f, 0, -5), Vf(0, 0, 1), nan},
      {"NaN radius, oblique", Vf(0, 0, 2), Vf(0.6f, 0, 0.8f), nan},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(intersectRayWithCylinder(t.origin, t.direction, Vf(0, 0, 0), Vf(0, 0, 4), t.radius), 0);
    EXPECT_EQ(OvRay<float>(t.origin, t.direction).intersectWithCylinder(Vf(0, 0, 0), Vf(0, 0, 4), t.radius), 0);
  }
}

// A NaN in the cylinder or in the query holds nothing: no point is contained, and against
// boxes, oriented boxes and frusta with a NaN face the cylinder is outside. The same
// queries without the NaN find it inside.
TYPED_TEST(OvCylinderFloatingTest, NaNHoldsNothing)
{
  typedef TypeParam T;
  typedef OvVec3<T> V3;
  const T nan = std::numeric_limits<T>::quiet_NaN();
  const OvCylinder<T> sound(V3(0, 0, 0), V3(0, 0, 4), T(1));
  // Each broken cylinder is a copy with one damaged part, so a failure points at that part and the
  // original stays usable for the comparison.
  OvCylinder<T> nanRadius = sound;
  nanRadius.setCapRadius(nan);
  OvCylinder<T> nanHeight = sound;
  nanHeight.setHeight(nan);
  OvCylinder<T> nanCentre = sound;
  nanCentre.setCenter(V3(0, nan, 2));
  OvCylinder<T> nanDirection = sound;
  nanDirection.setDirection(V3(0, nan, 1));
  struct PointCase
  {
    const char* name;
    OvCylinder<T> cylinder;
    V3 point;
  };
  const std::vector<PointCase> points = {
      {"NaN cap radius", nanRadius, V3(0, 0, 2)}, {"NaN height", nanHeight, V3(0, 0, 2)},
      {"NaN centre", nanCentre, V3(0, 0, 2)},     {"NaN direction", nanDirection, V3(0, 0, 2)},
      {"NaN point", sound, V3(T(0.5), nan, 2)},
  };
  for (const PointCase& c : points) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.cylinder.contains(c.point));
  }
  // The same query without the NaN succeeds, so the refusals above are not due to a cylinder that
  // holds nothing.
  EXPECT_TRUE(sound.contains(V3(T(0.5), 0, 2)));

  const OvBox<T> box(V3(0, 0, 2), V3(4, 4, 8));
  OvOBox<T> obox;
  obox.setCenter(V3(0, 0, 2));
  obox.setExtents(V3(4, 4, 8));
  OvOBox<T> nanObox = obox;
  nanObox.setExtents(V3(4, nan, 8));
  OvFrustum<T> frustum;
  // Again with normals pointing inwards: z from -1 to 10 and x and y from -5 to 5, roomy enough to
  // hold the cylinder without touching it.
  frustum.setPlanes(OvPlane<T>(0, 0, 1, -1), OvPlane<T>(0, 0, -1, -10), OvPlane<T>(1, 0, 0, -5),
                    OvPlane<T>(-1, 0, 0, -5), OvPlane<T>(0, 1, 0, -5), OvPlane<T>(0, -1, 0, -5));
  OvFrustum<T> nanFrustum = frustum;
  // Replaces one side plane of six; the other five still accept the cylinder, so a test that
  // skipped the damaged plane would answer inside.
  nanFrustum.setPlane(OvPlane<T>::null, 3);
  // These must hold first: if the intact volumes did not contain the cylinder, an answer of
  // outside below would prove nothing. ASSERT ends the test at once in that case.
  ASSERT_EQ(sound.intersects(box), eInside);
  ASSERT_EQ(sound.intersects(obox), eInside);
  ASSERT_EQ(sound.intersects(frustum), eInside);
  struct VolumeCase
  {
    const char* name;
    OvCylinder<T> cylinder;
    // Points to volumes declared in this test before the table, so they outlive it.
    const OvVolume<T>* other;
  };
  const OvBox<T> nanBox(V3(0, nan, 2), V3(4, 4, 8));
  const std::vector<VolumeCase> volumes = {
      {"NaN box", sound, &nanBox},
      {"NaN oriented box", sound, &nanObox},
      {"frustum with a NaN plane", sound, &nanFrustum},
      {"NaN cylinder in a box", nanCentre, &box},
      {"NaN cylinder in an oriented box", nanRadius, &obox},
      {"NaN cylinder in a frustum", nanHeight, &frustum},
  };
  for (const VolumeCase& c : volumes) {
    SCOPED_TRACE(c.name);
    // The answer is outside, not undetermined: a NaN counts as a failed containment, not as a pair
    // of kinds without a test.
    EXPECT_EQ(c.cylinder.intersects(*c.other), eOutside);
  }
}

} // namespace OvCylinderTestCases
