/*
 * Draws small scenes of trees through OvTreeDataCommand and checks the pixels, shader states and
 * billboard vertices that result. Trees are filed in a cell's command with a level-of-detail
 * number: in these tests a positive one draws the meshes and a negative one a billboard. The
 * cell's command is then pushed into the tree data command, which renders on the fixture's device
 * with the fixture's viewpoint. Pushed cells stay until clear(), so a test that changes cells
 * clears the command, pushes again and renders before it reads the buffer.
 */
#include "OvTreeTestSupport.h"

#include "VegetationPackage/OvTreeCell.h"
#include "VegetationPackage/OvTreeCellCommand.h"
#include "VegetationPackage/OvTreeDataCommand.h"
#include "VegetationPackage/OvTreeInstance.h"

#include "GraphicsPackage/OvTransform.h"
#include "MathPackage/OvQuat.h"
#include "ResourcePackage/OvPolygonBuffer.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace OvTreeDataCommandTestCases {

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;
using OvScene::Testing::makeTreeData;
using OvScene::Testing::OvTreeDataHolder;
using OvScene::Testing::translation;

// A tree data of one branch quad (red, a quarter of the canvas wide, centred), one frond and
// one leaf-mesh level drawing nothing visible, and eight vertical billboard images: image i
// has the texture rectangle (0.1 (i + 1), i + 0.5, 0.05, 0.25). Shaders 0 (branches), 1
// (fronds and leaves) and 2 (billboards).
OvTreeDataHolder makeTree()
{
  OvTreeDataHolder data = makeTreeData();
  // The materials come first because the draw data below names them by index. Indices 0 to 2
  // exist, so 3 is the first one past the end, which a later test relies on.
  for (int i = 0; i < 3; ++i)
    data->editMaterialContainer().emplace_back(OvScene::Testing::makeFlatShader());
  data->editBranchLODs().assign(1,
                                OvTreeData::DrawDataLevel{OvTreeData::ST_DrawData(
                                    0, OvGraphics::Testing::makeQuad(-0.25f, 0.25f, -0.25f, 0.25f, {255, 0, 0, 255}))});
  // Corners from 5 to 6 lie outside the drawn area, which spans -1 to 1, so the red branch quad is
  // the one mesh that shows.
  data->editFrondLODs().assign(1, OvTreeData::DrawDataLevel{OvTreeData::ST_DrawData(
                                      1, OvGraphics::Testing::makeQuad(5, 6, 5, 6, {0, 0, 255, 255}))});
  data->editLeafMeshesLODs().assign(1, OvTreeData::DrawDataLevel{OvTreeData::ST_DrawData(
                                           1, OvGraphics::Testing::makeQuad(5, 6, 5, 6, {0, 0, 255, 255}))});
  OvTreeData::ST_VBillboardsData& vertical = data->editVBillboardsData();
  vertical.mHasVBillboards = true;
  vertical.mMaterialIndex = 2;
  vertical.mNbBillboards = 8;
  // With this width and the two heights below, a billboard reaches 0.1 to each side of its tree
  // and 0.1 above and below it.
  vertical.mWidth = 0.2f;
  vertical.mTopCoord = 0.1f;
  vertical.mBottomCoord = -0.1f;
  // Four numbers an image, 32 in all. Image 2, for example, starts with 0.1 * 3 = 0.3 and 2 + 0.5
  // = 2.5.
  for (int i = 0; i < 8; ++i)
    vertical.mTexCoords.insert(vertical.mTexCoords.end(), {0.1f * float(i + 1), float(i) + 0.5f, 0.05f, 0.25f});
  return data;
}

