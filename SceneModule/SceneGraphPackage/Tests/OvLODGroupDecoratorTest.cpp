/*
 * Checks the decorator that picks one child of a group as its level by comparing a measured value
 * with a list of thresholds. computeLevel is the reference: the choice from a squared distance
 * must either agree with it or answer -1, which leaves the decision to the root. Other tests hold
 * threshold edits against a plain list, and cover the state kept per view, streaming in current
 * and oldest form, cloning, the culled walk and the loading of cache groups. The global factor is
 * static, so tests that change it set it back to 1.
 */
#include "OvLODTestSupport.h"

#include "SceneGraphPackage/OvGraphicsObjectFinderVisitor.h"
#include "SceneGraphPackage/OvLODDecorator.h"
#include "SceneGraphPackage/OvLODTileSwitcher.h"
#include "ObjectPackage/Tests/OvAssertionTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvLODGroupDecoratorTestCases {

using namespace OvScene;
using namespace OvScene::Testing;

namespace {

// A group with one level at each threshold, in the order given (the caller destroys it).
OvLODGroupDecorator* groupOf(const std::vector<float>& thresholds)
{
  OvLODGroupDecorator* group = new OvLODGroupDecorator;
  // The index ~0u is past the end and appends, so the list is not sorted on the way in.
  for (float threshold : thresholds)
    group->insertLevel(threshold, ~0u);
  return group;
}

// A current of -1 means that no level has been chosen yet; hysteresis is a fraction of a
// threshold, so 0.1 widens it by a tenth.
struct OvLevelRow
{
  const char* name;
  std::vector<float> thresholds;
  float value;
  int current;
  float hysteresis;
  int expected;
};

class OvComputeLevelTest : public ::testing::TestWithParam<OvLevelRow>
{
};

// A threshold belongs to the level below it: 10 gives level 0, 15 gives 1, and 35, past the last,
// stays at 2. With a band of 0.1, level 1 is kept down to 10 x 0.9 = 9, so 9.5 stays and 8.9 drops
// to 0; level 0 is kept up to 10 x 1.1 = 11, so 10.5 stays and 11.5 moves to 1. A current level
// that is not in the list brings no band. An empty list gives 0.
const OvLevelRow gLevelRows[] = {
    {"BelowTheFirst", {10, 20, 30}, 5, -1, 0, 0},
    {"OnTheFirst", {10, 20, 30}, 10, -1, 0, 0},
    {"BetweenFirstAndSecond", {10, 20, 30}, 15, -1, 0, 1},
    {"BetweenSecondAndThird", {10, 20, 30}, 25, -1, 0, 2},
    {"AboveTheLast", {10, 20, 30}, 35, -1, 0, 2},
    {"BandBelowKeepsTheLevel", {10, 20}, 9.5f, 1, 0.1f, 1},
    {"PastTheBandBelow", {10, 20}, 8.9f, 1, 0.1f, 0},
    {"BandAboveKeepsTheLevel", {10, 20}, 10.5f, 0, 0.1f, 0},
    {"PastTheBandAbove", {10, 20}, 11.5f, 0, 0.1f, 1},
    {"NoCurrentLevelNoBand", {10, 20}, 10.5f, -1, 0.1f, 1},
    {"NoThresholds", {}, 1000, 3, 0.1f, 0},
    {"CurrentLevelPastTheThresholds", {10, 20}, 15, 5, 0.1f, 1},
    {"CurrentLevelAtTheCount", {10, 20}, 5, 2, 0.1f, 0},
    {"NotANumberIsNoBandAndLevelZero", {10, 20}, std::numeric_limits<float>::quiet_NaN(), 1, 0.1f, 0},
    {"InfinityIsTheLastLevel", {10, 20, 30}, std::numeric_limits<float>::infinity(), 0, 0.1f, 2},
};

} // namespace

TEST_P(OvComputeLevelTest, LevelOfAValue)
{
  const OvLevelRow& row = GetParam();
  OvLODGroupDecorator* group = groupOf(row.thresholds);
  EXPECT_EQ(group->computeLevel(row.value, row.current, row.hysteresis), row.expected);
  group->destroy();
}

INSTANTIATE_TEST_SUITE_P(Cases, OvComputeLevelTest, ::testing::ValuesIn(gLevelRows),
                         [](const ::testing::TestParamInfo<OvLevelRow>& info) { return info.param.name; });

TEST(OvLODGroupDecoratorTest, TheGlobalFactorScalesEveryValue)
{
  OvLODGroupDecorator* group = groupOf({10.0f, 20.0f, 30.0f});
  OvLODGroupDecorator::setGlobalFactor(2.0f);
  // The value 6 counts as 12, which falls between 10 and 20; with the factor back at 1 it is below
  // the first threshold.
  EXPECT_EQ(group->computeLevel(6.0f, -1, 0.0f), 1);
  OvLODGroupDecorator::setGlobalFactor(1.0f);
  EXPECT_EQ(group->computeLevel(6.0f, -1, 0.0f), 0);
  group->removeAllLevels();
  EXPECT_EQ(group->computeLevel(60.0f, -1, 0.0f), 0) << "without thresholds every view is at level 0";
  group->destroy();
}

