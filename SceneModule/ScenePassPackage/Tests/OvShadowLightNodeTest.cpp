/*
 * Exercises a light that darkens shadowed pixels by counting shadow volumes in the stencil buffer.
 * The fixture builds a scene, a point light and a graphics pipe whose first stage notes what is
 * pushed; a test adds casters, calls renderLight() and compares the noted command pointers, the
 * quad's vertices or the light's list of casters. Casters reach the light through the scene both
 * stand in, so tests build the scene first and read the light afterwards. The remaining tests need
 * no pipe: they stream nodes to memory and back, and query the type registry for constructors,
 * methods, attributes and enums. Nodes are destroyed through the root they hang from, or by hand
 * when they have no parent.
 */
#include "ScenePassPackage/OvShadowLightNode.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvStencilFunction.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvVertexBuffer.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "SceneGraphPackage/OvTransformNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvDepthIntervisibilityPass.h"
#include "ScenePassPackage/OvProjectorLightNode.h"
#include "ScenePassPackage/OvProjectorNode.h"
#include "ScenePassPackage/OvShadowCasterDecorator.h"
#include "ScenePassPackage/OvShadowObserverPass.h"
#include "ScenePassPackage/OvShadowPass.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/OvSunLightNode.h"
#include "ScenePassPackage/Tests/OvShadowCasterSupport.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "ViewPackage/OvCanvasCommand.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewpoint.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace OvScene;
using namespace OvScene::Testing;
using namespace OvGraphics::Testing;
using OvFoundation::OvVec3;

namespace {

::testing::Environment* const gShadowLightEnvironment = ::testing::AddGlobalTestEnvironment(new OvLibraryEnvironment);

// A stage in front of a pipe's sorter that notes every command pushed and hands it on.
class OvRecordingStage : public OvGraphics::OvGraphicsCommandPipeline
{
public:
  void push(const OvGraphics::OvGraphicsCommand* command) override
  {
    // Noted before it is handed on, so the list has the order of the pushes whatever the later
    // stages do with the command.
    mPushed.push_back(command);
    OvGraphics::OvGraphicsCommandPipeline::push(command);
  }
  // Bare pointers, compared by identity. They point to commands held by the light, its casters or
  // the class, so they must not be followed once those are gone.
  std::vector<const OvGraphics::OvGraphicsCommand*> mPushed;
};

// A scene with a shadow light node, rendered into a pipe of its own whose pushes are noted.
class OvShadowLightNodeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Installed before the first node is made, so that reports raised during set-up count as well.
    // Tests end by expecting take() to be empty.
    mReports.install(16);
    mScene = OvSceneNode::create();
    mLight = OvShadowLightNode::create();
    mLight->setLightType(OvGraphics::OvLight::ePoint);
    // The boxes of addCaster() reach up to z = 1, so a light at z = 10 throws their shadows
    // towards negative z, which is also where the view looks.
    mLight->setPosition(OvVec3<double>(0, 0, 10));
    ASSERT_TRUE(mScene->insertChild(mLight, 0));
    mDevice = std::make_unique<OvClipSpaceDevice>(16);
    ASSERT_NE(mDevice->get(), nullptr);
    mPipe = OvGraphics::OvGraphicsPipeManager::get()->createGraphicsPipe(mDevice->get());
    // Index 0 puts the stage ahead of the sorter: the tests check the order in which the light
    // pushes, not the order after sorting.
    mPipe->insertPipeline(&mStage, 0);
    mContext.setGraphicsPipe(mPipe);
    mView.setProjection(makeFrustum());
  }
  void TearDown() override
  {
    // The order matters: queued commands are dropped while their owners still exist, and the
    // stage, a member of the fixture, leaves the pipe before the fixture dies. The scene, which
    // takes the light with it, goes before the device, and the collector stays in place until the
    // end.
    mPipe->clear();
    mPipe->removePipeline(0);
    mContext.setGraphicsPipe(nullptr);
    if (mScene != nullptr)
      mScene->destroy();
    mDevice.reset();
    mReports.uninstall();
  }
  static OvGraphics::OvProjection makeFrustum()
  {
    OvGraphics::OvProjection projection;
    // Left, right, bottom, top, near, far. The frustum is off centre on both axes, so that swapped
    // sides or a lost sign change the expected numbers; a symmetric one would hide them.
    projection.setPerspectiveFrustum(-0.4, 0.6, -0.3, 0.5, 0.5, 100.0);
    return projection;
  }
  // Appends a unit-high box spanning x to x + 1 and decorates it as a caster. Nothing here tells
  // the light about it: the decorator registers because it stands in the same scene as the light.
  OvShadowCasterDecorator* addCaster(float x)
  {
    OvShapeNode* shape = OvShapeNode::create();
    shape->setGeometry(makeBoxGeometry({x, 0, 0}, {x + 1, 1, 1}, true));
    EXPECT_TRUE(mScene->insertChild(shape, ~0u));
    return OvShadowCasterDecorator::cast(OvNodeDecorator::create(OvShadowCasterDecorator::getType(), shape));
  }
  // Renders the light once and returns the commands of that render alone, by value, so a later
  // call leaves an earlier result untouched. Clearing the pipe drops the queued commands but not
  // the stage's list.
  std::vector<const OvGraphics::OvGraphicsCommand*> renderLight()
  {
    // The light works out its quad, and whether the view lies in a shadow, from the reference
    // view, so it is set before render(). It is taken back afterwards because mView belongs to the
    // fixture.
    mPipe->editContext().setReferenceView(&mView);
    mStage.mPushed.clear();
    mLight->render(mContext);
    mPipe->clear();
    mPipe->editContext().setReferenceView(nullptr);
    return mStage.mPushed;
  }

  OvFoundation::Testing::OvReportCollector mReports;
  OvSceneNode* mScene = nullptr;
  // Owned by the scene it stands in, not by the fixture.
  OvShadowLightNode* mLight = nullptr;
  std::unique_ptr<OvClipSpaceDevice> mDevice;
  OvGraphics::OvGraphicsPipe* mPipe = nullptr;
  OvRecordingStage mStage;
  OvNodeRendererContext mContext;
  OvGraphics::OvView mView;
};

} // namespace

