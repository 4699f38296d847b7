#include "OvAnimationTestSupport.h"

#include "AnimationPackage/OvSequence.h"
#include "ObjectPackage/OvObject.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "ObjectPackage/Tests/OvAssertionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace OvAnimationTesting {
namespace {

const char* const cHeaderTag = "K3A_File_1.0";
const float cNoUpdate = std::numeric_limits<float>::quiet_NaN();

class OvSequenceTest : public OvAnimationFixture
{
protected:
  // A sequence of one recording controller without a time range.
  OvSequence* makeSequence(OvSequence::OvMode mode, float duration, OvRecordingController** controller)
  {
    OvSequence* sequence = new OvSequence(mode, duration);
    *controller = new OvRecordingController;
    sequence->insertController(*controller, ~0u);
    mSequences.push_back(sequence);
    return sequence;
  }

  void TearDown() override
  {
    for (OvSequence* sequence : mSequences)
      sequence->destroy();
    OvAnimationFixture::TearDown();
  }

  std::string save(const OvObject* object)
  {
    std::stringbuf buffer;
    {
      OvK3TextStream stream(&buffer);
      EXPECT_TRUE(stream.save(cHeaderTag, {object}));
    }
    return buffer.str();
  }

  OvSequence* load(const std::string& text)
  {
    std::stringbuf buffer(text);
    OvK3TextStream stream(&buffer);
    std::vector<OvObject*> objects;
    EXPECT_TRUE(stream.load(cHeaderTag, objects, nullptr));
    EXPECT_EQ(objects.size(), 1u);
    if (objects.size() != 1)
      return nullptr;
    OvSequence* sequence = OvSequence::cast(objects[0]);
    if (sequence)
      mSequences.push_back(sequence);
    return sequence;
  }

