/*
 * Tests the performance counter registry from its start and stop calls through to its reports.
 * Starting a counter finds or creates it by name and id and places a new one under the counter
 * open on the main stack, while groups also keep a stack for each group name. Walks over the
 * resulting tree give the order of the report rows. The fixtures build on each other: an empty
 * registry, then a small tree with fixed numbers, then a temporary folder for log files. stop()
 * takes no name and closes the innermost open counter, so the order of calls matters throughout.
 */
#include "ObjectPackage/Tests/OvTemporaryFiles.h"
#include "SystemPackage/OvPerformanceCounters.h"

#include "SystemPackage/OvCounter.h"
#include "SystemPackage/OvCounterStack.h"
#include "SystemPackage/OvGroupCounter.h"
#include "SystemPackage/OvRegularCounter.h"

#include "ObjectPackage/OvObject.h"
#include "ObjectPackage/OvType.h"
#include "StreamPackage/OvK3TextStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace OvFoundation;

namespace {

// Opens the registry's bookkeeping to the tests.
class CountersProbe : public OvPerformanceCounters
{
public:
  using OvPerformanceCounters::mCounters;
  using OvPerformanceCounters::mMainStack;
  using OvPerformanceCounters::mRoot;
  using OvPerformanceCounters::mStacks;
  using OvPerformanceCounters::mTraversal;
  using OvPerformanceCounters::mTraversalMode;
};

// The sleep may run longer than asked, so a test can use the value as a lower bound for a measure
// but not as an upper one.
void sleepMs(int milliseconds)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// How the text stream writes a number: the reports leave number formatting to the stream.
template <class T> std::string streamed(T value)
{
  std::stringbuf buffer;
  {
    // The stream lives in its own scope so that it is destroyed, and anything it still holds is
    // written, before the buffer is read.
    OvK3TextStream stream(&buffer);
    stream << value;
  }
  return buffer.str();
}

// getNextCounter() takes no mode because the registry remembers the walk that getFirstCounter()
// began. Only one walk can therefore be under way in a registry, and this one runs until the null
// at its end.
std::vector<std::string> namesOfWalk(OvPerformanceCounters& counters, OvCounterTraversalMode mode)
{
  std::vector<std::string> names;
  for (OvCounter* counter = counters.getFirstCounter(mode); counter; counter = counters.getNextCounter())
    names.push_back(counter->mName);
  return names;
}

// Compares names only. Among counters that differ just in their id it returns the first in the
// list, and it returns null when no name matches.
OvCounter* findCounter(CountersProbe& counters, const std::string& name)
{
  for (OvCounter* counter : counters.mCounters) {
    if (counter->mName == name)
      return counter;
  }
  return nullptr;
}

class OvPerformanceCountersTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The object class comes up before the counters' class and goes down after it. The probe is
    // created last and deleted first, so it exists only while both are ready.
    OvObject::initializeClass();
    OvPerformanceCounters::initializeClass();
    mCounters = new CountersProbe();
  }
  void TearDown() override
  {
    delete mCounters;
    OvPerformanceCounters::finalizeClass();
    OvObject::finalizeClass();
  }

  // Root children a and e; a has b and d; b has c.
  void buildTree()
  {
    mCounters->start("a", 0, false);
    mCounters->start("b", 0, false);
    mCounters->start("c", 0, false);
    // These two stops close c and then b. Only a is left open, which makes d a sibling of b
    // instead of its child.
    mCounters->stop();
    mCounters->stop();
    mCounters->start("d", 0, false);
    mCounters->stop();
    mCounters->stop();
    mCounters->start("e", 0, false);
    mCounters->stop();
  }

  // Fixed statistics, so that every report row is known.
  static void setStatistics(OvCounter* counter, uint32_t calls, double last, double total, double peak)
  {
    // The mean is not set because it is worked out from the total and the call count: 7.5 over 3
    // calls gives 2.5.
    counter->mCallCount = calls;
    counter->mLastMeasure = last;
    counter->mTotalTime = total;
    counter->mPeak = peak;
  }

  // Takes the report as a member function pointer, so one helper serves both text and HTML. The
  // parameter type also selects the print() overload that takes a stream.
  std::string report(void (OvPerformanceCounters::*print)(OvStream&))
  {
    std::stringbuf buffer;
    {
      OvK3TextStream stream(&buffer);
      (mCounters->*print)(stream);
    }
    return buffer.str();
  }

  // printXML() needs a title as well, so it does not fit the function pointer that report() takes.
  std::string xmlReport(const std::string& title)
  {
    std::stringbuf buffer;
    {
      OvK3TextStream stream(&buffer);
      mCounters->printXML(stream, title);
    }
    return buffer.str();
  }

  CountersProbe* mCounters = nullptr;
};

} // namespace

