/*
 * Checks what particle initializers write into a new particle, by replaying the random numbers
 * they consume. The initializers draw from one shared generator, so a test seeds it, reads the
 * coming values ahead through OvDraws, seeds it again and runs the initializer; the expected
 * particle is then computed from the same values in the same order. Other tests compare two
 * initializers run from one seed, or look for a seed that gives an extreme draw. The last ones
 * check cones, placers and ranges by their geometric limits, where the order of draws does not
 * matter.
 */
#include "VegetationPackage/OvParticleInitializer.h"

#include "MathPackage/OvMathUtils.h"
#include "PlatformLayer/OvPlatformRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace OvScene;
using OvFoundation::OvVec3;

namespace {

const double cPi = 3.14159265358979323846;

// The next values of the shared generator from a seed, read ahead of an initializer that is
// then run from the same seed.
class OvDraws
{
public:
  // Leaves the generator at the start of the seed's sequence, so the initializer must run before
  // anything else draws. The count must cover every value a test reads: a flame needs the most, 12
  // draws and one more for the check at the end. Reading past the count throws from at().
  explicit OvDraws(unsigned seed, unsigned count = 16)
  {
    // Both forms of getRandom seed the generator from the clock on their first call: that
    // call is made here, before the seed.
    OvFoundation::getRandom(0.0f, 1.0f);
    OvFoundation::getRandom(0.0, 1.0);
    OvFoundation::Platform::crtSrand(seed);
    for (unsigned i = 0; i < count; ++i)
      mValues.push_back(OvFoundation::Platform::crtRand());
    OvFoundation::Platform::crtSrand(seed);
  }
  int raw() { return mValues.at(mNext++); }
  // Disc and cloud positions are computed in double, cone angles and ranges in float. The two
  // forms follow that split, since mixing them up would cause differences larger than the
  // tolerances. Both ends are included: a draw of 32767 gives exactly 1.
  double unit() { return double(raw()) / 32767.0; }
  float range(float low, float high) { return low + (float(raw()) / 32767.0f) * (high - low); }
  unsigned used() const { return mNext; }

private:
  std::vector<int> mValues;
  unsigned mNext = 0;
};

// Turns local coordinates so that local -z, the front, points along the direction. Discs therefore
// lie in the local x-y plane, and a cone's middle is (0, 0, -1).
OvFoundation::OvQuat<double> frontTo(const OvVec3<double>& direction)
{
  OvFoundation::OvQuat<double> q;
  q.setFrontDirection(direction.normalized());
  return q;
}

// The disc point, cone direction and speed of a smoke-like particle, drawn in that order.
struct OvExpectedStart
{
  OvVec3<double> position;
  OvVec3<double> direction;
};

// Takes four draws: disc angle, disc radius, then the cone's phi and theta. Each has a statement
// of its own, which fixes their order; the caller draws the speed next.
OvExpectedStart expectStart(OvDraws& draws, const OvVec3<double>& center, const OvVec3<double>& normal, double radius,
                            const OvVec3<double>& axis, double deviation)
{
  OvExpectedStart start;
  const double a = 2.0 * cPi * draws.unit();
  // The square root spreads points evenly over the area: a quarter of the draws, those up to 0.25,
  // fall within half the radius, which is a quarter of the disc.
  const double r = radius * std::sqrt(draws.unit());
  start.position = center + frontTo(normal).rotate(OvVec3<double>(r * std::cos(a), r * std::sin(a), 0.0));
  // Kept in float with a float pi, because the results are compared to 1e-9 and a computation in
  // double would differ by more than that.
  const float phi = 2.0f * draws.range(0.0f, 1.0f) * 3.1415927f;
  const float theta = draws.range(0.0f, 1.0f) * float(deviation);
  start.direction = frontTo(axis).rotate(
      OvVec3<double>(std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta), -std::cos(theta)));
  return start;
}

void expectNear(const OvVec3<double>& actual, const OvVec3<double>& expected)
{
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
  EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

// A seed whose draw at `index` (from 0) is the generator's largest value.
unsigned seedWithLargestDrawAt(unsigned index)
{
  for (unsigned seed = 1;; ++seed) {
    OvFoundation::Platform::crtSrand(seed);
    for (unsigned i = 0; i < index; ++i)
      OvFoundation::Platform::crtRand();
    if (OvFoundation::Platform::crtRand() == OvFoundation::Platform::cCrtRandMax)
      return seed;
  }
}

} // namespace

