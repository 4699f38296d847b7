#include "VegetationPackage/OvParticleSystemNode.h"
#include "VegetationPackage/OvStandardParticleSystemNode.h"

#include "OvParticleTestSupport.h"

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvDepthFunction.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvLabelActivation.h"
#include "GraphicsPackage/OvProgramLabelState.h"
#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureBlender.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include "MathPackage/OvBox.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "PlatformLayer/OvPlatformRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace OvParticleSystemNodeTestCases {

using namespace OvScene;
using namespace OvGraphics::Testing;
using OvFoundation::OvColor;
using OvFoundation::OvVec3;
using OvScene::Testing::makeStillRedSprites;
using OvScene::Testing::readPixel;

// Destroys a node at the end of a scope.
template <class N> struct OvHeldNode
{
  explicit OvHeldNode(N* node)
    : node(node)
  {
  }
  ~OvHeldNode() { node->destroy(); }
  N* operator->() const { return node; }
  N* node;
};

// A standard node whose particles live 100 s: none dies during a test.
OvStdParticleSystemNode* longLivedNode()
{
  OvStdParticleSystemNode* node = OvStdParticleSystemNode::create();
  node->editInitializer().mLifeRange = OvParticleRange(100.0f, 100.0f);
  return node;
}

TEST(OvParticleSystemNodeTest, StartsWithItsDefaults)
{
  OvHeldNode<OvStdParticleSystemNode> node(OvStdParticleSystemNode::create());
  EXPECT_EQ(node->getEmissionRate(), 50.0f);
  EXPECT_EQ(node->getEmissionDuration(), -1.0f);
  EXPECT_EQ(node->getInitialNumberOfParticles(), 0u);
  EXPECT_FALSE(node->isRestoreOnDeath());
  EXPECT_EQ(node->getMaxNbParticles(), 100000u);
  EXPECT_TRUE(node->isUpdatable());
  EXPECT_TRUE(node->getLocalBound().isInfinite());
  ASSERT_NE(node->getCommand(), nullptr);
  EXPECT_EQ(node->getCommand()->getSortPath()->getName(), "BackToFront");
  EXPECT_EQ(node->clone(true), nullptr);

  // The shader: depth tested without writing, blended by alpha with the alpha accumulated,
  // one white texture unit.
  const OvGraphics::OvShader* shader = node->getShader();
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->getDepthFunction().getFunction(), OvGraphics::OvDepthFunction::eLess);
  EXPECT_FALSE(shader->getDepthFunction().getWritingMask());
  EXPECT_EQ(shader->getDepthFunctionActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(shader->getBlendFunctionActivation(), OvFoundation::eEnabled);
  const OvGraphics::OvBlendFunction& blend = shader->getBlendFunction();
  EXPECT_EQ(blend.getSource(), OvGraphics::OvBlendFunction::eSrcAlpha);
  EXPECT_EQ(blend.getDestination(), OvGraphics::OvBlendFunction::eInvSrcAlpha);
  EXPECT_TRUE(blend.isSeparateBlending());
  EXPECT_EQ(blend.getSeparateAlphaSource(), OvGraphics::OvBlendFunction::eOne);
  EXPECT_EQ(blend.getSeparateAlphaDestination(), OvGraphics::OvBlendFunction::eOne);
  ASSERT_EQ(shader->getNbTextureUnitStates(), 1u);
  EXPECT_EQ(shader->getTextureUnitState(0)->getTextureSemantic(), 1u);
  EXPECT_EQ(shader->getTextureUnitState(0)->getTexture(), OvGraphics::OvTexture::msWhite);

  // The shared particle activation: not in the shadow label's passes, and not replaceable.
  EXPECT_TRUE(node->isLabelActivation(OvGraphics::OvProgramLabelManager::cDefaultLabelId));
  EXPECT_TRUE(node->isLabelActivation(OvGraphics::OvProgramLabelManager::cParticleLabelId));
  EXPECT_FALSE(node->isLabelActivation(OvGraphics::OvProgramLabelManager::cShadowLabelId));
  node->setLabelActivation(OvGraphics::OvLabelActivation::msNoShadowLabelActivation);
  EXPECT_EQ(node->getLabelActivation(), OvGraphics::OvLabelActivation::msParticleLabelActivation);
}