TEST_F(OvPerformanceCountersTest, TypesAndSingleton)
{
  const OvType& type = OvPerformanceCounters::getType();
  EXPECT_EQ(type.getName(), "OvPerformanceCounters");
  EXPECT_EQ(type.getParent(), &OvObject::getType());
  EXPECT_EQ(type.getObjectFactoryMethod(), nullptr);
  EXPECT_EQ(OvPerformanceCounters::cast(mCounters), mCounters);

  // Class start-up makes no singleton; the first use does.
  EXPECT_EQ(OvPerformanceCounters::msInstance, nullptr);
  OvPerformanceCounters& singleton = OvPerformanceCounters::get();
  EXPECT_EQ(&singleton, OvPerformanceCounters::msInstance);
  EXPECT_EQ(&OvPerformanceCounters::get(), &singleton);
  // The fixture's probe is a second registry beside the singleton, so creating it must not set
  // msInstance.
  EXPECT_NE(&singleton, static_cast<OvPerformanceCounters*>(mCounters));

  // The counters' type is made on demand and shared by both kinds of counter.
  mCounters->start("a", 0, false);
  mCounters->startGroup("g", 0, "");
  OvCounter* regular = findCounter(*mCounters, "a");
  OvCounter* group = findCounter(*mCounters, "g");
  ASSERT_TRUE(regular && group);
  EXPECT_EQ(regular->getObjectType().getName(), "OvCounter");
  EXPECT_EQ(&group->getObjectType(), &regular->getObjectType());
  EXPECT_EQ(regular->getObjectType().getParent(), &OvObject::getType());
  EXPECT_EQ(regular->getCounterType(), eRegularCounter);
  EXPECT_EQ(group->getCounterType(), eGroupCounter);
  EXPECT_EQ(OvCounter().getCounterType(), eBaseCounter);
  EXPECT_EQ(OvCounter::cast(group), group);

  // Ends the singleton and the types, including the counters' type that was made on demand. The
  // fixture's own registry is not the singleton and stays for TearDown() to delete.
  OvPerformanceCounters::finalizeClass();
  EXPECT_EQ(OvPerformanceCounters::msInstance, nullptr);
  EXPECT_EQ(OvPerformanceCounters::msType, nullptr);
  EXPECT_EQ(OvCounter::msType, nullptr);
  // Both class functions must bear being called twice in a row. The final initialisation leaves
  // exactly the registered type that the lookup below returns, and TearDown() finalises it.
  OvPerformanceCounters::finalizeClass();
  OvPerformanceCounters::initializeClass();
  OvPerformanceCounters::initializeClass();
  EXPECT_EQ(OvType::getType("OvPerformanceCounters"), OvPerformanceCounters::msType);
}

