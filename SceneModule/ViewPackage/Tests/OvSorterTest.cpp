#include "OvCommandTestSupport.h"

#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvMetaProgramSortingUnit.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvStateSortingUnit.h"
#include "ViewPackage/OvSortPath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvSorterTestCases {

using namespace OvGraphics;
using namespace OvGraphics::Testing;
using OvFoundation::OvRCPointer;

typedef OvRCPointer<OvSortPath> Path;

struct OvSorterDeleter
{
  void operator()(OvSorter* sorter) const { sorter->destroy(); }
};
typedef std::unique_ptr<OvSorter, OvSorterDeleter> OvSorterHolder;

// A sorter (of no pipe) that hands on to a log, and the reports made meanwhile.
class OvSorterTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mReports.install(64);
    mSorter.reset(OvSorter::create(nullptr));
    mSorter->attachConsumer(&mLog);
  }
  void TearDown() override
  {
    mSorter.reset();
    mReports.uninstall();
  }

  OvFoundation::Testing::OvReportCollector mReports;
  OvCommandLog mLog;
  OvSorterHolder mSorter;
};

TEST_F(OvSorterTest, FixedUnitsHaveTheirNamesIdsAndPriorities)
{
  struct OvRow
  {
    OvSorter::OvFixedSortingUnit unit;
    const char* name;
    uint32_t id;
  };
  const OvRow rows[] = {{OvSorter::eDirect, "Direct", 0},
                        {OvSorter::eRetained, "Retained", 1},
                        {OvSorter::eFrontToBack, "FrontToBack", 2},
                        {OvSorter::eMetaProgramSorted, "MetaProgramSorted", 3},
                        {OvSorter::eStateSorted, "StateSorted", 4},
                        {OvSorter::eShaderSorted, "ShaderSorted", 5},
                        {OvSorter::eShadowUnit, "ShadowUnit", 6},
                        {OvSorter::eBackToFront, "BackToFront", 7},
                        {OvSorter::ePolygonBackToFront, "PolygonBackToFront", 8},
                        {OvSorter::e2DOverlayUnit, "2DOverlayUnit", 9},
                        {OvSorter::eDefaultTranslucentUnit, "DefaultTranslucentUnit", 7},
                        {OvSorter::eDefaultOpaqueUnit, "DefaultOpaqueUnit", 3}};
  for (const OvRow& row : rows) {
    SCOPED_TRACE(row.name);
    const Path& path = OvSorter::getSortPath(row.unit);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->getName(), row.name);
    EXPECT_EQ(std::string(gFixedSortingUnitNames[row.unit]), row.name);
    EXPECT_EQ(path->getId(), row.id);
    EXPECT_EQ(OvSortPath::getSortPath(row.name), path) << "one path per name";
    EXPECT_TRUE(OvSorter::isSortingUnitDefined(std::string(row.name)));
    EXPECT_EQ(OvSorter::isSortingUnitVirtual(path), row.unit >= OvSorter::eDefaultTranslucentUnit);
    EXPECT_EQ(OvSorter::getPriority(row.unit), float(row.id)) << "a virtual unit has its target's priority";
  }
  EXPECT_EQ(OvSorter::getDefaultOpaqueUnitName(), "DefaultOpaqueUnit");
  EXPECT_EQ(OvSorter::get2DOverlayUnitName(), "2DOverlayUnit");
  EXPECT_GE(OvSorter::getNbSortingUnits(), 10u);
  EXPECT_EQ(OvSorter::getNbVirtualSortingUnits(), 2u);
  EXPECT_EQ(mSorter->getNbSortingUnitInstances(), OvSorter::getNbSortingUnits());
  EXPECT_EQ(OvSorter::getDefaultTranslucentUnitTarget()->getName(), "BackToFront");
  EXPECT_EQ(OvSorter::getDefaultOpaqueUnitTarget()->getName(), "MetaProgramSorted");
  EXPECT_EQ(OvSorter::getVirtualSortingUnitTarget(OvSorter::getSortPath(OvSorter::eShadowUnit))->getName(), "Direct")
      << "a path that is not virtual";

  // New commands take "Retained", shapes "DefaultOpaqueUnit".
  OvCountingCommand command("c");
  EXPECT_EQ(OvSortPath::getSortPath("Retained"), OvSorter::getSortPath(OvSorter::eRetained));
  OvShapeCommand shape;
  EXPECT_EQ(shape.getSortPath(), OvSorter::getSortPath(OvSorter::eDefaultOpaqueUnit));
}