  std::vector<OvSequence*> mSequences;
};

// One update and what the controller is given (cNoUpdate: nothing).
struct OvStep
{
  double time;
  float expected;
};

struct OvModeCase
{
  const char* name;
  OvSequence::OvMode mode;
  bool reverse;
  float duration;
  std::vector<OvStep> steps;
  bool enabledAtEnd;
};

TEST_F(OvSequenceTest, eachModeMapsTheGlobalTimeToTheLocalTimeOfItsControllers)
{
  const std::vector<OvModeCase> cases = {
      {"single runs to its end and stops on the first update past it",
       OvSequence::eSingle,
       false,
       10.0f,
       {{100, 0}, {105, 5}, {110, 10}},
       true},
      {"single past its end gives the end once and disables",
       OvSequence::eSingle,
       false,
       10.0f,
       {{100, 0}, {110.5, 10}, {120, cNoUpdate}},
       false},
      {"loop wraps each pass", OvSequence::eLoop, false, 10.0f, {{100, 0}, {125, 5}, {130, 0}}, true},
      {"ping-pong runs odd passes backwards",
       OvSequence::ePingPong,
       false,
       10.0f,
       {{100, 0}, {105, 5}, {115, 5}, {117, 3}, {120, 0}, {125, 5}},
       true},
      {"reversed loop runs from the end to the beginning",
       OvSequence::eLoop,
       true,
       10.0f,
       {{100, 0}, {102, 8}, {112, 8}},
       true},
      {"reversed single runs down to 0 and stays enabled there",
       OvSequence::eSingle,
       true,
       10.0f,
       {{100, 10}, {104, 6}, {110, 0}},
       true},
      // The tick that passes local time 0 leaves the controllers at 0, not where the tick
      // before left them, and ends the run, as the end of a forward run does.
      {"reversed single past its start gives 0 once and disables",
       OvSequence::eSingle,
       true,
       10.0f,
       {{100, 10}, {104, 6}, {109.5, 0.5f}, {110.5, 0}, {112, cNoUpdate}},
       false},
      {"reversed single without duration gives 0 twice, then stops",
       OvSequence::eSingle,
       true,
       0.0f,
       {{100, 0}, {101, 0}, {102, cNoUpdate}},
       false},
      {"single on a clock set back before its start gives nothing and stays enabled",
       OvSequence::eSingle,
       false,
       10.0f,
       {{100, 0}, {103, 3}, {99, cNoUpdate}, {104, 4}},
       true},
      {"loop at the end of a pass gives the start of the next",
       OvSequence::eLoop,
       false,
       10.0f,
       {{100, 0}, {109.5, 9.5}, {110, 0}, {120.25, 0.25}},
       true},
      // 0.9 / 0.1 rounds to 9 in single precision although 0.9 lies below nine tenths.
      {"loop of a tenth at the end of its ninth pass",
       OvSequence::eLoop,
       false,
       0.1f,
       {{100, 0}, {100.9, 0.099999942f}},
       true},
      // -1092.39 / 0.01 floors to pass -109240, whose start rounds to -1092.4000244: the
      // wrapped time comes out a hair past the end of the pass.
      {"reversed loop of a hundredth at the end of a pass after many passes",
       OvSequence::eLoop,
       true,
       0.01f,
       {{1000, 0}, {2092.399999956, 0.01f}, {2092.405, 0.00500488281f}},
       true},
      {"reversed ping-pong of a hundredth at the end of a pass after many passes",
       OvSequence::ePingPong,
       true,
       0.01f,
       {{1000, 0.01f}, {2092.399999956, 0.01f}},
       true},
      {"ping-pong turns at each end of its duration",
       OvSequence::ePingPong,
       false,
       10.0f,
       {{100, 0}, {110, 10}, {112, 8}, {120, 0}, {130, 10}, {141, 1}},
       true},
      {"reversed ping-pong runs from the end, then forwards",
       OvSequence::ePingPong,
       true,
       10.0f,
       {{100, 10}, {103, 7}, {110, 0}, {113, 3}, {120, 10}, {124, 6}},
       true},
      {"reversed loop starts each pass again at the end",
       OvSequence::eLoop,
       true,
       10.0f,
       {{100, 0}, {101, 9}, {110, 0}, {111, 9}},
       true},
      {"a time line that starts late keeps its own origin",
       OvSequence::eSingle,
       false,
       10.0f,
       {{86400, 0}, {86402.5, 2.5}, {86410, 10}},
       true},
      {"a clock that reads negative times plays from its first tick",
       OvSequence::eSingle,
       false,
       20.0f,
       {{-10, 0}, {-5, 5}, {0, 10}, {5, 15}},
       true},
      {"a loop on a clock that reads negative times wraps each pass",
       OvSequence::eLoop,
       false,
       10.0f,
       {{-25, 0}, {-18, 7}, {-12, 3}},
       true},
      {"single without duration gives 0 twice, then stops",
       OvSequence::eSingle,
       false,
       0.0f,
       {{100, 0}, {101, 0}, {102, cNoUpdate}},
       false},
      {"loop without duration does not wrap and stops", OvSequence::eLoop, false, 0.0f, {{100, 0}, {101, 0}}, false},
      {"ping-pong without duration does not wrap and stops",
       OvSequence::ePingPong,
       false,
       0.0f,
       {{100, 0}, {101, 0}},
       false},
  };

  for (const OvModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    OvRecordingController* controller = nullptr;
    OvSequence* sequence = makeSequence(c.mode, c.duration, &controller);
    sequence->setReverse(c.reverse);
    for (const OvStep& step : c.steps) {
      SCOPED_TRACE(step.time);
      sequence->update(step.time);
      const std::vector<float> times = takeTimes(controller);
      if (std::isnan(step.expected))
        EXPECT_TRUE(times.empty());
      else
        EXPECT_EQ(times, std::vector<float>{step.expected});
    }
    EXPECT_EQ(sequence->isEnabled(), c.enabledAtEnd);
  }
}

TEST_F(OvSequenceTest, aPauseFreezesTheLocalTimeAndStartResumesWhereItStood)
{
  OvRecordingController* controller = nullptr;
  OvSequence* sequence = makeSequence(OvSequence::eSingle, 20.0f, &controller);
  sequence->update(100);
  sequence->update(104);
  EXPECT_EQ(takeTimes(controller), (std::vector<float>{0, 4}));

  sequence->pause();
  for (int tick = 1; tick <= 10; ++tick)
    sequence->update(104 + tick);
  EXPECT_TRUE(takeTimes(controller).empty());
  EXPECT_TRUE(sequence->isPaused());

  sequence->start();
  EXPECT_FALSE(sequence->isPaused());
  sequence->update(115);
  EXPECT_EQ(takeTimes(controller), std::vector<float>{5});
}

// The scene's clock reads 0 at its first tick: a pause from there on must still freeze the
// local time at every tick, the first one after 0 included.
TEST_F(OvSequenceTest, aPauseFreezesTheLocalTimeOfAClockThatStartsAtZero)
{
  struct Case
  {
    const char* name;
    OvSequence::OvMode mode;
    std::vector<double> playedTicks; // played from the first, then paused
    std::vector<double> pausedTicks;
    double resumedTick;
    float expected; // local time given at the resumed tick
  };
  const std::vector<Case> cases = {
      {"paused at the first tick", OvSequence::eSingle, {0}, {1, 2}, 3, 1},
      {"paused at the first tick, resumed a tick later", OvSequence::eSingle, {0}, {0.5}, 0.75, 0.25},
      {"paused after a played tick", OvSequence::eSingle, {0, 1}, {2, 3}, 4, 2},
      {"a looped sequence paused at the first tick", OvSequence::eLoop, {0}, {4, 8}, 9, 1},
      {"paused on a clock that reads negative times", OvSequence::eSingle, {-3, -2}, {-1, 0}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvRecordingController* controller = nullptr;
    OvSequence* sequence = makeSequence(c.mode, 20.0f, &controller);
    for (double tick : c.playedTicks)
      sequence->update(tick);
    takeTimes(controller);
    sequence->pause();
    for (double tick : c.pausedTicks)
      sequence->update(tick);
    EXPECT_TRUE(takeTimes(controller).empty());
    sequence->start();
    sequence->update(c.resumedTick);
    EXPECT_EQ(takeTimes(controller), std::vector<float>{c.expected});
  }
}

// A clock that gives a time that is no number for one tick (a timer read before it was set)
// changes nothing: the ticks before and after it play as if it had not been there.
TEST_F(OvSequenceTest, aTimeThatIsNoNumberChangesNothing)
{
  const double cNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case
  {
    const char* name;
    std::vector<OvStep> steps;
    bool pauseAfterFirst; // paused after the first step, resumed before the last
  };
  const std::vector<Case> cases = {
      {"at the first tick", {{cNaN, cNoUpdate}, {100, 0}, {103, 3}}, false},
      {"while running", {{100, 0}, {cNaN, cNoUpdate}, {103, 3}}, false},
      {"while paused", {{100, 0}, {101, cNoUpdate}, {cNaN, cNoUpdate}, {102, cNoUpdate}, {104, 2}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvRecordingController* controller = nullptr;
    OvSequence* sequence = makeSequence(OvSequence::eLoop, 10.0f, &controller);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(i);
      if (c.pauseAfterFirst && i == 1)
        sequence->pause();
      if (c.pauseAfterFirst && i + 1 == c.steps.size())
        sequence->start();
      sequence->update(c.steps[i].time);
      const std::vector<float> times = takeTimes(controller);
      if (std::isnan(c.steps[i].expected))
        EXPECT_TRUE(times.empty());
      else
        EXPECT_EQ(times, std::vector<float>{c.steps[i].expected});
    }
    EXPECT_TRUE(sequence->isEnabled());
  }
}

TEST_F(OvSequenceTest, startAfterStopRestartsFromLocalTimeZero)
{
  OvRecordingController* controller = nullptr;
  OvSequence* sequence = makeSequence(OvSequence::eSingle, 10.0f, &controller);
  sequence->update(100);
  sequence->update(103);
  sequence->stop();
  sequence->update(104);
  EXPECT_FALSE(sequence->isEnabled());
  EXPECT_EQ(takeTimes(controller), (std::vector<float>{0, 3}));

  sequence->start();
  sequence->update(106);
  sequence->update(108);
  EXPECT_EQ(takeTimes(controller), (std::vector<float>{0, 2}));
}

TEST_F(OvSequenceTest, aSequencePausedWhileStoppedNeedsTwoStarts)
{
  OvRecordingController* controller = nullptr;
  OvSequence* sequence = makeSequence(OvSequence::eSingle, 10.0f, &controller);
  sequence->update(100);
  sequence->stop();
  sequence->pause();

  sequence->start();
  EXPECT_FALSE(sequence->isEnabled());
  EXPECT_FALSE(sequence->isPaused());
  sequence->update(101);
  EXPECT_EQ(takeTimes(controller), std::vector<float>{0});

  sequence->start();
  EXPECT_TRUE(sequence->isEnabled());
  sequence->update(102);
  sequence->update(105);
  EXPECT_EQ(takeTimes(controller), (std::vector<float>{0, 3}));
}

TEST_F(OvSequenceTest, getControllerTimeIsZeroBeforeTheFirstUpdate)
{
  OvRecordingController* controller = nullptr;
  OvSequence* sequence = makeSequence(OvSequence::eLoop, 10.0f, &controller);
  EXPECT_EQ(sequence->getControllerTime(123.0), 0.0f);
  sequence->update(100);
  EXPECT_EQ(sequence->getControllerTime(113.0), 3.0f);
  // Started again after a stop, the time line begins at the next update.
  sequence->stop();
  sequence->start();
  EXPECT_EQ(sequence->getControllerTime(114.0), 0.0f);
  sequence->update(120);
  EXPECT_EQ(sequence->getControllerTime(124.0), 4.0f);
}

TEST_F(OvSequenceTest, insertingWidensTheDurationToTheControllersEnds)
{
  struct OvCase
  {
    float end;
    float expectedDuration;
  };
  const std::vector<OvCase> cases = {{12.0f, 12.0f}, {-1.0f, 10.0f}, {10.0f, 10.0f}, {4.0f, 10.0f}};
  for (const OvCase& c : cases) {
    SCOPED_TRACE(c.end);
    OvSequence sequence(OvSequence::eSingle, 10.0f);
    sequence.insertController(new OvRecordingController(c.end), 0);
    EXPECT_EQ(sequence.getDuration(), c.expectedDuration);
  }

  OvSequence sequence;
  sequence.insertController(nullptr, 0);
  EXPECT_EQ(sequence.getNbControllers(), 0u);
  // Setting the duration may shrink it below the controllers' ends.
  sequence.insertController(new OvRecordingController(8.0f), 0);
  sequence.setDuration(2.0f);
  EXPECT_EQ(sequence.getDuration(), 2.0f);
}

TEST_F(OvSequenceTest, insertControllersPlacesEntryKAtIndexPlusKAndKeepsItsOrderWhenAppending)
{
  OvSequence sequence;
  OvRecordingController* x = new OvRecordingController;
  OvRecordingController* y = new OvRecordingController;
  sequence.insertControllers({x, y}, 0);

  OvRecordingController* a = new OvRecordingController;
  OvRecordingController* b = new OvRecordingController;
  sequence.insertControllers({a, nullptr, b}, 0);
  ASSERT_EQ(sequence.getNbControllers(), 4u);
  EXPECT_EQ(sequence.getController(0), a);
  EXPECT_EQ(sequence.getController(1), x);
  EXPECT_EQ(sequence.getController(2), b);
  EXPECT_EQ(sequence.getController(3), y);

  // ~0u appends every entry in order; the index of the second entry does not wrap to 0.
  OvRecordingController* c = new OvRecordingController;
  OvRecordingController* d = new OvRecordingController;
  sequence.insertControllers({c, d}, ~0u);
  ASSERT_EQ(sequence.getNbControllers(), 6u);
  EXPECT_EQ(sequence.getController(0), a);
  EXPECT_EQ(sequence.getController(4), c);
  EXPECT_EQ(sequence.getController(5), d);
  EXPECT_EQ(sequence.getControllerIndex(d), 5u);
  EXPECT_EQ(sequence.getControllerIndex(nullptr), ~0u);
}

// A controller in two entries of one sequence would be ended twice with it: whichever way it
// comes in a second time (inserted, set at another index, through the published methods
// and the "Controllers" attribute), it is reported and the entries stay as they were.
TEST_F(OvSequenceTest, aControllerTheSequenceHoldsAlreadyIsReportedAndTakesNoSecondEntry)
{
  struct Case
  {
    const char* name;
    // Offers a again to a sequence holding a and b, in this order; the result of the call
    // where it has one.
    std::function<bool(OvSequence&, OvController* a, OvController* b)> offer;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"inserted again at the end",
       [](OvSequence& s, OvController* a, OvController*) {
         s.insertController(a, ~0u);
         return true;
       },
       true},
      {"inserted again at the front",
       [](OvSequence& s, OvController* a, OvController*) {
         s.insertController(a, 0);
         return true;
       },
       true},
      {"among a list",
       [](OvSequence& s, OvController* a, OvController*) {
         s.insertControllers({nullptr, a}, 1);
         return true;
       },
       true},
      {"set at another index",
       [](OvSequence& s, OvController* a, OvController*) {
         s.setController(a, 1);
         return true;
       },
       true},
      {"the published insertController",
       [](OvSequence& s, OvController* a, OvController*) {
         OvField result;
         return s.invoke("insertController", result, {OvField(static_cast<OvObject*>(a)), OvField(0u)});
       },
       true},
      {"the published setController",
       [](OvSequence& s, OvController* a, OvController*) {
         OvField result;
         return s.invoke("setController", result, {OvField(static_cast<OvObject*>(a)), OvField(1u)});
       },
       false},
      {"set at another index of the Controllers attribute",
       [](OvSequence& s, OvController* a, OvController*) {
         return s.setAttributeContainerValue("Controllers", OvField(static_cast<OvObject*>(a)), 1);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvRecordingController::msNbDestroyed = 0;
    {
      OvSequence sequence(OvSequence::eSingle, 1.0f);
      OvRecordingController* a = new OvRecordingController;
      OvRecordingController* b = new OvRecordingController;
      sequence.insertControllers({a, b}, ~0u);
      mReports.take();
      EXPECT_EQ(c.offer(sequence, a, b), c.accepted);
      EXPECT_EQ(mReports.take().size(), 1u);
      ASSERT_EQ(sequence.getNbControllers(), 2u);
      EXPECT_EQ(sequence.getController(0), a);
      EXPECT_EQ(sequence.getController(1), b);
    }
    EXPECT_EQ(OvRecordingController::msNbDestroyed, 2);
  }

  // Setting a controller at the index that holds it keeps it there, unreported.
  OvSequence sequence(OvSequence::eSingle, 1.0f);
  OvRecordingController* a = new OvRecordingController;
  sequence.insertController(a, ~0u);
  mReports.take();
  sequence.setController(a, 0);
  EXPECT_TRUE(sequence.setAttributeContainerValue("Controllers", OvField(static_cast<OvObject*>(a)), 0));
  EXPECT_TRUE(mReports.take().empty());
  ASSERT_EQ(sequence.getNbControllers(), 1u);
  EXPECT_EQ(sequence.getController(0), a);
}

// A controller of one sequence offered to another stays with the first, which alone ends it;
// handed back by the first (removed without being ended, or replaced), it may join another.
TEST_F(OvSequenceTest, aControllerOfAnotherSequenceIsReportedAndStaysWithIt)
{
  struct Case
  {
    const char* name;
    // Offers c, held by another sequence, to a sequence holding one controller; the result
    // of the call where it has one.
    std::function<bool(OvSequence&, OvController* c)> offer;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"inserted",
       [](OvSequence& s, OvController* c) {
         s.insertController(c, ~0u);
         return true;
       },
       true},
      {"among a list",
       [](OvSequence& s, OvController* c) {
         s.insertControllers({c}, 0);
         return true;
       },
       true},
      {"set in place of a controller",
       [](OvSequence& s, OvController* c) {
         s.setController(c, 0);
         return true;
       },
       true},
      {"the published insertController",
       [](OvSequence& s, OvController* c) {
         OvField result;
         return s.invoke("insertController", result, {OvField(static_cast<OvObject*>(c)), OvField(0u)});
       },
       true},
      {"set through the Controllers attribute",
       [](OvSequence& s, OvController* c) {
         return s.setAttributeContainerValue("Controllers", OvField(static_cast<OvObject*>(c)), 0);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvRecordingController::msNbDestroyed = 0;
    {
      OvSequence holder(OvSequence::eSingle, 1.0f);
      OvSequence sequence(OvSequence::eSingle, 1.0f);
      OvRecordingController* held = new OvRecordingController;
      OvRecordingController* own = new OvRecordingController;
      holder.insertController(held, ~0u);
      sequence.insertController(own, ~0u);
      mReports.take();
      EXPECT_EQ(c.offer(sequence, held), c.accepted);
      EXPECT_EQ(mReports.take().size(), 1u);
      ASSERT_EQ(sequence.getNbControllers(), 1u);
      EXPECT_EQ(sequence.getController(0), own);
      ASSERT_EQ(holder.getNbControllers(), 1u);
      EXPECT_EQ(holder.getController(0), held);
    }
    EXPECT_EQ(OvRecordingController::msNbDestroyed, 2);
  }

  // Handed back, a controller joins another sequence unreported.
  OvRecordingController::msNbDestroyed = 0;
  {
    OvSequence first(OvSequence::eSingle, 1.0f);
    OvSequence second(OvSequence::eSingle, 1.0f);
    OvRecordingController* removed = new OvRecordingController;
    OvRecordingController* replaced = new OvRecordingController;
    OvRecordingController* replacement = new OvRecordingController;
    first.insertControllers({removed, replaced}, ~0u);
    mReports.take();
    second.insertController(first.removeController(0, false), ~0u);
    first.setController(replacement, 0);
    second.insertController(replaced, ~0u);
    EXPECT_TRUE(mReports.take().empty());
    ASSERT_EQ(first.getNbControllers(), 1u);
    EXPECT_EQ(first.getController(0), replacement);
    ASSERT_EQ(second.getNbControllers(), 2u);
    EXPECT_EQ(second.getController(0), removed);
    EXPECT_EQ(second.getController(1), replaced);
  }
  EXPECT_EQ(OvRecordingController::msNbDestroyed, 3);
}

// A script may end any object, a controller of a sequence too: the controller leaves the
// sequence, which then neither updates, saves, clones nor ends it again.
TEST_F(OvSequenceTest, aControllerEndedByAnotherLeavesTheSequence)
{
  struct Case
  {
    const char* name;
    // Ends the second of three controllers, from outside or from the first one's update.
    std::function<void(OvController* second)> end;
    bool duringUpdate;
  };
  const std::vector<Case> cases = {
      {"destroyed", [](OvController* second) { second->destroy(); }, false},
      {"deleted", [](OvController* second) { delete second; }, false},
      {"destroyed by the update of another", [](OvController* second) { second->destroy(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvRecordingController::msNbDestroyed = 0;
    {
      std::function<void()> action;
      OvSequence sequence(OvSequence::eLoop, 10.0f);
      OvActingController* first = new OvActingController(&action);
      OvRecordingController* second = new OvRecordingController;
      OvRecordingController* third = new OvRecordingController;
      sequence.insertControllers({first, second, third}, ~0u);
      bool ended = false;
      if (c.duringUpdate)
        action = [&]() {
          if (!ended)
            c.end(second);
          ended = true;
        };
      else
        c.end(second);
      sequence.update(100.0);
      EXPECT_EQ(OvRecordingController::msNbDestroyed, 1);
      ASSERT_EQ(sequence.getNbControllers(), 2u);
      EXPECT_EQ(sequence.getController(0), first);
      EXPECT_EQ(sequence.getController(1), third);
      EXPECT_EQ(takeTimes(first), std::vector<float>{0});
      EXPECT_EQ(takeTimes(third), std::vector<float>{0});
      EXPECT_TRUE(mLog.empty());

      OvSequence* copy = sequence.clone();
      EXPECT_EQ(copy->getNbControllers(), 2u);
      copy->destroy();
      EXPECT_EQ(OvRecordingController::msNbDestroyed, 1 + 2);
      OvSequence* stored = load(save(&sequence));
      ASSERT_NE(stored, nullptr);
      EXPECT_EQ(stored->getNbControllers(), 2u);
      stored->removeAllControllers();
      EXPECT_EQ(OvRecordingController::msNbDestroyed, 1 + 2 + 2);
    }
    // The two left end with the sequence, once each.
    EXPECT_EQ(OvRecordingController::msNbDestroyed, 1 + 2 + 2 + 2);
  }
}

TEST_F(OvSequenceTest, removeControllerHandsBackOrDestroys)
{
  OvSequence sequence(OvSequence::eSingle, 3.0f);
  OvRecordingController* kept = new OvRecordingController(9.0f);
  OvRecordingController* destroyed = new OvRecordingController;
  sequence.insertControllers({kept, destroyed}, 0);

  EXPECT_EQ(sequence.removeController(2, true), nullptr);
  EXPECT_EQ(sequence.getNbControllers(), 2u);

  EXPECT_EQ(sequence.removeController(0, false), kept);
  EXPECT_EQ(OvRecordingController::msNbDestroyed, 0);
  EXPECT_EQ(sequence.getDuration(), 9.0f);

  EXPECT_EQ(sequence.removeController(0, true), nullptr);
  EXPECT_EQ(OvRecordingController::msNbDestroyed, 1);
  EXPECT_EQ(sequence.getNbControllers(), 0u);
  kept->destroy();
}

TEST_F(OvSequenceTest, toRealControllersReplacesOnlyTheExactTransformPaths)
{
  OvSequence sequence;
  const std::vector<std::string> paths = {"Position", "position",         "Positio", "Orientation",
                                          "Scale",    "ScaleOrientation", "Color"};
  for (const std::string& path : paths) {
    OvRecordingController* controller = new OvRecordingController(2.0f);
    controller->setAttributeName(path);
    sequence.insertController(controller, ~0u);
  }
  sequence.toRealControllers();

  const std::vector<bool> replaced = {true, false, false, true, true, true, false};
  ASSERT_EQ(sequence.getNbControllers(), paths.size());
  for (unsigned i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    const OvController* controller = sequence.getController(i);
    EXPECT_EQ(controller->getObjectType().getName(),
              replaced[i] ? "OvRecordingRealController" : "OvRecordingController");
    EXPECT_EQ(controller->getAttributeName(), paths[i]);
  }
  EXPECT_EQ(OvRecordingController::msNbDestroyed, 4);
}

// A controller may animate another controller of its sequence (its time range or its
// enabled flag): when that one is replaced by its double-precision counterpart, the
// animation goes on on the counterpart instead of on the controller that was deleted.
TEST_F(OvSequenceTest, toRealControllersAimsWhatAnimatedAReplacedControllerAtItsCounterpart)
{
  OvSequence sequence(OvSequence::eLoop, 10.0f);
  OvRecordingController* position = new OvRecordingController(2.0f);
  position->setAttributeName("Position");
  OvRecordingController* other = new OvRecordingController(2.0f);
  other->setAttributeName("Color");
  OvRecordingController* timing = new OvRecordingController;
  timing->setTarget(position);
  timing->setAttributeName("TimeRange");
  OvRecordingController* switching = new OvRecordingController;
  switching->setTarget(other);
  switching->setAttributeName("Enabled");
  sequence.insertControllers({timing, position, other, switching}, 0);
  sequence.toRealControllers();

  ASSERT_EQ(sequence.getNbControllers(), 4u);
  const OvController* real = sequence.getController(1);
  ASSERT_NE(real, position);
  EXPECT_EQ(real->getObjectType().getName(), "OvRecordingRealController");
  EXPECT_EQ(timing->getTarget(), real);
  EXPECT_EQ(timing->getAttributeName(), "TimeRange");
  EXPECT_EQ(switching->getTarget(), other) << "a controller that was not replaced keeps what animates it";
  EXPECT_TRUE(mReports.take().empty()) << "both aims resolve";
}

TEST_F(OvSequenceTest, cloneCopiesTheSettingsAndClonesEveryController)
{
  OvSequence original(OvSequence::ePingPong, 4.0f);
  OvRecordingController* controller = new OvRecordingController(6.0f);
  original.insertController(controller, 0);
  original.setReverse(true);
  original.pause();
  original.update(50);

  OvSequence* copy = original.clone();
  mSequences.push_back(copy);
  EXPECT_EQ(copy->getMode(), OvSequence::ePingPong);
  EXPECT_EQ(copy->getDuration(), 6.0f);
  EXPECT_TRUE(copy->isReverse());
  EXPECT_TRUE(copy->isPaused());
  EXPECT_TRUE(copy->isEnabled());
  EXPECT_EQ(copy->getControllerTime(60.0), 0.0f);
  ASSERT_EQ(copy->getNbControllers(), 1u);
  EXPECT_NE(copy->getController(0), controller);
  EXPECT_EQ(static_cast<const OvRecordingController*>(copy->getController(0))->mEnd, 6.0f);
}

// A copy taken mid-play starts its own time line at its first update; the original plays on
// as if nothing had happened, and neither sees the other's controllers.
TEST_F(OvSequenceTest, aCloneTakenMidPlayStartsItsOwnTimeLine)
{
  struct Case
  {
    const char* name;
    OvSequence::OvMode mode;
    bool paused;                  // paused before the copy is taken
    std::vector<OvStep> original; // after the copy, with the copy updated at the same times
    std::vector<float> copy;
  };
  const std::vector<Case> cases = {
      {"a loop", OvSequence::eLoop, false, {{105, 5}, {112, 2}}, {0, 7}},
      {"a single run", OvSequence::eSingle, false, {{105, 5}, {111, 10}}, {0, 6}},
      {"a paused ping-pong", OvSequence::ePingPong, true, {{105, cNoUpdate}, {112, cNoUpdate}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OvRecordingController* controller = nullptr;
    OvSequence* original = makeSequence(c.mode, 10.0f, &controller);
    original->update(100);
    original->update(103);
    if (c.paused)
      original->pause();
    takeTimes(controller);
    OvSequence* copy = original->clone();
    mSequences.push_back(copy);
    const OvController* copied = copy->getController(0);
    std::vector<float> copyTimes;
    for (const OvStep& step : c.original) {
      SCOPED_TRACE(step.time);
      original->update(step.time);
      copy->update(step.time);
      const std::vector<float> times = takeTimes(controller);
      if (std::isnan(step.expected))
        EXPECT_TRUE(times.empty());
      else
        EXPECT_EQ(times, std::vector<float>{step.expected});
      for (float time : takeTimes(copied))
        copyTimes.push_back(time);
    }
    EXPECT_EQ(copyTimes, c.copy);
  }
}

// Turning a running sequence round mirrors its local time about the middle of its duration:
// it runs back from where the mirror puts it.
TEST_F(OvSequenceTest, reversingMidPlayRunsBackFromTheMirroredTime)
{
  OvRecordingController* controller = nullptr;
  OvSequence* sequence = makeSequence(OvSequence::eSingle, 10.0f, &controller);
  sequence->update(100);
  sequence->update(103);
  sequence->setReverse(true);
  sequence->update(104);
  sequence->update(108);
  EXPECT_EQ(takeTimes(controller), (std::vector<float>{0, 3, 6, 2}));
  sequence->setReverse(false);
  sequence->update(109);
  EXPECT_EQ(takeTimes(controller), std::vector<float>{9});
  EXPECT_TRUE(sequence->isEnabled());
}

TEST_F(OvSequenceTest, writeAndReadKeepModeFlagsDurationAndControllersButNotTheDirection)
{
  OvSequence original(OvSequence::ePingPong, 10.0f);
  original.insertController(new OvRecordingController(3.0f), ~0u);
  original.insertController(new OvRecordingController(9.0f), ~0u);
  original.stop();
  original.pause();
  original.setReverse(true);

  const std::string text = save(&original);
  EXPECT_NE(text.find("PingPong"), std::string::npos);
  OvSequence* copy = load(text);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getMode(), OvSequence::ePingPong);
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_TRUE(copy->isPaused());
  EXPECT_FALSE(copy->isReverse());
  EXPECT_EQ(copy->getDuration(), 10.0f);
  ASSERT_EQ(copy->getNbControllers(), 2u);
  EXPECT_EQ(static_cast<const OvRecordingController*>(copy->getController(0))->mEnd, 3.0f);
  EXPECT_EQ(static_cast<const OvRecordingController*>(copy->getController(1))->mEnd, 9.0f);
}

// The first entry of the controllers of a K4 file, as the file has it or naming an object of
// another class (another sequence), which the load ends; the other entry reads as written.
TEST_F(OvSequenceTest, aK4FileKeepsTheControllersAndEndsAnEntryOfAnotherClass)
{
  OvSequence original(OvSequence::ePingPong, 10.0f);
  original.insertController(new OvRecordingController(3.0f), ~0u);
  original.insertController(new OvRecordingController(9.0f), ~0u);
  const std::string bytes = OvFoundation::Testing::saveToMemory<OvK4TextStream>(&original);
  for (const bool stranger : {false, true}) {
    SCOPED_TRACE(stranger ? "an entry of another class" : "as written");
    std::string text = bytes;
    if (stranger) {
      ASSERT_TRUE(OvFoundation::Testing::addK4Object(text, "OvSequence", "900")) << text;
      const std::size_t field = text.find("_controllers\":");
      ASSERT_NE(field, std::string::npos) << text;
      const std::size_t first = text.find_first_of("0123456789", field);
      text.replace(first, text.find(',', first) - first, "900");
    }
    std::vector<const OvObject*> alive;
    OvSequence* copy = OvSequence::cast(OvFoundation::Testing::loadFromMemory<OvK4TextStream>(text, alive));
    ASSERT_NE(copy, nullptr) << text;
    mSequences.push_back(copy);
    EXPECT_EQ(copy->getMode(), OvSequence::ePingPong);
    EXPECT_EQ(copy->getDuration(), 10.0f);
    ASSERT_EQ(copy->getNbControllers(), stranger ? 1u : 2u);
    EXPECT_EQ(static_cast<const OvRecordingController*>(copy->getController(stranger ? 0 : 1))->mEnd, 9.0f);
    EXPECT_EQ(alive.size(), copy->getNbControllers()) << "an object nobody holds is left alive";
  }
}

// The targets of the controllers of a K4 file: a controller that is the target of another
// still belongs to the sequence; a target of its own that nobody holds ends with the load,
// and the controller forgets it.
TEST_F(OvSequenceTest, aK4FileLeavesNoTargetThatNobodyHoldsAndKeepsAControllerNamedAsATarget)
{
  OvSequence original(OvSequence::eLoop, 10.0f);
  OvRecordingController* first = new OvRecordingController(3.0f);
  OvRecordingController* second = new OvRecordingController(9.0f);
  first->setTarget(second);
  original.insertController(first, ~0u);
  original.insertController(second, ~0u);
  const std::string bytes = OvFoundation::Testing::saveToMemory<OvK4TextStream>(&original);

  std::vector<const OvObject*> alive;
  OvSequence* copy = OvSequence::cast(OvFoundation::Testing::loadFromMemory<OvK4TextStream>(bytes, alive));
  ASSERT_NE(copy, nullptr) << bytes;
  mSequences.push_back(copy);
  ASSERT_EQ(copy->getNbControllers(), 2u);
  EXPECT_EQ(copy->getController(0)->getTarget(), copy->getController(1));
  EXPECT_EQ(copy->getController(1)->getTarget(), nullptr);
  EXPECT_EQ(alive, (std::vector<const OvObject*>{copy->getController(0), copy->getController(1)}));

  // The second controller's target becomes an object nobody else holds.
  std::string text = bytes;
  ASSERT_TRUE(OvFoundation::Testing::addK4Object(text, "OvSequence", "900")) << text;
  // The data of the second controller come first: it is the first controller's target.
  ASSERT_TRUE(OvFoundation::Testing::setK4Field(text, "target", "900")) << text;
  copy = OvSequence::cast(OvFoundation::Testing::loadFromMemory<OvK4TextStream>(text, alive));
  ASSERT_NE(copy, nullptr) << text;
  mSequences.push_back(copy);
  ASSERT_EQ(copy->getNbControllers(), 2u);
  EXPECT_EQ(copy->getController(0)->getTarget(), copy->getController(1));
  EXPECT_EQ(copy->getController(1)->getTarget(), nullptr) << "the controller points at an ended target";
  EXPECT_EQ(alive, (std::vector<const OvObject*>{copy->getController(0), copy->getController(1)}))
      << "a target nobody holds is left alive";
}

// A controller of a K4 file that a holder already took, named again by a sequence (here the
// same one, in its second entry), stays with that holder alone.
TEST_F(OvSequenceTest, aK4ControllerTakenByAnotherHolderStaysWithIt)
{
  OvSequence original(OvSequence::eLoop, 10.0f);
  original.insertController(new OvRecordingController(3.0f), ~0u);
  original.insertController(new OvRecordingController(9.0f), ~0u);
  const std::string bytes = OvFoundation::Testing::saveToMemory<OvK4TextStream>(&original);
  const std::size_t field = bytes.find("_controllers\":");
  ASSERT_NE(field, std::string::npos) << bytes;
  const std::size_t first = bytes.find_first_of("0123456789", field);
  const std::size_t comma = bytes.find(',', first);
  const std::string firstId = bytes.substr(first, comma - first);
  std::string text = bytes;
  const std::size_t secondAt = text.find_first_of("0123456789", comma);
  text.replace(secondAt, text.find_first_of("]", secondAt) - secondAt, firstId);

  std::vector<const OvObject*> alive;
  OvSequence* copy = OvSequence::cast(OvFoundation::Testing::loadFromMemory<OvK4TextStream>(text, alive));
  ASSERT_NE(copy, nullptr) << text;
  mSequences.push_back(copy);
  const unsigned count = copy->getNbControllers();
  EXPECT_EQ(count, 1u) << "the sequence holds one controller twice";
  // Gives the sequence what it can end once, so that the failure above stays a failure.
  for (unsigned i = count; i-- > 1;) {
    if (copy->getController(i) == copy->getController(0))
      copy->removeController(i, false);
  }
  ASSERT_GT(copy->getNbControllers(), 0u);
  EXPECT_EQ(static_cast<const OvRecordingController*>(copy->getController(0))->mEnd, 3.0f);
}

// The K3 record of the controller at `index` (from 0, in the order of the file) made a use of
// the identifier of the controller at `named`; false when the file has no such records.
bool nameAnotherK3Controller(std::string& text, unsigned index, unsigned named)
{
  std::vector<std::size_t> records;
  for (std::size_t at = text.find("<OvRecordingController"); at != std::string::npos;
       at = text.find("<OvRecordingController", at + 1))
    records.push_back(at);
  if (index >= records.size() || named >= records.size())
    return false;
  const std::size_t tagEnd = text.find_first_of(" >", records[named]);
  const std::string tag = text.substr(records[named] + 1, tagEnd - records[named] - 1);
  const std::size_t def = text.find("def=\"", records[named]);
  if (def == std::string::npos || def > text.find('>', records[named]))
    return false;
  const std::string id = text.substr(def + 5, text.find('"', def + 5) - def - 5);
  const std::size_t end = text.find("</OvRecordingController", records[index]);
  if (end == std::string::npos)
    return false;
  text.replace(records[index], text.find('>', end) + 1 - records[index],
               "<" + tag + " use=\"" + id + "\" >\n</" + tag + ">");
  return true;
}

// In a K3 file a controller belongs to the one sequence whose entry reads it first, or, when
// its record stands in another controller's target, to the first sequence that names it: a
// later entry naming it (of this sequence or of another) leaves it with a report, so that it
// ends once.
TEST_F(OvSequenceTest, aK3ControllerTakenByAnotherHolderStaysWithIt)
{
  struct Case
  {
    const char* name;
    // The controllers' ends of each sequence, and the target of the first controller of the
    // first sequence: the controller at that index (from 0, all sequences in order), or -1.
    std::vector<std::vector<float>> sequences;
    int firstTarget;
    // The record of the controller at `replaced` (of those the file holds, in its order) names
    // the controller at `named` instead; -1 for none.
    int replaced;
    int named;
    // The controllers' ends each sequence has once read, and whether a report was made.
    std::vector<std::vector<float>> expected;
    bool reported;
  };
  // A controller that is another's target is written in that target, before the entry of its
  // sequence names it.
  const std::vector<Case> cases = {
      {"a controller named first as a target is its sequence's", {{3, 9}}, 1, -1, -1, {{3, 9}}, false},
      {"the second entry names the first controller", {{3, 9}}, -1, 1, 0, {{3}}, true},
      {"a second sequence names a controller of the first", {{3}, {9}}, -1, 1, 0, {{3}, {}}, true},
      {"a second sequence names a target the first took", {{3, 9}, {5}}, 1, 3, 1, {{3, 9}, {}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OvSequence*> originals;
    std::vector<OvController*> made;
    std::vector<const OvObject*> roots;
    for (const std::vector<float>& ends : c.sequences) {
      originals.push_back(new OvSequence(OvSequence::eLoop, 10.0f));
      for (float end : ends) {
        made.push_back(new OvRecordingController(end));
        originals.back()->insertController(made.back(), ~0u);
      }
      roots.push_back(originals.back());
    }
    if (c.firstTarget >= 0)
      made[0]->setTarget(made[c.firstTarget]);
    std::stringbuf output;
    {
      OvK3TextStream stream(&output);
      ASSERT_TRUE(stream.save(cHeaderTag, roots));
    }
    for (OvSequence* original : originals)
      original->destroy();
    std::string text = output.str();
    if (c.replaced >= 0) {
      ASSERT_TRUE(nameAnotherK3Controller(text, c.replaced, c.named)) << text;
    }
    mReports.take();
    OvRecordingController::msNbDestroyed = 0;

    std::stringbuf input(text);
    OvK3TextStream stream(&input);
    std::vector<OvObject*> objects;
    ASSERT_TRUE(stream.load(cHeaderTag, objects, nullptr));
    ASSERT_EQ(objects.size(), c.sequences.size()) << text;
    std::vector<OvSequence*> copies;
    for (OvObject* object : objects) {
      copies.push_back(OvSequence::cast(object));
      ASSERT_NE(copies.back(), nullptr) << text;
      mSequences.push_back(copies.back());
    }
    std::vector<std::vector<float>> ends;
    for (OvSequence* copy : copies) {
      ends.emplace_back();
      for (unsigned i = 0; i < copy->getNbControllers(); ++i)
        ends.back().push_back(static_cast<const OvRecordingController*>(copy->getController(i))->mEnd);
    }
    EXPECT_EQ(ends, c.expected) << text;
    const std::vector<std::string> reports = mReports.take();
    EXPECT_EQ(!reports.empty(), c.reported) << text;
    if (c.firstTarget >= 0 && copies[0]->getNbControllers() > static_cast<unsigned>(c.firstTarget)) {
      EXPECT_EQ(copies[0]->getController(0)->getTarget(), copies[0]->getController(c.firstTarget));
    }
    // Gives each sequence only what no entry before holds, so that a failure above stays a
    // failure instead of ending a controller twice.
    std::vector<const OvController*> held;
    for (OvSequence* copy : copies)
      for (unsigned i = 0; i < copy->getNbControllers();) {
        if (std::find(held.begin(), held.end(), copy->getController(i)) != held.end()) {
          copy->removeController(i, false);
          continue;
        }
        held.push_back(copy->getController(i++));
      }
    for (OvSequence* copy : copies) {
      mSequences.erase(std::find(mSequences.begin(), mSequences.end(), copy));
      copy->destroy();
    }
    EXPECT_EQ(OvRecordingController::msNbDestroyed, static_cast<int>(held.size()));
  }
}

TEST_F(OvSequenceTest, aStoredDurationBelowTheControllersEndsIsWidenedOnReading)
{
  OvSequence original(OvSequence::eLoop, 0.0f);
  original.insertController(new OvRecordingController(9.0f), ~0u);
  original.setDuration(2.0f);
  OvSequence* copy = load(save(&original));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getMode(), OvSequence::eLoop);
  EXPECT_EQ(copy->getDuration(), 9.0f);
}

// A duration below 0 or without a number leaves no time line to play (a single run would
// never play or end at once): set, published, given to the constructor or stored, it is
// reported and the sequence keeps its duration.
TEST_F(OvSequenceTest, aDurationBelowZeroOrWithoutANumberIsReportedAndChangesNothing)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float refused : {-2.0f, nan, -std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(refused);
    OvSequence sequence(OvSequence::eSingle, 3.0f);
    mReports.take();
    sequence.setDuration(refused);
    EXPECT_EQ(sequence.getDuration(), 3.0f);
    sequence.setAttributeValue("Duration", OvField(refused));
    EXPECT_EQ(sequence.getDuration(), 3.0f);
    EXPECT_EQ(mReports.take().size(), 2u);

    OvSequence made(OvSequence::eLoop, refused);
    EXPECT_EQ(made.getDuration(), 0.0f);
    EXPECT_EQ(mReports.take().size(), 1u);
  }

  // A stored duration that is refused keeps the duration of a new sequence, widened to the
  // ends of its controllers.
  OvSequence original(OvSequence::eSingle, 0.0f);
  original.insertController(new OvRecordingController(4.0f), ~0u);
  const std::string text = save(&original);
  for (const char* stored : {"-2", "-0.5"}) {
    SCOPED_TRACE(stored);
    std::string damaged = text;
    const std::size_t field = damaged.find("<duration>\n");
    ASSERT_NE(field, std::string::npos) << text;
    const std::size_t number = field + std::string("<duration>\n").size();
    damaged.replace(number, damaged.find('\n', number) - number, stored);
    mReports.take();
    OvSequence* copy = load(damaged);
    ASSERT_NE(copy, nullptr) << damaged;
    EXPECT_FALSE(mReports.take().empty()) << damaged;
    EXPECT_EQ(copy->getDuration(), 4.0f) << damaged;
    EXPECT_EQ(copy->getNbControllers(), 1u);
  }

  // 0 and an endless duration are durations.
  OvSequence sequence(OvSequence::eLoop, 3.0f);
  mReports.take();
  sequence.setDuration(std::numeric_limits<float>::infinity());
  EXPECT_EQ(sequence.getDuration(), std::numeric_limits<float>::infinity());
  sequence.setDuration(0.0f);
  EXPECT_EQ(sequence.getDuration(), 0.0f);
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvSequenceTest, modesWithoutANameAreWrittenAndReadSafely)
{
  // A mode outside the names plays as a loop and is written as one.
  OvSequence outOfRange(static_cast<OvSequence::OvMode>(7), 5.0f);
  OvSequence* copy = load(save(&outOfRange));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getMode(), OvSequence::eLoop);

  // An unknown stored name keeps the mode of a new sequence.
  OvSequence pingPong(OvSequence::ePingPong, 5.0f);
  std::string text = save(&pingPong);
  const std::string::size_type at = text.find("PingPong");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 8, "Bouncing");
  copy = load(text);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getMode(), OvSequence::eSingle);
  EXPECT_EQ(copy->getDuration(), 5.0f);
}

// A stored mode that is none of the three (another name, another letter case, a number past
// them in a binary file) is reported, and the sequence keeps its mode; the rest of the
// record is read.
TEST_F(OvSequenceTest, aStoredModeOfNoNameIsReportedAndKeepsTheMode)
{
  OvSequence loop(OvSequence::eLoop, 5.5f);
  struct OvFormat
  {
    const char* tag;
    std::function<OvStream*(std::streambuf*)> open;
  };
  const std::vector<OvFormat> formats = {
      {"K3A_File_1.0", [](std::streambuf* buffer) -> OvStream* { return new OvK3TextStream(buffer); }},
      {"K4A_File_1.0", [](std::streambuf* buffer) -> OvStream* { return new OvK4TextStream(buffer); }},
      {"KOB_File_1.0", [](std::streambuf* buffer) -> OvStream* { return new OvK3BinaryStream(buffer); }},
  };
  for (const OvFormat& format : formats) {
    std::stringbuf written;
    {
      std::unique_ptr<OvStream> stream(format.open(&written));
      ASSERT_TRUE(stream->save(format.tag, {&loop}));
    }
    std::vector<std::string> stored;
    if (format.tag[1] == 'O') {
      // The mode's number stands just before the duration.
      const float duration = 5.5f;
      std::string bytes = written.str();
      const std::size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&duration), 4));
      ASSERT_NE(at, std::string::npos);
      uint32_t mode = 0;
      std::memcpy(&mode, bytes.data() + at - 4, 4);
      ASSERT_EQ(mode, 2u);
      for (uint32_t number : {1u, 3u, 0xFFFFFFFFu}) {
        std::memcpy(&bytes[at - 4], &number, 4);
        stored.push_back(bytes);
      }
    } else {
      for (const char* name : {"PingPong", "Bouncing", "loop", "Disabled"}) {
        std::string text = written.str();
        const std::size_t at = text.find("Loop");
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, 4, name);
        stored.push_back(text);
      }
    }
    for (std::size_t i = 0; i < stored.size(); ++i) {
      SCOPED_TRACE(std::string(format.tag) + " " + std::to_string(i));
      mReports.take();
      std::stringbuf input(stored[i]);
      std::vector<OvObject*> objects;
      {
        std::unique_ptr<OvStream> stream(format.open(&input));
        stream->load(format.tag, objects, nullptr);
      }
      ASSERT_EQ(objects.size(), 1u);
      OvSequence* read = OvSequence::cast(objects[0]);
      ASSERT_NE(read, nullptr);
      mSequences.push_back(read);
      // The first of each format names a mode: PingPong, or its number 1.
      const bool named = i == 0;
      EXPECT_EQ(read->getMode(), named ? OvSequence::ePingPong : OvSequence::eSingle);
      EXPECT_EQ(read->getDuration(), 5.5f);
      EXPECT_EQ(mReports.take().empty(), named);
    }
  }
}

TEST_F(OvSequenceTest, aControllerEntryNamingTheSequenceItselfLeavesItWhole)
{
  OvSequence original(OvSequence::eLoop, 4.0f);
  original.insertController(new OvRecordingController(3.0f), ~0u);
  std::string text = save(&original);
  // The one controller entry names the sequence by its identifier.
  const std::string::size_type header = text.find("<OvSequence.");
  ASSERT_NE(header, std::string::npos) << text;
  const std::string tag = text.substr(header + 1, text.find_first_of(" >", header) - header - 1);
  ASSERT_NE(text.find("<" + tag + " def=\" 1 \" "), std::string::npos) << text;
  const std::string::size_type entry = text.find("<OvRecordingController");
  const std::string::size_type entryEnd = text.find("</OvRecordingController", entry);
  ASSERT_TRUE(entry != std::string::npos && entryEnd != std::string::npos) << text;
  text.replace(entry, text.find(">", entryEnd) + 1 - entry, "<" + tag + " use=\" 1 \" >\n</" + tag + ">");
  OvSequence* copy = load(text);
  ASSERT_NE(copy, nullptr) << text;
  EXPECT_EQ(copy->getNbControllers(), 0u);
  EXPECT_EQ(copy->getMode(), OvSequence::eLoop);
}

TEST_F(OvSequenceTest, theTypeCreatesDefaultSequencesAndPublishesItsAttributes)
{
  OvObject* object = OvObject::create("OvSequence");
  ASSERT_NE(object, nullptr);
  OvSequence* sequence = OvSequence::cast(object);
  ASSERT_NE(sequence, nullptr);
  mSequences.push_back(sequence);
  EXPECT_EQ(sequence->getMode(), OvSequence::eSingle);
  EXPECT_EQ(sequence->getDuration(), 0.0f);

  EXPECT_TRUE(sequence->setAttributeValue("Duration", OvField(2.5f)));
  EXPECT_EQ(sequence->getDuration(), 2.5f);
  EXPECT_TRUE(sequence->setAttributeValue("Mode", OvField(OvSequence::eLoop)));
  EXPECT_TRUE(sequence->isLoop());
  EXPECT_FALSE(sequence->setAttributeValue("Enabled", OvField(false)));
  EXPECT_EQ(sequence->getAttributeValue("Enabled").toInt(), 1);
}

TEST_F(OvSequenceTest, controllersChangedByAnUpdateAreEachUpdatedOnceAndNoneAfterItLeft)
{
  struct Case
  {
    const char* name;
    // What the first controller does to the sequence in its update; b and c are the
    // second and third controllers, the ones the sequence held when the tick began.
    std::function<void(OvSequence&, OvController* b, OvController* c)> act;
    // Which of the first, second and third controllers are updated in that tick, in order
    // (-1: a controller added by the action).
    std::vector<int> updated;
  };
  const std::vector<Case> cases = {
      {"the first hands itself back",
       [](OvSequence& s, OvController*, OvController*) { delete s.removeController(0, false); },
       {0, 1, 2}},
      {"the first destroys itself",
       [](OvSequence& s, OvController*, OvController*) { s.removeController(0, true); },
       {0, 1, 2}},
      {"the second is destroyed",
       [](OvSequence& s, OvController*, OvController*) { s.removeController(1, true); },
       {0, 2}},
      {"every controller is destroyed",
       [](OvSequence& s, OvController*, OvController*) { s.removeAllControllers(); },
       {0}},
      {"two are inserted before it",
       [](OvSequence& s, OvController*, OvController*) {
         s.insertControllers({new OvRecordingController, new OvRecordingController}, 0);
       },
       {0, 1, 2}},
      // A controller that joins after the one updating plays in the same tick.
      {"the third is replaced",
       [](OvSequence& s, OvController*, OvController* c) {
         s.setController(new OvRecordingController, 2);
         c->destroy();
       },
       {0, 1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::function<void()> action;
    OvSequence sequence(OvSequence::eLoop, 10.0f);
    OvActingController* first = new OvActingController(&action);
    OvRecordingController* second = new OvRecordingController;
    OvRecordingController* third = new OvRecordingController;
    sequence.insertControllers({first, second, third}, 0);
    const std::vector<const OvController*> controllers = {first, second, third};
    bool acted = false;
    action = [&sequence, second, third, &c, &acted] {
      if (acted)
        return;
      acted = true;
      c.act(sequence, second, third);
    };
    mLog.clear();
    sequence.update(1.0);
    std::vector<int> updated;
    for (const OvUpdateRecord& record : mLog) {
      const auto found = std::find(controllers.begin(), controllers.end(), record.first);
      updated.push_back(found == controllers.end() ? -1 : static_cast<int>(found - controllers.begin()));
    }
    EXPECT_EQ(updated, c.updated);
  }
}

// A controller's update may end the sequence that plays it (a script behind the animated
// attribute ending the node that holds the animation, and maybe starting another one in its
// place): the update stops there, and nothing of the sequence, of its ended controllers or
// of what now stands where they were is touched afterwards.
TEST_F(OvSequenceTest, aSequenceEndedByTheUpdateOfOneOfItsControllersStopsThere)
{
  struct Case
  {
    const char* name;
    OvSequence::OvMode mode;
    double secondTick; // the tick in which the first controller ends the sequence
    float expected;    // the local time it is given
    bool replaced;     // a new sequence of one controller is made right after the end
  };
  const std::vector<Case> cases = {
      {"within its duration", OvSequence::eLoop, 102.0, 2.0f, false},
      {"past the end of a single run", OvSequence::eSingle, 120.0, 10.0f, false},
      {"within its duration, then replaced", OvSequence::eLoop, 102.0, 2.0f, true},
      {"past the end of a single run, then replaced", OvSequence::eSingle, 120.0, 10.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::function<void()> action;
    OvSequence* sequence = new OvSequence(c.mode, 10.0f);
    OvActingController* first = new OvActingController(&action);
    OvRecordingController* second = new OvRecordingController;
    OvRecordingController* third = new OvRecordingController;
    sequence->insertControllers({first, second, third}, 0);
    mLog.clear();
    sequence->update(100.0);
    EXPECT_EQ(mLog.size(), 3u);
    mLog.clear();
    OvRecordingController::msNbDestroyed = 0;
    OvSequence* replacement = nullptr;
    action = [&] {
      sequence->destroy();
      if (c.replaced) {
        replacement = new OvSequence(c.mode, 10.0f);
        replacement->insertController(new OvRecordingController, ~0u);
        mSequences.push_back(replacement);
      }
    };
    sequence->update(c.secondTick);
    EXPECT_EQ(OvRecordingController::msNbDestroyed, 3);
    ASSERT_EQ(mLog.size(), 1u) << "only the controller that ended the sequence was updated";
    EXPECT_EQ(mLog[0].first, first);
    EXPECT_EQ(mLog[0].second, c.expected);
    if (replacement) {
      EXPECT_TRUE(replacement->isEnabled());
    }
    mLog.clear();
  }
}

class OvSequenceDeathTest : public OvSequenceTest
{
};

// An index past the controllers is the caller's mistake: get, edit and set assert.
TEST_F(OvSequenceDeathTest, ControllerIndicesPastTheCountAssert)
{
  OV_SKIP_WITHOUT_ASSERTIONS();
  OvRecordingController* controller = nullptr;
  OvSequence* sequence = makeSequence(OvSequence::eSingle, 1.0f, &controller);
  OvFoundation::expectAssertionFailures({
      {"get", [sequence] { sequence->getController(1); },
       "OvSequence::getController: the index must be below the count"},
      {"edit", [sequence] { sequence->editController(1); },
       "OvSequence::editController: the index must be below the count"},
      {"set", [sequence] { sequence->setController(nullptr, 1); },
       "OvSequence::setController: the index must be below the count"},
  });
  EXPECT_EQ(sequence->getController(0), controller);
}

} // namespace
} // namespace OvAnimationTesting
