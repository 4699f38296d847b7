/*
 * Checks the standard particle system node from the outside: its defaults, colour list, bound,
 * streaming, cloning and texture. A test typically builds a node with create(), changes it through
 * its setters, then compares what the getters or the particles give back. OvHeld destroys a node
 * when the test leaves its scope, early exits included, and colorsOf turns the colour list into a
 * vector that can be compared whole. Tests that compare particles go through seededRun, because
 * two runs match only if the random generator is reseeded in the same way before their updates.
 * The stream tests run once for each of three encodings, and the last test writes seed files only
 * on request.
 */
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "VegetationPackage/OvStandardParticleSystemNode.h"

#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/OvShader.h"
#include "ObjectPackage/OvHasSlots.h"
#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvSlot.h"
#include "ObjectPackage/OvType.h"
#include "MathPackage/OvMathUtils.h"
#include "PlatformLayer/OvPlatformRandom.h"
#include "ResourcePackage/OvImage.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "StreamPackage/OvIOManager.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvStandardParticleSystemNodeTestCases {

using namespace OvScene;
using OvFoundation::OvColor;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;

// Owns one node for the length of a scope. A failed ASSERT returns from the test at once, and the
// destructor still destroys the node then.
struct OvHeld
{
  explicit OvHeld(OvStandardParticleSystemNode* node)
    : node(node)
  {
  }
  ~OvHeld()
  {
    // The node is null when a read or clone gave no standard node. The ASSERT_NE that catches this
    // leaves the test, and this destructor then runs on the null pointer.
    if (node != nullptr)
      node->destroy();
  }
  // Does no null check of its own, so a test that holds the result of a cast asserts on `node`
  // before it goes through the arrow.
  OvStandardParticleSystemNode* operator->() const { return node; }
  OvStandardParticleSystemNode* node;
};

// Reads the list through countColors() and getColor(), so an equality check on the result covers
// length, order and values at once.
std::vector<OvColor> colorsOf(const OvStandardParticleSystemNode& node)
{
  std::vector<OvColor> colors;
  for (unsigned i = 0; i < node.countColors(); ++i)
    colors.push_back(node.getColor(i));
  return colors;
}

// Every modification the node announces.
struct OvModificationLog : public OvFoundation::OvHasSlots
{
  struct Entry
  {
    OvFoundation::OvObjectModificationType type;
    std::string name;
    unsigned index;
  };
  // Has the four parameters of the node's modified signal. The object is ignored, since a log
  // listens to a single node here.
  void modified(const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType type, const std::string& name,
                unsigned index)
  {
    // The name is copied into the entry, so the log can still be read after the signal has
    // returned.
    entries.push_back({type, name, index});
  }
  std::vector<Entry> entries;
};

// Announcements made before this call are not in the log, so it is called after create() and
// before the operation under test.
void listen(OvStandardParticleSystemNode& node, OvModificationLog& log)
{
  node.editModifiedSignal().connect(
      OvFoundation::OvSlot4<OvModificationLog, const OvFoundation::OvObject*, OvFoundation::OvObjectModificationType,
                            const std::string&, unsigned>(&log, &OvModificationLog::modified));
}

const OvColor cWhite(1, 1, 1, 1);
// Differs from cWhite in alpha alone. The two together are the list a fresh node starts with, so
// most expected lists below are built from them.
const OvColor cClear(1, 1, 1, 0);
const OvColor cRed(1, 0, 0, 1);

TEST(OvStandardParticleSystemNodeTest, CreateGivesTheStandardDefaults)
{
  OvHeld node(OvStandardParticleSystemNode::create());
  EXPECT_EQ(node->getEmitterCenter(), OvVec3<double>(0, 0, 0));
  // The axis is compared with a tolerance, while the other defaults are expected to be exact.
  EXPECT_NEAR(node->getEmitterAxis().y, 1.0, 1e-12);
  EXPECT_EQ(node->getEmitterRadius(), 1.0);
  // This is the float 0.707 widened to double. Comparing with the double 0.707 would fail by about
  // 2e-8.
  EXPECT_EQ(node->getEmitterDeviationAngle(), 0.7070000171661377);
  EXPECT_EQ(node->getLifeRange(), OvVec2<float>(2, 3));
  EXPECT_EQ(node->getSizeRange(), OvVec2<float>(1, 2));
  EXPECT_EQ(node->getSpeedRange(), OvVec2<float>(1, 2));
  EXPECT_EQ(node->getForce(), OvFoundation::OvVec3<float>(0, -5, 0));
  EXPECT_EQ(node->getSizeSlope(), 0.0f);
  EXPECT_EQ(node->getInitialNumberOfParticles(), 0u);
  EXPECT_EQ(node->getEmissionRate(), 50.0f);
  EXPECT_EQ(node->getEmissionDuration(), -1.0f);
  EXPECT_FALSE(node->getRestoreOnDeath());
  EXPECT_EQ(node->getTextureURL(), OvFoundation::OvURL::null);
  EXPECT_EQ(colorsOf(*node.node), (std::vector<OvColor>{cWhite, cClear}));
  EXPECT_EQ(node->getStartColor(), cWhite);
  EXPECT_EQ(node->getEndColor(), cClear);
  EXPECT_NE(node->getCommand(), nullptr) << "the template's sprite command";
}

