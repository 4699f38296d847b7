/*
 * Checks decals without a canvas: how their parameters take values, how they fade, how managers
 * limit and expire them, how they are saved and loaded, and what they register for reflection.
 * Most tests build decals with the small helpers at the top and then compare three views of the
 * same fact: the decal's own flag, the manager's counts and the children of a group. A manager
 * lists its decals newest first, and time left of -1 means an unlimited life. Tests share the
 * default manager and the main task manager, so each has to destroy what it made.
 */
#include "ScenePassPackage/OvDecal.h"
#include "ScenePassPackage/OvDecalManager.h"
#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/OvDecalTracer.h"
#include "ScenePassPackage/OvFlatDecal.h"
#include "ScenePassPackage/OvFlatDecalTracer.h"

#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvSceneNode.h"

#include "FieldPackage/OvField.h"
#include "ObjectPackage/OvMethod.h"
#include "ObjectPackage/OvObjectEndWatch.h"
#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "SystemPackage/OvMainTaskManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvDecalTestCases {

using namespace OvScene;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

::testing::Environment* const gDecalEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// Compares each component on its own, within an absolute 1e-12, so that normalised values such as
// 0.7071067811865475 need not match to the last bit.
void expectVector(const OvVec3<double>& actual, const OvVec3<double>& expected)
{
  EXPECT_NEAR(actual.x, expected.x, 1e-12);
  EXPECT_NEAR(actual.y, expected.y, 1e-12);
  EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

// Parameters of a decal registered with `manager` (null: unmanaged).
OvDecalParameters* makeParameters(OvDecalManager* manager, int timeLeft = -1,
                                  OvDecalManager::OvMemoryPolicy policy = OvDecalManager::eDelete)
{
  // The managed flag is derived from the pointer, so the two cannot disagree. The remaining values
  // are a unit size, a normal along +y, a direction along +z and a fade-out that is switched on
  // over 1000 ms. The caller has to destroy the result.
  return new OvDecalParameters(OvVec3<double>(0, 0, 0), OvVec3<double>(1, 1, 1), OvVec3<double>(0, 1, 0),
                               OvVec3<double>(0, 0, 1), OvDecalParameters::eCenter, OvVec2<double>(1, 1),
                               OvVec2<double>(0, 1), OvVec2<double>(0, 1), manager != nullptr, policy, timeLeft, true,
                               1000, manager);
}

// The decal joins the manager while it is being created, and the parameters are destroyed before
// it is returned, so it cannot lean on them. Under the delete policy the manager may end the decal
// by itself; a test must not use the pointer after the decal was dropped.
OvFlatDecal* makeDecal(OvDecalManager* manager, int timeLeft = -1,
                       OvDecalManager::OvMemoryPolicy policy = OvDecalManager::eDelete)
{
  OvDecalParameters* parameters = makeParameters(manager, timeLeft, policy);
  OvFlatDecal* decal = OvFlatDecal::create(parameters, nullptr);
  parameters->destroy();
  return decal;
}

// Tells whether the manager is currently a task of the main task manager. The instance is tested
// first, so that asking before one exists gives false and does not call through a null pointer.
bool isInTaskTree(const OvDecalManager& manager)
{
  return OvFoundation::OvMainTaskManager::msInstance != nullptr &&
         OvFoundation::OvMainTaskManager::msInstance->getTaskIndex(manager) !=
             OvFoundation::OvCompositeTask::cInvalidIndex;
}

// ---- Parameters.

TEST(OvDecalParametersTest, SettersKeepAnOrthonormalBase)
{
  struct Case
  {
    const char* name;
    OvVec3<double> normal, direction;
    OvVec3<double> expectedNormal, expectedDirection;
  };
  // The last row in numbers: the normal (0, 1, 1) becomes n = (0, 0.7071, 0.7071). The direction
  // (0, 0, 1) has 0.7071 along n, so (0, 0.5, 0.5) is taken off it, leaving (0, -0.5, 0.5), which
  // normalises to (0, -0.7071, 0.7071). In the parallel row nothing is left over, and the result
  // has to be a null vector, not a division by a zero length.
  const Case cases[] = {
      {"normal of length 5 is normalised", {0, 5, 0}, {0, 0, 1}, {0, 1, 0}, {0, 0, 1}},
      {"direction loses its part along the normal", {0, 5, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}},
      {"direction parallel to the normal is null", {0, 1, 0}, {0, 3, 0}, {0, 1, 0}, {0, 0, 0}},
      {"a slanted normal takes the direction with it",
       {0, 1, 1},
       {0, 0, 1},
       {0, 0.7071067811865475, 0.7071067811865475},
       {0, -0.7071067811865475, 0.7071067811865475}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvDecalParameters* parameters = OvDecalParameters::create();
    // The normal goes first, because the direction is then measured against the normal just set.
    parameters->setNormal(c.normal);
    parameters->setDirection(c.direction);
    expectVector(parameters->getNormal(), c.expectedNormal);
    expectVector(parameters->getDirection(), c.expectedDirection);
    // Parameters that took new values stand as not valid. The next test shows the counterpart: a
    // refused value leaves its decal valid.
    EXPECT_FALSE(parameters->isValid());
    parameters->destroy();
  }
}

// A value that is not finite would reach the decal's vertices and the bounds above it: it is
// reported, the parameters keep theirs and the decal keeps its geometry.
TEST(OvDecalParametersTest, AValueThatIsNotFiniteIsReportedAndChangesNothing)
{
  // These are static so that the lambdas below can use them without a capture; only a lambda that
  // captures nothing converts to the plain function pointer in the table.
  static constexpr double inf = std::numeric_limits<double>::infinity();
  static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  typedef void (*Setter)(OvDecalParameters&);
  struct Case
  {
    const char* name;
    Setter set;
  };
  // One bad component is enough for a refusal, wherever it stands in the vector: the rows mix NaN
  // and both infinities over different places, and the T limit has two at once.
  const Case cases[] = {
      {"position", [](OvDecalParameters& p) { p.setPosition(OvVec3<double>(1, nan, 0)); }},
      {"size", [](OvDecalParameters& p) { p.setSize(OvVec3<double>(inf, 1, 1)); }},
      {"normal", [](OvDecalParameters& p) { p.setNormal(OvVec3<double>(0, 1, nan)); }},
      {"direction", [](OvDecalParameters& p) { p.setDirection(OvVec3<double>(-inf, 0, 1)); }},
      {"scale", [](OvDecalParameters& p) { p.setScale(OvVec2<double>(nan, 1)); }},
      {"S limit", [](OvDecalParameters& p) { p.setSLimit(OvVec2<double>(0, inf)); }},
      {"T limit", [](OvDecalParameters& p) { p.setTLimit(OvVec2<double>(nan, nan)); }},
  };
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvGroupNode* group = OvGroupNode::create();
    OvFlatDecal* decal = OvFlatDecal::create();
    group->insertChild(decal, 0);
    // The values are set through the decal's own parameters and not on a free object, so that a
    // bad one would travel on to the quad and to the bound of the group above it.
    OvDecalParameters& parameters = *decal->editParameters();
    parameters.setPosition(OvVec3<double>(2, 0, -3));
    parameters.setSize(OvVec3<double>(4, 1, 2));
    // Asking the group for its bound makes the decal below it rebuild after the two setters. This
    // has to come before the check that the decal is valid, and it gives the box that must still
    // stand after the refusal.
    const OvVec3<double> minimum = group->getBound().getMinimum();
    const OvVec3<double> maximum = group->getBound().getMaximum();
    ASSERT_TRUE(decal->isValid());
    ASSERT_TRUE(reports.take().empty());

    c.set(parameters);
    // Taking the reports also empties the collector, so the single report counted here belongs to
    // this one setter, and the next round can again start by expecting none.
    EXPECT_EQ(reports.take().size(), 1u);
    expectVector(parameters.getPosition(), OvVec3<double>(2, 0, -3));
    expectVector(parameters.getSize(), OvVec3<double>(4, 1, 2));
    // The test set only position and size; from here on the defaults are expected, which shows
    // that a refusal in one member does not spill over into the others.
    expectVector(parameters.getNormal(), OvVec3<double>(0, 1, 0));
    expectVector(parameters.getDirection(), OvVec3<double>(0, 0, 1));
    EXPECT_EQ(parameters.getScale(), OvVec2<double>(1, 1));
    EXPECT_EQ(parameters.getSLimit(), OvVec2<double>(0, 1));
    EXPECT_EQ(parameters.getTLimit(), OvVec2<double>(0, 1));
    EXPECT_TRUE(decal->isValid()) << "nothing to rebuild";
    expectVector(group->getBound().getMinimum(), minimum);
    expectVector(group->getBound().getMaximum(), maximum);
    group->destroy();
  }
  EXPECT_TRUE(reports.take().empty());
}

TEST(OvDecalParametersTest, DefaultsNameTheDefaultManager)
{
  // The defaults describe a managed decal of unlimited life that fades over 1000 ms once it is
  // given a life. A decal created without any arguments has to follow them, which the second half
  // checks.
  const OvDecalParameters& defaults = OvDecalParameters::getDefault();
  expectVector(defaults.getPosition(), OvVec3<double>(0, 0, 0));
  expectVector(defaults.getSize(), OvVec3<double>(1, 1, 1));
  expectVector(defaults.getNormal(), OvVec3<double>(0, 1, 0));
  expectVector(defaults.getDirection(), OvVec3<double>(0, 0, 1));
  EXPECT_EQ(defaults.getPositioning(), OvDecalParameters::eCenter);
  EXPECT_TRUE(defaults.isManaged());
  EXPECT_EQ(defaults.getMemoryPolicy(), OvDecalManager::eDelete);
  EXPECT_EQ(defaults.getTimeLeft(), -1);
  EXPECT_TRUE(defaults.isFadeOutEnable());
  EXPECT_EQ(defaults.getFadeOutDuration(), 1000u);
  ASSERT_NE(OvDecalManager::getDefault(), nullptr);
  EXPECT_EQ(OvDecalManager::getDefault()->getName(), "Default");
  EXPECT_EQ(OvDecalManager::getDefault()->getNbMaxDecals(), 100u);

  OvFlatDecal* decal = OvFlatDecal::create();
  EXPECT_TRUE(decal->isManaged());
  EXPECT_EQ(decal->getDecalManager(), OvDecalManager::getDefault());
  // New decals go to the front of the list. The count of 0 after the destroy also relies on no
  // earlier test having left a decal in this shared manager.
  EXPECT_EQ(OvDecalManager::getDefault()->getDecals().front(), decal);
  EXPECT_EQ(decal->getParameters()->getTimeLeft(), -1);
  decal->destroy();
  EXPECT_EQ(OvDecalManager::getDefault()->getNbDecals(), 0u) << "a destroyed decal leaves its manager";
}

TEST(OvDecalParametersTest, TimeLeftIsClampedAndLockedWhileManaged)
{
  OvDecalParameters* free = OvDecalParameters::create();
  // Every negative life collapses to -1, the one value that stands for unlimited. These parameters
  // belong to no decal, so nothing locks them.
  free->setTimeLeft(-7);
  EXPECT_EQ(free->getTimeLeft(), -1);
  free->setTimeLeft(300);
  EXPECT_EQ(free->getTimeLeft(), 300);
  free->destroy();

  OvDecalManager* manager = OvDecalManager::create("m", 10);
  OvFlatDecal* decal = makeDecal(manager, 500);
  // The refused call leaves 500 as it was; it does not even clamp to -1. Were the call accepted, a
  // life-timed decal would turn unlimited behind its manager's back, and the manager's count of
  // life-timed decals would no longer fit.
  decal->editParameters()->setTimeLeft(-7);
  EXPECT_EQ(decal->getParameters()->getTimeLeft(), 500) << "the manager counts a managed decal's life";
  // Leaving the manager lifts the lock: the same call that was ignored above now takes effect and
  // is clamped to -1.
  decal->setManaged(false);
  decal->editParameters()->setTimeLeft(-7);
  EXPECT_EQ(decal->getParameters()->getTimeLeft(), -1);
  decal->destroy();
  manager->destroy();
}

// ---- Fade-out.

TEST(OvDecalTest, FadesOverTheLastPartOfItsLife)
{
  struct Case
  {
    const char* name;
    int timeLeft;
    unsigned duration;
    bool fade;
    float expected;
  };
  // While a fade applies, the opacity is the time left over the duration, at most 1: 250 / 1000
  // gives 0.25, and 1500 / 1000 is cut to 1. Without a fade, with an unlimited life or with no
  // time left, the material keeps the 0.6 it was given. A duration of 0 gives 1 and must not
  // divide.
  const Case cases[] = {
      {"a quarter of the fade left", 250, 1000, true, 0.25f},
      {"longer than the fade", 1500, 1000, true, 1.0f},
      {"fade switched off", 250, 1000, false, 0.6f},
      {"unlimited life", -1, 1000, true, 0.6f},
      {"expired", 0, 1000, true, 0.6f},
      {"no fade duration stays opaque", 250, 0, true, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Unmanaged on purpose, since a managed decal would ignore the time left that the test sets
    // below.
    OvFlatDecal* decal = makeDecal(nullptr);
    OvGraphics::OvMaterial* material = decal->editShader()->editMaterial();
    ASSERT_NE(material, nullptr) << "the default decal shader has a material";
    material->setOpacity(0.6f);
    decal->editParameters()->setTimeLeft(c.timeLeft);
    decal->editParameters()->setFadeOutDuration(c.duration);
    decal->editParameters()->setFadeOutEnable(c.fade);
    // The context is given no graphics pipe. Rendering has to write the faded opacity into the
    // material all the same, which lets the fade be tested without a device.
    OvNodeRendererContext context;
    decal->render(context);
    EXPECT_FLOAT_EQ(material->getOpacity(), c.expected);
    decal->destroy();
  }
}

TEST(OvDecalTest, DefaultShaderBlendsWithoutDepthWritesAndIsStampedForTheDecalUnit)
{
  OvFlatDecal* older = makeDecal(nullptr);
  // Stamps count milliseconds; without a pause the two decals could carry the same one, and the
  // strict comparison at the end would fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  OvFlatDecal* newer = makeDecal(nullptr);
  const OvGraphics::OvShader* shader = older->getShader();
  EXPECT_EQ(shader->getBlendFunctionActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(shader->getDepthFunctionActivation(), OvFoundation::eEnabled);
  // Depth is tested but not written, so a decal is hidden by what stands in front of it and yet
  // does not block another decal lying in the same plane.
  EXPECT_FALSE(shader->getDepthFunction().getWritingMask());
  EXPECT_EQ(shader->getOffsetFunctionActivation(), OvFoundation::eEnabled);
  // A negative polygon offset pulls the decal towards the viewer in depth, so that it wins against
  // the surface it lies on instead of flickering with it.
  EXPECT_FLOAT_EQ(shader->getOffsetFunction().getOffset(), -50.0f);
  // The sorter finds its decal unit under this very name, so a different one would send the
  // decal's command elsewhere and lose the ordering by stamp.
  EXPECT_EQ(older->getSortingUnitName(), "DefaultDecalUnit");
  EXPECT_LT(older->getTimeStampedCommand().getTimeStamp().getTime(),
            newer->getTimeStampedCommand().getTimeStamp().getTime());
  older->destroy();
  newer->destroy();
}

// ---- Manager.

TEST(OvDecalManagerTest, TheDefaultManagerDropsTheOldestBeyondAHundred)
{
  for (OvDecalManager::OvMemoryPolicy policy : {OvDecalManager::eDelete, OvDecalManager::eKeep}) {
    SCOPED_TRACE(policy == OvDecalManager::eDelete ? "Delete" : "Keep");
    OvDecalManager* manager = OvDecalManager::getDefault();
    // The counts below hold only if the shared manager starts out empty; the second policy's round
    // depends on the first having cleaned up.
    ASSERT_EQ(manager->getNbDecals(), 0u);
    OvGroupNode* group = OvGroupNode::create();
    OvDecalParameters* parameters = OvDecalParameters::create();
    parameters->setMemoryPolicy(policy);
    std::vector<OvFlatDecal*> decals;
    // One decal more than the maximum of 100, so exactly decals[0] has to go when the last one
    // registers. It is then already a child of the group, and leaves that too.
    for (unsigned i = 0; i < 101; ++i) {
      decals.push_back(OvFlatDecal::create(parameters, nullptr));
      ASSERT_TRUE(group->insertChild(decals.back(), ~0u));
    }
    parameters->destroy();
    EXPECT_EQ(manager->getNbDecals(), 100u);
    EXPECT_EQ(group->getNbChildren(), 100u) << "the oldest left its parent";
    // With the oldest gone, decals[1] moves up to the first child and is the last in the
    // newest-first list. Only addresses are compared: under the delete policy decals[0] may no
    // longer be followed.
    EXPECT_EQ(group->getChild(0), decals[1]);
    EXPECT_EQ(manager->getDecals().back(), decals[1]);
    if (policy == OvDecalManager::eKeep) {
      EXPECT_EQ(decals[0]->getParent(), nullptr);
      // A decal dropped for lack of room loses its managed flag, unlike a kept decal whose life
      // ran out, which stays flagged. Having no parent and no manager, it must be destroyed by the
      // test.
      EXPECT_FALSE(decals[0]->isManaged()) << "a kept decal is no longer managed";
      decals[0]->destroy();
    }
    // Destroying the group ends its 100 children, and each takes itself out of the manager; that
    // is how the count gets back to 0 for the next round.
    group->destroy();
    EXPECT_EQ(manager->getNbDecals(), 0u);
  }
}

TEST(OvDecalManagerTest, ALowerMaximumDropsTheOldestAtOnce)
{
  OvDecalManager* manager = OvDecalManager::create("m", 10);
  OvGroupNode* group = OvGroupNode::create();
  std::vector<OvFlatDecal*> decals;
  for (unsigned i = 0; i < 5; ++i) {
    decals.push_back(makeDecal(manager));
    group->insertChild(decals.back(), ~0u);
  }
  // Going from 10 to 3 with five decals held drops decals[0] and decals[1] within the call,
  // without waiting for an update or a new decal.
  manager->setNbMaxDecals(3);
  EXPECT_EQ(manager->getNbDecals(), 3u);
  EXPECT_EQ(group->getNbChildren(), 3u);
  EXPECT_EQ(group->getChild(0), decals[2]) << "the two oldest are gone";
  // Raising the maximum only makes room: nothing that was dropped comes back.
  manager->setNbMaxDecals(10);
  EXPECT_EQ(manager->getNbDecals(), 3u);
  group->destroy();
  EXPECT_EQ(manager->getNbDecals(), 0u);
  manager->destroy();
}

TEST(OvDecalManagerTest, IsATaskExactlyWhileItHoldsALifeTimedDecal)
{
  OvDecalManager* manager = OvDecalManager::create("m", 10);
  // Decals of unlimited life have nothing to count down, so holding them must not make the manager
  // a task that is updated for nothing.
  OvFlatDecal* unlimited = makeDecal(manager, -1);
  OvFlatDecal* other = makeDecal(manager, -1);
  EXPECT_FALSE(isInTaskTree(*manager));
  EXPECT_EQ(manager->getNbLifeTimedDecals(), 0u);
  // A whole minute, so that the decal cannot run out by itself during the test; only the explicit
  // destroy below ends it.
  OvFlatDecal* timed = makeDecal(manager, 60000);
  EXPECT_TRUE(isInTaskTree(*manager));
  EXPECT_EQ(manager->getNbLifeTimedDecals(), 1u);
  // The manager still holds two decals here. It is the count of life-timed ones falling to 0 that
  // takes the task out, not an empty list.
  timed->destroy();
  EXPECT_FALSE(isInTaskTree(*manager)) << "the last life-timed decal's end takes the task out";
  EXPECT_EQ(manager->getNbLifeTimedDecals(), 0u);
  unlimited->destroy();
  other->destroy();
  manager->destroy();
}

// Several decals expire in one update, in the middle of the list and at both ends; the walk
// goes on past each and the others are counted down.
TEST(OvDecalManagerTest, UpdateDropsEveryExpiredDecalAndCountsTheOthersDown)
{
  // The manager's list will read third, unlimited, kept, second, lasting, first. Those with a life
  // of 0 thus sit at the head, at the tail and side by side in the middle, where a walk that loses
  // its place after a removal would skip one or stop early.
  OvDecalManager* manager = OvDecalManager::create("m", 10);
  OvGroupNode* group = OvGroupNode::create();
  OvFlatDecal* first = makeDecal(manager, 0);
  OvFlatDecal* lasting = makeDecal(manager, 60000);
  OvFlatDecal* second = makeDecal(manager, 0);
  OvFlatDecal* kept = makeDecal(manager, 0, OvDecalManager::eKeep);
  OvFlatDecal* unlimited = makeDecal(manager, -1);
  OvFlatDecal* third = makeDecal(manager, 0);
  for (OvFlatDecal* decal : {first, lasting, second, kept, unlimited, third})
    group->insertChild(decal, ~0u);
  // A life of 0 already counts as life-timed; of the six decals only the one created with -1 does
  // not.
  EXPECT_EQ(manager->getNbLifeTimedDecals(), 5u);
  // Some time has to pass before the update, or the lasting decal's remaining life might not have
  // dropped below 60000 when it is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  manager->update();
  // Four of the six go: first, second and third are deleted, while kept only leaves the list and
  // the group. Those three pointers must not be followed from here on.
  EXPECT_EQ(manager->getNbDecals(), 2u);
  EXPECT_EQ(group->getNbChildren(), 2u);
  EXPECT_EQ(manager->getDecals().front(), unlimited);
  EXPECT_EQ(manager->getDecals().back(), lasting);
  EXPECT_LT(lasting->getParameters()->getTimeLeft(), 60000);
  EXPECT_GT(lasting->getParameters()->getTimeLeft(), 0);
  EXPECT_EQ(kept->getParent(), nullptr);
  // The life stops at 0 and does not go below it, where -1 would read as unlimited.
  EXPECT_EQ(kept->getParameters()->getTimeLeft(), 0);
  EXPECT_TRUE(kept->isManaged()) << "an expired kept decal stays flagged managed";
  EXPECT_EQ(manager->getNbLifeTimedDecals(), 2u) << "the lasting and the kept decal";
  // The kept decal is out of the list but still in the count of life-timed decals. Its own end has
  // to reach the manager and bring the count from 2 down to 1.
  kept->destroy();
  EXPECT_EQ(manager->getNbLifeTimedDecals(), 1u);
  group->destroy();
  EXPECT_FALSE(isInTaskTree(*manager));
  manager->destroy();
}

TEST(OvDecalManagerTest, ADecalExpiresAtTheFirstUpdateAfterItsLife)
{
  // A decal of a minute's life stands for "not yet": a short life's first update could come
  // after it on a busy machine.
  OvDecalManager* lastingManager = OvDecalManager::create("lasting", 10);
  // Each decal has its own manager, so that either can be updated alone and the short life's
  // expiry says nothing about the other list.
  OvDecalManager* manager = OvDecalManager::create("m", 10);
  OvGroupNode* group = OvGroupNode::create();
  OvFlatDecal* lasting = makeDecal(lastingManager, 60000);
  OvFlatDecal* decal = makeDecal(manager, 30);
  group->insertChild(lasting, ~0u);
  group->insertChild(decal, ~0u);
  // Longer than the life of 30 ms. The first update after it already has to count this time, so
  // one call is enough to drop the decal.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  lastingManager->update();
  manager->update();
  ASSERT_EQ(group->getNbChildren(), 1u);
  EXPECT_EQ(group->getChild(0), lasting) << "not yet";
  EXPECT_EQ(lastingManager->getNbDecals(), 1u);
  EXPECT_EQ(manager->getNbDecals(), 0u);
  EXPECT_FALSE(isInTaskTree(*manager));
  group->destroy();
  manager->destroy();
  lastingManager->destroy();
}

// A manager destroyed before its decals leaves them unmanaged, pointing at no manager; their
// own ends later do not come back to it (the sanitizer run would catch a use after free).
TEST(OvDecalManagerTest, AManagerDestroyedFirstLeavesItsDecalsUnmanaged)
{
  // Three ways of being tied to a manager are set up: a life-timed decal in the list, an expired
  // kept one that has left the list but still points at the manager, and a plain one of unlimited
  // life.
  OvDecalManager* manager = OvDecalManager::create("m", 10);
  OvFlatDecal* timed = makeDecal(manager, 60000);
  OvFlatDecal* kept = makeDecal(manager, 0, OvDecalManager::eKeep);
  OvFlatDecal* plain = makeDecal(manager);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // This expires the kept decal. The destroy below must therefore also reach a decal that the
  // manager's list no longer holds, or that decal would keep a dangling pointer.
  manager->update();
  ASSERT_EQ(kept->getParameters()->getTimeLeft(), 0);
  manager->destroy();
  for (OvFlatDecal* decal : {timed, kept, plain}) {
    EXPECT_FALSE(decal->isManaged());
    EXPECT_EQ(decal->getDecalManager(), nullptr);
  }
  // Asking to be managed without a manager has no effect; the flag may only be true while there is
  // a manager to count the decal.
  timed->setManaged(true);
  EXPECT_FALSE(timed->isManaged()) << "no manager to join";
  for (OvFlatDecal* decal : {timed, kept, plain})
    decal->destroy();
}

TEST(OvDecalManagerTest, AMaximumOfZeroDropsTheNewDecalOnlyOnceRegistered)
{
  for (OvDecalManager::OvMemoryPolicy policy : {OvDecalManager::eKeep, OvDecalManager::eDelete}) {
    SCOPED_TRACE(policy == OvDecalManager::eDelete ? "Delete" : "Keep");
    OvDecalManager* manager = OvDecalManager::create("m", 0);
    // With a maximum of 0 the decal is dropped while it is still being created. It is given a life
    // as well, so that the count of life-timed decals and the task must also come back to nothing.
    OvFlatDecal* decal = makeDecal(manager, 1000, policy);
    ASSERT_NE(decal, nullptr);
    EXPECT_FALSE(decal->isManaged());
    EXPECT_EQ(manager->getNbDecals(), 0u);
    EXPECT_EQ(manager->getNbLifeTimedDecals(), 0u);
    EXPECT_FALSE(isInTaskTree(*manager));
    // The caller can still use what it was given.
    decal->editParameters()->setPosition(OvVec3<double>(1, 2, 3));
    // A kept decal is the caller's to end. A deleted one is not ended on the spot, since the
    // caller has only just received it; it waits for the next main update, which is run here so
    // that nothing is left pending.
    if (policy == OvDecalManager::eKeep)
      decal->destroy();
    else
      OvFoundation::OvMainTaskManager::msInstance->update();
    manager->destroy();
  }
}

TEST(OvDecalTest, SetParametersKeepsTheRegistrationInStep)
{
  OvDecalManager* a = OvDecalManager::create("a", 10);
  OvDecalManager* b = OvDecalManager::create("b", 10);
  struct Case
  {
    const char* name;
    OvDecalManager* before;
    int timeBefore;
    OvDecalManager* after;
    int timeAfter;
  };
  // The last two rows keep the manager and change only the life. The decal then stays in the list,
  // but has to enter or leave the count of life-timed decals, which a comparison of managers alone
  // would miss.
  const Case cases[] = {
      {"managed to unmanaged", a, -1, nullptr, -1},
      {"unmanaged to managed", nullptr, -1, a, -1},
      {"from one manager to another", a, 60000, b, 60000},
      {"unlimited to life-timed under the same manager", a, -1, a, 60000},
      {"life-timed to unlimited under the same manager", a, 60000, a, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvFlatDecal* decal = makeDecal(c.before, c.timeBefore);
    OvDecalParameters* next = makeParameters(c.after, c.timeAfter);
    // The new parameters are destroyed straight after the call, so the decal has to have taken
    // over their values and not the object.
    decal->setParameters(next);
    next->destroy();
    EXPECT_EQ(decal->isManaged(), c.after != nullptr);
    for (OvDecalManager* manager : {a, b}) {
      // Both managers are looked at, the one left and the one joined. When the decal ends up
      // unmanaged, neither equals the null pointer, and both are expected to be empty.
      const bool holds = manager == c.after;
      EXPECT_EQ(manager->getNbDecals(), holds ? 1u : 0u) << manager->getName();
      EXPECT_EQ(manager->getNbLifeTimedDecals(), holds && c.timeAfter >= 0 ? 1u : 0u) << manager->getName();
    }
    // The two managers serve all cases, so ending the decal must bring them back to no decals and
    // no task, or the next case would start with wrong counts.
    decal->destroy();
    for (OvDecalManager* manager : {a, b}) {
      EXPECT_EQ(manager->getNbDecals(), 0u) << manager->getName();
      EXPECT_EQ(manager->getNbLifeTimedDecals(), 0u) << manager->getName();
      EXPECT_FALSE(isInTaskTree(*manager));
    }
  }
  a->destroy();
  b->destroy();
}

TEST(OvDecalTest, SetManagedAndSetDecalManagerMoveTheDecal)
{
  OvDecalManager* a = OvDecalManager::create("a", 10);
  OvDecalManager* b = OvDecalManager::create("b", 10);
  OvFlatDecal* decal = makeDecal(a);
  decal->setManaged(false);
  EXPECT_EQ(a->getNbDecals(), 0u);
  // The decal remembers its manager while it is unmanaged, so switching the flag back on puts it
  // into a again without naming it.
  decal->setManaged(true);
  EXPECT_EQ(a->getNbDecals(), 1u);
  // Naming another manager moves a managed decal in one step: it leaves a's list and enters b's.
  // Naming none afterwards also clears the flag.
  decal->setDecalManager(b);
  EXPECT_EQ(a->getNbDecals(), 0u);
  EXPECT_EQ(b->getNbDecals(), 1u);
  EXPECT_EQ(decal->getDecalManager(), b);
  decal->setDecalManager(nullptr);
  EXPECT_FALSE(decal->isManaged());
  EXPECT_EQ(b->getNbDecals(), 0u);
  decal->destroy();
  a->destroy();
  b->destroy();
}

// ---- Streams.

namespace {

// The text record of a manager holding `count` decals of the memory policy, with `maximum`
// written as its maximum (above the count, since the manager that writes it keeps them all).
std::string managerRecord(unsigned count, OvDecalManager::OvMemoryPolicy policy, unsigned maximum)
{
  OvDecalManager* manager = OvDecalManager::create("written", 10);
  std::vector<OvFlatDecal*> decals;
  for (unsigned i = 0; i < count; ++i) {
    decals.push_back(makeDecal(manager));
    decals.back()->editParameters()->setMemoryPolicy(policy);
  }
  std::string bytes = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(manager);
  for (OvFlatDecal* decal : decals)
    decal->destroy();
  manager->destroy();
  const std::string field = "<nbMaxDecalsField>\n10\n";
  const std::size_t at = bytes.find(field);
  // A fatal assertion cannot be used in a function that returns a value. If the field is not
  // found, the failure is noted and the text goes back unchanged.
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos)
    bytes.replace(at, field.size(), "<nbMaxDecalsField>\n" + std::to_string(maximum) + "\n");
  return bytes;
}

} // namespace

TEST(OvDecalStreamTest, AManagerReadBackHoldsTheSameDecalsInOrder)
{
  OvDecalManager* manager = OvDecalManager::create("written", 10);
  std::vector<OvFlatDecal*> decals;
  // The positions 1, 2 and 3 mark the order of creation, so the list read back newest first has to
  // show 3, 2 and 1.
  for (double x : {1.0, 2.0, 3.0}) {
    decals.push_back(makeDecal(manager));
    decals.back()->editParameters()->setPosition(OvVec3<double>(x, 0, 0));
  }
  using namespace OvFoundation::Testing;
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(format == 0 ? "K3 text" : format == 1 ? "K3 binary" : "K4 text");
    const std::string bytes = format == 0   ? saveToMemory<OvFoundation::OvK3TextStream>(manager)
                              : format == 1 ? saveToMemory<OvFoundation::OvK3BinaryStream>(manager)
                                            : saveToMemory<OvFoundation::OvK4TextStream>(manager);
    OvFoundation::OvObject* object = format == 0   ? loadFromMemory<OvFoundation::OvK3TextStream>(bytes)
                                     : format == 1 ? loadFromMemory<OvFoundation::OvK3BinaryStream>(bytes)
                                                   : loadFromMemory<OvFoundation::OvK4TextStream>(bytes);
    // The cast gives null for an object of another type, so the assertion covers a failed load as
    // well as a wrong one.
    OvDecalManager* read = OvDecalManager::cast(object);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getName(), "written");
    ASSERT_EQ(read->getNbDecals(), 3u);
    double x = 3.0;
    for (OvDecal* decal : read->getDecals()) {
      EXPECT_DOUBLE_EQ(decal->getParameters()->getPosition().x, x) << "newest first";
      EXPECT_TRUE(decal->isManaged());
      EXPECT_EQ(decal->getDecalManager(), read);
      x -= 1.0;
    }
    // The last of the list is the oldest decal and is compared with decals[0]. Its stamp has to be
    // the saved one: a new stamp given at load would change which decal is drawn on top.
    const double stamp = read->getDecals().back()->getTimeStampedCommand().getTimeStamp().getTime();
    EXPECT_DOUBLE_EQ(stamp, decals[0]->getTimeStampedCommand().getTimeStamp().getTime()) << "the stamps come back";
    // The list is copied first, because each destroyed decal takes itself out of the manager's own
    // list, which would break a loop running over it.
    std::vector<OvDecal*> readDecals(read->getDecals().begin(), read->getDecals().end());
    for (OvDecal* decal : readDecals)
      decal->destroy();
    read->destroy();
  }
  // Neither saving nor loading may touch the manager that was written: the decals read back belong
  // to the new one alone.
  EXPECT_EQ(manager->getNbDecals(), 3u);
  for (OvFlatDecal* decal : decals)
    decal->destroy();
  manager->destroy();
}

// A manager's name comes back whatever its text, and so does what the record holds after it.
// A name of one word is written as the word, as files have always held it.
TEST(OvDecalStreamTest, AManagersNameOfAnyTextComesBackWithTheRestOfTheRecord)
{
  // The texts are picked to collide with the text formats: nothing at all, only blanks, line ends,
  // quotes, backslashes, a comment's opening, a leading control character, the closing tag of the
  // name field itself, and bytes outside ASCII.
  const char* const names[] = {"written",
                               "two words",
                               "",
                               " ",
                               "\ttab and\nline feed\r\n",
                               "a \"quoted\" name",
                               "\"quoted\"",
                               "back\\slash\\",
                               "<!--",
                               "<!-- a comment -->",
                               "\x01\"the quoted form\"",
                               "</nameField>",
                               "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"};
  using namespace OvFoundation::Testing;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    OvDecalManager* manager = OvDecalManager::create(name, 7);
    OvFlatDecal* decal = makeDecal(manager);
    decal->editParameters()->setPosition(OvVec3<double>(4.0, 0, 0));
    for (int format : {0, 1, 2}) {
      SCOPED_TRACE(format == 0 ? "K3 text" : format == 1 ? "K3 binary" : "K4 text");
      const std::string bytes = format == 0   ? saveToMemory<OvFoundation::OvK3TextStream>(manager)
                                : format == 1 ? saveToMemory<OvFoundation::OvK3BinaryStream>(manager)
                                              : saveToMemory<OvFoundation::OvK4TextStream>(manager);
      OvFoundation::OvObject* object = format == 0   ? loadFromMemory<OvFoundation::OvK3TextStream>(bytes)
                                       : format == 1 ? loadFromMemory<OvFoundation::OvK3BinaryStream>(bytes)
                                                     : loadFromMemory<OvFoundation::OvK4TextStream>(bytes);
      OvDecalManager* read = OvDecalManager::cast(object);
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->getName(), name);
      // The maximum of 7 and the decal at x = 4 act as markers behind the name. If a reader took
      // too much or too little of the name, these would come back wrong even where the name looks
      // right.
      EXPECT_EQ(read->getNbMaxDecals(), 7u);
      ASSERT_EQ(read->getNbDecals(), 1u);
      EXPECT_DOUBLE_EQ(read->getDecals().front()->getParameters()->getPosition().x, 4.0);
      read->getDecals().front()->destroy();
      read->destroy();
    }
    decal->destroy();
    manager->destroy();
  }
  OvDecalManager* plain = OvDecalManager::create("written", 7);
  const std::string text = saveToMemory<OvFoundation::OvK3TextStream>(plain);
  // Looks for the bare word on its own line, with no quotes round it: any special form is for
  // names that need one.
  EXPECT_NE(text.find("<nameField>\nwritten\n</nameField>\n"), std::string::npos) << text;
  plain->destroy();
}

