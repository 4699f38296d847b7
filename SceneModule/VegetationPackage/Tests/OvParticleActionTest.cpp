/*
 * Steps single particles by hand with chosen time steps and compares age, colour, size, velocity
 * and position with values computed in the tests. Two builders prepare a smoke or a standard
 * particle, and the tests pass it to the gas, smoke or standard action, often several times in a
 * row. Everything that changes during a flight lives in the particle, so expected values build up
 * from step to step, while the action only holds settings such as wind, force and colours.
 */
#include "VegetationPackage/OvParticleAction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace OvScene;
using OvFoundation::OvColor;
using OvFoundation::OvVec3;

namespace {

OvSmokeParticle smokeParticle(float fadeIn, float life)
{
  OvSmokeParticle particle;
  particle.position = OvVec3<double>(1, 2, 3);
  // The gas action rebuilds velocity from initialVelocity, so initialVelocity is what carries the
  // upward speed of 1 through later steps.
  particle.initialVelocity = particle.velocity = OvVec3<double>(0, 1, 0);
  particle.fadeInTime = fadeIn;
  particle.life = life;
  particle.age = 0.0f;
  particle.size = 0.0f;
  particle.targetSize = 2.0f;
  particle.windFactor = 1.0f;
  return particle;
}

// Position and velocity keep their defaults; the test of the default force counts on both being
// zero.
OvStdParticle stdParticle(float life)
{
  OvStdParticle particle;
  particle.life = life;
  particle.age = 0.0f;
  particle.size = 1.0f;
  return particle;
}

} // namespace

// Fade-in 2, life 4: half faded in and unmoved at age 1, half faded out at age 4, both for
// the gas and the smoke action.
TEST(OvParticleActionTest, FadeInThenFadeOut)
{
  struct Step
  {
    float dt;
    float age;
    float alpha;
    bool moved;
  };
  // The fade-out is spread over the life, counted from the end of the fade-in: at age 4 alpha is 1
  // - (4 - 2) / 4 = 0.5. The step that ends exactly at age 2 still leaves the particle in place,
  // so only the third one moves it.
  const std::vector<Step> steps = {{1.0f, 1.0f, 0.5f, false}, {1.0f, 2.0f, 1.0f, false}, {2.0f, 4.0f, 0.5f, true}};
  for (bool gas : {true, false}) {
    SCOPED_TRACE(gas ? "gas" : "smoke");
    OvSmokeParticle particle = smokeParticle(2.0f, 4.0f);
    const OvVec3<double> start = particle.position;
    for (const Step& step : steps) {
      // A fresh action serves each step, so nothing can be carried from one step to the next
      // except in the particle.
      if (gas)
        OvGasParticleAction().apply(particle, step.dt);
      else
        OvSmokeParticleAction().apply(particle, step.dt);
      EXPECT_EQ(particle.age, step.age);
      EXPECT_FLOAT_EQ(particle.color.alpha, step.alpha);
      EXPECT_EQ(particle.position != start, step.moved) << step.age;
    }
    // 2 s after the fade-in at 1 unit per second.
    EXPECT_EQ(particle.position, start + OvVec3<double>(0, 2, 0));
    EXPECT_TRUE(particle.isAlive());
    (gas ? static_cast<void>(OvGasParticleAction().apply(particle, 2.0f))
         : static_cast<void>(OvSmokeParticleAction().apply(particle, 2.0f)));
    // Life does not include the fade-in: the particle dies at age 2 + 4 = 6, which this last step
    // reaches.
    EXPECT_FALSE(particle.isAlive());
  }
}

// While fading in, the size is targetSize * age / fadeInTime: 2 * 0.5 / 2 = 0.5, then 2 * 1.5 / 2
// = 1.5. The third step ends at age 2.5, past the fade-in, and leaves the size as the last growing
// step set it, so the cloud stays at 1.5 and is not raised to 2.
TEST(OvParticleActionTest, CloudsGrowDuringTheFadeInAndKeepTheirSize)
{
  OvSmokeParticle particle = smokeParticle(2.0f, 4.0f);
  const OvSmokeParticleAction action;
  action.apply(particle, 0.5f);
  EXPECT_FLOAT_EQ(particle.size, 0.5f);
  action.apply(particle, 1.0f);
  EXPECT_FLOAT_EQ(particle.size, 1.5f);
  action.apply(particle, 1.0f);
  EXPECT_FLOAT_EQ(particle.size, 1.5f);
}

