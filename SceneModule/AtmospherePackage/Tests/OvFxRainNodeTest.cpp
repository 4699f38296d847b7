#include "AtmospherePackage/OvFxRainNode.h"
#include "AtmospherePackage/OvFxSnowNode.h"

#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvSmallDeviceTest.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvSequentialIndexBuffer.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/OvVertexFormat.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvFxContext.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ScenePassPackage/Tests/OvSunTestSupport.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "OvModifiedNamesLog.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "PlatformLayer/OvPlatformRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace OvFxRainNodeTestCases {

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

::testing::Environment* const gPrecipitationEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

TEST(OvFxRainNodeTest, NewNodesHaveTheirTables)
{
  OvFxRainNode* rain = OvFxRainNode::create();
  OvFxSnowNode* snow = OvFxSnowNode::create();
  const struct
  {
    const char* name;
    OvFxNode* node;
    float density;
    float speed;
    unsigned capacity;
    float spread;
    double depth;
  } cases[] = {
      {"RainNode", rain, 0.3f, rain->getRainSpeed(), rain->getRain().getMaxNbParticles(), rain->getRain().getSpread(),
       rain->getRain().getDepth()},
      {"SnowNode", snow, 0.6f, snow->getSnowSpeed(), snow->getSnow().getMaxNbParticles(), snow->getSnow().getSpread(),
       snow->getSnow().getDepth()},
  };
  const unsigned capacities[] = {20000, 10000};
  const float spreads[] = {0.0f, 0.5f};
  const float densities[] = {rain->getRainDensity(), snow->getSnowDensity()};
  for (size_t i = 0; i < 2; ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.node->getName(), c.name);
    EXPECT_EQ(c.node->getSortingUnitName(), "DefaultTranslucentUnit");
    EXPECT_EQ(c.node->getLabelActivation(), OvGraphics::OvLabelActivation::msNoShadowLabelActivation);
    EXPECT_FLOAT_EQ(densities[i], c.density);
    EXPECT_EQ(c.speed, 1.0f) << "without a context, the system's speed";
    EXPECT_EQ(c.capacity, capacities[i]);
    EXPECT_EQ(c.spread, spreads[i]);
    EXPECT_EQ(c.depth, 10.0);
    EXPECT_EQ(c.node->getCommand().getGeometry()->getNbPrimitives(), 1u);
  }
  rain->destroy();
  snow->destroy();
}

TEST(OvFxRainNodeTest, SpeedsComeFromTheHeldContext)
{
  OvFxRainNode* rain = OvFxRainNode::create();
  OvFxRainNode* other = OvFxRainNode::create();
  OvFxSnowNode* snow = OvFxSnowNode::create();
  rain->setRainSpeed(3.0f);
  EXPECT_EQ(rain->getRain().getSpeed(), 3.0f) << "without a context, into the system";

  OvFoundation::OvRCPointer<OvFxContext> context(new OvFxContext);
  rain->setFxContext(context.editPointer());
  other->setFxContext(context.editPointer());
  snow->setFxContext(context.editPointer());
  EXPECT_EQ(rain->getRainSpeed(), 5.0f);
  EXPECT_EQ(snow->getSnowSpeed(), 1.0f);
  rain->setRainSpeed(7.0f);
  EXPECT_EQ(other->getRainSpeed(), 7.0f) << "shared by every node of the context";
  EXPECT_EQ(context->getRainSpeed(), 7.0f);
  EXPECT_EQ(rain->getRain().getSpeed(), 3.0f);
  rain->setRainDensity(2.0f);
  EXPECT_EQ(rain->getRain().getDensity(), 2.0f) << "the density stays the system's";
  EXPECT_EQ(other->getRainDensity(), 0.3f);
  rain->destroy();
  other->destroy();
  snow->destroy();
}