// A record whose maximum is smaller than its list drops the oldest decals as it reads them;
// the stream still holds those, so they end by the destroyer task, not in the middle of the
// load (the sanitizer run would catch a decal ended twice).
TEST(OvDecalStreamTest, ARecordOverItsMaximumDropsTheOldestAfterTheLoad)
{
  // Three decals under a maximum of 1: the load keeps only the newest, and the two older ones are
  // already out of the list when the reader returns.
  const std::string bytes = managerRecord(3, OvDecalManager::eDelete, 1);
  OvDecalManager* read =
      OvDecalManager::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(bytes));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->getNbDecals(), 1u);
  OvDecal* kept = read->getDecals().front();
  // Runs the ends that the load put off. The count of 1 must not move, since the dropped decals
  // are no longer the manager's, and the remaining decal must still be usable afterwards.
  OvFoundation::OvMainTaskManager::msInstance->update();
  EXPECT_EQ(read->getNbDecals(), 1u);
  kept->destroy();
  read->destroy();
}

// Decals that a record over its maximum drops and that the keep policy keeps are still the
// record's: with no group to take them, they end with the manager as the decals of its list do.
TEST(OvDecalStreamTest, KeptDecalsARecordDroppedOverItsMaximumEndWithTheManager)
{
  const std::string bytes = managerRecord(3, OvDecalManager::eKeep, 10);
  const std::string overMaximum = managerRecord(3, OvDecalManager::eKeep, 1);

  // The objects that end with the manager read from the record, after the load's own ends.
  auto endsWithTheManager = [](const std::string& record, std::size_t listed) {
    // Loads one record, lets any pending ends run, and only then starts to watch. What the watch
    // counts is therefore exactly what destroying the manager ends. The second argument is how
    // many decals the list should hold before that.
    OvDecalManager* read =
        OvDecalManager::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(record));
    // An assertion that leaves the function cannot stand in a lambda returning a value, hence the
    // check followed by an early return of 0.
    EXPECT_NE(read, nullptr);
    if (read == nullptr)
      return std::size_t(0);
    OvFoundation::OvMainTaskManager::msInstance->update();
    EXPECT_EQ(read->getNbDecals(), listed);
    OvFoundation::OvObjectEndWatch watch;
    read->destroy();
    return watch.getEnded().size();
  };
  const std::size_t allListed = endsWithTheManager(bytes, 3);
  // The manager and its three decals alone make four, so the count has to be above 3. This guards
  // the comparison below, which two failed loads, both giving 0, would also satisfy.
  EXPECT_GT(allListed, 3u);
  // Only one decal is listed here, yet as many objects must end as with all three listed: the two
  // that were dropped go with the manager too.
  EXPECT_EQ(endsWithTheManager(overMaximum, 1), allListed);
}

