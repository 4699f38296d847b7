/*
 * Checks how particles fall, move and are shaped. Speed cases set a velocity from fall, wind,
 * spread and frame, then read it back or let update() add it to the position; shape cases compute
 * vertex offsets in camera space and add them to a particle's position in a vertex array. The
 * camera ratio is static and shared by the particles, so the fixture puts it back to 1 after each
 * case. Random draws come from one global generator, which a helper restarts to count what a call
 * consumed. Expected positions and turns are worked out by hand, with exact comparison where the
 * numbers are exact in binary.
 */
#include "AtmospherePackage/OvAtmosphericParticle.h"
#include "AtmospherePackage/OvRainDrop.h"
#include "AtmospherePackage/OvSnowFlake.h"

#include "GraphicsObjectPackage/OvGraphicsObjectPointer.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "MathPackage/OvColor.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "PlatformLayer/OvPlatformRandom.h"
#include "ResourcePackage/OvImage.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace OvAtmosphericParticleTestCases {

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;
namespace Platform = OvFoundation::Platform;

::testing::Environment* const gParticleEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Restores the shared camera ratio a case changes.
class OvParticleTest : public ::testing::Test
{
protected:
  // Being static, the ratio outlives the case that set it. A leftover 2 would double the streak
  // length that the rain case expects at ratio 1.
  void TearDown() override { OvAtmosphericParticle::setCameraRatioDistance(1.0f); }
};

// How many values of the shared generator a call consumed: the generator is restarted, the
// call made, and the next value compared with the restarted sequence.
template <class Call> int drawsOf(Call call)
{
  // After a call that made n draws, the next value is element n of the restarted sequence: two
  // draws make it equal to sequence[2], so 2 is returned. Only 0 to 3 draws can be told apart, and
  // the lowest match wins, which relies on the first four values being distinct.
  Platform::crtSrand(77);
  std::array<int, 4> sequence{};
  for (int& value : sequence)
    value = Platform::crtRand();
  // The same seed again replays the sequence from its start; without it the four reads above would
  // count as draws of the call.
  Platform::crtSrand(77);
  call();
  const int next = Platform::crtRand();
  for (int i = 0; i < 4; ++i)
    if (sequence[size_t(i)] == next)
      return i;
  // No match: the call made more than three draws or moved the generator in another way.
  return -1;
}

// The direction is a unit vector pointing down. A positive spread tilts it sideways at the cost of
// two draws; zero and negative spreads leave it vertical and draw nothing, so they do not shift
// the random sequence that later calls see.
TEST_F(OvParticleTest, FallingDirectionAndSpeed)
{
  OvAtmosphericParticle particle;
  EXPECT_EQ(drawsOf([&] {
              const OvVec3<float> d = particle.getFallingDirection(0.0f);
              EXPECT_EQ(d.x, 0.0f);
              EXPECT_EQ(d.y, -1.0f);
              EXPECT_EQ(d.z, 0.0f);
            }),
            0)
      << "spread 0 draws no number";
  EXPECT_EQ(drawsOf([&] { particle.getFallingDirection(-1.0f); }), 0);
  EXPECT_EQ(drawsOf([&] { particle.getFallingDirection(0.5f); }), 2);
  // setSpeed takes its direction with the same spread, so it costs the same two draws and no more.
  EXPECT_EQ(drawsOf([&] { particle.setSpeed(OvMat4<double>::cIdentity, 5.0f, {}, 0.4f, 0.5f); }), 2);

  // Wind 1 along X times the factor 0.4 gives 0.4 sideways, and the fall gives -1 × 5 = -5; the
  // wind factor does not touch the fall speed.
  particle.setSpeed(OvMat4<double>::cIdentity, 5.0f, OvVec3<double>(1.0, 0.0, 0.0), 0.4f, 0.0f);
  EXPECT_FLOAT_EQ(particle.getSpeed().x, 0.4f);
  EXPECT_FLOAT_EQ(particle.getSpeed().y, -5.0f);
  EXPECT_FLOAT_EQ(particle.getSpeed().z, 0.0f);

  // Normalising changes each component but not their ratio, so x/y and z/y still show the sideways
  // offset before normalising, at most 0.5 on each axis. The 1e-6 leaves room for float rounding.
  for (int i = 0; i < 100; ++i) {
    const OvVec3<float> d = particle.getFallingDirection(0.5f);
    ASSERT_NEAR(d.getLength(), 1.0f, 1e-6f);
    ASSERT_LE(std::fabs(d.x / d.y), 0.5f + 1e-6f);
    ASSERT_LE(std::fabs(d.z / d.y), 0.5f + 1e-6f);
  }
}

