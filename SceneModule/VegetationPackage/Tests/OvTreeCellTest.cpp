/*
 * Checks how a cell of trees files its instances into the draw lists of one command, which it
 * pushes to a graphics pipe on render. The first tests need no pipe: they cover an instance's
 * frame and bound, the command's lists, and the cell's indices, ownership and bound. The fixture
 * then adds a view, a pipe and a recording stage. Its tests plant trees, render the cell, and read
 * both the recorded pushes and the lists inside the cell's command. Those lists belong to the
 * current cell, so a test that replaces the cell has to take them from a new render.
 */
#include "OvTreeTestSupport.h"

#include "VegetationPackage/OvTreeCell.h"
#include "VegetationPackage/OvTreeCellCommand.h"
#include "VegetationPackage/OvTreeInstance.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace OvTreeCellTestCases {

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvQuat;
using OvFoundation::OvVec3;
using OvScene::Testing::makeTreeData;
using OvScene::Testing::OvTreeDataHolder;

// Compares each component with an absolute tolerance of 1e-9, which absorbs the rounding of
// rotations and frame decompositions while still separating the whole and half units used in these
// tests.
void expectNear(const OvVec3<double>& actual, const OvVec3<double>& expected)
{
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
  EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

// Names the failing element, because a wrong translation, rotation or scale shows up in different
// elements of the matrix.
void expectNear(const OvMat4<double>& actual, const OvMat4<double>& expected)
{
  for (unsigned r = 0; r < 4; ++r)
    for (unsigned c = 0; c < 4; ++c)
      EXPECT_NEAR(actual(r, c), expected(r, c), 1e-9) << "element " << r << ", " << c;
}

// A rotation of 60 degrees about (1, 2, 2) / 3.
OvQuat<double> tilted()
{
  // A quaternion holds the sine and cosine of half the angle: 60 degrees gives sin 30 = 0.5 and
  // cos 30 = 0.866, so the components are about (0.167, 0.333, 0.333, 0.866). The axis has length
  // 1, since 1 + 4 + 4 = 9 = 3 squared, and so has the quaternion.
  const double s = std::sin(3.14159265358979323846 / 6.0);
  return OvQuat<double>(s / 3.0, 2.0 * s / 3.0, 2.0 * s / 3.0, std::cos(3.14159265358979323846 / 6.0));
}

// Builds the expected matrices directly from the three components, so that an instance's frame is
// compared with a matrix that did not pass through the instance.
OvMat4<double> frameOf(const OvVec3<double>& t, const OvQuat<double>& q, const OvVec3<double>& s)
{
  OvMat4<double> frame;
  frame.setTranslationRotationScale(t, q, s);
  return frame;
}

TEST(OvTreeInstanceTest, NewInstanceIsAtTheOriginUnscaled)
{
  OvTreeInstance instance;
  expectNear(instance.getPosition(), OvVec3<double>(0, 0, 0));
  expectNear(instance.getScale(), OvVec3<double>(1, 1, 1));
  EXPECT_EQ(instance.getOrientation().w, 1.0);
  // The untouched frame has to equal the identity exactly, with no tolerance.
  EXPECT_EQ(instance.getLocalFrame(), OvMat4<double>());
  expectNear(instance.getLocalFrame(), OvMat4<double>());
  EXPECT_EQ(instance.getTreeData(), nullptr);
  EXPECT_TRUE(instance.getBound().isNull()) << "without tree data";
  instance.setPosition(OvVec3<double>(1, 2, 3));
  // The second call passes the position already held; the frame has to keep it and must not apply
  // it twice.
  instance.setPosition(OvVec3<double>(1, 2, 3));
  EXPECT_EQ(instance.getLocalFrame().getTranslation(), OvVec3<double>(1, 2, 3));
}

// An instance can be set by its whole frame or by its components, and each way has to update the
// other. The frame used here mixes a translation, a tilted rotation and an uneven scale, so that a
// component lost or mixed up in the decomposition changes the result.
TEST(OvTreeInstanceTest, FramesAndComponentsFollowEachOther)
{
  const OvVec3<double> t(4, -2, 7);
  const OvVec3<double> s(2, 3, 0.5);
  const OvMat4<double> frame = frameOf(t, tilted(), s);
  OvTreeInstance instance;
  instance.setLocalFrame(frame);
  expectNear(instance.getPosition(), t);
  expectNear(instance.getScale(), s);
  const OvQuat<double>& q = instance.getOrientation();
  // A quaternion and its negative are the same rotation, so the decomposition may give either. The
  // expected w is positive (0.866), so the sign of the actual w brings both to the same form
  // before they are compared.
  const double sign = q.w < 0 ? -1.0 : 1.0;
  EXPECT_NEAR(sign * q.x, tilted().x, 1e-9);
  EXPECT_NEAR(sign * q.y, tilted().y, 1e-9);
  EXPECT_NEAR(sign * q.z, tilted().z, 1e-9);
  EXPECT_NEAR(sign * q.w, tilted().w, 1e-9);
  // Setting the frame already held must leave it as it is.
  instance.setLocalFrame(frame);
  expectNear(instance.getLocalFrame(), frame);

  // Each case changes one component and expects the other two to survive from the frame set
  // before.
  const struct
  {
    const char* name;
    void (*set)(OvTreeInstance&);
    OvMat4<double> expected;
  } setters[] = {
      {"position", [](OvTreeInstance& i) { i.setPosition(OvVec3<double>(-1, 0, 1)); },
       frameOf(OvVec3<double>(-1, 0, 1), tilted(), s)},
      {"scale", [](OvTreeInstance& i) { i.setScale(OvVec3<double>(1, 1, 1)); },
       frameOf(t, tilted(), OvVec3<double>(1, 1, 1))},
      {"orientation", [](OvTreeInstance& i) { i.setOrientation(OvQuat<double>(0, 0, 0, 1)); },
       frameOf(t, OvQuat<double>(0, 0, 0, 1), s)},
  };
  for (const auto& c : setters) {
    SCOPED_TRACE(c.name);
    // A fresh instance for each case keeps the change of one setter out of the next.
    OvTreeInstance placed;
    placed.setLocalFrame(frame);
    c.set(placed);
    expectNear(placed.getLocalFrame(), c.expected);
  }

  // A frame set after a component is compared with the frame the component gave.
  OvTreeInstance moved;
  // The identity is also the frame of a new instance. A comparison with a frame not yet updated by
  // setPosition would find no change, skip the call and leave x at 5.
  moved.setPosition(OvVec3<double>(5, 0, 0));
  moved.setLocalFrame(OvMat4<double>());
  expectNear(moved.getPosition(), OvVec3<double>(0, 0, 0));
}

// The tree's box is centred at (0, 1, 0) with size 2. Scaling by 2 gives centre (0, 2, 0) and size
// 4, then the translation moves the centre to (10, 2, 0).
TEST(OvTreeInstanceTest, BoundIsTheTreeBoundInTheFrame)
{
  OvTreeDataHolder data = makeTreeData();
  data->editBound() = OvFoundation::OvBox<double>(OvVec3<double>(0, 1, 0), OvVec3<double>(2, 2, 2));
  OvTreeInstance instance;
  instance.setTreeData(data.get());
  instance.setPosition(OvVec3<double>(10, 0, 0));
  instance.setScale(OvVec3<double>(2, 2, 2));
  expectNear(instance.getBound().getCenter(), OvVec3<double>(10, 2, 0));
  expectNear(instance.getBound().getSize(), OvVec3<double>(4, 4, 4));
  // The new frame replaces the scale as well as the position, so the centre's y falls back from 2
  // to 1; the box read before must not be returned again.
  instance.setLocalFrame(frameOf(OvVec3<double>(0, 0, -3), OvQuat<double>(), OvVec3<double>(1, 1, 1)));
  expectNear(instance.getBound().getCenter(), OvVec3<double>(0, 1, -3));
}

// The command makes one list for each level the tree data has when the cell is created. The level
// state runs from 1 near the eye down to 0 at the end of the 3D range; negative states stand for
// billboards, and -2 for a hidden tree.
TEST(OvTreeCellCommandTest, ListsFollowTheTreeData)
{
  OvTreeDataHolder data = makeTreeData();
  data->editBranchLODs().resize(4);
  data->editFrondLODs().resize(2);
  OvTreeCell* cell = OvTreeCell::create(data.get(), 3);
  const OvTreeCellCommand& command = *cell->getCommand();
  EXPECT_EQ(command.getSortPath(), OvGraphics::OvSortPath::getSortPath("SpeedTreeSortingUnit"));
  EXPECT_EQ(command.getTreeCell(), cell);
  EXPECT_EQ(command.getEnvironment(), nullptr);
  // This reference is read again after every change below: filing and clearing alter the lists in
  // place.
  const OvTreeCellCommand::OvTreePartInstance& part = command.getTreePartInstance();
  EXPECT_EQ(part.mTreeData, data.get());
  EXPECT_EQ(part.mBranchInstances.size(), 4u);
  EXPECT_EQ(part.mFrondInstances.size(), 2u);
  EXPECT_EQ(part.mLeafMeshInstances.size(), 0u);
  EXPECT_FALSE(command.hasInstance());

  OvTreeInstance instance;
  // State 0.5 is halfway through the 3D range: with four branch levels it falls in level 1, with
  // two frond levels in level 0, as an edge belongs to the nearer level.
  cell->editCommand()->addInstance(&instance, 0.5f);
  EXPECT_EQ(part.mBranchInstances[1].size(), 1u);
  EXPECT_EQ(part.mFrondInstances[0].size(), 1u);
  EXPECT_TRUE(command.hasInstance());
  // Levels added after the lists were made find no list.
  data->editBranchLODs().resize(8);
  // With eight branch levels in the data, state 0.1 asks for level 7, but only four lists exist,
  // so the branch is dropped. The two frond levels did not change and take the tree in level 1.
  cell->editCommand()->addInstance(&instance, 0.1f);
  EXPECT_EQ(part.mBranchInstances.size(), 4u);
  EXPECT_EQ(part.mFrondInstances[1].size(), 1u);
  cell->editCommand()->addInstance(&instance, -0.5f);
  EXPECT_TRUE(part.mBillboardInstances.empty()) << "no vertical billboards";
  data->editVBillboardsData().mHasVBillboards = true;
  cell->editCommand()->addInstance(&instance, -0.5f);
  cell->editCommand()->addInstance(&instance, -2.0f);
  EXPECT_EQ(part.mBillboardInstances.size(), 1u) << "a hidden tree is never filed";
  // Clearing empties the lists but keeps their number, so the command can be filled again without
  // a new look at the tree data.
  cell->editCommand()->clear();
  EXPECT_FALSE(command.hasInstance());
  EXPECT_EQ(part.mBranchInstances.size(), 4u);

  // A command made without a cell has its sort path but no tree data and no lists, and filing into
  // it has to be harmless.
  OvTreeCellCommand bare;
  EXPECT_EQ(bare.getSortPath(), OvGraphics::OvSortPath::getSortPath("SpeedTreeSortingUnit"));
  EXPECT_EQ(bare.getTreePartInstance().mTreeData, nullptr);
  bare.addInstance(&instance, 1.0f);
  EXPECT_FALSE(bare.hasInstance());
  // Setting the cell brings in its tree data, but the lists are sized elsewhere, so they stay
  // empty even though the data now has eight branch levels.
  bare.setTreeCell(cell);
  EXPECT_EQ(bare.getTreePartInstance().mTreeData, data.get());
  EXPECT_TRUE(bare.getTreePartInstance().mBranchInstances.empty()) << "the lists are not rebuilt";
  EXPECT_EQ(bare.getTypeName(), "OvTreeCellCommand");
  cell->destroy();
}

TEST(OvTreeCellTest, IndicesPastTheEndDoNothing)
{
  OvTreeDataHolder data = makeTreeData();
  // The count given to create is no limit: a cell made for 0 instances still takes one below.
  OvTreeCell* cell = OvTreeCell::create(data.get(), 0);
  EXPECT_TRUE(cell->getBound().isNull());
  // One reference is the holder's and one the cell's; the last check of this test sees the cell's
  // returned.
  EXPECT_EQ(data->getNbReferences(), 2u);
  // These instances live on the stack, so this cell must not be told to manage their destruction.
  OvTreeInstance a;
  OvTreeInstance b;
  cell->addTreeInstance(&a);
  EXPECT_EQ(cell->getTreeInstance(0), &a);
  EXPECT_EQ(cell->getTreeInstance(1), nullptr);
  cell->updateTreeInstance(1, &b);
  cell->removeTreeInstance(1);
  // The largest unsigned value is tried as well because adding 1 to it wraps to 0, which would
  // slip past a bounds check written that way.
  cell->removeTreeInstance(~0u);
  EXPECT_EQ(cell->getNbTreeInstances(), 1u);
  cell->updateTreeInstance(0, &b);
  EXPECT_EQ(cell->getTreeInstance(0), &b);
  // The size counts what the cell holds: one instance, one pointer to it, the cell and its
  // command.
  EXPECT_EQ(cell->getMemSize(),
            OvTreeInstance::getMemSize() + sizeof(void*) + sizeof(OvTreeCell) + sizeof(OvTreeCellCommand));
  cell->destroy();
  EXPECT_EQ(data->getNbReferences(), 1u);
}

// Under manage-instance-destruction the cell deletes what it removes and what it holds at
// its end; otherwise the instances stay their creator's. The sanitizer run tells a leak or a
// second deletion.
TEST(OvTreeCellTest, RemovingDestroysOnlyUnderManageDestruction)
{
  OvTreeDataHolder data = makeTreeData();
  for (bool manage : {true, false}) {
    SCOPED_TRACE(manage ? "managed" : "not managed");
    OvTreeCell* cell = OvTreeCell::create(data.get(), 2);
    cell->setManageInstanceDestruction(manage);
    OvTreeInstance* first = new OvTreeInstance;
    OvTreeInstance* second = new OvTreeInstance;
    OvTreeInstance* third = new OvTreeInstance;
    cell->addTreeInstance(first);
    cell->addTreeInstance(second);
    cell->addTreeInstance(third);
    // Removal closes the gap and keeps the order, so second moves to index 0 and third to index 1.
    // A managed first is already deleted here and must not be touched again.
    cell->removeTreeInstance(0);
    EXPECT_EQ(cell->getTreeInstance(0), second);
    EXPECT_EQ(cell->getTreeInstance(1), third);
    cell->destroy();
    if (!manage) {
      // Writing to the removed instance shows that it is still alive; the deletions then belong to
      // the test, as the cell left all three alone.
      first->setPosition(OvVec3<double>(1, 0, 0));
      delete first;
      delete second;
      delete third;
    }
  }
}

// The trees' boxes have half size 1, so trees at x = 0 and x = 10 give a union from -1 to 11.
TEST(OvTreeCellTest, BoundIsTheUnionOfTheInstances)
{
  OvTreeDataHolder data = makeTreeData();
  data->editBound() = OvFoundation::OvBox<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(2, 2, 2));
  OvTreeCell* cell = OvTreeCell::create(data.get(), 2);
  OvTreeInstance a;
  OvTreeInstance b;
  a.setTreeData(data.get());
  b.setTreeData(data.get());
  b.setPosition(OvVec3<double>(10, 0, 0));
  cell->addTreeInstance(&a);
  cell->addTreeInstance(&b);
  expectNear(cell->getBound().getMinimum(), OvVec3<double>(-1, -1, -1));
  expectNear(cell->getBound().getMaximum(), OvVec3<double>(11, 1, 1));
  b.setPosition(OvVec3<double>(20, 0, 0));
  // The cell's bound is marked out of date by hand after one of its instances moved. The removal
  // below needs no such call: the bound shrinks back to the first tree by itself.
  cell->invalidBound();
  expectNear(cell->getBound().getMaximum(), OvVec3<double>(21, 1, 1));
  cell->removeTreeInstance(1);
  expectNear(cell->getBound().getMaximum(), OvVec3<double>(1, 1, 1));
  cell->destroy();
}