// The deviations are angles in radians: pi / 8 for smoke and fire, pi / 2 for clouds. The standard
// one is 0.2f widened to double, so a literal 0.2 would not compare equal.
TEST(OvParticleInitializerTest, DefaultsOfEveryInitializer)
{
  const OvSmokeParticleInitializer smoke;
  EXPECT_EQ(smoke.getCone().getDeviation(), 0.39269908169872414);
  EXPECT_EQ(smoke.getPlacer().getRadius(), 5.0);
  EXPECT_EQ(smoke.mFadeInRange, OvParticleRange(0.5f, 10.5f));
  EXPECT_EQ(smoke.mColor, OvFoundation::OvColor(1, 1, 1, 0));
  const OvFireParticleInitializer fire;
  EXPECT_EQ(fire.getCone().getDeviation(), 0.39269908169872414);
  EXPECT_EQ(fire.mSmokeRatio, 0.5f);
  const OvStdParticleInitializer standard;
  EXPECT_EQ(standard.getCone().getDeviation(), 0.20000000298023224);
  EXPECT_EQ(standard.getPlacer().getCenter(), OvVec3<double>(0, 5, 0));
  EXPECT_EQ(standard.getPlacer().getRadius(), 10.0);
  const OvCloudParticleInitializer cloud;
  EXPECT_EQ(cloud.getCone().getDeviation(), 1.5707963267948966);
  EXPECT_EQ(cloud.getPlacer().getWidth(), 1.0);
  EXPECT_EQ(cloud.mFadeInRange, OvParticleRange(0.5f, 1.5f));
  const OvFireZoneParticleInitializer zone;
  EXPECT_EQ(zone.mFireSmokeOffset, 3.0);
  EXPECT_TRUE(zone.getZonePositions().empty());
  // Every axis is (0, 1, 0).
  for (const OvDirectionCone* cone : {&smoke.getCone(), &standard.getCone(), &cloud.getCone(), &zone.getCone()})
    expectNear(cone->getAxis(), OvVec3<double>(0, 1, 0));
}

