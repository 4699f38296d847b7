#include "AtmospherePackage/OvAtmosphericParticleSystem.h"

#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvSmallDeviceTest.h"
#include "GraphicsPackage/OvShader.h"
#include "PlatformLayer/OvPlatformRandom.h"
#include "MathPackage/OvColor.h"
#include "MathPackage/OvFrustum.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvShapeCommand.h"
#include "GraphicsPackage/OvViewpoint.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

namespace OvAtmosphericParticleSystemTestCases {

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

::testing::Environment* const gSystemEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

const double cPi = 3.14159265358979323846;

// An EGL device current with a perspective projection and a viewpoint the case places, and
// one shape command for the system under test. The projection and viewpoint outlive the
// device that points to them.
class OvParticleSystemTest : public OvGraphics::Testing::OvSmallDeviceTest<::testing::Test, 16>
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvSmallDeviceTest::SetUp());
    mDevice->makeCurrent();
    setView(60.0, 4.0 / 3.0, 0.1, OvVec3<double>(0.0, 1.8, 0.0));
  }
  void TearDown() override
  {
    OvSmallDeviceTest::TearDown();
    OvAtmosphericParticle::setCameraRatioDistance(1.0f);
  }
  void setView(double fovDegrees, double aspect, double nearDistance, const OvVec3<double>& position)
  {
    mProjection.setPerspective(fovDegrees * cPi / 180.0, aspect, nearDistance, 1000.0);
    OvMat4<double> matrix;
    matrix.setTranslation(position);
    setViewpoint(matrix);
  }
  void setViewpoint(const OvMat4<double>& matrix)
  {
    mViewpoint.setMatrix(matrix);
    device().setProjection(mProjection);
    device().setViewpoint(mViewpoint);
  }
  template <class System> void prepare(System& system, float density)
  {
    system.initialize();
    system.setDepth(10.0);
    system.setSpeed(1.0f);
    system.setDensity(density);
  }
  // Over every range of the primitive.
  template <class System> uint32_t drawnIndices(const System&) const
  {
    const OvGraphics::OvPolygonBuffer* ranges = mCommand.getGeometry()->getPrimitive(0)->getPolygonBuffer();
    uint32_t count = 0;
    for (unsigned i = 0; i < ranges->getNbPolygonIndexRanges(); ++i)
      count += ranges->getPolygonIndexRange(i).getNbIndices();
    return count;
  }

  OvGraphics::OvProjection mProjection;
  OvGraphics::OvViewpoint mViewpoint;
  OvGraphics::OvShapeCommand mCommand;
};

using OvRainSystem = OvAtmosphericPointParticleSystem<OvRainDrop>;
using OvSnowSystem = OvAtmosphericParticleSystem<OvSnowFlake>;

TEST_F(OvParticleSystemTest, BuiltCommandsDrawEverySlotUntilTheFirstUpdate)
{
  OvRainSystem rain(&mCommand, 20000);
  EXPECT_EQ(rain.getDensity(), 0.0f) << "no density before the owner sets one";
  EXPECT_FLOAT_EQ(rain.getSpeed(), 2.5f) << "1 / friction";
  rain.initialize();
  const OvGraphics::OvPrimitive* primitive = mCommand.getGeometry()->getPrimitive(0);
  EXPECT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 40000u);
  EXPECT_EQ(primitive->getVertexBuffer(0)->getCreationPolicy(), OvGraphics::eNever);
  const OvGraphics::OvPolygonIndexRange& lines = primitive->getPolygonBuffer()->getPolygonIndexRange(0);
  EXPECT_EQ(lines.getPolygonType(), OvGraphics::OvPolygonIndexRange::eLines);
  EXPECT_EQ(lines.getNbIndices(), 40000u);
  EXPECT_EQ(mCommand.getShader()->getNbTextureUnitStates(), 0u);

  OvGraphics::OvShapeCommand snowCommand;
  OvSnowSystem snow(&snowCommand, 10000);
  snow.initialize();
  const OvGraphics::OvPrimitive* flakes = snowCommand.getGeometry()->getPrimitive(0);
  EXPECT_EQ(flakes->getVertexBuffer(0)->getNbVertices(), 30000u);
  EXPECT_EQ(flakes->getPolygonBuffer()->getPolygonIndexRange(0).getPolygonType(),
            OvGraphics::OvPolygonIndexRange::eTriangles);
  EXPECT_EQ(flakes->getCullMode(), OvGraphics::OvPrimitive::eCullBack);
  EXPECT_EQ(snowCommand.getShader()->getNbTextureUnitStates(), 1u);
}

TEST_F(OvParticleSystemTest, WorkedExampleFillsTheBoxInFrontOfTheCamera)
{
  OvRainSystem rain(&mCommand, 20000);
  prepare(rain, 0.3f);
  OvGraphics::OvShapeCommand snowCommand;
  OvSnowSystem snow(&snowCommand, 10000);
  prepare(snow, 0.6f);
  snow.setSpread(0.5f);

  rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 0.0);
  const OvVec3<double> size = rain.getBoxSize();
  const OvVec3<double> origin = rain.getBoxOrigin();
  EXPECT_NEAR(size.x, 11.9853, 1e-4);
  EXPECT_NEAR(size.y, 8.2466, 1e-4);
  EXPECT_NEAR(size.z, 7.0711, 1e-4);
  EXPECT_NEAR(origin.x, -5.9927, 1e-4);
  EXPECT_NEAR(origin.y, -2.3233, 1e-4);
  EXPECT_NEAR(origin.z, -8.6355, 1e-4);
  EXPECT_EQ(rain.getNbParticles(), 209u);
  // The box is wider than the view: the drops beside it are not drawn.
  EXPECT_EQ(drawnIndices(rain), 2 * rain.getNbDrawnParticles());
  EXPECT_GT(rain.getNbDrawnParticles(), 0u);
  EXPECT_LT(rain.getNbDrawnParticles(), 209u);
  EXPECT_NEAR(OvAtmosphericParticle::getCameraRatioDistance(), 0.85f, 1e-6f);
  snow.update(*mDevice->get(), OvMat4<double>::cIdentity, 0.0);
  EXPECT_EQ(snow.getNbParticles(), 419u);

  for (int frame = 1; frame <= 1000; ++frame) {
    rain.setWind(OvVec3<double>(0.5, 0.0, 0.2), OvMat4<double>::cIdentity);
    rain.update(*mDevice->get(), OvMat4<double>::cIdentity, frame / 60.0);
    snow.update(*mDevice->get(), OvMat4<double>::cIdentity, frame / 60.0);
  }
  EXPECT_EQ(rain.getNbParticles(), 209u);
  EXPECT_EQ(snow.getNbParticles(), 419u);
  for (unsigned i = 0; i < rain.getNbParticles(); ++i)
    ASSERT_TRUE(rain.isInside(rain.getParticle(i))) << i;
  for (unsigned i = 0; i < snow.getNbParticles(); ++i)
    ASSERT_TRUE(snow.isInside(snow.getParticle(i))) << i;

  // The vertices of every live drop sit about its position.
  const OvGraphics::OvVertexBuffer* vertices = rain.getVertexBuffer();
  for (unsigned i = 0; i < rain.getNbParticles(); ++i) {
    const float* v = reinterpret_cast<const float*>(vertices->getVertex(2 * i));
    const OvVec3<double>& p = rain.getParticle(i).getPosition();
    ASSERT_NEAR(v[1], p.y, 0.2) << i;
  }
}