// A speed or density of NaN or an infinity would make every particle NaN: the setters refuse
// it with a warning, keep the value (the context's when the node holds one) and signal nothing.
TEST(OvFxRainNodeTest, ValuesThatAreNotFiniteAreRefused)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  OvFxRainNode* rain = OvFxRainNode::create();
  OvFxSnowNode* snow = OvFxSnowNode::create();
  OvFoundation::OvRCPointer<OvFxContext> context(new OvFxContext);
  const struct
  {
    const char* name;
    OvFxNode* node;
    std::function<void(float)> set;
    std::function<float()> get;
    const char* warning;
  } cases[] = {
      {"rain speed", rain, [&](float v) { rain->setRainSpeed(v); }, [&]() { return rain->getRainSpeed(); },
       "OvFxRainNode::setRainSpeed => The speed is not finite; the speed is left as it was"},
      {"rain density", rain, [&](float v) { rain->setRainDensity(v); }, [&]() { return rain->getRainDensity(); },
       "OvFxRainNode::setRainDensity => The density is not finite; the density is left as it was"},
      {"snow speed", snow, [&](float v) { snow->setSnowSpeed(v); }, [&]() { return snow->getSnowSpeed(); },
       "OvFxSnowNode::setSnowSpeed => The speed is not finite; the speed is left as it was"},
      {"snow density", snow, [&](float v) { snow->setSnowDensity(v); }, [&]() { return snow->getSnowDensity(); },
       "OvFxSnowNode::setSnowDensity => The density is not finite; the density is left as it was"},
  };
  const float values[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (bool held : {false, true}) {
    rain->setFxContext(held ? context.editPointer() : nullptr);
    snow->setFxContext(held ? context.editPointer() : nullptr);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (held ? " with a context" : " without a context"));
      c.set(2.5f);
      OvScene::Testing::OvModifiedNamesLog log;
      log.listen(*c.node);
      for (float value : values) {
        SCOPED_TRACE(value);
        c.set(value);
        EXPECT_EQ(c.get(), 2.5f);
        EXPECT_EQ(reports.take(), std::vector<std::string>{c.warning});
      }
      EXPECT_TRUE(log.names().empty());
    }
  }
  EXPECT_EQ(context->getRainSpeed(), 2.5f);
  EXPECT_EQ(context->getSnowSpeed(), 2.5f);
  EXPECT_EQ(rain->getRain().getSpeed(), 2.5f) << "the system's speed, set before the context";
  rain->destroy();
  snow->destroy();
}

template <class Stream> class OvFxRainNodeStreamTest : public ::testing::Test
{
};
typedef ::testing::Types<OvFoundation::OvK3BinaryStream, OvFoundation::OvK3TextStream> OvRainStreams;
TYPED_TEST_SUITE(OvFxRainNodeStreamTest, OvRainStreams);

TYPED_TEST(OvFxRainNodeStreamTest, ShapeFieldsRoundTripAndSettingsStartAgain)
{
  OvFxRainNode* rain = OvFxRainNode::create();
  rain->setName("Storm");
  rain->setRainDensity(2.0f);
  rain->setRainSpeed(4.0f);
  OvFoundation::OvObject* read =
      OvFoundation::Testing::loadFromMemory<TypeParam>(OvFoundation::Testing::saveToMemory<TypeParam>(rain));
  OvFxRainNode* copy = OvFxRainNode::cast(read);
  ASSERT_NE(copy, nullptr) << "made by name";
  EXPECT_EQ(copy->getName(), "Storm");
  EXPECT_EQ(copy->getRainDensity(), 0.3f);
  EXPECT_EQ(copy->getRainSpeed(), 1.0f);
  copy->destroy();
  rain->destroy();
}

// The nodes under the camera pass of the sun fixture, with an EGL device current whose
// projection (1 radian, aspect 1, near 1) and viewpoint are those of the camera.
class OvPrecipitationRenderTest
  : public OvGraphics::Testing::OvSmallDeviceTest<OvScene::Testing::OvSunCameraFixture, 16>
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mDevice->makeCurrent();
    mProjection.setPerspective(1.0, 1.0, 1.0, 100.0);
    mRain = OvFxRainNode::create();
    mSnow = OvFxSnowNode::create();
  }
  void TearDown() override
  {
    if (mRain != nullptr)
      mRain->destroy();
    if (mSnow != nullptr)
      mSnow->destroy();
    OvSmallDeviceTest::TearDown();
  }
  void frame(const OvVec3<double>& viewer, double time)
  {
    mCamera->setPosition(viewer);
    mPass->editViewpoint().setMatrix(mCamera->getWorldFrame());
    mViewpoint.setMatrix(mCamera->getWorldFrame());
    device().setProjection(mProjection);
    device().setViewpoint(mViewpoint);
    mRenderer.setSceneTime(time);
    mRain->render(mRenderer);
    mSnow->render(mRenderer);
  }

  OvGraphics::OvProjection mProjection;
  OvGraphics::OvViewpoint mViewpoint;
  OvFxRainNode* mRain = nullptr;
  OvFxSnowNode* mSnow = nullptr;
};