TEST_F(OvParticleTest, TheFrameTurnsTheVelocityWithoutItsTranslation)
{
  // A quarter turn about Z carried 1000 units away: the fall (0, -5, 0) turns to (5, 0, 0)
  // and the translation adds nothing to the speed.
  OvMat4<double> frame;
  // Row 0 is (0, -1, 0), so the new x is -1 × -5 = 5; row 1 is (1, 0, 0) and takes the old x,
  // which is 0.
  frame(0, 0) = 0.0;
  frame(0, 1) = -1.0;
  frame(1, 0) = 1.0;
  frame(1, 1) = 0.0;
  frame.setTranslation(OvVec3<double>(1000.0, -2000.0, 3000.0));
  OvAtmosphericParticle particle;
  particle.setSpeed(frame, 5.0f, OvVec3<double>(0.0, 0.0, 0.0), 0.4f, 0.0f);
  EXPECT_FLOAT_EQ(particle.getSpeed().x, 5.0f);
  // EXPECT_FLOAT_EQ allows only a few units in the last place, which near zero is next to nothing,
  // so a tiny rounding residue needs an absolute tolerance.
  EXPECT_NEAR(particle.getSpeed().y, 0.0f, 1e-6f);
  EXPECT_NEAR(particle.getSpeed().z, 0.0f, 1e-6f);
}

// The step is speed × ratio × dt, here a factor of 2 × 0.5 = 1: x goes from 1 to 1.5, y from 2 to
// -2 and z from 3 to 3.25. These values are exact in binary, hence the exact comparisons.
TEST_F(OvParticleTest, UpdateScalesTheStepByTheCameraRatio)
{
  OvAtmosphericParticle particle;
  particle.setPosition(OvVec3<double>(1.0, 2.0, 3.0));
  particle.setSpeed(OvVec3<float>(0.5f, -4.0f, 0.25f));
  // Set after the speed on purpose of the check: the ratio is applied when the particle steps, and
  // the speed read from the copy below is still -4, not -8.
  OvAtmosphericParticle::setCameraRatioDistance(2.0f);
  particle.update(0.5);
  EXPECT_EQ(particle.getPosition().x, 1.5);
  EXPECT_EQ(particle.getPosition().y, -2.0);
  EXPECT_EQ(particle.getPosition().z, 3.25);
  OvAtmosphericParticle copy = particle;
  EXPECT_EQ(copy.getPosition().y, -2.0);
  EXPECT_EQ(copy.getSpeed().y, -4.0f);
}