// Under a maximum of 0 every decal a record brings is dropped as it comes: those of the delete
// policy end by the destroyer task, also when the manager ended first, those of the keep
// policy end with the manager.
TEST(OvDecalStreamTest, DecalsARecordDroppedUnderAMaximumOfZeroEndOnce)
{
  for (OvDecalManager::OvMemoryPolicy policy : {OvDecalManager::eDelete, OvDecalManager::eKeep}) {
    SCOPED_TRACE(policy == OvDecalManager::eDelete ? "delete" : "keep");
    const std::string bytes = managerRecord(2, policy, 0);
    OvDecalManager* read =
        OvDecalManager::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(bytes));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getNbDecals(), 0u);
    // The watch starts before the manager ends and stays for the update, so the ends fall into two
    // groups: those during the destroy, and the difference that the update adds.
    OvFoundation::OvObjectEndWatch watch;
    read->destroy();
    const std::size_t withTheManager = watch.getEnded().size();
    OvFoundation::OvMainTaskManager::msInstance->update();
    const std::size_t afterwards = watch.getEnded().size() - withTheManager;
    // The sanitizer run sees a decal ended twice or never.
    if (policy == OvDecalManager::eDelete) {
      EXPECT_GT(afterwards, 0u);
    } else {
      // Kept decals leave nothing for the update. Above 2 means that the manager and its two
      // decals had all ended by the time the destroy returned.
      EXPECT_EQ(afterwards, 0u);
      EXPECT_GT(withTheManager, 2u);
    }
  }
}