TEST_F(OvPrecipitationRenderTest, OutOfRangeDrawsNothingAndKeepsTheParticles)
{
  frame(OvVec3<double>(0.0, 10.0, 0.0), 0.0);
  const unsigned drops = mRain->getRain().getNbParticles();
  const unsigned flakes = mSnow->getSnow().getNbParticles();
  EXPECT_GT(drops, 0u);
  EXPECT_GT(flakes, 0u);
  EXPECT_EQ(mRain->getRain().getSpeed(), 5.0f) << "the pass's context speed";
  const OvVec3<double> first = mRain->getRain().getParticle(0).getPosition();

  const struct
  {
    const char* name;
    OvVec3<double> viewer;
    bool enabled;
  } cases[] = {
      {"above the range", {0.0, 2e7, 0.0}, true},
      {"at the origin", {0.0, 0.0, 0.0}, true},
      {"disabled", {0.0, 10.0, 0.0}, false},
  };
  double time = 0.0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mRain->setEnabled(c.enabled);
    mSnow->setEnabled(c.enabled);
    frame(c.viewer, time += 0.5);
    EXPECT_EQ(mRain->getRain().getNbParticles(), drops);
    EXPECT_EQ(mSnow->getSnow().getNbParticles(), flakes);
    EXPECT_EQ(mRain->getRain().getParticle(0).getPosition(), first);
  }
  mRain->setEnabled(true);
  frame(OvVec3<double>(0.0, 10.0, 0.0), time += 0.5);
  EXPECT_NE(mRain->getRain().getParticle(0).getPosition(), first) << "moved by the whole elapsed time";
  EXPECT_TRUE(mRain->getRain().isInside(mRain->getRain().getParticle(0)));
}

TEST_F(OvPrecipitationRenderTest, WindAndSpeedOfTheContextReachTheParticles)
{
  mContext->setWind(OvFoundation::OvVec3<float>(2.0f, 0.0f, 0.0f));
  mContext->setRainSpeed(6.0f);
  frame(OvVec3<double>(0.0, 10.0, 0.0), 0.0);
  frame(OvVec3<double>(0.0, 10.0, 0.0), 0.1);
  // The velocity set at the second frame: the fall of 6 plus the wind times 0.4.
  const OvVec3<float> v = mRain->getRain().getParticle(0).getSpeed();
  EXPECT_NEAR(v.x, 0.8f, 1e-5f);
  EXPECT_NEAR(v.y, -6.0f, 1e-5f);
  EXPECT_EQ(mSnow->getSnow().getSpeed(), 1.0f);
}

// A new speed of the context reaches the living particles one frame late: the wind gives them
// their velocities with the speed the system held, and only then is the new speed taken, which
// the particles placed in that frame fall with.
TEST_F(OvPrecipitationRenderTest, ANewSpeedReachesTheLivingParticlesAFrameLate)
{
  mContext->setRainSpeed(6.0f);
  frame(OvVec3<double>(0.0, 10.0, 0.0), 0.0);
  frame(OvVec3<double>(0.0, 10.0, 0.0), 0.1);
  mContext->setRainSpeed(9.0f);
  frame(OvVec3<double>(0.0, 10.0, 0.0), 0.15);
  const OvAtmosphericPointParticleSystem<OvRainDrop>& rain = mRain->getRain();
  ASSERT_GT(rain.getNbParticles(), 100u);
  unsigned late = 0;
  for (unsigned i = 0; i < rain.getNbParticles(); ++i) {
    const float fall = rain.getParticle(i).getSpeed().y;
    ASSERT_TRUE(fall == -6.0f || fall == -9.0f) << i << ": " << fall;
    late += fall == -6.0f ? 1u : 0u;
  }
  EXPECT_GT(late, rain.getNbParticles() / 2) << "most particles lived through the frame";
  EXPECT_EQ(rain.getSpeed(), 9.0f);
  frame(OvVec3<double>(0.0, 10.0, 0.0), 0.2);
  for (unsigned i = 0; i < rain.getNbParticles(); ++i)
    ASSERT_EQ(rain.getParticle(i).getSpeed().y, -9.0f) << i;
}

} // namespace OvFxRainNodeTestCases

