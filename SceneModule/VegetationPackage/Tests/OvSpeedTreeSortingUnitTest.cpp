/*
 * Checks how the sorting unit gathers tree commands: those of one tree data end up in one
 * OvTreeDataCommand, which is handed to the consumer at the flush and then emptied. Most tests
 * push straight into a unit of their own with a recording consumer behind it; the frame test goes
 * the whole way from node render to pixels, and the last one stops and starts the tree part of the
 * library. A drawing command is dropped when its tree data ends, so the order in which nodes,
 * cells and tree data go matters.
 */
#include "OvTreeTestSupport.h"

#include "VegetationPackage/OvSpeedTreeCommand.h"
#include "VegetationPackage/OvSpeedTreeNode.h"
#include "VegetationPackage/OvSpeedTreeSortingUnit.h"
#include "ViewPackage/OvShapeCommand.h"
#include "VegetationPackage/OvTreeCell.h"
#include "VegetationPackage/OvTreeCellCommand.h"
#include "VegetationPackage/OvTreeDataCommand.h"
#include "VegetationPackage/OvTreeInstance.h"

#include "ObjectPackage/OvType.h"
#include "ObjectPackage/Tests/OvReportCollector.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "SceneTypesPackage/OvSceneLibrary.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace OvSpeedTreeSortingUnitTestCases {

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;
using OvScene::Testing::makeTreeData;
using OvScene::Testing::OvTreeDataHolder;
using OvScene::Testing::translation;

// What the unit hands downstream.
class OvDownstream : public OvGraphics::OvGraphicsCommandConsumer
{
public:
  void push(const OvGraphics::OvGraphicsCommand* command) override { mPushed.push_back(command); }
  void flush() override { ++mFlushes; }
  void remove(const OvGraphics::OvGraphicsCommand*) override { ++mRemoves; }
  void clear() override { ++mClears; }
  // Addresses of the unit's own drawing commands. The flush empties those commands, so afterwards
  // an address can be compared but the content is gone; clear() only counts and keeps this list.
  std::vector<const OvGraphics::OvGraphicsCommand*> mPushed;
  int mFlushes = 0;
  int mRemoves = 0;
  int mClears = 0;
};

// A unit of its own, outside every sorter's list, over the sorter of a pipe.
class OvOwnUnit : public OvSpeedTreeSortingUnit
{
public:
  explicit OvOwnUnit(OvGraphics::OvSorter& sorter)
    : OvSpeedTreeSortingUnit(sorter, OvGraphics::OvSortPath::getSortPath(sDefaultName), 0.0f)
  {
  }
  ~OvOwnUnit() override = default;
};

class OvSpeedTreeSortingUnitTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mPipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(nullptr);
    mContext.setGraphicsPipe(mPipe);
    mUnit = std::make_unique<OvOwnUnit>(*mPipe->editContext().editSorter());
    mUnit->attachConsumer(&mDownstream);
    mData = makeTreeData();
    mData->editBranchLODs().resize(1);
    mCell = OvTreeCell::create(mData.get(), 1);
    mInstance.setTreeData(mData.get());
    mCell->addTreeInstance(&mInstance);
  }
  void TearDown() override
  {
    // The unit goes first, since it may still hold the command of mCell.
    mUnit.reset();
    mCell->destroy();
    mContext.setGraphicsPipe(nullptr);
  }

  OvGraphics::OvGraphicsPipe* mPipe = nullptr;
  OvNodeRendererContext mContext;
  // The unit is attached to this object by address, so it has to outlive mUnit.
  OvDownstream mDownstream;
  std::unique_ptr<OvOwnUnit> mUnit;
  OvTreeDataHolder mData;
  OvTreeCell* mCell = nullptr;
  OvTreeInstance mInstance;
};

TEST_F(OvSpeedTreeSortingUnitTest, EverySorterHasTheUnitAtTheOpaquePriority)
{
  const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& path =
      OvGraphics::OvSortPath::getSortPath("SpeedTreeSortingUnit");
  // Nothing in the fixture adds the unit to this sorter: a newly made pipe brings it along.
  const OvGraphics::OvSortingUnit* unit = mPipe->getContext().getSorter()->getSortingUnitInstance(path);
  ASSERT_NE(dynamic_cast<const OvSpeedTreeSortingUnit*>(unit), nullptr);
  EXPECT_EQ(unit->getPriority(),
            OvGraphics::OvSorter::getSortingUnitPriority(OvGraphics::OvSorter::getDefaultOpaqueUnitTarget()));
}