// The decals a manager's record made belong to no one but the manager until a group takes
// them: those no group took end with the manager (a manager refused by the reader of the
// record it stands in is destroyed at once), the others stay, unmanaged, with their group.
TEST(OvDecalStreamTest, DecalsAManagersRecordMadeEndWithItUnlessAGroupTookThem)
{
  OvDecalManager* manager = OvDecalManager::create("written", 10);
  std::vector<OvFlatDecal*> decals;
  for (unsigned i = 0; i < 2; ++i)
    decals.push_back(makeDecal(manager));
  // Saved while the manager still lists its two decals; they are destroyed only afterwards, so
  // everything read below comes from the record.
  const std::string bytes = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(manager);
  for (OvFlatDecal* decal : decals)
    decal->destroy();
  manager->destroy();

  OvDecalManager* read =
      OvDecalManager::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(bytes));
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->getNbDecals(), 2u);
  // One of the two decals gets a parent and the other stays without. That difference alone decides
  // which of them survives the manager.
  OvDecal* grouped = read->getDecals().front();
  OvScene::OvGroupNode* group = OvScene::OvGroupNode::create();
  ASSERT_TRUE(group->insertChild(grouped, 0));
  read->destroy();
  ASSERT_EQ(group->getNbChildren(), 1u);
  EXPECT_EQ(group->getChild(0), grouped);
  // The survivor has to forget the manager that has just ended, or destroying the group would make
  // it sign off from freed memory.
  EXPECT_FALSE(grouped->isManaged());
  EXPECT_EQ(grouped->getDecalManager(), nullptr);
  // The other decal ended with the manager: the leak checker of the sanitizer run sees it.
  group->destroy();
}

