/*
 * Checks that a key-frame controller evaluates its keys at a given time and writes the result to
 * the attribute its path names on a target object. The fixture links two probes, so a path can
 * lead through the first to the second, and helpers build float keys and read their times back.
 * Evaluators are allocated with new and handed to a controller, which deletes them. Construction
 * and path changes can leave reports, so a test fetches them with takeReports before it checks
 * what a later step adds.
 */
#include "OvControllerTestSupport.h"

#include "AnimationPackage/OvSequence.h"
#include "FieldPackage/OvField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace OvControllerTesting;

namespace {

// A float linear evaluator that counts its deletions.
class OvCountedEvaluator : public OvLinearEvaluator<float, float>
{
public:
  // The counter is held by reference and written by the destructor, so it has to outlive the
  // evaluator: the ownership test declares it outside the block of its controller.
  explicit OvCountedEvaluator(int& deletions, const std::vector<KeyType>& keys = {})
    : OvLinearEvaluator<float, float>(keys)
    , mDeletions(deletions)
  {
  }
  // Being an override, this destructor also runs when a controller deletes the evaluator through a
  // pointer to OvLinearEvaluator; without that the count would stay at 0.
  ~OvCountedEvaluator() override { ++mDeletions; }

private:
  int& mDeletions;
};

class OvKeyFrameControllerTest : public OvControllerTestBase
{
protected:
  void SetUp() override
  {
    OvControllerTestBase::SetUp();
    mProbe.mMaterial = &mMaterial;
  }

  // Times come in stored order, unsorted, so a test sees whether an operation moved or reordered
  // keys. The evaluator is not checked for null: pass only a controller that has one.
  static std::vector<float> keyTimes(const OvFloatLinearController& controller)
  {
    std::vector<float> times;
    for (const auto& key : controller.getEvaluator()->getKeyFrames())
      times.push_back(key.mTime);
    return times;
  }

  // Each value is ten times its time, so a result tells the time it belongs to: keys at 0 and 1
  // give 5 at 0.5 and 10 at 1. Keys are appended in the order given, which may be out of time
  // order, and the caller owns the result.
  static OvLinearEvaluator<float, float>* floatKeys(const std::vector<float>& times)
  {
    auto* evaluator = new OvLinearEvaluator<float, float>();
    for (float time : times)
      evaluator->addKeyFrame({time, time * 10.0f});
    return evaluator;
  }

  OvAnimatedProbe mProbe;
  OvAnimatedProbe mMaterial;
};

} // namespace

TEST_F(OvKeyFrameControllerTest, UpdateWritesTheEvaluatedValueIntoTheResolvedAttribute)
{
  // Two units of time raise the value by 4, so 0.5 gives 1 + 4 * 0.25 = 2 and 1 gives 3.
  OvFloatLinearController intensity(&mProbe, "Intensity",
                                    new OvLinearEvaluator<float, float>({{0.0f, 1.0f}, {2.0f, 5.0f}}));
  OvVec3fLinearController position(
      &mProbe, "Position",
      new OvLinearEvaluator<OvVec3<float>, float>({{0.0f, {0.0f, 2.0f, 4.0f}}, {4.0f, {4.0f, 2.0f, 0.0f}}}));
  OvColorLinearController diffuse(
      &mProbe, "Material/Diffuse",
      new OvLinearEvaluator<OvColor, float>({{0.0f, OvColor(1, 0, 0, 0)}, {1.0f, OvColor(0, 0, 1, 1)}}));
  EXPECT_TRUE(takeReports().empty());

  struct Step
  {
    float time;
    float intensity;
    OvVec3<float> position;
    OvColor diffuse;
  };
  const std::vector<Step> steps = {
      {1.0f, 3.0f, {1.0f, 2.0f, 3.0f}, OvColor(0.0f, 0.0f, 1.0f, 1.0f)},
      {0.5f, 2.0f, {0.5f, 2.0f, 3.5f}, OvColor(0.5f, 0.0f, 0.5f, 0.5f)},
      // Before the first key and after the last the end keys hold.
      {-1.0f, 1.0f, {0.0f, 2.0f, 4.0f}, OvColor(1.0f, 0.0f, 0.0f, 0.0f)},
      {9.0f, 5.0f, {4.0f, 2.0f, 0.0f}, OvColor(0.0f, 0.0f, 1.0f, 1.0f)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.time);
    intensity.update(step.time);
    position.update(step.time);
    diffuse.update(step.time);
    EXPECT_EQ(step.intensity, mProbe.mIntensity);
    EXPECT_EQ(step.position, mProbe.mPosition);
    EXPECT_EQ(step.diffuse, mMaterial.mDiffuse);
    EXPECT_EQ(OvColor(), mProbe.mDiffuse) << "the colour of the material is animated, not the probe's";
  }
}

