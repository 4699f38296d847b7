#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/OvFlatDecal.h"

#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "SceneGraphPackage/OvGroupNode.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvDecalSortingUnit.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"
#include "ScenePassPackage/Tests/OvClipSpaceNodeDrawTest.h"

#include "ObjectPackage/Tests/OvReportCollector.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvIndexBuffer.h"
#include "ResourcePackage/OvPrimitive.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvDecalBatchFrameTestCases {

using namespace OvScene;
using OvFoundation::OvColor;
using OvFoundation::OvVec3;

const unsigned cSize = 64;

// One decal of a row: the cell of a 4 x 4 grid of clip space it covers, its emission and the
// time left of its 1000 ms fade-out (1500: not fading yet).
struct OvPlacedDecal
{
  unsigned cell;
  OvColor emission;
  int timeLeft;
};

struct OvBatchCase
{
  const char* name;
  std::vector<OvPlacedDecal> decals;
  // The decal unit's merged draws and the commands they took.
  unsigned mergedDraws;
  unsigned mergedCommands;
};

const OvColor cRed(1, 0, 0, 1), cGreen(0, 1, 0, 1);

const OvBatchCase cBatchCases[] = {
    {"OneShaderOneFade", {{0, cRed, 500}, {5, cRed, 500}, {10, cRed, 500}, {15, cRed, 500}}, 1, 4},
    {"EachFadedDifferently", {{0, cRed, 250}, {5, cRed, 500}, {10, cRed, 750}, {15, cRed, 1500}}, 0, 0},
    {"FadesAlternating", {{0, cRed, 500}, {1, cRed, 250}, {2, cRed, 500}, {3, cRed, 250}}, 0, 0},
    {"TwoRunsOfTwoFades", {{0, cRed, 500}, {1, cRed, 500}, {2, cRed, 250}, {3, cRed, 250}}, 2, 4},
    {"ColoursApart", {{0, cRed, 500}, {1, cGreen, 500}, {2, cGreen, 500}, {3, cRed, 500}}, 1, 2},
    // Blended over each other in order, the newest last.
    {"OverlappingOnOneCell", {{6, cRed, 500}, {6, cRed, 500}, {6, cGreen, 250}, {6, cGreen, 250}}, 2, 4},
};

// Notes every command it hands on.
class OvRecordingStage : public OvGraphics::OvGraphicsCommandPipeline
{
public:
  void push(const OvGraphics::OvGraphicsCommand* command) override
  {
    mPushed.push_back(command);
    OvGraphics::OvGraphicsCommandPipeline::push(command);
  }
  std::vector<const OvGraphics::OvGraphicsCommand*> mPushed;
};

// Flat decals of the default decal shader in clip space, rendered into a graphics pipe whose
// decal unit hands them straight to the painter, on a 64 x 64 EGL surface.
class OvDecalBatchFixture : public OvScene::Testing::OvClipSpaceNodeDrawTest<cSize>
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(OvClipSpaceNodeDrawTest::SetUp());
    mUnit = dynamic_cast<const OvGraphics::OvDecalSortingUnit*>(mPipe->getContext().getSorter()->getSortingUnitInstance(
        OvGraphics::OvSortPath::getSortPath("DefaultDecalUnit")));
    ASSERT_NE(mUnit, nullptr);
    mRoot = OvGroupNode::create();
  }
  void TearDown() override
  {
    endPipe();
    if (mRoot != nullptr)
      mRoot->destroy();
    OvClipSpaceNodeDrawTest::TearDown();
  }

  void makeDecals(const std::vector<OvPlacedDecal>& placements)
  {
    OvDecalParameters* parameters = OvDecalParameters::create();
    parameters->setNormal(OvVec3<double>(0, 0, 1));
    parameters->setDirection(OvVec3<double>(0, 1, 0));
    parameters->setSize(OvVec3<double>(0.4, 1, 0.4));
    parameters->setFadeOutDuration(1000);
    for (const OvPlacedDecal& placement : placements) {
      parameters->setPosition(cellCentre(placement.cell));
      parameters->setTimeLeft(placement.timeLeft);
      OvFlatDecal* decal = OvFlatDecal::create(parameters, nullptr);
      decal->setManaged(false);
      decal->editShader()->editMaterial()->setEmissiveRGB(placement.emission);
      ASSERT_TRUE(mRoot->insertChild(decal, ~0u));
      mDecals.push_back(decal);
    }
    parameters->destroy();
  }

  static OvVec3<double> cellCentre(unsigned cell)
  {
    return OvVec3<double>(-0.75 + 0.5 * double(cell % 4), -0.75 + 0.5 * double(cell / 4), 0.0);
  }
  static std::array<unsigned, 2> cellPixel(unsigned cell)
  {
    const OvVec3<double> c = cellCentre(cell);
    return {unsigned((c.x + 1.0) * cSize / 2), unsigned((c.y + 1.0) * cSize / 2)};
  }

  // Renders the decals `from` to `to` (exclusive) into the pipe and flushes it once.
  void drawFrame(size_t from, size_t to)
  {
    for (size_t i = from; i < to; ++i) {
      mDecals[i]->getBound();
      mDecals[i]->render(mContext);
    }
    mPipe->flush();
  }

  std::vector<OvGraphics::Testing::OvPixel> readFrame()
  {
    glFinish();
    std::vector<OvGraphics::Testing::OvPixel> pixels(cSize * cSize);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(cSize), GLsizei(cSize), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  const OvGraphics::OvDecalSortingUnit* mUnit = nullptr;
  OvGroupNode* mRoot = nullptr;
  std::vector<OvFlatDecal*> mDecals;
};