// A stage in front of the pipe's sorter that keeps what is pushed.
class OvPushRecorder : public OvGraphics::OvGraphicsCommandPipeline
{
public:
  // Only records the pointer and passes nothing on, so the test sees exactly what the cell handed
  // to the pipe. The recorder does not own the commands.
  void push(const OvGraphics::OvGraphicsCommand* command) override { mPushed.push_back(command); }
  void remove(const OvGraphics::OvGraphicsCommand* command) override { mRemoved.push_back(command); }
  std::vector<const OvGraphics::OvGraphicsCommand*> mPushed;
  // May hold the address of a command that has since ended, so its entries are for comparing, not
  // for following.
  std::vector<const OvGraphics::OvGraphicsCommand*> mRemoved;
};

// A camera at the origin looking down -z (90 degrees, square) through a pipe; a tree data of
// 4 branch, 2 frond and 1 leaf-mesh levels with a unit bound, and instances placed on demand.
class OvTreeCellRenderTest : public ::testing::Test
{
protected:
  // Leaves a cell with room for 8 trees and none planted; the tests add their own or replace the
  // cell.
  void SetUp() override
  {
    mPipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(nullptr);
    ASSERT_NE(mPipe, nullptr);
    mPipe->insertPipeline(&mRecorder, 0);
    mView = OvGraphics::OvView::create();
    // The fixture's own reference, given back in TearDown before the view is destroyed.
    mView->addReference();
    // With 90 degrees and a square aspect, the view reaches as far to each side as it is deep: at
    // z = -250, x is visible from -250 to 250. The far plane at 100,000 lies well beyond the hide
    // distance of 5,000, so distant trees are hidden by their distance and not by the frustum.
    mView->editProjection().setPerspective(3.14159265358979323846 / 2.0, 1.0, 1.0, 1.0e5);
    mPipe->editContext().setReferenceView(mView);
    mContext.setGraphicsPipe(mPipe);
    mData = makeTreeData();
    mData->editBound() = OvFoundation::OvBox<double>(OvVec3<double>(0, 0, 0), OvVec3<double>(2, 2, 2));
    mData->editBranchLODs().resize(4);
    mData->editFrondLODs().resize(2);
    mData->editLeafMeshesLODs().resize(1);
    mCell = OvTreeCell::create(mData.get(), 8);
    // plant() allocates the trees and keeps no list of them, so the cell has to delete them.
    mCell->setManageInstanceDestruction(true);
  }
  void TearDown() override
  {
    // The cell goes first, while the pipe still exists, because an ending cell takes its command
    // out of the pipe.
    mCell->destroy();
    // The context hands the pipe back to the manager, which ends it.
    mPipe->removePipeline(0);
    // The pipe lets go of the view before the view is destroyed below.
    mPipe->editContext().setReferenceView(nullptr);
    mContext.setGraphicsPipe(nullptr);
    mView->removeReference();
    mView->destroy();
  }
  // Adds a tree at a position in the cell's own space. The returned pointer serves to recognise
  // the tree in the lists; it belongs to the cell when the cell manages destruction, otherwise the
  // test has to delete it.
  const OvTreeInstance* plant(double x, double y, double z)
  {
    OvTreeInstance* instance = new OvTreeInstance;
    instance->setTreeData(mData.get());
    instance->setPosition(OvVec3<double>(x, y, z));
    mCell->addTreeInstance(instance);
    return instance;
  }
  // Forgets earlier pushes, so pushedOnce() judges this render alone. The returned lists live in
  // the current cell's command and end with that cell.
  const OvTreeCellCommand::OvTreePartInstance& render()
  {
    mRecorder.mPushed.clear();
    mCell->render(mContext);
    return mCell->getCommand()->getTreePartInstance();
  }
  // Compares the whole record, so a second push or the command of another cell fails as well as no
  // push.
  bool pushedOnce() const
  {
    return mRecorder.mPushed == std::vector<const OvGraphics::OvGraphicsCommand*>{mCell->getCommand()};
  }

