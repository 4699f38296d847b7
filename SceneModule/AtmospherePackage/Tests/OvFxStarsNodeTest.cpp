/*
 * Checks the star dome node at three levels: the field of points it builds, the rules for its
 * opacity and blending ranges, and the pixels it leaves in a finished frame. The first tests work
 * on a bare node, made by create and ended by destroy, and read its vertices back through
 * starPositions. The render test drives one node with the viewpoint and renderer of a camera
 * fixture, while the frame tests build a scene of fog, stars, a quad and a camera and count
 * pixels. The field comes from a shared random generator, so building a node also changes what the
 * next user of that generator draws.
 */
#include "AtmospherePackage/OvFogNode.h"
#include "AtmospherePackage/OvFxStarsNode.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvFogFunction.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ScenePassPackage/Tests/OvSunTestSupport.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"

#include "OvModifiedNamesLog.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSlot.h"
#include "PlatformLayer/OvPlatformRandom.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace OvFxStarsNodeTestCases {

using namespace OvScene;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

::testing::Environment* const gStarsEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Reads the dome back as a flat list, three floats a star, so star i starts at element 3 * i. It
// relies on the position being the first thing in a vertex, stored as three floats; a vertex
// layout with another leading attribute would yield wrong numbers here without an error.
std::vector<float> starPositions(const OvFxStarsNode& node)
{
  const OvGraphics::OvPrimitive* primitive = node.getGeometry()->getPrimitive(0);
  const OvGraphics::OvVertexBuffer* vertices = primitive->getVertexBuffer(0);
  std::vector<float> positions(size_t(vertices->getNbVertices()) * 3);
  for (uint32_t i = 0; i < vertices->getNbVertices(); ++i)
    std::memcpy(&positions[size_t(i) * 3], vertices->getVertex(i), 3 * sizeof(float));
  return positions;
}

TEST(OvFxStarsNodeTest, NewNodeHoldsTheFixedField)
{
  OvFxStarsNode* node = OvFxStarsNode::create();
  OvFxStarsNode* second = OvFxStarsNode::create();
  EXPECT_EQ(node->getName(), "Stars Dome Node");
  EXPECT_EQ(node->getVisibilityPolicy(), OvFxNode::eAlwaysVisible);
  EXPECT_EQ(node->getDistanceBlendingRange(), OvVec2<double>(100000.0, 120000.0));
  EXPECT_EQ(node->getElevationBlendingRange(), OvVec2<double>(-5.0, 15.0));
  EXPECT_EQ(node->getCommand().getSortPath()->getName(), "FxStarSortingUnit");
  EXPECT_EQ(node->getLocalEnvironment(), &OvGraphics::OvEnvironment::getIdentity());
  EXPECT_EQ(node->getGeometry()->getName(), "Stars Dome Geometry");
  EXPECT_EQ(node->getShader()->getName(), "Stars Dome Shader");
  EXPECT_EQ(node->getShader()->getDepthFunctionActivation(), OvFoundation::eDisabled);
  const OvGraphics::OvPrimitive* primitive = node->getGeometry()->getPrimitive(0);
  EXPECT_EQ(primitive->getPointSize(), 2.0f);
  const OvGraphics::OvPolygonIndexRange& points = primitive->getPolygonBuffer()->getPolygonIndexRange(0);
  EXPECT_EQ(points.getPolygonType(), OvGraphics::OvPolygonIndexRange::ePoints);
  EXPECT_EQ(points.getNbIndices(), 2048u);
  // The size is asserted before the loop because the loop indexes 2048 stars without looking at
  // the size again.
  const std::vector<float> stars = starPositions(*node);
  ASSERT_EQ(stars.size(), 2048u * 3);
  // The stars lie on a unit sphere, so the scale put in the node's transform at render is the
  // radius of the dome.
  for (size_t i = 0; i < 2048; ++i) {
    const float x = stars[3 * i], y = stars[3 * i + 1], z = stars[3 * i + 2];
    ASSERT_NEAR(std::sqrt(x * x + y * y + z * z), 1.0f, 1e-5f) << i;
  }
  // The second node is built after the first one has used the generator, so equal fields mean that
  // each build starts from the same seed.
  EXPECT_EQ(starPositions(*second), stars) << "the same field in every node";
  second->destroy();
  node->destroy();
}