// The drops wholly in view come first and are drawn by the first range, those across its
// border next by the second; the rest lie wholly outside one plane of the view and are not
// drawn. Checked on the written vertices against the projection's own planes in view space,
// and every drop's vertices against its own position (drops change places as they change
// groups): also while the camera turns, which moves many drops between the groups at once.
TEST_F(OvParticleSystemTest, OnlyTheDropsInViewAreDrawnThoseAcrossItsBorderApart)
{
  const auto turnedBy = [](double angle, const OvVec3<double>& at) {
    OvMat4<double> turned;
    turned(0, 0) = turned(2, 2) = std::cos(angle);
    turned(0, 2) = std::sin(angle);
    turned(2, 0) = -std::sin(angle);
    turned.setTranslation(at);
    return turned;
  };
  const struct
  {
    const char* name;
    double angle;   // about the vertical, radians
    double turning; // added each frame
    OvVec3<double> at;
  } views[] = {
      {"straight", 0.0, 0.0, OvVec3<double>(0.0, 1.8, 0.0)},
      {"turned and moved", std::atan(1.0), 0.0, OvVec3<double>(3.0, 1.8, -2.0)},
      {"turning", 0.0, 0.02, OvVec3<double>(0.0, 1.8, 0.0)},
  };
  for (const auto& view : views) {
    SCOPED_TRACE(view.name);
    OvGraphics::OvShapeCommand command;
    OvRainSystem rain(&command, 20000);
    prepare(rain, 0.3f);
    OvMat4<double> placed;
    for (int frame = 0; frame < 30; ++frame) {
      placed = turnedBy(view.angle + view.turning * frame, view.at);
      setViewpoint(placed);
      rain.setWind(OvVec3<double>(0.5, 0.0, 0.2), OvMat4<double>::cIdentity);
      rain.update(*mDevice->get(), OvMat4<double>::cIdentity, frame / 60.0);
    }
    const unsigned live = rain.getNbParticles();
    const unsigned drawn = rain.getNbDrawnParticles();
    const unsigned inside = rain.getNbInsideParticles();
    ASSERT_GT(live, 0u);
    EXPECT_GT(inside, 0u);
    EXPECT_LE(inside, drawn);
    EXPECT_LT(drawn, live);
    const OvGraphics::OvPolygonBuffer* ranges = command.getGeometry()->getPrimitive(0)->getPolygonBuffer();
    ASSERT_EQ(ranges->getNbPolygonIndexRanges(), 2u);
    EXPECT_EQ(ranges->getPolygonIndexRange(0).getStartIndex(), 0u);
    EXPECT_EQ(ranges->getPolygonIndexRange(0).getNbIndices(), 2 * inside);
    EXPECT_EQ(ranges->getPolygonIndexRange(1).getStartIndex(), 2 * inside);
    EXPECT_EQ(ranges->getPolygonIndexRange(1).getNbIndices(), 2 * (drawn - inside));

    OvFoundation::OvFrustum<double> frustum;
    mProjection.getFrustum(frustum);
    OvMat4<double> toView;
    placed.getInverse(toView);
    const OvGraphics::OvVertexBuffer* vertices = rain.getVertexBuffer();
    // The distances of drop i's two vertices to plane j, in view space.
    const auto distances = [&](unsigned i, unsigned j, double* out) {
      for (unsigned v = 0; v < 2; ++v) {
        const float* p = reinterpret_cast<const float*>(vertices->getVertex(2 * i + v));
        OvVec3<double> seen;
        toView.transformPoint(OvVec3<double>(p[0], p[1], p[2]), seen);
        out[v] = frustum.getPlane(int(j)).getDistanceTo(seen);
      }
    };
    for (unsigned i = 0; i < live; ++i) {
      // The streak is centred on its drop.
      const OvVec3<double>& p = rain.getParticle(i).getPosition();
      const float* v0 = reinterpret_cast<const float*>(vertices->getVertex(2 * i));
      const float* v1 = reinterpret_cast<const float*>(vertices->getVertex(2 * i + 1));
      for (unsigned axis = 0; axis < 3; ++axis)
        ASSERT_NEAR(0.5 * (double(v0[axis]) + double(v1[axis])), p[axis], 1e-5) << "drop " << i << ", axis " << axis;
      // Across the border: a vertex beyond a plane or on it, to the vertices' precision, and
      // none of the planes with the whole streak beyond it. A streak wholly in view is drawn
      // without clipping, one wholly out of it is not sent at all.
      const double onBorder = 5e-3;
      bool wholly = true;
      bool outsideOne = false;
      bool reachesBorder = false;
      bool farOutsideOne = false;
      for (unsigned j = 0; j < 6; ++j) {
        double d[2];
        distances(i, j, d);
        wholly = wholly && d[0] > 0.0 && d[1] > 0.0;
        outsideOne = outsideOne || (d[0] < 0.0 && d[1] < 0.0);
        reachesBorder = reachesBorder || std::min(d[0], d[1]) < onBorder;
        farOutsideOne = farOutsideOne || (d[0] < -onBorder && d[1] < -onBorder);
      }
      if (i < inside)
        ASSERT_TRUE(wholly) << "drawn as wholly in view: " << i;
      else if (i < drawn) {
        ASSERT_TRUE(reachesBorder) << "drawn across the border without reaching it: " << i;
        ASSERT_FALSE(farOutsideOne) << "drawn across the border while wholly out of view: " << i;
      } else
        ASSERT_TRUE(outsideOne) << "not drawn: " << i;
    }
  }
}

TEST_F(OvParticleSystemTest, LiveCountFollowsDensityAndView)
{
  const struct
  {
    const char* name;
    float density;
    unsigned expected;
  } cases[] = {
      {"no density", 0.0f, 0},
      {"negative density", -3.0f, 0},
      {"over the capacity", 100.0f, 1000},
      {"far over the capacity", 1e30f, 1000},
      {"infinite density", INFINITY, 1000},
      {"not a number", NAN, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGraphics::OvShapeCommand command;
    OvRainSystem rain(&command, 1000);
    prepare(rain, c.density);
    rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 0.0);
    EXPECT_EQ(rain.getNbParticles(), c.expected);
  }

  OvRainSystem rain(&mCommand, 20000);
  prepare(rain, 0.3f);
  setViewpoint(OvMat4<double>::cIdentity);
  for (int frame = 0; frame < 3; ++frame)
    rain.update(*mDevice->get(), OvMat4<double>::cIdentity, frame);
  EXPECT_EQ(rain.getNbParticles(), 0u) << "an identity viewpoint leaves the box empty";
  EXPECT_EQ(drawnIndices(rain), 0u);
}