// Holds a viewpoint, a tree data and a cell for a test, and a command that the test makes itself
// once the tree data is as it wants it. The command is given the cell's command and the cell the
// tree data, so they are let go in the reverse order: command, cell, tree data.
class OvTreeDataCommandTest : public OvScene::Testing::OvTreeDeviceTest
{
protected:
  void SetUp() override
  {
    // A fatal failure in the base set-up returns from here at once and leaves mViewpoint and mCell
    // null, which is why TearDown() tests both.
    ASSERT_NO_FATAL_FAILURE(OvTreeDeviceTest::SetUp());
    mViewpoint = OvGraphics::OvViewpoint::create();
    mViewpoint->addReference();
    device().setViewpoint(*mViewpoint);
    mData = makeTree();
    mCell = OvTreeCell::create(mData.get(), 8);
    // The planted trees are made with new and the tests do not delete them, so the cell has to own
    // them.
    mCell->setManageInstanceDestruction(true);
  }
  void TearDown() override
  {
    mCommand.reset();
    if (mCell != nullptr)
      mCell->destroy();
    mOther.reset();
    OvTreeDeviceTest::TearDown();
    // The device was given this viewpoint, so the fixture lets go of it only after the base class
    // has finished its own tear-down.
    if (mViewpoint != nullptr) {
      mViewpoint->removeReference();
      mViewpoint->destroy(true);
    }
  }
  // Makes a tree, ties it to the shared tree data, places it and hands it to the cell. The
  // returned pointer is borrowed. Planting alone draws nothing here: a test still has to file the
  // tree with addInstance().
  OvTreeInstance* plant(double x, double y, double z)
  {
    OvTreeInstance* instance = new OvTreeInstance;
    instance->setTreeData(mData.get());
    instance->setPosition(OvVec3<double>(x, y, z));
    mCell->addTreeInstance(instance);
    return instance;
  }
  void makeCommand(const OvTreeData* data) { mCommand = std::make_unique<OvTreeDataCommand>(data); }
  // Copies one billboard vertex, so the values outlast a later render. The 14 floats are position
  // (0 to 2), normal (3 to 5), texture coordinates (6 and 7), tangent (8 to 10) and binormal (11
  // to 13). A render that draws billboards must come first, as the buffer is null until then.
  std::array<float, 14> vertex(uint32_t i) const
  {
    std::array<float, 14> out{};
    std::memcpy(out.data(), mCommand->getBillboardVertexBuffer()->getVertex(i), sizeof out);
    return out;
  }

  OvGraphics::OvViewpoint* mViewpoint = nullptr;
  OvTreeDataHolder mData;
  OvTreeDataHolder mOther;
  OvTreeCell* mCell = nullptr;
  std::unique_ptr<OvTreeDataCommand> mCommand;
};

