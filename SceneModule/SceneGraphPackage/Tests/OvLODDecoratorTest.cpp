/*
 * Checks the decorator that shows or hides one node according to a measured value and an inclusive
 * range. The fixture builds a pipe, a view and a decorated leaf, and the tests change range,
 * centre, mode, projection or camera and ask again. isActive measures at the time of the call,
 * while wasActive reports what the last traversal decided, and render and the culled walk follow
 * that decision. The rest covers the streamed attributes and the older attribute name that is
 * turned into a distance range. The global factor is static, so a test that changes it must put it
 * back.
 */
#include "OvLODTestSupport.h"

#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvTransformNode.h"

#include "FieldPackage/OvField.h"
#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvLODDecoratorTestCases {

using namespace OvScene;
using namespace OvScene::Testing;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

namespace {

// A leaf decorated by an LOD decorator, seen from a perspective view at the origin looking
// down -z (or an orthographic one); the view is the reference view of the context's pipe.
class OvLODDecoratorTest : public ::testing::Test
{
protected:
  // The camera starts with its default placing, so until placeCamera is called the depth of a
  // centre is minus its z.
  void SetUp() override
  {
    mPipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(nullptr);
    mContext.setGraphicsPipe(mPipe);
    mView = OvGraphics::OvView::create();
    mView->addReference();
    mView->editProjection().evaluatePerspectiveProjection(-1, 1, -1, 1, 1, 1000);
    mPipe->editContext().setReferenceView(mView);
    mLeaf = OvBoxNode::create();
    mLeaf->setName("leaf");
    mLOD = OvLODDecorator::cast(OvNodeDecorator::create(OvLODDecorator::getType(), mLeaf));
    ASSERT_NE(mLOD, nullptr);
  }
  // The pipe lets go of the view before the view is destroyed, and the reference taken in SetUp is
  // given back first.
  void TearDown() override
  {
    mLeaf->destroy();
    mPipe->editContext().setReferenceView(nullptr);
    mView->removeReference();
    mView->destroy();
    mContext.setGraphicsPipe(nullptr);
  }
  // The matrix starts from the identity at each call, so any turn set earlier is dropped and the
  // camera looks down -z again.
  void placeCamera(const OvVec3<double>& eye)
  {
    OvFoundation::OvMat4<double> matrix = OvFoundation::OvMat4<double>::cIdentity;
    matrix.setTranslation(eye);
    mView->editViewpoint().setMatrix(matrix);
  }

  OvGraphics::OvGraphicsPipe* mPipe = nullptr;
  OvGraphics::OvView* mView = nullptr;
  OvNodeRendererContext mContext;
  OvBoxNode* mLeaf = nullptr;
  OvLODDecorator* mLOD = nullptr;
};

// One range and one centre depth; shown is the expected answer of isActive for a camera at the
// origin.
struct OvRangeRow
{
  const char* name;
  double lower;
  double upper;
  double centerZ;
  bool shown;
};

class OvLODRangeTest : public OvLODDecoratorTest, public ::testing::WithParamInterface<OvRangeRow>
{
};

// The largest finite float written as a double. The default range is compared with it exactly, so
// a rounded value would fail.
const double cLargest = 3.4028234663852886e+38;

// The depth is minus centerZ: -9.5 gives 9.5, which is below 10, and both ends of a range count as
// in it. With the bounds swapped no value fits, as 15 is not at least 20. A centre behind the
// camera (z = 5) measures 0, which 0 to 1 holds and 0.5 to 1 does not.
const OvRangeRow gRangeRows[] = {
    {"DefaultRangeNear", -cLargest, cLargest, -1.0, true},
    {"DefaultRangeFar", -cLargest, cLargest, -1.0e30, true},
    {"LowerBoundCounts", 10, 20, -10, true},
    {"UpperBoundCounts", 10, 20, -20, true},
    {"Below", 10, 20, -9.5, false},
    {"Above", 10, 20, -20.5, false},
    {"LowerAboveUpper", 20, 10, -15, false},
    {"BehindTheCameraIsZero", 0, 1, 5, true},
    {"BehindTheCameraOutsideAPositiveRange", 0.5, 1, 5, false},
};

} // namespace

