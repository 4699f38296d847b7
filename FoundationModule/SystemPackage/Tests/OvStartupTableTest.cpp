/*
 * Runs small tables of start and stop functions and compares the order of the calls with an
 * expected list. The step functions append to gStepCalls, shared by the whole file, so the fixture
 * empties it before each test and afterwards takes back the global observer, which would otherwise
 * hear later tables. Starting goes through the rows forward; stopping takes the lowest phase first
 * and goes backward within a phase. The later tests hold that rule against repeated calls, a
 * throwing row, re-entry and observers.
 */
#include "SystemPackage/OvStartupTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvFoundation;

namespace {

// What the steps did, in order: "+name" for a start, "-name" for a stop.
std::vector<std::string> gStepCalls;

// A table row holds a plain function without arguments, so the letter is a template argument and
// each row gets a function of its own.
template <char Name> void startStep()
{
  gStepCalls.push_back(std::string("+") + Name);
}
template <char Name> void stopStep()
{
  gStepCalls.push_back(std::string("-") + Name);
}

// Fills a row's name, start and stop, leaving the phase free to follow. OV_TEST_STEP(a) gives "a",
// &startStep<'a'>, &stopStep<'a'>; the letter is the first character of the quoted name.
#define OV_TEST_STEP(Name) #Name, &startStep < #Name[0]>, &stopStep < #Name[0]>

std::vector<std::string> calls(std::initializer_list<const char*> list)
{
  return std::vector<std::string>(list.begin(), list.end());
}

class OvStartupTableTest : public ::testing::Test
{
protected:
  void SetUp() override { gStepCalls.clear(); }
  void TearDown() override { OvStartupTable::setGlobalStepObserver(nullptr); }
};

// One start and one stop of a table of rows, against the calls expected of each.
struct StartupOrderCase
{
  const char* name;
  std::vector<OvStartupTable::OvStep> steps;
  std::vector<std::string> expected;
};

TEST_F(OvStartupTableTest, StartWalksForwardAndStopBackwardByPhase)
{
  // A row without a phase counts as 0. In the case with phases 2, 1, 2, 1, phase 1 stops first as
  // d, b, and phase 2 follows as c, a.
  const StartupOrderCase cases[] = {
      {"no phase: the reverse",
       {{OV_TEST_STEP(a)}, {OV_TEST_STEP(b)}, {OV_TEST_STEP(c)}},
       calls({"+a", "+b", "+c", "-c", "-b", "-a"})},
      {"a negative phase stops first",
       {{OV_TEST_STEP(a)}, {OV_TEST_STEP(b), -1}, {OV_TEST_STEP(c)}},
       calls({"+a", "+b", "+c", "-b", "-c", "-a"})},
      {"a positive phase stops last",
       {{OV_TEST_STEP(a)}, {OV_TEST_STEP(b)}, {OV_TEST_STEP(c), 1}},
       calls({"+a", "+b", "+c", "-b", "-a", "-c"})},
      {"backward within each phase",
       {{OV_TEST_STEP(a), 2}, {OV_TEST_STEP(b), 1}, {OV_TEST_STEP(c), 2}, {OV_TEST_STEP(d), 1}},
       calls({"+a", "+b", "+c", "+d", "-d", "-b", "-c", "-a"})},
      {"one phase a row: the start's order",
       {{OV_TEST_STEP(a), 0}, {OV_TEST_STEP(b), 1}, {OV_TEST_STEP(c), 2}},
       calls({"+a", "+b", "+c", "-a", "-b", "-c"})},
      {"a row with no stop",
       {{OV_TEST_STEP(a)}, {"b", &startStep<'b'>, nullptr}, {OV_TEST_STEP(c)}},
       calls({"+a", "+b", "+c", "-c", "-a"})},
      {"a row with no start",
       {{OV_TEST_STEP(a)}, {"b", nullptr, &stopStep<'b'>}, {OV_TEST_STEP(c)}},
       calls({"+a", "+c", "-c", "-b", "-a"})},
      {"no rows", {}, {}},
  };
  for (const StartupOrderCase& test : cases) {
    SCOPED_TRACE(test.name);
    gStepCalls.clear();
    OvStartupTable table(test.name, test.steps.data(), test.steps.size());
    table.start();
    EXPECT_TRUE(table.isStarted());
    table.stop();
    EXPECT_FALSE(table.isStarted());
    EXPECT_EQ(gStepCalls, test.expected);
  }
}

TEST_F(OvStartupTableTest, ASecondStartOrStopDoesNothingAndTheTableStartsAgainAfterItsStop)
{
  static const OvStartupTable::OvStep steps[] = {{OV_TEST_STEP(a)}, {OV_TEST_STEP(b)}};
  OvStartupTable table("twice", steps);
  table.stop();
  table.start();
  table.start();
  table.stop();
  table.stop();
  table.start();
  table.stop();
  EXPECT_EQ(gStepCalls, calls({"+a", "+b", "-b", "-a", "+a", "+b", "-b", "-a"}));
}

// A start that throws leaves its table started with the rows before it; the stop undoes those
// only, and the table starts every row again afterwards.
bool gThrows = true;
void startOrThrow()
{
  if (gThrows)
    throw 1;
  gStepCalls.push_back("+t");
}

TEST_F(OvStartupTableTest, AStopUndoesOnlyTheRowsThatStarted)
{
  static const OvStartupTable::OvStep steps[] = {
      {OV_TEST_STEP(a)}, {"t", &startOrThrow, &stopStep<'t'>}, {OV_TEST_STEP(c)}};
  OvStartupTable table("throwing", steps);
  gThrows = true;
  // Row 0 has started, row 1 throws before it is marked, and row 2 is never reached; so the stop
  // runs a's function and leaves out t's, although t has one.
  EXPECT_THROW(table.start(), int);
  EXPECT_TRUE(table.isStarted());
  EXPECT_TRUE(table.isStepStarted(0));
  EXPECT_FALSE(table.isStepStarted(1));
  EXPECT_FALSE(table.isStepStarted(2));
  table.stop();
  EXPECT_EQ(gStepCalls, calls({"+a", "-a"}));
  gStepCalls.clear();
  gThrows = false;
  table.start();
  table.stop();
  EXPECT_EQ(gStepCalls, calls({"+a", "+t", "+c", "-c", "-t", "-a"}));
}

// A step that starts or stops its own table again (a library starting itself through another
// library's start) changes nothing.
OvStartupTable* gReentered = nullptr;
void startAgain()
{
  // Logged before the nested call, so a walk begun by it would show as extra entries after +r.
  gStepCalls.push_back("+r");
  gReentered->start();
}
void stopAgain()
{
  gStepCalls.push_back("-r");
  gReentered->stop();
}

TEST_F(OvStartupTableTest, AStepThatStartsOrStopsItsTableAgainChangesNothing)
{
  static const OvStartupTable::OvStep steps[] = {{OV_TEST_STEP(a)}, {"r", &startAgain, &stopAgain}, {OV_TEST_STEP(c)}};
  OvStartupTable table("reentered", steps);
  // Set before the start because the rows reach the table through this pointer, and cleared at the
  // end because the table is local to the test.
  gReentered = &table;
  table.start();
  table.stop();
  gReentered = nullptr;
  EXPECT_EQ(gStepCalls, calls({"+a", "+r", "+c", "-c", "-r", "-a"}));
}

// The table's own observer and the global one hear of every row a walk reaches, before its
// function runs, the rows without a function included.
std::vector<std::string> gHeard;
void hearOwn(const OvStartupTable& table, const OvStartupTable::OvStep& step, bool starting)
{
  // The number of calls logged so far shows when the observer ran: "t +a after 0" means that a had
  // not run yet.
  gHeard.push_back(std::string(table.getName()) + (starting ? " +" : " -") + step.name + " after " +
                   std::to_string(gStepCalls.size()));
}
void hearAll(const OvStartupTable& table, const OvStartupTable::OvStep& step, bool starting)
{
  gHeard.push_back(std::string("all ") + table.getName() + (starting ? " +" : " -") + step.name);
}

TEST_F(OvStartupTableTest, TheObserversHearEachRowBeforeItsStep)
{
  static const OvStartupTable::OvStep steps[] = {
      {OV_TEST_STEP(a)}, {"b", &startStep<'b'>, nullptr}, {"c", nullptr, &stopStep<'c'>}};
  OvStartupTable table("t", steps);
  table.setStepObserver(&hearOwn);
  OvStartupTable::setGlobalStepObserver(&hearAll);
  gHeard.clear();
  table.start();
  table.stop();
  // c has no start, so the count is still 2 when its stop is announced; b has no stop, so it stays
  // at 3 from b to a.
  const std::vector<std::string> expected = {"t +a after 0", "all t +a", "t +b after 1", "all t +b",
                                             "t +c after 2", "all t +c", "t -c after 2", "all t -c",
                                             "t -b after 3", "all t -b", "t -a after 3", "all t -a"};
  EXPECT_EQ(gHeard, expected);
  EXPECT_EQ(gStepCalls, calls({"+a", "+b", "-c", "-a"}));
}

TEST_F(OvStartupTableTest, TheStopOrderIsTheRowsByPhaseBackwardWithinEach)
{
  static const OvStartupTable::OvStep steps[] = {
      {OV_TEST_STEP(a)}, {OV_TEST_STEP(b), -2}, {OV_TEST_STEP(c)}, {OV_TEST_STEP(d), -2}, {OV_TEST_STEP(e), 3}};
  const OvStartupTable table("order", steps);
  EXPECT_EQ(table.getNbSteps(), 5u);
  // Phase -2 holds rows 1 and 3, walked backward as 3, 1; phase 0 gives 2, 0; phase 3 gives 4. The
  // table was never started, so the order does not depend on a start.
  EXPECT_EQ(table.getStopOrder(), (std::vector<std::size_t>{3, 1, 2, 0, 4}));
  EXPECT_STREQ(table.getStep(4).name, "e");
}

} // namespace