namespace {

// The distance to the eye less a radius as the switcher measures it with the root.
float measuredWithRoot(double sqrDistance, double radius)
{
  // The subtraction is done in double and only the result becomes a float; rounding earlier would
  // move the edges. A squared distance of 400 with radius 1 gives 19. An eye inside the radius
  // measures 0.
  const float value = float(std::sqrt(sqrDistance) - radius);
  return value < 0.0f ? 0.0f : value;
}

// Values at, just below and just above an edge: the edge itself, the float rounding
// boundaries beside it, a few doubles either side of each, and points a thousandth away.
std::vector<double> valuesAround(double edge)
{
  std::vector<double> values;
  const float asFloat = float(edge);
  // The halfway points between the edge and its neighbouring floats are where a double starts to
  // round to another float, so the level can change there and not at the edge itself. For FLT_MAX
  // the upper neighbour is FLT_MAX again, so no infinity gets in.
  const double boundaries[] = {edge, (double(asFloat) + double(std::nextafter(asFloat, FLT_MAX))) * 0.5,
                               (double(asFloat) + double(std::nextafter(asFloat, -FLT_MAX))) * 0.5,
                               double(std::nextafter(asFloat, FLT_MAX)), double(std::nextafter(asFloat, -FLT_MAX))};
  for (double boundary : boundaries) {
    double below = boundary;
    double above = boundary;
    values.push_back(boundary);
    // Three doubles to each side: with the boundary itself that makes 7 values for each of 5
    // boundaries, and 37 with the two added at the end.
    for (int step = 0; step < 3; ++step) {
      below = std::nextafter(below, -DBL_MAX);
      above = std::nextafter(above, DBL_MAX);
      values.push_back(below);
      values.push_back(above);
    }
  }
  values.push_back(edge * (1.0 - 1e-3));
  values.push_back(edge * (1.0 + 1e-3));
  return values;
}

// The radius is taken off the distance before the comparison; current and hysteresis decide which
// band edges exist.
struct OvSqrDistanceRow
{
  const char* name;
  std::vector<float> thresholds;
  double radius;
  int current;
  float hysteresis;
};

class OvSqrDistanceLevelTest : public ::testing::TestWithParam<OvSqrDistanceRow>
{
};

const OvSqrDistanceRow gSqrDistanceRows[] = {
    {"ThreeLevelsNoBand", {50, 200, 1.0e30f}, 1.7320508075688772, -1, 0},
    {"PointBound", {50, 200, 1.0e30f}, 0.0, 1, 0},
    {"BandsAroundTheMiddleLevel", {10, 20, 30}, 0.5, 1, 0.1f},
    {"BandsAroundTheFirstLevel", {10, 20, 30}, 0.5, 0, 0.25f},
    {"BandsAroundTheLastBandedLevel", {10, 20, 30}, 3.0, 2, 0.05f},
    {"RadiusFarLargerThanTheThresholds", {0.001f, 0.5f, 2}, 1.0e6, 1, 0.1f},
    {"OddThresholds", {1.1f, 3.3333333f, 1.0e-7f, FLT_MAX}, 0.1, 1, 0.5f},
    {"LargeThresholds", {1.0e20f, 3.0e37f, FLT_MAX}, 1.0e10, 1, 0.01f},
};

} // namespace

// Comparing the squared distance with the thresholds chooses the level the root does, at,
// just below and just above every threshold and band edge, and decides (without the root)
// away from them.
TEST_P(OvSqrDistanceLevelTest, TheSquaredDistanceChoosesTheLevelOfTheRoot)
{
  const OvSqrDistanceRow& row = GetParam();
  OvLODGroupDecorator* group = groupOf(row.thresholds);
  std::vector<double> edges(row.thresholds.begin(), row.thresholds.end());
  const double h = double(row.hysteresis);
  // The lower band edge is the threshold beneath the current level, shrunk: for 10, 20, 30 with
  // level 1 and 0.1 that is 10 x 0.9 = 9. Level 0 has nothing beneath it.
  if (row.current > 0)
    edges.push_back(double(row.thresholds[unsigned(row.current) - 1]) * (1.0 - h));
  // The upper band edge is the level's own threshold, widened: 20 x 1.1 = 22 in the same row. No
  // current level means no such edge.
  if (row.current >= 0 && unsigned(row.current) < row.thresholds.size())
    edges.push_back((1.0 + h) * double(row.thresholds[unsigned(row.current)]));
  unsigned decided = 0;
  unsigned tried = 0;
  for (double edge : edges) {
    for (double value : valuesAround(edge)) {
      // The distance whose measure is the value, and the doubles beside its square.
      const double distance = value + row.radius;
      double sqrDistance = distance * distance;
      // Two steps down here and five tries below cover the square itself and two doubles to either
      // side of it.
      for (int step = 0; step < 2; ++step)
        sqrDistance = std::nextafter(sqrDistance, -DBL_MAX);
      for (int step = 0; step < 5; ++step, sqrDistance = std::nextafter(sqrDistance, DBL_MAX)) {
        const int plain = group->computeLevel(measuredWithRoot(sqrDistance, row.radius), row.current, row.hysteresis);
        const int squared = group->computeLevelFromSqrDistance(sqrDistance, row.radius, row.current, row.hysteresis);
        ++tried;
        // An answer of -1 is no error: the squares cannot settle the level, and the caller has to
        // take the root. It counts as tried but not as decided.
        if (squared == -1)
          continue;
        ++decided;
        EXPECT_EQ(squared, plain) << "edge " << edge << ", squared distance " << sqrDistance;
      }
      // A thousandth away from the edge nothing is left to the root.
      for (double away : {edge * (1.0 - 1e-3), edge * (1.0 + 1e-3)}) {
        const double d = away + row.radius;
        // The smallest and largest edges, such as 1.0e-7 and FLT_MAX, are not required to be
        // decided, nor is a value that is not positive.
        if (edge > 1e-6 && edge < 1.0e38 && away > 0.0) {
          EXPECT_NE(group->computeLevelFromSqrDistance(d * d, row.radius, row.current, row.hysteresis), -1)
              << "edge " << edge << ", value " << away;
        }
      }
    }
  }
  // Both limits matter: always answering -1 would pass the comparisons above without testing
  // anything, and deciding every time would mean the close cases are not handed over.
  EXPECT_GT(decided, 0u);
  EXPECT_LT(decided, tried) << "the cases at the edges are left to the root";
  group->destroy();
}