TEST(OvStandardParticleSystemNodeTest, ColourListOperations)
{
  // One operation on a fresh node, whose list is {cWhite, cClear}, with what it must return, leave
  // in the list and announce.
  struct Case
  {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. An operation that
    // returns no colour leaves `answer` untouched, so its case expects the default OvColor().
    void (*apply)(OvStandardParticleSystemNode& node, OvColor& answer);
    OvColor answer;
    // The whole list after the operation, which also shows that the entries not aimed at kept
    // their value and order.
    std::vector<OvColor> colors;
    // The announcements expected: none, or one element change of "Colors" at `index`.
    bool announces;
    // Read only when `announces` is true; the other cases fill in 0.
    unsigned index;
  };
  // The all-ones index 0xFFFFFFFF names the last entry for removing and replacing. For other
  // indices past the end the answers differ: removal gives black, replacement gives the default
  // colour, and both leave the list alone. Insertion past the end appends instead, so index 7 in a
  // list of two puts the colour at position 2.
  const std::vector<Case> cases = {
      {"insert in the middle",
       [](OvStandardParticleSystemNode& n, OvColor&) { n.insertColor(cRed, 1); },
       OvColor(),
       {cWhite, cRed, cClear},
       false,
       0},
      {"insert at the count",
       [](OvStandardParticleSystemNode& n, OvColor&) { n.insertColor(cRed, 2); },
       OvColor(),
       {cWhite, cClear, cRed},
       false,
       0},
      {"insert past the end appends",
       [](OvStandardParticleSystemNode& n, OvColor&) { n.insertColor(cRed, 7); },
       OvColor(),
       {cWhite, cClear, cRed},
       false,
       0},
      {"remove the last by the all-ones index",
       [](OvStandardParticleSystemNode& n, OvColor& a) { a = n.removeColorByIndex(0xFFFFFFFFu, false); },
       cClear,
       {cWhite},
       false,
       0},
      {"remove the first",
       [](OvStandardParticleSystemNode& n, OvColor& a) { a = n.removeColorByIndex(0, true); },
       cWhite,
       {cClear},
       false,
       0},
      {"remove past the end",
       [](OvStandardParticleSystemNode& n, OvColor& a) { a = n.removeColorByIndex(2, false); },
       OvColor::black,
       {cWhite, cClear},
       false,
       0},
      {"remove from an empty list",
       [](OvStandardParticleSystemNode& n, OvColor& a) {
         // Two removals empty the list of two. The third asks for the last entry of an empty list,
         // which must answer black and not wrap round to some index.
         n.removeColorByIndex(0);
         n.removeColorByIndex(0);
         a = n.removeColorByIndex(0xFFFFFFFFu);
       },
       OvColor::black,
       {},
       false,
       0},
      {"replace an entry",
       [](OvStandardParticleSystemNode& n, OvColor& a) { a = n.replaceColor(cRed, 1); },
       cClear,
       {cWhite, cRed},
       true,
       1},
      {"replace the last by the all-ones index",
       [](OvStandardParticleSystemNode& n, OvColor& a) { a = n.replaceColor(cRed, 0xFFFFFFFFu); },
       cClear,
       {cWhite, cRed},
       true,
       1},
      {"replace past the end",
       [](OvStandardParticleSystemNode& n, OvColor& a) { a = n.replaceColor(cRed, 5); },
       OvColor(),
       {cWhite, cClear},
       false,
       0},
      {"start and end colours",
       [](OvStandardParticleSystemNode& n, OvColor&) {
         // With three entries, the start colour must land on index 0 and the end colour on index
         // 2, leaving the red in the middle as it was.
         n.insertColor(cRed, 1);
         n.setStartColor(OvColor(0, 0, 0, 1));
         n.setEndColor(OvColor(0, 0, 1, 0));
       },
       OvColor(),
       {OvColor(0, 0, 0, 1), cRed, OvColor(0, 0, 1, 0)},
       false,
       0},
      {"edit an entry in place",
       [](OvStandardParticleSystemNode& n, OvColor&) { n.editColor(0) = cRed; },
       OvColor(),
       {cRed, cClear},
       false,
       0},
  };
  // A new node and log are made for every case, so no case sees the list or the announcements of
  // another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvHeld node(OvStandardParticleSystemNode::create());
    OvModificationLog log;
    listen(*node.node, log);
    // Starts as the default colour, which is what cases without a returned colour are compared
    // with.
    OvColor answer;
    c.apply(*node.node, answer);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(colorsOf(*node.node), c.colors);
    // Only entries named "Colors" count. An operation may announce other attributes without
    // failing the case.
    std::vector<OvModificationLog::Entry> changes;
    for (const auto& entry : log.entries)
      if (entry.name == "Colors")
        changes.push_back(entry);
    // Must be an ASSERT: the checks below read changes[0], which exists only if the count is
    // right.
    ASSERT_EQ(changes.size(), c.announces ? 1u : 0u);
    if (c.announces) {
      EXPECT_EQ(changes[0].type, OvFoundation::eAttributeValueModified);
      // Pins the number behind the enumerator as well as its name, so reordering the enumeration
      // fails here.
      EXPECT_EQ(int(changes[0].type), 3);
      EXPECT_EQ(changes[0].index, c.index);
    }
  }
}

