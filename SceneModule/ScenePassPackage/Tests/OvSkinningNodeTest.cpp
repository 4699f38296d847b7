/*
 * Tests the skinning node from its vertex arithmetic up to drawn pixels. Most tests build a small
 * quad whose vertices carry bone indices and weights, give the node bones, and compare the
 * processor-skinned copy with the source geometry, which must keep its bind pose. Other tests
 * follow what depends on that choice of geometry: the bound, cloning, saving and loading, drawing
 * and the type registration. Whether the processor or the graphics processor skins comes from the
 * node's activation or, by default, from a static application setting shared by all tests, so a
 * test that changes the setting restores it through a guard.
 */
#include "ScenePassPackage/OvSkinningNode.h"

#include "GraphicsPackage/Tests/OvRegistrationTable.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvVertexAttributeSemanticManager.h"
#include "SceneGraphPackage/OvLocalBoundEvaluateVisitor.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvSkinningCommand.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"
#include "ScenePassPackage/Tests/OvClipSpaceNodeDrawTest.h"

#include "MathPackage/OvQuat.h"
#include "ObjectPackage/OvApplicationSettingsManager.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace OvGraphics::Testing;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;
using OvGraphics::OvGeometry;
using OvScene::OvSkinningNode;

namespace {

::testing::Environment* const gSkinningEnvironment = ::testing::AddGlobalTestEnvironment(new OvLibraryEnvironment);

// Colours are expected as 8-bit channels: the quad's vertex colour (1, 0, 0, 1) and the cleared
// background.
const OvPixel cSkinRed = {255, 0, 0, 255};
const OvPixel cSkinBlack = {0, 0, 0, 255};
const float cFloatNaN = std::numeric_limits<float>::quiet_NaN();

// Two pairs in a row: first bone index, its weight, second bone index, its weight. The indices are
// floats too, which is why fractional, negative and NaN indices can be tried.
typedef std::array<float, 4> OvWeights;

// A clip-space quad over [x0, x1] x [-1, 1] whose four vertices carry normal (0, 0, 1), red and
// the given skinning weights, in `format` with "Position Normal Color SkinningWeight".
OvGeometry* makeSkinnedQuad(float x0, float x1, const OvWeights& weights, const std::string& format = "P3fNfC4fW4f")
{
  OvGraphics::OvVertexFormat* layout = OvGraphics::OvVertexFormat::create(format);
  OvGraphics::OvVertexBuffer* buffer =
      OvGraphics::OvVertexBuffer::create(layout, "Position Normal Color SkinningWeight", 0, true);
  std::vector<float> vertices;
  // The corners run from the lower left counter-clockwise, so vertices 0 and 3 lie on x0 and
  // vertices 1 and 2 on x1. Tests rely on this order, for instance on vertex 0 being (x0, -1, 0).
  for (const std::array<float, 2>& corner : std::vector<std::array<float, 2>>{{x0, -1}, {x1, -1}, {x1, 1}, {x0, 1}}) {
    const OvGraphics::OvAttributeFormat& position = layout->getAttribute(0);
    vertices.insert(vertices.end(), {corner[0], corner[1], 0.0f});
    // Cuts the position just added to the length the format asks for: three values stay as they
    // are with P3f, and P2f drops the z. The buffer is interleaved, so one value too many would
    // shift everything after it.
    vertices.resize(vertices.size() - 3 + position.getNbValues());
    vertices.insert(vertices.end(), {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f});
    // W4f takes both pairs, W3f leaves out the last weight. A format may ask for at most the four
    // values there are.
    vertices.insert(vertices.end(), weights.begin(), weights.begin() + layout->getAttribute(3).getNbValues());
  }
  buffer->addVertices(vertices.data(), 4);
  OvGraphics::OvPrimitive* primitive = OvGraphics::Testing::makeFourIndexQuad(buffer, true);
  OvGeometry* geometry = OvGeometry::create();
  geometry->insertPrimitive(primitive, ~0u);
  return geometry;
}

// Looks in the first vertex buffer of the first primitive, which is where makeSkinnedQuad() puts
// every attribute. The semantic is turned into its number by name first, since the buffer is
// searched by that number.
const OvGraphics::OvAttributeArray* arrayOf(const OvGeometry& geometry, const char* semantic)
{
  const int32_t id = OvGraphics::OvVertexAttributeSemanticManager::get()->addOrRetrieveSemantic(semantic);
  return geometry.getPrimitive(0)->getVertexBuffer(0)->getAttributeArrayBySemantic(id);
}

// Reads three components without checking the array, so it suits attributes known to be present
// with at least three values. The test of other layouts, where a position may have two, reads
// component by component instead.
OvVec3<float> vertexOf(const OvGeometry& geometry, const char* semantic, unsigned v)
{
  const OvGraphics::OvAttributeArray* array = arrayOf(geometry, semantic);
  return OvVec3<float>(array->getAsFloat(v, 0), array->getAsFloat(v, 1), array->getAsFloat(v, 2));
}

OvMat4<float> translation(float x, float y, float z)
{
  OvMat4<float> m = OvMat4<float>::cIdentity;
  m.setTranslation(OvVec3<float>(x, y, z));
  return m;
}

// Bone 0 doubles and moves by (2, 0, 0); bone 1 moves by (0, 4, 0).
std::vector<OvMat4<float>> twoBones()
{
  // The translation is set after the scale and is not doubled by it: a point p becomes 2p + (2, 0,
  // 0), so x = -1 goes to 0 and x = 0 goes to 2.
  OvMat4<float> first = OvMat4<float>::cIdentity;
  first.scale(OvVec3<float>(2, 2, 2));
  first.setTranslation(OvVec3<float>(2, 0, 0));
  return {first, translation(0, 4, 0)};
}

// A skinning node whose protected parts a test can reach.
class OvProbeSkinning : public OvSkinningNode
{
public:
  // Creation has two steps, construction and then initialize(), and the node is handed out after
  // both. The caller ends it with destroy().
  static OvProbeSkinning* make()
  {
    OvProbeSkinning* node = new OvProbeSkinning;
    node->initialize();
    return node;
  }
  using OvNodeInterface::isBoundValid;
  using OvSkinningNode::isGPUSkinningEnabled;
  using OvSkinningNode::updateCPUSkinning;
};

// Restores the application's "GPUSkinning" setting.
struct OvSkinningSettingGuard
{
  // Runs at the end of the scope, also when a fatal assertion leaves the test early. The value is
  // saved when the guard is constructed, so the guard must be declared before the setting is
  // changed.
  ~OvSkinningSettingGuard() { OvFoundation::OvApplicationSettingsManager::msGPUSkinningEnabled = saved; }
  bool saved = OvFoundation::OvApplicationSettingsManager::msGPUSkinningEnabled;
};

// One row of the weight table: the weights given to all four vertices and the result expected with
// the bones of twoBones().
struct OvSkinningCase
{
  const char* name;
  OvWeights weights;
  // What vertex (x, y, 0) with normal (0, 0, 1) becomes: scale * p + offset, normal * scale.
  float positionScale;
  OvVec3<float> offset;
  // Kept apart from the offset because a normal takes the scale of the bones but none of their
  // translation.
  float normalScale;
};

const OvVec3<float> cNoOffset(0, 0, 0);
// Each result is the weighted sum of the bones that count, bone 0 giving 2p + (2, 0, 0) and bone 1
// giving p + (0, 4, 0). Half of each gives 1.5p + (1, 2, 0), and full weight on both gives 3p +
// (2, 4, 0). A bone is left out when its index is negative, NaN or not below the bone count, or
// its weight is negative or NaN. Index -0.5 shows that the sign counts before truncation, which
// would otherwise make it bone 0.
const std::vector<OvSkinningCase> gSkinningCases = {
    {"HalfAndHalfBlendsTwoBones", {0, 0.5f, 1, 0.5f}, 1.5f, {1, 2, 0}, 1.5f},
    {"ZeroWeightsGiveZero", {0, 0, 1, 0}, 0.0f, cNoOffset, 0.0f},
    {"NegativeWeightsAreLeftOut", {0, -1, 1, -1}, 0.0f, cNoOffset, 0.0f},
    {"WeightsAreNotNormalised", {0, 1, 1, 1}, 3.0f, {2, 4, 0}, 3.0f},
    {"FractionalIndexIsTruncated", {1.9f, 1, 0.2f, 0}, 1.0f, {0, 4, 0}, 1.0f},
    {"NegativeIndexLeavesItsBoneOut", {-1, 1, 1, 1}, 1.0f, {0, 4, 0}, 1.0f},
    {"NegativeFractionalIndexLeavesItsBoneOut", {-0.5f, 1, 1, 1}, 1.0f, {0, 4, 0}, 1.0f},
    {"NaNIndexLeavesItsBoneOut", {cFloatNaN, 1, 1, 1}, 1.0f, {0, 4, 0}, 1.0f},
    {"IndexAtTheBoneCountLeavesItsBoneOut", {0, 1, 2, 1}, 2.0f, {2, 0, 0}, 2.0f},
    {"HugeIndexLeavesItsBoneOut", {1e30f, 1, 1, 1}, 1.0f, {0, 4, 0}, 1.0f},
    {"NaNWeightLeavesItsBoneOut", {0, cFloatNaN, 1, 1}, 1.0f, {0, 4, 0}, 1.0f},
    {"NaNWeightsGiveZero", {0, cFloatNaN, 1, cFloatNaN}, 0.0f, cNoOffset, 0.0f},
    {"OneBoneTwiceAddsUp", {1, 0.25f, 1, 0.5f}, 0.75f, {0, 3, 0}, 0.75f},
};

class OvSkinningWeightTest : public ::testing::TestWithParam<OvSkinningCase>
{
};

// GoogleTest accepts letters, digits and underscores in these names and needs them unique, so the
// names in the table are written without spaces.
std::string skinningCaseName(const ::testing::TestParamInfo<OvSkinningCase>& info)
{
  return info.param.name;
}

} // namespace