INSTANTIATE_TEST_SUITE_P(Cases, OvSqrDistanceLevelTest, ::testing::ValuesIn(gSqrDistanceRows),
                         [](const ::testing::TestParamInfo<OvSqrDistanceRow>& info) { return info.param.name; });

// Over a sweep of distances, radii and thresholds the two choices agree wherever the squares
// decide; a global factor other than 1, and a distance that is not finite, are left to the
// root.
TEST(OvLODGroupDecoratorTest, TheSquaredDistanceAgreesWithTheRootOverASweep)
{
  OvLODGroupDecorator* group = groupOf({0.75f, 12.5f, 99.0f, 1.0e30f});
  // A fixed seed makes the same sequence in each run, so a failure can be repeated. The generator
  // relies on unsigned wrap-around and gives values from 0 up to, but not including, 1.
  unsigned seed = 12345u;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) & 0xffffu) / 65536.0;
  };
  unsigned decided = 0;
  for (int i = 0; i < 20000; ++i) {
    // The product of two random numbers favours small radii. A radius can exceed the distance,
    // which covers an eye inside the bound.
    const double radius = next() * next() * 20.0;
    const double distance = next() * 150.0;
    const double sqrDistance = distance * distance;
    // Ranges from -1 to 4: no level, the four real ones, and one equal to the count.
    const int current = int(next() * 6.0) - 1;
    const float hysteresis = i % 3 == 0 ? 0.0f : float(next() * 0.3);
    const int squared = group->computeLevelFromSqrDistance(sqrDistance, radius, current, hysteresis);
    if (squared == -1)
      continue;
    ++decided;
    ASSERT_EQ(squared, group->computeLevel(measuredWithRoot(sqrDistance, radius), current, hysteresis))
        << "distance " << distance << ", radius " << radius << ", current " << current;
  }
  // More than 95 in 100 must be settled without the root, or the squared form would save little.
  EXPECT_GT(decided, 19000u);
  OvLODGroupDecorator::setGlobalFactor(2.0f);
  // The squared comparison does not take part once values are scaled. With the factor at 1 the
  // same input measures 20 - 1 = 19, between 12.5 and 99, which is level 2.
  EXPECT_EQ(group->computeLevelFromSqrDistance(400.0, 1.0, -1, 0.0f), -1);
  OvLODGroupDecorator::setGlobalFactor(1.0f);
  EXPECT_EQ(group->computeLevelFromSqrDistance(400.0, 1.0, -1, 0.0f), 2);
  for (double notFinite : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(group->computeLevelFromSqrDistance(notFinite, 1.0, -1, 0.0f), -1);
    EXPECT_EQ(group->computeLevelFromSqrDistance(400.0, notFinite, -1, 0.0f), -1);
  }
  // A negative squared distance or radius is handed over as well.
  EXPECT_EQ(group->computeLevelFromSqrDistance(-400.0, 1.0, -1, 0.0f), -1);
  EXPECT_EQ(group->computeLevelFromSqrDistance(400.0, -1.0, -1, 0.0f), -1);
  group->destroy();
}