// The frame of all decals in one flush, merged where they draw alike, is byte for byte the
// frame of the same decals flushed one at a time, in the same order; each decal shows its own
// colour at its own opacity.
class OvDecalBatchFrameTest : public OvDecalBatchFixture, public ::testing::WithParamInterface<OvBatchCase>
{
};

TEST_P(OvDecalBatchFrameTest, MergedDecalsDrawTheFrameOfSeparateOnes)
{
  const OvBatchCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(makeDecals(c.decals));
  mDevice->clear();
  drawFrame(0, mDecals.size());
  EXPECT_EQ(mUnit->getNbMergedDraws(), c.mergedDraws);
  EXPECT_EQ(mUnit->getNbMergedCommands(), c.mergedCommands);
  const std::vector<OvGraphics::Testing::OvPixel> merged = readFrame();

  mDevice->clear();
  for (size_t i = 0; i < mDecals.size(); ++i) {
    drawFrame(i, i + 1);
    EXPECT_EQ(mUnit->getNbMergedDraws(), 0u);
  }
  const std::vector<OvGraphics::Testing::OvPixel> separate = readFrame();
  EXPECT_TRUE(merged == separate) << "the merged frame differs from the separate one";

  // A decal alone on its cell shows its emission at its own opacity over the black clear.
  for (size_t i = 0; i < c.decals.size(); ++i) {
    const OvPlacedDecal& placement = c.decals[i];
    unsigned onCell = 0;
    for (const OvPlacedDecal& other : c.decals)
      onCell += other.cell == placement.cell ? 1 : 0;
    if (onCell != 1)
      continue;
    SCOPED_TRACE("decal " + std::to_string(i));
    const float opacity = placement.timeLeft >= 1000 ? 1.0f : float(placement.timeLeft) / 1000.0f;
    const std::array<unsigned, 2> at = cellPixel(placement.cell);
    const OvGraphics::Testing::OvPixel pixel = merged[at[1] * cSize + at[0]];
    const auto channel = [opacity](float value) { return static_cast<unsigned char>(value * opacity * 255.0f + 0.5f); };
    EXPECT_TRUE(OvGraphics::Testing::pixelNear(
        pixel, {channel(placement.emission.getRed()), channel(placement.emission.getGreen()), 0,
                static_cast<unsigned char>((opacity * opacity + 1.0f - opacity) * 255.0f + 0.5f)}));
  }
}

INSTANTIATE_TEST_SUITE_P(OvDecalBatchFrameTest, OvDecalBatchFrameTest, ::testing::ValuesIn(cBatchCases),
                         [](const ::testing::TestParamInfo<OvBatchCase>& info) {
                           return std::string(info.param.name);
                         });

// A stage behind the sorter sees every decal's own command, in order, and nothing is merged.
TEST_F(OvDecalBatchFixture, AStageBehindTheSorterReceivesEveryCommand)
{
  ASSERT_NO_FATAL_FAILURE(makeDecals(cBatchCases[0].decals));
  mDevice->clear();
  drawFrame(0, mDecals.size());
  const std::vector<OvGraphics::Testing::OvPixel> merged = readFrame();
  ASSERT_EQ(mUnit->getNbMergedDraws(), 1u);

  OvRecordingStage stage;
  mPipe->insertPipeline(&stage, ~0u);
  mDevice->clear();
  drawFrame(0, mDecals.size());
  const std::vector<OvGraphics::Testing::OvPixel> staged = readFrame();
  mPipe->removePipeline(unsigned(mPipe->getPipelineIndex(stage)));
  EXPECT_EQ(mUnit->getNbMergedDraws(), 0u);
  std::vector<const OvGraphics::OvGraphicsCommand*> expected;
  for (const OvFlatDecal* decal : mDecals)
    expected.push_back(&decal->getCommand());
  EXPECT_EQ(stage.mPushed, expected);
  EXPECT_TRUE(merged == staged) << "the frames differ";
}

// A quad whose index passes its vertices is refused by the primitive section as it always was:
// the decals around it are drawn one by one, and the frame is the one of separate draws.
TEST_F(OvDecalBatchFixture, AQuadIndexPastItsVerticesDrawsEveryDecalOnItsOwn)
{
  ASSERT_NO_FATAL_FAILURE(makeDecals(cBatchCases[0].decals));
  mDecals[1]->getBound();
  ASSERT_TRUE(mDecals[1]->editGeometry()->editPrimitive(0)->editIndexBuffer()->setIndex(0, 9));
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(16);
  mDevice->clear();
  drawFrame(0, mDecals.size());
  EXPECT_EQ(mUnit->getNbMergedDraws(), 0u);
  EXPECT_FALSE(reports.take().empty()) << "the refused quad is reported";
  const std::vector<OvGraphics::Testing::OvPixel> together = readFrame();
  mDevice->clear();
  for (size_t i = 0; i < mDecals.size(); ++i)
    drawFrame(i, i + 1);
  const std::vector<OvGraphics::Testing::OvPixel> separate = readFrame();
  EXPECT_TRUE(together == separate) << "the frames differ";
  const std::array<unsigned, 2> drawn = cellPixel(cBatchCases[0].decals[0].cell);
  const std::array<unsigned, 2> refused = cellPixel(cBatchCases[0].decals[1].cell);
  EXPECT_GT(together[drawn[1] * cSize + drawn[0]][0], 60);
  EXPECT_EQ(together[refused[1] * cSize + refused[0]][0], 0);
}

} // namespace OvDecalBatchFrameTestCases