// Emission from the rate with the remainder carried over: 12.5 then 13.0 then 12.5.
// A texture goes into the first texture unit of the node's shader: the one the node starts
// with, or, on a replacing shader without any, a unit made for it that modulates the vertex
// colour and alpha by the texture's. Without a shader there is nothing to take it.
TEST(OvParticleSystemNodeTest, ATextureFindsOrMakesTheFirstUnit)
{
  OvHeldNode<OvStdParticleSystemNode> node(OvStdParticleSystemNode::create());
  node->setTexture(OvGraphics::OvTexture::msRGB);
  ASSERT_EQ(node->getShader()->getNbTextureUnitStates(), 1u);
  EXPECT_EQ(node->getShader()->getTextureUnitState(0)->getTexture(), OvGraphics::OvTexture::msRGB);

  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvShader> bare(OvGraphics::OvShader::create());
  node->setShader(bare.get());
  node->setTexture(OvGraphics::OvTexture::msRGB);
  ASSERT_EQ(bare->getNbTextureUnitStates(), 1u);
  const OvGraphics::OvTextureUnitState* unit = bare->getTextureUnitState(0);
  EXPECT_EQ(unit->getTexture(), OvGraphics::OvTexture::msRGB);
  EXPECT_EQ(unit->getTextureSemantic(), 1u);
  EXPECT_EQ(unit->getTextureChannel(), 0);
  EXPECT_EQ(unit->getTextureBlenderActivation(), OvFoundation::eEnabled);
  const OvGraphics::OvTextureBlender& blender = unit->getTextureBlender();
  EXPECT_EQ(blender.getColorOperation(), OvGraphics::OvTextureBlender::eModulate);
  EXPECT_EQ(blender.getFirstColorArgument(), OvGraphics::OvTextureBlender::eTexture);
  EXPECT_EQ(blender.getSecondColorArgument(), OvGraphics::OvTextureBlender::ePrevious);
  EXPECT_EQ(blender.getAlphaOperation(), OvGraphics::OvTextureBlender::eModulate);
  EXPECT_EQ(blender.getFirstAlphaArgument(), OvGraphics::OvTextureBlender::eTexture);
  EXPECT_EQ(blender.getSecondAlphaArgument(), OvGraphics::OvTextureBlender::ePrevious);
  // A second texture replaces the first in the same unit.
  node->setTexture(OvGraphics::OvTexture::msWhite);
  ASSERT_EQ(bare->getNbTextureUnitStates(), 1u);
  EXPECT_EQ(bare->getTextureUnitState(0)->getTexture(), OvGraphics::OvTexture::msWhite);

  node->setShader(nullptr);
  EXPECT_EQ(node->getShader(), nullptr);
  node->setTexture(OvGraphics::OvTexture::msRGB);
  EXPECT_EQ(node->getShader(), nullptr);
}

template <class P> bool isFiniteParticle(const P& particle)
{
  return std::isfinite(particle.position.x) && std::isfinite(particle.position.y) &&
         std::isfinite(particle.position.z) && std::isfinite(particle.color.red) &&
         std::isfinite(particle.color.alpha) && std::isfinite(particle.size) && std::isfinite(particle.age);
}

TEST(OvParticleSystemNodeTest, EmitsFromTheRateWithTheRemainderCarried)
{
  OvHeldNode<OvStdParticleSystemNode> node(longLivedNode());
  struct Step
  {
    double time;
    unsigned emitted;
  };
  const std::vector<Step> steps = {{1.0, 0}, {1.25, 12}, {1.5, 13}, {1.75, 12}};
  unsigned total = 0;
  for (const Step& step : steps) {
    node->update(step.time);
    total += step.emitted;
    EXPECT_EQ(node->getNbParticles(), total) << step.time;
  }
}