TEST(OvDecalStreamTest, AParameterRecordKeepsAbsentFieldsAndNeverManages)
{
  OvDecalParameters* source = OvDecalParameters::create();
  source->setSize(OvVec3<double>(2, 1, 4));
  source->setTimeLeft(1200);
  const std::string bytes = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(source);
  source->destroy();
  // Without its normal field the record keeps the normal the object had.
  const std::string normalField = "<normalField>";
  const std::size_t begin = bytes.find(normalField);
  ASSERT_NE(begin, std::string::npos);
  // The closing tag is searched from the opening one onwards, and the erase below reaches past its
  // end, so the whole field goes and the fields around it stay intact.
  const std::size_t end = bytes.find("</normalField>", begin);
  ASSERT_NE(end, std::string::npos);
  std::string cut = bytes;
  cut.erase(begin, end + std::string("</normalField>").size() - begin);
  OvDecalParameters* read =
      OvDecalParameters::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(cut));
  ASSERT_NE(read, nullptr);
  expectVector(read->getSize(), OvVec3<double>(2, 1, 4));
  // With the field gone, the object read keeps the normal it was created with, the default (0, 1,
  // 0). Size and time left come from the record, which shows that reading went on past the gap.
  expectVector(read->getNormal(), OvVec3<double>(0, 1, 0));
  EXPECT_EQ(read->getTimeLeft(), 1200);
  // Being managed is a matter between a decal and a manager; parameters loaded by themselves must
  // not claim it.
  EXPECT_FALSE(read->isManaged());
  read->destroy();
}