// Star i stands at the direction of the angles a = (r1 / 32767 - 1/2) pi and
// b = (r2 / 32767 - 1/2) 2 pi of the i-th pair of draws after seeding with 3735928559:
// (cos a sin b, sin a sin b, cos b). Building the node leaves the shared generator right after
// the field's 4096 draws, whatever it held before.
TEST(OvFxStarsNodeTest, StarsStandWhereTheSeededDrawsPutThem)
{
  namespace Platform = OvFoundation::Platform;
  // The expected field is drawn first, from the same seed, with the generator the node uses.
  Platform::crtSrand(3735928559u);
  std::vector<float> expected;
  for (int i = 0; i < 2048; ++i) {
    // The two draws of a star stand in separate statements because their order matters: the first
    // gives a, the second b. Drawn inside one expression, their order would be left to the
    // compiler. A draw of 0 gives a = -pi / 2, and a draw of 32767 gives a = pi / 2.
    const float a = (float(Platform::crtRand()) / 32767.0f - 0.5f) * 3.14159265f;
    const float b = (float(Platform::crtRand()) / 32767.0f - 0.5f) * 3.14159265f * 2.0f;
    expected.push_back(std::cos(a) * std::sin(b));
    expected.push_back(std::sin(a) * std::sin(b));
    expected.push_back(std::cos(b));
  }
  // This is draw number 4097 after the seeding, the one that follows the 2 * 2048 draws of the
  // field.
  const int next = Platform::crtRand();
  // Another seed and one extra draw move the generator away from the field's sequence, so the
  // match below can only come from the node seeding it again.
  Platform::crtSrand(12345u);
  Platform::crtRand();
  OvFxStarsNode* node = OvFxStarsNode::create();
  EXPECT_EQ(Platform::crtRand(), next) << "the shared sequence restarts with the field";
  const std::vector<float> stars = starPositions(*node);
  ASSERT_EQ(stars.size(), expected.size());
  for (size_t i = 0; i < stars.size(); ++i)
    ASSERT_NEAR(stars[i], expected[i], 1e-6f) << "star " << i / 3 << " component " << i % 3;
  node->destroy();
}

