#include "OvLODTestSupport.h"

#include "SceneGraphPackage/OvLODTileSwitcher.h"
#include "SceneGraphPackage/OvNodeRenderer.h"

#include "GraphicsPackage/OvViewpoint.h"
#include "GraphicsPackage/OvViewport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvLODSwitcherTestCases {

using namespace OvScene;
using namespace OvScene::Testing;

namespace {

class OvLODSwitcherTest : public OvLODFixture
{
protected:
  // Meant for a view that shows no level yet, where one frame is enough. With a level already
  // showing, that frame would only accept the switch and the assertion would fail.
  void settleAt(int level, double time)
  {
    wantLevel(level);
    frame(time);
    ASSERT_EQ(current(), level);
  }
  // Calls the fixture's switcher directly, whatever switcher the group has. What it renders stays
  // in mRendered until takeRendered is called, so two calls in a row give one joined list.
  void cullFrame(double time)
  {
    mContext.setSceneTime(time);
    OvNodeCuller culler;
    culler.setNodeRendererContext(mContext);
    mSwitcher->traverseAndCull(mLOD, culler, OvFoundation::eInside);
  }
  std::vector<OvFadeRecord> takeRendered()
  {
    std::vector<OvFadeRecord> taken;
    // The swap leaves the member empty, so the next frame starts a new list.
    taken.swap(mRendered);
    return taken;
  }
};

} // namespace

TEST_F(OvLODSwitcherTest, TheFirstAcceptedLevelIsShownInTheFrameOfTheSwitch)
{
  wantLevel(1);
  EXPECT_EQ(describe(frame(0.0)), "L1:0@1 ");
  EXPECT_EQ(current(), 1);
  // A target of -1 means no transition. Nothing was shown before, so there is nothing to fade
  // from.
  EXPECT_EQ(target(), -1);
  EXPECT_EQ(describe(frame(0.1)), "L1:0@1 ");
}

TEST_F(OvLODSwitcherTest, ASwitchWaitsForTheWantedLevelThenCrossFades)
{
  settleAt(0, 0.0);
  // Unloaded before it is wanted, so the switcher is refused from the first frame on and has to
  // keep level 0.
  unloadLevel(2);
  wantLevel(2);
  for (double time : {1.0, 2.0}) {
    SCOPED_TRACE(time);
    EXPECT_EQ(describe(frame(time)), "L0:0@1 ");
    EXPECT_EQ(current(), 0);
    // After a refusal the target equals the current level, while after a finished transition it is
    // -1. Both mean that nothing is running.
    EXPECT_EQ(target(), 0) << "a refused switch is no transition";
  }
  loadLevel(2);
  EXPECT_EQ(describe(frame(3.0)), "L0:0@1 ") << "the accepting frame still shows the current level";
  EXPECT_EQ(target(), 2);
  // The transition began with the accepting frame at 3.0 and lasts 0.5, so at 3.25 it is (3.25 -
  // 3.0) / 0.5 = 0.5 of the way. At 3.5 it is complete and the old level is gone.
  EXPECT_EQ(describe(frame(3.25)), "L0:2@0.5 L2:1@0.5 ");
  EXPECT_EQ(describe(frame(3.5)), "L2:0@1 ");
  EXPECT_EQ(current(), 2);
  EXPECT_EQ(target(), -1);
  EXPECT_EQ(describe(frame(4.0)), "L2:0@1 ");
  EXPECT_EQ(mContext.getPropagateParam().mTransitionMode, 0u) << "the fade is put back after the group";
}