TEST(OvParticleSystemNodeTest, RestartsAtTimeZeroAndWhenTimeGoesBack)
{
  struct Case
  {
    const char* name;
    std::vector<double> times;
    unsigned expected;
  };
  const std::vector<Case> cases = {
      {"FirstUpdateIsTheBurst", {3.0}, 5},
      {"TimeZeroRestarts", {1.0, 1.5, 0.0}, 5},
      {"TimeZeroAgainKeepsTheBurst", {0.0, 0.0, 0.0}, 5},
      {"GoingBackRestarts", {2.0, 2.5, 1.0}, 5},
      {"TheSameTimeAsARestartEmitsTheBurstAgain", {2.0, 2.0}, 10},
      {"EmittingAfterTheBurst", {2.0, 2.5}, 5 + 25},
      // 12.5 due at 1.25 leaves half a particle, which the restart at 0 keeps: 12.5 + 0.5 at 0.25.
      {"TheRemainderOutlivesARestart", {1.0, 1.25, 0.0, 0.25}, 5 + 13},
      // A time between the start and the previous update is a step back, not a restart: the
      // pool stays and nothing is emitted for it; the next step forward emits again.
      {"ABackStepAfterTheStartKeepsThePool", {1.0, 2.0, 1.5}, 5 + 50},
      {"ForwardAgainAfterABackStep", {1.0, 2.0, 1.5, 2.0}, 5 + 50 + 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvHeldNode<OvStdParticleSystemNode> node(longLivedNode());
    node->setInitialNumberOfParticles(5);
    for (double time : c.times)
      node->update(time);
    EXPECT_EQ(node->getNbParticles(), c.expected);
  }
}

// Scene times no step can be made of. One that is not a finite number is reported and leaves
// the system as it was, so the next update steps from the one before; one so far past the
// start that the seconds between them leave single precision restarts there, as a time before
// the start does. Every particle stays a finite, living one and the rate goes on from there.
TEST(OvParticleSystemNodeTest, TimesWithoutAStepAreRefusedOrRestart)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case
  {
    const char* name;
    bool restore;
    std::vector<double> times;
    unsigned reports;
    unsigned expected;
    float oldestAge;
  };
  // A burst of 5 at 1.0, then 50 a second.
  const std::vector<Case> cases = {
      {"NotANumber", false, {1.0, 1.5, nan, 2.0}, 1, 5 + 25 + 25, 1.0f},
      {"Infinite", false, {1.0, 1.5, inf, 2.0}, 1, 5 + 25 + 25, 1.0f},
      {"MinusInfinite", false, {1.0, 1.5, -inf, 2.0}, 1, 5 + 25 + 25, 1.0f},
      {"NeverStarted", false, {nan, 1.0, 1.5}, 1, 5 + 25, 0.5f},
      {"FarPastTheStart", false, {1.0, 1.5, 1e39, 2.0, 2.5}, 0, 5 + 25, 0.5f},
      {"FarPastTheStartRestored", true, {1.0, 1.5, 1e39, 2.0, 2.5}, 0, 5, 0.5f},
      {"InfiniteRestored", true, {1.0, 1.5, inf, 2.0}, 1, 5, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvHeldNode<OvStdParticleSystemNode> node(longLivedNode());
    node->setInitialNumberOfParticles(5);
    node->setRestoreOnDeath(c.restore);
    if (!c.restore)
      node->setEmissionRate(50.0f);
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(8);
    for (double time : c.times)
      node->update(time);
    const std::vector<std::string> labels = reports.take();
    EXPECT_EQ(labels.size(), c.reports);
    for (const std::string& label : labels)
      EXPECT_EQ(label, "OvStdParticleSystemNode::update => The scene time is not a finite number; the "
                       "particle system is left as it was");
    ASSERT_EQ(node->getNbParticles(), c.expected);
    float oldest = 0.0f;
    for (const OvStdParticle& particle : node->getParticles()) {
      ASSERT_TRUE(isFiniteParticle(particle));
      EXPECT_TRUE(particle.isAlive());
      oldest = std::max(oldest, particle.age);
    }
    EXPECT_EQ(oldest, c.oldestAge);
  }
}

TEST(OvParticleSystemNodeTest, DurationZeroEmitsTheBurstOnly)
{
  OvHeldNode<OvStdParticleSystemNode> node(longLivedNode());
  node->setInitialNumberOfParticles(7);
  node->setEmissionDuration(0.0f);
  for (double time : {1.0, 2.0, 3.0, 10.0})
    node->update(time);
  EXPECT_EQ(node->getNbParticles(), 7u);
  // A new duration restarts at the next update.
  node->setEmissionDuration(-1.0f);
  node->update(20.0);
  EXPECT_EQ(node->getNbParticles(), 7u);
  node->update(21.0);
  EXPECT_EQ(node->getNbParticles(), 57u);
}

TEST(OvParticleSystemNodeTest, RestoreOnDeathKeepsThePopulation)
{
  OvHeldNode<OvStdParticleSystemNode> node(OvStdParticleSystemNode::create());
  node->editInitializer().mLifeRange = OvParticleRange(0.5f, 1.5f);
  node->setInitialNumberOfParticles(20);
  node->setRestoreOnDeath(true);
  EXPECT_EQ(node->getEmissionRate(), 0.0f);
  for (int i = 0; i <= 40; ++i) {
    node->update(1.0 + 0.25 * i);
    ASSERT_EQ(node->getNbParticles(), 20u) << i;
    for (const OvStdParticle& particle : node->getParticles())
      ASSERT_TRUE(particle.isAlive());
  }
  // A rate makes the population grow again: the 20 due in half a second, less those that
  // took a dead particle's place.
  node->setEmissionRate(40.0f);
  node->update(11.5);
  EXPECT_GT(node->getNbParticles(), 20u);
  EXPECT_LE(node->getNbParticles(), 40u);
}

// Dead particles without pending emission are removed; the last one takes each place and is
// applied once in that update.
TEST(OvParticleSystemNodeTest, TheDeadLeaveAndTheLastTakesTheirPlace)
{
  OvHeldNode<OvStdParticleSystemNode> node(OvStdParticleSystemNode::create());
  node->editAction().mForce = OvFoundation::OvVec3<float>(0, 0, 0);
  node->setEmissionRate(0.0f);
  node->setInitialNumberOfParticles(6);
  node->update(1.0);
  ASSERT_EQ(node->getNbParticles(), 6u);
  // Lives 1, 10, 1, 10, 10, 1 (set through the records' own start).
  std::vector<OvStdParticle>& particles = const_cast<std::vector<OvStdParticle>&>(node->getParticles());
  const float lives[6] = {1, 10, 1, 10, 10, 1};
  for (int i = 0; i < 6; ++i) {
    particles[i].life = lives[i];
    particles[i].size = float(i);
  }
  node->update(3.0);
  ASSERT_EQ(node->getNbParticles(), 3u);
  std::vector<float> sizes;
  for (const OvStdParticle& particle : node->getParticles()) {
    sizes.push_back(particle.size);
    EXPECT_EQ(particle.age, 2.0f) << "applied exactly once";
  }
  EXPECT_EQ(sizes, (std::vector<float>{4, 1, 3}));
}

// Particles born at one point straight up at 2 units per second, falling under the default
// force: each update moves every particle by the step since the previous update (the
// particles born in an update stay where they were born) and ages it by that step.
TEST(OvParticleSystemNodeTest, EveryParticleFliesFromItsBirthByTheSteps)
{
  OvHeldNode<OvStdParticleSystemNode> node(longLivedNode());
  OvStdParticleInitializer& initializer = node->editInitializer();
  initializer.editPlacer().setCenter(OvVec3<double>(1, 2, 3));
  initializer.editPlacer().setRadius(0.0);
  initializer.editCone().setDeviation(0.0);
  initializer.mSpeedRange = OvParticleRange(2.0f, 2.0f);
  node->setInitialNumberOfParticles(1);
  node->setEmissionRate(4.0f);
  // Born at 1 (the burst), 1.5 (two), 2 (two) and 3 (four).
  for (double time : {1.0, 1.5, 2.0, 3.0})
    node->update(time);
  const struct
  {
    float age;
    double y;
    double vy;
  } expected[] = {
      // Steps 0.5, 0.5, 1: speeds 2 - 2.5, then - 2.5, then - 5; each step moves by its new speed.
      {2.0f, 2 - 0.25 - 1.5 - 8.0, -8.0},
      {1.5f, 2 - 0.25 - 5.5, -5.5},
      {1.5f, 2 - 0.25 - 5.5, -5.5},
      {1.0f, 2 - 3.0, -3.0},
      {1.0f, 2 - 3.0, -3.0},
      {0.0f, 2.0, 2.0},
      {0.0f, 2.0, 2.0},
      {0.0f, 2.0, 2.0},
      {0.0f, 2.0, 2.0},
  };
  const std::vector<OvStdParticle>& particles = node->getParticles();
  ASSERT_EQ(particles.size(), sizeof(expected) / sizeof(expected[0]));
  for (std::size_t i = 0; i < particles.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(particles[i].age, expected[i].age);
    EXPECT_NEAR(particles[i].position.x, 1.0, 1e-5);
    EXPECT_NEAR(particles[i].position.y, expected[i].y, 1e-5);
    EXPECT_NEAR(particles[i].position.z, 3.0, 1e-5);
    EXPECT_NEAR(particles[i].velocity.y, expected[i].vy, 1e-5);
  }
}

// One particle, born at the first update and flying straight up at 2 units per second without
// force or wind: it leaves in the very update in which its age reaches its whole life (neither
// one update early nor one late), and an update at the same time as the previous one (a step
// of zero) neither ages, moves nor emits anything.
TEST(OvParticleSystemNodeTest, ParticlesLeaveInTheUpdateTheirLifeEnds_AStepOfZeroChangesNothing)
{
  struct Step
  {
    double time;
    unsigned count;
    float age;
    double y;
  };
  // Standard: life 1, moving from birth. Smoke: fade-in 0.5 without moving, then life 1.
  const std::vector<Step> standard = {
      {1.0, 1, 0.0f, 0.0}, {1.5, 1, 0.5f, 1.0}, {1.5, 1, 0.5f, 1.0}, {1.75, 1, 0.75f, 1.5}, {2.0, 0, 0, 0}};
  const std::vector<Step> smoke = {{1.0, 1, 0.0f, 0.0}, {1.5, 1, 0.5f, 0.0},   {2.0, 1, 1.0f, 1.0},
                                   {2.0, 1, 1.0f, 1.0}, {2.25, 1, 1.25f, 1.5}, {2.5, 0, 0, 0}};
  auto run = [](auto* node, const std::vector<Step>& steps) {
    OvHeldNode<typename std::remove_pointer<decltype(node)>::type> held(node);
    auto& start = node->editInitializer();
    start.editPlacer().setCenter(OvVec3<double>(0, 0, 0));
    start.editPlacer().setRadius(0.0);
    start.editCone().setDeviation(0.0);
    start.mSpeedRange = OvParticleRange(2.0f, 2.0f);
    node->setEmissionRate(0.0f);
    node->setInitialNumberOfParticles(1);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.time);
      node->update(step.time);
      ASSERT_EQ(node->getNbParticles(), step.count);
      if (step.count == 0)
        continue;
      const auto& particle = node->getParticles()[0];
      EXPECT_EQ(particle.age, step.age);
      EXPECT_NEAR(particle.position.y, step.y, 1e-6);
      EXPECT_NEAR(particle.position.x, 0.0, 1e-9);
      EXPECT_NEAR(particle.position.z, 0.0, 1e-9);
    }
  };
  {
    SCOPED_TRACE("Standard");
    OvStdParticleSystemNode* node = OvStdParticleSystemNode::create();
    node->editInitializer().mLifeRange = OvParticleRange(1.0f, 1.0f);
    node->editAction().mForce = OvFoundation::OvVec3<float>(0, 0, 0);
    run(node, standard);
  }
  {
    SCOPED_TRACE("Smoke");
    OvBaseSmokeParticleSystemNode* node = OvBaseSmokeParticleSystemNode::create();
    node->editInitializer().mFadeInRange = OvParticleRange(0.5f, 0.5f);
    node->editInitializer().mLifeRange = OvParticleRange(1.0f, 1.0f);
    run(node, smoke);
  }
}