// The sideways offset (3, -2) tells depth from straight-line distance. At z = -20 the distance is
// about 20.3, outside 10 to 20, yet the depth of 20 is shown; at z = -9.5 the distance of about
// 10.2 would fit, but the depth does not.
TEST_P(OvLODRangeTest, TheDepthOfTheCentreAlongTheViewDecides)
{
  const OvRangeRow& row = GetParam();
  mLOD->setRange(OvVec2<double>(row.lower, row.upper));
  mLOD->setCenter(OvVec3<double>(3, -2, row.centerZ));
  EXPECT_EQ(mLOD->isActive(mContext), row.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, OvLODRangeTest, ::testing::ValuesIn(gRangeRows),
                         [](const ::testing::TestParamInfo<OvRangeRow>& info) { return info.param.name; });

TEST_F(OvLODDecoratorTest, TheCentreIsMeasuredWhereTheScaledAndTurnedParentsPutIt)
{
  // The leaf below a parent that moves it to z = -4 and doubles it, and a grandparent that
  // turns it a quarter about y (local -z goes to world +x): the centre (0, 0, -3) lies at
  // world (10, 0, 0): depth 10 for a camera at the origin looking down +x, and 0 for one at
  // z = -5 looking down -z, which has it behind.
  OvTransformNode* turn = OvTransformNode::create();
  OvTransformNode* scale = OvTransformNode::create();
  // Scaling comes before the move: -4 + 2 x -3 = -10 along z, which the quarter turn carries to x
  // = 10.
  turn->insertChild(scale, ~0u);
  scale->setPosition(OvVec3<double>(0, 0, -4));
  scale->setScale(OvVec3<double>(2, 2, 2));
  turn->setOrientation(OvFoundation::OvQuat<double>(OvVec3<double>(0, 1, 0), -M_PI / 2));
  // The decorator goes in as the child, standing for the leaf it decorates.
  scale->insertChild(mLOD, ~0u);
  mLOD->setCenter(OvVec3<double>(0, 0, -3));
  // The geometry is settled first, so that a failure further down points at the measure and not at
  // the transforms.
  const OvVec3<double> world = mLeaf->getWorldFrame() * mLOD->getCenter();
  ASSERT_NEAR(world.x, 10.0, 1e-9);
  ASSERT_NEAR(world.z, 0.0, 1e-9);

  OvFoundation::OvMat4<double> lookingDownX = OvFoundation::OvMat4<double>::cIdentity;
  lookingDownX.setRotation(OvFoundation::OvQuat<double>(OvVec3<double>(0, 1, 0), -M_PI / 2));
  lookingDownX.setTranslation(OvVec3<double>(0, 0, 0));
  // This camera is not turned: the centre at z = 0 lies 5 behind it, so the depth is held at 0 and
  // the range 0 to 0 shows the node.
  OvFoundation::OvMat4<double> pastIt = OvFoundation::OvMat4<double>::cIdentity;
  pastIt.setTranslation(OvVec3<double>(0, 0, -5));
  // Without the scale the depth would be 4 + 3 = 7, which the second range would accept. The third
  // range ends just short of 10, so a depth that came out too small would show there.
  const struct
  {
    const char* name;
    bool turnedCamera;
    double lower, upper;
    bool shown;
  } cases[] = {
      {"the scaled depth", true, 9.99, 10.01, true},
      {"not the unscaled one", true, 6.99, 7.01, false},
      {"nor anything nearer", true, 0.0, 9.9, false},
      {"behind the other camera", false, 0.0, 0.0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mView->editViewpoint().setMatrix(c.turnedCamera ? lookingDownX : pastIt);
    mLOD->setRange(OvVec2<double>(c.lower, c.upper));
    EXPECT_EQ(mLOD->isActive(mContext), c.shown);
  }
  // A parent that changes after a measure is measured anew: 4 + 4 x 3.
  mView->editViewpoint().setMatrix(lookingDownX);
  mLOD->setRange(OvVec2<double>(15.99, 16.01));
  // Asked once at depth 10, so that a measure kept from this call would still answer no after the
  // new scale.
  EXPECT_FALSE(mLOD->isActive(mContext));
  scale->setScale(OvVec3<double>(4, 4, 4));
  EXPECT_TRUE(mLOD->isActive(mContext));
  // The decorated leaf is taken out before its parents go, because TearDown still destroys it.
  scale->removeChild(*mLOD, false);
  turn->destroy();
}

TEST_F(OvLODDecoratorTest, ANewDecoratorShowsItsNodeForEveryView)
{
  EXPECT_EQ(mLOD->getMode(), OvLODDecorator::eDistance);
  EXPECT_EQ(mLOD->getRange(), OvVec2<double>(-cLargest, cLargest));
  EXPECT_EQ(mLOD->getCenter(), OvVec3<double>(0, 0, 0));
  EXPECT_TRUE(mLOD->isActive(mContext));
  EXPECT_FALSE(mLOD->wasActive()) << "nothing traversed yet";
  // This context has no pipe and therefore no view to measure from.
  OvNodeRendererContext noView;
  EXPECT_TRUE(mLOD->isActive(noView)) << "without a view (frustum picking) the node counts as shown";
}

TEST_F(OvLODDecoratorTest, ADoubledGlobalFactorHalvesTheCrossingDistance)
{
  // The factor multiplies the measure, not the range: depth 6 counts as 12 and is past 10, while
  // 4.5 counts as 9 and fits. The crossing thus moves from 10 to 5.
  mLOD->setRange(OvVec2<double>(0, 10));
  mLOD->setCenter(OvVec3<double>(0, 0, -6));
  EXPECT_TRUE(mLOD->isActive(mContext));
  OvLODGroupDecorator::setGlobalFactor(2.0f);
  EXPECT_FALSE(mLOD->isActive(mContext));
  mLOD->setCenter(OvVec3<double>(0, 0, -4.5));
  EXPECT_TRUE(mLOD->isActive(mContext));
  // The factor is shared by the whole program, so leaving it at 2 would change later tests.
  OvLODGroupDecorator::setGlobalFactor(1.0f);
}

TEST_F(OvLODDecoratorTest, AParallelViewMeasuresItsHeightWhereverTheCameraIs)
{
  // The centre stays at the origin, so a depth would be 500 from one camera and 0 from the other,
  // both outside 3 to 5. Only the height, 2 - (-2) = 4, fits. The second projection keeps the
  // width at 4 and doubles the height, so a measure of the width would still pass.
  mView->editProjection().evaluateOrthographicProjection(-2, 2, -2, 2, 1, 100);
  mLOD->setRange(OvVec2<double>(3, 5));
  placeCamera(OvVec3<double>(0, 0, 500));
  EXPECT_TRUE(mLOD->isActive(mContext)) << "height 4";
  placeCamera(OvVec3<double>(0, 0, -500));
  EXPECT_TRUE(mLOD->isActive(mContext));
  mView->editProjection().evaluateOrthographicProjection(-2, 2, -4, 4, 1, 100);
  EXPECT_FALSE(mLOD->isActive(mContext)) << "height 8";
}

TEST_F(OvLODDecoratorTest, TheCameraMovesTheDepth)
{
  mLOD->setRange(OvVec2<double>(0, 10));
  mLOD->setCenter(OvVec3<double>(0, 0, -5));
  EXPECT_TRUE(mLOD->isActive(mContext));
  placeCamera(OvVec3<double>(0, 0, 10));
  EXPECT_FALSE(mLOD->isActive(mContext)) << "depth 15";
}

TEST_F(OvLODDecoratorTest, ATraversalDecidesWhatItsRenderShows)
{
  std::vector<OvFadeRecord> pushed;
  std::string log;
  mLeaf->mLog = &log;
  // Camera and centre are both at the origin, so the depth is 0: outside 100 to 200, inside -1 to
  // 1.
  mLOD->setRange(OvVec2<double>(100, 200));
  mLOD->traverse(mContext);
  mLOD->render(mContext);
  EXPECT_FALSE(mLOD->wasActive());
  EXPECT_EQ(log, "");
  mLOD->setRange(OvVec2<double>(-1, 1));
  mLOD->traverse(mContext);
  mLOD->render(mContext);
  EXPECT_EQ(log, "leaf ");
  // The original is active at this point, so a copied activity flag would show in the clone.
  OvNodeInterface* copy = mLOD->clone(true);
  OvLODDecorator* clone = OvLODDecorator::cast(copy);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->getRange(), OvVec2<double>(-1, 1));
  EXPECT_FALSE(clone->wasActive()) << "a clone is inactive until its first traversal";
  copy->editReference()->destroy();
}

// The culled walk hands the decorated node on as intersecting, whatever it was handed: the
// node tests its own bound (the unit box about the origin) again.
TEST_F(OvLODDecoratorTest, TheCulledWalkHasTheNodeTestItsOwnBoundAgain)
{
  typedef OvFoundation::OvPlane<double> P;
  // A box-shaped frustum from low to high in x and 10 to either side in y and z. Each plane is
  // given by its inward normal and a point on it. With low = 5 the leaf, which ends at x = 0.5, is
  // missed.
  auto slab = [](double low, double high) {
    const P planes[6] = {
        P(OvVec3<double>(1, 0, 0), OvVec3<double>(low, 0, 0)), P(OvVec3<double>(-1, 0, 0), OvVec3<double>(high, 0, 0)),
        P(OvVec3<double>(0, 1, 0), OvVec3<double>(0, -10, 0)), P(OvVec3<double>(0, -1, 0), OvVec3<double>(0, 10, 0)),
        P(OvVec3<double>(0, 0, 1), OvVec3<double>(0, 0, -10)), P(OvVec3<double>(0, 0, -1), OvVec3<double>(0, 0, 10))};
    return OvFoundation::OvFrustum<double>(planes);
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Being active speaks of the range alone: a node in range that the frustum misses is active and
  // still renders nothing. A centre that is not a number fails even a huge range, which holds only
  // while the range test needs both comparisons to be true.
  const struct
  {
    const char* name;
    OvFoundation::OvVolumeIntersectionState state;
    double frustumLow;
    OvVec2<double> range;
    OvVec3<double> centre;
    const char* rendered;
    bool active;
  } cases[] = {
      {"handed inside, the frustum holds the node", OvFoundation::eInside, -10, {-1, 1}, {0, 0, 0}, "leaf ", true},
      {"handed inside, the frustum misses the node", OvFoundation::eInside, 5, {-1, 1}, {0, 0, 0}, "", true},
      {"handed intersecting, the frustum holds the node",
       OvFoundation::eIntersecting,
       -10,
       {-1, 1},
       {0, 0, 0},
       "leaf ",
       true},
      {"out of range", OvFoundation::eInside, -10, {100, 200}, {0, 0, 0}, "", false},
      {"a centre that is not a number", OvFoundation::eInside, -10, {-1e30, 1e30}, {nan, 0, 0}, "", false},
  };
  std::string log;
  mLeaf->mLog = &log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mLOD->setRange(c.range);
    mLOD->setCenter(c.centre);
    // A new culler for each case, so that nothing gathered in one walk reaches the next.
    OvNodeCuller culler;
    culler.setNodeRendererContext(mContext);
    culler.setFrustum(slab(c.frustumLow, 10));
    log.clear();
    mLOD->traverseAndCull(culler, c.state);
    EXPECT_EQ(log, c.rendered);
    EXPECT_EQ(mLOD->wasActive(), c.active);
  }
  // The log is a local of this test, and the leaf lives on until TearDown.
  mLeaf->mLog = nullptr;
}

TEST_F(OvLODDecoratorTest, TheOldDistanceRangeGivesDistanceModeAndItsRange)
{
  // Starting from the other mode makes the switch to distance visible.
  mLOD->setMode(OvLODDecorator::eScreenArea);
  mLOD->attributeDoesNotExist("DistanceRange", OvFoundation::OvField(OvVec2<double>(2, 8)));
  EXPECT_EQ(mLOD->getMode(), OvLODDecorator::eDistance);
  EXPECT_EQ(mLOD->getRange(), OvVec2<double>(2, 8));
  mLOD->attributeDoesNotExist("DistanceRange", OvFoundation::OvField(3.0));
  EXPECT_EQ(mLOD->getRange(), OvVec2<double>()) << "a value of another type";
  // A range unlike 2 to 8 is set first, so that a name taken by mistake would show.
  mLOD->setRange(OvVec2<double>(1, 2));
  mLOD->attributeDoesNotExist("DistanceRanges", OvFoundation::OvField(OvVec2<double>(2, 8)));
  EXPECT_EQ(mLOD->getRange(), OvVec2<double>(1, 2)) << "other names are ignored";
}

TEST_F(OvLODDecoratorTest, ModeRangeAndCentreAreStreamedAsAttributes)
{
  mLOD->setMode(OvLODDecorator::eScreenArea);
  // These numbers have exact binary forms, so they can be compared for equality after the text
  // stream too.
  mLOD->setRange(OvVec2<double>(0.25, 4));
  mLOD->setCenter(OvVec3<double>(1, 2, 3));
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    const std::string bytes =
        binary ? saveToMemory<OvFoundation::OvK3BinaryStream>(mLOD) : saveToMemory<OvFoundation::OvK3TextStream>(mLOD);
    OvNodeInterface* read = OvNodeInterface::cast(binary ? loadFromMemory<OvFoundation::OvK3BinaryStream>(bytes)
                                                         : loadFromMemory<OvFoundation::OvK3TextStream>(bytes));
    ASSERT_NE(read, nullptr);
    // The stream hands back the node interface; the decorator is reached as the top one on it.
    OvLODDecorator* lod = OvLODDecorator::cast(read->editTopDecorator());
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->getMode(), OvLODDecorator::eScreenArea);
    EXPECT_EQ(lod->getRange(), OvVec2<double>(0.25, 4));
    EXPECT_EQ(lod->getCenter(), OvVec3<double>(1, 2, 3));
    read->editReference()->destroy();
  }
}