  OvPushRecorder mRecorder;
  OvGraphics::OvGraphicsPipe* mPipe = nullptr;
  OvGraphics::OvView* mView = nullptr;
  OvNodeRendererContext mContext;
  OvTreeDataHolder mData;
  OvTreeCell* mCell = nullptr;
};

// The lists are compared as vectors, so the order of filing, which follows the order of planting,
// counts too.
typedef std::vector<const OvTreeInstance*> OvList;

TEST_F(OvTreeCellRenderTest, AnEmptyCellFilesNothing)
{
  render();
  EXPECT_TRUE(mRecorder.mPushed.empty());
  EXPECT_TRUE(mCell->getBound().isNull());
}

// Both trees lie straight ahead and before the far plane, so distance alone hides them: 6,000 and
// 6,010 are past 5,000.
TEST_F(OvTreeCellRenderTest, AHiddenCellPushesNothing)
{
  plant(0, 0, -6000);
  plant(1, 0, -6010);
  const auto& part = render();
  EXPECT_TRUE(mRecorder.mPushed.empty());
  EXPECT_FALSE(part.hasInstance());
}

// The tree stands 60 units behind the camera, near enough for the most detailed level, so only the
// frustum test can keep it out.
TEST_F(OvTreeCellRenderTest, ACellOutsideTheFrustumPushesNothing)
{
  plant(0, 0, 60);
  render();
  EXPECT_TRUE(mRecorder.mPushed.empty());
}