// With OV_SCENEGRAPH_CORPUS set to a folder, object files of a group holding flat decals and
// of a decal manager are written there as seeds of the scene-graph stream fuzz target.
TEST(OvDecalSeeds, WritesTheSeedFilesWhenAsked)
{
  // Without the variable the test is skipped and writes nothing, so an ordinary run leaves no
  // files behind.
  const char* folder = std::getenv("OV_SCENEGRAPH_CORPUS");
  if (folder == nullptr)
    GTEST_SKIP() << "OV_SCENEGRAPH_CORPUS is not set";
  OvDecalManager* manager = OvDecalManager::create("seed", 4);
  OvGroupNode* group = OvGroupNode::create();
  // The two decals differ on purpose: this one has a life, the keep policy and a corner
  // positioning, while the other has the helper's values and is asked for its bound before saving,
  // which builds it.
  OvFlatDecal* first = makeDecal(manager, 5000, OvDecalManager::eKeep);
  first->editParameters()->setPositioning(OvDecalParameters::eTopRight);
  OvFlatDecal* second = makeDecal(manager);
  second->getBound();
  group->insertChild(first, ~0u);
  group->insertChild(second, ~0u);
  const std::vector<std::pair<std::string, const OvFoundation::OvObject*>> seeds = {{"flat-decals", group},
                                                                                    {"decal-manager", manager}};
  for (const auto& seed : seeds) {
    // Each object is written once as text and once as binary. Both files are opened in binary
    // mode, so that line ends are not translated and the bytes equal those made in memory.
    std::ofstream(std::string(folder) + "/" + seed.first + ".k3a", std::ios::binary)
        << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(seed.second);
    std::ofstream(std::string(folder) + "/" + seed.first + ".k3b", std::ios::binary)
        << OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(seed.second);
  }
  group->destroy();
  manager->destroy();
}