TEST_F(OvPerformanceCountersTest, FreshRegistryHasOnlyFixedReportLines)
{
  EXPECT_EQ(mCounters->getFirstCounter(eDepthFirst), nullptr);
  EXPECT_EQ(mCounters->mTraversalMode, eNoTraversal);
  EXPECT_EQ(mCounters->mRoot->mName, "Counters root node");
  // The root sits at -1 so that the counters directly under it have depth 0.
  EXPECT_EQ(mCounters->mRoot->mDepth, -1);
  ASSERT_EQ(mCounters->mStacks.size(), 1u);
  EXPECT_EQ(mCounters->mStacks[0], mCounters->mMainStack);
  EXPECT_EQ(mCounters->mMainStack->mName, "MainCounterStack");
  // The root lies at the bottom of the main stack, which gives a parent to a counter started when
  // nothing else is open.
  EXPECT_EQ(mCounters->mMainStack->mCounters, std::vector<OvCounter*>{mCounters->mRoot});

  EXPECT_EQ(report(&OvPerformanceCounters::print),
            "\n\nDepth first:\n------------\n\nBreadth first:\n--------------\n\n\n");
  EXPECT_EQ(report(&OvPerformanceCounters::printHTML),
            "<html><body>\n<h1>Depth first</h1>\n<tr bgcolor=\"white\">\n"
            "<td align=\"center\">Counter</td><td align=\"center\">Called</td>"
            "<td align=\"center\">Last</td><td align=\"center\">Total</td>"
            "<td align=\"center\">Mean</td><td align=\"center\">Max</td></tr>\n"
            "</body></html>\n\n");
  EXPECT_EQ(xmlReport("T"), "<PerformanceCounter title=\"T\">\n</PerformanceCounter>\n\n");
}

TEST_F(OvPerformanceCountersTest, NestingAndReuse)
{
  mCounters->start("a", 0, false);
  sleepMs(1);
  mCounters->start("b", 0, false);
  sleepMs(1);
  mCounters->stop();
  mCounters->stop();

  OvCounter* a = findCounter(*mCounters, "a");
  OvCounter* b = findCounter(*mCounters, "b");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->mParent, mCounters->mRoot);
  EXPECT_EQ(a->mDepth, 0);
  EXPECT_EQ(b->mParent, a);
  EXPECT_EQ(b->mDepth, 1);
  EXPECT_EQ(a->mChildren, std::vector<OvCounter*>{b});
  EXPECT_EQ(a->getCallCount(), 1u);
  EXPECT_EQ(b->getCallCount(), 1u);
  // a is open for the whole of b and for at least 1 ms before it, so its total includes b's time
  // and must be larger.
  EXPECT_GT(a->getTotalTime(), b->getTotalTime());
  EXPECT_DOUBLE_EQ(a->getMeanTime(), a->getTotalTime());

  // Started again elsewhere, a counter keeps its place and only its statistics grow.
  mCounters->start("x", 0, false);
  mCounters->start("a", 0, false);
  sleepMs(1);
  mCounters->stop();
  mCounters->stop();
  EXPECT_EQ(a->getCallCount(), 2u);
  EXPECT_EQ(a->mParent, mCounters->mRoot);
  // The list still holds a, b and x: starting a inside x reused the existing counter.
  EXPECT_EQ(mCounters->mCounters.size(), 3u);
  EXPECT_DOUBLE_EQ(a->getMeanTime(), a->getTotalTime() / 2);
  EXPECT_GE(a->getPeak(), a->getLastMeasure());

  // The id is part of the identity.
  mCounters->start("a", 1, false);
  mCounters->stop();
  mCounters->start("a", 2, false);
  mCounters->stop();
  // The three earlier counters plus a with id 1 and a with id 2. The first a has id 0 and is a
  // different counter.
  EXPECT_EQ(mCounters->mCounters.size(), 5u);

  // Resetting clears the numbers but keeps the tree. With no calls the mean must come out as 0 and
  // not as a division of zero by zero.
  mCounters->resetCounters();
  EXPECT_EQ(a->getCallCount(), 0u);
  EXPECT_EQ(a->getTotalTime(), 0.0);
  EXPECT_EQ(a->getPeak(), 0.0);
  EXPECT_EQ(a->getMeanTime(), 0.0);
  EXPECT_EQ(a->mChildren.size(), 1u);
}