TEST_F(OvShadowLightNodeTest, TwoCastersPushStatesVolumesQuadAndEndInOrder)
{
  EXPECT_TRUE(renderLight().empty()) << "no caster, nothing pushed";
  OvShadowCasterDecorator* first = addCaster(0);
  OvShadowCasterDecorator* second = addCaster(3);
  ASSERT_EQ(mLight->getNbShadowCommands(), 2u);
  EXPECT_EQ(mLight->editShadowCommand(first), mLight->editShadowCommand(first)) << "one command per caster";
  // The light is expected to go through its casters by ascending address, not by order of
  // insertion. Which of the two boxes becomes a can therefore differ from run to run, and the
  // expected list has to be built from min and max.
  OvShadowLightNode::OvShadowCommand* a = mLight->editShadowCommand(std::min(first, second));
  OvShadowLightNode::OvShadowCommand* b = mLight->editShadowCommand(std::max(first, second));

  // Seen from (-5, 0, 0), the view lies in neither caster's shadow.
  OvFoundation::OvMat4<double> aside;
  // At this place the near rectangle spans x = -5.4 to -4.4, while both shadows lie at x >= 0.
  aside.setTranslation(OvVec3<double>(-5, 0, 0));
  mView.editViewpoint().setMatrix(aside);
  const std::vector<const OvGraphics::OvGraphicsCommand*> pushed = renderLight();
  // All front faces come before any back face, so the counts are raised before they are lowered
  // and do not drop below 0 halfway. The quad follows once the counts are complete, and the end
  // state switches the stencil test off again.
  const std::vector<const OvGraphics::OvGraphicsCommand*> expected = {
      OvShadowLightNode::getDepthPassFrontCanvasCommand(),
      &a->getFrontFaceCommand(),
      &b->getFrontFaceCommand(),
      OvShadowLightNode::getDepthPassBackCanvasCommand(),
      &a->getBackFaceCommand(),
      &b->getBackFaceCommand(),
      OvShadowLightNode::getQuadCanvasCommand(),
      mLight->editQuadShapeCommand(),
      OvShadowLightNode::getEndCanvasCommand()};
  EXPECT_EQ(pushed, expected);
  for (const OvGraphics::OvGraphicsCommand* command : pushed)
    EXPECT_EQ(command->getSortPath(), OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eShadowUnit));

  // From the origin the near plane lies in the shadow of the box at x = 0 under the light at
  // (0, 0, 10), and in no other: the whole view counts one volume before the front faces,
  // through the darkening quad's geometry drawn without colour.
  mView.editViewpoint().setMatrix(OvFoundation::OvMat4<double>());
  // In numbers: at the near plane, z = -0.5, the near rectangle spans x = -0.4 to 0.6. The first
  // shadow runs from x = 0 to 10.5 / 9 = 1.17 there and overlaps it; the second starts at 3 * 10.5
  // / 10 = 3.15 and does not.
  const std::vector<const OvGraphics::OvGraphicsCommand*> inside = renderLight();
  std::vector<const OvGraphics::OvGraphicsCommand*> expectedInside = expected;
  // Index 1 is right behind the front-face state, so the extra quad is drawn with the +1
  // operation. It stands in for the front faces that the near plane cuts away; without it the back
  // faces would take the count one too low.
  expectedInside.insert(expectedInside.begin() + 1, mLight->editInsideQuadShapeCommand());
  EXPECT_EQ(inside, expectedInside);
  const OvGraphics::OvShapeCommand* insideQuad = mLight->editInsideQuadShapeCommand();
  EXPECT_EQ(insideQuad->getGeometry(), mLight->editQuadShapeCommand()->getGeometry());
  EXPECT_EQ(insideQuad->getShader(), OvShadowLightNode::getVolumeShader());
  EXPECT_EQ(insideQuad->getTransform(), OvShadowLightNode::getQuadTransform());
  EXPECT_EQ(insideQuad->getSortPath(), OvGraphics::OvSorter::getSortPath(OvGraphics::OvSorter::eShadowUnit));

  // The states: +1 on front faces, -1 on back faces, then the quad clears what is not 0.
  struct StateRow
  {
    const char* name;
    const OvGraphics::OvCanvasCommand* command;
    OvGraphics::OvStencilFunction::OvStencilFunc function;
    // Operation where both the stencil and the depth test pass; depthFailed is the one where the
    // depth test alone fails.
    OvGraphics::OvStencilFunction::OvStencilOp passed;
    OvGraphics::OvStencilFunction::OvStencilOp depthFailed;
  };
  typedef OvGraphics::OvStencilFunction S;
  // A surface point inside one volume has the front face before it and the back face behind it.
  // Depth-pass counts the visible faces: +1 and nothing, so 1. Depth-fail counts the hidden ones:
  // nothing and +1, also 1. A point beyond the volume gets +1 - 1 = 0 by depth-pass and nothing by
  // depth-fail. The renders above push the depth-pass pair; the depth-fail pair is checked as
  // state only.
  const StateRow states[] = {
      {"depth-pass front", OvShadowLightNode::getDepthPassFrontCanvasCommand(), S::eAlways, S::eIncrement, S::eKeep},
      {"depth-pass back", OvShadowLightNode::getDepthPassBackCanvasCommand(), S::eAlways, S::eDecrement, S::eKeep},
      {"depth-fail front", OvShadowLightNode::getDepthFailFrontCanvasCommand(), S::eAlways, S::eKeep, S::eDecrement},
      {"depth-fail back", OvShadowLightNode::getDepthFailBackCanvasCommand(), S::eAlways, S::eKeep, S::eIncrement},
      {"quad", OvShadowLightNode::getQuadCanvasCommand(), S::eNotEqual, S::eZero, S::eKeep},
  };
  for (const StateRow& row : states) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.command, nullptr);
    const S* stencil = row.command->getStencilFunction();
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(row.command->getStencilFunctionActivation(), OvFoundation::eEnabled);
    EXPECT_EQ(stencil->getFunction(), row.function);
    EXPECT_EQ(stencil->getOperation(), row.passed);
    EXPECT_EQ(stencil->getOperationZFailed(), row.depthFailed);
    EXPECT_EQ(stencil->getOperationFailed(), S::eKeep);
    EXPECT_EQ(stencil->getMask(), 0xFFu);
    EXPECT_EQ(stencil->getWritingMask(), 0xFFu);
    // With reference 0 and "not equal", the quad touches just the pixels whose count is not 0. Its
    // eZero then resets them, so the next light starts counting from 0.
    EXPECT_EQ(stencil->getReferenceValue(), 0);
  }
  EXPECT_EQ(OvShadowLightNode::getEndCanvasCommand()->getStencilFunctionActivation(), OvFoundation::eDisabled);

  // Each command draws the caster's volume buffers, front faces with back faces culled.
  const OvGraphics::OvPrimitive* front = a->getFrontFaceCommand().getGeometry()->getPrimitive(0);
  EXPECT_EQ(front->getCullMode(), OvGraphics::OvPrimitive::eCullBack);
  EXPECT_EQ(b->getBackFaceCommand().getGeometry()->getPrimitive(0)->getCullMode(), OvGraphics::OvPrimitive::eCullFront);
  EXPECT_NE(front->getVertexBuffer(0), nullptr);
  EXPECT_GT(front->getVertexBuffer(0)->getNbVertices(), 0u);

  // Hidden: the volumes are still brought up to date, nothing is pushed.
  const std::vector<std::array<float, 4>> before = readPositions(*front);
  mLight->setShadowVisible(false);
  // Moving the light does not by itself show in the buffers here; the test reads them again after
  // the next render, which has to update the volumes although it pushes nothing.
  mLight->setPosition(OvVec3<double>(0.25, 0.5, 12));
  EXPECT_TRUE(renderLight().empty());
  // Read through the same front pointer: the primitive has to survive the update and keep its
  // number of vertices. Index 2 is a far vertex, whose place depends on the light; near vertices
  // sit on the box and could stay where they are.
  const std::vector<std::array<float, 4>> after = readPositions(*front);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_NE(after[2], before[2]) << "the far vertices followed the light";
  EXPECT_TRUE(mReports.take().empty());
}