// Between frames the bound's radius, the thresholds (however they are changed, a write
// through the edited reference included) and the count change: the next decision from the
// squared distance is again the root's, at distances where the previous thresholds or radius
// would have chosen another level.
TEST(OvLODGroupDecoratorTest, TheSquaredDistanceFollowsChangesBetweenFrames)
{
  // The lambdas capture nothing, which is what lets them be stored as plain function pointers.
  struct OvChange
  {
    const char* name;
    void (*apply)(OvLODGroupDecorator& group, double& radius);
  };
  // The steps build on each other, so their order matters. From 10, 20, 30 the list becomes 18,
  // 25, 30, then 5, 18, 25, 30, 40; the edit at index 3 makes that 5, 18, 25, 35, 40. Removing the
  // first and then the last leaves 18, 25, 35, and -1 then replaces 18. At the end only 12 and
  // 1.0e30 remain.
  const OvChange changes[] = {
      {"first thresholds",
       [](OvLODGroupDecorator& group, double&) {
         for (float threshold : {10.0f, 20.0f, 30.0f})
           group.insertLevel(threshold, ~0u);
       }},
      {"larger radius", [](OvLODGroupDecorator&, double& radius) { radius = 4.0; }},
      {"set threshold", [](OvLODGroupDecorator& group, double&) { group.setLevel(18.0f, 0); }},
      {"edited threshold", [](OvLODGroupDecorator& group, double&) { group.editLevel(1) = 25.0f; }},
      {"inserted first", [](OvLODGroupDecorator& group, double&) { group.insertLevel(5.0f, 0); }},
      {"fifth threshold", [](OvLODGroupDecorator& group, double&) { group.insertLevel(40.0f, ~0u); }},
      {"edited on the heap", [](OvLODGroupDecorator& group, double&) { group.editLevel(3) = 35.0f; }},
      {"back to four", [](OvLODGroupDecorator& group, double&) { group.removeLevel(0); }},
      {"last removed", [](OvLODGroupDecorator& group, double&) { group.removeLevel(3); }},
      {"negative first", [](OvLODGroupDecorator& group, double&) { group.setLevel(-1.0f, 0); }},
      {"smaller radius", [](OvLODGroupDecorator&, double& radius) { radius = 0.5; }},
      {"two thresholds",
       [](OvLODGroupDecorator& group, double&) {
         group.removeAllLevels();
         group.insertLevel(12.0f, ~0u);
         group.insertLevel(1.0e30f, ~0u);
       }},
      {"zero radius", [](OvLODGroupDecorator&, double& radius) { radius = 0.0; }},
  };
  OvLODGroupDecorator* group = new OvLODGroupDecorator;
  double radius = 1.0;
  // Holds the root's levels after the previous change.
  std::vector<int> previous;
  for (const OvChange& change : changes) {
    change.apply(*group, radius);
    std::vector<int> levels;
    unsigned decided = 0;
    unsigned tried = 0;
    // Distances below the radius are part of the sweep, and the current levels run from -1 to past
    // the end of the list, so missing and outdated levels are tried after each change.
    for (double distance = 0.0; distance < 60.0; distance += 0.37) {
      for (int current = -1; current <= 5; ++current) {
        for (float hysteresis : {0.0f, 0.2f}) {
          const double sqrDistance = distance * distance;
          const int plain = group->computeLevel(measuredWithRoot(sqrDistance, radius), current, hysteresis);
          const int squared = group->computeLevelFromSqrDistance(sqrDistance, radius, current, hysteresis);
          // The root's answer is recorded, not the squared one: it shows that the change itself
          // moved levels, whatever the squared form says.
          levels.push_back(plain);
          ++tried;
          if (squared == -1)
            continue;
          ++decided;
          ASSERT_EQ(squared, plain) << change.name << ": distance " << distance << ", current " << current
                                    << ", hysteresis " << hysteresis;
        }
      }
    }
    // At least nine in ten must be decided after each change; otherwise a form that gave up once
    // the list was edited would go unnoticed.
    EXPECT_GT(decided, tried * 9 / 10) << change.name;
    // Every change moves some level, so stale bounds would have been caught.
    EXPECT_NE(levels, previous) << change.name;
    previous = levels;
  }
  group->destroy();
}

TEST(OvLODGroupDecoratorTest, ANewGroupHasItsDefaultsAndEveryViewStartsAfresh)
{
  OvLODGroupDecorator* group = new OvLODGroupDecorator;
  EXPECT_EQ(group->getMode(), OvLODGroupDecorator::ePixelSize);
  EXPECT_FLOAT_EQ(group->getHysteresis(), 0.05f);
  EXPECT_EQ(group->getNbLevels(), 0u);
  EXPECT_EQ(group->getSwitcher(), nullptr);
  EXPECT_EQ(group->getBestResolutionLevel(), -1) << "no children";
  OvScenePass* pass = OvScenePass::cast(OvFoundation::OvObject::create("OvScenePass"));
  // A view the group has not met yet answers -1 for its level, its target and its start time.
  EXPECT_EQ(group->getCurrentLevel(pass), -1);
  EXPECT_EQ(group->getCurrentTransitionTargetLevel(pass), -1);
  EXPECT_EQ(group->getTransitionStartTime(pass), -1.0);
  // Setting a level is what gives the view its entry here.
  group->setCurrentLevel(pass, 2);
  EXPECT_EQ(group->getNbViewEntries(), 1u);
  // Entries belong to a scene pass. One that stayed behind could be mistaken for the state of a
  // later pass at the same address.
  pass->destroy();
  EXPECT_EQ(group->getNbViewEntries(), 0u) << "a destroyed view leaves no entry";
  group->destroy();
}

TEST(OvLODGroupDecoratorTest, ThresholdEditsOutsideTheListChangeNothingOrAppend)
{
  OvLODGroupDecorator* group = new OvLODGroupDecorator;
  // Index 7 in an empty list appends, and index 0 then puts 1 before 3. Setting or removing at 5
  // is outside the two entries and is ignored.
  group->insertLevel(3.0f, 7);
  group->insertLevel(1.0f, 0);
  group->setLevel(9.0f, 5);
  group->removeLevel(5);
  ASSERT_EQ(group->getNbLevels(), 2u);
  EXPECT_EQ(group->getLevel(0), 1.0f);
  EXPECT_EQ(group->getLevel(1), 3.0f);
  group->destroy();
}