TEST_P(OvSkinningWeightTest, ProcessorSkinningFollowsTheWeights)
{
  const OvSkinningCase& c = GetParam();
  OvProbeSkinning* node = OvProbeSkinning::make();
  // Disabling the activation selects the processor whatever the application setting says, so the
  // result does not depend on what another test left there.
  node->setGPUSkinningActivation(OvFoundation::eDisabled);
  node->setGeometry(makeSkinnedQuad(-1, 0, c.weights));
  node->setBonesMatrix(twoBones());
  node->updateCPUSkinning();
  const OvGeometry* copy = node->getCPUGeometry();
  ASSERT_NE(copy, nullptr);
  // Skinning has to write to a geometry of its own. If it wrote to the source, the next pose would
  // start from the last one instead of the bind pose.
  ASSERT_NE(copy, node->getSourceGeometry());
  for (unsigned v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    const OvVec3<float> bind = vertexOf(*node->getSourceGeometry(), "Position", v);
    // For HalfAndHalfBlendsTwoBones, vertex 0 at (-1, -1, 0) gives 1.5 * (-1, -1, 0) + (1, 2, 0) =
    // (-0.5, 0.5, 0).
    const OvVec3<float> expected = bind * c.positionScale + c.offset;
    const OvVec3<float> position = vertexOf(*copy, "Position", v);
    EXPECT_FLOAT_EQ(position.x, expected.x);
    EXPECT_FLOAT_EQ(position.y, expected.y);
    EXPECT_FLOAT_EQ(position.z, expected.z);
    const OvVec3<float> normal = vertexOf(*copy, "Normal", v);
    EXPECT_FLOAT_EQ(normal.x, 0.0f);
    EXPECT_FLOAT_EQ(normal.y, 0.0f);
    EXPECT_FLOAT_EQ(normal.z, c.normalScale) << "the normal is not renormalised";
    EXPECT_EQ(bind.x, v == 0 || v == 3 ? -1.0f : 0.0f) << "the source keeps its bind pose";
  }
  node->destroy();
}