void giveNoLife(OvStdParticleInitializer& initializer)
{
  initializer.mLifeRange = OvParticleRange(0.0f, 0.0f);
}

template <class I> void giveNoLife(I& initializer)
{
  initializer.mFadeInRange = OvParticleRange(0.0f, 0.0f);
  initializer.mLifeRange = OvParticleRange(0.0f, 0.0f);
}

// Particles without life (and without fade-in) leave at their first step: each update shows
// only the particles it made, every one of them fresh and finite, and restore on death keeps
// the burst, for every kind of system.
TEST(OvParticleSystemNodeTest, ParticlesWithoutLifeLastOneUpdate)
{
  struct Case
  {
    const char* name;
    unsigned burst;
    bool restore;
    std::vector<unsigned> counts;
  };
  const std::vector<Case> cases = {{"emitting", 0, false, {0, 25, 25, 25}},
                                   {"a burst, then emitting", 10, false, {10, 25, 25, 25}},
                                   {"restored on death", 10, true, {10, 10, 10, 10}}};
  const double times[] = {1.0, 1.5, 2.0, 2.5};
  auto run = [&](auto* node, const Case& c) {
    OvHeldNode<typename std::remove_pointer<decltype(node)>::type> held(node);
    giveNoLife(node->editInitializer());
    node->setInitialNumberOfParticles(c.burst);
    node->setRestoreOnDeath(c.restore);
    for (size_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(times[k]);
      node->update(times[k]);
      ASSERT_EQ(node->getNbParticles(), c.counts[k]);
      for (const auto& particle : node->getParticles()) {
        EXPECT_EQ(particle.age, 0.0f);
        EXPECT_TRUE(isFiniteParticle(particle));
      }
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("standard");
      run(OvStdParticleSystemNode::create(), c);
    }
    {
      SCOPED_TRACE("fire");
      run(OvBaseFireParticleSystemNode::create(), c);
    }
    {
      SCOPED_TRACE("fire zone");
      run(OvBaseFireZoneParticleSystemNode::create(), c);
    }
    {
      SCOPED_TRACE("cloud");
      run(OvBaseCloudParticleSystemNode::create(), c);
    }
    {
      SCOPED_TRACE("smoke");
      run(OvBaseSmokeParticleSystemNode::create(), c);
    }
  }
}