// Edits that carry the list across four thresholds (held in the decorator up to four, on the
// heap beyond) and back, each checked against a plain list, with the level of a value and a
// copy of the group checked as well.
TEST(OvLODGroupDecoratorTest, ThresholdEditsAcrossFourThresholdsKeepTheList)
{
  enum Op
  {
    eInsert,
    eSet,
    eRemove,
    eRemoveAll
  };
  struct Edit
  {
    Op op;
    unsigned index;
    float value;
  };
  // The fifth insert takes the list from four to five thresholds, and the second removal brings it
  // back to four. It crosses upwards again with 30, and is emptied from five. The removal at 9
  // must do nothing, and the last insert, at 3 in an empty list, must append.
  const Edit edits[] = {{eInsert, ~0u, 10.0f}, {eInsert, ~0u, 20.0f}, {eInsert, 0, 5.0f},    {eInsert, ~0u, 40.0f},
                        {eInsert, 2, 15.0f},   {eInsert, ~0u, 80.0f}, {eSet, 5, 90.0f},      {eRemove, 0, 0.0f},
                        {eRemove, 4, 0.0f},    {eRemove, 1, 0.0f},    {eInsert, 1, 17.0f},   {eInsert, 3, 30.0f},
                        {eSet, 0, 11.0f},      {eRemove, 9, 0.0f},    {eRemoveAll, 0, 0.0f}, {eInsert, 3, 1.0f}};
  OvLODGroupDecorator* group = new OvLODGroupDecorator;
  std::vector<float> model;
  for (const Edit& edit : edits) {
    switch (edit.op) {
    case eInsert:
      group->insertLevel(edit.value, edit.index);
      // The plain list follows the same rules as the group: an insert past the end appends, and a
      // set or removal past the end is skipped.
      model.insert(edit.index < model.size() ? model.begin() + edit.index : model.end(), edit.value);
      break;
    case eSet:
      group->setLevel(edit.value, edit.index);
      if (edit.index < model.size())
        model[edit.index] = edit.value;
      break;
    case eRemove:
      group->removeLevel(edit.index);
      if (edit.index < model.size())
        model.erase(model.begin() + edit.index);
      break;
    case eRemoveAll:
      group->removeAllLevels();
      model.clear();
      break;
    }
    SCOPED_TRACE(testing::Message() << "after " << int(edit.op) << " at " << edit.index << ", " << model.size()
                                    << " thresholds");
    // A new copy after each edit, so that copying is tried from both ways of holding the list.
    OvLODGroupDecorator* copy = new OvLODGroupDecorator(*group);
    ASSERT_EQ(group->getNbLevels(), model.size());
    ASSERT_EQ(copy->getNbLevels(), model.size());
    for (unsigned i = 0; i < model.size(); ++i) {
      EXPECT_EQ(group->getLevel(i), model[i]);
      EXPECT_EQ(copy->getLevel(i), model[i]);
    }
    // Past every threshold but the last: the last level, or the one before it.
    if (model.size() >= 2) {
      // This relies on the edits keeping the list ascending. After the third one it is 5, 10, 20,
      // so 10.5 must give level 2.
      EXPECT_EQ(group->computeLevel(model[model.size() - 2] + 0.5f, -1, 0.0f), int(model.size()) - 1);
    }
    // Emptying the copy leaves the group's list as it is.
    copy->removeAllLevels();
    *copy = *group;
    // The copy was emptied and then assigned to, so the count shows that assignment fills the list
    // again.
    EXPECT_EQ(copy->getNbLevels(), model.size());
    copy->destroy();
    // Asked after the copy is gone: if the two shared storage, ending one would harm the other.
    EXPECT_EQ(group->getNbLevels(), model.size());
  }
  // A write through the edited reference is what a read answers, in place and on the heap.
  for (unsigned count : {3u, 7u}) {
    // Three thresholds stay within the decorator and seven do not, so both places are written
    // through the reference.
    group->removeAllLevels();
    for (unsigned i = 0; i < count; ++i)
      group->insertLevel(float(i), ~0u);
    // For three thresholds the list is now 0, 1, 100, and 50 lies in the last level, 2.
    group->editLevel(count - 1) = 100.0f;
    EXPECT_EQ(group->getLevel(count - 1), 100.0f);
    EXPECT_EQ(group->computeLevel(50.0f, -1, 0.0f), int(count) - 1);
  }
  group->destroy();
}

namespace {

// The expected levels for a group of three children; -1 means that the mode gives no answer.
struct OvResolutionRow
{
  const char* name;
  OvLODGroupDecorator::OvLODMode mode;
  int best;
  int lower;
};

class OvResolutionLevelTest : public ::testing::TestWithParam<OvResolutionRow>
{
};

// In the distance modes a small value means near, so level 0 is the finest. In the size modes a
// small value means small on screen, so the order is reversed and the last child is the finest. A
// mode outside the enumeration gives -1 for both.
const OvResolutionRow gResolutionRows[] = {
    {"DistanceToCamera", OvLODGroupDecorator::eDistanceToCamera, 0, 2},
    {"DistanceToNearPlane", OvLODGroupDecorator::eDistanceToNearPlane, 0, 2},
    {"PixelSize", OvLODGroupDecorator::ePixelSize, 2, 0},
    {"ScreenSizeRatio", OvLODGroupDecorator::eScreenSizeRatio, 2, 0},
    {"UnknownMode", OvLODGroupDecorator::OvLODMode(7), -1, -1},
};

} // namespace