TEST_F(OvLODSwitcherTest, EachViewSwitchesAndFadesOnItsOwn)
{
  // The same group seen by two passes: each keeps its level, its transition and its start time.
  OvScenePass* other = OvScenePass::cast(OvFoundation::OvObject::create("OvScenePass"));
  ASSERT_NE(other, nullptr);
  // Pass and wanted level are set before every frame, because the calls below alternate between
  // two views that want different levels.
  auto frameIn = [this](const OvScenePass* pass, int level, double time) {
    drawThrough(pass);
    wantLevel(level);
    return describe(frame(time));
  };
  settleAt(0, 0.0);
  EXPECT_EQ(frameIn(other, 2, 0.0), "L2:0@1 ") << "a view's first level is its own";
  EXPECT_EQ(frameIn(mPass, 2, 1.0), "L0:0@1 ");
  EXPECT_EQ(target(), 2);
  EXPECT_EQ(frameIn(other, 2, 1.1), "L2:0@1 ") << "the other view runs no transition";
  EXPECT_EQ(frameIn(mPass, 2, 1.25), "L0:2@0.5 L2:1@0.5 ");
  EXPECT_EQ(frameIn(other, 1, 1.3), "L2:0@1 ") << "the other view accepts its own switch";
  EXPECT_EQ(mLOD->getCurrentTransitionTargetLevel(other), 1);
  // This view's switch was accepted at 1.3, so 1.55 is half way. Measured from the first view's
  // start at 1.0 the fade would already be over.
  EXPECT_EQ(frameIn(other, 1, 1.55), "L2:2@0.5 L1:1@0.5 ") << "and fades from its own start";
  // The scene time steps back from 1.55 to 1.5 between the two views. That does no harm, since
  // each one compares the time only with its own start, here 1.0.
  EXPECT_EQ(frameIn(mPass, 2, 1.5), "L2:0@1 ");
  EXPECT_EQ(current(), 2);
  other->destroy();
  EXPECT_EQ(frameIn(mPass, 2, 2.0), "L2:0@1 ") << "a view that ends leaves the others as they were";
  EXPECT_EQ(current(), 2);
  // Destroying the other pass also removed its entry from the group; only the fixture's pass is
  // left.
  EXPECT_EQ(mLOD->getNbViewEntries(), 1u);
}

TEST_F(OvLODSwitcherTest, WithoutJumpingTheSwitchPassesThroughEveryLevel)
{
  mSwitcher->setCanJumpLevel(false);
  settleAt(0, 0.0);
  wantLevel(2);
  EXPECT_EQ(describe(frame(1.0)), "L0:0@1 ");
  // Level 2 is wanted, but the target is the neighbour. Each step is a full transition: 0 to 1
  // runs from 1.0 to 1.5, and 1 to 2 is accepted at 1.6.
  EXPECT_EQ(target(), 1);
  EXPECT_EQ(describe(frame(1.25)), "L0:2@0.5 L1:1@0.5 ");
  EXPECT_EQ(describe(frame(1.5)), "L1:0@1 ");
  EXPECT_EQ(describe(frame(1.6)), "L1:0@1 ");
  EXPECT_EQ(target(), 2);
  // 0.75 after the second step was accepted, which is past its length of 0.5.
  EXPECT_EQ(describe(frame(2.35)), "L2:0@1 ");
  EXPECT_EQ(current(), 2);
}

TEST_F(OvLODSwitcherTest, TheNextWantedLevelWaitsForTheRunningTransition)
{
  unloadLevel(2);
  settleAt(0, 0.0);
  wantLevel(1);
  frame(1.0);
  // The wish changes while the transition to level 1 is running. It must neither redirect that
  // transition nor restart it.
  wantLevel(2);
  EXPECT_EQ(describe(frame(1.25)), "L0:2@0.5 L1:1@0.5 ") << "the transition to 1 goes on";
  EXPECT_EQ(target(), 1);
  EXPECT_EQ(describe(frame(1.5)), "L1:0@1 ");
  EXPECT_EQ(describe(frame(1.6)), "L1:0@1 ") << "level 2 is still loading";
  // Level 2 was asked for only after the transition had ended, and it was refused, so the target
  // is the current level again.
  EXPECT_EQ(target(), 1);
}

namespace {

// One way to make a switch immediate. The setup receives the test as well as the switcher, because
// one row changes the fixture's pipe.
struct OvImmediateRow
{
  const char* name;
  std::function<void(OvLODSwitcherTest&, OvLODSwitcher&)> setUp;
};

class OvLODImmediateSwitchTest : public OvLODSwitcherTest, public ::testing::WithParamInterface<OvImmediateRow>
{
protected:
  // The global setting outlives the test, so it is switched on again whichever row ran. Everything
  // here comes before the base TearDown, which expects the fixture's own pipe in the context.
  void TearDown() override
  {
    OvLODSwitcher::setGlobalTransitionEnabled(true);
    // The pointer doubles as the mark that the pipes were exchanged; for the other rows there is
    // nothing to undo.
    if (mBarePipe != nullptr) {
      // The bare pipe ends with its last use; the fixture's pipe gets its context back.
      mContext.setGraphicsPipe(mPipe);
      OvGraphics::OvGraphicsPipeManager::get()->destroyGraphicsPipe(*mPipe);
    }
    OvLODSwitcherTest::TearDown();
  }

public:
  // Public because the row's lambda calls it from outside the class.
  void useBarePipe()
  {
    // Taken before the context lets go of the fixture's pipe, so that the pipe is still there to
    // be put back in TearDown.
    mPipe->addReference();
    mBarePipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(nullptr);
    mContext.setGraphicsPipe(mBarePipe);
  }
  OvGraphics::OvGraphicsPipe* mBarePipe = nullptr;
};

// The cast in the last row holds because these rows are used only by OvLODImmediateSwitchTest, so
// the test handed in is one.
const OvImmediateRow gImmediateRows[] = {
    {"TransitionLengthZero", [](OvLODSwitcherTest&, OvLODSwitcher& s) { s.setReferenceTransitionLength(0.0); }},
    {"TransitionsOffOnTheSwitcher", [](OvLODSwitcherTest&, OvLODSwitcher& s) { s.setTransitionEnabled(false); }},
    {"TransitionsOffGlobally",
     [](OvLODSwitcherTest&, OvLODSwitcher&) { OvLODSwitcher::setGlobalTransitionEnabled(false); }},
    {"PipeWithoutDevice",
     [](OvLODSwitcherTest& test, OvLODSwitcher&) { static_cast<OvLODImmediateSwitchTest&>(test).useBarePipe(); }},
};

} // namespace