// An index that names no entry reads and edits a scratch colour, never past the list.
TEST(OvStandardParticleSystemNodeTest, InvalidColourIndicesTouchNoEntry)
{
  OvHeld node(OvStandardParticleSystemNode::create());
  // A second, untouched node, there to show that writing through a bad index on the first one does
  // not reach another node's list.
  OvHeld other(OvStandardParticleSystemNode::create());
  EXPECT_EQ(node->getColor(2), OvColor());
  EXPECT_EQ(node->getColor(1000000), OvColor());
  // The reference returned for index 5 is writable but belongs to no entry. The next invalid edit
  // must find the default colour again, not this red.
  node->editColor(5) = cRed;
  EXPECT_EQ(node->editColor(6), OvColor()) << "what was written there is dropped";
  EXPECT_EQ(colorsOf(*node.node), (std::vector<OvColor>{cWhite, cClear}));
  EXPECT_EQ(colorsOf(*other.node), (std::vector<OvColor>{cWhite, cClear}));
  // With two entries the all-ones index reads entry 1. Once the list is empty the same index has
  // nothing to name and gives the default colour.
  EXPECT_EQ(node->getColor(0xFFFFFFFFu), cClear) << "the all-ones index names the last entry";
  node->removeColorByIndex(0);
  node->removeColorByIndex(0);
  EXPECT_EQ(node->getColor(0xFFFFFFFFu), OvColor()) << "an empty list has no last entry";
  EXPECT_EQ(node->getStartColor(), OvColor());
  EXPECT_EQ(node->getEndColor(), OvColor());
  // Particles keep being updated with an empty list and with a single colour.
  node->setInitialNumberOfParticles(10);
  // The first update starts the run and the later ones advance the particles, here with no colour
  // to blend between.
  node->update(1.0);
  node->update(1.5);
  // On an empty list, setting the end colour creates the single entry, as the check for {cRed}
  // below confirms.
  node->setEndColor(cRed);
  node->update(2.0);
  node->update(2.25);
  EXPECT_EQ(colorsOf(*node.node), (std::vector<OvColor>{cRed}));
  // Counts the particles that were really checked. Without it the loop would pass if no particle
  // had aged. Particles still at age 0 are left out of the colour check.
  unsigned moved = 0;
  for (const OvStdParticle& particle : node->getParticles())
    if (particle.age > 0.0f) {
      ++moved;
      EXPECT_EQ(particle.color, cRed) << "the only colour";
    }
  EXPECT_GT(moved, 0u);
}