INSTANTIATE_TEST_SUITE_P(Weights, OvSkinningWeightTest, ::testing::ValuesIn(gSkinningCases), skinningCaseName);

// Turning bones carry positions as points and normals as directions: bone 0 turns a quarter
// about X and moves by (0, 0, 3), bone 1 turns a quarter about Z. Half of each takes the
// vertex (x, y, 0) to ((x - y) / 2, x / 2, (y + 3) / 2) and its normal (0, 0, 1) to
// (0, -1/2, 1/2): the turn of a normal is the matrix's own, never its transpose, and no move.
TEST(OvSkinningNodeTest, TurningBonesTurnPositionsAndNormals)
{
  // Half of pi: the angle is in radians.
  const float quarter = 1.5707963267948966f;
  OvMat4<float> first = OvFoundation::OvQuat<float>(OvVec3<float>(1, 0, 0), quarter).getMatrix();
  // Sets the move on top of the turn, so bone 0 takes (x, y, 0) to (x, 0, y + 3). Bone 1 takes the
  // same point to (-y, x, 0).
  first.setTranslation(OvVec3<float>(0, 0, 3));
  const OvMat4<float> second = OvFoundation::OvQuat<float>(OvVec3<float>(0, 0, 1), quarter).getMatrix();
  OvProbeSkinning* node = OvProbeSkinning::make();
  node->setGPUSkinningActivation(OvFoundation::eDisabled);
  node->setGeometry(makeSkinnedQuad(-1, 0, {0, 0.5f, 1, 0.5f}));
  node->setBonesMatrix({first, second});
  node->updateCPUSkinning();
  const OvGeometry* copy = node->getCPUGeometry();
  ASSERT_NE(copy, nullptr);
  for (unsigned v = 0; v < 4; ++v) {
    SCOPED_TRACE(v);
    const OvVec3<float> bind = vertexOf(*node->getSourceGeometry(), "Position", v);
    const OvVec3<float> position = vertexOf(*copy, "Position", v);
    // Vertex 3 at (-1, 1, 0) shows the sum: the bones give (-1, 0, 4) and (-1, -1, 0), and half of
    // each makes (-1, -0.5, 2).
    EXPECT_NEAR(position.x, (bind.x - bind.y) / 2, 1e-6);
    EXPECT_NEAR(position.y, bind.x / 2, 1e-6);
    EXPECT_NEAR(position.z, (bind.y + 3) / 2, 1e-6);
    const OvVec3<float> normal = vertexOf(*copy, "Normal", v);
    EXPECT_NEAR(normal.x, 0.0f, 1e-6);
    // The sign is what tells the matrix from its transpose, which would turn the normal the other
    // way about X and give +0.5.
    EXPECT_NEAR(normal.y, -0.5f, 1e-6);
    EXPECT_NEAR(normal.z, 0.5f, 1e-6);
  }
  node->destroy();
}