TEST_P(OvLODImmediateSwitchTest, AnAcceptedSwitchShowsTheNewLevelAloneInTheNextFrame)
{
  // Settled before the row's setup runs, so the setup affects only the switch that follows.
  settleAt(0, 0.0);
  GetParam().setUp(*this, *mSwitcher);
  wantLevel(1);
  EXPECT_EQ(describe(frame(1.0)), "L0:0@1 ");
  // Only 0.01 after the switch was accepted. A transition of 0.5 would still show both levels
  // here, so the new level alone proves that none ran.
  EXPECT_EQ(describe(frame(1.01)), "L1:0@1 ");
  EXPECT_EQ(current(), 1);
  EXPECT_EQ(target(), -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, OvLODImmediateSwitchTest, ::testing::ValuesIn(gImmediateRows),
                         [](const ::testing::TestParamInfo<OvImmediateRow>& info) { return info.param.name; });

TEST_F(OvLODSwitcherTest, TheCulledTraversalFadesEvenWithTransitionsOffGlobally)
{
  OvLODSwitcher::setGlobalTransitionEnabled(false);
  wantLevel(0);
  cullFrame(0.0);
  // Differs from the plain walk, which shows the first level in the very frame that accepts it.
  EXPECT_EQ(describe(takeRendered()), "") << "from no level nothing is shown in the switch";
  cullFrame(0.1);
  // 0.1 of a length of 0.5 has passed, hence 0.2. No level with mode 2 appears, since none was
  // shown before.
  EXPECT_EQ(describe(takeRendered()), "L0:1@0.2 ") << "the new level fades in alone";
  cullFrame(0.5);
  EXPECT_EQ(describe(takeRendered()), "L0:0@1 ");
  wantLevel(1);
  cullFrame(1.0);
  cullFrame(1.25);
  // Two frames are collected here: the one at 1.0 gives the first entry, the accepting frame, and
  // the one at 1.25 the two fading levels.
  EXPECT_EQ(describe(takeRendered()), "L0:0@1 L0:2@0.5 L1:1@0.5 ");
  EXPECT_EQ(mContext.getPropagateParam().mTransitionMode, 0u);
  EXPECT_FLOAT_EQ(mContext.getPropagateParam().mTransitionValue, 1.0f);
  // The setting is class-wide, and later tests count on transitions being on.
  OvLODSwitcher::setGlobalTransitionEnabled(true);
}

TEST_F(OvLODSwitcherTest, AContextWithoutPassOrViewShowsTheBestLevelAndKeepsNoState)
{
  // Without a pass there is nothing to keep a view's state under. The log is set as the pipeline
  // so that the rendered leaves are still recorded.
  mContext.setScenePass(nullptr);
  mContext.setScenePipeline(mLog.get());
  wantLevel(0);
  // Level 0 was wanted, yet the last one is shown: without a view the measure is not used to
  // choose.
  EXPECT_EQ(describe(frame(0.0)), "L2:0@1 ") << "pixel-size mode: the last level is the finest";
  EXPECT_EQ(mLOD->getNbViewEntries(), 0u);
}

TEST_F(OvLODSwitcherTest, ScreenSizeRatioIsCappedAtAHundredOnlyInTheCulledWalk)
{
  mLOD->setMode(OvLODGroupDecorator::eScreenSizeRatio);
  OvGraphics::OvView* view = OvGraphics::OvView::create();
  view->addReference();
  mPipe->editContext().setReferenceView(view);
  const double radius = mLOD->getBound().getRadius();
  // With only the last component set, the position of the centre plays no part. The size is the
  // radius divided by that component: radius / (radius / 20) = 20 pixels.
  const float vector[4] = {0.0f, 0.0f, 0.0f, float(radius / 20.0)};
  mContext.setPixelSizeVector(vector);

  view->editViewport().setWidth(10);
  view->editViewport().setHeight(10);
  // The ratio is in percent: 20 * 20 = 400 over the 10 * 10 = 100 of the view, times 100, gives
  // 400. The culled walk cuts the same measure to 100.
  EXPECT_NEAR(OvLODSwitcher::measure(*mLOD, mContext, false), 400.0f, 0.01f) << "20 pixels over 100 of area";
  EXPECT_EQ(OvLODSwitcher::measure(*mLOD, mContext, true), 100.0f);

  view->editViewport().setWidth(0);
  EXPECT_EQ(OvLODSwitcher::measure(*mLOD, mContext, false), FLT_MAX) << "a view without area";
  // The cap applies to the fallback value as well, so in the culled walk a view without area
  // counts as filled and not as unlimited.
  EXPECT_EQ(OvLODSwitcher::measure(*mLOD, mContext, true), 100.0f);

  // The pipe has to let go of the view before the view is destroyed below.
  mPipe->editContext().setReferenceView(nullptr);
  EXPECT_EQ(OvLODSwitcher::measure(*mLOD, mContext, false), FLT_MAX) << "no view at all";
  view->removeReference();
  view->destroy();
}

TEST_F(OvLODSwitcherTest, ABoundBehindThePixelVectorMeasuresAsLargeAsCanBe)
{
  // The last component alone makes the product with the centre negative, wherever the group lies.
  const float behind[4] = {0.0f, 0.0f, 0.0f, -1.0f};
  mContext.setPixelSizeVector(behind);
  // The two walks differ in the value they stand on: infinity in the plain one, the largest finite
  // float in the culled one. Both lie above any ordinary threshold.
  EXPECT_EQ(OvLODSwitcher::measure(*mLOD, mContext, false), std::numeric_limits<float>::infinity());
  EXPECT_EQ(OvLODSwitcher::measure(*mLOD, mContext, true), FLT_MAX);
}

// Camera-distance mode measures the distance from the reference view's eye to the group's
// box centre less the box's radius, as the volume itself answers both (0 with the eye inside),
// in the plain and the culled walk; a group measuring exactly its first threshold shows level
// 0, one a float past it level 1. Each row is a view of its own (a fresh scene pass), whose
// first frame shows the chosen level at once.
// Near-plane mode measures the depth of the group's centre in front of the eye, along the
// viewing direction of the view as it now stands, whatever the near distance; behind the eye
// it is 0.
TEST_F(OvLODSwitcherTest, TheNearPlaneModeMeasuresTheDepthOfTheCentreInFrontOfTheEye)
{
  typedef OvFoundation::OvVec3<double> OvVec3d;
  mLOD->setMode(OvLODGroupDecorator::eDistanceToNearPlane);
  OvGraphics::OvView* view = OvGraphics::OvView::create();
  view->addReference();
  mPipe->editContext().setReferenceView(view);
  const OvVec3d c = mLOD->getBound().getCenter();
  // The eye is given relative to the group's centre. From {7, -3, 12} only the 12 along the
  // viewing direction counts, not the sideways offset. From {-20, 4, 0}, turned to look down +x,
  // it is the 20. From {0, 0, -9} the centre lies behind the eye and the depth stops at 0 instead
  // of becoming negative.
  const struct
  {
    const char* name;
    // Varied so that a measure taken from the near plane would show: with 5.0 it would give 25 and
    // not 30.
    double near;
    OvVec3d eye;
    double turn; // about y; a quarter turn of -pi/2 looks down +x
    double depth;
  } rows[] = {
      {"looking down -z", 1.0, {0, 0, 30}, 0.0, 30.0},
      {"a farther near plane changes nothing", 5.0, {0, 0, 30}, 0.0, 30.0},
      {"moved sideways", 0.5, {7, -3, 12}, 0.0, 12.0},
      {"turned to look down +x", 1.0, {-20, 4, 0}, -M_PI / 2, 20.0},
      {"behind the eye", 1.0, {0, 0, -9}, 0.0, 0.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    view->editProjection().evaluatePerspectiveProjection(-row.near, row.near, -row.near, row.near, row.near, 1000.0);
    OvFoundation::OvMat4<double> matrix = OvFoundation::OvMat4<double>::cIdentity;
    matrix.setRotation(OvFoundation::OvQuat<double>(OvVec3d(0, 1, 0), row.turn));
    // Adding the centre makes the expected depths independent of where the fixture's group lies.
    matrix.setTranslation(row.eye + c);
    view->editViewpoint().setMatrix(matrix);
    // A tolerance is needed, as the quarter turn goes through sines and cosines that are not
    // exact.
    EXPECT_NEAR(OvLODSwitcher::measure(*mLOD, mContext, false), row.depth, 1e-4);
    EXPECT_NEAR(OvLODSwitcher::measure(*mLOD, mContext, true), row.depth, 1e-4);
  }
  mPipe->editContext().setReferenceView(nullptr);
  view->removeReference();
  view->destroy();
}

TEST_F(OvLODSwitcherTest, TheCameraDistanceIsTheBoxsLessItsRadiusAndAThresholdKeepsTheLevelBelow)
{
  typedef OvFoundation::OvVec3<double> OvVec3d;
  mLOD->setMode(OvLODGroupDecorator::eDistanceToCamera);
  OvGraphics::OvView* view = OvGraphics::OvView::create();
  view->addReference();
  mPipe->editContext().setReferenceView(view);
  const OvFoundation::OvVolume<double>& bound = mLOD->getBound();
  // The expected distance is built from the centre and radius of a box, so the bound has to be
  // one; another volume could define them differently.
  ASSERT_EQ(bound.getType(), OvFoundation::eBox);
  struct Row
  {
    const char* name;
    OvVec3d eye;
    int nudge; // where the first threshold lies: below the measure (-1), at it (0), above (1)
    const char* shown;
  };
  // A nudge of -1 puts the threshold one float below the measure, so the group is just past it and
  // shows level 1. With 0 or 1 the measure is at or before the threshold and level 0 stays.
  const Row rows[] = {{"along an axis, at the threshold", {0, 0, 40}, 0, "L0:0@1 "},
                      {"along an axis, just past it", {0, 0, 40}, -1, "L1:0@1 "},
                      {"off the axes, at the threshold", {3.25, -7.5, 11.125}, 0, "L0:0@1 "},
                      {"off the axes, just before it", {3.25, -7.5, 11.125}, 1, "L0:0@1 "},
                      {"off the axes, just past it", {3.25, -7.5, 11.125}, -1, "L1:0@1 "},
                      {"far away, just past it", {1.0e5, 2.5e4, -3.0e3}, -1, "L1:0@1 "}};
  std::vector<OvScenePass*> passes;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OvFoundation::OvMat4<double> matrix = OvFoundation::OvMat4<double>::cIdentity;
    matrix.setTranslation(row.eye);
    view->editViewpoint().setMatrix(matrix);
    // Computed in double and rounded to float once at the end. The checks below ask for equality,
    // so rounding any step earlier could fail them.
    const float expected = float((bound.getCenter() - row.eye).getLength() - bound.getRadius());
    // Past this point the eye is outside the radius. Inside it the measure would be 0 and would
    // not match the formula.
    ASSERT_GT(expected, 0.0f);
    EXPECT_EQ(OvLODSwitcher::measure(*mLOD, mContext, false), expected);
    EXPECT_EQ(OvLODSwitcher::measure(*mLOD, mContext, true), expected);
    // nextafter moves by a single float towards plus or minus FLT_MAX, the smallest change that
    // can decide between two levels.
    const float first = row.nudge == 0 ? expected : std::nextafter(expected, row.nudge * FLT_MAX);
    mLOD->removeAllLevels();
    // The thresholds rise, and the second is more than twice the measure, so a group past the
    // first one always lands in level 1. An index of ~0u appends.
    for (float threshold : {first, 2.0f * expected + 1.0f, FLT_MAX})
      mLOD->insertLevel(threshold, ~0u);
    // A pass of its own has no level yet and shows the chosen one at once. On a shared pass a
    // change of level would start a transition, and the frame would still show the old one.
    passes.push_back(OvScenePass::cast(OvFoundation::OvObject::create("OvScenePass")));
    drawThrough(passes.back());
    EXPECT_EQ(describe(frame(0.0)), row.shown);
  }
  view->editViewpoint().setMatrix(OvFoundation::OvMat4<double>::cIdentity);
  EXPECT_EQ(OvLODSwitcher::measure(*mLOD, mContext, false), 0.0f) << "the eye inside the box";
  // The context goes back to the fixture's pass before the passes it was drawn through are
  // destroyed.
  drawThrough(mPass);
  for (OvScenePass* pass : passes)
    pass->destroy();
  mPipe->editContext().setReferenceView(nullptr);
  view->removeReference();
  view->destroy();
}

namespace {

// Stands in as the default switcher. It counts the plain walks and hands on no level, so a frame
// drawn through it stays empty.
class OvCountingSwitcher : public OvLODSwitcherInterface
{
public:
  void traverse(OvLODGroupDecorator*, OvNodeRendererContext&) override { ++mTraversals; }
  void traverseAndCull(OvLODGroupDecorator*, OvNodeCuller&, OvFoundation::OvVolumeIntersectionState) override {}
  // The class is not registered, so it answers with the type of its interface.
  const OvFoundation::OvType& getObjectType() const override { return OvLODSwitcherInterface::getType(); }
  int mTraversals = 0;
};

} // namespace

TEST_F(OvLODSwitcherTest, AGroupWithoutSwitcherFollowsTheDefaultOne)
{
  OvLODSwitcherInterface* started = OvLODSwitcherInterface::getDefault();
  ASSERT_NE(OvLODTileSwitcher::cast(started), nullptr) << "the library starts with a tile switcher";
  // Keeps the started default alive while the counting one replaces it; released only after it is
  // installed again.
  started->addReference();
  OvCountingSwitcher* counting = new OvCountingSwitcher;
  counting->addReference();
  // Without a switcher of its own the group asks for the default in each frame, which is why the
  // changes of default below take effect at once.
  mLOD->setSwitcher(nullptr);
  OvLODSwitcherInterface::setDefault(counting);
  EXPECT_TRUE(frame(0.0).empty());
  EXPECT_EQ(counting->mTraversals, 1);
  OvLODSwitcherInterface::setDefault(started);
  started->removeReference();
  counting->removeReference();
  wantLevel(0);
  // The counting switcher wrote no state into the group, so for this view it is the first level,
  // and it is shown without a fade.
  EXPECT_EQ(describe(frame(0.1)), "L0:0@1 ") << "the started default is back";
}

// ---- Tile switcher.

namespace {

// Runs the fixture's group with a tile switcher. The cullFrame helper still goes to the plain one,
// so the tests here draw through the group with frame.
class OvLODTileSwitcherTest : public OvLODSwitcherTest
{
protected:
  void SetUp() override
  {
    OvLODSwitcherTest::SetUp();
    mTile = OvLODTileSwitcher::create();
    // Off by default. With it on, the tile goes from level 0 straight to 2 and the expected texts
    // need no step over level 1.
    mTile->setCanJumpLevel(true);
    mLOD->setSwitcher(mTile);
  }
  OvLODTileSwitcher* mTile = nullptr;
};

} // namespace

TEST_F(OvLODTileSwitcherTest, StartsWithItsDefaults)
{
  // A new object, because the one from SetUp already had a setting changed.
  OvLODTileSwitcher* fresh = OvLODTileSwitcher::create();
  fresh->addReference();
  EXPECT_FALSE(fresh->canJumpLevel());
  EXPECT_TRUE(fresh->isWaitForCommittedResources());
  EXPECT_EQ(fresh->getReferenceTransitionLength(), 0.5);
  EXPECT_EQ(fresh->getMaxLODDepth(), 1u);
  EXPECT_EQ(fresh->getMaxCacheGroupDepth(), 2u);
  fresh->removeReference();
}

TEST_F(OvLODTileSwitcherTest, AnUnloadedLevelFallsBackOneLevelDown)
{
  wantLevel(2);
  EXPECT_EQ(describe(frame(0.0)), "L0:0@1 ") << "from no level the tile shows level 0";
  // The transition to 2 began in the first frame, at 0.0, although that frame showed only level 0.
  EXPECT_EQ(describe(frame(0.25)), "L0:2@0.5 L2:1@0.5 ");
  EXPECT_EQ(describe(frame(1.0)), "L2:0@1 ");
  ASSERT_EQ(current(), 2);
  unloadLevel(2);
  // The level that was shown is gone, so the fallback comes at once and without a fade: there is
  // nothing left to fade out.
  EXPECT_EQ(describe(frame(2.0)), "L1:0@1 ");
  EXPECT_EQ(current(), 1);
  EXPECT_EQ(target(), -1);
}

TEST_F(OvLODTileSwitcherTest, AnUnloadedLevelZeroShowsNothing)
{
  wantLevel(0);
  frame(0.0);
  frame(1.0);
  ASSERT_EQ(current(), 0);
  unloadLevel(0);
  EXPECT_EQ(describe(frame(2.0)), "");
  // There is no level below 0 to fall back to, so the view returns to the state of having none.
  EXPECT_EQ(current(), -1);
}

TEST_F(OvLODTileSwitcherTest, AnEnclosingFadeDropsTheTilesOwnTransition)
{
  wantLevel(2);
  frame(0.0);
  ASSERT_EQ(target(), 2);
  // A value other than 1 in the context tells the switcher that a group further up is fading.
  mContext.editPropagateParam().mTransitionValue = 0.5f;
  // The tile passes the outer value of 0.5 on to one level, with mode 0, and does not add a second
  // fade of its own.
  EXPECT_EQ(describe(frame(0.1)), "L0:0@0.5 ");
  EXPECT_EQ(current(), 0);
  EXPECT_EQ(target(), 0);
  EXPECT_EQ(mLOD->getTransitionStartTime(mPass), 0.0);
}

TEST_F(OvLODTileSwitcherTest, ASceneTimeBeforeTheStartEndsTheTransition)
{
  wantLevel(2);
  frame(5.0);
  // The transition started at 5.0. At 4.0 the elapsed time would be negative, so the switcher goes
  // straight to the target instead of waiting for the clock to catch up.
  EXPECT_EQ(describe(frame(4.0)), "L2:0@1 ");
  EXPECT_EQ(current(), 2);
}

// A leaf that ends a node of its choice (destroys it with all its layers) when it renders.
class OvEndingLeaf : public OvBoxNode
{
public:
  // The only way to get such a leaf: the constructor is private, so initialize can't be forgotten.
  static OvEndingLeaf* make(OvNodeInterface* ended)
  {
    OvEndingLeaf* leaf = new OvEndingLeaf;
    leaf->mEnds = ended;
    leaf->initialize();
    return leaf;
  }
  void render(OvNodeRendererContext&) override
  {
    // Copied and cleared first. The ended node may contain this leaf, so after destroy no member
    // may be touched any more.
    OvNodeInterface* ended = mEnds;
    mEnds = nullptr;
    if (ended != nullptr)
      ended->destroy();
  }

private:
  OvEndingLeaf()
    : OvBoxNode(OvFoundation::OvVec3<double>(0, 0, 0), 1.0)
  {
  }
  // Not owned, and no reference is held: the leaf can lie below the node it points to.
  OvNodeInterface* mEnds = nullptr;
};

struct OvEndedGroupCase
{
  const char* name;
  bool tileSwitcher;
  bool culled;
  bool crossFade;
  const char* rendered;
};

class OvLODEndedGroupTest : public OvLODFixture, public ::testing::WithParamInterface<OvEndedGroupCase>
{
};

// A level whose leaf ends the whole group while the group is walked, by the recursive culled
// walk or by a consumer that runs each pushed node at once: the switcher walks no further
// level and writes nothing into the ended group, in a settled frame as in a cross-fade.
TEST_P(OvLODEndedGroupTest, ALevelThatEndsItsGroupEndsTheGroupsWalk)
{
  const OvEndedGroupCase& c = GetParam();
  if (c.tileSwitcher) {
    OvLODTileSwitcher* tile = OvLODTileSwitcher::create();
    tile->setReferenceTransitionLength(0.5);
    mLOD->setSwitcher(tile);
  }
  // The tile switcher settles over a few frames.
  wantLevel(0);
  // One frame settles the plain switcher, while the tile switcher may need more. The time is left
  // at the next unused second.
  double time = 0.0;
  for (; time < 3.0 && current() != 0; time += 1.0)
    frame(time);
  ASSERT_EQ(current(), 0);
  if (c.crossFade) {
    wantLevel(1);
    frame(time);
    ASSERT_EQ(target(), 1);
    // Half of the transition length of 0.5, which gives the 0.5 in the expected texts.
    time += 0.25;
  }
  // Added only after settling, because the first frame that renders it ends the group. It is
  // appended behind the level's own leaf, so "L0" is recorded before the group goes.
  mGroup->editChild(0)->insertChild(OvEndingLeaf::make(mLOD), ~0u);
  mContext.setSceneTime(time);
  if (c.culled) {
    OvNodeCuller culler;
    culler.setNodeRendererContext(mContext);
    mLOD->traverseAndCull(culler, OvFoundation::eInside);
  } else {
    OvNodeRenderer renderer;
    renderer.setNodeRendererContext(mContext);
    // The renderer is its own pipeline, so a node pushed by the switcher runs at once, while the
    // switcher is still in the middle of its walk.
    renderer.editNodeRendererContext().setScenePipeline(&renderer);
    renderer.push(mLOD);
  }
  // Ended with the group.
  mGroup = nullptr;
  EXPECT_EQ(describe(mRendered), c.rendered);
}

INSTANTIATE_TEST_SUITE_P(Walks, OvLODEndedGroupTest,
                         ::testing::Values(OvEndedGroupCase{"culled", false, true, false, "L0:0@1 "},
                                           OvEndedGroupCase{"culled_cross_fade", false, true, true, "L0:2@0.5 "},
                                           OvEndedGroupCase{"pushed_cross_fade", false, false, true, "L0:2@0.5 "},
                                           OvEndedGroupCase{"tile_pushed", true, false, false, "L0:0@1 "},
                                           OvEndedGroupCase{"tile_culled", true, true, false, "L0:0@1 "}),
                         [](const ::testing::TestParamInfo<OvEndedGroupCase>& info) {
                           return std::string(info.param.name);
                         });

} // namespace OvLODSwitcherTestCases