TEST(OvParticleSystemNodeTest, ALongPauseFillsThePoolOnlyToItsLimit)
{
  OvHeldNode<OvStdParticleSystemNode> node(longLivedNode());
  node->update(1.0);
  node->update(1.0 + 1e6);
  EXPECT_EQ(node->getNbParticles(), 100000u);
  node->setMaxNbParticles(10);
  OvHeldNode<OvStdParticleSystemNode> small(longLivedNode());
  small->setMaxNbParticles(10);
  small->setInitialNumberOfParticles(50);
  small->update(1.0);
  EXPECT_EQ(small->getNbParticles(), 10u);
  small->update(100.0);
  EXPECT_EQ(small->getNbParticles(), 10u);
}

// Rates no count can hold: as many particles as the pool takes, or none for a rate that is no
// number.
TEST(OvParticleSystemNodeTest, RatesOutOfMeasureStayWithinThePool)
{
  struct Case
  {
    const char* name;
    float rate;
    unsigned expected;
  };
  const std::vector<Case> cases = {{"Huge", 1e30f, 1000},
                                   {"Infinite", std::numeric_limits<float>::infinity(), 0},
                                   {"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0},
                                   {"HugeNegative", -1e30f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvHeldNode<OvStdParticleSystemNode> node(longLivedNode());
    node->setMaxNbParticles(1000);
    node->setEmissionRate(c.rate);
    node->update(1.0);
    node->update(2.0);
    EXPECT_EQ(node->getNbParticles(), c.expected);
    // The next updates go on from a clean remainder.
    node->setEmissionRate(10.0f);
    node->update(3.0);
    EXPECT_EQ(node->getNbParticles(), std::min(1000u, c.expected + 10u));
  }
}

TEST(OvParticleSystemNodeTest, AFixedBoundNoLongerFollowsTheParticles)
{
  OvHeldNode<OvStdParticleSystemNode> node(OvStdParticleSystemNode::create());
  EXPECT_TRUE(node->getBound().isInfinite());
  // Centred at the origin, 2 wide.
  node->setBound(OvFoundation::OvBox<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(2, 2, 2)));
  node->update(1.0);
  node->update(5.0);
  EXPECT_EQ(node->getBound().getMinimum(), OvVec3<double>(-1, -1, -1));
  EXPECT_EQ(node->getBound().getMaximum(), OvVec3<double>(1, 1, 1));
}

TEST(OvParticleSystemNodeTest, TheFiveInstancesAreMadeByName)
{
  const OvFoundation::OvType* root = OvFoundation::OvType::getType("OvParticleSystemNodeInterface");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getParent()->getName(), "OvNode");
  EXPECT_EQ(root->getObjectFactoryMethod(), nullptr);
  for (const char* name :
       {"OvBaseFireParticleSystemNode", "OvBaseFireZoneParticleSystemNode", "OvBaseCloudParticleSystemNode",
        "OvBaseSmokeParticleSystemNode", "OvStdParticleSystemNode"}) {
    SCOPED_TRACE(name);
    const OvFoundation::OvType* type = OvFoundation::OvType::getType(name);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->getParent(), root);
    EXPECT_EQ(type->getVersion(), 0);
    OvFoundation::OvType::OvNamedMethodVector constructors;
    ASSERT_EQ(type->getConstructors(constructors), 1u);
    EXPECT_EQ(constructors[0].first, "create");
    OvFoundation::OvObject* made = OvFoundation::OvObject::create(name);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getObjectType().getName(), name);
    OvParticleSystemNodeInterface* node = OvParticleSystemNodeInterface::cast(made);
    ASSERT_NE(node, nullptr);
    node->update(1.0);
    node->update(2.0);
    EXPECT_TRUE(node->getBound().isInfinite());
    made->destroy();
  }
  OvFoundation::OvObject* smoke = OvFoundation::OvObject::create("OvBaseSmokeParticleSystemNode");
  ASSERT_NE(OvBaseSmokeParticleSystemNode::cast(smoke), nullptr);
  OvBaseSmokeParticleSystemNode::cast(smoke)->update(1.0);
  OvBaseSmokeParticleSystemNode::cast(smoke)->update(2.0);
  EXPECT_EQ(OvBaseSmokeParticleSystemNode::cast(smoke)->getNbParticles(), 50u);
  smoke->destroy();
}