TEST_F(OvShadowLightNodeTest, TheQuadLiesJustBeyondTheNearPlaneOnTheViewsEdges)
{
  // A light without casters pushes nothing, so one caster is needed to have the quad drawn. The
  // render's result is ignored; what counts is the geometry it leaves behind.
  addCaster(0);
  renderLight();
  const OvGraphics::OvShapeCommand* quad = mLight->editQuadShapeCommand();
  // Copies the corners out at once, because the orthographic render further down updates the same
  // quad.
  const std::vector<std::array<float, 4>> corners = [&] {
    std::vector<std::array<float, 4>> out;
    const OvGraphics::OvVertexBuffer* buffer = quad->getGeometry()->getPrimitive(0)->getVertexBuffer(0);
    for (uint32_t i = 0; i < buffer->getNbVertices(); ++i) {
      std::array<float, 4> p = {0, 0, 0, 0};
      // The position is the first three floats of a vertex. The fourth component is not read and
      // stays 0.
      std::memcpy(p.data(), buffer->getVertex(i), 3 * sizeof(float));
      out.push_back(p);
    }
    return out;
  }();
  // The perspective view's near rectangle, widened to the frustum at the quad's depth.
  const float z = float(-(0.5 + 0.001));
  // The sides grow in proportion to the distance from the eye: 0.501 / 0.5 = 1.002, so the left
  // edge moves from -0.4 to -0.4008 and the right one from 0.6 to 0.6012. Without this a thin
  // border of the view would stay undarkened. The 0.001 keeps the quad from being clipped by the
  // near plane.
  const double w = 0.501 / 0.5;
  const std::vector<std::array<float, 4>> expected = {{float(-0.4 * w), float(-0.3 * w), z, 0},
                                                      {float(0.6 * w), float(-0.3 * w), z, 0},
                                                      {float(0.6 * w), float(0.5 * w), z, 0},
                                                      {float(-0.4 * w), float(0.5 * w), z, 0}};
  // Bounded by both sizes, so that a buffer with too few corners fails in the size check below
  // instead of being read past its end.
  for (size_t i = 0; i < expected.size() && i < corners.size(); ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(corners[i][c], expected[i][c], 1e-6) << "corner " << i << ", component " << c;
  EXPECT_EQ(corners.size(), expected.size());
  // An orthographic view is as wide at any depth: the quad keeps the near rectangle.
  OvGraphics::OvProjection parallel;
  // Same six numbers as the perspective view, so that a difference in the corners comes from the
  // kind of projection alone.
  parallel.setOrthographicFrustum(-0.4, 0.6, -0.3, 0.5, 0.5, 100.0);
  mView.setProjection(parallel);
  renderLight();
  // Fetched again after the render, so the test does not rely on the buffer object being kept.
  const OvGraphics::OvVertexBuffer* buffer = quad->getGeometry()->getPrimitive(0)->getVertexBuffer(0);
  ASSERT_EQ(buffer->getNbVertices(), 4u);
  const float rectangle[4][3] = {{-0.4f, -0.3f, z}, {0.6f, -0.3f, z}, {0.6f, 0.5f, z}, {-0.4f, 0.5f, z}};
  for (uint32_t i = 0; i < 4; ++i) {
    float p[3] = {0, 0, 0};
    std::memcpy(p, buffer->getVertex(i), sizeof(p));
    // Compared exactly, unlike the perspective corners: no scaling takes place, so no rounding is
    // allowed for.
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(p[c], rectangle[i][c]) << "corner " << i << ", component " << c;
  }
  EXPECT_EQ(quad->getTransform(), OvShadowLightNode::getQuadTransform());
  EXPECT_EQ(quad->getShader()->getMaterial()->getOpacity(), 0.5f);

  // The depth-fail technique's frustum runs to infinity.
  const OvFoundation::OvMat4<double> infinite = OvShadowLightNode::getInfiniteProjectionMatrix(makeFrustum());
  // With near 0.5, width 1.0 and height 0.8: 2 * 0.5 / 1.0 = 1, (0.6 - 0.4) / 1.0 = 0.2, 2 * 0.5 /
  // 0.8 = 1.25 and (0.5 - 0.3) / 0.8 = 0.25. In the third row the far distance goes to its limit:
  // -(f + n) / (f - n) becomes -1 and -2fn / (f - n) becomes -2n = -1. The far value 100 thus
  // leaves no trace, and the far ends of the volumes are not clipped.
  EXPECT_DOUBLE_EQ(infinite(0, 0), 1.0);
  EXPECT_DOUBLE_EQ(infinite(0, 2), 0.2);
  EXPECT_DOUBLE_EQ(infinite(1, 1), 1.25);
  EXPECT_DOUBLE_EQ(infinite(1, 2), 0.25);
  EXPECT_DOUBLE_EQ(infinite(2, 2), -1.0);
  EXPECT_DOUBLE_EQ(infinite(2, 3), -1.0);
  EXPECT_DOUBLE_EQ(infinite(3, 2), -1.0);
  EXPECT_DOUBLE_EQ(infinite(3, 3), 0.0);
}

// A light node that moves to another scene leaves the casters of the former one, which
// would otherwise keep casting into the new scene, and takes those of the new one.
TEST_F(OvShadowLightNodeTest, MovingToAnotherSceneSwapsTheCasters)
{
  OvShadowCasterDecorator* old = addCaster(0);
  ASSERT_TRUE(mLight->hasShadowCommand(old));
  OvSceneNode* other = OvSceneNode::create();
  OvShapeNode* shape = OvShapeNode::create();
  shape->setGeometry(makeBoxGeometry({0, 0, 0}, {1, 1, 1}, true));
  ASSERT_TRUE(other->insertChild(shape, 0));
  OvShadowCasterDecorator* fresh =
      OvShadowCasterDecorator::cast(OvNodeDecorator::create(OvShadowCasterDecorator::getType(), shape));
  ASSERT_NE(fresh, nullptr);

  // With false the light is only detached, not destroyed, and comes back as the return value,
  // ready to be inserted elsewhere.
  ASSERT_EQ(mScene->removeChild(*mLight, false), mLight);
  EXPECT_EQ(mLight->getNbShadowCommands(), 0u) << "out of any scene, no caster";
  // The link is cut on both sides: the caster too drops what it kept for this light.
  EXPECT_EQ(old->getShadowInformation(*mLight), nullptr);
  // Here the caster is in the scene before the light, so the light has to find it on arrival. In
  // addCaster() it is the other way round, and the caster finds the light.
  ASSERT_TRUE(other->insertChild(mLight, 1));
  EXPECT_FALSE(mLight->hasShadowCommand(old));
  EXPECT_TRUE(mLight->hasShadowCommand(fresh));
  EXPECT_EQ(mLight->getNbShadowCommands(), 1u);
  EXPECT_FALSE(mLight->removeShadowCommand(old)) << "not registered";

  // Destroying the decorator is enough to unregister it; no call to removeShadowCommand() is
  // needed.
  OvNodeDecorator::destroy(fresh);
  EXPECT_EQ(mLight->getNbShadowCommands(), 0u);
  other->destroy();
  // The light went with the other scene, so the pointer is dropped. TearDown() then destroys
  // mScene with the old caster.
  mLight = nullptr;
  EXPECT_TRUE(mReports.take().empty());
}

// The record is the light node's: a node read back is a shadow light with its light, no
// casters and a visible shadow.
TEST_F(OvShadowLightNodeTest, ARecordReadsBackAsALightWithoutCasters)
{
  addCaster(0);
  // The original has one caster and a hidden shadow, the opposite of what the copy is checked for,
  // so either one turning up in the copy would show that it had been written to the record.
  mLight->setShadowVisible(false);
  // Fractions that binary floats hold exactly, which lets the colour be compared with == after a
  // trip through text.
  mLight->setDiffuse(OvFoundation::OvColor(0.25f, 0.5f, 0.75f, 1));
  const std::string bytes = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(mLight);
  OvShadowLightNode* copy =
      OvShadowLightNode::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(bytes));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getDiffuse(), OvFoundation::OvColor(0.25f, 0.5f, 0.75f, 1));
  EXPECT_EQ(copy->getPosition(), OvVec3<double>(0, 0, 10));
  EXPECT_EQ(copy->getNbShadowCommands(), 0u);
  EXPECT_TRUE(copy->isShadowVisible());
  EXPECT_FALSE(copy->isShadowCaster());
  EXPECT_TRUE(copy->getBound().isInfinite()) << "never culled";
  // The copy was read without a parent, so no scene destroys it.
  copy->destroy();
  EXPECT_TRUE(mReports.take().empty());
}