// When the target drops, particles are removed only as they are found outside the box, at
// most as many as the surplus; those found outside after that are placed anew, and the live
// count is the target in any case. With no time passing, nothing moves but the box: the live
// particles are the old ones less those that left it, and max(0, left - surplus) new ones.
TEST_F(OvParticleSystemTest, ADroppingTargetRemovesOnlyParticlesThatLeftTheBox)
{
  const struct
  {
    const char* name;
    double shift;  // of the camera along x
    float density; // after 0.3
  } cases[] = {
      {"a thinner rain, the camera still", 0.0, 0.15f},
      {"a thinner rain, the camera moved a little", 0.5, 0.15f},
      {"a little thinner, the camera moved further", 3.0, 0.29f},
      {"a thinner rain, the camera moved past the box", 20.0, 0.15f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvRainSystem rain(&mCommand, 20000);
    prepare(rain, 0.3f);
    rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 1.0);
    const unsigned before = rain.getNbParticles();
    ASSERT_EQ(before, 209u);
    std::vector<OvVec3<double>> old;
    for (unsigned i = 0; i < before; ++i)
      old.push_back(rain.getParticle(i).getPosition());

    OvMat4<double> m;
    m.setTranslation(OvVec3<double>(c.shift, 1.8, 0.0));
    setViewpoint(m);
    rain.setDensity(c.density);
    rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 1.0);
    const OvVec3<double>& size = rain.getBoxSize();
    const unsigned target = unsigned(double(c.density) * size.x * size.y * size.z);
    ASSERT_EQ(rain.getNbParticles(), target);
    unsigned left = 0;
    for (const OvVec3<double>& p : old) {
      OvRainDrop probe;
      probe.setPosition(p);
      left += rain.isInside(probe) ? 0u : 1u;
    }
    const unsigned surplus = before - target;
    unsigned placedAnew = 0;
    for (unsigned i = 0; i < target; ++i) {
      const OvRainDrop& drop = rain.getParticle(i);
      ASSERT_TRUE(rain.isInside(drop)) << i;
      if (std::find(old.begin(), old.end(), drop.getPosition()) == old.end())
        ++placedAnew;
    }
    EXPECT_EQ(placedAnew, left > surplus ? left - surplus : 0u) << left << " left the box, surplus " << surplus;
  }
}

TEST_F(OvParticleSystemTest, AspectScaledAngleIsLimitedToAQuarterTurn)
{
  OvRainSystem rain(&mCommand, 100);
  prepare(rain, 0.0f);
  // Half a vertical field of a quarter of a turn's half (tan 1) and an aspect ratio of 10,000:
  // the horizontal half angle stops at a quarter turn instead of wrapping around.
  mProjection.setPerspectiveFrustum(-1000.0, 1000.0, -0.1, 0.1, 0.1, 1000.0);
  OvMat4<double> matrix;
  matrix.setTranslation(OvVec3<double>(0.0, 0.0, 1.0));
  setViewpoint(matrix);
  rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 0.0);
  EXPECT_TRUE(std::isfinite(rain.getBoxSize().x));
  EXPECT_GT(rain.getBoxSize().x, 1e16);
  EXPECT_NEAR(rain.getBoxSize().y, std::sqrt(2.0) * 10.1, 1e-9);
}

TEST_F(OvParticleSystemTest, LowerFaceIsInsideUpperFaceOutside)
{
  OvRainSystem rain(&mCommand, 100);
  prepare(rain, 0.0f);
  rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 0.0);
  const OvVec3<double> origin = rain.getBoxOrigin();
  const OvVec3<double> size = rain.getBoxSize();
  OvRainDrop drop;
  drop.setPosition(origin);
  EXPECT_TRUE(rain.isInside(drop));
  drop.setPosition(OvVec3<double>(origin.x + size.x, origin.y, origin.z));
  EXPECT_FALSE(rain.isInside(drop));
  drop.setPosition(OvVec3<double>(origin.x, origin.y + size.y, origin.z + size.z / 2));
  EXPECT_FALSE(rain.isInside(drop));
}

// A seed of the shared generator after which draw number `index` (from 0) is the largest.
unsigned seedWithLargestDraw(unsigned index)
{
  for (unsigned seed = 1;; ++seed) {
    OvFoundation::Platform::crtSrand(seed);
    int r = 0;
    for (unsigned i = 0; i <= index; ++i)
      r = OvFoundation::Platform::crtRand();
    if (r == OvFoundation::Platform::cCrtRandMax)
      return seed;
  }
}

// A particle placed with the largest draw on an axis lies just below the box's upper face on
// that axis, inside the box: it keeps its place at the next update instead of being placed
// again at once. Without a spread the three draws of a new particle are its x, y and z.
TEST_F(OvParticleSystemTest, LargestDrawPlacesAParticleInsideTheBox)
{
  for (unsigned axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(testing::Message() << "axis " << axis);
    const unsigned seed = seedWithLargestDraw(axis);
    OvRainSystem rain(&mCommand, 100);
    prepare(rain, 1.5f / 698.89f); // one particle in the worked example's box
    OvGraphics::OvShapeCommand snowCommand;
    OvSnowSystem snow(&snowCommand, 100);
    prepare(snow, 1.5f / 698.89f);
    const auto check = [&](auto& system, const char* what) {
      SCOPED_TRACE(what);
      OvFoundation::Platform::crtSrand(seed);
      system.update(*mDevice->get(), OvMat4<double>::cIdentity, 0.0);
      ASSERT_EQ(system.getNbParticles(), 1u);
      const double origin = system.getBoxOrigin()[axis];
      const double size = system.getBoxSize()[axis];
      const OvVec3<double> placed = system.getParticle(0).getPosition();
      EXPECT_GT(placed[axis] - origin, size * (1.0 - 1.0 / 32767.0)) << "not the largest draw";
      EXPECT_TRUE(system.isInside(system.getParticle(0))) << placed[axis] << " against " << origin + size;
      OvFoundation::Platform::crtSrand(seed + 1);
      system.update(*mDevice->get(), OvMat4<double>::cIdentity, 0.0); // no time passes
      const OvVec3<double> kept = system.getParticle(0).getPosition();
      EXPECT_EQ(kept.x, placed.x);
      EXPECT_EQ(kept.y, placed.y);
      EXPECT_EQ(kept.z, placed.z);
    };
    check(rain, "rain");
    check(snow, "snow");
  }
}

// Drops and flakes fall with their speed and the wind, scaled by the camera ratio ((0.1 + 5) / 6
// here): half a second later every particle stands one step on from where one stood, unless
// that step took it out of the box, and then it starts again somewhere inside.
template <class System>
void expectParticlesStepOn(System& system, const OvGraphics::OvGraphicsDevice& device, const OvVec3<double>& wind,
                           const OvVec3<double>& velocity)
{
  system.update(device, OvMat4<double>::cIdentity, 1.0);
  system.setWind(wind, OvMat4<double>::cIdentity);
  const unsigned count = system.getNbParticles();
  ASSERT_GT(count, 0u);
  for (unsigned i = 0; i < count; ++i) {
    const OvVec3<float>& v = system.getParticle(i).getSpeed();
    ASSERT_NEAR(v.x, velocity.x, 1e-6) << i;
    ASSERT_NEAR(v.y, velocity.y, 1e-6) << i;
    ASSERT_NEAR(v.z, velocity.z, 1e-6) << i;
  }
  const double dt = 0.5;
  const double ratio = (0.1 + 5.0) / 6.0;
  std::vector<OvVec3<double>> stepped;
  for (unsigned i = 0; i < count; ++i) {
    const OvVec3<float>& v = system.getParticle(i).getSpeed();
    const OvVec3<double> step(double(v.x) * ratio * dt, double(v.y) * ratio * dt, double(v.z) * ratio * dt);
    stepped.push_back(system.getParticle(i).getPosition() + step);
  }
  system.update(device, OvMat4<double>::cIdentity, 1.0 + dt);
  ASSERT_EQ(system.getNbParticles(), count);
  const OvVec3<double> low = system.getBoxOrigin();
  const OvVec3<double> high = low + system.getBoxSize();
  unsigned staying = 0;
  for (const OvVec3<double>& p : stepped)
    if (p.x >= low.x && p.x < high.x && p.y >= low.y && p.y < high.y && p.z >= low.z && p.z < high.z)
      ++staying;
  EXPECT_LT(staying, count) << "no particle left the box";
  unsigned moved = 0;
  for (unsigned i = 0; i < count; ++i) {
    const OvVec3<double>& p = system.getParticle(i).getPosition();
    ASSERT_TRUE(system.isInside(system.getParticle(i))) << i;
    for (const OvVec3<double>& q : stepped)
      if (std::fabs(p.x - q.x) < 1e-4 && std::fabs(p.y - q.y) < 1e-4 && std::fabs(p.z - q.z) < 1e-4) {
        ++moved;
        break;
      }
  }
  EXPECT_EQ(moved, staying) << "particles that stepped on within the box";
}