// ---- Registration.

using namespace OvGraphics::Testing;
// The tables compare types by address of their type information. The language drops a reference
// and an outer const there, so a const reference to a vector gives the same type as the vector
// itself. Const behind a pointer does count: a const OvDecalParameters pointer differs from a
// plain one.
typedef const std::type_info* OvTypeId;
const OvTypeId cVec3 = &typeid(const OvVec3<double>&);
const OvTypeId cVec2 = &typeid(const OvVec2<double>&);
const OvTypeId cParameters = &typeid(const OvDecalParameters*);
const OvTypeId cShader = &typeid(const OvGraphics::OvShader*);

// One row per class: its name and parent, then its methods, enums and attributes. The flag is true
// for the four classes that can be created by name and false for OvDecal and OvDecalTracer. An
// attribute lists its getter and setter, and an edit method where there is one; a null setter
// marks it as read-only. A change to what a class registers needs the same change here.
const std::vector<OvClassRows> gDecalRows = {
    {"OvDecal",
     "OvShapeNode",
     0,
     false,
     {method("isManaged", {}, typeid(bool)), method("setManaged", {&typeid(bool)}),
      method("getParameters", {}, typeid(const OvDecalParameters*)), method("setParameters", {cParameters}),
      method("editParameters", {}, typeid(OvDecalParameters*)),
      method("getDecalManager", {}, typeid(const OvDecalManager*)),
      method("setDecalManager", {&typeid(OvDecalManager*)})},
     {},
     {{"Managed", "isManaged", "setManaged"},
      {"Parameters", "getParameters", "setParameters", "editParameters"},
      {"DecalManager", "getDecalManager", "setDecalManager"}}},
    {"OvDecalManager",
     "OvObject",
     0,
     true,
     {constructor({}, typeid(OvDecalManager*), "create"),
      constructor({&typeid(const std::string&), &typeid(unsigned int)}, typeid(OvDecalManager*), "create"),
      method("getName", {}, typeid(const std::string&)), method("setName", {&typeid(const std::string&)}),
      method("getNbMaxDecals", {}, typeid(unsigned int)), method("setNbMaxDecals", {&typeid(unsigned int)}),
      method("getNbLifeTimedDecals", {}, typeid(unsigned int)), method("getNbDecals", {}, typeid(unsigned int)),
      method("update", {})},
     {},
     {{"Name", "getName", "setName"},
      {"NbMaxDecals", "getNbMaxDecals", "setNbMaxDecals"},
      {"NbLifeTimedDecals", "getNbLifeTimedDecals", nullptr},
      {"NbDecals", "getNbDecals", nullptr}}},
    {"OvDecalParameters",
     "OvObject",
     0,
     true,
     {constructor({}, typeid(OvDecalParameters*), "create"),
      constructor({cParameters}, typeid(OvDecalParameters*), "create"),
      method("getPosition", {}, typeid(const OvVec3<double>&)),
      method("setPosition", {cVec3}),
      method("getSize", {}, typeid(const OvVec3<double>&)),
      method("setSize", {cVec3}),
      method("getNormal", {}, typeid(const OvVec3<double>&)),
      method("setNormal", {cVec3}),
      method("getDirection", {}, typeid(const OvVec3<double>&)),
      method("setDirection", {cVec3}),
      method("getPositioning", {}, typeid(OvDecalParameters::OvPositioning)),
      method("setPositioning", {&typeid(OvDecalParameters::OvPositioning)}),
      method("getScale", {}, typeid(const OvVec2<double>&)),
      method("setScale", {cVec2}),
      method("getSLimit", {}, typeid(const OvVec2<double>&)),
      method("setSLimit", {cVec2}),
      method("getTLimit", {}, typeid(const OvVec2<double>&)),
      method("setTLimit", {cVec2}),
      method("isManaged", {}, typeid(bool)),
      method("getMemoryPolicy", {}, typeid(OvDecalManager::OvMemoryPolicy)),
      method("setMemoryPolicy", {&typeid(OvDecalManager::OvMemoryPolicy)}),
      method("getTimeLeft", {}, typeid(int)),
      method("setTimeLeft", {&typeid(int)}),
      method("isFadeOutEnable", {}, typeid(bool)),
      method("setFadeOutEnable", {&typeid(bool)}),
      method("getFadeOutDuration", {}, typeid(unsigned int)),
      method("setFadeOutDuration", {&typeid(unsigned int)})},
     {{"OvPositioning",
       {{"eCenter", 0},
        {"eBottomLeft", 1},
        {"eBottomRight", 2},
        {"eTopLeft", 3},
        {"eTopRight", 4},
        {"eNbPositionings", 5}}}},
     {{"Position", "getPosition", "setPosition"},
      {"Size", "getSize", "setSize"},
      {"Normal", "getNormal", "setNormal"},
      {"Direction", "getDirection", "setDirection"},
      {"Positioning", "getPositioning", "setPositioning"},
      {"Scale", "getScale", "setScale"},
      {"SLimit", "getSLimit", "setSLimit"},
      {"TLimit", "getTLimit", "setTLimit"},
      {"Managed", "isManaged", nullptr},
      {"MemoryPolicy", "getMemoryPolicy", "setMemoryPolicy"},
      {"TimeLeft", "getTimeLeft", "setTimeLeft"},
      {"FadeOutEnable", "isFadeOutEnable", "setFadeOutEnable"},
      {"FadeOutDuration", "getFadeOutDuration", "setFadeOutDuration"}}},
    {"OvDecalTracer",
     "OvObject",
     0,
     false,
     {method("getAngleThreshold", {}, typeid(const OvVec3<double>&)), method("setAngleThreshold", {cVec3}),
      method("getDecalsSize", {}, typeid(const OvVec3<double>&)), method("setDecalsSize", {cVec3}),
      method("getDecalsParameters", {}, typeid(const OvDecalParameters*)), method("setDecalsParameters", {cParameters}),
      method("getTransitionDecalsParameters", {}, typeid(const OvDecalParameters*)),
      method("setTransitionDecalsParameters", {cParameters}),
      method("getShader", {}, typeid(const OvGraphics::OvShader*)), method("setShader", {cShader}),
      method("getGroupNode", {}, typeid(const OvGroupNode*)), method("setGroupNode", {&typeid(const OvGroupNode*)}),
      method("isTracing", {}, typeid(bool)), method("beginTrace", {cVec3, cVec3, cVec3, &typeid(double)}, typeid(bool)),
      method("continueTrace", {cVec3, cVec3}, typeid(bool)), method("endTrace", {&typeid(double)}, typeid(bool))},
     {},
     {{"AngleThreshold", "getAngleThreshold", "setAngleThreshold"},
      {"DecalsSize", "getDecalsSize", "setDecalsSize"},
      {"DecalsParameters", "getDecalsParameters", "setDecalsParameters"},
      {"TransitionDecalsParameters", "getTransitionDecalsParameters", "setTransitionDecalsParameters"},
      {"Shader", "getShader", "setShader"},
      {"GroupNode", "getGroupNode", "setGroupNode"}}},
    {"OvFlatDecal",
     "OvDecal",
     0,
     true,
     {constructor({}, typeid(OvFlatDecal*), "create"),
      constructor({cParameters, cShader}, typeid(OvFlatDecal*), "create"),
      staticMethod("launch", {cVec3, cVec3, cVec3, &typeid(OvSceneNode&), cVec3, cParameters, cShader})},
     {},
     {}},
    {"OvFlatDecalTracer",
     "OvDecalTracer",
     0,
     true,
     {constructor({}, typeid(OvFlatDecalTracer*), "create"),
      constructor({cVec3, cVec3, cParameters, cParameters, cShader}, typeid(OvFlatDecalTracer*), "create"),
      method("beginTrace", {cVec3, cVec3, cVec3, &typeid(double)}, typeid(bool)),
      method("continueTrace", {cVec3, cVec3}, typeid(bool)), method("endTrace", {&typeid(double)}, typeid(bool))},
     {},
     {}},
};