namespace {
// What each class is expected to register itself, under its base class: constructors and methods,
// then attributes as name, getter and setter. The caster decorator has no "create" row, being made
// through OvNodeDecorator::create(), and the observer pass lists nothing of its own. Pointers to
// typeid results may be kept in a table, since type_info objects live until the program ends. A
// change to a registration belongs here too.
const std::vector<OvClassRows> gShadowRows = {
    {"OvShadowLightNode",
     "OvLightNode",
     0,
     true,
     {constructor({}, typeid(OvShadowLightNode*), "create"), method("setShadowVisible", {&typeid(bool)}),
      method("isShadowVisible", {}, typeid(bool))},
     {},
     {{"ShadowVisible", "isShadowVisible", "setShadowVisible"}}},
    {"OvShadowCasterDecorator",
     "OvNodeDecorator",
     0,
     true,
     {method("isVolumeVisible", {}, typeid(bool)), method("setVolumeVisible", {&typeid(bool)}),
      method("isOutlineVisible", {}, typeid(bool)), method("setOutlineVisible", {&typeid(bool)})},
     {},
     {{"VolumeVisible", "isVolumeVisible", "setVolumeVisible"},
      {"OutlineVisible", "isOutlineVisible", "setOutlineVisible"}}},
    {"OvShadowObserverPass", "OvCameraPass", 0, true, {}, {}, {}},
    {"OvSunLightNode", "OvLightNode", 0, true, {constructor({}, typeid(OvSunLightNode*), "create")}, {}, {}},
};
// The instantiated suite is named Shadows/OvShadowRegistrationTest, so the plain TESTs below that
// use the bare name form a suite of their own without this parameter.
class OvShadowRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

TEST_P(OvShadowRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shadows, OvShadowRegistrationTest, ::testing::ValuesIn(gShadowRows), classRowsName);

TEST(OvShadowCasterRegistryTest, TheCasterDecoratesShapeNodesOnly)
{
  EXPECT_EQ(&OvNodeDecorator::getAssociatedNodeType(OvShadowCasterDecorator::getType()), &OvShapeNode::getType());
  OvSceneNode* group = OvSceneNode::create();
  // A refused decoration yields null and leaves the node with the caller, who still has to destroy
  // it.
  EXPECT_EQ(OvNodeDecorator::create(OvShadowCasterDecorator::getType(), group), nullptr);
  group->destroy();
}

// A transform holding a shadow light node and a box that a shadow caster decorates reads
// back as the same chain, whose caster registers with the light once both stand in a scene.
// With OV_WRITE_FUZZ_SEEDS naming a folder, both files are written there as seeds of the
// scene-graph stream target.
TEST(OvShadowStreamTest, ALightAndADecoratedCasterReadBackAsOneScene)
{
  OvTransformNode* holder = OvTransformNode::create();
  OvShadowLightNode* light = OvShadowLightNode::create();
  light->setPosition(OvVec3<double>(1, 2, 8));
  ASSERT_TRUE(holder->insertChild(light, 0));
  OvShapeNode* shape = OvShapeNode::create();
  shape->setGeometry(makeBoxGeometry({0, 0, 0}, {1, 1, 1}, true));
  ASSERT_TRUE(holder->insertChild(shape, 1));
  ASSERT_NE(OvNodeDecorator::create(OvShadowCasterDecorator::getType(), shape), nullptr);
  // The same tree in three formats. No scene exists yet, so light and caster have not been brought
  // together when they are written.
  const std::string files[3] = {OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(holder),
                                OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(holder),
                                OvFoundation::Testing::saveToMemory<OvFoundation::OvK4TextStream>(holder)};
  // Destroyed before anything is read, so the copies cannot lean on objects of the original.
  holder->destroy();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i == 0 ? "text" : i == 1 ? "binary" : "K4 text");
    OvFoundation::OvObject* object =
        i == 0   ? OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(files[i])
        : i == 1 ? OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3BinaryStream>(files[i])
                 : OvFoundation::Testing::loadFromMemory<OvFoundation::OvK4TextStream>(files[i]);
    // dynamic_cast passes a null pointer through, so a failed load and an object of the wrong type
    // both stop at the next check.
    OvTransformNode* copy = dynamic_cast<OvTransformNode*>(object);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getNbChildren(), 2u);
    OvShadowLightNode* readLight = OvShadowLightNode::cast(copy->editChild(0));
    // The decorator takes the shape's place among the children; the shape itself is reached
    // through editDecoratedNode().
    OvShadowCasterDecorator* readCaster = OvShadowCasterDecorator::cast(copy->editChild(1));
    ASSERT_NE(readLight, nullptr);
    ASSERT_NE(readCaster, nullptr);
    EXPECT_EQ(readLight->getPosition(), OvVec3<double>(1, 2, 8));
    EXPECT_NE(dynamic_cast<OvShapeNode*>(readCaster->editDecoratedNode()), nullptr);
    OvSceneNode* scene = OvSceneNode::create();
    // Only the holder is inserted, so registration has to reach the light and the caster one level
    // further down.
    ASSERT_TRUE(scene->insertChild(copy, 0));
    EXPECT_TRUE(readLight->hasShadowCommand(readCaster));
    // Takes the copy with it, as its child.
    scene->destroy();
  }
  // Reached only if no ASSERT above has ended the test. The K4 text is not written. The folder has
  // to exist, since ofstream creates none, and binary mode keeps line ends as they were streamed.
  if (const char* folder = std::getenv("OV_WRITE_FUZZ_SEEDS")) {
    std::ofstream(std::string(folder) + "/shadow-light-caster.k3a", std::ios::binary) << files[0];
    std::ofstream(std::string(folder) + "/shadow-light-caster.k3b", std::ios::binary) << files[1];
  }
}