// No fade-in time: faded in at once, alpha 1 and a cloud at its target size, not 0 / 0.
TEST(OvParticleActionTest, NoFadeInCountsAsFadedIn)
{
  OvSmokeParticle gas = smokeParticle(0.0f, 4.0f);
  OvGasParticleAction().apply(gas, 0.0f);
  EXPECT_EQ(gas.color.alpha, 1.0f);
  OvSmokeParticle cloud = smokeParticle(0.0f, 4.0f);
  OvSmokeParticleAction().apply(cloud, 0.0f);
  EXPECT_EQ(cloud.color.alpha, 1.0f);
  EXPECT_EQ(cloud.size, cloud.targetSize);
  // Later steps fade out as usual.
  OvGasParticleAction().apply(gas, 1.0f);
  // 1 - 1 / 4: without a fade-in the whole age counts against the life.
  EXPECT_FLOAT_EQ(gas.color.alpha, 0.75f);
}

// Each step sets velocity to initialVelocity + wind * windFactor. Adding the wind to the previous
// velocity instead would give the smoke (2, 1, 0) after two steps. Both steps end after the
// fade-in of 0.5, and the first one moves the particle by its full second although it began inside
// the fade-in.
TEST(OvParticleActionTest, WindBendsByTheWindFactorWithoutAccumulating)
{
  OvGasParticleAction action;
  action.mWind = OvVec3<double>(1, 0, 0);
  OvSmokeParticle smoke = smokeParticle(0.5f, 10.0f);
  OvSmokeParticle flame = smoke;
  flame.windFactor = 0.3f;
  for (OvSmokeParticle* particle : {&smoke, &flame}) {
    action.apply(*particle, 1.0f);
    action.apply(*particle, 1.0f);
  }
  EXPECT_EQ(smoke.velocity, OvVec3<double>(1, 1, 0));
  // 0.3f widened to double is about 1.2e-8 away from 0.3, hence a tolerance and no exact
  // comparison.
  EXPECT_NEAR(flame.velocity.x, 0.3, 1e-7);
  EXPECT_NEAR(smoke.position.x, 1.0 + 2.0, 1e-12);
  EXPECT_NEAR(flame.position.x, 1.0 + 0.6, 1e-6);
}

TEST(OvParticleActionTest, StandardParticlesFallUnderTheDefaultForce)
{
  const OvStdParticleAction action;
  OvStdParticle particle = stdParticle(10.0f);
  action.apply(particle, 1.0f);
  EXPECT_EQ(particle.velocity, OvVec3<double>(0, -5, 0));
  // The position already uses the new speed; moving with the old one would leave the particle at
  // the origin for this step.
  EXPECT_EQ(particle.position, OvVec3<double>(0, -5, 0));
  EXPECT_EQ(particle.age, 1.0f);
  EXPECT_EQ(particle.size, 1.0f);

  OvStdParticleAction shrinking;
  shrinking.mSizeSlope = -1.0f;
  OvStdParticle small = stdParticle(10.0f);
  shrinking.apply(small, 1.5f);
  // 1 - 1 * 1.5: the size is not held at zero, so a shrinking particle can reach a negative size.
  EXPECT_EQ(small.size, -0.5f);
}