// A standard node drawn through a pipe on Mesa: its red sprite in the middle of the frame.
TEST(OvParticleSystemNodeRenderTest, StandardSpritesAreReadBack)
{
  OvClipSpacePipe drawing(32);
  ASSERT_TRUE(drawing.ready());
  {
    OvHeldNode<OvStdParticleSystemNode> node(OvStdParticleSystemNode::create());
    makeStillRedSprites(*node.node, 0.25f);

    OvNodeRendererContext context;
    context.setGraphicsPipe(drawing.pipe());
    drawing.startFrame();
    node->render(context);
    drawing.pipe()->flush();
    const auto middle = readPixel(16, 16);
    EXPECT_EQ(middle[0], 255);
    EXPECT_EQ(middle[1], 0);
    EXPECT_EQ(readPixel(3, 3)[0], 0);
    EXPECT_EQ(readPixel(16, 28)[0], 0);

    // Disabled, nothing is pushed.
    node->setEnabled(false);
    drawing.device().clear();
    node->render(context);
    drawing.pipe()->flush();
    EXPECT_EQ(readPixel(16, 16)[0], 0);
    context.setGraphicsPipe(nullptr);
  }
}

// A node that ends, or whose command is replaced, after its render and before the pipe's flush
// leaves nothing behind in the pipe: the flush draws none of its sprites and reaches no
// command that has ended.
TEST(OvParticleSystemNodeRenderTest, ACommandEndedBeforeTheFlushIsNotDrawn)
{
  OvClipSpacePipe drawing(32);
  ASSERT_TRUE(drawing.ready());
  struct Case
  {
    const char* name;
    bool ended;
  };
  for (const Case& c : {Case{"Ended", true}, Case{"CommandReplaced", false}}) {
    SCOPED_TRACE(c.name);
    OvStdParticleSystemNode* node = OvStdParticleSystemNode::create();
    makeStillRedSprites(*node, 0.25f);

    OvNodeRendererContext context;
    context.setGraphicsPipe(drawing.pipe());
    drawing.startFrame();
    node->render(context);
    drawing.pipe()->flush();
    EXPECT_EQ(readPixel(16, 16)[0], 255);

    drawing.device().clear();
    node->render(context);
    if (c.ended) {
      node->destroy();
      node = nullptr;
    } else {
      node->setCommand(new OvSpriteParticleSystemCommand<OvStdParticle>);
    }
    drawing.pipe()->flush();
    EXPECT_EQ(readPixel(16, 16)[0], 0);
    context.setGraphicsPipe(nullptr);
    if (node != nullptr)
      node->destroy();
  }
}