// Carries no state: it makes each class row a test of its own, so a mismatch in one class does not
// hide the others.
class OvDecalRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};

TEST_P(OvDecalRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Decals, OvDecalRegistrationTest, ::testing::ValuesIn(gDecalRows), classRowsName);

TEST(OvDecalRegistrationBehaviourTest, CreatesByNameAndRunsTheReflectedMembers)
{
  for (const char* name : {"OvDecal", "OvDecalTracer"}) {
    SCOPED_TRACE(name);
    // Creating one of the two classes that are only bases has to give null, matching their false
    // flag in the table.
    EXPECT_EQ(OvFoundation::OvObject::create(name), nullptr);
  }
  for (const char* name : {"OvDecalManager", "OvDecalParameters", "OvFlatDecal", "OvFlatDecalTracer"}) {
    SCOPED_TRACE(name);
    OvFoundation::OvObject* made = OvFoundation::OvObject::create(name);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getObjectType().getName(), name);
    made->destroy();
  }

  // "update" through the type counts the lives down as a direct call would.
  OvDecalManager* manager = OvDecalManager::create("m", 10);
  OvGroupNode* group = OvGroupNode::create();
  // A decal with no life left, held by the group alone: the reflected update must drop it, and the
  // group's child count shows whether the call got through.
  group->insertChild(makeDecal(manager, 0), ~0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const OvFoundation::OvMethod* update = OvDecalManager::getType().getMethod("update");
  ASSERT_NE(update, nullptr);
  OvFoundation::OvField result;
  // The update takes no arguments and returns nothing, so the argument list is empty; the result
  // field is there only because the call asks for one.
  EXPECT_TRUE(update->invoke(manager, result, {}));
  EXPECT_EQ(group->getNbChildren(), 0u);
  group->destroy();

  // The read-only counts refuse a write; "launch" is static and refuses an empty scene.
  EXPECT_FALSE(manager->setAttributeValue("NbDecals", OvFoundation::OvField(3u)));
  // Static methods are kept apart from the ordinary ones, so the same name is not found in the
  // first lookup and has to be found in the second.
  EXPECT_EQ(OvFlatDecal::getType().getMethod("launch"), nullptr);
  const OvFoundation::OvMethod* launch = OvFlatDecal::getType().getStaticMethod("launch");
  ASSERT_NE(launch, nullptr);
  const OvFoundation::OvField vector(OvVec3<double>(0, 0, 1));
  // No object is passed, since the method is static. The fourth argument stands for the scene,
  // which is taken by reference; an empty field cannot supply one, so the call has to return false
  // before any decal is made.
  EXPECT_FALSE(launch->invoke(
      nullptr, result,
      {vector, vector, vector, OvFoundation::OvField(), vector, OvFoundation::OvField(), OvFoundation::OvField()}));
  manager->destroy();
}

} // namespace OvDecalTestCases