// Several steps in a row, against the closed forms: a standard particle under a constant
// force gains n·f·dt of speed and n·dt·v0 + f·dt²·n(n+1)/2 of way (each step moves with the
// speed it has just reached); a gas particle rests through its fade-in and then moves with
// its initial speed plus the wind of each step.
TEST(OvParticleActionTest, StepsAddUpOverAFlight)
{
  const OvVec3<double> v0(1, 0, -2);
  const OvVec3<double> p0(3, 4, 5);
  const OvVec3<double> force(1, -2, 0.5);
  const OvColor red(1, 0, 0, 1), blue(0, 0, 1, 0);
  const struct
  {
    // Each flight lasts one second, and its dt is a power of two, so the ages add up to 1 without
    // rounding.
    const char* name;
    float dt;
    int steps;
  } flights[] = {{"four quarters", 0.25f, 4}, {"eight eighths", 0.125f, 8}, {"two halves", 0.5f, 2}};
  for (const auto& flight : flights) {
    SCOPED_TRACE(flight.name);
    OvStdParticleAction action;
    action.mForce = OvFoundation::OvVec3<float>(1.0f, -2.0f, 0.5f);
    action.mColors = {red, blue};
    action.mSizeSlope = 0.5f;
    OvStdParticle particle = stdParticle(4.0f);
    particle.position = p0;
    particle.velocity = v0;
    for (int i = 0; i < flight.steps; ++i)
      action.apply(particle, flight.dt);
    const double n = flight.steps;
    const double dt = flight.dt;
    const OvVec3<double> velocity = v0 + force * (n * dt);
    // The way depends on the step length, not just on the time flown: the factor of the force is
    // 0.625 for four quarters, 0.5625 for eight eighths and 0.75 for two halves.
    const OvVec3<double> position = p0 + v0 * (n * dt) + force * (dt * dt * n * (n + 1) / 2);
    for (unsigned c = 0; c < 3; ++c) {
      EXPECT_NEAR(particle.velocity[c], velocity[c], 1e-12) << c;
      EXPECT_NEAR(particle.position[c], position[c], 1e-12) << c;
    }
    // One second of a four-second life: a quarter of the way from red to blue.
    EXPECT_FLOAT_EQ(particle.age, 1.0f);
    // The colour is taken at the age after the step; at the age before it, four quarters would end
    // at 1 - 0.75 / 4 = 0.8125.
    EXPECT_NEAR(particle.color.red, 0.75f, 1e-6);
    EXPECT_NEAR(particle.color.blue, 0.25f, 1e-6);
    EXPECT_NEAR(particle.color.alpha, 0.75f, 1e-6);
    EXPECT_FLOAT_EQ(particle.size, 1.5f);
  }

  OvGasParticleAction gas;
  OvSmokeParticle particle = smokeParticle(0.5f, 4.0f);
  particle.initialVelocity = particle.velocity = v0;
  particle.windFactor = 0.5f;
  // The rows build on one another because a single particle flies through all of them. In the
  // second, the velocity is (1 + 0.5 * 4, 0, -2) = (3, 0, -2), which over half a second adds (1.5,
  // 0, -1); the third has a new wind and keeps nothing of the old one.
  const struct
  {
    OvVec3<double> wind;
    OvVec3<double> position;
    float alpha;
  } steps[] = {
      {{4, 0, 0}, {1, 2, 3}, 1.0f},
      {{4, 0, 0}, {1 + 0.5 * (1 + 2), 2, 3 - 1}, 0.875f},
      {{0, 2, 0}, {1 + 0.5 * (1 + 2) + 0.5, 2 + 0.5, 3 - 2}, 0.75f},
      {{0, 0, 0}, {1 + 0.5 * (1 + 2) + 1, 2 + 0.5, 3 - 3}, 0.625f},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.alpha);
    gas.mWind = step.wind;
    gas.apply(particle, 0.5f);
    for (unsigned c = 0; c < 3; ++c)
      EXPECT_NEAR(particle.position[c], step.position[c], 1e-12) << c;
    EXPECT_FLOAT_EQ(particle.color.alpha, step.alpha);
  }
}

// The colour list over the life, and lists too short to interpolate.
TEST(OvParticleActionTest, ColourRunsThroughTheList)
{
  const OvColor red(1, 0, 0, 1), green(0, 1, 0, 0.5f), blue(0, 0, 1, 0);
  struct Case
  {
    const char* name;
    std::vector<OvColor> colors;
    float life;
    float age;
    OvColor expected;
  };
  // Matches no colour used in the lists, so a particle left untouched can be told from one that
  // was written.
  const OvColor kept(0.25f, 0.25f, 0.25f, 0.25f);
  // A list of n colours is split into n - 1 equal stretches of the life: with three, half the life
  // falls exactly on the second. Just before death the place in the list is barely under 2, its
  // last index, and the result must still be blue within the tolerance. With a life of 0 there is
  // no fraction to compute, and the first colour is expected.
  const std::vector<Case> cases = {
      {"TwoColoursAtBirth", {red, blue}, 4.0f, 0.0f, red},
      {"TwoColoursAtAQuarter", {red, blue}, 4.0f, 1.0f, OvColor(0.75f, 0, 0.25f, 0.75f)},
      {"ThreeColoursAtHalfLife", {red, green, blue}, 4.0f, 2.0f, green},
      {"ThreeColoursJustBeforeDeath", {red, green, blue}, 1.0f, std::nextafter(1.0f, 0.0f), blue},
      {"OneColourIsTaken", {green}, 4.0f, 1.0f, green},
      {"NoColourKeepsTheParticles", {}, 4.0f, 1.0f, kept},
      {"NoLifeGivesTheFirst", {red, blue}, 0.0f, 1.0f, red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvStdParticleAction action;
    action.mColors = c.colors;
    OvStdParticle particle = stdParticle(c.life);
    particle.age = c.age;
    particle.color = kept;
    // Called without apply, so the age stays exactly as the case gives it.
    action.updateColor(particle);
    EXPECT_NEAR(particle.color.red, c.expected.red, 1e-6);
    EXPECT_NEAR(particle.color.green, c.expected.green, 1e-6);
    EXPECT_NEAR(particle.color.blue, c.expected.blue, 1e-6);
    EXPECT_NEAR(particle.color.alpha, c.expected.alpha, 1e-6);
  }
  // The default list is two opaque whites.
  const OvStdParticleAction defaults;
  ASSERT_EQ(defaults.mColors.size(), 2u);
  EXPECT_EQ(defaults.mColors[1], OvColor(1, 1, 1, 1));
  EXPECT_EQ(defaults.mForce, OvFoundation::OvVec3<float>(0, -5, 0));
}