// A white particle of a standard node under a moved and doubled transform node of a real scene, drawn
// through a camera 5 units out on +z (1 radian, 64 pixels: 32 / (5 tan 0.5) pixels a unit at
// the origin's depth) over a blue background. Born at (0.25, 0, 0) with size 0.25 in the
// node's units, it shows at 1 + 2 * 0.25 = 1.5 across with a half edge of 2 * 0.25 = 0.5;
// when the parent moves, the sprite goes with it and its bound follows, so it is not culled.
class OvParticleSystemFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(64, 8));
    mScene = OvSceneNode::create();
    mParent = OvTransformNode::create();
    mParent->setPosition(OvVec3<double>(1, 0, 0));
    mParent->setScale(OvVec3<double>(2, 2, 2));
    ASSERT_TRUE(mScene->insertChild(mParent, 0));
    OvStandardParticleSystemNode* node = OvStandardParticleSystemNode::create();
    node->setEmitterCenter(OvVec3<double>(0.25, 0, 0));
    node->setEmitterRadius(0.0);
    node->setSpeedRange(OvFoundation::OvVec2<float>(0.0f, 0.0f));
    node->setSizeRange(OvFoundation::OvVec2<float>(0.25f, 0.25f));
    node->setLifeRange(OvFoundation::OvVec2<float>(100.0f, 100.0f));
    node->setForce(OvFoundation::OvVec3<float>(0, 0, 0));
    node->setStartColor(OvColor(1, 1, 1, 1));
    node->setEndColor(OvColor(1, 1, 1, 1));
    node->setEmissionRate(0.0f);
    node->setInitialNumberOfParticles(1);
    // Born at the first update with the starting alpha 0, it takes its colour at the next.
    node->update(1.0);
    node->update(1.5);
    mNode = node;
    ASSERT_TRUE(mParent->insertChild(node, 0));
    ASSERT_NO_FATAL_FAILURE(insertFrontCamera(1));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  // The pixel column of a place across at the origin's depth.
  static double column(double x) { return 32.0 + x * 32.0 / (5.0 * std::tan(0.5)); }
  bool lit(int x, int y)
  {
    const std::array<int, 4> p = pixel(x, y);
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
  }
  OvTransformNode* mParent = nullptr;
  OvStandardParticleSystemNode* mNode = nullptr;
};

// The sprite drawn frame after frame while its colour list is edited down to one colour and to
// none and built up again, and while the system restarts: each frame shows the colour the
// particle has at that update, a restarted particle only from its first step on, and a
// restart without a burst nothing.
TEST_F(OvParticleSystemFrameTest, EditedColoursAndRestartsShowInTheNextFrame)
{
  const std::array<int, 4> background{0, 0, 255, 255};
  const std::array<int, 4> white{255, 255, 255, 255};
  const std::array<int, 4> red{255, 0, 0, 255};
  const std::array<int, 4> green{0, 255, 0, 255};
  const OvColor cRed(1, 0, 0, 1);
  const OvColor cGreen(0, 1, 0, 1);
  struct Step
  {
    const char* name;
    std::function<void(OvStandardParticleSystemNode&)> change;
    std::array<int, 4> expected;
  };
  const std::vector<Step> steps = {
      {"as made", [](OvStandardParticleSystemNode&) {}, white},
      {"both colours red",
       [&](OvStandardParticleSystemNode& n) {
         n.setStartColor(cRed);
         n.setEndColor(cRed);
         n.update(2.0);
       },
       red},
      {"one colour left",
       [](OvStandardParticleSystemNode& n) {
         n.removeColorByIndex(0xFFFFFFFFu);
         n.update(2.5);
       },
       red},
      {"no colour left",
       [](OvStandardParticleSystemNode& n) {
         n.removeColorByIndex(0);
         n.update(3.0);
       },
       red},
      {"two green colours inserted",
       [&](OvStandardParticleSystemNode& n) {
         n.insertColor(cGreen, 0);
         n.insertColor(cGreen, 5);
         n.update(3.5);
       },
       green},
      {"time going back restarts", [](OvStandardParticleSystemNode& n) { n.update(0.5); }, background},
      {"the new particle's first step", [](OvStandardParticleSystemNode& n) { n.update(1.0); }, green},
      {"a restart without a burst",
       [](OvStandardParticleSystemNode& n) {
         n.setInitialNumberOfParticles(0);
         n.update(0.0);
       },
       background},
  };
  const int x = int(column(1.5));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(*mNode);
    mCanvas->render();
    const std::array<int, 4> p = pixel(x, 32);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(p[k], step.expected[k], 2) << k;
    EXPECT_EQ(pixel(2, 2), background);
  }
  for (const std::string& report : mReports.take())
    ADD_FAILURE() << report;
}