TEST_F(OvPerformanceCountersTest, UnbalancedStopKeepsTheRoot)
{
  mCounters->stop();
  mCounters->stop();
  // A stop with nothing open must leave the root on the stack, otherwise the next start would find
  // no parent. The root's call count also stays 0, so the extra stops are not measured.
  EXPECT_EQ(mCounters->mMainStack->mCounters, std::vector<OvCounter*>{mCounters->mRoot});
  mCounters->start("a", 0, false);
  EXPECT_EQ(findCounter(*mCounters, "a")->mParent, mCounters->mRoot);
  EXPECT_EQ(mCounters->mRoot->getCallCount(), 0u);
}

TEST_F(OvPerformanceCountersTest, WalkOrders)
{
  buildTree();
  struct Case
  {
    OvCounterTraversalMode mode;
    std::vector<std::string> names;
  };
  // Breadth first goes level by level: a and e at depth 0, b and d at depth 1, then c at depth 2.
  // The last case uses a value outside the two orders, for which the walk is empty.
  const std::vector<Case> cases = {
      {eDepthFirst, {"a", "b", "c", "d", "e"}},
      {eBreadthFirst, {"a", "e", "b", "d", "c"}},
      {OvCounterTraversalMode(5), {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(namesOfWalk(*mCounters, c.mode), c.names) << "mode " << c.mode;
    // namesOfWalk() has read up to the closing null, and reaching it must clear the mode.
    EXPECT_EQ(mCounters->mTraversalMode, eNoTraversal);
  }

  // A walk under way knows its mode; a new walk starts from the beginning.
  ASSERT_NE(mCounters->getFirstCounter(eBreadthFirst), nullptr);
  EXPECT_EQ(mCounters->mTraversalMode, eBreadthFirst);
  // The breadth-first walk is given up after one counter. Had it gone on, the next name would be
  // e, so getting b shows that the new walk replaced it.
  EXPECT_EQ(mCounters->getFirstCounter(eDepthFirst)->mName, "a");
  EXPECT_EQ(mCounters->getNextCounter()->mName, "b");
}

TEST_F(OvPerformanceCountersTest, SectionsOnlyCounter)
{
  mCounters->start("a", 0, false);
  // The third argument makes s a sections-only counter: it measures the time between
  // startSection() and stopSection(), not the time between start and stop.
  mCounters->start("s", 0, true);
  mCounters->start("inner", 0, false);
  mCounters->stop();
  // The sections' own length as seen from outside their calls: the gaps between them (at
  // least 40 ms) are what the counter must leave out, however long the sleeps run.
  double sectionsMs = 0.0;
  for (int stretch = 0; stretch < 2; ++stretch) {
    const auto before = std::chrono::steady_clock::now();
    mCounters->startSection("s");
    sleepMs(5);
    mCounters->stopSection("s");
    sectionsMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
    sleepMs(20);
  }
  // Names of no open sections-only counter are ignored.
  mCounters->startSection("a");
  mCounters->stopSection("nothing");
  // inner was stopped before the sections ran, so these two calls close s and then a.
  mCounters->stop();
  mCounters->stop();

  OvCounter* a = findCounter(*mCounters, "a");
  OvCounter* s = findCounter(*mCounters, "s");
  OvCounter* inner = findCounter(*mCounters, "inner");
  ASSERT_TRUE(a && s && inner);
  EXPECT_EQ(s->mParent, a);
  // What starts inside a sections-only counter belongs to the counter around it.
  EXPECT_EQ(inner->mParent, a);
  EXPECT_EQ(inner->mDepth, 1);
  EXPECT_EQ(a->mChildren, (std::vector<OvCounter*>{s, inner}));
  EXPECT_EQ(s->getCallCount(), 1u);
  // Two sections of at least 5 ms each are added into one measure of 10 ms or more, and together
  // they count as one call.
  EXPECT_GE(s->getLastMeasure(), 10.0);
  EXPECT_LE(s->getLastMeasure(), sectionsMs + 0.5);
  EXPECT_EQ(a->mSectionTime, 0.0);

  // No section, no measure.
  mCounters->start("s", 0, true);
  mCounters->stop();
  EXPECT_EQ(s->getCallCount(), 1u);
}

TEST_F(OvPerformanceCountersTest, NestedGroupIsCountedOnce)
{
  mCounters->start("p", 0, false);
  mCounters->startGroup("g", 0, "outer");
  sleepMs(2);
  // The same name with another id makes a second counter, but both go on the one stack kept for
  // the name g.
  mCounters->startGroup("g", 1, "inner");
  sleepMs(3);
  // Both groups are open here, yet the walk shows g once because the nested one is not linked into
  // the tree.
  EXPECT_EQ(namesOfWalk(*mCounters, eDepthFirst), (std::vector<std::string>{"p", "g"}));
  mCounters->stopGroup("unknown");
  // The first call closes the inner group and the second the outer one, since the group's stack
  // gives back the latest entry first.
  mCounters->stopGroup("g");
  mCounters->stopGroup("g");
  mCounters->stop();

  // The list is in order of creation: p at 0, the outer group at 1 and the inner group at 2.
  auto* outer = static_cast<OvGroupCounter*>(mCounters->mCounters[1]);
  auto* inner = static_cast<OvGroupCounter*>(mCounters->mCounters[2]);
  EXPECT_EQ(outer->mComment, "outer");
  EXPECT_EQ(inner->mComment, "inner");
  // Only the innermost group is timed. The outer one was open at least 2 ms longer, yet it reports
  // the inner group's total, which is also the time held by the shared stack, so nested time is
  // not counted twice.
  EXPECT_FALSE(outer->mTimed);
  EXPECT_TRUE(inner->mTimed);
  EXPECT_EQ(outer->mStack, inner->mStack);
  EXPECT_EQ(inner->getCallCount(), 1u);
  EXPECT_GE(inner->getTotalTime(), 3.0);
  EXPECT_EQ(outer->getTotalTime(), inner->getTotalTime());
  EXPECT_EQ(outer->mStack->mTime, inner->getTotalTime());
  EXPECT_EQ(outer->mParent->mName, "p");
  EXPECT_EQ(inner->mDepth, 1);
  // The inner group has a depth but is missing from p's children, which is why walks and reports
  // leave it out.
  EXPECT_EQ(outer->mParent->mChildren, std::vector<OvCounter*>{outer});
  EXPECT_TRUE(outer->mStack->mCounters.empty());
  // One is the main stack and the other belongs to g. The group's stack stays in the list after it
  // has become empty.
  EXPECT_EQ(mCounters->mStacks.size(), 2u);
  EXPECT_EQ(namesOfWalk(*mCounters, eBreadthFirst), (std::vector<std::string>{"p", "g"}));
}

TEST_F(OvPerformanceCountersTest, GroupNamedLikeTheMainStackHasItsOwnStack)
{
  mCounters->start("a", 0, false);
  mCounters->startGroup("MainCounterStack", 0, "");
  // The main stack has this same name, so a lookup that matched it would push the group among the
  // regular counters.
  EXPECT_EQ(mCounters->mStacks.size(), 2u);
  mCounters->stopGroup("MainCounterStack");
  // The group's stack is already empty here. This extra call must not fall through to the main
  // stack, where it would remove a and leave one entry instead of two.
  mCounters->stopGroup("MainCounterStack");
  EXPECT_EQ(mCounters->mMainStack->mCounters.size(), 2u);
  EXPECT_EQ(mCounters->mMainStack->mCounters.back()->mName, "a");
}

TEST_F(OvPerformanceCountersTest, DisabledRegistryIgnoresAllButStopGroup)
{
  mCounters->startGroup("g", 0, "");
  mCounters->start("a", 0, false);
  mCounters->setPerformanceCountersState(false);
  EXPECT_FALSE(mCounters->getPerformanceCountersState());
  mCounters->start("b", 0, false);
  mCounters->startGroup("h", 0, "");
  // Ignored while the registry is disabled, so a stays open and the main stack keeps its two
  // entries, the root and a.
  mCounters->stop();
  EXPECT_EQ(mCounters->mCounters.size(), 2u);
  EXPECT_EQ(mCounters->mMainStack->mCounters.size(), 2u);
  // Still takes effect when disabled, so a group opened beforehand can be closed. Index 0 is the
  // main stack and index 1 the stack of g.
  mCounters->stopGroup("g");
  EXPECT_TRUE(mCounters->mStacks[1]->mCounters.empty());
}

TEST_F(OvPerformanceCountersTest, ClearDeletesOpenCountersAndEndsTheWalk)
{
  buildTree();
  // This counter and the group are left running on purpose: clearing must take them off their
  // stacks as well as delete them.
  mCounters->start("open", 0, false);
  mCounters->startGroup("g", 0, "");
  ASSERT_NE(mCounters->getFirstCounter(eDepthFirst), nullptr);
  mCounters->clearCounters();

  EXPECT_TRUE(mCounters->mRoot->mChildren.empty());
  EXPECT_TRUE(mCounters->mCounters.empty());
  ASSERT_EQ(mCounters->mStacks.size(), 1u);
  // The main stack and the root survive the clearing, while the stack made for g is dropped.
  EXPECT_EQ(mCounters->mStacks[0], mCounters->mMainStack);
  EXPECT_EQ(mCounters->mMainStack->mName, "MainCounterStack");
  EXPECT_EQ(mCounters->mMainStack->mCounters, std::vector<OvCounter*>{mCounters->mRoot});
  // The walk that was under way must not hand out deleted counters.
  EXPECT_EQ(mCounters->getNextCounter(), nullptr);
  EXPECT_EQ(mCounters->mTraversalMode, eNoTraversal);

  mCounters->start("a", 0, false);
  mCounters->stop();
  EXPECT_EQ(namesOfWalk(*mCounters, eDepthFirst), std::vector<std::string>{"a"});
  // The new counter hangs directly under the kept root, so it starts at depth 0 again.
  EXPECT_EQ(mCounters->mCounters[0]->mDepth, 0);
}

// A small tree with known statistics: a (3 calls) holding group g and counter b.
class OvPerformanceCountersReportTest : public OvPerformanceCountersTest
{
protected:
  void SetUp() override
  {
    OvPerformanceCountersTest::SetUp();
    mCounters->start("a", 0, false);
    mCounters->startGroup("g", 0, "c");
    // The group is closed before b starts, so both are children of a at depth 1.
    mCounters->stopGroup("g");
    mCounters->start("b", 0, false);
    mCounters->stop();
    mCounters->stop();
    // Set after the last stop, because stopping a counter would write a measured time over these
    // values.
    setStatistics(findCounter(*mCounters, "a"), 3, 2.25, 7.5, 3.0);
    setStatistics(findCounter(*mCounters, "g"), 1, 0.5, 0.5, 0.5);
    setStatistics(findCounter(*mCounters, "b"), 2, 1.0, 3.0, 2.0);
  }

  // Call count, last, total, mean, peak as the stream writes them.
  struct Values
  {
    // Held as text so that the expected rows contain just what the stream writes for each number.
    std::string calls, last, total, mean, peak;
  };
  static Values values(unsigned calls, double last, double total, double mean, double peak)
  {
    return {streamed(calls), streamed(last), streamed(total), streamed(mean), streamed(peak)};
  }
  // The mean is written out by hand, 7.5 / 3 = 2.5 here and 3.0 / 2 = 1.5 for b, so the reports'
  // own division is checked too. The values used are exact in binary.
  Values a() const { return values(3, 2.25, 7.5, 2.5, 3.0); }
  Values g() const { return values(1, 0.5, 0.5, 0.5, 0.5); }
  Values b() const { return values(2, 1.0, 3.0, 1.5, 2.0); }

  static std::string textTail(const Values& v)
  {
    return "\tlast=" + v.last + ",\ttotal=" + v.total + ",\tmean=" + v.mean + ",\tmax=" + v.peak + "\n";
  }
  static std::string cells(const Values& v)
  {
    std::string row;
    // The order must match the column headings: called, last, total, mean, max.
    for (const std::string* value : {&v.calls, &v.last, &v.total, &v.mean, &v.peak})
      row += "<td align=\"center\">" + *value + "</td>";
    return row;
  }
  static std::string elements(const Values& v)
  {
    return "<Called>" + v.calls + "</Called>\n<Last>" + v.last + "</Last>\n<Total>" + v.total + "</Total>\n<Mean>" +
           v.mean + "</Mean>\n<Peak>" + v.peak + "</Peak>\n";
  }
};

TEST_F(OvPerformanceCountersReportTest, TextReport)
{
  const std::string lineA = "+- Counter 'a' called " + a().calls + " time(s):" + textTail(a());
  // Each level of depth indents a row by two spaces. A group row adds its comment in brackets and
  // is punctuated differently from a counter row.
  const std::string lineG = "  +- Group 'g' (c):\tcalled " + g().calls + " time(s)," + textTail(g());
  const std::string lineB = "  +- Counter 'b' called " + b().calls + " time(s):" + textTail(b());
  // Both orders list the same rows here, because g and b are childless and share the parent a.
  // WalkOrders is the test that tells the two orders apart.
  EXPECT_EQ(report(&OvPerformanceCounters::print), "\n\nDepth first:\n------------\n" + lineA + lineG + lineB +
                                                       "\nBreadth first:\n--------------\n" + lineA + lineG + lineB +
                                                       "\n\n");

  testing::internal::CaptureStdout();
  // Without a stream the report goes to standard output and must have the same text.
  mCounters->print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), report(&OvPerformanceCounters::print));
}