TEST_F(OvParticleSystemTest, ParticlesFallWithTheirSpeedAndTheWind)
{
  const struct
  {
    const char* name;
    OvVec3<double> wind;
  } cases[] = {
      {"still air", {0.0, 0.0, 0.0}},
      {"a breeze along x and z", {0.5, 0.0, 0.2}},
      {"a gale against the fall", {-3.0, 0.5, 2.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("rain");
      OvRainSystem rain(&mCommand, 20000);
      prepare(rain, 0.3f);
      const double f = OvRainDrop::msFriction;
      expectParticlesStepOn(rain, *mDevice->get(), c.wind,
                            OvVec3<double>(c.wind.x * f, -1.0 + c.wind.y * f, c.wind.z * f));
    }
    {
      SCOPED_TRACE("snow");
      OvGraphics::OvShapeCommand snowCommand;
      OvSnowSystem snow(&snowCommand, 10000);
      prepare(snow, 0.6f);
      snow.setSpeed(0.5f);
      const double f = OvSnowFlake::msFriction;
      expectParticlesStepOn(snow, *mDevice->get(), c.wind,
                            OvVec3<double>(c.wind.x * f, -0.5 + c.wind.y * f, c.wind.z * f));
    }
  }
}

TEST_F(OvParticleSystemTest, WindGivesEveryParticleTheVelocityOfTheSpeedHeldNow)
{
  // Each step sets the speed and the spread of the rain, then gives it a still wind or moves
  // its particles. After the last step, a still wind without spread, every particle of the
  // array, live or not, falls at the last speed, whatever velocities the earlier steps gave.
  struct OvStep
  {
    float speed;
    float spread;
    bool moves;
  };
  const struct
  {
    const char* name;
    std::vector<OvStep> steps;
  } cases[] = {
      {"the same wind again", {{5.0f, 0.0f, false}, {5.0f, 0.0f, false}}},
      {"back to a speed after drops were born at another",
       {{5.0f, 0.0f, false}, {7.0f, 0.0f, true}, {5.0f, 0.0f, false}}},
      {"still again after a spread", {{5.0f, 0.0f, false}, {5.0f, 0.5f, false}, {5.0f, 0.0f, false}}},
      {"still again after drops were born with a spread",
       {{5.0f, 0.0f, false}, {5.0f, 0.5f, true}, {5.0f, 0.0f, false}}},
      {"the first wind after drops were born", {{7.0f, 0.0f, true}, {0.0f, 0.0f, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGraphics::OvShapeCommand command;
    OvRainSystem rain(&command, 20000);
    prepare(rain, 0.3f);
    double time = 0.0;
    for (const OvStep& step : c.steps) {
      rain.setSpeed(step.speed);
      rain.setSpread(step.spread);
      if (step.moves) {
        rain.update(*mDevice->get(), OvMat4<double>::cIdentity, time);
        time += 1.0 / 60.0;
        ASSERT_GT(rain.getNbParticles(), 0u);
      } else
        rain.setWind(OvVec3<double>(0.0, 0.0, 0.0), OvMat4<double>::cIdentity);
    }
    const float speed = c.steps.back().speed;
    for (unsigned i = 0; i < rain.getMaxNbParticles(); ++i) {
      const OvVec3<float>& v = rain.getParticle(i).getSpeed();
      ASSERT_TRUE(v.x == 0.0f && v.y == -speed && v.z == 0.0f)
          << "particle " << i << ": (" << v.x << ", " << v.y << ", " << v.z << ")";
    }
  }
}

TEST_F(OvParticleSystemTest, MovedBoxRecyclesWhatItLeftBehind)
{
  OvRainSystem rain(&mCommand, 20000);
  prepare(rain, 0.3f);
  rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 0.0);
  const unsigned count = rain.getNbParticles();
  setView(60.0, 4.0 / 3.0, 0.1, OvVec3<double>(500.0, 1.8, 0.0));
  rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 0.01);
  EXPECT_EQ(rain.getNbParticles(), count);
  for (unsigned i = 0; i < count; ++i)
    ASSERT_TRUE(rain.isInside(rain.getParticle(i))) << i;

  // A camera turned by 45 degrees about Y has the larger enclosing box; turning back shrinks
  // it, and the count drops to the new target with every live particle inside.
  OvMat4<double> turned;
  turned(0, 0) = turned(2, 2) = std::sqrt(0.5);
  turned(0, 2) = std::sqrt(0.5);
  turned(2, 0) = -std::sqrt(0.5);
  turned.setTranslation(OvVec3<double>(0.0, 1.8, 0.0));
  setViewpoint(turned);
  rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 0.02);
  const unsigned wide = rain.getNbParticles();
  EXPECT_GT(wide, count);
  setView(60.0, 4.0 / 3.0, 0.1, OvVec3<double>(0.0, 1.8, 0.0));
  rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 0.03);
  EXPECT_EQ(rain.getNbParticles(), 209u);
  for (unsigned i = 0; i < rain.getNbParticles(); ++i)
    ASSERT_TRUE(rain.isInside(rain.getParticle(i))) << i;
  // Only live particles are drawn, also when the density drops with the box in place and
  // fewer particles leave it than are too many.
  for (float density : {0.3f, 0.1f}) {
    SCOPED_TRACE(density);
    rain.setDensity(density);
    rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 0.04);
    EXPECT_LE(rain.getNbDrawnParticles(), rain.getNbParticles());
    EXPECT_EQ(drawnIndices(rain), 2 * rain.getNbDrawnParticles());
  }
  EXPECT_EQ(rain.getNbParticles(), 69u);
}

// Every vertex a system draws lies in its geometry's bound, which follows the box as the
// camera moves and the wind changes the shape; without a live particle the bound is empty.
template <class System>
void expectBoundHoldsTheDrawnVertices(const System& system, const OvGraphics::OvShapeCommand& command, const char* what)
{
  const OvFoundation::OvVolume<double>& bound = command.getGeometry()->getBound();
  if (system.getNbParticles() == 0) {
    EXPECT_TRUE(bound.isNull()) << what;
    return;
  }
  ASSERT_TRUE(bound.isFinite()) << what;
  const OvVec3<double> low = bound.getMinimum();
  const OvVec3<double> high = bound.getMaximum();
  const OvVec3<double>& origin = system.getBoxOrigin();
  const OvVec3<double>& size = system.getBoxSize();
  for (unsigned axis = 0; axis < 3; ++axis) {
    // No wider than the box and a streak or a flake.
    EXPECT_GT(low[axis], origin[axis] - 1.0) << what << " axis " << axis;
    EXPECT_LT(high[axis], origin[axis] + size[axis] + 1.0) << what << " axis " << axis;
  }
  const OvGraphics::OvVertexBuffer* vertices = system.getVertexBuffer();
  const unsigned k = vertices->getNbVertices() / system.getMaxNbParticles();
  for (unsigned v = 0; v < k * system.getNbParticles(); ++v) {
    const float* p = reinterpret_cast<const float*>(vertices->getVertex(v));
    for (unsigned axis = 0; axis < 3; ++axis)
      ASSERT_TRUE(low[axis] <= double(p[axis]) && double(p[axis]) <= high[axis])
          << what << " vertex " << v << " axis " << axis << ": " << p[axis];
  }
}