// The light kinds and the projector are made through a constructor entry named "create" and
// none named after the class; by name each is made as its default.
TEST(OvShadowRegistrationTest, LightKindsAreMadeThroughCreate)
{
  struct Case
  {
    const char* type;
    std::vector<OvFoundation::OvField> arguments;
  };
  // The projector light is the one kind here whose "create" takes an argument, an unsigned texture
  // resolution.
  const std::vector<Case> cases = {{"OvProjectorLightNode", {OvFoundation::OvField(512u)}},
                                   {"OvProjectorNode", {}},
                                   {"OvShadowLightNode", {}},
                                   {"OvSunLightNode", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const OvFoundation::OvType* type = OvFoundation::OvType::getType(c.type);
    ASSERT_NE(type, nullptr);
    OvFoundation::OvType::OvNamedMethodVector constructors;
    type->getConstructors(constructors);
    // Exactly one entry, called "create", also proves that there is none named after the class.
    ASSERT_EQ(constructors.size(), 1u);
    EXPECT_EQ(constructors[0].first, "create");
    OvFoundation::OvField result;
    // A constructor has no object to act on, hence nullptr; the new node comes back in result and
    // is the caller's to destroy.
    ASSERT_TRUE(constructors[0].second->invoke(nullptr, result, c.arguments));
    OvNodeInterface* made = dynamic_cast<OvNodeInterface*>(result.toOvObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getObjectType().getName(), c.type);
    made->destroy();
    // The second way, by type name, passes no arguments. It works for the projector light as well,
    // although its "create" needs one.
    OvFoundation::OvObject* byName = OvFoundation::OvObject::create(c.type);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getObjectType().getName(), c.type);
    dynamic_cast<OvNodeInterface*>(byName)->destroy();
  }

  // The texture resolution: 256 by name, the argument through "create".
  OvProjectorLightNode* byName = OvProjectorLightNode::cast(OvFoundation::OvObject::create("OvProjectorLightNode"));
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->getTextureResolution(), 256u);
  byName->destroy();
  OvFoundation::OvType::OvNamedMethodVector constructors;
  OvProjectorLightNode::getType().getConstructors(constructors);
  OvFoundation::OvField result;
  ASSERT_TRUE(constructors[0].second->invoke(nullptr, result, {OvFoundation::OvField(512u)}));
  OvProjectorLightNode* sized = OvProjectorLightNode::cast(result.toOvObject());
  ASSERT_NE(sized, nullptr);
  EXPECT_EQ(sized->getTextureResolution(), 512u);
  sized->destroy();
  OvFoundation::OvField refused;
  // No default is filled in for a missing argument, and the text "512" is not converted to a
  // number. A refused call leaves the result field empty.
  EXPECT_FALSE(constructors[0].second->invoke(nullptr, refused, {}));
  EXPECT_FALSE(constructors[0].second->invoke(nullptr, refused, {OvFoundation::OvField(std::string("512"))}));
  EXPECT_TRUE(refused.isEmpty());
}