namespace {
struct OvLayoutCase
{
  const char* name;
  const char* format;
};
// Each row differs from the layout of the other tests in one attribute, so a failure points at the
// position or at the weights.
const std::vector<OvLayoutCase> gOtherLayouts = {
    {"TwoFloatPositions", "P2fNfC4fW4f"},
    {"ThreeFloatWeights", "P3fNfC4fW3f"},
};
class OvSkinningLayoutTest : public ::testing::TestWithParam<OvLayoutCase>
{
};
std::string layoutCaseName(const ::testing::TestParamInfo<OvLayoutCase>& info)
{
  return info.param.name;
}
} // namespace

// With a layout that is not skinned the node still makes a copy, and its positions must equal the
// source's. The bone moves by 5 along each axis, so vertices that were skinned after all would be
// far off.
TEST_P(OvSkinningLayoutTest, AnotherLayoutLeavesTheCopyUnskinned)
{
  OvProbeSkinning* node = OvProbeSkinning::make();
  node->setGPUSkinningActivation(OvFoundation::eDisabled);
  OvGeometry* geometry = makeSkinnedQuad(-1, 0, {0, 1, 1, 0}, GetParam().format);
  ASSERT_NE(geometry->getPrimitive(0)->getVertexBuffer(0)->getVertexFormat(), nullptr);
  node->setGeometry(geometry);
  node->setBonesMatrix({translation(5, 5, 5)});
  node->updateCPUSkinning();
  ASSERT_NE(node->getCPUGeometry(), nullptr);
  const OvGraphics::OvAttributeArray* source = arrayOf(*geometry, "Position");
  const OvGraphics::OvAttributeArray* copy = arrayOf(*node->getCPUGeometry(), "Position");
  ASSERT_NE(source, nullptr);
  ASSERT_NE(copy, nullptr);
  for (unsigned v = 0; v < 4; ++v)
    for (unsigned k = 0; k < source->getAttributeFormat().getNbValues(); ++k)
      EXPECT_EQ(copy->getAsFloat(v, k), source->getAsFloat(v, k)) << "vertex " << v << " component " << k;
  node->destroy();
}

INSTANTIATE_TEST_SUITE_P(Layouts, OvSkinningLayoutTest, ::testing::ValuesIn(gOtherLayouts), layoutCaseName);