TEST_P(OvResolutionLevelTest, BestAndLowerLevelsOfThreeChildren)
{
  OvGroupNode* group = OvGroupNode::create();
  for (int i = 0; i < 3; ++i)
    group->insertChild(OvBoxNode::create(), ~0u);
  // No thresholds are inserted: the finest and coarsest levels come from the number of children.
  OvLODGroupDecorator* lod = OvLODGroupDecorator::cast(OvNodeDecorator::create(OvLODGroupDecorator::getType(), group));
  ASSERT_NE(lod, nullptr);
  lod->setMode(GetParam().mode);
  EXPECT_EQ(lod->getBestResolutionLevel(), GetParam().best);
  EXPECT_EQ(lod->getLowerResolutionLevel(), GetParam().lower);
  group->destroy();
}

INSTANTIATE_TEST_SUITE_P(Cases, OvResolutionLevelTest, ::testing::ValuesIn(gResolutionRows),
                         [](const ::testing::TestParamInfo<OvResolutionRow>& info) { return info.param.name; });

namespace {

class OvLODGroupStreamTest : public OvLODFixture
{
protected:
  // Mode and hysteresis are set away from the defaults of a new group, so that a value lost in the
  // stream would not pass as the one read back.
  void SetUp() override
  {
    OvLODFixture::SetUp();
    mLOD->setMode(OvLODGroupDecorator::eDistanceToNearPlane);
    mLOD->setHysteresis(0.25f);
    OvLODTileSwitcher* tile = OvLODTileSwitcher::create();
    tile->setMaxLODDepth(4);
    mLOD->setSwitcher(tile);
  }
  // The group read back from the bytes, or null.
  template <class Stream> OvLODGroupDecorator* readBack(const std::string& bytes)
  {
    // Null stands both for bytes that do not load and for an object that is not a node.
    OvNodeInterface* read = OvNodeInterface::cast(loadFromMemory<Stream>(bytes));
    if (read == nullptr)
      return nullptr;
    // The node is kept for destruction, while the caller gets only the decorator on it. A second
    // call overwrites the pointer, so the earlier node must be destroyed first.
    mRead = read->editReference();
    return OvLODGroupDecorator::cast(read->editTopDecorator());
  }
  void TearDown() override
  {
    // A test that failed before reading anything back leaves this null.
    if (mRead != nullptr)
      mRead->destroy();
    OvLODFixture::TearDown();
  }
  OvNodeInterface* mRead = nullptr;
};

} // namespace

TEST_F(OvLODGroupStreamTest, TheCurrentVersionKeepsModeHysteresisThresholdsAndSwitcher)
{
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    const std::string bytes =
        binary ? saveToMemory<OvFoundation::OvK3BinaryStream>(mLOD) : saveToMemory<OvFoundation::OvK3TextStream>(mLOD);
    OvLODGroupDecorator* read =
        binary ? readBack<OvFoundation::OvK3BinaryStream>(bytes) : readBack<OvFoundation::OvK3TextStream>(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getMode(), OvLODGroupDecorator::eDistanceToNearPlane);
    EXPECT_FLOAT_EQ(read->getHysteresis(), 0.25f);
    ASSERT_EQ(read->getNbLevels(), 3u);
    EXPECT_EQ(read->getLevel(2), 3.0f);
    const OvLODTileSwitcher* switcher = dynamic_cast<const OvLODTileSwitcher*>(read->getSwitcher());
    ASSERT_NE(switcher, nullptr);
    EXPECT_EQ(switcher->getMaxLODDepth(), 4u);
    EXPECT_EQ(read->getNbChildren(), 3u);
    // Ended and cleared within the loop: the binary pass sets the pointer anew, and TearDown must
    // not destroy the same node twice.
    mRead->destroy();
    mRead = nullptr;
  }
}

TEST_F(OvLODGroupStreamTest, TheOldestVersionReadsTheLargestRatiosSortedInScreenSizeMode)
{
  std::string text = saveToMemory<OvFoundation::OvK3TextStream>(mLOD);
  // The oldest form is made from a current text: the part from the switcher to the end of the
  // thresholds is replaced by the old list, and the version is changed in both places where it
  // stands.
  const std::string version2 = "<OvLODGroupDecorator>\n2\n</OvLODGroupDecorator>";
  const std::size_t version = text.find(version2);
  const std::size_t begin = text.find("<Switcher>");
  const std::size_t end = text.find("</Levels>");
  // All positions are checked before the text is cut, as cutting at a position that was not found
  // would throw or take the wrong part.
  ASSERT_NE(version, std::string::npos) << text;
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  std::string levels = "<levels>\n<array>\n";
  // The ratios are out of order on purpose, and each entry also carries a plain ratio of 1. Only
  // the maximum blend ratios may come back, in ascending order: 0.1, 0.3, 0.5.
  for (const char* ratio : {"0.5", "0.1", "0.3"})
    levels += std::string("<ratio>\n1\n</ratio>\n<maximumBlendRatio>\n") + ratio + "\n</maximumBlendRatio>\n \n";
  levels += "</array>\n</levels>\n<isBlendingEnabled>\n1\n</isBlendingEnabled>\n";
  text = text.substr(0, begin) + levels + text.substr(end + std::string("</Levels>\n").size());
  // Searched for again, because a position found before the cut need not hold after it.
  text.replace(text.find(version2), version2.size(), "<OvLODGroupDecorator>\n0\n</OvLODGroupDecorator>");
  const std::size_t tag = text.find("<OvLODGroupDecorator.2");
  ASSERT_NE(tag, std::string::npos);
  // The length 22 covers the opening bracket, the name and the version suffix.
  text.replace(tag, 22, "<OvLODGroupDecorator.0");
  OvLODGroupDecorator* read = readBack<OvFoundation::OvK3TextStream>(text);
  ASSERT_NE(read, nullptr) << text;
  // The group was saved in near-plane mode, so this mode can only come from reading the old
  // version.
  EXPECT_EQ(read->getMode(), OvLODGroupDecorator::eScreenSizeRatio);
  ASSERT_EQ(read->getNbLevels(), 3u) << text;
  EXPECT_FLOAT_EQ(read->getLevel(0), 0.1f);
  EXPECT_FLOAT_EQ(read->getLevel(1), 0.3f);
  EXPECT_FLOAT_EQ(read->getLevel(2), 0.5f);
  EXPECT_EQ(read->getNbChildren(), 3u);
}