TEST_F(OvParticleSystemFrameTest, SpritesFollowTheirParentsPlaceAndScale)
{
  const std::array<int, 4> background{0, 0, 255, 255};
  const double half = 0.5 * 32.0 / (5.0 * std::tan(0.5));
  struct Case
  {
    const char* name;
    double parentX;
    double centre;
  };
  const std::vector<Case> cases = {{"AtItsFirstPlace", 1.0, 1.5}, {"MovedAcross", -1.0, -0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mParent->setPosition(OvVec3<double>(c.parentX, 0, 0));
    mCanvas->render();
    const double middle = column(c.centre);
    // Just inside both sides and the top and bottom, then a pixel clear of each side.
    for (int x : {int(std::ceil(middle - half)), int(middle), int(std::floor(middle + half)) - 1})
      for (int y : {32 - int(half) + 1, 32, 32 + int(half) - 2})
        EXPECT_TRUE(lit(x, y)) << x << " " << y;
    EXPECT_EQ(pixel(int(std::floor(middle - half)) - 2, 32), background);
    EXPECT_EQ(pixel(int(std::ceil(middle + half)) + 1, 32), background);
    EXPECT_EQ(pixel(int(middle), 32 + int(half) + 2), background);
  }
  for (const std::string& report : mReports.take())
    ADD_FAILURE() << report;
}

// Ranges for the particles to come whose reach leaves the number range leave the living
// sprite drawn where it is: the node is not culled for a bound that is no number.
TEST_F(OvParticleSystemFrameTest, ASystemWhoseReachLeavesTheNumberRangeIsStillDrawn)
{
  mNode->setSizeRange(OvFoundation::OvVec2<float>(0.25f, 3e38f));
  mNode->setSizeSlope(10.0f);
  mCanvas->render();
  EXPECT_TRUE(lit(int(column(1.5)), 32));
  for (const std::string& report : mReports.take())
    ADD_FAILURE() << report;
}

// Two half-transparent sprites over one another before the front camera, a green one 2 units
// nearer the camera than the origin and a red one 2 units farther, listed near first in the
// scene: the systems are drawn from the farthest to the nearest, so the middle pixel is the
// green one over the red one over blue, whatever the order in the scene.
class OvParticleSystemOrderFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(32, 8));
    mScene = OvSceneNode::create();
    ASSERT_NO_FATAL_FAILURE(insertSystem(2.0, OvColor(0, 1, 0, 0.5f), 0));
    ASSERT_NO_FATAL_FAILURE(insertSystem(-2.0, OvColor(1, 0, 0, 0.5f), 1));
    ASSERT_NO_FATAL_FAILURE(insertFrontCamera(2));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  void insertSystem(double z, const OvColor& color, unsigned index)
  {
    OvTransformNode* place = OvTransformNode::create();
    place->setPosition(OvVec3<double>(0, 0, z));
    OvStandardParticleSystemNode* node = OvStandardParticleSystemNode::create();
    node->setEmitterCenter(OvVec3<double>(0, 0, 0));
    node->setEmitterRadius(0.0);
    node->setSpeedRange(OvFoundation::OvVec2<float>(0.0f, 0.0f));
    node->setSizeRange(OvFoundation::OvVec2<float>(1.0f, 1.0f));
    node->setLifeRange(OvFoundation::OvVec2<float>(100.0f, 100.0f));
    node->setForce(OvFoundation::OvVec3<float>(0, 0, 0));
    node->setStartColor(color);
    node->setEndColor(color);
    node->setEmissionRate(0.0f);
    node->setInitialNumberOfParticles(1);
    node->update(1.0);
    node->update(1.5);
    ASSERT_TRUE(place->insertChild(node, 0));
    ASSERT_TRUE(mScene->insertChild(place, index));
  }
};

TEST_F(OvParticleSystemOrderFrameTest, FartherSystemsAreDrawnFirst)
{
  mCanvas->render();
  // Red at half over blue: (0.5, 0, 0.5); then green at half over that: (0.25, 0.5, 0.25).
  const std::array<int, 4> middle = pixel(16, 16);
  EXPECT_NEAR(middle[0], 64, 4);
  EXPECT_NEAR(middle[1], 128, 4);
  EXPECT_NEAR(middle[2], 64, 4);
  for (const std::string& report : mReports.take())
    ADD_FAILURE() << report;
}

} // namespace OvParticleSystemNodeTestCases