// A new node is ready without further setup: its command is already a skinning command and its
// shape modifier already refers to that command and to the node itself.
TEST(OvSkinningNodeTest, NewNodeDrawsThroughASkinningCommand)
{
  OvSkinningNode* node = OvSkinningNode::create();
  const OvGraphics::OvSkinningCommand* command =
      dynamic_cast<const OvGraphics::OvSkinningCommand*>(&node->getCommand());
  ASSERT_NE(command, nullptr);
  // The addresses are compared: the command refers to the node's own transform and not to a copy,
  // so a later change of the transform reaches it.
  EXPECT_EQ(command->getTransform(), &node->getTransform());
  EXPECT_EQ(node->getShapeModifier().getReference(), command);
  EXPECT_EQ(node->getShapeModifier().getReferenceNode(), node);
  EXPECT_TRUE(node->getBonesMatrix().empty());
  EXPECT_EQ(node->getGPUSkinningActivation(), OvFoundation::eDefaultActivation);
  EXPECT_TRUE(node->getGPULocalBound().isNull());
  EXPECT_TRUE(node->getBound().isNull()) << "no geometry, no bound";
  node->destroy();
}

// No bones were ever set, although the weights name bone 0. The copy must then show the bind pose
// and not the zero that left-out bones give elsewhere.
TEST(OvSkinningNodeTest, WithoutBonesTheCopyKeepsTheBindPose)
{
  OvProbeSkinning* node = OvProbeSkinning::make();
  node->setGPUSkinningActivation(OvFoundation::eDisabled);
  node->setGeometry(makeSkinnedQuad(-1, 0, {0, 1, 0, 0}));
  node->updateCPUSkinning();
  ASSERT_NE(node->getCPUGeometry(), nullptr);
  EXPECT_EQ(vertexOf(*node->getCPUGeometry(), "Position", 0), OvVec3<float>(-1, -1, 0));
  EXPECT_NEAR(node->getBound().getCenter()[0], -0.5, 1e-9);
  node->destroy();
}

// The bones a processor-skinned node follows change after it skinned and gave its bound: the
// next bound is that of the new pose, and bones that end leave the bind pose, not the last one.
TEST(OvSkinningNodeTest, NewOrEndedBonesReachTheBoundAndTheCopy)
{
  struct Step
  {
    const char* name;
    std::vector<OvMat4<float>> bones;
    double boundCentreX;
    float firstVertexX;
  };
  // The figures follow from the quad over [-1, 0], whose centre is -0.5 and whose vertex 0 is at x
  // = -1: a move by 10 gives 9.5 and 9. The second step expects 19.5 and not 29.5, since poses do
  // not add up.
  const Step steps[] = {
      {"bones move the copy", {translation(10, 0, 0)}, 9.5, 9.0f},
      {"new bones move it again", {translation(20, 0, 0)}, 19.5, 19.0f},
      {"ended bones leave the bind pose", {}, -0.5, -1.0f},
      {"bones again after none", {translation(10, 0, 0)}, 9.5, 9.0f},
  };
  OvProbeSkinning* node = OvProbeSkinning::make();
  node->setGPUSkinningActivation(OvFoundation::eDisabled);
  node->setGeometry(makeSkinnedQuad(-1, 0, {0, 1, 0, 0}));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    node->setBonesMatrix(step.bones);
    // Asking for the bound is what brings the copy up to date here, as the loop has no call to
    // updateCPUSkinning(). It therefore has to come before the copy is read.
    EXPECT_NEAR(node->getBound().getCenter()[0], step.boundCentreX, 1e-6);
    ASSERT_NE(node->getCPUGeometry(), nullptr);
    EXPECT_FLOAT_EQ(vertexOf(*node->getCPUGeometry(), "Position", 0).x, step.firstVertexX);
    EXPECT_FLOAT_EQ(vertexOf(*node->getCPUGeometry(), "Normal", 0).z, 1.0f);
  }
  node->destroy();
}