TEST(OvStandardParticleSystemNodeTest, BoundHoldsTheReachAndEveryParticle)
{
  // `edge` is the full side of the cube expected around the emitter, so the faces lie at half of
  // it on either side.
  struct Case
  {
    float slope;
    double edge;
  };
  // The longest life 3 times the highest speed 2 gives 6. A slope of 0.5 widens the side to 6.5,
  // with faces at -3.25 and 3.25, while a slope of -1 must not narrow it below 6.
  for (const Case& c : std::vector<Case>{{0.5f, 6.5}, {-1.0f, 6.0}, {0.0f, 6.0}}) {
    SCOPED_TRACE(c.slope);
    OvHeld node(OvStandardParticleSystemNode::create());
    node->setLifeRange(OvVec2<float>(2, 3));
    node->setSpeedRange(OvVec2<float>(1, 2));
    node->setSizeRange(OvVec2<float>(1, 2));
    node->setSizeSlope(c.slope);
    const OvFoundation::OvVolume<double>& bound = node->getBound();
    EXPECT_EQ(bound.getMinimum(), OvVec3<double>(-c.edge / 2, -c.edge / 2, -c.edge / 2));
    EXPECT_EQ(bound.getMaximum(), OvVec3<double>(c.edge / 2, c.edge / 2, c.edge / 2));
  }
  OvHeld moved(OvStandardParticleSystemNode::create());
  // The default ranges give the side 6 again, so the minimum is the centre less 3 on each axis: 10
  // - 3 = 7, 0 - 3 = -3, -4 - 3 = -7.
  moved->setEmitterCenter(OvVec3<double>(10, 0, -4));
  EXPECT_EQ(moved->getBound().getMinimum(), OvVec3<double>(7, -3, -7)) << "centred on the emitter";

  // Particles that live long and fall far stay inside the bound: it grows to hold them.
  OvHeld node(OvStandardParticleSystemNode::create());
  node->setInitialNumberOfParticles(50);
  // With no emission the fifty initial particles are the only ones, which makes the exact count
  // below possible.
  node->setEmissionRate(0.0f);
  // A life of 1000 keeps the particles alive through the five seconds of updates, so none is
  // replaced by a new one near the emitter.
  node->editInitializer().mLifeRange = OvParticleRange(1000.0f, 1000.0f);
  node->update(1.0);
  // Asks for the bound before the particles have moved far. The call after the loop must then give
  // one that follows them, not the box worked out here.
  node->getBound();
  for (double t = 1.5; t <= 6.0; t += 0.5)
    node->update(t);
  const OvFoundation::OvVolume<double>& bound = node->getBound();
  // Also keeps the loop below from passing on an empty list.
  ASSERT_EQ(node->getNbParticles(), 50u);
  for (const OvStdParticle& particle : node->getParticles())
    EXPECT_TRUE(bound.contains(particle.position)) << particle.position.y;
}

