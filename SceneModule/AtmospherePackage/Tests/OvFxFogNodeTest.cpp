/*
 * Checks how a fog node's function reaches the graphics environment and then the pixels, and how
 * an effects fog node fits a linear fog to the viewer. The effects node holds a fog node as its
 * child 0; when rendered, it writes the camera's near distance and its own end of visibility into
 * that child's function, which is applied to the environment. The first group of tests renders,
 * clones and streams nodes without drawing. The second draws frames with the fog node as the
 * scene's first child, before the wall it fogs, and reads the centre pixel.
 */
#include "AtmospherePackage/OvFogNode.h"
#include "AtmospherePackage/OvFxFogNode.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvFogFunction.h"
#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ScenePassPackage/Tests/OvSunTestSupport.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include "OvModifiedNamesLog.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace OvFxFogNodeTestCases {

using namespace OvScene;
using OvFoundation::OvColor;
using OvFoundation::OvVec3;
using OvGraphics::OvFogFunction;

::testing::Environment* const gFogEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

void expectFog(const OvFogFunction& fog, float start, float end)
{
  EXPECT_FLOAT_EQ(fog.getStartDistance(), start);
  EXPECT_FLOAT_EQ(fog.getEndDistance(), end);
}

// An effects fog node rendered by the camera pass of the sun fixture (near distance 1) into
// an environment of the test's own.
class OvFxFogRenderTest : public OvScene::Testing::OvSunCameraFixture
{
protected:
  // The base fixture comes first, since the renderer, camera and pass used here are its members.
  // The environment belongs to the test, so what a node applied can be read back after a frame.
  void SetUp() override
  {
    OvSunCameraFixture::SetUp();
    mEnvironment.reset(OvGraphics::OvEnvironment::create());
    mRenderer.setEnvironment(mEnvironment.getPointer());
    mNode = OvFxFogNode::create();
  }
  // The renderer lets go of the environment before the pointer here gives it up, and the base is
  // torn down last.
  void TearDown() override
  {
    mNode->destroy();
    mRenderer.setEnvironment(nullptr);
    mEnvironment.reset();
    OvSunCameraFixture::TearDown();
  }
  // Puts the camera at the given height along y, copies its world frame into the pass's viewpoint
  // and renders the node directly, with no canvas. The copy must follow setPosition(), or the node
  // would be rendered for the viewer of the frame before.
  void frame(double altitude)
  {
    mCamera->setPosition(OvVec3<double>(0.0, altitude, 0.0));
    mPass->editViewpoint().setMatrix(mCamera->getWorldFrame());
    mNode->render(mRenderer);
  }
  const OvFogFunction& fog() const { return mNode->getFogNode().getFogFunction(); }

  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvEnvironment> mEnvironment;
  OvFxFogNode* mNode = nullptr;
};

TEST_F(OvFxFogRenderTest, FogIsFittedToTheViewer)
{
  EXPECT_EQ(mNode->getName(), "Aerix Fog Node");
  ASSERT_EQ(mNode->getNbChildren(), 1u);
  EXPECT_EQ(mNode->getChild(0)->getName(), "Fog Node");
  EXPECT_EQ(mNode->getChild(0)->getParent(), mNode);
  EXPECT_EQ(mNode->getChildIndex(*mNode->getChild(0)), 0);
  // Before the first render the function is a reversed linear fog that fogs nothing: at distance z
  // its factor (0 - z) / (0 - 0.0001) is 10000 × z, which is held to 1 from 0.0001 on.
  expectFog(fog(), 0.0001f, 0.0f);

  frame(10.0);
  // The start is the near distance, 1. The end of visibility is still 0, not beyond the start, so
  // the end is put just past it and the start stays smaller than the end.
  expectFog(fog(), 1.0f, 1.0001f);
  EXPECT_EQ(mEnvironment->getFogFunctionActivation(), OvFoundation::eEnabled);
  expectFog(mEnvironment->getFogFunction(), 1.0f, 1.0001f);
  mNode->setFogEndVisibilityDistance(500.0f);
  frame(10.0);
  expectFog(fog(), 1.0f, 500.0f);

  const uint32_t version = fog().getVersion();
  frame(10.0);
  EXPECT_EQ(fog().getVersion(), version) << "the same distances change nothing";

  mEnvironment->disableFogFunction();
  // At 2e7 the viewer is outside the node's visibility range. The node goes back to the distances
  // that fog nothing and still applies them, so the fog of an earlier frame does not stay in the
  // environment.
  frame(2e7);
  expectFog(fog(), 0.0001f, 0.0f);
  EXPECT_EQ(mEnvironment->getFogFunctionActivation(), OvFoundation::eEnabled) << "the fog still applied";
  expectFog(mEnvironment->getFogFunction(), 0.0001f, 0.0f);
}