// The cell's box runs from z = -561 to -509 and from x = -3 to 3, so it lies wholly inside the
// frustum and the trees can be filed together.
TEST_F(OvTreeCellRenderTest, ACellInsideAtBillboardDistanceIsAllBillboards)
{
  mData->editVBillboardsData().mHasVBillboards = true;
  const OvTreeInstance* a = plant(0, 0, -550);
  const OvTreeInstance* b = plant(2, 0, -560);
  // Its own state would file this one nowhere: the whole cell is filed as billboards.
  const OvTreeInstance* c = plant(-2, 0, -510);
  const auto& part = render();
  EXPECT_TRUE(pushedOnce());
  EXPECT_EQ(part.mBillboardInstances, (OvList{a, b, c}));
  for (const OvList& list : part.mBranchInstances)
    EXPECT_TRUE(list.empty());
}

// The tree stands straight ahead, so its distance is -z. Between 100 and 400 units the state is 1
// - sqrt((d - 100) / 300): 250 units give 1 - sqrt(0.5) = 0.29, which is level 2 of four branch
// levels and level 1 of two frond levels.
TEST_F(OvTreeCellRenderTest, InstancesAreFiledByTheirOwnDistance)
{
  const struct
  {
    const char* name;
    bool billboards;
    double z;
    // The expected level; -1 means that the tree is in none of those lists.
    int branch;
    int frond;
    bool billboard;
  } cases[] = {
      {"250 units", false, -250, 2, 1, false},
      {"250 units with billboards", true, -250, 2, 1, false},
      {"near", false, -50, 0, 0, false},
      {"550 units with billboards", true, -550, -1, -1, true},
      {"550 units without billboards", false, -550, -1, -1, false},
      {"at the hide distance", true, -5000, -1, -1, false},
      // The edges of the bands: each edge belongs to the band it starts, the 3D levels run
      // up to the billboard start.
      {"at the 3D start", false, -100, 0, 0, false},
      {"a sixteenth into the 3D range: state 0.75", false, -118.75, 0, 0, false},
      {"just past it", false, -119, 1, 0, false},
      {"at the 3D end", false, -400, 3, 1, false},
      {"at the billboard start, still 3D", true, -500, 3, 1, false},
      {"at the billboard end", true, -600, -1, -1, true},
      {"just before the hide distance", true, -4999, -1, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new cell for each case, so that its box and lists hold this case's trees only.
    mCell->destroy();
    mCell = OvTreeCell::create(mData.get(), 2);
    mCell->setManageInstanceDestruction(true);
    mData->editVBillboardsData().mHasVBillboards = c.billboards;
    const OvTreeInstance* filed = plant(0, 0, c.z);
    // Far out to the side: the cell is partly inside and each instance is tested.
    plant(1.0e4, 0, -20);
    const auto& part = render();
    // The command is expected in the pipe in every case, even where its lists stay empty, as at
    // 5,000 units.
    EXPECT_TRUE(pushedOnce());
    for (unsigned level = 0; level < 4; ++level)
      EXPECT_EQ(part.mBranchInstances[level], int(level) == c.branch ? OvList{filed} : OvList{}) << "branch " << level;
    for (unsigned level = 0; level < 2; ++level)
      EXPECT_EQ(part.mFrondInstances[level], int(level) == c.frond ? OvList{filed} : OvList{}) << "frond " << level;
    // There is a single leaf-mesh level, so it takes the tree at whatever 3D state the tree has.
    EXPECT_EQ(part.mLeafMeshInstances[0], c.branch >= 0 ? OvList{filed} : OvList{});
    EXPECT_EQ(part.mBillboardInstances, c.billboard ? OvList{filed} : OvList{});
  }
}

// Between a render and the pipe's flush the cell's command waits in the pipe with the
// instances it filed: a cell that ends takes its command out of the pipe first, and a removed
// (or replaced) instance leaves the command's lists, whether the cell destroys it or its owner
// may at once.
TEST_F(OvTreeCellRenderTest, WhatEndsBeforeTheFlushIsListedNoMore)
{
  mData->editVBillboardsData().mHasVBillboards = true;
  for (bool manage : {true, false}) {
    SCOPED_TRACE(manage ? "managed" : "not managed");
    mCell->destroy();
    mCell = OvTreeCell::create(mData.get(), 4);
    mCell->setManageInstanceDestruction(manage);
    const OvTreeInstance* removed = plant(0, 0, -250);
    const OvTreeInstance* kept = plant(1, 0, -250);
    const OvTreeInstance* billboard = plant(0, 0, -550);
    // The command now waits in the pipe with these lists; what follows happens before any flush.
    const auto& part = render();
    ASSERT_EQ(part.mBranchInstances[2], (OvList{removed, kept}));
    ASSERT_EQ(part.mBillboardInstances, (OvList{billboard}));
    // The higher index goes first. Removing index 0 first would move the billboard tree from 2 to
    // 1.
    mCell->removeTreeInstance(2);
    mCell->removeTreeInstance(0);
    if (!manage) {
      // The owner may free the trees at once, so the lists must already have dropped them when
      // removeTreeInstance returns.
      delete removed;
      delete billboard;
    }
    EXPECT_EQ(part.mBranchInstances[2], (OvList{kept}));
    EXPECT_EQ(part.mFrondInstances[1], (OvList{kept}));
    EXPECT_EQ(part.mLeafMeshInstances[0], (OvList{kept}));
    EXPECT_TRUE(part.mBillboardInstances.empty());
    if (!manage) {
      // A replaced instance, which its owner ends at once.
      OvTreeInstance* other = new OvTreeInstance;
      // The replacement has not been rendered, so the old tree's places are left empty instead of
      // being given to it.
      mCell->updateTreeInstance(0, other);
      delete kept;
      // From here kept names the tree the test still owns, so the deletion at the end of the loop
      // frees the right one.
      kept = other;
      EXPECT_TRUE(part.mBranchInstances[2].empty());
      EXPECT_TRUE(part.mLeafMeshInstances[0].empty());
    }

    // Taken before the cell ends, since the command ends with it; afterwards only the address is
    // compared.
    const OvGraphics::OvGraphicsCommand* command = mCell->getCommand();
    // Drops the removals recorded when earlier cells ended, which would otherwise spoil the exact
    // comparison.
    mRecorder.mRemoved.clear();
    mCell->destroy();
    // TearDown destroys mCell, so a living cell has to take the place of the ended one.
    mCell = OvTreeCell::create(mData.get(), 1);
    EXPECT_EQ(mRecorder.mRemoved, std::vector<const OvGraphics::OvGraphicsCommand*>{command});
    if (!manage)
      delete kept;
  }
}

TEST_F(OvTreeCellRenderTest, APartlyInsideCellFilesTheInstancesNotOutside)
{
  // At z = -250 the view's edge is at x = -250 and 250. The first tree is in the middle, the one
  // at 1,000 is far outside, and the one at -250.5 has a box from -251.5 to -249.5 that crosses
  // the left plane.
  const OvTreeInstance* seen = plant(0, 0, -250);
  plant(1000, 0, -250);
  const OvTreeInstance* edge = plant(-250.5, 0, -250);
  const auto& part = render();
  EXPECT_EQ(part.mBranchInstances[2], (OvList{seen}));
  // About 354 units away: the state 0.08 gives the last level.
  EXPECT_EQ(part.mBranchInstances[3], (OvList{edge})) << "a bound across a plane is not outside";
  EXPECT_TRUE(part.mBranchInstances[0].empty());
}

// The trees' positions are relative to the cell, so moving the cell has to move them for both
// tests. A move of 245 along z brings them from 250 and 251 units to 5 and 6, hence level 0; a
// move of 500 puts them behind the camera.
TEST_F(OvTreeCellRenderTest, TheCellsFrameCarriesDistancesAndTheFrustumTest)
{
  const OvTreeInstance* a = plant(0, 0, -250);
  const OvTreeInstance* b = plant(1, 0, -251);
  const struct
  {
    const char* name;
    OvVec3<double> move;
    bool pushed;
    int branch;
  } cases[] = {
      {"in place", OvVec3<double>(0, 0, 0), true, 2},
      {"moved near", OvVec3<double>(0, 0, 245), true, 0},
      {"moved behind the camera", OvVec3<double>(0, 0, 500), false, -1},
      {"moved past the hide distance", OvVec3<double>(0, 0, -6000), false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvMat4<double> frame;
    frame.setTranslation(c.move);
    mCell->setLocalFrame(frame);
    // The same cell is used throughout, so a case that files nothing also shows that render
    // empties the lists left by the case before.
    const auto& part = render();
    EXPECT_EQ(pushedOnce(), c.pushed);
    for (unsigned level = 0; level < 4; ++level)
      EXPECT_EQ(part.mBranchInstances[level], int(level) == c.branch ? (OvList{a, b}) : OvList{}) << level;
  }
  OvMat4<double> inverse;
  mCell->getLocalFrame().getInverse(inverse);
  // The inverse has to follow each new frame, here the last one set in the loop.
  EXPECT_EQ(mCell->getInvLocalFrame(), inverse);
}

// A tree planted at a place that is not a finite number stands nowhere: it is filed in no
// list, and its bound, which bounds nothing, leaves the cell's bound to the other trees, so
// that they are culled and given their levels as without it, wherever it was planted.
TEST_F(OvTreeCellRenderTest, ATreeAtAPlaceThatIsNotFiniteStandsNowhere)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct
  {
    const char* name;
    OvVec3<double> place;
    // Comparisons with a value that is not a number are false, so a union of boxes can come out
    // differently depending on which box is taken first; both orders are tried.
    bool first;
    OvVec3<double> scale;
  } cases[] = {
      {"not a number, planted first", OvVec3<double>(nan, 0, -250), true, OvVec3<double>(1, 1, 1)},
      {"not a number, planted last", OvVec3<double>(0, nan, -250), false, OvVec3<double>(1, 1, 1)},
      {"infinitely far, planted first", OvVec3<double>(0, 0, -inf), true, OvVec3<double>(1, 1, 1)},
      {"infinitely far aside, planted last", OvVec3<double>(inf, 0, -250), false, OvVec3<double>(1, 1, 1)},
      {"at minus infinity on every axis", OvVec3<double>(-inf, -inf, -inf), false, OvVec3<double>(1, 1, 1)},
      // In sight and near, but scaled by such numbers.
      {"scaled by a value that is not a number", OvVec3<double>(0, 0, -20), true, OvVec3<double>(1, nan, 1)},
      {"scaled infinitely", OvVec3<double>(0, 0, -20), false, OvVec3<double>(inf, 1, 1)},
  };
  for (bool billboards : {false, true}) {
    mData->editVBillboardsData().mHasVBillboards = billboards;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (billboards ? ", with billboards" : ""));
      mCell->destroy();
      mCell = OvTreeCell::create(mData.get(), 4);
      mCell->setManageInstanceDestruction(true);
      // Built by hand instead of with plant(), because it needs a scale and its turn in the
      // planting order varies.
      OvTreeInstance* lost = new OvTreeInstance;
      lost->setTreeData(mData.get());
      lost->setPosition(c.place);
      lost->setScale(c.scale);
      if (c.first)
        mCell->addTreeInstance(lost);
      const OvTreeInstance* near = plant(0, 0, -250);
      const OvTreeInstance* far = plant(1, 0, -550);
      if (!c.first)
        mCell->addTreeInstance(lost);
      // The two sound trees have boxes from (-1, -1, -251) to (1, 1, -249) and from (0, -1, -551)
      // to (2, 1, -549); their union is what is expected, with no trace of the lost tree.
      const OvFoundation::OvBox<double>& bound = mCell->getBound();
      expectNear(bound.getMinimum(), OvVec3<double>(-1, -1, -551));
      expectNear(bound.getMaximum(), OvVec3<double>(2, 1, -249));
      const auto& part = render();
      EXPECT_TRUE(pushedOnce());
      EXPECT_EQ(part.mBranchInstances[2], OvList{near});
      EXPECT_EQ(part.mBillboardInstances, billboards ? OvList{far} : OvList{});
      // The scaled trees stand only 20 units away, so a test of the position alone would file them
      // in the first level; hence every list is searched.
      for (const auto* lists : {&part.mBranchInstances, &part.mFrondInstances, &part.mLeafMeshInstances})
        for (const OvList& list : *lists)
          EXPECT_EQ(std::count(list.begin(), list.end(), lost), 0);
      EXPECT_EQ(std::count(part.mBillboardInstances.begin(), part.mBillboardInstances.end(), lost), 0);
    }
  }
}

TEST_F(OvTreeCellRenderTest, TheCommandTakesTheContextsEnvironment_WithoutPipeNothingHappens)
{
  plant(0, 0, -250);
  OvGraphics::OvEnvironment* environment = OvGraphics::OvEnvironment::create();
  // The test holds its own reference, so the environment outlives its use by the context and the
  // command.
  environment->addReference();
  mContext.setEnvironment(environment);
  render();
  EXPECT_EQ(mCell->getCommand()->getEnvironment(), environment);
  EXPECT_TRUE(pushedOnce());
  mContext.setEnvironment(nullptr);
  OvNodeRendererContext bare;
  // The render before left the tree filed, so the empty lists show that a render without a pipe
  // still clears them, although it files nothing new.
  mCell->render(bare);
  EXPECT_FALSE(mCell->getCommand()->hasInstance());
  environment->removeReference();
  environment->destroy(true);
}

} // namespace OvTreeCellTestCases