TEST(OvSkinningNodeTest, BoundFollowsTheSkinningWayAndTheDeclaredBound)
{
  OvSkinningSettingGuard guard;
  OvProbeSkinning* node = OvProbeSkinning::make();
  node->setGeometry(makeSkinnedQuad(-1, 0, {0, 1, 0, 0}));
  node->setBonesMatrix({translation(10, 0, 0)});
  node->setGPUSkinningActivation(OvFoundation::eDisabled);
  EXPECT_NEAR(node->getBound().getCenter()[0], 9.5, 1e-6) << "the processor-skinned copy";
  // The request above computed the bound and the node kept it. The checks that follow tell which
  // calls discard it and which leave it.
  ASSERT_TRUE(node->isBoundValid());

  node->setGPUSkinningActivation(OvFoundation::eDisabled);
  EXPECT_TRUE(node->isBoundValid()) << "the same activation again changes nothing";
  // The declared box is centred at y = 50, far from the quad and from its moved copy, so the
  // centre alone shows which bound was used.
  const OvFoundation::OvBox<double> declared(OvVec3<double>(0, 50, 0), OvVec3<double>(2, 2, 2));
  node->setGPULocalBound(declared);
  EXPECT_TRUE(node->isBoundValid()) << "a declared bound does not matter on the processor";
  EXPECT_NEAR(node->getBound().getCenter()[0], 9.5, 1e-6);

  node->setGPUSkinningActivation(OvFoundation::eEnabled);
  // Changing the way of skinning changes which bound applies, so the kept one must be dropped.
  EXPECT_FALSE(node->isBoundValid());
  EXPECT_NEAR(node->getBound().getCenter()[1], 50.0, 1e-9) << "the declared bound on the graphics processor";
  // The visitor works out the bound on its own visit, so it has to make the same choice as the
  // node does for getBound().
  OvScene::OvLocalBoundEvaluateVisitor visitor;
  visitor.applyTo(node);
  EXPECT_NEAR(visitor.getLocalBound().getCenter()[1], 50.0, 1e-9);

  OvFoundation::OvBox<double> none;
  // A null box stands for "nothing declared". The bones are then not considered: the centre is
  // -0.5, not the 9.5 of the moved copy.
  none.setNull();
  node->setGPULocalBound(none);
  EXPECT_NEAR(node->getBound().getCenter()[0], -0.5, 1e-9) << "without one, the unskinned source";
  OvScene::OvLocalBoundEvaluateVisitor sourceVisitor;
  sourceVisitor.applyTo(node);
  EXPECT_NEAR(sourceVisitor.getLocalBound().getCenter()[0], -0.5, 1e-9);

  // "DefaultActivation" follows the application setting without a call on the node.
  node->setGPUSkinningActivation(OvFoundation::eDefaultActivation);
  OvFoundation::OvApplicationSettingsManager::msGPUSkinningEnabled = false;
  // Writing the static setting tells the node nothing, so the node has to look it up each time it
  // decides. A fresh visitor below then finds the moved copy.
  EXPECT_FALSE(node->isGPUSkinningEnabled());
  OvScene::OvLocalBoundEvaluateVisitor cpuVisitor;
  cpuVisitor.applyTo(node);
  EXPECT_NEAR(cpuVisitor.getLocalBound().getCenter()[0], 9.5, 1e-6);
  EXPECT_EQ(node->getGeometry(), node->getSourceGeometry()) << "the visitor gives the held geometry back";
  node->destroy();
}

// The clone is made from a node that has already skinned, so the source and the skinned copy both
// exist and the clone has to take the right one.
TEST(OvSkinningNodeTest, CloneSharesTheSourceAndCopiesBonesActivationAndBound)
{
  OvSkinningNode* node = OvSkinningNode::create();
  node->setGeometry(makeSkinnedQuad(-1, 0, {0, 1, 0, 0}));
  node->setBonesMatrix(twoBones());
  node->setGPUSkinningActivation(OvFoundation::eDisabled);
  node->setGPULocalBound(OvFoundation::OvBox<double>(OvVec3<double>(1, 2, 3), OvVec3<double>(4, 5, 6)));
  // The result is not needed: the call makes the node skin, so that there is a skinned copy the
  // clone could take by mistake.
  node->getBound();
  OvSkinningNode* copy = OvSkinningNode::cast(node->clone(false));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getSourceGeometry(), node->getSourceGeometry()) << "never the skinned copy";
  EXPECT_EQ(copy->getBonesMatrix().size(), 2u);
  EXPECT_EQ(copy->getGPUSkinningActivation(), OvFoundation::eDisabled);
  EXPECT_EQ(copy->getGPULocalBound().getCenter(), OvVec3<double>(1, 2, 3));
  EXPECT_NEAR(copy->getBound().getCenter()[0], 1.0, 1e-6) << "bone 0 doubles [-1, 0] and moves it to [0, 2]";
  copy->destroy();
  node->destroy();
}