TEST_F(OvParticleSystemTest, BoundHoldsEveryDrawnVertexAndFollowsTheBox)
{
  OvRainSystem rain(&mCommand, 20000);
  prepare(rain, 0.3f);
  OvGraphics::OvShapeCommand snowCommand;
  OvSnowSystem snow(&snowCommand, 10000);
  prepare(snow, 0.6f);
  snow.setSpread(0.5f);
  // Before the first view (an identity viewpoint): no particle, no bound.
  setViewpoint(OvMat4<double>::cIdentity);
  rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 0.0);
  EXPECT_EQ(rain.getNbParticles(), 0u);
  expectBoundHoldsTheDrawnVertices(rain, mCommand, "rain before a view");

  OvMat4<double> tilted;
  tilted(1, 1) = tilted(2, 2) = std::sqrt(0.5);
  tilted(1, 2) = -std::sqrt(0.5);
  tilted(2, 1) = std::sqrt(0.5);
  const struct
  {
    OvVec3<double> position;
    OvVec3<double> wind;
  } steps[] = {{{0.0, 1.8, 0.0}, {0.0, 0.0, 0.0}},
               {{0.0, 1.8, 0.0}, {3.0, 0.0, -2.0}},
               {{500.0, 1.8, -40.0}, {3.0, 0.0, -2.0}},
               {{500.0, 1.8, -40.0}, {-1.0, 4.0, 0.5}}};
  double time = 0.0;
  for (const auto& step : steps) {
    setView(60.0, 4.0 / 3.0, 0.1, step.position);
    for (int frame = 0; frame < 30; ++frame) {
      time += 1.0 / 60.0;
      rain.setWind(step.wind, OvMat4<double>::cIdentity);
      rain.update(*mDevice->get(), OvMat4<double>::cIdentity, time);
      snow.setWind(step.wind, tilted);
      snow.update(*mDevice->get(), tilted, time);
    }
    EXPECT_GT(rain.getNbParticles(), 0u);
    expectBoundHoldsTheDrawnVertices(rain, mCommand, "rain");
    expectBoundHoldsTheDrawnVertices(snow, snowCommand, "snow");
  }
  rain.setDensity(0.0f);
  rain.update(*mDevice->get(), OvMat4<double>::cIdentity, time + 0.1);
  expectBoundHoldsTheDrawnVertices(rain, mCommand, "rain without density");
}

// Speed, depth and spread go into every particle's motion, place or shape: one that is NaN or
// infinite is refused with a warning and the value stays, for either kind. (The density only
// counts the particles, and a count is found for any density.)
template <class System> void expectNotFiniteRefused(System& system, const char* kind)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  system.setSpeed(2.0f);
  system.setDepth(8.0);
  system.setSpread(0.25f);
  const struct
  {
    const char* name;
    std::function<void(double)> set;
    std::function<double()> get;
    double kept;
    const char* warning;
  } cases[] = {
      {"speed", [&](double v) { system.setSpeed(float(v)); }, [&]() { return double(system.getSpeed()); }, 2.0,
       "OvAtmosphericParticleSystem::setSpeed => The speed is not finite; the speed is left as it was"},
      {"depth", [&](double v) { system.setDepth(v); }, [&]() { return system.getDepth(); }, 8.0,
       "OvAtmosphericParticleSystem::setDepth => The depth is not finite; the depth is left as it was"},
      {"spread", [&](double v) { system.setSpread(float(v)); }, [&]() { return double(system.getSpread()); }, 0.25,
       "OvAtmosphericParticleSystem::setSpread => The spread is not finite; the spread is left as it was"},
  };
  for (const auto& c : cases)
    for (double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
      SCOPED_TRACE(testing::Message() << kind << " " << c.name << " " << value);
      c.set(value);
      EXPECT_EQ(c.get(), c.kept);
      EXPECT_EQ(reports.take(), std::vector<std::string>{c.warning});
    }
}

TEST_F(OvParticleSystemTest, ValuesThatAreNotFiniteAreRefused)
{
  OvAtmosphericPointParticleSystem<OvRainDrop> rain(&mCommand, 100);
  rain.initialize();
  expectNotFiniteRefused(rain, "rain");
  OvAtmosphericParticleSystem<OvSnowFlake> snow(&mCommand, 100);
  snow.initialize();
  expectNotFiniteRefused(snow, "snow");
}

// A time that is not finite is reported and skips the frame: the particles stay where they
// were, and the next frame steps them from the last finite time.
TEST_F(OvParticleSystemTest, TimesThatAreNotFiniteAreReportedAndMoveNothing)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    OvRainSystem rain(&mCommand, 20000);
    prepare(rain, 0.3f);
    rain.setWind(OvVec3<double>(0.5, 0.0, 0.0), OvMat4<double>::cIdentity);
    rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 1.0 / 60.0);
    rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 2.0 / 60.0);
    const unsigned count = rain.getNbParticles();
    ASSERT_EQ(count, 209u);
    std::vector<OvVec3<double>> before;
    for (unsigned i = 0; i < count; ++i)
      before.push_back(rain.getParticle(i).getPosition());
    rain.update(*mDevice->get(), OvMat4<double>::cIdentity, bad);
    EXPECT_EQ(reports.take(), std::vector<std::string>{"OvAtmosphericParticleSystem::update => The time is not "
                                                       "finite; the particles are left as they were"});
    ASSERT_EQ(rain.getNbParticles(), count);
    for (unsigned i = 0; i < count; ++i)
      ASSERT_EQ(rain.getParticle(i).getPosition(), before[i]) << i;
    // One sixtieth of a second later: every particle that is still in the box moved by its
    // velocity for that time only (the array may have been reordered, so each is looked up).
    rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 3.0 / 60.0);
    const double step = double(OvAtmosphericParticle::getCameraRatioDistance()) / 60.0;
    unsigned moved = 0;
    for (unsigned i = 0; i < rain.getNbParticles(); ++i) {
      const OvRainDrop& drop = rain.getParticle(i);
      const OvVec3<float>& v = drop.getSpeed();
      const OvVec3<double> from = drop.getPosition() - OvVec3<double>(v.x * step, v.y * step, v.z * step);
      for (const OvVec3<double>& p : before)
        if ((p - from).getLength() < 1e-6) {
          ++moved;
          break;
        }
    }
    EXPECT_GE(moved, count * 9 / 10);
  }
  EXPECT_TRUE(reports.take().empty());
  reports.uninstall();
}