TEST_F(OvSpeedTreeSortingUnitTest, CellAndTreeCommandsOfOneTreeDataMeet_TheCellFirst)
{
  mCell->editCommand()->addInstance(&mInstance, 1.0f);
  OvSpeedTreeCommand tree(mData.get());
  OvTreeInstance single;
  single.setTreeData(mData.get());
  tree.setTreeInstance(&single);
  tree.setLodState(1.0f);
  mUnit->push(mCell->getCommand());
  mUnit->push(&tree);
  // A tree command without an instance has nothing to draw; pushing it must add no second drawing
  // command.
  OvSpeedTreeCommand withoutTree(mData.get());
  mUnit->push(&withoutTree);
  ASSERT_EQ(mUnit->getNbTreeDataCommands(), 1u);
  const OvTreeDataCommand* drawing = mUnit->findTreeDataCommand(mData.get());
  ASSERT_NE(drawing, nullptr);
  // Cells are listed by their commands, while a single tree shows only through hasInstance().
  EXPECT_EQ(drawing->getCells(), (std::vector<const OvTreeCellCommand*>{mCell->getCommand()}));
  EXPECT_TRUE(drawing->hasInstance());
  mUnit->flush();
  EXPECT_EQ(mDownstream.mPushed, (std::vector<const OvGraphics::OvGraphicsCommand*>{drawing}));
  EXPECT_EQ(mDownstream.mFlushes, 1);
  EXPECT_TRUE(drawing->getCells().empty()) << "the flush empties the drawing commands";
}

TEST_F(OvSpeedTreeSortingUnitTest, NothingToDrawIsNotPassedOn_TheFlushStillIs)
{
  mUnit->flush();
  EXPECT_TRUE(mDownstream.mPushed.empty());
  EXPECT_EQ(mDownstream.mFlushes, 1);
  // This push does make a drawing command, but with no instance in the cell it is held back at the
  // flush. The flush itself goes on, so the count rises to 2.
  mUnit->push(mCell->getCommand());
  mUnit->flush();
  EXPECT_TRUE(mDownstream.mPushed.empty()) << "a cell command without instance";
  EXPECT_EQ(mDownstream.mFlushes, 2);
}