TEST_F(OvSorterTest, UnitsFlushInAscendingPriorityAndTheConsumerOnce)
{
  // One command per fixed unit, pushed from the last unit to the first.
  std::vector<std::unique_ptr<OvCountingCommand>> commands;
  for (int unit = OvSorter::e2DOverlayUnit; unit >= OvSorter::eDirect; --unit)
    commands.push_back(std::make_unique<OvCountingCommand>(gFixedSortingUnitNames[unit], gFixedSortingUnitNames[unit]));
  for (const std::unique_ptr<OvCountingCommand>& command : commands)
    mSorter->push(command.get());
  EXPECT_EQ(mLog.take(), (std::vector<std::string>{"Direct"})) << "the direct unit hands on at push time";
  mSorter->flush();
  // "PolygonBackToFront" takes only shapes, whose triangles it draws: this command is dropped.
  // "2DOverlayUnit" sets up its own view (the "?") before its commands.
  EXPECT_EQ(mLog.take(),
            (std::vector<std::string>{"Retained", "FrontToBack", "MetaProgramSorted", "StateSorted", "ShaderSorted",
                                      "ShadowUnit", "BackToFront", "?", "2DOverlayUnit", "flush"}));
  mSorter->flush();
  EXPECT_EQ(mLog.take(), (std::vector<std::string>{"flush"})) << "units hold a command for one flush only";

  // Removal reaches the command's unit, which hands it on; clearing clears every unit.
  mSorter->push(commands[0].get());
  mSorter->remove(commands[0].get());
  mSorter->flush();
  EXPECT_EQ(mLog.take(), (std::vector<std::string>{"remove:2DOverlayUnit", "flush"}));
  mSorter->push(commands[0].get());
  mSorter->clear();
  const std::vector<std::string> cleared = mLog.take();
  EXPECT_EQ(cleared.size(), mSorter->getNbSortingUnitInstances()) << "one clear per unit";
  mSorter->flush();
  EXPECT_EQ(mLog.take(), (std::vector<std::string>{"flush"}));
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvSorterTest, AnUnknownSortPathWarnsOnEveryPushAndFallsBackToTheDefaultOpaqueUnit)
{
  OvCountingCommand lost("lost", "NoSuchUnit");
  const Path path = lost.getSortPath();
  ASSERT_TRUE(path);
  EXPECT_EQ(path->getId(), OvSortPath::cInvalidId);
  EXPECT_TRUE(OvSortPath::isSortPathDefined("NoSuchUnit"));
  EXPECT_FALSE(OvSorter::isSortingUnitDefined(std::string("NoSuchUnit")));
  EXPECT_EQ(mSorter->getSortingUnitInstance(path), nullptr);

  const std::string warning =
      "OvSorter::push() : Cannot retrieve the unit id from the name 'NoSuchUnit' - Assuming DefaultOpaqueUnit.";
  mSorter->push(&lost);
  mSorter->push(&lost);
  EXPECT_EQ(mReports.take(), (std::vector<std::string>{warning, warning}));
  const OvMetaProgramSortingUnit* opaque = dynamic_cast<const OvMetaProgramSortingUnit*>(
      mSorter->getSortingUnitInstance(OvSorter::getSortPath(OvSorter::eDefaultOpaqueUnit)));
  ASSERT_NE(opaque, nullptr);
  EXPECT_EQ(opaque->getNbCommands(), 2u) << "held by the default opaque unit";

  mSorter->flush();
  EXPECT_EQ(mLog.take(), (std::vector<std::string>{"lost", "lost", "flush"}));

  // Its owner's removal takes it out of the unit that holds it, although its path names no
  // unit, and reaches the rest of the pipe once.
  mSorter->push(&lost);
  mSorter->push(&lost);
  EXPECT_EQ(mReports.take().size(), 2u);
  mSorter->remove(&lost);
  EXPECT_EQ(opaque->getNbCommands(), 0u);
  EXPECT_EQ(mLog.take(), (std::vector<std::string>{"remove:lost"}));
  mSorter->flush();
  EXPECT_EQ(mLog.take(), (std::vector<std::string>{"flush"}));

  // The null path warns with an empty name.
  lost.setSortPath(OvSortPath::getSortPath(""));
  EXPECT_EQ(lost.getSortPath(), OvSortPath::msNullRCPointer);
  mSorter->push(&lost);
  EXPECT_EQ(mReports.take(),
            (std::vector<std::string>{"OvSorter::push() : Cannot retrieve the unit id from the name '' - Assuming "
                                      "DefaultOpaqueUnit."}));
  mSorter->clear();
}