TEST(OvFxStarsNodeTest, OpacityFollowsTheSunAndTheViewer)
{
  OvFxStarsNode* node = OvFxStarsNode::create();
  // With the default bands, the sun's elevation fades the stars out from -5 to 15 degrees, and the
  // altitude brings them back from 100000 to 120000. Elevation 5 lies halfway, (15 - 5) / 20 =
  // 0.5. At elevation 30 the sun hides the stars, so altitude 110000 alone gives (110000 - 100000)
  // / 20000 = 0.5. The last four rows stand on the ends of the bands, where the opacity is exactly
  // 0 or 1.
  const struct
  {
    double elevation;
    double altitude;
    float opacity;
  } cases[] = {
      {-10.0, 0.0, 1.0f}, {5.0, 0.0, 0.5f},  {30.0, 0.0, 0.0f},      {30.0, 110000.0, 0.5f}, {30.0, 130000.0, 1.0f},
      {-5.0, 0.0, 1.0f},  {15.0, 0.0, 0.0f}, {30.0, 100000.0, 0.0f}, {30.0, 120000.0, 1.0f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(node->computeOpacity(c.elevation, c.altitude), c.opacity) << c.elevation << " " << c.altitude;
  node->destroy();
}

TEST(OvFxStarsNodeTest, EmptyOrReversedRangesAreRefusedSilently)
{
  OvFxStarsNode* node = OvFxStarsNode::create();
  OvScene::Testing::OvModifiedNamesLog log;
  log.listen(*node);
  // The first range has no width, which would make a ramp divide by zero; the second has its
  // bounds swapped. Both setters have to leave their value alone and signal nothing.
  for (const OvVec2<double>& range : {OvVec2<double>(10.0, 10.0), OvVec2<double>(15.0, -5.0)}) {
    node->setElevationBlendingRange(range);
    node->setDistanceBlendingRange(range);
  }
  // Setting the range the node already has is no change, so this signals nothing either.
  node->setElevationBlendingRange(OvVec2<double>(-5.0, 15.0));
  EXPECT_TRUE(log.names().empty());
  EXPECT_EQ(node->getElevationBlendingRange(), OvVec2<double>(-5.0, 15.0));
  // A real change closes the test: it shows that the log was listening, so its emptiness above
  // means something.
  node->setElevationBlendingRange(OvVec2<double>(0.0, 10.0));
  EXPECT_EQ(log.names(), std::vector<std::string>{"ElevationBlendingRange"});
  node->destroy();
}

// A bound that is not finite is reported and changes nothing: the ramps stay numbers.
TEST(OvFxStarsNodeTest, RangesThatAreNotFiniteAreReportedAndChangeNothing)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  OvFxStarsNode* node = OvFxStarsNode::create();
  OvScene::Testing::OvModifiedNamesLog log;
  log.listen(*node);
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  // These ranges get past a plain order check: (-inf, inf) is in order, and a comparison with NaN
  // is false whichever way it is written. Finiteness therefore needs a test of its own in the
  // setters.
  const OvVec2<double> ranges[] = {OvVec2<double>(-inf, inf), OvVec2<double>(0.0, inf), OvVec2<double>(-inf, 0.0),
                                   OvVec2<double>(nan, 10.0), OvVec2<double>(0.0, nan)};
  for (const OvVec2<double>& range : ranges) {
    SCOPED_TRACE(testing::Message() << "(" << range.x << ", " << range.y << ")");
    node->setElevationBlendingRange(range);
    node->setDistanceBlendingRange(range);
    // Each pass expects just its own two reports, in the order of the two calls, so take has to
    // hand over what was collected and start again empty.
    EXPECT_EQ(reports.take(),
              (std::vector<std::string>{"OvFxStarsNode::setElevationBlendingRange => The range is not finite; the "
                                        "range is left as it was",
                                        "OvFxStarsNode::setDistanceBlendingRange => The range is not finite; the "
                                        "range is left as it was"}));
    EXPECT_EQ(node->getElevationBlendingRange(), OvVec2<double>(-5.0, 15.0));
    EXPECT_EQ(node->getDistanceBlendingRange(), OvVec2<double>(100000.0, 120000.0));
    // Altitude 110000 lies inside the distance band, so that ramp is really computed, while the
    // elevations fall below, inside and above the other band.
    for (double elevation : {-90.0, 5.0, 90.0})
      EXPECT_TRUE(std::isfinite(node->computeOpacity(elevation, 110000.0))) << elevation;
  }
  reports.uninstall();
  EXPECT_TRUE(log.names().empty());
  node->destroy();
}

// The stars under the camera pass of the sun fixture, whose camera is given planes 1 and
// 1000.
class OvStarsRenderTest : public OvScene::Testing::OvSunCameraFixture
{
};

TEST_F(OvStarsRenderTest, DomeIsCentredOnTheViewerHalfwayToTheFarPlane)
{
  mCamera->setPerspective(1.0, 1.0, 1000.0);
  mCamera->setPosition(OvVec3<double>(3.0, 4.0, 5.0));
  // No canvas runs here, so the test itself copies the camera's frame into the pass before it
  // renders. Done before setPosition, this would give the pass the camera's old place.
  mPass->editViewpoint().setMatrix(mCamera->getWorldFrame());
  OvFxStarsNode* node = OvFxStarsNode::create();
  node->render(mRenderer);
  const OvFoundation::OvMat4<double>& matrix = node->getTransform().getMatrix();
  // The scale is the middle of the two planes, (1 + 1000) / 2 = 500.5, the same on the three axes
  // so that the dome stays a sphere between them.
  EXPECT_DOUBLE_EQ(matrix(0, 0), 500.5);
  EXPECT_DOUBLE_EQ(matrix(1, 1), 500.5);
  EXPECT_DOUBLE_EQ(matrix(2, 2), 500.5);
  double azimuth = 0.0;
  double elevation = 0.0;
  mContext->computeSunPosition(azimuth, elevation);
  // The node gives out its shader as const, and the material is reached through an edit call,
  // hence the cast; the opacity is only read. The altitude that counts is the z of the context's
  // geographic position, not the camera's height in the scene.
  EXPECT_FLOAT_EQ(const_cast<OvGraphics::OvShader*>(node->getShader())->editMaterial()->getOpacity(),
                  node->computeOpacity(elevation, mContext->getGeoPosition().z));
  node->destroy();
}

// The stars at midnight behind a dense red fog of the scene (ended 2 units out, well before the
// dome): the fog turns a white quad in the lower left corner red, and leaves the stars white.
class OvStarsFogFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  // The canvas comes first and the camera pass last, once the scene is filled. The wrappers around
  // the helpers matter: a fatal failure inside a helper leaves only that helper, and without them
  // SetUp would go on with a half-built frame.
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cFrameSize, 8));
    mScene = OvSceneNode::create();
    OvFogNode* fog = OvFogNode::create();
    fog->setFogFunction(OvGraphics::OvFogFunction(OvGraphics::OvFogFunction::eLinear,
                                                  OvFoundation::OvColor(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0.0f, 2.0f));
    ASSERT_TRUE(mScene->insertChild(fog, ~0u));
    ASSERT_TRUE(mScene->insertChild(OvFxStarsNode::create(), ~0u));
    OvShapeNode* quad = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-2.6f, -1.6f, -2.6f, -1.6f, {255, 255, 255, 255}), ~0u);
    quad->setGeometry(geometry);
    ASSERT_TRUE(mScene->insertChild(quad, ~0u));
    ASSERT_NO_FATAL_FAILURE(insertFrontCamera(~0u));
    // The time is given in seconds since midnight. The frame test below keeps this value, while
    // the other one sets its own.
    mCamera->editFxContext()->setTime(OvFoundation::OvTime(0.0));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  static const int cFrameSize = 64;
};