// Each initializer's draws, in order, for several seeds: the position, the direction, the
// speed, then fade-in, life and size.
TEST(OvParticleInitializerTest, SeededDrawsFollowTheirOrder)
{
  for (unsigned seed : {1u, 7u, 12345u, 987654u}) {
    SCOPED_TRACE(seed);
    {
      OvDraws draws(seed);
      const OvSmokeParticleInitializer initializer;
      OvSmokeParticle particle;
      // A marker value: the smoke initializer must leave targetSize alone, and only the cloud
      // initializer sets it.
      particle.targetSize = 42.0f;
      initializer.generate(particle);
      const OvExpectedStart start =
          expectStart(draws, OvVec3<double>(0, 0, 0), OvVec3<double>(0, 1, 0), 5.0, OvVec3<double>(0, 1, 0), cPi / 8);
      const float speed = draws.range(1.0f, 2.0f);
      expectNear(particle.position, start.position);
      expectNear(particle.velocity, start.direction * double(speed));
      expectNear(particle.initialVelocity, particle.velocity);
      // Every check from here on takes the next draw, so the order of these statements is itself
      // part of the test; swapping two of them would compare against the wrong values.
      EXPECT_EQ(particle.fadeInTime, draws.range(0.5f, 10.5f));
      EXPECT_EQ(particle.life, draws.range(4.0f, 8.0f));
      EXPECT_EQ(particle.size, draws.range(1.0f, 2.0f));
      EXPECT_EQ(particle.age, 0.0f);
      EXPECT_EQ(particle.windFactor, 1.0f);
      EXPECT_EQ(particle.targetSize, 42.0f);
      EXPECT_EQ(particle.color, OvFoundation::OvColor(1, 1, 1, 0));
      // Exactly these draws were made.
      EXPECT_EQ(OvFoundation::Platform::crtRand(), draws.raw());
    }
    {
      OvDraws draws(seed);
      const OvStdParticleInitializer initializer;
      OvStdParticle particle;
      initializer.generate(particle);
      // The disc's normal (1, 1, 0) differs from the cone's axis and is not of unit length, so the
      // disc is tilted while the particles still leave upwards. No fade-in is drawn for a standard
      // particle, and life follows the speed directly.
      const OvExpectedStart start = expectStart(draws, OvVec3<double>(0, 5, 0), OvVec3<double>(1, 1, 0), 10.0,
                                                OvVec3<double>(0, 1, 0), double(0.2f));
      const float speed = draws.range(1.0f, 2.0f);
      expectNear(particle.position, start.position);
      expectNear(particle.velocity, start.direction * double(speed));
      EXPECT_EQ(particle.life, draws.range(4.0f, 8.0f));
      EXPECT_EQ(particle.size, draws.range(1.0f, 2.0f));
      EXPECT_EQ(OvFoundation::Platform::crtRand(), draws.raw());
    }
    {
      OvDraws draws(seed);
      const OvCloudParticleInitializer initializer;
      OvSmokeParticle particle;
      initializer.generate(particle);
      const double a = 2.0 * cPi * draws.unit();
      const double r = 5.0 * std::sqrt(draws.unit());
      // Clouds take one draw more than discs, for the height along the normal, and it comes before
      // the direction.
      const double h = draws.unit();
      expectNear(particle.position,
                 frontTo(OvVec3<double>(0, 1, 0)).rotate(OvVec3<double>(r * std::cos(a), r * std::sin(a), -h)));
      const float phi = 2.0f * draws.range(0.0f, 1.0f) * 3.1415927f;
      const float theta = draws.range(0.0f, 1.0f) * float(cPi / 2);
      OvVec3<double> direction = frontTo(OvVec3<double>(0, 1, 0))
                                     .rotate(OvVec3<double>(std::cos(phi) * std::sin(theta),
                                                            std::sin(phi) * std::sin(theta), -std::cos(theta)));
      // Replaces the upward part after the cone was drawn, so clouds mostly drift sideways and the
      // direction no longer has length 1.
      direction.y = 0.1;
      // Here initialVelocity is the bare direction and only velocity includes the speed, whereas a
      // smoke particle gets the same value in both.
      expectNear(particle.initialVelocity, direction);
      expectNear(particle.velocity, direction * double(draws.range(1.0f, 2.0f)));
      EXPECT_EQ(particle.fadeInTime, draws.range(0.5f, 1.5f));
      EXPECT_EQ(particle.life, draws.range(4.0f, 8.0f));
      // A cloud starts at size 0 and its size draw goes into targetSize.
      EXPECT_EQ(particle.size, 0.0f);
      EXPECT_EQ(particle.targetSize, draws.range(1.0f, 2.0f));
      EXPECT_EQ(OvFoundation::Platform::crtRand(), draws.raw());
    }
  }
}

// Flames and smoke of a fire, for seeds that give both: the ratio draw, then a flame's
// variant draw, then the two mirror draws.
TEST(OvParticleInitializerTest, FireSplitsIntoFlamesAndSmoke)
{
  unsigned flames = 0, smokes = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    // Never read: constructing it seeds the generator for the plain smoke particle, which serves
    // as the reference for life and height.
    OvDraws smokeDraws(seed);
    OvSmokeParticle smokeOnly;
    OvSmokeParticleInitializer().generate(smokeOnly);
    const OvFireParticleInitializer initializer;
    OvDraws draws(seed);
    // Skips the draws of the smoke part: two for the disc, two for the cone, then speed, fade-in,
    // life and size.
    for (unsigned i = 0; i < 8; ++i)
      draws.raw();
    OvFireParticle particle;
    initializer.generate(particle);
    const bool smoke = 0.5f > float(draws.raw()) / 32767.0f;
    uint32_t flags = 0;
    if (smoke) {
      ++smokes;
      flags |= OvFireParticle::cSmokeFlag;
      EXPECT_EQ(particle.life, smokeOnly.life);
      EXPECT_EQ(particle.position.y, smokeOnly.position.y + 3.0);
      EXPECT_EQ(particle.windFactor, 1.0f);
    } else {
      ++flames;
      EXPECT_EQ(particle.life, smokeOnly.life * 0.08f);
      EXPECT_EQ(particle.position.y, smokeOnly.position.y);
      EXPECT_EQ(particle.windFactor, 0.3f);
      // Only a flame makes this draw, so its mirror draws come one place later than those of
      // smoke. The limit halves the range: 0 to 16383 leave the flag clear, 16384 to 32767 set it.
      if (draws.raw() > 16383)
        flags |= OvFireParticle::cSecondFlameFlag;
    }
    if (draws.raw() > 16383)
      flags |= OvFireParticle::cMirrorHorizontallyFlag;
    if (draws.raw() > 16383)
      flags |= OvFireParticle::cMirrorVerticallyFlag;
    // Comparing the whole word also shows that no other flag is set.
    EXPECT_EQ(particle.flags, flags);
    EXPECT_EQ(OvFoundation::Platform::crtRand(), draws.raw());
  }
  // Guards against a run in which all seeds fall on one side and half of the checks above are
  // never reached.
  EXPECT_GT(flames, 0u);
  EXPECT_GT(smokes, 0u);
}