// A capacity whose vertex slots do not fit one vertex buffer is reported and leaves a system
// of no particle, which draws nothing; 0 is a system of no particle without a report.
TEST_F(OvParticleSystemTest, CapacitiesBeyondAVertexBufferHoldNoParticle)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  const struct
  {
    unsigned capacity;
    bool refused;
  } cases[] = {
      {0u, false}, {2147483648u, true}, {1431655766u, true}, {4294967295u, true}, {134217728u, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    const std::string report = "OvAtmosphericParticleSystem::initialize => The capacity " + std::to_string(c.capacity) +
                               " needs more vertices than a vertex buffer holds; the system holds no particle";
    OvRainSystem rain(&mCommand, c.capacity);
    prepare(rain, 0.3f);
    EXPECT_EQ(reports.take(), c.refused ? std::vector<std::string>{report} : std::vector<std::string>{});
    OvGraphics::OvShapeCommand snowCommand;
    OvSnowSystem snow(&snowCommand, c.capacity);
    prepare(snow, 0.6f);
    EXPECT_EQ(reports.take(), c.refused ? std::vector<std::string>{report} : std::vector<std::string>{});
    for (int f = 1; f <= 3; ++f) {
      OvMat4<double> m;
      m.setTranslation(OvVec3<double>(0.5 * f, 1.8, 0.0));
      setViewpoint(m);
      rain.update(*mDevice->get(), OvMat4<double>::cIdentity, f / 30.0);
      snow.update(*mDevice->get(), OvMat4<double>::cIdentity, f / 30.0);
    }
    EXPECT_EQ(rain.getMaxNbParticles(), 0u);
    EXPECT_EQ(rain.getNbParticles(), 0u);
    EXPECT_EQ(drawnIndices(rain), 0u);
    EXPECT_EQ(snow.getMaxNbParticles(), 0u);
    EXPECT_EQ(snow.getNbParticles(), 0u);
  }
  EXPECT_TRUE(reports.take().empty());
  reports.uninstall();
}

// Whatever the camera and the clock do between two frames, every live particle lies in the
// box of the frame (lower faces included, upper faces excluded, even for a particle placed
// with the largest draw), the live count is the box's target, and every written vertex is a
// finite point next to its particle.
template <class System> void expectParticlesInTheirBox(const System& system, unsigned k, const char* what)
{
  const OvVec3<double>& origin = system.getBoxOrigin();
  const OvVec3<double>& size = system.getBoxSize();
  const double volume = size.x * size.y * size.z;
  const double wanted = double(system.getDensity()) * volume;
  const unsigned target =
      wanted >= double(system.getMaxNbParticles()) ? system.getMaxNbParticles() : unsigned(std::max(wanted, 0.0));
  ASSERT_EQ(system.getNbParticles(), target) << what;
  const OvGraphics::OvVertexBuffer* vertices = system.getVertexBuffer();
  for (unsigned i = 0; i < system.getNbParticles(); ++i) {
    const OvVec3<double>& p = system.getParticle(i).getPosition();
    for (unsigned axis = 0; axis < 3; ++axis) {
      const double slack = 1e-9 * (1.0 + std::fabs(origin[axis]) + size[axis]);
      ASSERT_TRUE(p[axis] >= origin[axis] && p[axis] <= origin[axis] + size[axis] + slack)
          << what << " particle " << i << " axis " << axis << ": " << p[axis] << " not in [" << origin[axis] << ", "
          << origin[axis] + size[axis] << "]";
    }
    ASSERT_TRUE(system.isInside(system.getParticle(i))) << what << " particle " << i << " on an upper face";
    for (unsigned j = 0; j < k; ++j) {
      const float* v = reinterpret_cast<const float*>(vertices->getVertex(k * i + j));
      for (unsigned axis = 0; axis < 3; ++axis) {
        ASSERT_TRUE(std::isfinite(v[axis])) << what << " particle " << i << " vertex " << j;
        // The shapes grow with the camera ratio: a streak of 0.2 of it, a flake of 0.1.
        const double reach = 0.2 * double(OvAtmosphericParticle::getCameraRatioDistance());
        ASSERT_NEAR(double(v[axis]), p[axis], reach + 1e-3 + 1e-6 * std::fabs(p[axis])) << what << " particle " << i;
      }
    }
  }
}