TEST_F(OvFxFogRenderTest, DisabledNodesLeaveTheEnvironment)
{
  const struct
  {
    const char* name;
    bool effectEnabled;
    bool fogEnabled;
    bool fogIgnored;
  } cases[] = {
      {"effect node disabled", false, true, false},
      {"fog node disabled", true, false, false},
      {"fog node ignored", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvFogNode* fogNode = OvFogNode::cast(mNode->editChild(0));
    mNode->setEnabled(c.effectEnabled);
    fogNode->setEnabled(c.fogEnabled);
    fogNode->setIgnored(c.fogIgnored);
    // The environment enters the frame without fog, so a fog found enabled afterwards could only
    // come from this render.
    mEnvironment->disableFogFunction();
    frame(10.0);
    EXPECT_EQ(mEnvironment->getFogFunctionActivation(), OvFoundation::eDisabled);
    // The rows share the fixture's node, so the switches go back on before the next row turns off
    // another one.
    mNode->setEnabled(true);
    fogNode->setEnabled(true);
    fogNode->setIgnored(false);
  }
}

TEST(OvFxFogNodeTest, EqualColourOrDensityChangesNothing)
{
  OvFxFogNode* node = OvFxFogNode::create();
  OvScene::Testing::OvModifiedNamesLog log;
  log.listen(*node);
  const uint32_t version = node->getFogNode().getFogFunction().getVersion();
  // Passing the values the node already has, with 0 as its end of visibility, must neither signal
  // nor raise the version of the function.
  node->setFogColor(node->getFogColor());
  node->setFogDensity(node->getFogDensity());
  node->setFogEndVisibilityDistance(0.0f);
  EXPECT_TRUE(log.names().empty());
  EXPECT_EQ(node->getFogNode().getFogFunction().getVersion(), version);
  node->setFogColor(OvColor(0.5f, 0.6f, 0.7f, 1.0f));
  node->setFogDensity(0.25f);
  node->setFogEndVisibilityDistance(800.0f);
  EXPECT_EQ(log.names(), (std::vector<std::string>{"FogColor", "FogDensity", "FogEndVisibilityDistance"}));
  // The density reaches the child's function at once, with no render in between.
  EXPECT_EQ(node->getFogNode().getFogFunction().getDensity(), 0.25f);
  node->destroy();
}

// A linear fog of no length reaches the environment as a wall just past its start; the node's
// own function, the one it writes, keeps its values, and every other fog arrives as it is.
TEST(OvFogNodeTest, AFogOfNoLengthReachesTheEnvironmentAsAWall)
{
  // Equal distances would make the linear factor (end - z) / (end - start) divide by zero. A start
  // of 3 gets the end 3 + 3e-6 and a start of 0 gets 1e-6, so the gap grows with the start but
  // does not vanish at the eye. The reversed fog has a length of -6 and exp does not use the
  // distances, so both pass unchanged.
  const struct
  {
    const char* name;
    OvFogFunction fog;
    float start, end; // the environment's
  } cases[] = {
      {"linear, no length", OvFogFunction(OvFogFunction::eLinear, OvColor(1, 0, 0, 1), 1.0f, 3.0f, 3.0f), 3.0f,
       3.000003f},
      {"linear, no length at the eye", OvFogFunction(OvFogFunction::eLinear, OvColor(1, 0, 0, 1), 1.0f, 0.0f, 0.0f),
       0.0f, 1e-6f},
      {"linear, reversed", OvFogFunction(OvFogFunction::eLinear, OvColor(1, 0, 0, 1), 1.0f, 8.0f, 2.0f), 8.0f, 2.0f},
      {"exp, no length", OvFogFunction(OvFogFunction::eExp, OvColor(1, 0, 0, 1), 0.5f, 3.0f, 3.0f), 3.0f, 3.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvFogNode* node = OvFogNode::create();
    node->setFogFunction(c.fog);
    OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvEnvironment> environment(OvGraphics::OvEnvironment::create());
    node->applyToEnvironment(environment.editPointer());
    const OvFogFunction& applied = environment->getFogFunction();
    EXPECT_EQ(applied.getMode(), c.fog.getMode());
    EXPECT_FLOAT_EQ(applied.getStartDistance(), c.start);
    // 3.000003 lies about 13 float steps above 3 and EXPECT_FLOAT_EQ allows 4, so an end left at 3
    // would fail here.
    EXPECT_FLOAT_EQ(applied.getEndDistance(), c.end);
    EXPECT_EQ(environment->getFogFunctionActivation(), OvFoundation::eEnabled);
    EXPECT_EQ(node->getFogFunction().getStartDistance(), c.fog.getStartDistance());
    EXPECT_EQ(node->getFogFunction().getEndDistance(), c.fog.getEndDistance());
    node->destroy();
  }
}

TEST(OvFogNodeTest, CloneHasItsOwnFunction)
{
  OvFogNode* node = OvFogNode::create();
  node->editFogFunction().setDensity(0.5f);
  OvFogNode* copy = OvFogNode::cast(node->clone(false));
  ASSERT_NE(copy, nullptr);
  // The parameters must be two objects although their values agree: a shared one would pass the
  // next check and then carry the 0.9 back to the original.
  EXPECT_NE(copy->getFogParameters(), node->getFogParameters());
  EXPECT_EQ(copy->getFogFunction().getDensity(), 0.5f);
  copy->editFogFunction().setDensity(0.9f);
  EXPECT_EQ(node->getFogFunction().getDensity(), 0.5f);
  copy->destroy();
  node->destroy();
}

// Has no state of its own and serves to carry the stream type, so the typed test below is built
// once for each of the three formats.
template <class Stream> class OvFogNodeStreamTest : public ::testing::Test
{
};
typedef ::testing::Types<OvFoundation::OvK3BinaryStream, OvFoundation::OvK3TextStream, OvFoundation::OvK4TextStream>
    OvFogStreams;
TYPED_TEST_SUITE(OvFogNodeStreamTest, OvFogStreams);

// The node copies the function its record names: a K4 load ends the one it read.
TYPED_TEST(OvFogNodeStreamTest, FunctionRoundTrips)
{
  OvFogNode* node = OvFogNode::create();
  // The numbers all differ, so two fields swapped on the way through the stream would show.
  node->setFogFunction(OvFogFunction(OvFogFunction::eExp2, OvColor(0.1f, 0.2f, 0.3f, 0.4f), 0.75f, 12.0f, 340.0f));
  const std::string bytes = OvFoundation::Testing::saveToMemory<TypeParam>(node);
  OvFogNode* copy = nullptr;
  // The load that lists the objects left alive is used for K4 streams alone. With if constexpr the
  // branch not taken is not instantiated for the other types, so it need not compile for them.
  if constexpr (std::is_base_of<OvFoundation::OvK4Stream, TypeParam>::value) {
    std::vector<const OvFoundation::OvObject*> alive;
    copy = OvFogNode::cast(OvFoundation::Testing::loadFromMemory<TypeParam>(bytes, alive));
    EXPECT_TRUE(alive.empty()) << "the function read is left alive";
  } else {
    copy = OvFogNode::cast(OvFoundation::Testing::loadFromMemory<TypeParam>(bytes));
  }
  ASSERT_NE(copy, nullptr);
  const OvFogFunction& fog = copy->getFogFunction();
  EXPECT_EQ(fog.getMode(), OvFogFunction::eExp2);
  EXPECT_EQ(fog.getColor(), OvColor(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(fog.getDensity(), 0.75f);
  EXPECT_EQ(fog.getStartDistance(), 12.0f);
  EXPECT_EQ(fog.getEndDistance(), 340.0f);
  copy->destroy();
  node->destroy();
}

} // namespace OvFxFogNodeTestCases

namespace OvFxFogNodeFrameCases {

using namespace OvScene;
using OvFoundation::OvColor;
using OvGraphics::OvFogFunction;

const unsigned cFogSize = 32;

// The frames of the fog tests: a white quad of side 2 at the origin behind the scene's first
// child, seen by the fixture's front camera through a camera pass.
class OvFogWallFixture : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  // Expects mScene to exist with its fog node already at index 0, as the wall goes in at 1 and the
  // camera at 2. A fatal check ends just this helper, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  void insertWallAndCamera()
  {
    OvShapeNode* wall = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-1.0f, 1.0f, -1.0f, 1.0f, {255, 255, 255, 255}), ~0u);
    wall->setGeometry(geometry);
    ASSERT_TRUE(mScene->insertChild(wall, 1));
    ASSERT_NO_FATAL_FAILURE(insertFrontCamera(2));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
};

// Fixed-function fog on Mesa: a white quad 5 units in front of the front camera (near 1),
// behind an effects fog node whose red fog ends 2 units out.
class OvFogFrameTest : public OvFogWallFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cFogSize, 8));
    mScene = OvSceneNode::create();
    mFog = OvFxFogNode::create();
    mFog->setFogColor(OvColor(1.0f, 0.0f, 0.0f, 1.0f));
    // The quad at 5 lies past this end: with the near plane at 1 its factor (2 - 5) / (2 - 1) = -3
    // is held to 0, and the quad turns fully red.
    mFog->setFogEndVisibilityDistance(2.0f);
    ASSERT_TRUE(mScene->insertChild(mFog, 0));
    ASSERT_NO_FATAL_FAILURE(insertWallAndCamera());
  }

  OvFxFogNode* mFog = nullptr;
};