TEST_F(OvPerformanceCountersReportTest, HtmlReportAlternatesRowColours)
{
  // The colour follows the row number and not the depth: g and b are both at depth 1 but differ in
  // colour. Each level of depth indents the name by two non-breaking spaces.
  EXPECT_EQ(report(&OvPerformanceCounters::printHTML),
            "<html><body>\n<h1>Depth first</h1>\n<tr bgcolor=\"white\">\n"
            "<td align=\"center\">Counter</td><td align=\"center\">Called</td>"
            "<td align=\"center\">Last</td><td align=\"center\">Total</td>"
            "<td align=\"center\">Mean</td><td align=\"center\">Max</td></tr>\n"
            "<tr bgcolor=\"#DDF194\">\n<td>+- Counter 'a' </td>" +
                cells(a()) +
                "</tr>\n"
                "<tr bgcolor=\"#FFFFFF\">\n<td>&nbsp;&nbsp;+- Group 'g' (c)</td>" +
                cells(g()) +
                "</tr>\n"
                "<tr bgcolor=\"#DDF194\">\n<td>&nbsp;&nbsp;+- Counter 'b' </td>" +
                cells(b()) +
                "</tr>\n"
                "</body></html>\n\n");
}

TEST_F(OvPerformanceCountersReportTest, XmlReport)
{
  // The elements are not nested. a is closed before g begins, and the tree shows only in the depth
  // attribute.
  EXPECT_EQ(xmlReport("Run 1"), "<PerformanceCounter title=\"Run 1\">\n"
                                "<Counter name=\"a\" depth=\"0\">\n" +
                                    elements(a()) +
                                    "</Counter>\n"
                                    "<GroupCounter name=\"g\" comment=\"c\" depth=\"1\">\n" +
                                    elements(g()) +
                                    "</GroupCounter>\n"
                                    "<Counter name=\"b\" depth=\"1\">\n" +
                                    elements(b()) +
                                    "</Counter>\n"
                                    "</PerformanceCounter>\n\n");
}