TEST_F(OvStarsFogFrameTest, FogOfTheSceneLeavesTheStarsAlone)
{
  mCanvas->render();
  mCanvas->render();
  const std::array<int, 4> corner = pixel(4, 4);
  EXPECT_GE(corner[0], 250) << "the quad is fogged";
  EXPECT_LE(corner[1], 5) << "the quad is fogged";
  unsigned white = 0;
  unsigned fogged = 0;
  // The rows count from the bottom, so starting at 16 leaves out the fogged quad, whose red pixels
  // would otherwise be counted as fogged stars.
  for (int y = 16; y < cFrameSize; ++y)
    for (int x = 0; x < cFrameSize; ++x) {
      const std::array<int, 4> p = pixel(x, y);
      if (p == std::array<int, 4>{0, 0, 255, 255})
        continue;
      // A white star blended over the blue background raises red and green by the same amount,
      // whatever its opacity: half opacity gives about (128, 128, 255). Fog would raise red alone,
      // so unequal values betray it even on a faint star.
      if (p[0] != p[1])
        ++fogged;
      else if (p[0] > 200)
        ++white;
    }
  EXPECT_EQ(fogged, 0u) << "star pixels that take the fog's colour";
  EXPECT_GT(white, 0u) << "no star in view";
  EXPECT_TRUE(mReports.take().empty());
}

// The star field surrounds the viewer: at midnight stars show whichever way the camera
// looks, up, down or along the horizon; at noon none shows anywhere.
TEST_F(OvStarsFogFrameTest, StarsSurroundTheViewerByNightAndHideByDay)
{
  const struct
  {
    const char* name;
    OvVec3<double> direction;
  } cases[] = {
      {"straight up", {0, 1, 0}},
      {"straight down", {0, -1, 0}},
      {"along the horizon to the south", {0, 0, -1}},
      {"along the horizon to the north", {0, 0, 1}},
      {"along the horizon to the east", {1, 0, 0}},
      {"along the horizon to the west", {-1, 0, 0}},
      {"high in the north-west", {-0.5, 0.7, 0.5}},
  };
  for (double hours : {0.0, 12.0}) {
    mCamera->editFxContext()->setTime(OvFoundation::OvTime(hours * 3600.0));
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (hours == 0.0 ? " at midnight" : " at noon"));
      // The directions in the table are not all of unit length, (-0.5, 0.7, 0.5) being about 0.995
      // long, so they are scaled before the camera takes them.
      mCamera->setDirection(c.direction * (1.0 / c.direction.getLength()), 0.0f);
      mCanvas->render();
      mCanvas->render();
      unsigned stars = 0;
      for (int y = 0; y < cFrameSize; ++y)
        for (int x = 0; x < cFrameSize; ++x) {
          const std::array<int, 4> p = pixel(x, y);
          // Only near-white pixels count: the blue background has no red, and the quad reddened by
          // the fog has unequal channels, so neither passes for a star in the noon frames.
          if (p[0] == p[1] && p[1] == p[2] && p[0] > 200)
            ++stars;
        }
      if (hours == 0.0) {
        EXPECT_GT(stars, 0u) << "no star in view";
      } else {
        EXPECT_EQ(stars, 0u) << "stars by day";
      }
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace OvFxStarsNodeTestCases