template <class Stream> class OvSkinningNodeStreamTest : public ::testing::Test
{
};
// Every test of the suite below is compiled and run once for each of these stream classes.
typedef ::testing::Types<OvFoundation::OvK3BinaryStream, OvFoundation::OvK3TextStream, OvFoundation::OvK4TextStream>
    OvSkinningStreams;
TYPED_TEST_SUITE(OvSkinningNodeStreamTest, OvSkinningStreams);

TYPED_TEST(OvSkinningNodeStreamTest, FieldsRoundTripAndTheSourceIsWritten)
{
  OvSkinningNode* node = OvSkinningNode::create();
  node->setGeometry(makeSkinnedQuad(-1, 0, {0, 1, 0, 0}));
  node->setBonesMatrix(twoBones());
  node->setGPUSkinningActivation(OvFoundation::eDisabled);
  node->setGPULocalBound(OvFoundation::OvBox<double>(OvVec3<double>(1, 2, 3), OvVec3<double>(4, 5, 6)));
  OvScene::OvNodeRendererContext context;
  // Drawing leaves the skinned copy as the node's current geometry, and the node is saved in just
  // that state. What is written must be the source all the same.
  node->render(context);
  ASSERT_EQ(node->getGeometry(), node->getCPUGeometry()) << "the node last drew its skinned copy";
  const std::string bytes = OvFoundation::Testing::saveToMemory<TypeParam>(node);
  node->destroy();

  OvSkinningNode* copy = OvSkinningNode::cast(OvFoundation::Testing::loadFromMemory<TypeParam>(bytes));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->getSourceGeometry(), nullptr);
  // Had the skinned copy been written, vertex 0 would read (0, -2, 0), and the loaded node would
  // skin it a second time.
  EXPECT_EQ(vertexOf(*copy->getSourceGeometry(), "Position", 0), OvVec3<float>(-1, -1, 0)) << "the bind pose";
  ASSERT_EQ(copy->getBonesMatrix().size(), 2u);
  // Exact comparison works for the text streams as well, since the matrices hold small whole
  // numbers.
  EXPECT_TRUE(copy->getBonesMatrix()[0] == twoBones()[0]);
  EXPECT_TRUE(copy->getBonesMatrix()[1] == twoBones()[1]);
  EXPECT_EQ(copy->getGPUSkinningActivation(), OvFoundation::eDisabled);
  EXPECT_EQ(copy->getGPULocalBound().getCenter(), OvVec3<double>(1, 2, 3));
  EXPECT_EQ(copy->getGPULocalBound().getSize(), OvVec3<double>(4, 5, 6));
  EXPECT_NEAR(copy->getBound().getCenter()[0], 1.0, 1e-6) << "the read node skins with the read bones";
  copy->destroy();
}

TYPED_TEST(OvSkinningNodeStreamTest, AnUndeclaredBoundStaysUndeclared)
{
  OvSkinningNode* node = OvSkinningNode::create();
  node->setGeometry(makeSkinnedQuad(-1, 0, {0, 1, 0, 0}));
  // The declared bound counts when the graphics processor skins, so this activation makes a
  // wrongly read one show in getBound() below.
  node->setGPUSkinningActivation(OvFoundation::eEnabled);
  const std::string bytes = OvFoundation::Testing::saveToMemory<TypeParam>(node);
  node->destroy();
  OvSkinningNode* copy = OvSkinningNode::cast(OvFoundation::Testing::loadFromMemory<TypeParam>(bytes));
  ASSERT_NE(copy, nullptr);
  // The null state itself has to survive the stream. Read back as an ordinary box, it would be
  // taken for a declared bound and hide that of the source.
  EXPECT_TRUE(copy->getGPULocalBound().isNull());
  EXPECT_TRUE(copy->getBonesMatrix().empty());
  EXPECT_NEAR(copy->getBound().getCenter()[0], -0.5, 1e-6) << "the source's bound, not a point";
  copy->destroy();
}