TEST_F(OvFogFrameTest, TheQuadBeyondTheFogTakesItsColour)
{
  // The viewer's altitude is 5, so 10 to 20 and 1 to 4 leave it out and 4 to 6 takes it in. Out of
  // range, the node's distances fog nothing and the quad stays white; the last row shows that the
  // fog comes back.
  const struct
  {
    const char* name;
    bool enabled;
    OvFoundation::OvVec2<double> range; // of viewer altitudes; the camera stands 5 units out
    std::array<int, 4> centre;
  } cases[] = {
      {"fogged", true, {0.0, 1.5e7}, {255, 0, 0, 255}},
      {"fog node disabled", false, {0.0, 1.5e7}, {255, 255, 255, 255}},
      {"viewer below the fog's range", true, {10.0, 20.0}, {255, 255, 255, 255}},
      {"viewer above the fog's range", true, {1.0, 4.0}, {255, 255, 255, 255}},
      {"back in range", true, {4.0, 6.0}, {255, 0, 0, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mFog->setEnabled(c.enabled);
    mFog->setVisibilityRange(c.range);
    mCanvas->render();
    const std::array<int, 4> p = pixel(cFogSize / 2, cFogSize / 2);
    for (unsigned i = 0; i < 3; ++i)
      EXPECT_NEAR(p[i], c.centre[i], 3) << i;
    // The wall does not reach this corner, and fog acts on what is drawn, so the blue of the
    // cleared canvas stays.
    EXPECT_EQ(pixel(1, 1), (std::array<int, 4>{0, 0, 255, 255})) << "the background is not fogged";
  }
  EXPECT_TRUE(mReports.take().empty());
}

// The fog starts at the near plane (1 unit) and ends at the node's end of visibility, or just
// beyond the near plane when that end is not beyond it: the quad, 5 units out, keeps the share
// (end - 5) / (end - 1) of its white in its green and blue.
TEST_F(OvFogFrameTest, TheFogEndsWhereTheVisibilityEnds)
{
  const float inf = std::numeric_limits<float>::infinity();
  // With the factor held to 0..1, an end of 9 gives 4 / 8 = 0.5 and 21 gives 16 / 20 = 0.8. For 0,
  // -3 and 1 the end moves just past the near plane and the factor is 0. An infinite end would
  // make the quotient infinity over infinity, yet the quad must come out unfogged. The last row
  // repeats 9 to show that infinity leaves nothing behind.
  const struct
  {
    const char* name;
    float end;
    double factor;
  } cases[] = {
      {"no end given", 0.0f, 0.0},
      {"an end before the near plane", -3.0f, 0.0},
      {"the end on the near plane", 1.0f, 0.0},
      {"the end at the quad", 5.0f, 0.0},
      {"the quad halfway into the fog", 9.0f, 0.5},
      {"the quad a fifth into the fog", 21.0f, 0.8},
      {"the end very far", 1e30f, 1.0},
      {"visibility without end", inf, 1.0},
      {"back to a near end", 9.0f, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mFog->setFogEndVisibilityDistance(c.end);
    mCanvas->render();
    const OvFogFunction& fog = mFog->getFogNode().getFogFunction();
    // This comparison also fails when either distance is NaN.
    EXPECT_TRUE(fog.getStartDistance() < fog.getEndDistance());
    const std::array<int, 4> p = pixel(cFogSize / 2, cFogSize / 2);
    // Red is full in both the fog and the quad, so it stays 255 at any factor. Green and blue are
    // 0 in the fog and carry the factor.
    EXPECT_NEAR(p[0], 255, 3);
    EXPECT_NEAR(p[1], 255.0 * c.factor, 4);
    EXPECT_NEAR(p[2], 255.0 * c.factor, 4);
    EXPECT_EQ(pixel(1, 1), (std::array<int, 4>{0, 0, 255, 255})) << "the background is not fogged";
  }
  EXPECT_TRUE(mReports.take().empty());
}

// An end of visibility that is not a number, a density that is negative or not a number, and a
// colour that is not finite are reported and refused: the node keeps its values, signals
// nothing, and the next frame is fogged as before, without an error of the device.
TEST_F(OvFogFrameTest, BadFogValuesAreRefusedAndChangeNothing)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // An end of 9 gives the factor 0.5, a middle value that would move either way if a refused call
  // changed the distances.
  mFog->setFogEndVisibilityDistance(9.0f);
  mFog->setFogDensity(0.5f);
  OvScene::Testing::OvModifiedNamesLog log;
  log.listen(*mFog);
  const char* const endRefused =
      "OvFxFogNode::setFogEndVisibilityDistance => The distance is not a number; the distance is left as it was";
  const char* const densityRefused =
      "OvFxFogNode::setFogDensity => The density is negative or not a number; the density is left as it was";
  const char* const colourRefused =
      "OvFxFogNode::setFogColor => The colour is not finite; the colour is left as it was";
  const struct
  {
    const char* name;
    std::function<void()> set;
    const char* warning;
  } cases[] = {
      {"an end that is not a number", [&] { mFog->setFogEndVisibilityDistance(nan); }, endRefused},
      {"a density that is not a number", [&] { mFog->setFogDensity(nan); }, densityRefused},
      {"a negative density", [&] { mFog->setFogDensity(-1.0f); }, densityRefused},
      {"a density of minus infinity", [&] { mFog->setFogDensity(-inf); }, densityRefused},
      {"a red that is not a number", [&] { mFog->setFogColor(OvColor(nan, 0.0f, 0.0f, 1.0f)); }, colourRefused},
      {"an infinite green", [&] { mFog->setFogColor(OvColor(1.0f, inf, 0.0f, 1.0f)); }, colourRefused},
      {"a blue of minus infinity", [&] { mFog->setFogColor(OvColor(1.0f, 0.0f, -inf, 1.0f)); }, colourRefused},
      {"an alpha that is not a number", [&] { mFog->setFogColor(OvColor(1.0f, 0.0f, 0.0f, nan)); }, colourRefused},
  };
  // The first frame fits the distances to the viewer, which can raise the version, so the version
  // is taken after it.
  mCanvas->render();
  const uint32_t version = mFog->getFogNode().getFogFunction().getVersion();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    // One report per refused call. Taking it also empties the collector, so the check after the
    // frame sees what that frame itself reported.
    EXPECT_EQ(mReports.take(), std::vector<std::string>{c.warning});
    EXPECT_EQ(mFog->getFogEndVisibilityDistance(), 9.0f);
    EXPECT_EQ(mFog->getFogDensity(), 0.5f);
    EXPECT_EQ(mFog->getFogColor(), OvColor(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(mFog->getFogNode().getFogFunction().getVersion(), version) << "the fog function is not touched";
    EXPECT_TRUE(log.names().empty());
    mCanvas->render();
    const std::array<int, 4> p = pixel(cFogSize / 2, cFogSize / 2);
    EXPECT_NEAR(p[0], 255, 3) << "the fog stays red";
    EXPECT_NEAR(p[1], 255.0 * 0.5, 4);
    EXPECT_NEAR(p[2], 255.0 * 0.5, 4);
    EXPECT_TRUE(mReports.take().empty());
  }
  // Densities from none to no end are taken.
  for (float density : {0.0f, 2.0f, inf}) {
    // Infinity is taken here while minus infinity is refused above: a density may be anything from
    // 0 up.
    mFog->setFogDensity(density);
    EXPECT_EQ(mFog->getFogDensity(), density);
  }
  // Each density differs from the one before it (0.5, 0, 2, infinity), so each signals once.
  EXPECT_EQ(log.names(), (std::vector<std::string>{"FogDensity", "FogDensity", "FogDensity"}));
  EXPECT_TRUE(mReports.take().empty());
}

// A fog node of the scene's own in front of the white quad (5 units from the eye), with a red
// fog: the quad's green and blue give the fog factor f, the share of the quad's own colour,
// computed here from the eye distance for each mode.
class OvFogModeFrameTest : public OvFogWallFixture
{
protected:
  // The scene holds a plain fog node here, so the test gives the whole function itself and nothing
  // fits it to the camera.
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cFogSize, 8));
    mScene = OvSceneNode::create();
    mFog = OvFogNode::create();
    ASSERT_TRUE(mScene->insertChild(mFog, 0));
    ASSERT_NO_FATAL_FAILURE(insertWallAndCamera());
  }

  OvFogNode* mFog = nullptr;
};