// A speed, wind, wind factor, spread or frame that is not finite would give the particle a
// speed of no number, and a camera ratio that is not finite would send every particle to no
// position: each is reported, draws no random number and leaves the particle and the shared
// ratio as they were, so that the next step still moves the particle by speed × ratio × dt.
TEST_F(OvParticleTest, ValuesThatAreNotFiniteAreReportedAndChangeNothing)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const OvVec3<double> calm(0.0, 0.0, 0.0);
  // Element (1, 2) lies in the part of the frame that turns the velocity, not in the translation,
  // which setSpeed leaves out. Even a zero component does not hide it, since 0 × NaN and 0 ×
  // infinity are both NaN.
  const auto badFrame = [](double value) {
    OvMat4<double> frame = OvMat4<double>::cIdentity;
    frame(1, 2) = value;
    return frame;
  };
  const std::string speedReport =
      "OvAtmosphericParticle::setSpeed => A value is not finite; the speed is left as it was";
  const std::string ratioReport =
      "OvAtmosphericParticle::setCameraRatioDistance => The ratio is not finite; the ratio is left as it was";
  const std::string spreadReport =
      "OvAtmosphericParticle::getFallingDirection => The spread is not finite; the particle falls straight down";
  // Each row is one call and the single report it must give. The lambdas capture the local values
  // by reference, so the table must not outlive this function. The two falling rows also check the
  // returned direction, because that call still has to answer: straight down.
  const struct
  {
    const char* name;
    std::function<void(OvAtmosphericParticle&)> call;
    std::string report;
  } cases[] = {
      {"speed NaN", [&](OvAtmosphericParticle& p) { p.setSpeed(OvMat4<double>::cIdentity, nan, calm, 0.4f, 0.0f); },
       speedReport},
      {"speed infinite",
       [&](OvAtmosphericParticle& p) { p.setSpeed(OvMat4<double>::cIdentity, inf, calm, 0.4f, 0.5f); }, speedReport},
      {"wind infinite",
       [&](OvAtmosphericParticle& p) {
         p.setSpeed(OvMat4<double>::cIdentity, 5.0f, OvVec3<double>(0.0, 0.0, -double(inf)), 0.4f, 0.5f);
       },
       speedReport},
      {"wind factor NaN",
       [&](OvAtmosphericParticle& p) { p.setSpeed(OvMat4<double>::cIdentity, 5.0f, calm, nan, 0.5f); }, speedReport},
      {"spread infinite",
       [&](OvAtmosphericParticle& p) { p.setSpeed(OvMat4<double>::cIdentity, 5.0f, calm, 0.4f, inf); }, speedReport},
      {"frame NaN", [&](OvAtmosphericParticle& p) { p.setSpeed(badFrame(double(nan)), 5.0f, calm, 0.4f, 0.5f); },
       speedReport},
      {"frame infinite", [&](OvAtmosphericParticle& p) { p.setSpeed(badFrame(-double(inf)), 5.0f, calm, 0.4f, 0.5f); },
       speedReport},
      {"falling with an infinite spread",
       [&](OvAtmosphericParticle& p) { EXPECT_EQ(p.getFallingDirection(inf), OvVec3<float>(0.0f, -1.0f, 0.0f)); },
       spreadReport},
      {"falling with a spread of NaN",
       [&](OvAtmosphericParticle& p) { EXPECT_EQ(p.getFallingDirection(nan), OvVec3<float>(0.0f, -1.0f, 0.0f)); },
       spreadReport},
      {"camera ratio NaN", [&](OvAtmosphericParticle&) { OvAtmosphericParticle::setCameraRatioDistance(nan); },
       ratioReport},
      {"camera ratio infinite", [&](OvAtmosphericParticle&) { OvAtmosphericParticle::setCameraRatioDistance(inf); },
       ratioReport},
  };
  // One collector serves all the rows. Each row expects exactly its own report from take(), so a
  // text left over from an earlier row would fail the next one.
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // State is set afresh for each row, so one failure does not spread. The ratio is 2 and not the
    // usual 1, so that a refused value which reset the ratio would show.
    OvAtmosphericParticle::setCameraRatioDistance(2.0f);
    OvAtmosphericParticle particle;
    particle.setPosition(OvVec3<double>(1.0, 2.0, 3.0));
    particle.setSpeed(OvVec3<float>(0.5f, -4.0f, 0.25f));
    // Several rows pass a spread of 0.5, which costs two draws when the values are good; zero here
    // means the values are checked before the generator is used.
    EXPECT_EQ(drawsOf([&] { c.call(particle); }), 0);
    EXPECT_EQ(reports.take(), std::vector<std::string>{c.report});
    EXPECT_EQ(particle.getSpeed(), OvVec3<float>(0.5f, -4.0f, 0.25f));
    EXPECT_EQ(OvAtmosphericParticle::getCameraRatioDistance(), 2.0f);
    particle.update(0.5);
    EXPECT_EQ(particle.getPosition(), OvVec3<double>(1.5, -2.0, 3.25));
  }
  reports.uninstall();
}

// The tolerance is absolute, and a NaN component fails too, as its difference is never within
// 1e-6.
void expectVec(const OvVec3<float>& actual, const OvVec3<double>& expected)
{
  EXPECT_NEAR(actual.x, expected.x, 1e-6);
  EXPECT_NEAR(actual.y, expected.y, 1e-6);
  EXPECT_NEAR(actual.z, expected.z, 1e-6);
}