TEST(OvParticleInitializerTest, SmokeRatioOneGivesSmokeUnlessTheDrawIsTheLargest)
{
  // Used only for the first calls of getRandom made in its constructor. Without them the
  // initializer's own first call could seed from the clock and undo the crtSrand below.
  OvDraws warm(1);
  OvFireParticleInitializer initializer;
  initializer.mSmokeRatio = 1.0f;
  OvFireParticle particle;
  // The ratio is the ninth draw.
  const unsigned largest = seedWithLargestDrawAt(8);
  OvFoundation::Platform::crtSrand(largest);
  initializer.generate(particle);
  EXPECT_EQ(particle.flags & OvFireParticle::cSmokeFlag, 0u);
  for (unsigned seed = largest + 1; seed < largest + 200; ++seed) {
    OvFoundation::Platform::crtSrand(seed);
    initializer.generate(particle);
    EXPECT_NE(particle.flags & OvFireParticle::cSmokeFlag, 0u) << seed;
  }
  // Ratio 0: flames only.
  initializer.mSmokeRatio = 0.0f;
  for (unsigned seed = 1; seed < 200; ++seed) {
    OvFoundation::Platform::crtSrand(seed);
    initializer.generate(particle);
    EXPECT_EQ(particle.flags & OvFireParticle::cSmokeFlag, 0u) << seed;
  }
}