TEST_F(OvPerformanceCountersReportTest, MarkupCharactersAreEscapedInHtmlAndXmlOnly)
{
  const std::string raw = "x<&\"'>y";
  // The ampersand must not be escaped after the other characters: a second pass over &lt; would
  // turn it into &amp;lt; and break the match.
  const std::string escaped = "x&lt;&amp;&quot;&apos;&gt;y";
  // Index 0 is a and index 1 is the group g, in the order SetUp() created them.
  mCounters->mCounters[0]->mName = raw;
  static_cast<OvGroupCounter*>(mCounters->mCounters[1])->mComment = raw;

  const std::string html = report(&OvPerformanceCounters::printHTML);
  EXPECT_NE(html.find("<td>+- Counter '" + escaped + "' </td>"), std::string::npos) << html;
  EXPECT_NE(html.find("+- Group 'g' (" + escaped + ")</td>"), std::string::npos) << html;
  // Looks for the unescaped text anywhere in the report, so a place that misses the escaping is
  // found even when the checks above pass.
  EXPECT_EQ(html.find(raw), std::string::npos);

  const std::string xml = xmlReport(raw);
  // Searching backwards from position 0 can only match at the very start, so the report must begin
  // with this line.
  EXPECT_EQ(xml.rfind("<PerformanceCounter title=\"" + escaped + "\">\n", 0), 0u) << xml;
  EXPECT_NE(xml.find("<Counter name=\"" + escaped + "\" depth=\"0\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<GroupCounter name=\"g\" comment=\"" + escaped + "\" depth=\"1\">"), std::string::npos) << xml;
  EXPECT_EQ(xml.find(raw), std::string::npos);

  // Plain-text reports keep the names as they are.
  EXPECT_NE(report(&OvPerformanceCounters::print).find("+- Counter '" + raw + "' "), std::string::npos);
}