TEST_F(OvParticleTest, RainStreakRunsAlongTheFall)
{
  // h is the half length of the streak at ratio 1, so its ends lie at +h and -h along the axis; r
  // is the component of a unit vector at 45 degrees.
  const double h = 0.1;
  const double r = 1.0 / std::sqrt(2.0);
  // The axis points against the motion, so shape[0] is the trailing end. For wind along X the
  // motion is (0.4, -0.4, 0), whose reversed unit vector is (-r, r, 0). With wind (1, 1, 0) the
  // vertical part is 0.4 - 0.4 = 0 and the axis is (-1, 0, 0). With no motion there is no
  // direction to take, and the streak stands upright.
  const struct
  {
    const char* name;
    float speed;
    OvVec3<double> wind;
    OvVec3<double> axis; // the unit axis of shape[0]
  } cases[] = {
      {"no wind", 1.0f, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}},
      {"wind along X", 0.4f, {1.0, 0.0, 0.0}, {-r, r, 0.0}},
      {"wind along Z", 0.4f, {0.0, 0.0, 1.0}, {0.0, r, -r}},
      // The fall cancels: u runs along X and the cross product would be null.
      {"fall parallel to X", 0.4f, {1.0, 1.0, 0.0}, {-1.0, 0.0, 0.0}},
      {"fall parallel to -X", 0.0f, {-1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}},
      {"no motion at all", 0.0f, {0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}},
      // Gales whose motion a float holds but not its square, or not at all.
      {"a gale along X", 5.0f, {1e20, 0.0, 0.0}, {-1.0, 0.0, 0.0}},
      {"a gale along Z", 5.0f, {0.0, 0.0, 1e30}, {0.0, 0.0, -1.0}},
      {"an updraught", 5.0f, {0.0, -1e20, 0.0}, {0.0, 1.0, 0.0}},
      {"a gale past a float", 5.0f, {1e40, 0.0, 0.0}, {-1.0, 0.0, 0.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvVec3<float> shape[2];
    OvRainDrop::convertShapeIntoCameraSpace(shape, c.speed, c.wind, 0.4f, OvMat4<double>::cIdentity,
                                            OvMat4<double>::cIdentity);
    expectVec(shape[0], OvVec3<double>(c.axis.x * h, c.axis.y * h, c.axis.z * h));
    expectVec(shape[1], OvVec3<double>(-c.axis.x * h, -c.axis.y * h, -c.axis.z * h));
    // For wind 1e20 the motion is 4e19, whose square 1.6e39 exceeds the float limit of about
    // 3.4e38. A length taken in floats would be infinite there, and the ends would collapse or
    // become NaN.
    for (const OvVec3<float>& v : shape)
      ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
  }
  // The ratio scales the half length as well as the step: 0.1 × 2 = 0.2.
  OvAtmosphericParticle::setCameraRatioDistance(2.0f);
  OvVec3<float> shape[2];
  OvRainDrop::convertShapeIntoCameraSpace(shape, 1.0f, {}, 0.4f, OvMat4<double>::cIdentity, OvMat4<double>::cIdentity);
  expectVec(shape[0], OvVec3<double>(0.0, 0.2, 0.0));
}

// A flake is one right triangle in the image plane, with offsets of 0.05 from its centre. Fall
// speed 9 and wind 3 do not tilt it: under identity matrices its z stays 0.
TEST_F(OvParticleTest, SnowFlakeFacesTheViewpoint)
{
  OvVec3<float> shape[3];
  OvSnowFlake::convertShapeIntoCameraSpace(shape, 9.0f, OvVec3<double>(3.0, 0.0, 0.0), 1.0f, OvMat4<double>::cIdentity,
                                           OvMat4<double>::cIdentity);
  expectVec(shape[0], OvVec3<double>(-0.05, 0.05, 0.0));
  expectVec(shape[1], OvVec3<double>(-0.05, -0.05, 0.0));
  expectVec(shape[2], OvVec3<double>(0.05, 0.05, 0.0));

  // A viewpoint turned a quarter about Y (looking along -X): the image plane's x runs along -Z.
  OvMat4<double> viewpoint;
  viewpoint(0, 0) = 0.0;
  viewpoint(0, 2) = 1.0;
  viewpoint(2, 0) = -1.0;
  viewpoint(2, 2) = 0.0;
  viewpoint.setTranslation(OvVec3<double>(50.0, 0.0, 0.0));
  OvSnowFlake::convertShapeIntoCameraSpace(shape, 1.0f, {}, 1.0f, viewpoint, OvMat4<double>::cIdentity);
  // The viewpoint sends (x, y, z) to (z, y, -x), so (0.05, 0.05, 0) becomes (0, 0.05, -0.05). The
  // translation of 50 must not appear, as these are offsets and not positions.
  expectVec(shape[2], OvVec3<double>(0.0, 0.05, -0.05));
}

// Attributes are written once by setDefaultShape, and updateShape then rewrites only the position
// as particle position plus offset. A step that skipped setDefaultShape would leave colour or
// texture coordinates unset.
TEST_F(OvParticleTest, DefaultShapesAndUpdateShapeKeepTheirAttributes)
{
  OvRainDrop::OvVertex rain[2];
  OvRainDrop::setDefaultShape(reinterpret_cast<float*>(rain));
  // Vertex 0 takes shape[0], the trailing end, and is the fainter one with alpha 0.2 against 0.4.
  const OvFoundation::OvColor colors[2] = {{0.8f, 0.8f, 0.8f, 0.2f}, {0.878f, 0.871f, 0.937f, 0.4f}};
  for (unsigned j = 0; j < 2; ++j) {
    EXPECT_EQ(rain[j].x, 0.0f);
    EXPECT_EQ(rain[j].color, colors[j].toR8G8B8A8()) << j;
  }
  OvRainDrop drop;
  drop.setPosition(OvVec3<double>(10.0, 20.0, 30.0));
  const OvVec3<float> rainShape[2] = {{0.0f, 0.1f, 0.0f}, {0.0f, -0.1f, 0.0f}};
  drop.updateShape(reinterpret_cast<float*>(rain), rainShape);
  EXPECT_FLOAT_EQ(rain[0].y, 20.1f);
  EXPECT_FLOAT_EQ(rain[1].y, 19.9f);
  EXPECT_EQ(rain[1].z, 30.0f);
  EXPECT_EQ(rain[1].color, colors[1].toR8G8B8A8()) << "the colour stays";

  OvSnowFlake::OvVertex snow[3];
  OvSnowFlake::setDefaultShape(reinterpret_cast<float*>(snow));
  // Coordinates run to 2 so that a single triangle holds the whole texture: the unit square fits
  // inside it, with the corner (1, 1) on the long edge.
  const float uv[3][2] = {{0, 0}, {0, 2}, {2, 0}};
  OvSnowFlake flake;
  flake.setPosition(OvVec3<double>(-1.0, 0.0, 4.0));
  const OvVec3<float> snowShape[3] = {{-0.05f, 0.05f, 0.0f}, {-0.05f, -0.05f, 0.0f}, {0.05f, 0.05f, 0.0f}};
  flake.updateShape(reinterpret_cast<float*>(snow), snowShape);
  for (unsigned j = 0; j < 3; ++j) {
    EXPECT_EQ(snow[j].u, uv[j][0]) << j;
    EXPECT_EQ(snow[j].v, uv[j][1]) << j;
    EXPECT_FLOAT_EQ(snow[j].x, float(-1.0 + double(snowShape[j].x))) << j;
    EXPECT_EQ(snow[j].z, 4.0f) << j;
  }
}

TEST_F(OvParticleTest, SnowTextureIsASoftDisc)
{
  EXPECT_EQ(OvRainDrop::buildTexture(), nullptr);
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> image(OvSnowFlake::buildTexture());
  ASSERT_NE(image.getPointer(), nullptr);
  ASSERT_EQ(image->getWidth(), 32u);
  ASSERT_EQ(image->getHeight(), 32u);
  const unsigned char* pixels = image->getData();
  // At 13 pixels from the centre (16, 16) the disc is still lit, and at 14 it is fully clear.
  // Alpha is 64 below the colour at both lit points: 255 and 191, then 203 and 139.
  const struct
  {
    int x, y;
    std::array<int, 4> rgba;
  } cases[] = {
      {16, 16, {255, 255, 255, 191}},
      {29, 16, {203, 203, 203, 139}},
      {30, 16, {0, 0, 0, 0}},
      {0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // A row is 32 pixels × 4 bytes = 128 bytes, so (29, 16) starts at byte 2048 + 116 = 2164.
    const unsigned char* p = pixels + 128 * c.y + 4 * c.x;
    EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), c.rgba) << c.x << ", " << c.y;
  }
}

} // namespace OvAtmosphericParticleTestCases