// A unit that hands on a marker command of its own at each flush, after the commands it
// holds, so that a log shows when it was flushed. Units stay registered for the life of the
// process: the marker is only handed on while the test that registers the unit runs, so that
// the tests after it in the same process see no command they did not push.
class OvMarkerUnit : public OvRetainedSortingUnit
{
public:
  static OvSortingUnit* create(OvSorter& sorter, const Path& path, float priority)
  {
    return new OvMarkerUnit(sorter, path, priority);
  }
  void flush() override
  {
    if (getSortPath()->getName() == msMarked)
      mCommands.push_back(&mMarker);
    OvRetainedSortingUnit::flush();
  }
  // The unit of that path marks its flushes while this lives.
  struct OvMarking
  {
    explicit OvMarking(const std::string& path) { msMarked = path; }
    ~OvMarking() { msMarked.clear(); }
  };

private:
  OvMarkerUnit(OvSorter& sorter, const Path& path, float priority)
    : OvRetainedSortingUnit(sorter, path, priority)
    , mMarker("early flushed")
  {
  }
  OvCountingCommand mMarker;
  static inline std::string msMarked;
};

TEST_F(OvSorterTest, AUnitRegisteredLaterJoinsEverySorterInItsPriorityPlace)
{
  // Units stay registered for the process: a repeated run registers a unit of its own, below
  // the one of the run before.
  static int round = 0;
  const std::string name = "OvSorterTestEarlyUnit" + std::to_string(round);
  const float lowest = -50.0f - float(round++);
  const OvMarkerUnit::OvMarking marking(name);
  OvSorterHolder later;
  const unsigned before = OvSorter::getNbSortingUnits();
  const std::string firstBefore = mSorter->getSortingUnitInstance(0u)->getSortPath()->getName();
  const Path path = OvSortPath::getSortPath(name);
  // Below every unit the libraries register (the effect units reach down to -5).
  ASSERT_TRUE(OvSorter::insertSortingUnit(&OvMarkerUnit::create, path, lowest));
  EXPECT_EQ(path->getId(), before);
  EXPECT_EQ(OvSorter::getNbSortingUnits(), before + 1);
  later.reset(OvSorter::create(nullptr));
  for (OvSorter* sorter : {mSorter.get(), later.get()}) {
    ASSERT_EQ(sorter->getNbSortingUnitInstances(), before + 1);
    EXPECT_EQ(sorter->getSortingUnitInstance(0u)->getSortPath(), path) << "flushed first, before every other unit";
    EXPECT_EQ(sorter->getSortingUnitInstance(1u)->getSortPath()->getName(), firstBefore);
    EXPECT_EQ(sorter->getSortingUnitInstance(path)->getPriority(), lowest);
  }
  OvCountingCommand retained("retained");
  OvCountingCommand early("early", name);
  mSorter->push(&retained);
  mSorter->push(&early);
  mSorter->flush();
  EXPECT_EQ(mLog.take(), (std::vector<std::string>{"early", "early flushed", "retained", "flush"}));

  // Registering again, or for no name, or without a factory, is refused.
  const std::string refusal = "OvSorter::insertSortingUnit() : Invalid factory parameter.";
  EXPECT_FALSE(OvSorter::insertSortingUnit(&OvMarkerUnit::create, path, 1.0f));
  EXPECT_FALSE(OvSorter::insertSortingUnit(&OvMarkerUnit::create, OvSortPath::getSortPath(""), 1.0f));
  EXPECT_FALSE(OvSorter::insertSortingUnit(nullptr, OvSortPath::getSortPath("OvSorterTestNoFactory"), 1.0f));
  EXPECT_EQ(mReports.take(), (std::vector<std::string>{refusal, refusal, refusal}));
  EXPECT_EQ(OvSorter::getNbSortingUnits(), before + 1);

  // Moving the unit behind every other one re-sorts the sorters; the same value again emits
  // nothing and keeps the order.
  ASSERT_TRUE(OvSorter::setSortingUnitPriority(path, 20.0f));
  EXPECT_EQ(mSorter->getSortingUnitInstance(mSorter->getNbSortingUnitInstances() - 1)->getSortPath(), path);
  mSorter->push(&early);
  mSorter->push(&retained);
  mSorter->flush();
  EXPECT_EQ(mLog.take(), (std::vector<std::string>{"retained", "early", "early flushed", "flush"}));
  ASSERT_TRUE(OvSorter::setSortingUnitPriority(path, lowest));
  EXPECT_EQ(mSorter->getSortingUnitInstance(0u)->getSortPath(), path);
  EXPECT_FALSE(OvSorter::setSortingUnitPriority(OvSortPath::getSortPath("NoSuchUnit"), 1.0f));
}