TEST_F(OvSpeedTreeSortingUnitTest, RemoveAndClearEmptyTheDrawingCommandsFirst)
{
  const struct
  {
    const char* name;
    void (*call)(OvSpeedTreeSortingUnit&, const OvGraphics::OvGraphicsCommand*);
    int removes;
    int clears;
  } cases[] = {
      {"remove", [](OvSpeedTreeSortingUnit& u, const OvGraphics::OvGraphicsCommand* c) { u.remove(c); }, 1, 0},
      {"clear", [](OvSpeedTreeSortingUnit& u, const OvGraphics::OvGraphicsCommand*) { u.clear(); }, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning resets the counters but keeps the object's address, so the unit's consumer stays
    // valid.
    mDownstream = OvDownstream();
    mCell->editCommand()->addInstance(&mInstance, 1.0f);
    mUnit->push(mCell->getCommand());
    c.call(*mUnit, mCell->getCommand());
    // The drawing command itself stays in the unit and only its content goes, so the lookup still
    // finds it.
    EXPECT_TRUE(mUnit->findTreeDataCommand(mData.get())->getCells().empty());
    EXPECT_EQ(mDownstream.mRemoves, c.removes);
    EXPECT_EQ(mDownstream.mClears, c.clears);
  }
  // The sorter offers every removal to every unit: one of a command of another kind keeps
  // what was gathered, and is handed on.
  mDownstream = OvDownstream();
  mCell->editCommand()->addInstance(&mInstance, 1.0f);
  mUnit->push(mCell->getCommand());
  OvGraphics::OvShapeCommand other;
  mUnit->remove(&other);
  EXPECT_FALSE(mUnit->findTreeDataCommand(mData.get())->getCells().empty());
  EXPECT_EQ(mDownstream.mRemoves, 1);
  mUnit->clear();
}

TEST_F(OvSpeedTreeSortingUnitTest, DestroyingATreeDataDropsItsDrawingCommand)
{
  OvTreeDataHolder other = makeTreeData();
  OvTreeCell* cell = OvTreeCell::create(other.get(), 0);
  mUnit->push(cell->getCommand());
  mUnit->push(mCell->getCommand());
  ASSERT_EQ(mUnit->getNbTreeDataCommands(), 2u);
  // Raised by hand: a changed attribute must not drop the drawing command, only the end of the
  // tree data does.
  other->modifiedSignal(other.get(), OvFoundation::eAttributeModified, "LOD3DEndDistance", 0);
  EXPECT_EQ(mUnit->getNbTreeDataCommands(), 2u) << "another kind of notification";
  // The cell goes first, so that the holder has the last reference and reset() really ends the
  // tree data.
  cell->destroy();
  other.reset();
  EXPECT_EQ(mUnit->getNbTreeDataCommands(), 1u);
  EXPECT_NE(mUnit->findTreeDataCommand(mData.get()), nullptr);
}

// Two tree nodes of one tree data, a red quad a quarter wide each, through a pipe on an EGL
// device in clip space: one drawing command draws both.
class OvTreesFrameTest : public OvScene::Testing::OvTreeDeviceTest
{
};

TEST_F(OvTreesFrameTest, TwoTreeNodesOfOneTreeDataShowInOneDrawingCommand)
{
  OvGraphics::OvGraphicsPipe* pipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(&device());
  OvNodeRendererContext context;
  context.setGraphicsPipe(pipe);
  OvGraphics::OvView* view = OvGraphics::OvView::create();
  view->addReference();
  pipe->editContext().setReferenceView(view);
  device().setViewpoint(view->getViewpoint());
  OvTreeDataHolder data = makeTreeData();
  data->editMaterialContainer().emplace_back(OvScene::Testing::makeFlatShader());
  // In clip space the frame is 2 wide, so a quad from -0.25 to 0.25 is a quarter of it. Moved to
  // -0.5 and 0.5, on a frame of 16 pixels the quads cover columns 2 to 5 and 10 to 13 and rows 6
  // to 9; pixels (4, 8) and (12, 8) lie inside, (8, 14) outside.
  data->editBranchLODs().assign(1,
                                OvTreeData::DrawDataLevel{OvTreeData::ST_DrawData(
                                    0, OvGraphics::Testing::makeQuad(-0.25f, 0.25f, -0.25f, 0.25f, {255, 0, 0, 255}))});
  std::vector<OvTransformNode*> places;
  for (double x : {-0.5, 0.5}) {
    OvTransformNode* place = OvTransformNode::create();
    place->setLocalFrame(translation(x, 0, 0));
    place->insertChild(OvSpeedTreeNode::create(data.get()), ~0u);
    places.push_back(place);
  }
  // Both nodes push before the flush, because the drawing commands are emptied there.
  for (OvTransformNode* place : places)
    dynamic_cast<OvSpeedTreeNode*>(place->editChild(0))->render(context);
  const OvSpeedTreeSortingUnit* unit =
      dynamic_cast<const OvSpeedTreeSortingUnit*>(pipe->getContext().getSorter()->getSortingUnitInstance(
          OvGraphics::OvSortPath::getSortPath("SpeedTreeSortingUnit")));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->getNbTreeDataCommands(), 1u);
  pipe->flush();
  EXPECT_EQ(pixel(4, 8), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(12, 8), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(8, 14), (std::array<int, 4>{0, 0, 0, 0}));
  // The nodes give up their references before the holder does, so data.reset() ends the tree data.
  for (OvTransformNode* place : places)
    place->destroy();
  data.reset();
  EXPECT_EQ(unit->getNbTreeDataCommands(), 0u) << "the tree data took its drawing command with it";
  pipe->editContext().setReferenceView(nullptr);
  context.setGraphicsPipe(nullptr);
  view->removeReference();
  view->destroy();
}

TEST(OvTreesStartupTest, AStopAndASecondStartKeepTheUnitWithoutReport)
{
  const OvFoundation::OvRCPointer<OvGraphics::OvSortPath>& path =
      OvGraphics::OvSortPath::getSortPath("SpeedTreeSortingUnit");
  // The stop takes the node and data types out of the registry but leaves the sorting unit
  // defined, so the start after it meets a unit that already exists and must accept it silently.
  OvSceneLibrary::finalizeTrees();
  EXPECT_EQ(OvFoundation::OvType::getType("OvSpeedTreeNode"), nullptr);
  EXPECT_EQ(OvFoundation::OvType::getType("OvTreeData"), nullptr);
  EXPECT_TRUE(OvGraphics::OvSorter::isSortingUnitDefined(path));
  OvFoundation::Testing::OvReportCollector reports;
  // Installed after the stop, so the list holds what the second start reports and nothing earlier.
  reports.install(8);
  OvSceneLibrary::initializeTrees();
  EXPECT_EQ(reports.take(), std::vector<std::string>{});
  reports.uninstall();
  // The types must be back, since other tests in the same process make trees too.
  EXPECT_NE(OvFoundation::OvType::getType("OvSpeedTreeNode"), nullptr);
  EXPECT_TRUE(OvGraphics::OvSorter::isSortingUnitDefined(path));
}

} // namespace OvSpeedTreeSortingUnitTestCases