namespace OvLODSwitcherTestCases {

// A level taken out of the group while a view shows it, or while a view fades towards it:
// the next frames never hand on a level that is gone, and the view settles on the last level
// that is left, alone, with the culled walk as with the plain one, for the plain switcher and
// for the tile switcher.
TEST_F(OvLODSwitcherTest, ALevelTakenAwayWhileShownGivesWayToTheLastLevelLeft)
{
  // Runs on through all the cases and is never set back, since a time before a transition's start
  // would end that transition at once.
  double time = 0.0;
  // Frames a tenth of a second apart until the view's state is the one asked for.
  const auto framesUntil = [&](const std::function<bool()>& reached) {
    // The limit of 40 frames, 4 seconds of scene time, turns a state that is never reached into a
    // failure and not an endless loop.
    for (int i = 0; i < 40 && !reached(); ++i) {
      frame(time);
      time += 0.1;
    }
    ASSERT_TRUE(reached());
  };
  struct Case
  {
    const char* name;
    std::function<void()> before; // brings the view to the moment of removal
  };
  // A target of -1 and one equal to the current level both count as settled, because the switchers
  // use either. The second case first settles on 0, so that there is a level to fade from, and
  // stops as soon as the transition to 2 has begun.
  const Case cases[] = {
      {"the view settled on it",
       [&] {
         wantLevel(2);
         framesUntil([&] { return current() == 2 && (target() == -1 || target() == 2); });
       }},
      {"the view fading towards it",
       [&] {
         wantLevel(0);
         framesUntil([&] { return current() == 0 && (target() == -1 || target() == 0); });
         wantLevel(2);
         framesUntil([&] { return target() == 2 && current() != 2; });
       }},
  };
  OvLODTileSwitcher* tile = OvLODTileSwitcher::create();
  tile->setCanJumpLevel(true);
  // Both switchers take turns on the group, so the test holds a reference to each; otherwise
  // replacing one could end it.
  tile->addReference();
  mSwitcher->addReference();
  for (OvLODSwitcher* switcher : {mSwitcher, static_cast<OvLODSwitcher*>(tile)}) {
    mLOD->setSwitcher(switcher);
    for (bool culled : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (culled ? ", culled walk" : ", plain walk") +
                     (switcher == tile ? ", tile switcher" : ", plain switcher"));
        // A fresh view and three levels for every case.
        mPass->destroy();
        mPass = OvScenePass::cast(OvFoundation::OvObject::create("OvScenePass"));
        ASSERT_NE(mPass, nullptr);
        drawThrough(mPass);
        // The case before removed level 2, so it is built again. In the first case all three
        // levels are still there.
        if (mGroup->getNbChildren() == 2) {
          OvGroupNode* level = OvGroupNode::create();
          level->setName("L2");
          level->insertChild(OvFadeLeaf::make("L2", mRendered), ~0u);
          ASSERT_TRUE(mGroup->insertChild(level, ~0u));
        }
        c.before();
        // The frames that led up to the removal did show L2, so their records are dropped before
        // the counting starts.
        mLog->take();
        takeRendered();
        mGroup->removeChild(2u, true);
        ASSERT_EQ(mGroup->getNbChildren(), 2u);
        std::string last;
        // Twelve frames cover 2.4 seconds, enough for several transitions of 0.5 one after the
        // other.
        for (int i = 0; i < 12; ++i, time += 0.2) {
          if (culled) {
            mContext.setSceneTime(time);
            OvNodeCuller culler;
            culler.setNodeRendererContext(mContext);
            // Goes to the switcher under test. The cullFrame helper would take the fixture's plain
            // one for both rounds.
            switcher->traverseAndCull(mLOD, culler, OvFoundation::eInside);
            last = describe(takeRendered());
          } else {
            last = describe(frame(time));
          }
          // Holds for each single frame. What is shown in between is otherwise left open; only the
          // last frame has to be level 1 alone.
          EXPECT_EQ(last.find("L2"), std::string::npos) << "at " << time << ": " << last;
        }
        EXPECT_EQ(last, "L1:0@1 ");
        EXPECT_EQ(current(), 1);
      }
    }
  }
  // The group gets the fixture's switcher back before the test gives up its references.
  mLOD->setSwitcher(mSwitcher);
  mSwitcher->removeReference();
  tile->removeReference();
}

} // namespace OvLODSwitcherTestCases
