/*
 * Exercises viewpoints, viewports, projections and views without drawing, by reading back
 * matrices, versions, reference counts and frusta. A viewpoint or projection raises its version at
 * each accepted change, and a view compares these to decide whether its cached local and world
 * frusta must be built again, so many tests read a value once, change something and read again.
 * Other tests follow who deletes a viewpoint, using a subclass that sets a flag in its destructor.
 * The last ones compare the projected area of spheres with a formula and look the types up by
 * name.
 */
#include "GraphicsPackage/Tests/OvViewTestSupport.h"

#include "MathPackage/OvBox.h"
#include "MathPackage/OvSphere.h"
#include "ObjectPackage/OvType.h"
#include "ViewPackage/OvView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvViewTestCases {

using namespace OvGraphics;
using OvFoundation::OvFrustum;
using OvFoundation::OvMat4;
using OvFoundation::OvSphere;
using OvFoundation::OvVec3;

namespace {

const double cPi = 3.14159265358979323846;

// A viewpoint that tells when it is deleted.
class OvTrackedViewpoint : public OvViewpoint
{
public:
  // The flag is kept by reference and written again in the destructor, so it must be declared
  // before whatever deletes the viewpoint last.
  explicit OvTrackedViewpoint(bool& deleted)
    : mDeleted(deleted)
  {
    // Clearing the flag here lets one bool serve several viewpoints in turn: a true left by the
    // previous one cannot pass for the deletion of the next.
    mDeleted = false;
  }
  ~OvTrackedViewpoint() override { mDeleted = true; }

private:
  bool& mDeleted;
};

// A tolerance of 0.0 asks for exact equality, because EXPECT_NEAR accepts a difference equal to
// its tolerance.
void expectPoint(const OvVec3<double>& actual, const OvVec3<double>& expected, double tolerance)
{
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

OvVec3<double> transform(const OvMat4<double>& matrix, const OvVec3<double>& point)
{
  OvVec3<double> out;
  matrix.transformPoint(point, out);
  return out;
}

// Releases a view as its holders do.
struct OvViewHolder
{
  OvViewHolder()
    : view(OvView::create())
  {
    view->addReference();
  }
  // The reference goes first, since an object that is still referenced outlives a destroy. Ending
  // the view also releases its viewpoint, which may write to a tracked flag.
  ~OvViewHolder()
  {
    view->removeReference();
    view->destroy(true);
  }
  OvView* operator->() const { return view; }
  OvView* view;
};

TEST(OvViewpointTest, LookAtPlacesTheCameraAndItsInverseMapsTheWorldIntoIt)
{
  OvViewpoint* viewpoint = OvViewpoint::create();
  // With the eye on the z axis and y up, the camera's axes are those of the world, so the matrix
  // is the identity except for the 10 in row 2, column 3. No rounding enters, hence the tolerance
  // of 0.0.
  viewpoint->lookAt({0.0, 0.0, 10.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
  OvMat4<double> expected;
  expected(2, 3) = 10.0;
  EXPECT_TRUE(Testing::matricesNear(expected, viewpoint->getMatrix(), 0.0));
  // The camera looks along its own -z, so the origin, 10 ahead of it, gets z = -10.
  expectPoint(transform(viewpoint->getInverseMatrix(), {0.0, 0.0, 0.0}), {0.0, 0.0, -10.0}, 1e-15);

  // From an oblique position: the target lies straight ahead, up stays in the upper half.
  const OvVec3<double> eye(3.0, 4.0, -2.0);
  const OvVec3<double> center(-1.0, 0.5, 6.0);
  viewpoint->lookAt(eye, center, {0.0, 1.0, 0.0});
  // The line of sight is (-4, -3.5, 8), whose length is the root of 92.25, about 9.6. The centre
  // must land that far down -z, with x and y null.
  const double distance = (center - eye).getLength();
  expectPoint(transform(viewpoint->getInverseMatrix(), center), {0.0, 0.0, -distance}, 1e-12);
  expectPoint(transform(viewpoint->getInverseMatrix(), eye), {0.0, 0.0, 0.0}, 1e-12);
  // Only the sign is checked: the line of sight is tilted, so a step of 1 up in the world gives
  // about 0.93 on the camera's y axis, the rest going to its depth.
  EXPECT_GT(transform(viewpoint->getInverseMatrix(), eye + OvVec3<double>(0.0, 1.0, 0.0)).y, 0.0);
  const OvMat4<double>& m = viewpoint->getMatrix();
  // The first three columns are the camera's axes. Each dot product of two columns must be 1 for a
  // column with itself and 0 otherwise, which rules out scaling and shearing.
  for (unsigned a = 0; a < 3; ++a)
    for (unsigned b = 0; b < 3; ++b) {
      const double dot = m(0, a) * m(0, b) + m(1, a) * m(1, b) + m(2, a) * m(2, b);
      EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-12) << "axes " << a << " and " << b;
    }
  viewpoint->destroy(true);
}

// Both ways of changing the matrix raise the version and make the next inverse a fresh one.
TEST(OvViewpointTest, EveryChangeOfTheMatrixRenewsTheInverse)
{
  OvViewpoint* viewpoint = OvViewpoint::create();
  // Reading the inverse here, before any change, fills it once, so the later reads have an old
  // value that they must not return.
  EXPECT_TRUE(viewpoint->getInverseMatrix().isIdentity());
  OvMat4<double> moved;
  moved(0, 3) = 5.0;
  uint32_t version = viewpoint->getVersion();
  viewpoint->setMatrix(moved);
  EXPECT_EQ(viewpoint->getVersion(), version + 1);
  expectPoint(transform(viewpoint->getInverseMatrix(), {5.0, 0.0, 0.0}), {0.0, 0.0, 0.0}, 0.0);

  version = viewpoint->getVersion();
  // The version goes up when editMatrix is called, not when the element is written. The inverse
  // must therefore be read after the write, as here; read in between, it would be kept for the old
  // values.
  viewpoint->editMatrix()(1, 3) = 2.0;
  EXPECT_EQ(viewpoint->getVersion(), version + 1);
  // The translation is now (5, 2, 0): the 5 from setMatrix is still there beside the 2 just
  // written, so this point falls on the camera's origin.
  expectPoint(transform(viewpoint->getInverseMatrix(), {5.0, 2.0, 0.0}), {0.0, 0.0, 0.0}, 0.0);
  viewpoint->destroy(true);
}

// A camera on the point it looks at, an up direction along the line of sight (or none), or a
// value that is not a number gives no orientation: its axes would be null or not numbers, the
// inverse would spread them into every frustum and the scene would vanish. Such a camera is
// refused with a warning and the viewpoint stays where it was, version and inverse included.
TEST(OvViewpointTest, ACameraWithoutOrientationIsRefusedAndTheViewpointStays)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row
  {
    const char* name;
    OvVec3<double> eye, center, up;
  };
  // In both rows with an up parallel to the sight the cross product is null: (0, -5, 0) with (0,
  // 1, 0), and (0, 0, -3) with (0, 0, -2). The rows with a nan or an infinity need a check of
  // their own, since comparing a nan with a small threshold is false.
  const Row rows[] = {
      {"eyeOnTheCenter", {1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}, {0.0, 1.0, 0.0}},
      {"upAlongTheSight", {0.0, 5.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}},
      {"upAgainstTheSight", {0.0, 0.0, 4.0}, {0.0, 0.0, 1.0}, {0.0, 0.0, -2.0}},
      {"noUp", {0.0, 0.0, 4.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
      {"eyeNotANumber", {nan, 0.0, 4.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}},
      {"centerNotANumber", {0.0, 0.0, 4.0}, {0.0, nan, 0.0}, {0.0, 1.0, 0.0}},
      {"upNotANumber", {0.0, 0.0, 4.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, nan}},
      {"eyeAtInfinity", {0.0, 0.0, inf}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvViewpoint* viewpoint = OvViewpoint::create();
    // The viewpoint is moved off the identity first, so that staying where it was can be told from
    // being reset.
    viewpoint->lookAt({0.0, 0.0, 10.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
    const OvMat4<double> matrix = viewpoint->getMatrix();
    const OvMat4<double> inverse = viewpoint->getInverseMatrix();
    const uint32_t version = viewpoint->getVersion();
    viewpoint->lookAt(row.eye, row.center, row.up);
    EXPECT_EQ(viewpoint->getVersion(), version);
    EXPECT_EQ(viewpoint->getMatrix(), matrix);
    EXPECT_EQ(viewpoint->getInverseMatrix(), inverse);
    // Exactly one report is expected in each round, so take must also empty the collector;
    // otherwise the second row would find two.
    EXPECT_EQ(reports.take(), std::vector<std::string>{"OvViewpoint::lookAt => An eye on the point looked at, an "
                                                       "up direction along the line of sight, or a value that is "
                                                       "not finite, make no camera; the viewpoint is left as it "
                                                       "was"});
    viewpoint->destroy(true);
  }
  // Up needs only to lean away from the line of sight: it is made square to it.
  OvViewpoint* viewpoint = OvViewpoint::create();
  // The sight is (0, 0, -4), so of the up (0, 1, -50) only the y part is square to it. The
  // camera's up becomes (0, 1, 0), and the point one above the eye maps to (0, 1, 0).
  viewpoint->lookAt({0.0, 0.0, 4.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, -50.0});
  EXPECT_TRUE(reports.take().empty());
  expectPoint(transform(viewpoint->getInverseMatrix(), {0.0, 1.0, 4.0}), {0.0, 1.0, 0.0}, 1e-12);
  viewpoint->destroy(true);
}

// A matrix holding a value that is not a number or infinite places the camera nowhere: it is
// refused with a warning and the viewpoint stays.
TEST(OvViewpointTest, AMatrixThatIsNotFiniteIsRefusedAndTheViewpointStays)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Row
  {
    const char* name;
    unsigned row, column;
    double value;
  };
  // The rows touch the translation, the axes and the bottom row, with a nan and both infinities,
  // so a check of only some elements or only one kind of value would let a row through.
  const Row rows[] = {
      {"translationNotANumber", 0, 3, nan},
      {"axisNotANumber", 1, 1, nan},
      {"axisInfinite", 2, 0, -inf},
      {"bottomRowInfinite", 3, 3, inf},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvMat4<double> placed;
    placed(0, 3) = 5.0;
    // The refused matrix differs from the accepted one in a single element, so nothing but that
    // value can be the cause of the refusal.
    OvMat4<double> bad = placed;
    bad(row.row, row.column) = row.value;

    OvViewpoint* viewpoint = OvViewpoint::create();
    viewpoint->setMatrix(placed);
    const OvMat4<double> inverse = viewpoint->getInverseMatrix();
    const uint32_t version = viewpoint->getVersion();
    viewpoint->setMatrix(bad);
    EXPECT_EQ(viewpoint->getVersion(), version);
    EXPECT_EQ(viewpoint->getMatrix(), placed);
    EXPECT_EQ(viewpoint->getInverseMatrix(), inverse);
    EXPECT_EQ(reports.take(), std::vector<std::string>{"OvViewpoint::setMatrix => A matrix with a value that is "
                                                       "not finite makes no camera; the viewpoint is left as it "
                                                       "was"});

    viewpoint->destroy(true);
  }
}

TEST(OvViewpointTest, TheIdentityViewpointIsSharedAndSurvivesADestroy)
{
  // Asking for the identity adds no reference for the caller: the count is 1 after the first call
  // and still 1 after the second. That one reference is what makes it outlast the destroy below.
  OvViewpoint* identity = OvViewpoint::getIdentity();
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(identity->getName(), "IdentityViewpoint");
  EXPECT_TRUE(identity->getMatrix().isIdentity());
  EXPECT_EQ(identity->getNbReferences(), 1);
  identity->destroy(true);
  EXPECT_EQ(OvViewpoint::getIdentity(), identity);
  EXPECT_EQ(identity->getNbReferences(), 1);
}

TEST(OvViewportTest, SettersAndAssignmentRaiseTheVersion)
{
  OvViewport viewport;
  EXPECT_EQ(viewport.getArea(), OvFoundation::OvRect<int>(0, 0, 640, 480));
  EXPECT_EQ(viewport.getMinimumZ(), 0.0f);
  EXPECT_EQ(viewport.getMaximumZ(), 1.0f);
  uint32_t version = viewport.getVersion();
  // The width is 640 already, yet the call counts: setters raise the version without comparing
  // values, so three calls add exactly 3.
  viewport.setWidth(640);
  viewport.setPositionY(-3);
  viewport.setMaximumZ(0.5f);
  EXPECT_EQ(viewport.getVersion(), version + 3);

  OvViewport other;
  other.setPositionX(10);
  other.setHeight(20);
  version = viewport.getVersion();
  // The target's own version must go up. Taking over the version of the other viewport, which went
  // through two setters against three here, could look like no change to whoever compares
  // versions.
  viewport = other;
  EXPECT_GT(viewport.getVersion(), version);
  EXPECT_EQ(viewport.getArea(), OvFoundation::OvRect<int>(10, 0, 640, 20));
  // The 0.5 set above is gone: assignment takes all the values, also those the other viewport left
  // at their defaults.
  EXPECT_EQ(viewport.getMaximumZ(), 1.0f);

  // The value does not fit a signed int. It is held at the largest int instead of wrapping round
  // to a width of -1.
  viewport.setWidth(0xFFFFFFFFu);
  EXPECT_EQ(viewport.getArea().getWidth(), std::numeric_limits<int>::max());
}

TEST(OvViewTest, SetViewpointTakesItsReferenceBeforeReleasingThePrevious)
{
  // The flags outlive the view, which deletes the last viewpoint it holds.
  bool sharedDeleted = false;
  bool ownDeleted = false;
  bool keptDeleted = false;
  OvViewHolder view;
  OvTrackedViewpoint* shared = new OvTrackedViewpoint(sharedDeleted);
  // The test holds a reference of its own, so the count of 2 below is this one plus the view's.
  shared->addReference();
  view->setViewpoint(*shared, true);
  EXPECT_EQ(shared->getNbReferences(), 2);
  EXPECT_EQ(&view->getViewpoint(), shared);

  // Giving the view its own viewpoint again changes nothing.
  view->setViewpoint(*shared, true);
  EXPECT_EQ(shared->getNbReferences(), 2);
  EXPECT_FALSE(sharedDeleted);

  // Held elsewhere, the previous viewpoint survives even when destruction is asked.
  OvTrackedViewpoint* own = new OvTrackedViewpoint(ownDeleted);
  view->setViewpoint(*own, true);
  EXPECT_FALSE(sharedDeleted);
  EXPECT_EQ(shared->getNbReferences(), 1);

  // Referenced by nothing else, it goes when destruction is asked, and stays otherwise.
  OvTrackedViewpoint* kept = new OvTrackedViewpoint(keptDeleted);
  view->setViewpoint(*kept, false);
  EXPECT_FALSE(ownDeleted);
  EXPECT_EQ(own->getNbReferences(), 0);
  // The view let go of it without deleting it, so with a count of 0 it is up to the test to end
  // it.
  own->destroy(true);
  EXPECT_TRUE(ownDeleted);
  view->setViewpoint(*shared, true);
  EXPECT_TRUE(keptDeleted);

  // The count falls from 2 to 1, the view's, so the destroy that follows has no effect. The
  // viewpoint goes with the view at the end of the scope, while its flag still exists.
  shared->removeReference();
  shared->destroy(true);
  EXPECT_FALSE(sharedDeleted);
}

TEST(OvViewTest, AViewEndedEitherWayGivesItsViewpointUp)
{
  bool deleted = false;
  OvView* destroyed = OvView::create();
  destroyed->setViewpoint(*new OvTrackedViewpoint(deleted), true);
  destroyed->destroy(true);
  EXPECT_TRUE(deleted);

  OvView* deletedView = new OvView;
  deletedView->setViewpoint(*new OvTrackedViewpoint(deleted), true);
  // A plain delete does not pass through destroy, so the destructor has to release the viewpoint
  // as well. The flag is false again before this, because the new viewpoint cleared it.
  delete deletedView;
  EXPECT_TRUE(deleted);

  // finalize(false) leaves an unreferenced viewpoint to its owner.
  OvTrackedViewpoint* survivor = new OvTrackedViewpoint(deleted);
  OvView* finalized = OvView::create();
  finalized->setViewpoint(*survivor, true);
  // The view gives its reference up here, and the delete after it must not release the viewpoint a
  // second time.
  finalized->finalize(false);
  delete finalized;
  EXPECT_FALSE(deleted);
  survivor->destroy(true);
  EXPECT_TRUE(deleted);
}

TEST(OvViewTest, TwoViewsSharingAViewpointBothSeeItMove)
{
  OvViewHolder first;
  OvViewHolder second;
  second->setViewpoint(first->editViewpoint(), true);
  (void)second->getWorldFrustum();
  // The second view built its frustum just before this move, so it has to notice the change
  // through the shared viewpoint's version; nothing is called on the view itself.
  first->editViewpoint().lookAt({0.0, 0.0, 10.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
  EXPECT_EQ(second->getViewpoint().getMatrix()(2, 3), 10.0);
  // The world near plane of the second view moved with the shared camera: z = 10 - near.
  const OvFoundation::OvPlane<double>& nearPlane = second->getWorldFrustum().getPlane(0);
  // The default near distance is the float 0.1f, which differs from the double 0.1 by about
  // 1.5e-9. Writing 0.1 here would miss the tolerance of 1e-12.
  EXPECT_NEAR(nearPlane.getDistanceTo({0.0, 0.0, 10.0 - double(0.1f)}), 0.0, 1e-12);
}

// The caches are marked from outside (a top plane no projection builds) to see whether a
// getter builds them again.
class OvFrustumCacheTest : public ::testing::Test
{
protected:
  static OvFoundation::OvPlane<double> marker() { return OvFoundation::OvPlane<double>(0.0, 0.0, 1.0, 123.0); }
  // The getters give access to the cache itself, so a plane written through the cast is what the
  // next call returns, until the view builds the frustum again.
  static void spoil(const OvFrustum<double>& frustum) { const_cast<OvFrustum<double>&>(frustum).setPlane(marker(), 5); }
  static bool isBuilt(const OvFrustum<double>& frustum) { return frustum.getPlane(5) != marker(); }

  // The world frustum is asked for once before marking. Both caches are then up to date, and the
  // calls that place the marks do not build anything that would wipe them.
  void fill()
  {
    (void)view->getWorldFrustum();
    spoil(view->getLocalFrustum());
    spoil(view->getWorldFrustum());
  }

  OvViewHolder view;
};

TEST_F(OvFrustumCacheTest, NothingIsRebuiltWithoutAChange)
{
  fill();
  (void)view->getViewport();
  EXPECT_FALSE(isBuilt(view->getWorldFrustum()));
  EXPECT_FALSE(isBuilt(view->getLocalFrustum()));
}

TEST_F(OvFrustumCacheTest, AProjectionChangeRebuildsBothFrusta)
{
  fill();
  view->editProjection().setNear(0.5, false);
  // The world frustum is asked for before the local one: it has to notice the new projection by
  // itself, without getLocalFrustum having been called first.
  const OvFrustum<double>& world = view->getWorldFrustum();
  EXPECT_TRUE(isBuilt(world));
  EXPECT_TRUE(isBuilt(view->getLocalFrustum()));
  EXPECT_NEAR(world.getPlane(0).getDistanceTo({0.0, 0.0, -0.5}), 0.0, 1e-15);

  // A copied projection is taken for new even when its version equals the cached one.
  fill();
  OvProjection copy(view->getProjection());
  copy.setFar(20.0);
  // Each setFar raises the version even with the same value, which is what ends this loop. The
  // copy thus reaches the version the view has cached, and version numbers alone would not show
  // the change.
  while (copy.getVersion() < view->getProjection().getVersion())
    copy.setFar(20.0);
  view->setProjection(copy);
  EXPECT_TRUE(isBuilt(view->getLocalFrustum()));
  EXPECT_TRUE(isBuilt(view->getWorldFrustum()));
  EXPECT_NEAR(view->getLocalFrustum().getPlane(1).getDistanceTo({0.0, 0.0, -20.0}), 0.0, 1e-12);
}

TEST_F(OvFrustumCacheTest, AViewpointChangeRebuildsOnlyTheWorldFrustum)
{
  fill();
  view->editViewpoint().lookAt({4.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
  const OvFrustum<double>& world = view->getWorldFrustum();
  EXPECT_TRUE(isBuilt(world));
  // The local frustum depends on the projection alone, so its mark must still be there after the
  // camera moved.
  EXPECT_FALSE(isBuilt(view->getLocalFrustum()));
  EXPECT_NEAR(world.getPlane(0).getDistanceTo({4.0 - double(0.1f), 0.0, 0.0}), 0.0, 1e-12);

  // Another viewpoint whose version happens to equal the old one is still another viewpoint.
  fill();
  OvViewpoint* other = OvViewpoint::create();
  // The up direction is z because the camera looks down -y. With y as up every lookAt would be
  // refused, the version would not rise and the loop would not end.
  while (other->getVersion() < view->getViewpoint().getVersion())
    other->lookAt({0.0, 3.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0});
  // Makes sure of the premise: if the new viewpoint had started above the old version, the rebuild
  // below would prove nothing about equal versions.
  ASSERT_EQ(other->getVersion(), view->getViewpoint().getVersion());
  view->setViewpoint(*other, true);
  EXPECT_TRUE(isBuilt(view->getWorldFrustum()));
  EXPECT_NEAR(view->getWorldFrustum().getPlane(0).getDistanceTo({0.0, 3.0 - double(0.1f), 0.0}), 0.0, 1e-12);
}

// One camera-and-sphere case. Without depthAlongView the distance runs from the eye to the sphere,
// in whatever direction it lies; with it, only the depth along the line of sight counts.
struct OvAreaRow
{
  // Used as the suffix of the test's name, so gtest needs it to be unique and made of letters,
  // digits or underscores.
  const char* name;
  bool isOrthographic;
  OvVec3<double> center;
  double radius;
  bool depthAlongView;
  double expected;
};

class OvScreenAreaTest : public ::testing::TestWithParam<OvAreaRow>
{
};

// A camera at (0, 0, 10) looking down -z into a 640 x 480 viewport, with a quarter-turn
// field of view or an orthographic box 4 high.
TEST_P(OvScreenAreaTest, EstimatesTheAreaOfTheBoundingSphere)
{
  const OvAreaRow& row = GetParam();
  OvViewHolder view;
  view->editViewpoint().lookAt({0.0, 0.0, 10.0}, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
  if (row.isOrthographic)
    view->editProjection().setOrthographic(4.0, 640.0 / 480.0, 1.0, 100.0);
  else
    view->editProjection().setPerspective(cPi / 2.0, 640.0 / 480.0, 1.0, 100.0);
  const OvSphere<double> sphere(row.center, row.radius);
  const double area = view->computeBoxProjectedScreenArea(sphere, row.depthAlongView);
  // The largest double stands for a sphere without a bounded area and is compared exactly, as the
  // relative tolerance below would grow to about 1.8e299 for it.
  if (row.expected == std::numeric_limits<double>::max())
    EXPECT_EQ(area, row.expected);
  else
    EXPECT_NEAR(area, row.expected, 1e-9 * (1.0 + row.expected));
}

// The radius on screen grows with the angle under which the sphere's radius is seen, not with its
// tangent. For radius 1 at distance 10, atan(0.1) is about 0.0997, r about 17.77 and the area
// about 992.
double perspectiveArea(double radius, double distance)
{
  const double r = std::atan(radius / distance) / (cPi / 2.0) * 280.0;
  return cPi * r * r;
}

// From the eye at z = 10, a centre at z = -1 is 11 away. Measured from the eye the radius is taken
// off, leaving 10; along the view the 11 is used whole. The centre (5, 0, 4) has depth 6, its
// sideways offset being ignored. An eye inside the sphere (1 - 2 is negative) or a centre behind
// it gives the largest double, while a null radius gives 0 even on the eye. The orthographic box
// shows 4 units on 480 pixels, so radius 1 is 120 pixels at whatever depth.
INSTANTIATE_TEST_SUITE_P(
    Cases, OvScreenAreaTest,
    ::testing::Values(OvAreaRow{"ElevenAway", false, {0.0, 0.0, -1.0}, 1.0, false, perspectiveArea(1.0, 10.0)},
                      OvAreaRow{
                          "ElevenAwayToTheSide", false, {0.0, 11.0, 10.0}, 1.0, false, perspectiveArea(1.0, 10.0)},
                      OvAreaRow{"EyeInside", false, {0.0, 0.0, 9.0}, 2.0, false, std::numeric_limits<double>::max()},
                      OvAreaRow{"NoRadius", false, {0.0, 0.0, 10.0}, 0.0, false, 0.0},
                      OvAreaRow{"AlongTheView", false, {0.0, 0.0, -1.0}, 1.0, true, perspectiveArea(1.0, 11.0)},
                      OvAreaRow{"AlongTheViewToTheSide", false, {5.0, 0.0, 4.0}, 1.0, true, perspectiveArea(1.0, 6.0)},
                      OvAreaRow{"BehindTheEye", false, {0.0, 0.0, 20.0}, 1.0, true, std::numeric_limits<double>::max()},
                      OvAreaRow{"Orthographic", true, {0.0, 0.0, -50.0}, 1.0, false, cPi * 120.0 * 120.0}),
    [](const ::testing::TestParamInfo<OvAreaRow>& info) { return std::string(info.param.name); });

TEST(OvViewTest, SetViewportCopiesTheValuesAndRaisesTheViewportVersion)
{
  OvViewHolder view;
  OvViewport viewport;
  viewport.setPositionX(-5);
  viewport.setWidth(100);
  viewport.setMinimumZ(0.25f);
  // This is the version of the view's own viewport. It must rise on a copy, because whoever drew
  // with the old values compares this number.
  const uint32_t version = view->getViewport().getVersion();
  view->setViewport(viewport);
  EXPECT_GT(view->getViewport().getVersion(), version);
  EXPECT_EQ(view->getViewport().getArea(), OvFoundation::OvRect<int>(-5, 0, 100, 480));
  EXPECT_EQ(view->getViewport().getMinimumZ(), 0.25f);
}

struct OvTypeRow
{
  const char* name;
  uint8_t version;
  const char* constructor;
};

// Stored files carry these names and versions; scripts create the objects by these
// constructor names.
TEST(OvCameraTypesTest, AreRegisteredUnderTheGraphicsObjectWithFactoryAndConstructor)
{
  const OvTypeRow rows[] = {{"OvProjection", 1, "OvProjection"},
                            {"OvViewport", 0, "OvViewport"},
                            {"OvViewpoint", 1, "create"},
                            {"OvView", 0, "create"}};
  for (const OvTypeRow& row : rows) {
    SCOPED_TRACE(row.name);
    const OvFoundation::OvType* type = OvFoundation::OvType::getType(row.name);
    // The ASSERT forms leave the test at once, so the lines after them do not go through a null
    // pointer.
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->getParent(), nullptr);
    EXPECT_EQ(type->getParent()->getName(), "OvGraphicsObject");
    EXPECT_EQ(type->getVersion(), row.version);
    OvFoundation::OvType::OvNamedMethodVector constructors;
    ASSERT_EQ(type->getConstructors(constructors), 1u);
    EXPECT_EQ(constructors[0].first, row.constructor);
    ASSERT_NE(type->getObjectFactoryMethod(), nullptr);
    OvFoundation::OvObject* object = type->getObjectFactoryMethod()();
    ASSERT_NE(object, nullptr);
    // Compares addresses: the object must report the very type found by name, not one that merely
    // has the same name.
    EXPECT_EQ(&object->getObjectType(), type);
    object->destroy();
  }
}

} // namespace

} // namespace OvViewTestCases