TEST_F(OvLODFixture, ACloneKeepsTheChoiceButNotTheSwitcherNorTheViews)
{
  // A frame with a settled level comes first, so the original has been through a view before it is
  // cloned.
  wantLevel(1);
  frame(0.0);
  OvNodeInterface* copy = mLOD->clone(true);
  OvLODGroupDecorator* clone = OvLODGroupDecorator::cast(copy);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->getNbLevels(), 3u);
  // The fixture's value of 0 differs from the 0.05 of a new group, so it must have been copied.
  EXPECT_FLOAT_EQ(clone->getHysteresis(), 0.0f);
  EXPECT_EQ(clone->getMode(), OvLODGroupDecorator::ePixelSize);
  EXPECT_EQ(clone->getSwitcher(), nullptr);
  EXPECT_EQ(clone->getNbViewEntries(), 0u);
  EXPECT_EQ(clone->getNbChildren(), 3u);
  copy->editReference()->destroy();
}

namespace {
// A frustum that holds the box from `low` to `high`.
OvFoundation::OvFrustum<double> boxFrustum(const OvFoundation::OvVec3<double>& low,
                                           const OvFoundation::OvVec3<double>& high)
{
  typedef OvFoundation::OvVec3<double> V;
  typedef OvFoundation::OvPlane<double> P;
  // Three planes go through the low corner and three through the high one, with normals pointing
  // into the box.
  const P planes[6] = {P(V(1, 0, 0), low),   P(V(-1, 0, 0), high), P(V(0, 1, 0), low),
                       P(V(0, -1, 0), high), P(V(0, 0, 1), low),   P(V(0, 0, -1), high)};
  return OvFoundation::OvFrustum<double>(planes);
}
} // namespace

// The culled walk of the group itself, its current level 0 settled: what it renders of the
// level's leaf (the unit box about the origin) and what it merges into the visible bound.
TEST_F(OvLODFixture, TheCulledWalkTestsTheGroupsBoundAndMergesItWhenTheGroupIsInside)
{
  // The level is settled by a frame beforehand, since the walks below are to render it and leave
  // it unchanged.
  wantLevel(0);
  frame(0.0);
  ASSERT_EQ(current(), 0);
  typedef OvFoundation::OvVec3<double> V;
  // The leaf spans -0.5 to 0.5: the first frustum holds it, the second cuts it in half at x = 0,
  // and the third starts at x = 5, beyond it.
  const OvFoundation::OvFrustum<double> holding = boxFrustum(V(-10, -10, -10), V(10, 10, 10));
  const OvFoundation::OvFrustum<double> cutting = boxFrustum(V(0, -10, -10), V(10, 10, 10));
  const OvFoundation::OvFrustum<double> missing = boxFrustum(V(5, -10, -10), V(10, 10, 10));
  // The state handed in decides whether the frustum is consulted at all. Inside is taken as
  // settled, so even a frustum that misses the group renders it, and nothing is merged.
  // Intersecting leads to a test of the bound. Outside, undetermined and an ignored group render
  // nothing.
  const struct
  {
    const char* name;
    OvFoundation::OvVolumeIntersectionState state;
    const OvFoundation::OvFrustum<double>& frustum;
    bool ignored;
    const char* rendered;
    bool merged;
  } cases[] = {
      {"outside", OvFoundation::eOutside, holding, false, "", false},
      {"not tested", OvFoundation::eUndetermined, holding, false, "", false},
      {"inside: no test, no merge", OvFoundation::eInside, missing, false, "L0:0@1 ", false},
      {"intersecting a frustum that holds it: the group merges its bound", OvFoundation::eIntersecting, holding, false,
       "L0:0@1 ", true},
      {"intersecting a frustum that cuts it: the leaf merges its own", OvFoundation::eIntersecting, cutting, false,
       "L0:0@1 ", true},
      {"intersecting a frustum that misses it", OvFoundation::eIntersecting, missing, false, "", false},
      {"ignored", OvFoundation::eInside, holding, true, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mLOD->setIgnored(c.ignored);
    // A new culler starts with an empty visible bound, so a merge in one case cannot show in
    // another.
    OvNodeCuller culler;
    culler.setNodeRendererContext(mContext);
    culler.setFrustum(c.frustum);
    // The culler gathers the visible bound for this test, so it is switched on before the walk.
    culler.setVisibleBoundEnabled(true);
    mRendered.clear();
    mLOD->traverseAndCull(culler, c.state);
    EXPECT_EQ(describe(mRendered), c.rendered);
    if (c.merged) {
      // Both merging cases end with the same box, because the group's bound here is that of its
      // one visible leaf. A leaf that is cut merges its whole bound, not the part in the frustum.
      EXPECT_EQ(culler.getVisibleBound().getMinimum(), V(-0.5, -0.5, -0.5));
      EXPECT_EQ(culler.getVisibleBound().getMaximum(), V(0.5, 0.5, 0.5));
    } else {
      EXPECT_TRUE(culler.getVisibleBound().isNull());
    }
    EXPECT_EQ(current(), 0) << "the view's level stays";
  }
  // The last case leaves the group ignored.
  mLOD->setIgnored(false);
}

TEST_F(OvLODFixture, UsedAllWaitsForEveryCacheGroupDownTheLowestLevels)
{
  EXPECT_TRUE(OvLODGroupDecorator::usedAll(mContext, mGroup, false, 1, 1));
  // With level 0 unloaded, the plain group is not complete. The last two arguments limit how deep
  // the check goes, first for cache groups and then for level-of-detail groups; at 0 the search
  // stops before the empty one and the answer is true.
  unloadLevel(0);
  EXPECT_FALSE(OvLODGroupDecorator::usedAll(mContext, mGroup, false, 1, 1)) << "a cache group without content";
  EXPECT_TRUE(OvLODGroupDecorator::usedAll(mContext, mGroup, false, 0, 1)) << "past the cache-group depth";
  // Through the group itself, only its lowest-resolution level (the first, in pixel mode).
  EXPECT_FALSE(OvLODGroupDecorator::usedAll(mContext, mLOD, false, 1, 1));
  EXPECT_TRUE(OvLODGroupDecorator::usedAll(mContext, mLOD, false, 1, 0)) << "past the group depth";
  // The gap moves from the lowest level to the finest one, which the check through the decorator
  // does not wait for.
  loadLevel(0);
  unloadLevel(2);
  EXPECT_TRUE(OvLODGroupDecorator::usedAll(mContext, mLOD, false, 1, 1)) << "level 2 is not the lowest";
}

// Reading a threshold past the list is the caller's mistake, unlike the edits above.
TEST(OvLODGroupDecoratorDeathTest, ReadingAThresholdPastTheListAsserts)
{
  // Where assertions are compiled out there is no failure to expect.
  OV_SKIP_WITHOUT_ASSERTIONS();
  OvLODGroupDecorator* group = new OvLODGroupDecorator;
  group->insertLevel(1.0f, 0);
  group->insertLevel(3.0f, 1);
  // Each entry pairs a call with the message it must fail with. Index 2 is the first one past the
  // two thresholds.
  OvFoundation::expectAssertionFailures({
      {"get", [group] { group->getLevel(2); }, "OvLODGroupDecorator::getLevel: the index must be below the count"},
      {"edit", [group] { group->editLevel(2); }, "OvLODGroupDecorator::editLevel: the index must be below the count"},
  });
  // The last valid index still answers after the failed reads, so the list is unchanged.
  EXPECT_EQ(group->getLevel(1), 3.0f);
  group->destroy();
}

} // namespace OvLODGroupDecoratorTestCases