class OvPerformanceCountersLogTest : public OvPerformanceCountersReportTest
{
protected:
  void SetUp() override
  {
    OvPerformanceCountersReportTest::SetUp();
    std::string pattern = OvFoundation::Testing::temporaryBase() + "/OvPerformanceCountersTest.XXXXXX";
    // mkdtemp() replaces the six X characters in place, so it needs writable text, and afterwards
    // the pattern holds the name of the folder it created.
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    mFolder = pattern;
  }
  void TearDown() override
  {
    std::filesystem::remove_all(mFolder);
    OvPerformanceCountersReportTest::TearDown();
  }

  std::string read(const std::string& path) const
  {
    // Binary mode keeps the line ends as written, and a file that cannot be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string mFolder;
};

TEST_F(OvPerformanceCountersLogTest, AppendsOneBlockPerCall)
{
  const std::string path = mFolder + "/counters.log";
  mCounters->writeLogFile(path, "first");
  mCounters->writeLogFile(path, "second");
  // The log writes its numbers with six decimals instead of the stream's format, so they are
  // spelled out here and not passed through streamed(). A regular counter's row also leaves out
  // the word Counter.
  const auto block = [](const std::string& comment) {
    return "\nPerformance counters:\n---------------------\ncomment: " + comment +
           "\n"
           "+- 'a':\tcalled 3 time(s),\tlast=2.250000,\ttotal=7.500000,\tmean=2.500000,\tmax=3.000000\n"
           "  +- Group 'g' (c):\tcalled 1 time(s),\tlast=0.500000,\ttotal=0.500000,\tmean=0.500000,"
           "\tmax=0.500000\n"
           "  +- 'b':\tcalled 2 time(s),\tlast=1.000000,\ttotal=3.000000,\tmean=1.500000,\tmax=2.000000\n"
           "\n";
  };
  // The second call must add its block after the first one and not replace the file.
  EXPECT_EQ(read(path), block("first") + block("second"));
}

TEST_F(OvPerformanceCountersLogTest, UnopenableFileIsSkipped)
{
  const std::string path = mFolder + "/missing/counters.log";
  // The folder does not exist, so the file cannot be opened. The call has to return without an
  // exception and must not create the folder.
  mCounters->writeLogFile(path, "x");
  EXPECT_FALSE(std::filesystem::exists(mFolder + "/missing"));
}