TEST_F(OvFogModeFrameTest, TheQuadIsFoggedByTheFactorOfItsDistance)
{
  const double z = 5.0; // the eye distance of the quad
  const OvColor red(1.0f, 0.0f, 0.0f, 1.0f);
  // Some factors in numbers: exp at 0.2 gives e^-1, about 0.368 or 94 of 255. At the same density
  // of 0.12, exp2 gives e^-0.36, about 0.698, and exp gives e^-0.6, about 0.549, which tells the
  // two modes apart. The reversed fog gives (2 - 5) / (2 - 8) = 0.5.
  const struct
  {
    const char* name;
    OvGraphics::OvFogFunction::OvFogMode mode;
    float density, start, end;
    double factor;
  } cases[] = {
      {"linear, the quad halfway", OvFogFunction::eLinear, 1.0f, 0.0f, 10.0f, (10.0 - z) / 10.0},
      {"linear, a quarter into the fog", OvFogFunction::eLinear, 1.0f, 0.0f, 20.0f, (20.0 - z) / 20.0},
      {"linear, starting late", OvFogFunction::eLinear, 1.0f, 4.0f, 8.0f, (8.0 - z) / 4.0},
      {"linear, the quad before the start", OvFogFunction::eLinear, 1.0f, 6.0f, 9.0f, 1.0},
      {"linear, the quad beyond the end", OvFogFunction::eLinear, 1.0f, 1.0f, 4.0f, 0.0},
      {"exp", OvFogFunction::eExp, 0.2f, 0.0f, 1.0f, std::exp(-0.2 * z)},
      {"exp, thin", OvFogFunction::eExp, 0.05f, 0.0f, 1.0f, std::exp(-0.05 * z)},
      {"exp2", OvFogFunction::eExp2, 0.15f, 0.0f, 1.0f, std::exp(-(0.15 * z) * (0.15 * z))},
      {"exp2, thin", OvFogFunction::eExp2, 0.12f, 0.0f, 1.0f, std::exp(-(0.12 * z) * (0.12 * z))},
      {"exp, as thin as the thin exp2", OvFogFunction::eExp, 0.12f, 0.0f, 1.0f, std::exp(-0.12 * z)},
      // The bounds of the linear fog and the ends of the densities.
      {"linear, the quad exactly at the start", OvFogFunction::eLinear, 1.0f, 5.0f, 10.0f, 1.0},
      {"linear, the quad exactly at the end", OvFogFunction::eLinear, 1.0f, 0.0f, 5.0f, 0.0},
      {"linear, the quad far beyond the end", OvFogFunction::eLinear, 1.0f, 0.0f, 0.5f, 0.0},
      {"linear, the end very far", OvFogFunction::eLinear, 1.0f, 0.0f, 1e30f, 1.0},
      {"linear, no length, the quad beyond it", OvFogFunction::eLinear, 1.0f, 3.0f, 3.0f, 0.0},
      {"linear, no length, the quad before it", OvFogFunction::eLinear, 1.0f, 7.0f, 7.0f, 1.0},
      // Reversed, the linear fog keeps its formula (end - z) / (end - start).
      {"linear, the end before the start, the quad between", OvFogFunction::eLinear, 1.0f, 8.0f, 2.0f,
       (2.0 - z) / (2.0 - 8.0)},
      {"linear, no length at the eye", OvFogFunction::eLinear, 1.0f, 0.0f, 0.0f, 0.0},
      {"exp, no density", OvFogFunction::eExp, 0.0f, 0.0f, 1.0f, 1.0},
      {"exp2, no density", OvFogFunction::eExp2, 0.0f, 0.0f, 1.0f, 1.0},
      {"exp, a huge density", OvFogFunction::eExp, 1e30f, 0.0f, 1.0f, 0.0},
      {"exp2, a huge density", OvFogFunction::eExp2, 1e30f, 0.0f, 1.0f, 0.0},
  };
  // A fog of no length arrives with its end just past its start: at 3 the factor (3.000003 - 5) /
  // 0.000003 is hugely negative and held to 0, and at 7 it is hugely positive and held to 1. For
  // exp2 at 1e30 the square (5e30)² is beyond a float, and the factor must still come out as 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mFog->setFogFunction(OvFogFunction(c.mode, red, c.density, c.start, c.end));
    mCanvas->render();
    const std::array<int, 4> p = pixel(cFogSize / 2, cFogSize / 2);
    EXPECT_NEAR(p[0], 255, 3);
    EXPECT_NEAR(p[1], 255.0 * c.factor, 4);
    EXPECT_NEAR(p[2], 255.0 * c.factor, 4);
    EXPECT_EQ(pixel(1, 1), (std::array<int, 4>{0, 0, 255, 255})) << "the background is not fogged";
  }
  // A disabled fog node leaves the quad as it is.
  mFog->setFogFunction(OvFogFunction(OvFogFunction::eLinear, red, 1.0f, 0.0f, 1.0f));
  // The fog just set ends at 1, so if applied it would turn the quad at 5 fully red; a white quad
  // proves that the switch was heeded.
  mFog->setEnabled(false);
  mCanvas->render();
  EXPECT_EQ(pixel(cFogSize / 2, cFogSize / 2), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace OvFxFogNodeFrameCases