// Ranges and slopes that the setters take (finite numbers) but whose reach, or a particle's
// size, leaves the number range: the bound is infinite, so the node is never culled, instead
// of a box with faces that are no number, which bounds nothing and hides the node.
TEST(OvStandardParticleSystemNodeTest, AReachBeyondTheNumberRangeBoundsEverything)
{
  struct Case
  {
    const char* name;
    // Applied to a fresh node. The change may also run updates, as the last case does.
    std::function<void(OvStandardParticleSystemNode&)> change;
  };
  const std::vector<Case> cases = {
      {"growth",
       [](OvStandardParticleSystemNode& n) {
         // The largest float is about 3.4e38, so 3e38 times a slope of 10 cannot be held in one,
         // though both values are finite.
         n.setSizeRange(OvVec2<float>(1.0f, 3e38f));
         n.setSizeSlope(10.0f);
       }},
      {"travel",
       [](OvStandardParticleSystemNode& n) {
         // Each value fits a float, but life times speed is 1e60, which does not.
         n.setLifeRange(OvVec2<float>(1.0f, 1e30f));
         n.setSpeedRange(OvVec2<float>(1.0f, 1e30f));
       }},
      {"a particle grown past it",
       [](OvStandardParticleSystemNode& n) {
         // Here a particle overflows, not the settings alone: a slope of 1e38 over the four
         // seconds from 1.0 to 5.0 gives about 4e38, more than a float holds. The life of 100
         // keeps the particle alive until then.
         n.setSizeRange(OvVec2<float>(1.0f, 1.0f));
         n.setLifeRange(OvVec2<float>(100.0f, 100.0f));
         n.setSizeSlope(1e38f);
         n.setEmissionRate(0.0f);
         n.setInitialNumberOfParticles(1);
         n.update(1.0);
         n.update(5.0);
         // An ASSERT in a lambda leaves only the lambda, so the bound checks in the loop still run
         // after it. It guards the access to element 0.
         ASSERT_EQ(n.getNbParticles(), 1u);
         ASSERT_TRUE(std::isinf(n.getParticles()[0].size));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvHeld node(OvStandardParticleSystemNode::create());
    node->setEmitterCenter(OvVec3<double>(1, 2, 3));
    c.change(*node.node);
    const OvFoundation::OvVolume<double>& bound = node->getBound();
    // The state is checked as well as contains(), since a large finite box would also hold the
    // emitter's centre.
    EXPECT_EQ(bound.getState(), OvFoundation::eInfinite);
    EXPECT_TRUE(bound.contains(OvVec3<double>(1, 2, 3)));
  }
}

// Holds nothing; it only carries the stream type, which the typed tests read as TypeParam.
template <class Stream> class OvStandardStreamTest : public ::testing::Test
{
};
// The binary form and two text forms. Adding a stream here runs all the typed tests on it.
typedef ::testing::Types<OvFoundation::OvK3BinaryStream, OvFoundation::OvK3TextStream, OvFoundation::OvK4TextStream>
    OvStandardStreams;
TYPED_TEST_SUITE(OvStandardStreamTest, OvStandardStreams);

TYPED_TEST(OvStandardStreamTest, ParametersAndTheColourListRoundTrip)
{
  OvHeld node(OvStandardParticleSystemNode::create());
  // Values of more digits than a short text form keeps, in every encoding.
  node->setEmitterCenter(OvVec3<double>(1, 2, 3.0000001));
  node->setEmitterRadius(2.5);
  // The float values are compared exactly after reading, so a text stream has to write enough
  // digits to bring back the same float.
  node->setLifeRange(OvVec2<float>(4, 5.1234567f));
  node->setSizeSlope(0.25f);
  node->setForce(OvFoundation::OvVec3<float>(1, 0, 1e-8f));
  node->setEmissionRate(12.0f);
  // The list grows to three entries, then entry 0 is replaced. A reader that kept the two colours
  // of create(), or added to them, would give a different list.
  node->insertColor(cRed, 1);
  node->replaceColor(OvColor(0.1234567f, 1, 0, 0.5f), 0);
  const std::string bytes = OvFoundation::Testing::saveToMemory<TypeParam>(node.node);
  // The cast gives null if what was read is no standard node; OvHeld accepts that and the next
  // line reports it.
  OvHeld read(OvStandardParticleSystemNode::cast(OvFoundation::Testing::loadFromMemory<TypeParam>(bytes)));
  ASSERT_NE(read.node, nullptr);
  EXPECT_EQ(read->getEmitterCenter(), OvVec3<double>(1, 2, 3.0000001));
  EXPECT_EQ(read->getEmitterRadius(), 2.5);
  EXPECT_EQ(read->getLifeRange(), OvVec2<float>(4, 5.1234567f));
  EXPECT_EQ(read->getSizeSlope(), 0.25f);
  EXPECT_EQ(read->getForce(), OvFoundation::OvVec3<float>(1, 0, 1e-8f));
  EXPECT_EQ(read->getEmissionRate(), 12.0f);
  EXPECT_EQ(colorsOf(*read.node), (std::vector<OvColor>{OvColor(0.1234567f, 1, 0, 0.5f), cRed, cClear}))
      << "the written list, not the two colours of create()";
  // The names can be searched for in this text form. The list alone is to be written: the start
  // and end colours are its first and last entries, not attributes of their own.
  if (std::is_same<TypeParam, OvFoundation::OvK3TextStream>::value) {
    EXPECT_EQ(bytes.find("StartColor"), std::string::npos);
    EXPECT_EQ(bytes.find("EndColor"), std::string::npos);
    EXPECT_NE(bytes.find("Colors"), std::string::npos);
  }
}

// Restore on death clears the rate when it is switched on; a rate set after it is part of the
// node all the same: written and read back, and cloned, the node keeps both, and so does one
// that emits without restoring.
TYPED_TEST(OvStandardStreamTest, EmissionSettingsRoundTripInAnyCombination)
{
  // The four settings that decide how a node emits, in the combinations of restoring and emitting.
  struct Case
  {
    const char* name;
    bool restore;
    float rate;
    unsigned burst;
    float duration;
  };
  const Case cases[] = {{"restoring, then emitting", true, 40.0f, 12, -1.0f},
                        {"restoring only", true, 0.0f, 12, 3.5f},
                        {"emitting only", false, 40.0f, 0, 2.0f},
                        {"neither", false, 0.0f, 5, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvHeld node(OvStandardParticleSystemNode::create());
    node->setInitialNumberOfParticles(c.burst);
    node->setEmissionDuration(c.duration);
    // Must come before the rate, because switching restore on clears it. In the first case the
    // other order would leave a rate of 0 in place of 40.
    node->setRestoreOnDeath(c.restore);
    node->setEmissionRate(c.rate);
    const std::string bytes = OvFoundation::Testing::saveToMemory<TypeParam>(node.node);
    OvHeld read(OvStandardParticleSystemNode::cast(OvFoundation::Testing::loadFromMemory<TypeParam>(bytes)));
    ASSERT_NE(read.node, nullptr);
    OvHeld copy(OvStandardParticleSystemNode::cast(node->clone(false)));
    ASSERT_NE(copy.node, nullptr);
    // The node read back and the clone go through the same checks, so streaming and cloning cannot
    // drift apart unnoticed.
    for (const OvStandardParticleSystemNode* other : {read.node, copy.node}) {
      SCOPED_TRACE(other == read.node ? "read back" : "cloned");
      EXPECT_EQ(other->getRestoreOnDeath(), c.restore);
      EXPECT_EQ(other->getEmissionRate(), c.rate);
      EXPECT_EQ(other->getInitialNumberOfParticles(), c.burst);
      EXPECT_EQ(other->getEmissionDuration(), c.duration);
    }
  }
}

// The particles of one run, field by field.
void expectSameParticles(const std::vector<OvStdParticle>& actual, const std::vector<OvStdParticle>& expected)
{
  // Stops here if the counts differ, as the loop indexes both lists by the first one's size.
  // Returning from this function does not end the calling test.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "particle " << i);
    // Exact comparison is intended: equal settings, times and seeds must give equal values, and a
    // tolerance would hide a small difference in the run.
    EXPECT_EQ(actual[i].position, expected[i].position);
    EXPECT_EQ(actual[i].velocity, expected[i].velocity);
    EXPECT_EQ(actual[i].color, expected[i].color);
    EXPECT_EQ(actual[i].life, expected[i].life);
    EXPECT_EQ(actual[i].age, expected[i].age);
    EXPECT_EQ(actual[i].size, expected[i].size);
  }
}

// Updates at those times, each from the same seed, and the particles they leave.
std::vector<OvStdParticle> seededRun(OvStandardParticleSystemNode& node, const std::vector<double>& times)
{
  // Both forms of getRandom seed the generator from the clock on their first call: made here,
  // before the seed.
  OvFoundation::getRandom(0.0f, 1.0f);
  // Left out, the clock seeding could happen inside the first update, after crtSrand, and that run
  // would not repeat.
  OvFoundation::getRandom(0.0, 1.0);
  for (double time : times) {
    // Seeding before every update, not once per run, makes an update's random numbers independent
    // of how many were drawn before. Runs of two nodes can then be made one after the other and
    // still be compared.
    OvFoundation::Platform::crtSrand(11);
    node.update(time);
  }
  // Returns a copy, which stays as it is while the node runs on.
  return node.getParticles();
}

// A node stored while it runs: the file holds its settings alone, the same bytes as before it
// ran, and writing it leaves the run as it was; read back, the node starts from nothing at its
// first update and runs exactly as a node made with those settings does.
TYPED_TEST(OvStandardStreamTest, ANodeStoredWhileItRunsIsItsSettingsAndRunsOn)
{
  // Shared by the three nodes made here, so that they cannot differ in a setting. Lives of 1 to
  // 1.5 seconds are short enough for particles to die within the runs below.
  const auto configure = [](OvStandardParticleSystemNode& node) {
    node.setInitialNumberOfParticles(4);
    node.setEmissionRate(20.0f);
    node.setLifeRange(OvVec2<float>(1.0f, 1.5f));
    node.setSizeSlope(-0.5f);
    node.insertColor(cRed, 1);
  };
  OvHeld node(OvStandardParticleSystemNode::create());
  configure(*node.node);
  // Taken before the first update, as the reference for the bytes written in the middle of the
  // run.
  const std::string unstarted = OvFoundation::Testing::saveToMemory<TypeParam>(node.node);
  const std::vector<OvStdParticle> running = seededRun(*node.node, {1.0, 1.5, 2.25});
  // An empty run would make the comparisons after saving pass without testing anything.
  ASSERT_FALSE(running.empty());
  const std::string bytes = OvFoundation::Testing::saveToMemory<TypeParam>(node.node);
  EXPECT_EQ(bytes, unstarted) << "nothing of the run is stored";
  expectSameParticles(node->getParticles(), running);
  // Goes through the same updates but is never saved. If saving had disturbed the first node, the
  // two would part in the later updates.
  OvHeld twin(OvStandardParticleSystemNode::create());
  configure(*twin.node);
  seededRun(*twin.node, {1.0, 1.5, 2.25});
  // The order in which the two arguments are evaluated does not matter, since seededRun reseeds
  // before its updates.
  expectSameParticles(seededRun(*node.node, {2.5, 3.75}), seededRun(*twin.node, {2.5, 3.75}));

  OvHeld read(OvStandardParticleSystemNode::cast(OvFoundation::Testing::loadFromMemory<TypeParam>(bytes)));
  ASSERT_NE(read.node, nullptr);
  EXPECT_EQ(read->getNbParticles(), 0u);
  OvHeld fresh(OvStandardParticleSystemNode::create());
  configure(*fresh.node);
  // These times begin well after the 2.25 at which the node was saved, so a run time carried over
  // into the file would show as a difference from the fresh node.
  const std::vector<double> times = {5.0, 5.5, 6.25, 7.0};
  expectSameParticles(seededRun(*read.node, times), seededRun(*fresh.node, times));
  EXPECT_EQ(read->getNbParticles(), fresh->getNbParticles());
}

TEST(OvStandardParticleSystemNodeTest, ClonesCarryTheAttributesAndTheShader)
{
  OvHeld node(OvStandardParticleSystemNode::create());
  node->setEmitterCenter(OvVec3<double>(9, 8, 7));
  node->setSizeSlope(-0.5f);
  // Inserted at the front, so the list is {cRed, cWhite, cClear} and the clone has to take over
  // both its length and its order.
  node->insertColor(cRed, 0);
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  node->setShader(shader);
  OvHeld copy(OvStandardParticleSystemNode::cast(node->clone(false)));
  ASSERT_NE(copy.node, nullptr);
  EXPECT_EQ(copy->getEmitterCenter(), OvVec3<double>(9, 8, 7));
  EXPECT_EQ(copy->getSizeSlope(), -0.5f);
  EXPECT_EQ(colorsOf(*copy.node), colorsOf(*node.node));
  // The same pointer is expected: the clone shares the shader of its source and has no copy of it.
  EXPECT_EQ(copy->getShader(), shader);
}

// A clone has its source's colour list, however short: the first and last colours are not
// taken over on their own, so a list edited down to one colour or to none stays so.
TEST(OvStandardParticleSystemNodeTest, ClonesCarryColourListsOfAnyLength)
{
  const OvColor cBlue(0, 0, 1, 0.5f);
  const std::vector<std::vector<OvColor>> lists = {
      {}, {cRed}, {cRed, cBlue}, {cBlue, cRed, cWhite}, {cClear, cRed, cBlue, cWhite}};
  for (const std::vector<OvColor>& list : lists) {
    SCOPED_TRACE(::testing::Message() << list.size() << " colours");
    OvHeld node(OvStandardParticleSystemNode::create());
    // Takes away the two default colours first, so that the list built next holds nothing but the
    // wanted entries.
    while (node->countColors() > 0)
      node->removeColorByIndex(0);
    for (const OvColor& color : list)
      node->insertColor(color, node->countColors());
    // Confirms the starting point, so that a failure further down concerns cloning and not the
    // building of the list.
    ASSERT_EQ(colorsOf(*node.node), list);
    OvHeld copy(OvStandardParticleSystemNode::cast(node->clone(false)));
    ASSERT_NE(copy.node, nullptr);
    EXPECT_EQ(colorsOf(*copy.node), list);
    EXPECT_EQ(colorsOf(*node.node), list) << "the source is left as it was";
  }
}

TEST(OvStandardParticleSystemNodeTest, TexturesComeMipmappedAndClampedFromTheirURL)
{
  OvHeld node(OvStandardParticleSystemNode::create());
  // A URL that leads to no file must leave the unit without a texture, while the shader itself
  // stays usable for the next URL.
  node->setTextureURL(OvFoundation::OvURL("missing-sprite.kia"));
  EXPECT_EQ(node->getShader()->getTextureUnitState(0)->getTexture(), nullptr) << "no texture could be made";

  std::string pattern = OvFoundation::Testing::temporaryBase() + "/ov-standard-texture-XXXXXX";
  // mkdtemp replaces the six X in place, so it needs a writable buffer, and the folder's name can
  // be read from `pattern` only afterwards.
  ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
  const std::string root = pattern;
  OvGraphics::OvGraphicsObjectPointer<OvGraphics::OvImage> image(
      OvGraphics::OvImage::create(*OvGraphics::OvPixelFormat::create("R8G8B8A8"), 4, 4, 0, false, true));
  OvFoundation::OvURL url;
  url.fromLocalPath(root + "/sprite.kia");
  // The sprite is a real object file with a 4 by 4 image, because the texture is made by loading
  // from the URL.
  ASSERT_TRUE(OvFoundation::OvIOManager::get().saveObjects(url, {image.get()}, OvFoundation::OvSaveAttribute::null()));
  node->setTextureURL(url);
  const OvGraphics::OvTexture* texture = node->getShader()->getTextureUnitState(0)->getTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getMinifyFilter(), OvGraphics::OvTexture::eMinLinearMipmapNearest);
  EXPECT_EQ(texture->getMagnifyFilter(), OvGraphics::OvTexture::eMagLinear);
  EXPECT_EQ(texture->getWrapS(), OvGraphics::OvTexture::eClampEdge);
  EXPECT_EQ(texture->getWrapT(), OvGraphics::OvTexture::eClampEdge);
  EXPECT_EQ(texture->getWrapR(), OvGraphics::OvTexture::eClampEdge);
  // Sets the URL the node already has. Comparing pointers shows that the texture was kept and not
  // loaded again.
  node->setTextureURL(node->getTextureURL());
  EXPECT_EQ(node->getShader()->getTextureUnitState(0)->getTexture(), texture) << "the URL held makes nothing new";
  // With an error code, remove_all reports a failure without throwing, so a folder that cannot be
  // removed does not fail the test.
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

// With OV_PARTICLE_CORPUS set to a folder, object files of standard nodes (a fresh one, one
// with a longer colour list and one whose list was emptied) are written there as seeds of the
// particle stream fuzz target.
TEST(OvParticleSystemSeeds, WritesTheStandardSeedFilesWhenAsked)
{
  const char* folder = std::getenv("OV_PARTICLE_CORPUS");
  if (folder == nullptr)
    GTEST_SKIP() << "OV_PARTICLE_CORPUS is not set";
  OvHeld fresh(OvStandardParticleSystemNode::create());
  OvHeld colored(OvStandardParticleSystemNode::create());
  colored->insertColor(cRed, 1);
  // Index 2 lies just before the last entry by now, giving white, red, blue, clear.
  colored->insertColor(OvColor(0, 0, 1, 0.5f), 2);
  colored->setSizeSlope(0.5f);
  colored->setInitialNumberOfParticles(5);
  colored->setEmitterCenter(OvVec3<double>(1, 2, 3));
  OvHeld empty(OvStandardParticleSystemNode::create());
  empty->removeColorByIndex(0);
  empty->removeColorByIndex(0);
  // Plain pointers; the OvHeld objects above keep the nodes alive until the files are written.
  const std::vector<std::pair<std::string, const OvFoundation::OvObject*>> seeds = {
      {"standard", fresh.node}, {"standard-colors", colored.node}, {"standard-without-colors", empty.node}};
  for (const auto& seed : seeds)
    for (bool binary : {false, true}) {
      // Three nodes in two encodings give six files, such as standard.k3a for text and
      // standard.k3b for binary. The file is opened in binary mode in both cases so that the bytes
      // are written unchanged.
      std::ofstream file(std::string(folder) + "/" + seed.first + (binary ? ".k3b" : ".k3a"), std::ios::binary);
      file << (binary ? OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(seed.second)
                      : OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(seed.second));
    }
}

} // namespace OvStandardParticleSystemNodeTestCases