namespace OvLODGroupDecoratorTestCases {

// With OV_SCENEGRAPH_CORPUS set to a folder, object files of a level-of-detail group (with a
// tile switcher, and in the oldest version), an LOD decorator and a cache group reference are
// written there as seeds of the scene graph stream fuzz target.
TEST_F(OvLODGroupStreamTest, WritesTheSeedFilesWhenAsked)
{
  const char* folder = std::getenv("OV_SCENEGRAPH_CORPUS");
  if (folder == nullptr)
    GTEST_SKIP() << "OV_SCENEGRAPH_CORPUS is not set";
  OvNodeInterface* leaf = OvBoxNode::create();
  OvGroupNode* holder = OvGroupNode::create();
  OvNode* named = OvNode::cast(OvFoundation::OvObject::create("OvNode"));
  holder->insertChild(named, ~0u);
  // The decorator is put on a node that is already a child, so the holder's file is meant to cover
  // a decorated child beside the cache group reference.
  OvNodeDecorator* decorator = OvNodeDecorator::create(OvLODDecorator::getType(), named);
  OvCacheGroupNode* reference = OvCacheGroupNode::create(
      OvFoundation::OvURL("seed-tile.k3a"),
      OvFoundation::OvBox<double>(OvFoundation::OvVec3<double>(0, 0, 0), OvFoundation::OvVec3<double>(2, 2, 2)));
  holder->insertChild(reference, ~0u);
  // The first seed is the fixture's own group, which SetUp gave a tile switcher, a mode and a
  // hysteresis.
  const std::vector<std::pair<std::string, const OvFoundation::OvObject*>> seeds = {
      {"lod-group", mLOD}, {"lod-decorator-and-cache-group", holder}};
  for (const auto& seed : seeds) {
    for (bool binary : {false, true}) {
      // Opened in binary for the text form too, so no line ending is translated and the bytes stay
      // as they were saved. The folder must exist already: the stream creates files, not
      // directories.
      std::ofstream file(std::string(folder) + "/" + seed.first + (binary ? ".k3b" : ".k3a"), std::ios::binary);
      file << (binary ? saveToMemory<OvFoundation::OvK3BinaryStream>(seed.second)
                      : saveToMemory<OvFoundation::OvK3TextStream>(seed.second));
    }
  }
  holder->removeChild(*reference, false);
  (void)decorator;
  holder->destroy();
  leaf->destroy();
}

} // namespace OvLODGroupDecoratorTestCases