TEST_F(OvLODDecoratorTest, AFileOfTheOldFormReadsItsDistanceRange)
{
  mLOD->setMode(OvLODDecorator::eScreenArea);
  mLOD->setRange(OvVec2<double>(5, 9));
  std::string text = saveToMemory<OvFoundation::OvK3TextStream>(mLOD);
  // The older files know neither attribute: they store the range as "DistanceRange".
  for (const char* name : {"\"Range\"", "\"Mode\""})
    ASSERT_NE(text.find(name), std::string::npos) << text;
  // The search includes the quotes, and the lengths 7 and 6 count them. The mode saved here was
  // the screen area, so reading distance mode shows that the old range name brings its mode along.
  text.replace(text.find("\"Range\""), 7, "\"DistanceRange\"");
  text.replace(text.find("\"Mode\""), 6, "\"UnknownMode\"");
  OvNodeInterface* read = OvNodeInterface::cast(loadFromMemory<OvFoundation::OvK3TextStream>(text));
  ASSERT_NE(read, nullptr);
  OvLODDecorator* lod = OvLODDecorator::cast(read->editTopDecorator());
  ASSERT_NE(lod, nullptr);
  EXPECT_EQ(lod->getMode(), OvLODDecorator::eDistance);
  EXPECT_EQ(lod->getRange(), OvVec2<double>(5, 9));
  read->editReference()->destroy();
}

TEST_F(OvLODDecoratorTest, TheScreenAreaModeMeasuresTheNodesBound)
{
  mLOD->setMode(OvLODDecorator::eScreenArea);
  mLeaf->setBox(OvVec3<double>(0, 0, -10), 2.0);
  const double area = mView->computeBoxProjectedScreenArea(mLeaf->getBound(), false);
  // With an area of 0 both ranges below would be 0 to 0 and the second could not exclude the node.
  ASSERT_GT(area, 0.0);
  // A range of a single value holds only if the decorator gets exactly the area that the view
  // computes for this bound.
  mLOD->setRange(OvVec2<double>(area, area));
  EXPECT_TRUE(mLOD->isActive(mContext));
  mLOD->setRange(OvVec2<double>(area * 1.01, area * 2));
  EXPECT_FALSE(mLOD->isActive(mContext));
}

} // namespace OvLODDecoratorTestCases