TEST_F(OvSorterTest, VirtualUnitsCanBeRePointedButNotAtAnotherVirtualUnit)
{
  const Path& opaque = OvSorter::getSortPath(OvSorter::eDefaultOpaqueUnit);
  const Path& translucent = OvSorter::getSortPath(OvSorter::eDefaultTranslucentUnit);
  const std::string refusal = "OvSorter::setVirtualSortingUnitTarget() : Invalid virtual sorting unit.";

  EXPECT_FALSE(OvSorter::setDefaultOpaqueUnitTarget(translucent));
  EXPECT_FALSE(OvSorter::setDefaultOpaqueUnitTarget(OvSortPath::getSortPath("NoSuchUnit")));
  EXPECT_EQ(mReports.take(), (std::vector<std::string>{refusal, refusal}));
  EXPECT_FALSE(OvSorter::setVirtualSortingUnitTarget(OvSorter::getSortPath(OvSorter::eRetained),
                                                     OvSorter::getSortPath(OvSorter::eDirect)))
      << "not a virtual unit";
  EXPECT_TRUE(mReports.take().empty());
  EXPECT_FALSE(OvSorter::insertVirtualSortingUnit(OvSortPath::getSortPath("OvSorterTestVirtual"), translucent));
  EXPECT_EQ(mReports.take(),
            (std::vector<std::string>{"OvSorter::insertVirtualSortingUnit() : Invalid virtual sorting unit."}));

  OvShapeCommand shape;
  ASSERT_TRUE(OvSorter::setDefaultOpaqueUnitTarget(OvSorter::getSortPath(OvSorter::eStateSorted)));
  EXPECT_EQ(opaque->getId(), 4u);
  EXPECT_EQ(OvSorter::getDefaultOpaqueUnitTarget()->getName(), "StateSorted");
  mSorter->push(&shape);
  const OvStateSortingUnit* state = dynamic_cast<const OvStateSortingUnit*>(
      mSorter->getSortingUnitInstance(OvSorter::getSortPath(OvSorter::eStateSorted)));
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->getNbCommands(), 1u);
  mSorter->clear();
  ASSERT_TRUE(OvSorter::setDefaultOpaqueUnitTarget(OvSorter::getSortPath(OvSorter::eMetaProgramSorted)));
  EXPECT_EQ(opaque->getId(), 3u);
}

TEST(OvSortPathTest, NamesNoUnitIsBoundToDoNotStayRegisteredWithoutBound)
{
  EXPECT_EQ(OvSortPath::getSortPath(""), OvSortPath::msNullRCPointer);
  EXPECT_FALSE(OvSortPath::isSortPathDefined(""));
  ASSERT_NE(OvSortPath::null, nullptr);
  EXPECT_EQ(OvSortPath::null->getId(), OvSortPath::cInvalidId);

  // A path held by a command, and the bound ones, stay; names nobody holds any more go as
  // new names keep coming, so the registry does not grow with them.
  OvCountingCommand holder("holder", "OvSortPathTestHeld");
  const OvSortPath* held = holder.getSortPath().getPointer();
  for (unsigned i = 0; i < 20000; ++i) {
    const Path path = OvSortPath::getSortPath("OvSortPathTestName" + std::to_string(i));
    EXPECT_EQ(path->getId(), OvSortPath::cInvalidId);
  }
  EXPECT_LT(OvSortPath::getNbSortPaths(), 1000u);
  EXPECT_EQ(OvSortPath::getSortPath("OvSortPathTestHeld").getPointer(), held);
  EXPECT_EQ(holder.getSortPath()->getName(), "OvSortPathTestHeld");
  for (const char* name : gFixedSortingUnitNames)
    EXPECT_TRUE(OvSorter::isSortingUnitDefined(std::string(name))) << name;

  // Setting the path held changes nothing, not even its count.
  const uint32_t count = holder.getSortPath()->getNbReferences();
  holder.setSortPath(holder.getSortPath());
  EXPECT_EQ(holder.getSortPath()->getNbReferences(), count);
}

} // namespace OvSorterTestCases