// The depth sizes by name, the shadow pass's read-only light, and the depth-intervisibility
// pass, which is known as a shadow pass but made by nobody.
TEST(OvShadowRegistrationTest, ShadowPassesPublishTheirDepthSizesAndLight)
{
  const OvFoundation::OvType::OvEnumValueMap* sizes = OvShadowPass::getType().getEnum("OvDepthMapSize");
  ASSERT_NE(sizes, nullptr);
  // The counter is an entry of its own in the enum, hence 7 entries for a counter value of 6.
  EXPECT_EQ(sizes->size(), 7u);
  const std::vector<std::pair<const char*, int>> named = {{"e256x256", 0}, {"e4096x4096", 4}, {"eNbDepthMapSizes", 6}};
  for (const auto& n : named) {
    ASSERT_EQ(sizes->count(n.first), 1u) << n.first;
    EXPECT_EQ(sizes->at(n.first), n.second) << n.first;
  }

  OvLightNode* light = OvLightNode::create();
  OvShadowPass* pass = OvShadowPass::createShadowPass(light);
  OvLightNode* other = OvLightNode::create();
  const OvFoundation::OvField light0 = pass->getAttributeValue("Light");
  EXPECT_EQ(light0.toOvObject(), light);
  // The refusal has to show twice: as a false return value and by the pass still holding its first
  // light.
  EXPECT_FALSE(pass->setAttributeValue("Light", OvFoundation::OvField(static_cast<const OvLightNode*>(other))));
  EXPECT_EQ(pass->getLightNode(), light) << "read only";
  // The pass goes first, because it refers to the light. The light outlives it and is destroyed
  // separately.
  pass->destroy(true);
  other->destroy();
  light->destroy();

  const OvFoundation::OvType* depth = OvFoundation::OvType::getType("OvDepthIntervisibilityPass");
  ASSERT_NE(depth, nullptr);
  EXPECT_TRUE(depth->isA(OvShadowPass::getType()));
  // The type can be looked up and asked for its base class, yet creating an object by its name
  // gives null.
  EXPECT_EQ(OvFoundation::OvObject::create("OvDepthIntervisibilityPass"), nullptr);
  EXPECT_NE(depth->getMethod("getDepthMapSize"), nullptr) << "the shadow pass's members";
  EXPECT_NE(depth->getAttribute("DepthMapSize"), nullptr);
}