TEST_F(OvKeyFrameControllerTest, UpdateWritesNothingWhenItHasNothingToWriteOrNowhereToWriteIt)
{
  struct Case
  {
    const char* name;
    std::function<OvFloatLinearController*()> make;
  };
  const std::vector<Case> cases = {
      {"stopped",
       [&] {
         auto* controller = new OvFloatLinearController(&mProbe, "Intensity", floatKeys({0.0f, 1.0f}));
         controller->stop();
         return controller;
       }},
      {"no evaluator", [&] { return new OvFloatLinearController(&mProbe, "Intensity", nullptr); }},
      {"no keys", [&] { return new OvFloatLinearController(&mProbe, "Intensity", floatKeys({})); }},
      {"no target",
       [&] {
         return new OvFloatLinearController(nullptr, "Intensity", floatKeys({0.0f, 1.0f}));
       }},
      {"unresolved path",
       [&] {
         return new OvFloatLinearController(&mProbe, "Missing", floatKeys({0.0f, 1.0f}));
       }},
      {"factory-made", [&] { return OvFloatLinearController::cast(OvObject::create("OvFloatLinearController")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OvFloatLinearController> controller(c.make());
    ASSERT_NE(nullptr, controller);
    // Drops whatever the making of the controller reported, as for the path "Missing", so that the
    // last check sees update alone.
    takeReports();
    mProbe.mWrites = 0;
    controller->update(0.5f);
    // The write count also catches a write of 0, which the comparison of the value could not tell
    // from no write.
    EXPECT_EQ(0, mProbe.mWrites);
    EXPECT_EQ(0.0f, mProbe.mIntensity);
    EXPECT_TRUE(takeReports().empty()) << "update reports nothing";
  }
}

TEST_F(OvKeyFrameControllerTest, TimeRangeIsTheSpanOfTheStoredKeys)
{
  struct Case
  {
    std::vector<float> times;
    OvVec2<float> range;
  };
  // No keys give (-1, -1) as the mark of an empty range, and one key gives a range without length.
  // For 4, 1, 2 the answer is the least and greatest time, (1, 4), not the first and last stored,
  // (4, 2).
  const std::vector<Case> cases = {
      {{}, {-1.0f, -1.0f}},
      {{2.0f}, {2.0f, 2.0f}},
      {{1.0f, 3.0f}, {1.0f, 3.0f}},
      // Keys appended since the last rebuild count in time order, as the evaluator will
      // order them.
      {{4.0f, 1.0f, 2.0f}, {1.0f, 4.0f}},
      {{3.0f, 5.0f, 1.0f}, {1.0f, 5.0f}},
  };
  for (const Case& c : cases) {
    const OvFloatLinearController controller(nullptr, "", floatKeys(c.times));
    EXPECT_EQ(c.range, controller.getTimeRange());
  }
  EXPECT_EQ(OvVec2<float>(-1.0f, -1.0f), OvFloatLinearController().getTimeRange());
}

// A controller whose keys came out of time order (appended so, or read so from a file) and
// were never evaluated gives a sequence the duration of all its keys: a single run plays to
// the last key instead of ending at the key stored last.
TEST_F(OvKeyFrameControllerTest, KeysOutOfTimeOrderGiveASequenceTheDurationOfAllOfThem)
{
  // The sequence lives in the inner block so that it is destroyed before finalizeClass removes its
  // class.
  OvSequence::initializeClass();
  {
    OvSequence sequence(OvSequence::eSingle, 0.0f);
    auto* evaluator = new OvLinearEvaluator<float, float>({{0.0f, 0.0f}, {4.0f, 40.0f}, {2.0f, 20.0f}});
    sequence.insertController(new OvFloatLinearController(&mProbe, "Intensity", evaluator), ~0u);
    EXPECT_EQ(4.0f, sequence.getDuration());
    // The first update fixes the start of the run at 100. So 103 is local time 3, halfway between
    // the keys (2, 20) and (4, 40), which gives 30, and 104 lands on the last key.
    const std::vector<std::pair<double, float>> ticks = {{100.0, 0.0f}, {103.0, 30.0f}, {104.0, 40.0f}};
    for (const auto& tick : ticks) {
      sequence.update(tick.first);
      EXPECT_EQ(tick.second, mProbe.mIntensity) << "at " << tick.first;
    }
    EXPECT_TRUE(sequence.isEnabled());
  }
  OvSequence::finalizeClass();
}

TEST_F(OvKeyFrameControllerTest, SetTimeRangeScalesThenShiftsEveryKeyOrRefusesAndChangesNothing)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case
  {
    std::vector<float> times;
    OvVec2<float> range;
    bool accepted;
    std::vector<float> result;
  };
  // A key moves to the new start plus its distance from the old first key times the scale. For 2,
  // 3, 6 to (1, 9) the scale is 8 / 4 = 2, so 3 goes to 1 + 1 * 2 = 3 and 6 to 1 + 4 * 2 = 9.
  // Taking 0 and 1e-30 to (0, 3e38) would need a scale near 3e68, which no float holds, and 1e-44
  // over 3e38 rounds to 0.
  const std::vector<Case> cases = {
      {{0.0f, 2.0f, 4.0f}, {0.0f, 5.0f}, true, {0.0f, 2.5f, 5.0f}},
      // Keys that do not start at 0 are scaled about their first key: the new range is the
      // one asked for.
      {{1.0f, 3.0f}, {2.0f, 6.0f}, true, {2.0f, 6.0f}},
      {{2.0f, 3.0f, 6.0f}, {1.0f, 9.0f}, true, {1.0f, 3.0f, 9.0f}},
      {{4.0f, 5.0f, 8.0f}, {0.0f, 2.0f}, true, {0.0f, 0.5f, 2.0f}},
      {{2.0f}, {0.0f, 1.0f}, false, {2.0f}},
      {{0.0f, 2.0f}, {3.0f, 3.0f}, false, {0.0f, 2.0f}},
      {{0.0f, 2.0f}, {-1.0f, 4.0f}, false, {0.0f, 2.0f}},
      {{0.0f, 2.0f}, {2.0f, 0.0f}, false, {0.0f, 2.0f}},
      {{0.0f, 2.0f}, {nan, 4.0f}, false, {0.0f, 2.0f}},
      {{0.0f, 2.0f}, {0.0f, nan}, false, {0.0f, 2.0f}},
      // A range or a scale without a finite value, or a scale so small that it rounds to
      // 0, would leave keys that are no number, infinite or all at one time.
      {{0.0f, 2.0f}, {0.0f, inf}, false, {0.0f, 2.0f}},
      {{1.0f, 3.0f}, {inf, inf}, false, {1.0f, 3.0f}},
      {{0.0f, 1e-30f}, {0.0f, 3e38f}, false, {0.0f, 1e-30f}},
      {{0.0f, 3e38f}, {0.0f, 1e-44f}, false, {0.0f, 3e38f}},
      // Keys at one time: the current range has no length to scale.
      {{2.0f, 2.0f}, {0.0f, 1.0f}, false, {2.0f, 2.0f}},
      {{1.0f, 1.0f, 1.0f}, {1.0f, 4.0f}, false, {1.0f, 1.0f, 1.0f}},
      // Keys out of time order are sorted first: their range is (1, 3), not (3, 1), so that
      // the keys keep their order.
      {{3.0f, 1.0f}, {0.0f, 4.0f}, true, {0.0f, 4.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.times) + " to (" + std::to_string(c.range.x) + ", " +
                 std::to_string(c.range.y) + ")");
    OvFloatLinearController controller(nullptr, "", floatKeys(c.times));
    EXPECT_EQ(c.accepted, controller.setTimeRange(c.range));
    EXPECT_EQ(c.result, keyTimes(controller));
    for (float time : keyTimes(controller))
      EXPECT_TRUE(std::isfinite(time));
    if (c.accepted) {
      EXPECT_EQ(c.range, controller.getTimeRange());
    }
  }
  EXPECT_FALSE(OvFloatLinearController().setTimeRange(OvVec2<float>(0.0f, 1.0f)));
}

TEST_F(OvKeyFrameControllerTest, KeysOutOfTimeOrderAreRescaledOverTheirWholeRange)
{
  OvFloatLinearController controller(&mProbe, "Intensity", floatKeys({0.0f, 4.0f}));
  // This leaves the stored order 0, 4, 2. The value 99 breaks the pattern of ten times the time,
  // so the key can be recognised: without it, time 4 of the new range would give 20.
  controller.editEvaluator()->addKeyFrame({2.0f, 99.0f});
  ASSERT_TRUE(controller.setTimeRange(OvVec2<float>(0.0f, 8.0f)));
  controller.update(4.0f);
  EXPECT_EQ(99.0f, mProbe.mIntensity) << "the key appended last at 2 moved to 4";
  EXPECT_EQ(OvVec2<float>(0.0f, 8.0f), controller.getTimeRange());
}

TEST_F(OvKeyFrameControllerTest, TheTimeRangeAttributeRunsTheKeyFrameOverride)
{
  OvFloatLinearController controller(nullptr, "", floatKeys({0.0f, 2.0f, 4.0f}));
  EXPECT_TRUE(controller.setAttributeValue("TimeRange", OvField(OvVec2<float>(0.0f, 5.0f))));
  EXPECT_EQ(std::vector<float>({0.0f, 2.5f, 5.0f}), keyTimes(controller));
  OvField range;
  EXPECT_TRUE(controller.getAttributeValue("TimeRange", range));
  EXPECT_EQ(OvVec2<float>(0.0f, 5.0f), range.getValue<OvVec2<float>>());
}

TEST_F(OvKeyFrameControllerTest, TheControllerOwnsItsEvaluatorAlone)
{
  int deletions = 0;
  {
    OvFloatLinearController controller(&mProbe, "Intensity", new OvCountedEvaluator(deletions, {{0.0f, 3.0f}}));
    EXPECT_NE(nullptr, controller.getEvaluator());
    controller.update(0.0f);
    EXPECT_EQ(3.0f, mProbe.mIntensity);

    // The same evaluator again: kept, and the path is resolved once more.
    auto* held = controller.editEvaluator();
    controller.setAttributeName("Missing");
    // Clears what the change of path reported, so the one report expected below can come only from
    // setEvaluator.
    takeReports();
    controller.setEvaluator(held);
    EXPECT_EQ(0, deletions);
    EXPECT_EQ(held, controller.getEvaluator());
    EXPECT_EQ(unresolved(1), takeReports());

    // Another evaluator replaces and deletes the held one.
    controller.setEvaluator(new OvCountedEvaluator(deletions));
    EXPECT_EQ(1, deletions);
    // Setting null deletes the held evaluator too; the one set after it is there for the
    // destructor to delete, which brings the count to 3.
    controller.setEvaluator(nullptr);
    EXPECT_EQ(2, deletions);
    EXPECT_EQ(nullptr, controller.getEvaluator());
    controller.setEvaluator(new OvCountedEvaluator(deletions));
  }
  EXPECT_EQ(3, deletions) << "the destructor deletes the evaluator";

  const OvFloatLinearController empty;
  EXPECT_FALSE(empty.hasTarget());
  EXPECT_EQ("", empty.getAttributeName());
  EXPECT_EQ(nullptr, empty.getEvaluator());
}

TEST_F(OvKeyFrameControllerTest, CopiesOwnEvaluatorsOfTheirOwn)
{
  OvFloatLinearController source(&mProbe, "Intensity", floatKeys({0.0f, 1.0f}));
  OvFloatLinearController copy(source);
  ASSERT_NE(nullptr, copy.getEvaluator());
  EXPECT_NE(source.getEvaluator(), copy.getEvaluator());
  EXPECT_EQ(keyTimes(source), keyTimes(copy));
  EXPECT_EQ(&mProbe, copy.getTarget());

  OvFloatLinearController assigned(nullptr, "", floatKeys({5.0f}));
  assigned = source;
  EXPECT_NE(source.getEvaluator(), assigned.getEvaluator());
  EXPECT_EQ(keyTimes(source), keyTimes(assigned));
  // The assigned controller began with no target and an empty path, so 10 in the probe shows that
  // both came over with the keys and that the path was resolved.
  assigned.update(1.0f);
  EXPECT_EQ(10.0f, mProbe.mIntensity);

  const OvFloatLinearController none;
  const OvFloatLinearController noneCopy(none);
  EXPECT_EQ(nullptr, noneCopy.getEvaluator());
}

TEST_F(OvKeyFrameControllerTest, CastTellsTheInstancesApart)
{
  OvFloatStepController step(nullptr, "", new OvStepEvaluator<float, float>());
  OvFloatLinearController linear;
  EXPECT_EQ(nullptr, OvFloatLinearController::cast(&step)) << "same value type, another instance";
  EXPECT_EQ(&step, OvFloatStepController::cast(&step));
  EXPECT_EQ(&linear, OvFloatLinearController::cast(&linear));
  EXPECT_EQ(nullptr, OvFloatLinearController::cast(&mProbe));
  EXPECT_EQ(nullptr, OvFloatLinearController::cast(nullptr));
  EXPECT_EQ(&linear, OvController::cast(&linear));
}