namespace OvFxRainNodeFrameCases {

using namespace OvScene;
using OvFoundation::OvVec3;

const unsigned cSize = 64;

// Rain on Mesa: a black quad filling the view behind a rain node, both under the front camera;
// the streaks read back lighter than the quad.
class OvRainFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cSize, 8));
    mScene = OvSceneNode::create();
    OvShapeNode* wall = OvShapeNode::create();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-20.0f, 20.0f, -20.0f, 20.0f, {0, 0, 0, 255}), ~0u);
    wall->setGeometry(geometry);
    ASSERT_TRUE(mScene->insertChild(wall, 0));
    mRain = OvFxRainNode::create();
    mRain->setRainDensity(1.0f);
    ASSERT_TRUE(mScene->insertChild(mRain, 1));
    ASSERT_NO_FATAL_FAILURE(insertFrontCamera(2));
    mCamera->setPosition(OvVec3<double>(0.0, 2.0, 8.0));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  // Pixels lighter than the black wall, and whether each lit one is grey.
  unsigned countStreaks(bool& grey)
  {
    unsigned lit = 0;
    grey = true;
    for (unsigned y = 0; y < cSize; ++y)
      for (unsigned x = 0; x < cSize; ++x) {
        const std::array<int, 4> p = pixel(int(x), int(y));
        if (p[0] + p[1] + p[2] > 0) {
          ++lit;
          grey = grey && std::abs(p[0] - p[1]) < 24 && p[2] + 24 > p[0];
        }
      }
    return lit;
  }

  OvFxRainNode* mRain = nullptr;
};

TEST_F(OvRainFrameTest, StreaksAreDrawnInFrontOfTheWall)
{
  mCanvas->render();
  mCanvas->render();
  bool grey = false;
  const unsigned lit = countStreaks(grey);
  EXPECT_GT(lit, 40u);
  EXPECT_LT(lit, cSize * cSize / 2) << "streaks, not a veil";
  EXPECT_TRUE(grey);
  EXPECT_GT(mRain->getRain().getNbParticles(), 300u);

  mRain->setEnabled(false);
  mCanvas->render();
  EXPECT_EQ(countStreaks(grey), 0u) << "without rain the wall stays black";
  EXPECT_TRUE(mReports.take().empty());
}

// The picture of the first frame of a rain seeded alike is the same every time: the drops
// are placed from the shared generator and none has moved yet. Its lit pixels, their sums of
// red, green and blue, and how many of them are faint (red below 80, as one streak over black
// gives; overlapping streaks are brighter) pin the streaks' place, length, colours, opacity and
// blending. A processor of another vector width may round a vertex or a colour level apart: a
// sum may be off by one level a lit pixel, and the counts by a pixel in a hundred.
TEST_F(OvRainFrameTest, TheFirstFrameOfASeededRainGivesItsPicture)
{
  mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 0, 1));
  const struct
  {
    float density;
    unsigned seed;
    int64_t lit;
    int64_t red, green, blue; // sums over the lit pixels
    int64_t faint;            // lit pixels whose red is below 80
  } cases[] = {
      {1.0f, 7u, 379, 22887, 22811, 23615, 345},
      {8.0f, 11u, 2224, 167288, 166634, 172533, 1440},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "density " << c.density);
    mScene->removeChild(*mRain, true);
    mRain = OvFxRainNode::create();
    mRain->setRainDensity(c.density);
    ASSERT_TRUE(mScene->insertChild(mRain, 1));
    OvFoundation::Platform::crtSrand(c.seed);
    mCanvas->render();
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    std::vector<unsigned char> rgba(size_t(cSize) * cSize * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(cSize), GLsizei(cSize), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int64_t lit = 0, red = 0, green = 0, blue = 0, faint = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
      if (rgba[i] + rgba[i + 1] + rgba[i + 2] == 0)
        continue;
      ++lit;
      red += rgba[i];
      green += rgba[i + 1];
      blue += rgba[i + 2];
      faint += rgba[i] < 80 ? 1 : 0;
    }
    EXPECT_NEAR(double(lit), double(c.lit), double(c.lit) / 100.0);
    EXPECT_NEAR(double(red), double(c.red), double(lit));
    EXPECT_NEAR(double(green), double(c.green), double(lit));
    EXPECT_NEAR(double(blue), double(c.blue), double(lit));
    EXPECT_NEAR(double(faint), double(c.faint), double(c.lit) / 100.0);
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Wherever the camera runs or turns, the rain around it is drawn every frame: grey streaks
// over a black background, without a report of the device.
TEST_F(OvRainFrameTest, TheRainFollowsACameraThatRunsAndTurns)
{
  mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 0, 1));
  const struct
  {
    const char* name;
    std::function<void(int)> place; // the camera at frame f
    unsigned fewest;                // lit pixels at least
  } cases[] = {
      {"leaping sideways", [&](int f) { mCamera->setPosition(OvVec3<double>(1000.0 * f, 2.0, 8.0)); }, 40},
      {"diving", [&](int f) { mCamera->setPosition(OvVec3<double>(0.0, 2.0 - 500.0 * f, 8.0)); }, 40},
      {"far from the origin", [&](int f) { mCamera->setPosition(OvVec3<double>(3e6 + f, 1e5, -2e6)); }, 40},
      {"looking up into the rain",
       [&](int f) {
         mCamera->setPosition(OvVec3<double>(0.0, 2.0 + 100.0 * f, 8.0));
         mCamera->setDirection(OvVec3<double>(0.0, 1.0, 0.0), 0.0f);
       },
       5},
      {"looking down with the rain",
       [&](int f) {
         mCamera->setPosition(OvVec3<double>(0.0, 2.0 + 100.0 * f, 8.0));
         mCamera->setDirection(OvVec3<double>(0.0, -1.0, 0.0), 0.0f);
       },
       5},
      {"spinning",
       [&](int f) {
         mCamera->setPosition(OvVec3<double>(0.0, 2.0, 8.0));
         mCamera->setDirection(OvVec3<double>(std::sin(1.3 * f), 0.0, -std::cos(1.3 * f)), 0.0f);
       },
       40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int f = 1; f <= 4; ++f) {
      SCOPED_TRACE(testing::Message() << "frame " << f);
      c.place(f);
      mCanvas->render();
      bool grey = false;
      const unsigned lit = countStreaks(grey);
      EXPECT_GE(lit, c.fewest);
      EXPECT_LT(lit, cSize * cSize / 2) << "streaks, not a veil";
      EXPECT_TRUE(grey);
      EXPECT_GT(mRain->getRain().getNbParticles(), 0u);
    }
  }
  EXPECT_TRUE(mReports.take().empty());
}