// The class is stopped in a child process only. The range of the blending factor comes with
// the class's start, not with its type alone.
TEST(OvShadowRegistrationTest, TheBlendingFactorRangeComesWithTheProjectorStart)
{
  // In this style the child process runs the test program anew up to this test instead of carrying
  // on from a fork, which matters once libraries have started threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Runs through four states: started, the range is there; class finalized, msType is null; type
  // alone initialized, the attribute exists with empty metadata; class started again, the range is
  // back. The type has to be finalized before initializeClass(), which sets up both. The outcome
  // travels as the exit code, 0 for success, and _exit() skips exit handlers and static
  // destructors, which would otherwise run on a library taken apart by hand.
  EXPECT_EXIT(
      {
        auto metaData = []() {
          // Looked up afresh on each call, because finalizing destroys the type and its
          // attributes. "absent" tells a missing attribute from one with empty metadata. It must
          // not be called while the type is finalized.
          const OvFoundation::OvAttributeInterface* attribute =
              OvProjectorNode::getType().editAttribute("BlendingFactor");
          return attribute != nullptr ? attribute->getMetaData() : std::string("absent");
        };
        bool sound = metaData() == "range_min=0.0;range_max=1.0;step=0.05;";
        OvProjectorNode::finalizeClass();
        sound = sound && OvProjectorNode::msType == nullptr;
        OvProjectorNode::initializeType();
        sound = sound && metaData().empty();
        OvProjectorNode::finalizeType();
        OvProjectorNode::initializeClass();
        sound = sound && metaData() == "range_min=0.0;range_max=1.0;step=0.05;";
        ::_exit(sound ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