TEST(OvParticleInitializerTest, ZonePlacement)
{
  OvDraws warm(3);
  struct Case
  {
    const char* name;
    std::vector<OvVec3<double>> zones;
    OvVec3<double> expected;
  };
  const OvVec3<double> offset(10, 0, 0);
  const std::vector<Case> cases = {
      {"NoZoneStartsAtTheOriginWithoutOffset", {}, OvVec3<double>(0, 0, 0)},
      {"OneZoneWithTheOffset", {OvVec3<double>(1, 2, 3)}, OvVec3<double>(11, 2, 3)},
      {"TwoZonesNearlyAlwaysTheFirst", {OvVec3<double>(1, 2, 3), OvVec3<double>(-5, -5, -5)}, OvVec3<double>(11, 2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvFireZoneParticleInitializer initializer;
    initializer.setZonePositions(c.zones);
    initializer.setOffset(offset);
    // Flames only, because smoke is moved along the axis and would not match the expected points.
    initializer.mSmokeRatio = 0.0f;
    for (unsigned seed = 1; seed < 100; ++seed) {
      OvFoundation::Platform::crtSrand(seed);
      OvFireParticle particle;
      initializer.generate(particle);
      EXPECT_EQ(particle.position, c.expected);
    }
  }
  // With two zones the second is taken when the zone draw (the first) is the largest.
  OvSmokeZoneParticleInitializer two;
  two.setZonePositions({OvVec3<double>(1, 2, 3), OvVec3<double>(-5, -5, -5)});
  // The seed is searched for first and then set, as the search itself moves the generator on.
  OvFoundation::Platform::crtSrand(seedWithLargestDrawAt(0));
  OvSmokeParticle particle;
  two.generate(particle);
  EXPECT_EQ(particle.position, OvVec3<double>(-5, -5, -5));
}

TEST(OvParticleInitializerTest, FireZoneSmokeMovesAlongTheAxisAndScales)
{
  OvDraws warm(5);
  OvFireZoneParticleInitializer initializer;
  initializer.mSmokeRatio = 1.0f;
  initializer.mSmokeSizeFactor = 2.5;
  OvSmokeZoneParticleInitializer plain;
  // Both initializers start from the same seed and make the same draws up to the ratio, so size
  // and life can be compared directly. Neither has zones, which leaves the smoke at the origin
  // plus 3 along the axis (0, 1, 0).
  for (unsigned seed = 1; seed < 50; ++seed) {
    OvFoundation::Platform::crtSrand(seed);
    OvSmokeParticle reference;
    plain.generate(reference);
    OvFoundation::Platform::crtSrand(seed);
    OvFireParticle particle;
    initializer.generate(particle);
    ASSERT_NE(particle.flags & OvFireParticle::cSmokeFlag, 0u);
    expectNear(particle.position, OvVec3<double>(0, 3.0, 0));
    // The product is formed in double and rounded to float once; repeating that here allows an
    // exact comparison.
    EXPECT_EQ(particle.size, float(double(reference.size) * 2.5));
    EXPECT_EQ(particle.life, reference.life);
  }
}

TEST(OvParticleInitializerTest, ConeAndPlacersKeepTheirShapes)
{
  OvDraws warm(9);
  // With a deviation of 0, theta is 0 for every draw and only the axis itself can come out.
  OvDirectionCone straight(OvVec3<double>(1, 0, 0), 0.0);
  OvDirectionCone wide(OvVec3<double>(0, 1, 0), 0.39269908169872414);
  OvDiscPlacer disc(OvVec3<double>(1, 1, 1), OvVec3<double>(0, 0, 1), 2.0);
  OvCloudPlacer cloud(OvVec3<double>(0, 0, 0), OvVec3<double>(0, 1, 0), 1.0, 3.0);
  for (int i = 0; i < 500; ++i) {
    OvVec3<double> d;
    straight.generate(d);
    expectNear(d, OvVec3<double>(1, 0, 0));
    wide.generate(d);
    EXPECT_NEAR(d.getLength(), 1.0, 1e-6);
    // For a unit direction, y is the cosine of its angle to the axis, so staying inside the cone
    // means at least cos(pi / 8), about 0.924. The tolerance is wider than for the placers because
    // the angles are floats.
    EXPECT_GE(d.y, std::cos(0.39269908169872414) - 1e-6);
    OvVec3<double> p;
    disc.generate(p);
    EXPECT_NEAR(p.z, 1.0, 1e-12);
    EXPECT_LE((p - OvVec3<double>(1, 1, 1)).getLength(), 2.0 + 1e-12);
    cloud.generate(p);
    EXPECT_GE(p.y, -1e-12);
    EXPECT_LE(p.y, 3.0 + 1e-12);
    // The cloud fills a cylinder standing on its centre: the distance from the normal is bounded
    // by the radius, the height by 0 and the width of 3.
    EXPECT_LE(std::hypot(p.x, p.z), 1.0 + 1e-12);
  }
}

// An axis or a normal names a direction whatever its length: one too short or too long to
// square in double precision turns the cone and the disc as its unit vector does.
TEST(OvParticleInitializerTest, AxesOfAnyLengthTurnAsTheirDirection)
{
  struct Case
  {
    const char* name;
    OvVec3<double> axis;
    OvVec3<double> unit;
  };
  const double h = std::sqrt(0.5);
  // Squaring 1e-200 or 1e-170 gives 0 and squaring 1e300 gives infinity, so a plain length would
  // be useless. 1e-160 squares to about 1e-320, a subnormal number with few digits left.
  const std::vector<Case> cases = {{"Unit", {0, 0, 1}, {0, 0, 1}},
                                   {"Ordinary", {3, 0, 4}, {0.6, 0, 0.8}},
                                   {"Tiny", {1e-200, 0, 0}, {1, 0, 0}},
                                   {"TinyDiagonal", {1e-170, 1e-170, 0}, {h, h, 0}},
                                   {"BelowTheNormalRange", {0, -1e-160, 0}, {0, -1, 0}},
                                   {"Huge", {1e300, 1e300, 0}, {h, h, 0}},
                                   {"Largest", {0, 0, -1.7e308}, {0, 0, -1}}};
  OvDraws warm(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDirectionCone straight(c.axis, 0.0);
    expectNear(straight.getAxis(), c.unit);
    OvDirectionCone wide(OvVec3<double>(0, 1, 0), 0.3);
    // The axis comes in through a setter here and through the constructor for the straight cone,
    // so both ways are covered; disc and cloud do the same for the normal.
    wide.setAxis(c.axis);
    OvDiscPlacer disc(OvVec3<double>(0, 0, 0), c.axis, 2.0);
    OvCloudPlacer cloud(OvVec3<double>(0, 0, 0), OvVec3<double>(0, 1, 0), 1.0, 3.0);
    cloud.setNormal(c.axis);
    for (int i = 0; i < 200; ++i) {
      OvVec3<double> d;
      straight.generate(d);
      expectNear(d, c.unit);
      wide.generate(d);
      EXPECT_NEAR(d.getLength(), 1.0, 1e-6);
      EXPECT_GE(d.dot(c.unit), std::cos(0.3) - 1e-6);
      OvVec3<double> p;
      disc.generate(p);
      EXPECT_NEAR(p.dot(c.unit), 0.0, 1e-12);
      EXPECT_LE(p.getLength(), 2.0 + 1e-12);
      cloud.generate(p);
      // Splits the point into its height along the normal and the rest, which lies in the disc's
      // plane, so the cylinder can be checked for any orientation.
      const double along = p.dot(c.unit);
      EXPECT_GE(along, -1e-12);
      EXPECT_LE(along, 3.0 + 1e-12);
      EXPECT_LE((p - c.unit * along).getLength(), 1.0 + 1e-12);
    }
  }
}

// A placer of no extent starts every particle at its one point, and ranges of no extent give
// their one value: an emitter shrunk to a point keeps its particles there, whatever the
// normal it was given.
TEST(OvParticleInitializerTest, PlacersAndRangesWithoutExtentGiveTheirOneValue)
{
  OvDraws warm(5);
  const OvVec3<double> centre(1, -2, 3);
  struct Case
  {
    const char* name;
    std::function<void(OvVec3<double>&)> place;
    OvVec3<double> expected;
  };
  const std::vector<Case> cases = {
      {"disc of radius 0", [&](OvVec3<double>& p) { OvDiscPlacer(centre, OvVec3<double>(0, 0, 1), 0.0).generate(p); },
       centre},
      {"disc of radius 0, turned",
       [&](OvVec3<double>& p) { OvDiscPlacer(centre, OvVec3<double>(1, 1, 0), 0.0).generate(p); }, centre},
      {"disc of radius 0 without a normal",
       [&](OvVec3<double>& p) { OvDiscPlacer(centre, OvVec3<double>(0, 0, 0), 0.0).generate(p); }, centre},
      {"cloud of radius and width 0",
       [&](OvVec3<double>& p) { OvCloudPlacer(centre, OvVec3<double>(0, 1, 0), 0.0, 0.0).generate(p); }, centre},
      {"sphere of radius 0",
       [](OvVec3<double>& p) {
         OvSpherePlacer sphere;
         sphere.setRadius(0.0);
         sphere.generate(p);
       },
       OvVec3<double>(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 50; ++i) {
      // Starts away from every expected point, so a placer that wrote nothing would fail. A NaN
      // from the zero normal would fail as well, since it is never within a tolerance.
      OvVec3<double> p(7, 7, 7);
      c.place(p);
      expectNear(p, c.expected);
    }
  }

  OvStdParticleInitializer standard;
  standard.editPlacer() = OvDiscPlacer(centre, OvVec3<double>(0, 1, 0), 0.0);
  // Low and high are equal, so low + draw * 0 returns the bound exactly and life and size can be
  // compared without tolerance.
  standard.mLifeRange = OvParticleRange(2.5f, 2.5f);
  standard.mSizeRange = OvParticleRange(0.0f, 0.0f);
  standard.mSpeedRange = OvParticleRange(0.0f, 0.0f);
  for (int i = 0; i < 50; ++i) {
    OvStdParticle particle;
    // An old age must be reset by generate, otherwise a reused particle would start its new life
    // already aged.
    particle.age = 9.0f;
    standard.generate(particle);
    expectNear(particle.position, centre);
    expectNear(particle.velocity, OvVec3<double>(0, 0, 0));
    EXPECT_EQ(particle.life, 2.5f);
    EXPECT_EQ(particle.size, 0.0f);
    EXPECT_EQ(particle.age, 0.0f);
  }
}