// Drops and flakes drawn with the shader of the rain and snow nodes, in a primitive whose
// vertices the case writes. The camera sits at the origin looking down -z, so that a particle
// scaled by 2 or 4 from the origin covers the same pixels farther away: three copies of each
// particle lie one behind the other. An opaque quad in front hides the particles of the left
// half of the view. Drawn nearest first or farthest first, the picture is the same, and the
// hidden particles leave the quad as it is.
class OvPrecipitationOrderTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cSize, 8));
    mScene = OvSceneNode::create();
    // Two triangles at z = -1.5 over x < 0, in front of every particle.
    const float cover[6][7] = {{-10, -10, -1.5f, 1, 0, 0, 1}, {0, -10, -1.5f, 1, 0, 0, 1},
                               {0, 10, -1.5f, 1, 0, 0, 1},    {-10, -10, -1.5f, 1, 0, 0, 1},
                               {0, 10, -1.5f, 1, 0, 0, 1},    {-10, 10, -1.5f, 1, 0, 0, 1}};
    OvShapeNode* quad = OvShapeNode::create();
    quad->setGeometry(makeGeometry("P3fC4f", cover, 6, OvGraphics::OvPolygonIndexRange::eTriangles));
    ASSERT_TRUE(mScene->insertChild(quad, 0));
    mParticles = OvShapeNode::create();
    mParticles->setSortingUnitName("DefaultTranslucentUnit");
    ASSERT_TRUE(mScene->insertChild(mParticles, 1));
    ASSERT_NO_FATAL_FAILURE(insertFrontCamera(2));
    mCamera->setPosition(OvVec3<double>(0.0, 0.0, 0.0));
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 0, 1));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }

  static OvGraphics::OvGeometry* makeGeometry(const char* format, const void* vertices, uint32_t count,
                                              OvGraphics::OvPolygonIndexRange::OvPolygonType type)
  {
    OvGraphics::OvVertexBuffer* buffer =
        OvGraphics::OvVertexBuffer::create(OvGraphics::OvVertexFormat::create(format), 0, true);
    buffer->addVertices(vertices, count);
    OvGraphics::OvPolygonBuffer* ranges = OvGraphics::OvPolygonBuffer::create();
    ranges->insertPolygonIndexRange(OvGraphics::OvPolygonIndexRange(type, 0, count), ~0u);
    OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitive::create();
    primitive->setVertexBuffer(buffer);
    primitive->setIndexBuffer(OvGraphics::OvSequentialIndexBuffer::create(0, 0));
    primitive->setPolygonBuffer(ranges);
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(primitive, ~0u);
    return geometry;
  }

  // Particles of kind T with their template vertices, the corners `corners` placed at depth 2
  // across the view, each followed (or preceded) by its copies scaled by 2 and 4.
  template <class T>
  OvGraphics::OvGeometry* makeParticles(const std::vector<std::array<float, 2>>& corners, bool nearestFirst,
                                        OvGraphics::OvPolygonIndexRange::OvPolygonType type)
  {
    typename T::OvVertex shape[T::msNbVertices];
    T::setDefaultShape(reinterpret_cast<float*>(shape));
    std::vector<typename T::OvVertex> vertices;
    const float scales[] = {1.0f, 2.0f, 4.0f};
    for (float x : {-0.9f, -0.6f, -0.3f, 0.3f, 0.6f, 0.9f})
      for (unsigned copy = 0; copy < 3; ++copy) {
        const float scale = scales[nearestFirst ? copy : 2 - copy];
        for (unsigned j = 0; j < T::msNbVertices; ++j) {
          typename T::OvVertex vertex = shape[j];
          vertex.x = (x + corners[j][0]) * scale;
          vertex.y = corners[j][1] * scale;
          vertex.z = -2.0f * scale;
          vertices.push_back(vertex);
        }
      }
    return makeGeometry(T::OvVertex::msFormat, vertices.data(), uint32_t(vertices.size()), type);
  }

  std::vector<std::array<int, 4>> picture()
  {
    mCanvas->render();
    std::vector<std::array<int, 4>> pixels;
    for (unsigned y = 0; y < cSize; ++y)
      for (unsigned x = 0; x < cSize; ++x)
        pixels.push_back(pixel(int(x), int(y)));
    return pixels;
  }

  OvShapeNode* mParticles = nullptr;
};