TEST_F(OvTreeDataCommandTest, WithoutTreeDataNothingIsDrawn)
{
  // One tree is filed for meshes and one for a billboard, so both kinds of drawing would have
  // something to show if the command had a tree data.
  mCell->editCommand()->addInstance(plant(0, 0, 0), 1.0f);
  mCell->editCommand()->addInstance(plant(0, 0, 0), -1.0f);
  OvTreeDataCommand bare;
  bare.pushInstance(plant(0, 0, 0), 1.0f);
  bare.pushCell(mCell->getCommand());
  EXPECT_TRUE(bare.hasInstance()) << "from the pushed cell";
  bare.render(device());
  EXPECT_EQ(pixel(8, 8), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(bare.getBillboardVertexBuffer(), nullptr);
  EXPECT_EQ(bare.getPerInstancesVertexBuffer(), nullptr);
  bare.clear();
  EXPECT_FALSE(bare.hasInstance());
}

TEST_F(OvTreeDataCommandTest, MeshesAreDrawnAtEachInstance_SingleTreesLast)
{
  // Without billboards the shared transform keeps the last mesh draw's frame.
  mData->editVBillboardsData().mHasVBillboards = false;
  makeCommand(mData.get());
  mCell->editCommand()->addInstance(plant(-0.5, 0, 0), 1.0f);
  mCommand->pushCell(mCell->getCommand());
  // This tree belongs to no cell and lives on the stack, so it has to outlast the render below.
  OvTreeInstance single;
  single.setTreeData(mData.get());
  single.setPosition(OvVec3<double>(0.5, 0.5, 0));
  mCommand->pushInstance(&single, 1.0f);
  EXPECT_TRUE(mCommand->hasInstance());
  // Each shader is first given a state opposite to one expected of it below, so the checks pass
  // only if render() sets the states itself.
  mData->editShader(0)->enableAlphaFunction();
  mData->editShader(1)->disableAlphaToCoverage();
  mCommand->render(device());
  // A position maps to a pixel as (x + 1) * 8, and y likewise: the cell's tree at (-0.5, 0) lands
  // on (4, 8) and the single one at (0.5, 0.5) on (12, 12).
  EXPECT_EQ(pixel(4, 8), (std::array<int, 4>{255, 0, 0, 255})) << "the cell's tree";
  EXPECT_EQ(pixel(12, 12), (std::array<int, 4>{255, 0, 0, 255})) << "the single tree";
  EXPECT_EQ(pixel(12, 4), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(OvTreeDataCommand::getSharedTransform()->getMatrix().getTranslation(), OvVec3<double>(0.5, 0.5, 0))
      << "the single tree is drawn after the pushed cells";
  EXPECT_EQ(mData->getShader(0)->getAlphaFunctionActivation(), OvFoundation::eDisabled);
  EXPECT_EQ(mData->getShader(0)->getAlphaToCoverageActivation(), OvFoundation::eDisabled);
  EXPECT_EQ(mData->getShader(1)->getAlphaFunctionActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(mData->getShader(1)->getAlphaToCoverageActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(mCommand->getCells().size(), 1u) << "the single trees are not kept among the cells";
  EXPECT_TRUE(mCommand->hasInstance()) << "the pushed cell still has its tree";
  mCommand->clear();
  EXPECT_FALSE(mCommand->hasInstance()) << "the single trees were emptied by the drawing";
}

TEST_F(OvTreeDataCommandTest, TheCellsFrameMovesItsTrees)
{
  makeCommand(mData.get());
  // The tree sits at the cell's origin, so the frame alone moves it: (0.5, -0.5) is pixel (12, 4),
  // and the centre, where it would be without the frame, stays empty.
  mCell->setLocalFrame(translation(0.5, -0.5, 0));
  mCell->editCommand()->addInstance(plant(0, 0, 0), 1.0f);
  mCommand->pushCell(mCell->getCommand());
  mCommand->render(device());
  EXPECT_EQ(pixel(12, 4), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(8, 8), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(OvTreeDataCommandTest, BillboardsFaceTheCameraInOneGrowingBuffer)
{
  makeCommand(mData.get());
  std::vector<OvTreeInstance*> first;
  for (int i = 0; i < 3; ++i)
    mCell->editCommand()->addInstance(plant(0.1 * i, 0, 0), -1.0f);
  OvTreeCell* second = OvTreeCell::create(mData.get(), 5);
  second->setManageInstanceDestruction(true);
  for (int i = 0; i < 5; ++i) {
    OvTreeInstance* instance = new OvTreeInstance;
    instance->setTreeData(mData.get());
    second->addTreeInstance(instance);
    second->editCommand()->addInstance(instance, -0.5f);
  }
  mCommand->pushCell(mCell->getCommand());
  mCommand->render(device());
  ASSERT_NE(mCommand->getBillboardVertexBuffer(), nullptr);
  EXPECT_EQ(mCommand->getBillboardVertexBuffer()->getNbVertices(), 12u);
  EXPECT_EQ(mCommand->getBillboardPrimitive()->getPolygonBuffer()->getPolygonIndexRange(0).getNbIndices(), 12u);
  EXPECT_EQ(mCommand->getBillboardVertexBuffer()->getVertexFormatName(), "P3fNfT02fU03fU13f");
  // Facing the camera: image 2, (0.3, 2.5, 0.05, 0.25); instance 1 stands at x = 0.1.
  const std::array<std::array<float, 5>, 4> expected = {std::array<float, 5>{0.0f, -0.1f, 0.3f, 2.25f, 0},
                                                        {0.2f, -0.1f, 0.25f, 2.25f, 0},
                                                        {0.2f, 0.1f, 0.25f, 2.5f, 0},
                                                        {0.0f, 0.1f, 0.3f, 2.5f, 0}};
  // Four vertices a billboard, so instance 1 owns vertices 4 to 7. Its corners lie at x = 0.1 -
  // 0.1 and 0.1 + 0.1, and the texture runs from 0.3 to 0.3 - 0.05 = 0.25 across and from 2.5 -
  // 0.25 = 2.25 to 2.5 upwards.
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE("corner " + std::to_string(k));
    const std::array<float, 14> v = vertex(4 + k);
    EXPECT_NEAR(v[0], expected[k][0], 1e-6f);
    EXPECT_NEAR(v[1], expected[k][1], 1e-6f);
    EXPECT_NEAR(v[6], expected[k][2], 1e-6f);
    EXPECT_NEAR(v[7], expected[k][3], 1e-6f);
    EXPECT_NEAR(v[3], 0.0f, 1e-6f) << "normal (-c20, 0, c00)";
    EXPECT_NEAR(v[5], 1.0f, 1e-6f);
    EXPECT_NEAR(v[8], -1.0f, 1e-6f) << "tangent (-c00, 0, -c20)";
    EXPECT_NEAR(v[12], 1.0f, 1e-6f) << "binormal (0, 1, 0)";
  }
  EXPECT_NE(pixel(8, 8), (std::array<int, 4>{0, 0, 0, 0})) << "the billboards are drawn";
  EXPECT_EQ(mData->getShader(2)->getAlphaFunctionActivation(), OvFoundation::eEnabled);
  EXPECT_EQ(mData->getShader(2)->getAlphaToCoverageActivation(), OvFoundation::eEnabled);

  // Five trees make the buffer grow to 5 * 4 = 20 vertices. Going back to three keeps those 20 but
  // cuts the index range to 12, so the vertices left from the larger draw are not drawn.
  mCommand->clear();
  mCommand->pushCell(second->getCommand());
  mCommand->render(device());
  EXPECT_EQ(mCommand->getBillboardVertexBuffer()->getNbVertices(), 20u);
  EXPECT_EQ(mCommand->getBillboardPrimitive()->getPolygonBuffer()->getPolygonIndexRange(0).getNbIndices(), 20u);
  mCommand->clear();
  mCommand->pushCell(mCell->getCommand());
  mCommand->render(device());
  EXPECT_EQ(mCommand->getBillboardVertexBuffer()->getNbVertices(), 20u) << "never shrinks";
  EXPECT_EQ(mCommand->getBillboardPrimitive()->getPolygonBuffer()->getPolygonIndexRange(0).getNbIndices(), 12u);

  // The camera turned by -π/2 about the vertical: image 0, (0.1, 0.5, 0.05, 0.25).
  OvMat4<double> turned;
  turned.setTranslationRotation(
      OvVec3<double>(),
      OvFoundation::OvQuat<double>(0, std::sin(-3.14159265358979323846 / 4), 0, std::cos(-3.14159265358979323846 / 4)));
  mViewpoint->setMatrix(turned);
  // The cell is still pushed from the draw before, so rendering again is enough to rewrite its
  // vertices for the turned camera.
  mCommand->render(device());
  // Vertex 3 is the first billboard's last corner, the one that carries the image's first two
  // numbers unchanged.
  EXPECT_NEAR(vertex(3)[6], 0.1f, 1e-6f);
  EXPECT_NEAR(vertex(3)[7], 0.5f, 1e-6f);
  second->destroy();
}

// A planted tree turned about the vertical still shows its billboard square to the camera,
// with the image of the side it turns to the camera: turned by a quarter, the camera looking
// down -z sees the image a tree unturned shows to a camera turned the other way (image 0).
TEST_F(OvTreeDataCommandTest, ATurnedTreesBillboardFacesTheCameraWithTheSideItShows)
{
  makeCommand(mData.get());
  // This is π/4, so the cases turn the tree by 2 * π/4 = π/2. With eight images to a full turn,
  // that is two images: from 2 to 0 one way and from 2 to 4 the other.
  const double quarter = 3.14159265358979323846 / 4;
  const struct
  {
    const char* name;
    double turn;
    float s;
    float t;
  } cases[] = {
      {"unturned: image 2", 0.0, 0.3f, 2.5f},
      {"turned a quarter: image 0", 2 * quarter, 0.1f, 0.5f},
      {"turned back a quarter: image 4", -2 * quarter, 0.5f, 4.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Trees filed by earlier passes have to go, so that vertex 0 belongs to this pass's tree.
    mCell->editCommand()->clear();
    OvTreeInstance* tree = plant(0, 0, -5);
    tree->setOrientation(OvFoundation::OvQuat<double>(0, std::sin(c.turn / 2), 0, std::cos(c.turn / 2)));
    mCell->editCommand()->addInstance(tree, -1.0f);
    mCommand->clear();
    mCommand->pushCell(mCell->getCommand());
    mCommand->render(device());
    const std::array<float, 14> first = vertex(0);
    const std::array<float, 14> second = vertex(1);
    EXPECT_NEAR(second[0] - first[0], 0.2f, 1e-6f) << "the quad spans the camera's right";
    EXPECT_NEAR(second[2] - first[2], 0.0f, 1e-6f) << "and no depth";
    EXPECT_NEAR(vertex(3)[6], c.s, 1e-6f);
    EXPECT_NEAR(vertex(3)[7], c.t, 1e-6f);
    mCell->removeTreeInstance(0);
  }
}

TEST_F(OvTreeDataCommandTest, UndrawableBillboardRecordsDrawNoBillboards)
{
  const struct
  {
    const char* name;
    void (*spoil)(OvTreeData&);
  } cases[] = {
      {"no vertical billboards", [](OvTreeData& d) { d.editVBillboardsData().mHasVBillboards = false; }},
      {"no image", [](OvTreeData& d) { d.editVBillboardsData().mNbBillboards = 0; }},
      {"fewer texture numbers than images", [](OvTreeData& d) { d.editVBillboardsData().mTexCoords.resize(30); }},
      {"material past the materials", [](OvTreeData& d) { d.editVBillboardsData().mMaterialIndex = 3; }},
      {"negative material", [](OvTreeData& d) { d.editVBillboardsData().mMaterialIndex = -1; }},
      {"material without shader", [](OvTreeData& d) { d.setShader(nullptr, 2); }},
  };
  // Among the cases, 30 texture numbers are too few for eight images of four, and material 3 lies
  // past the materials 0 to 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTreeDataHolder data = makeTree();
    c.spoil(*data);
    OvTreeCell* cell = OvTreeCell::create(data.get(), 1);
    OvTreeInstance instance;
    instance.setTreeData(data.get());
    cell->addTreeInstance(&instance);
    // The flag is on while the tree is filed and the record is spoiled again afterwards. In the
    // first case the billboard is thus filed with the flag on and rendered with it off; for the
    // other cases the second spoiling changes nothing.
    data->editVBillboardsData().mHasVBillboards = true;
    cell->editCommand()->addInstance(&instance, -1.0f);
    c.spoil(*data);
    OvTreeDataCommand command(data.get());
    command.pushCell(cell->getCommand());
    command.render(device());
    EXPECT_EQ(command.getBillboardVertexBuffer(), nullptr);
    cell->destroy();
  }
  EXPECT_EQ(pixel(8, 8), (std::array<int, 4>{0, 0, 0, 0}));
}

} // namespace OvTreeDataCommandTestCases