TEST_F(OvParticleSystemTest, FastCamerasAndOddClocksKeepTheParticlesInTheirBox)
{
  // The camera of frame f (f from 1), as a viewpoint matrix.
  const auto still = [](int) {
    OvMat4<double> m;
    m.setTranslation(OvVec3<double>(0.0, 1.8, 0.0));
    return m;
  };
  const auto running = [](int f) {
    OvMat4<double> m;
    m.setTranslation(OvVec3<double>(1000.0 * f, 1.8, -300.0 * f));
    return m;
  };
  const auto leaping = [](int f) {
    OvMat4<double> m;
    m.setTranslation(f % 2 == 0 ? OvVec3<double>(1e6, 0.0, 0.0) : OvVec3<double>(-1e6, 5e5, 2e5));
    return m;
  };
  const auto spinning = [](int f) {
    OvMat4<double> m;
    m.setRotation(OvFoundation::OvQuat<double>(OvVec3<double>(0.0, 1.0, 0.0), 1.3 * f));
    m.setTranslation(OvVec3<double>(0.0, 1.8, 0.0));
    return m;
  };
  const auto tumbling = [](int f) {
    OvMat4<double> m;
    m.setRotation(OvFoundation::OvQuat<double>(OvVec3<double>(1.0, 0.3, 0.2), 0.9 * f));
    m.setTranslation(OvVec3<double>(5.0 * f, 1.8, 0.0));
    return m;
  };
  const auto lookingUp = [](int f) {
    OvMat4<double> m; // -Z onto +Y
    m(1, 1) = m(2, 2) = 0.0;
    m(1, 2) = -1.0;
    m(2, 1) = 1.0;
    m.setTranslation(OvVec3<double>(0.0, 1.8 + 50.0 * f, 0.0));
    return m;
  };
  const auto lookingDown = [](int f) {
    OvMat4<double> m; // -Z onto -Y
    m(1, 1) = m(2, 2) = 0.0;
    m(1, 2) = 1.0;
    m(2, 1) = -1.0;
    m.setTranslation(OvVec3<double>(0.0, 1.8 - 50.0 * f, 0.0));
    return m;
  };
  const auto farAway = [](int f) {
    OvMat4<double> m;
    m.setTranslation(OvVec3<double>(1e7 + 0.5 * f, 2e6, -3e7));
    return m;
  };
  const struct
  {
    const char* name;
    std::function<OvMat4<double>(int)> camera;
    std::function<double(int)> time; // seconds at frame f
    float density;
  } cases[] = {
      {"standing", still, [](int f) { return f / 60.0; }, 0.3f},
      {"running sideways", running, [](int f) { return f / 60.0; }, 0.3f},
      {"leaping across the world", leaping, [](int f) { return f / 60.0; }, 0.3f},
      {"spinning about the vertical", spinning, [](int f) { return f / 60.0; }, 0.3f},
      {"tumbling", tumbling, [](int f) { return f / 60.0; }, 0.3f},
      {"looking straight up while rising", lookingUp, [](int f) { return f / 60.0; }, 0.3f},
      {"looking straight down while sinking", lookingDown, [](int f) { return f / 60.0; }, 0.3f},
      {"far from the origin", farAway, [](int f) { return f / 60.0; }, 0.3f},
      {"hours between frames", still, [](int f) { return 3600.0 * f; }, 0.3f},
      {"the clock running back", spinning, [](int f) { return -2.5 * f; }, 0.3f},
      {"the clock standing", running, [](int) { return 7.0; }, 0.3f},
      {"no density", running, [](int f) { return f / 60.0; }, 0.0f},
      {"one particle", tumbling, [](int f) { return f / 60.0; }, 1.5f / 698.89f},
      {"more than the capacity", leaping, [](int f) { return f / 60.0; }, 1000.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvRainSystem rain(&mCommand, 20000); // drawnIndices reads the fixture's command
    prepare(rain, c.density);
    OvGraphics::OvShapeCommand snowCommand;
    OvSnowSystem snow(&snowCommand, 10000);
    prepare(snow, c.density);
    snow.setSpread(0.5f);
    for (int f = 1; f <= 12; ++f) {
      SCOPED_TRACE(testing::Message() << "frame " << f);
      setViewpoint(c.camera(f));
      rain.setWind(OvVec3<double>(3.0, 0.0, -1.0), OvMat4<double>::cIdentity);
      rain.update(*mDevice->get(), OvMat4<double>::cIdentity, c.time(f));
      ASSERT_NO_FATAL_FAILURE(expectParticlesInTheirBox(rain, 2, "rain"));
      EXPECT_EQ(drawnIndices(rain), 2 * rain.getNbDrawnParticles());
      snow.setWind(OvVec3<double>(0.0, 0.0, 2.0), OvMat4<double>::cIdentity);
      snow.update(*mDevice->get(), OvMat4<double>::cIdentity, c.time(f));
      ASSERT_NO_FATAL_FAILURE(expectParticlesInTheirBox(snow, 3, "snow"));
    }
    if (c.density == 0.0f) {
      EXPECT_EQ(rain.getNbParticles(), 0u);
      EXPECT_EQ(drawnIndices(rain), 0u);
    }
  }
}

// The depth of the box and the near distance of the view shape the box and scale the motion:
// for any of them the particles stay in the box and their vertices are numbers.
TEST_F(OvParticleSystemTest, AnyDepthAndNearDistanceKeepTheParticlesInTheirBox)
{
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  const struct
  {
    const char* name;
    double depth, nearDistance;
  } cases[] = {
      {"the nodes' depth", 10.0, 0.1},    {"no depth", 0.0, 0.1},
      {"a thin box", 1e-6, 0.1},          {"a deep box", 500.0, 0.1},
      {"a far near plane", 10.0, 5000.0}, {"a near plane at the eye", 10.0, 1e-9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setView(60.0, 4.0 / 3.0, c.nearDistance, OvVec3<double>(0.0, 1.8, 0.0));
    OvRainSystem rain(&mCommand, 20000);
    prepare(rain, 0.3f);
    rain.setDepth(c.depth);
    OvGraphics::OvShapeCommand snowCommand;
    OvSnowSystem snow(&snowCommand, 10000);
    prepare(snow, 0.6f);
    snow.setDepth(c.depth);
    for (int f = 1; f <= 5; ++f) {
      SCOPED_TRACE(testing::Message() << "frame " << f);
      OvMat4<double> m;
      m.setTranslation(OvVec3<double>(0.3 * f, 1.8, 0.0));
      setViewpoint(m);
      rain.update(*mDevice->get(), OvMat4<double>::cIdentity, f / 30.0);
      ASSERT_NO_FATAL_FAILURE(expectParticlesInTheirBox(rain, 2, "rain"));
      snow.update(*mDevice->get(), OvMat4<double>::cIdentity, f / 30.0);
      ASSERT_NO_FATAL_FAILURE(expectParticlesInTheirBox(snow, 3, "snow"));
      EXPECT_TRUE(std::isfinite(OvAtmosphericParticle::getCameraRatioDistance()));
    }
  }
  EXPECT_TRUE(reports.take().empty());

  // A negative depth is reported and refused: the box keeps its depth, and the camera ratio its
  // meaning (at -2 it would divide by zero).
  setView(60.0, 4.0 / 3.0, 0.1, OvVec3<double>(0.0, 1.8, 0.0));
  OvRainSystem rain(&mCommand, 20000);
  prepare(rain, 0.3f);
  for (double depth : {-2.0, -10.0, -1e-9}) {
    SCOPED_TRACE(depth);
    rain.setDepth(depth);
    EXPECT_EQ(reports.take(), std::vector<std::string>{"OvAtmosphericParticleSystem::setDepth => The depth is "
                                                       "negative; the depth is left as it was"});
    EXPECT_EQ(rain.getDepth(), 10.0);
    rain.update(*mDevice->get(), OvMat4<double>::cIdentity, 0.1);
    EXPECT_NEAR(OvAtmosphericParticle::getCameraRatioDistance(), 0.85f, 1e-6f);
    EXPECT_EQ(rain.getNbParticles(), 209u);
  }
  reports.uninstall();
}

// The rain worked out step by step beside the system: every particle of the array gets a new
// velocity from the wind each frame, then the live ones move, those that left the box are
// dropped (while there are too many) or placed anew, new ones fill up to the target, and each
// live drop's two vertices are its position plus this frame's streak. The system may keep its
// live drops in another order (it puts those in view first); the reference follows that order
// from one frame to the next, so both draw the same random numbers for the same drops.
struct OvReferenceDrop
{
  OvVec3<double> position{0.0, 0.0, 0.0};
  OvVec3<float> speed{0.0f, 0.0f, 0.0f};
};

struct OvReferenceRain
{
  float speed = 1.0f;
  float spread = 0.0f;
  float density = 0.0f;
  double depth = 10.0;
  OvVec3<double> wind{0.0, 0.0, 0.0};
  double lastTime = 0.0;
  unsigned live = 0;
  std::vector<OvReferenceDrop> drops;
  OvVec3<float> shape[2];

  static float lateral(float spread)
  {
    if (!(spread > 0.0f))
      return 0.0f;
    return (float(OvFoundation::Platform::crtRand()) * 2.0f / 32767.0f - 1.0f) * spread;
  }
  void newSpeed(OvReferenceDrop& drop, const OvMat4<double>& frame) const
  {
    const float z = lateral(spread);
    const float x = lateral(spread);
    OvVec3<float> d(x, -1.0f, z);
    d.normalize();
    const float windFactor = OvRainDrop::msFriction;
    const OvVec3<float> v(d.x * speed + float(wind.x * double(windFactor)),
                          d.y * speed + float(wind.y * double(windFactor)),
                          d.z * speed + float(wind.z * double(windFactor)));
    OvVec3<double> turned;
    frame.transformVector(OvVec3<double>(v.x, v.y, v.z), turned);
    drop.speed = OvVec3<float>(float(turned.x), float(turned.y), float(turned.z));
  }
  void setWind(const OvVec3<double>& newWind, const OvMat4<double>& frame)
  {
    wind = newWind;
    for (OvReferenceDrop& drop : drops)
      newSpeed(drop, frame);
  }
  void place(OvReferenceDrop& drop, const OvMat4<double>& frame, const OvVec3<double>& origin,
             const OvVec3<double>& size) const
  {
    newSpeed(drop, frame);
    for (unsigned axis = 0; axis < 3; ++axis)
      drop.position[axis] = origin[axis] + double(OvFoundation::Platform::crtRand()) * size[axis] / 32768.0;
  }
  static bool inside(const OvReferenceDrop& drop, const OvVec3<double>& origin, const OvVec3<double>& size)
  {
    for (unsigned axis = 0; axis < 3; ++axis) {
      const double offset = drop.position[axis] - origin[axis];
      if (!(0.0 <= offset && offset < size[axis]))
        return false;
    }
    return true;
  }
  void streak(float ratio, const OvMat4<double>& frame)
  {
    const float windFactor = OvRainDrop::msFriction;
    OvVec3<float> u(float(double(windFactor) * wind.x), float(double(speed) - double(windFactor) * wind.y),
                    float(double(windFactor) * wind.z));
    u.normalize();
    OvVec3<float> w1 = OvVec3<float>(1.0f, 0.0f, 0.0f).cross(u);
    w1.normalize();
    OvVec3<float> w2 = u.cross(w1);
    w2.normalize();
    const OvVec3<float> d(w2.y, u.y, w1.y);
    const double h = 0.5 * double(ratio) * double(OvRainDrop::msSize);
    OvVec3<double> upper;
    frame.transformVector(OvVec3<double>(h * d.x, h * d.y, h * d.z), upper);
    shape[0] = OvVec3<float>(float(upper.x), float(upper.y), float(upper.z));
    shape[1] = OvVec3<float>(-shape[0].x, -shape[0].y, -shape[0].z);
  }
  void step(double time, double nearDistance, const OvMat4<double>& frame, const OvVec3<double>& origin,
            const OvVec3<double>& size)
  {
    const double dt = time - lastTime;
    lastTime = time;
    const double wanted = double(density) * size.x * size.y * size.z;
    const unsigned capacity = unsigned(drops.size());
    const unsigned target = wanted >= double(capacity) ? capacity : wanted > 0.0 ? unsigned(wanted) : 0u;
    const float ratio = float((nearDistance + depth / 2.0) / (depth / 2.0 + 1.0));
    streak(ratio, frame);
    unsigned surplus = live > target ? live - target : 0;
    unsigned n = live;
    for (unsigned i = 0; i < n;) {
      OvReferenceDrop& drop = drops[i];
      for (unsigned axis = 0; axis < 3; ++axis)
        drop.position[axis] += double(drop.speed[axis]) * (double(ratio) * dt);
      if (!inside(drop, origin, size)) {
        if (surplus > 0) {
          std::swap(drop, drops[n - 1]);
          --n;
          --surplus;
          continue;
        }
        place(drop, frame, origin, size);
      }
      ++i;
    }
    for (unsigned i = n; i < target; ++i)
      place(drops[i], frame, origin, size);
    live = target;
  }
};

TEST_F(OvParticleSystemTest, RainFollowsItsStepsFrameByFrameUnderAMovingCamera)
{
  const struct
  {
    const char* name;
    float spread;
    OvVec3<double> wind;
    OvVec3<double> frameAxis;
    double frameAngle;
    float density;
  } cases[] = {
      {"a spread, a wind and a tilted scene", 0.4f, OvVec3<double>(1.5, -0.3, -0.8), OvVec3<double>(1.0, 0.0, 0.5), 0.3,
       6.0f},
      {"straight down in a level scene", 0.0f, OvVec3<double>(0.0, 0.0, 0.0), OvVec3<double>(0.0, 1.0, 0.0), 0.0, 4.0f},
      {"more drops than the capacity holds", 0.2f, OvVec3<double>(0.0, 0.0, 2.0), OvVec3<double>(0.0, 0.0, 1.0), -0.2,
       40.0f},
  };
  const uint32_t upperColor = OvFoundation::OvColor(0.8f, 0.8f, 0.8f, 0.2f).toR8G8B8A8();
  const uint32_t lowerColor = OvFoundation::OvColor(0.878f, 0.871f, 0.937f, 0.4f).toR8G8B8A8();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvGraphics::OvShapeCommand command;
    OvRainSystem rain(&command, 20000);
    prepare(rain, c.density);
    rain.setSpeed(5.0f);
    rain.setSpread(c.spread);
    OvReferenceRain reference;
    reference.speed = 5.0f;
    reference.spread = c.spread;
    reference.density = c.density;
    reference.drops.resize(20000);
    OvMat4<double> frame = OvMat4<double>::cIdentity;
    if (c.frameAngle != 0.0)
      frame.setRotation(OvFoundation::OvQuat<double>(c.frameAxis.normalized(), c.frameAngle));
    double time = 0.0;
    for (unsigned f = 0; f < 50; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      // The camera walks, climbs and turns, so that the box both moves and changes its size.
      OvMat4<double> matrix;
      matrix.setTranslationRotation(OvVec3<double>(0.3 * f, 1.8 + 0.05 * f, -0.2 * f),
                                    OvFoundation::OvQuat<double>(OvVec3<double>(0.2, 1.0, 0.1).normalized(), 0.09 * f));
      setViewpoint(matrix);
      time += f % 7 == 3 ? 0.5 : 1.0 / 60.0;
      OvFoundation::Platform::crtSrand(1000u + f);
      rain.setWind(c.wind, frame);
      rain.update(*mDevice->get(), frame, time);
      OvFoundation::Platform::crtSrand(1000u + f);
      reference.setWind(c.wind, frame);
      reference.step(time, 0.1, frame, rain.getBoxOrigin(), rain.getBoxSize());

      ASSERT_EQ(rain.getNbParticles(), reference.live);
      // Each live drop of the system is one of the reference's, with the same position and
      // velocity to the bit, and its vertices are written from it.
      const auto key = [](const OvVec3<double>& p, const OvVec3<float>& v) {
        std::string bytes(reinterpret_cast<const char*>(&p.x), sizeof(double));
        bytes.append(reinterpret_cast<const char*>(&p.y), sizeof(double));
        bytes.append(reinterpret_cast<const char*>(&p.z), sizeof(double));
        bytes.append(reinterpret_cast<const char*>(&v.x), sizeof(float));
        bytes.append(reinterpret_cast<const char*>(&v.y), sizeof(float));
        bytes.append(reinterpret_cast<const char*>(&v.z), sizeof(float));
        return bytes;
      };
      std::multimap<std::string, unsigned> expected;
      for (unsigned i = 0; i < reference.live; ++i)
        expected.emplace(key(reference.drops[i].position, reference.drops[i].speed), i);
      std::vector<OvReferenceDrop> ordered(reference.drops);
      const OvGraphics::OvVertexBuffer* vertices = rain.getVertexBuffer();
      for (unsigned i = 0; i < rain.getNbParticles(); ++i) {
        const OvRainDrop& drop = rain.getParticle(i);
        const auto found = expected.find(key(drop.getPosition(), drop.getSpeed()));
        ASSERT_TRUE(found != expected.end()) << "drop " << i << " is none of the reference's";
        const OvReferenceDrop& same = reference.drops[found->second];
        ordered[i] = same;
        expected.erase(found);
        for (unsigned j = 0; j < 2; ++j) {
          OvRainDrop::OvVertex vertex;
          std::memcpy(&vertex, vertices->getVertex(2 * i + j), sizeof(vertex));
          const float x = float(same.position.x + double(reference.shape[j].x));
          const float y = float(same.position.y + double(reference.shape[j].y));
          const float z = float(same.position.z + double(reference.shape[j].z));
          ASSERT_TRUE(std::memcmp(&vertex.x, &x, 4) == 0 && std::memcmp(&vertex.y, &y, 4) == 0 &&
                      std::memcmp(&vertex.z, &z, 4) == 0)
              << "drop " << i << " vertex " << j << ": (" << vertex.x << ", " << vertex.y << ", " << vertex.z
              << ") instead of (" << x << ", " << y << ", " << z << ")";
          ASSERT_EQ(vertex.color, j == 0 ? upperColor : lowerColor);
        }
      }
      reference.drops = ordered;
    }
  }
}

} // namespace OvAtmosphericParticleSystemTestCases