TEST_F(OvPrecipitationOrderTest, BlendedParticlesLookTheSameInAnyOrderAndStayHidden)
{
  OvFxRainNode* rain = OvFxRainNode::create();
  OvFxSnowNode* snow = OvFxSnowNode::create();
  const struct
  {
    const char* name;
    const OvGraphics::OvShader* shader;
    OvGraphics::OvGeometry* nearestFirst;
    OvGraphics::OvGeometry* farthestFirst;
  } cases[] = {
      {"rain", rain->getCommand().getShader(),
       makeParticles<OvRainDrop>({{0.0f, -0.5f}, {0.0f, 0.5f}}, true, OvGraphics::OvPolygonIndexRange::eLines),
       makeParticles<OvRainDrop>({{0.0f, -0.5f}, {0.0f, 0.5f}}, false, OvGraphics::OvPolygonIndexRange::eLines)},
      {"snow", snow->getCommand().getShader(),
       makeParticles<OvSnowFlake>({{-0.12f, 0.12f}, {-0.12f, -0.12f}, {0.12f, 0.12f}}, true,
                                  OvGraphics::OvPolygonIndexRange::eTriangles),
       makeParticles<OvSnowFlake>({{-0.12f, 0.12f}, {-0.12f, -0.12f}, {0.12f, 0.12f}}, false,
                                  OvGraphics::OvPolygonIndexRange::eTriangles)},
  };
  mParticles->setEnabled(false);
  const std::vector<std::array<int, 4>> cover = picture();
  mParticles->setEnabled(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mParticles->setShader(c.shader);
    mParticles->setGeometry(c.nearestFirst);
    const std::vector<std::array<int, 4>> near = picture();
    mParticles->setGeometry(c.farthestFirst);
    const std::vector<std::array<int, 4>> far = picture();
    unsigned lit = 0;
    unsigned differ = 0;
    unsigned shown = 0;
    for (size_t i = 0; i < near.size(); ++i) {
      int change = 0;
      for (unsigned channel = 0; channel < 3; ++channel)
        change = std::max(change, std::abs(near[i][channel] - far[i][channel]));
      differ += change > 3 ? 1u : 0u;
      const bool left = i % cSize < cSize / 2;
      const bool changed = near[i] != cover[i];
      lit += !left && changed ? 1u : 0u;
      shown += left && (changed || far[i] != cover[i]) ? 1u : 0u;
    }
    EXPECT_GT(lit, 20u) << "the particles on the right are drawn";
    EXPECT_EQ(differ, 0u) << "the order of the particles changes the picture";
    EXPECT_EQ(shown, 0u) << "particles behind the quad show through it";
  }
  rain->destroy();
  snow->destroy();
  EXPECT_TRUE(mReports.take().empty());
}

} // namespace OvFxRainNodeFrameCases