// A 16 x 16 EGL device and a pipe on it.
class OvSkinningNodeDrawTest : public OvScene::Testing::OvClipSpaceNodeDrawTest<16>
{
protected:
  void SetUp() override
  {
    // A fatal failure in the base SetUp() ends that function alone, so it is checked here before
    // the node is made.
    ASSERT_NO_FATAL_FAILURE(OvClipSpaceNodeDrawTest::SetUp());
    mNode = OvSkinningNode::create();
    mNode->setGeometry(makeSkinnedQuad(-1, 0, {0, 1, 0, 0}));
    // The bone moves the quad from the left half of the clip space to the right half, so the side
    // that is red tells whether the source or the skinned copy was drawn.
    mNode->setBonesMatrix({translation(1, 0, 0)});
  }
  void TearDown() override
  {
    // GoogleTest calls TearDown() also after a failed SetUp(), when the node may not exist. The
    // node goes first, while the base class still keeps the device and the pipe.
    if (mNode != nullptr)
      mNode->destroy();
    OvClipSpaceNodeDrawTest::TearDown();
  }
  // The order matters: clearing removes the quad of the previous step, and the flush comes before
  // the test reads pixels.
  void draw()
  {
    mDevice->clear();
    mNode->render(mContext);
    mPipe->flush();
  }

  OvSkinningNode* mNode = nullptr;
};

TEST_F(OvSkinningNodeDrawTest, TheApplicationSettingSwitchesTheDrawnGeometry)
{
  OvSkinningSettingGuard guard;
  struct Step
  {
    const char* name;
    OvFoundation::OvActivationState activation;
    bool setting;
    bool skinnedOnTheProcessor;
  };
  // The first three steps keep the activation and change just the setting, so the node must follow
  // it in both directions. The last two pair each explicit activation with the setting that would
  // choose the other way.
  const Step steps[] = {
      {"default, setting on: the source", OvFoundation::eDefaultActivation, true, false},
      {"default, setting off: the skinned copy", OvFoundation::eDefaultActivation, false, true},
      {"default, setting on again", OvFoundation::eDefaultActivation, true, false},
      {"disabled ignores the setting", OvFoundation::eDisabled, true, true},
      {"enabled ignores the setting", OvFoundation::eEnabled, false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    mNode->setGPUSkinningActivation(step.activation);
    OvFoundation::OvApplicationSettingsManager::msGPUSkinningEnabled = step.setting;
    draw();
    // On the 16 pixels of a row, pixel 3 has its centre at clip x = -0.5625 and pixel 12 at
    // 0.5625, well inside the left and right halves.
    EXPECT_TRUE(pixelNear(mDevice->pixel(3, 8), step.skinnedOnTheProcessor ? cSkinBlack : cSkinRed));
    EXPECT_TRUE(pixelNear(mDevice->pixel(12, 8), step.skinnedOnTheProcessor ? cSkinRed : cSkinBlack));
  }
  // New bones reach the next processor draw.
  mNode->setGPUSkinningActivation(OvFoundation::eDisabled);
  // The identity puts the copy back on the left half. A copy still in the old pose would show red
  // at pixel 12.
  mNode->setBonesMatrix({translation(0, 0, 0)});
  draw();
  EXPECT_TRUE(pixelNear(mDevice->pixel(3, 8), cSkinRed));
  EXPECT_TRUE(pixelNear(mDevice->pixel(12, 8), cSkinBlack));
}

namespace {
// Gives what the type record has to hold: parent, version, constructor, methods and the property
// with its getter and setter. A change to the registration of the class needs the same change
// here.
const std::vector<OvClassRows> gSkinningNodeRows = {
    {"OvSkinningNode",
     "OvShapeNode",
     1,
     true,
     {constructor({}, typeid(OvSkinningNode*), "create"),
      method("getGPUSkinningActivation", {}, typeid(OvFoundation::OvActivationState)),
      method("setGPUSkinningActivation", {&typeid(OvFoundation::OvActivationState)})},
     {},
     {{"GPUSkinningActivation", "getGPUSkinningActivation", "setGPUSkinningActivation"}}},
};
class OvSkinningNodeRegistrationTest : public ::testing::TestWithParam<OvClassRows>
{
};
} // namespace

// The comparison covers the whole record, so an entry registered without a row in the table fails
// like a missing one.
TEST_P(OvSkinningNodeRegistrationTest, RegistersExactlyItsRows)
{
  expectRegisteredAsTabled(GetParam());
}

INSTANTIATE_TEST_SUITE_P(SkinningNodes, OvSkinningNodeRegistrationTest, ::testing::ValuesIn(gSkinningNodeRows),
                         classRowsName);
