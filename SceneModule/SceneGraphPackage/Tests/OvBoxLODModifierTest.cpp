/*
 * Checks when OvBoxLODModifier answers its reference command and when it answers a box command of
 * its own that stands in for the shape. The fixture builds one command with geometry, transform,
 * shader, environment and sort path; a case hands it to a modifier with setReference(), places the
 * camera on the X axis and compares the pointer from evaluateModified() with mCommand or
 * getBoxCommand(). The modifier depends on the command's state at evaluation, so cases that change
 * the shared command put back what the fixture expects. The last test needs no command: it reads
 * the shared cube through a probe class that opens the protected getter.
 */
#include "OvSceneGraphTestSupport.h"
#include "OvShapeModifierFixture.h"

#include "GraphicsPackage/OvEnvironment.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvAttributeArray.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvBoxLODModifier.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvView.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvBoxLODModifierTestCases {

using OvFoundation::OvMat4;
using OvFoundation::OvVec3;
using OvScene::OvBoxLODModifier;

// Opens the protected shared cube for the tests.
class OvBoxLODProbe : public OvBoxLODModifier
{
public:
  using OvBoxLODModifier::getBoxGeometry;
};

// A quad over [-1, 3] x [-2, 1] at z = 0 in a command with a shader, an environment, a sort
// path and a transform that moves it to (5, 0, 0), seen from a reference view whose camera
// the cases place on the X axis.
class OvBoxLODModifierTest : public OvScene::Testing::OvShapeModifierFixture
{
protected:
  // The base SetUp() has to run first, because the lines after it use the geometry, transform and
  // command members without making them.
  void SetUp() override
  {
    OvShapeModifierFixture::SetUp();
    // With the translation below, the quad's bound in the world runs from (4, -2, 0) to (8, 1, 0),
    // so its centre (6, -0.5, 0) differs from the transform's origin (5, 0, 0). The distance rows
    // rely on that difference.
    mGeometry->insertPrimitive(OvGraphics::Testing::makeQuad(-1.0f, 3.0f, -2.0f, 1.0f, {255, 0, 0, 255}), ~0u);
    OvMat4<double> frame;
    frame.setTranslation(OvVec3<double>(5.0, 0.0, 0.0));
    mTransform->setMatrix(frame);
    addShader();
    addEnvironment();
    mCommand.setSortPath(OvGraphics::OvSortPath::getSortPath("OvBoxLODModifierTestUnit"));
  }
  void setCameraX(double x) { setCamera(OvVec3<double>(x, 0.0, 0.0)); }
};

// Compares axis by axis, so a failure names the axis; the small tolerance allows for rounding in
// the matrix product.
void expectNear(const OvVec3<double>& actual, const OvVec3<double>& expected)
{
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
  EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

TEST_F(OvBoxLODModifierTest, BeyondTenUnitsTheBoxFillsTheBoundWithTheShapesLook)
{
  // The distance runs from the camera to the transform's origin at x = 5, not to the bound. Camera
  // -5 gives exactly 10 and still draws the shape, although the bound's centre is more than 11
  // units away; -5.001 gives 10.001 and draws the box. The limit itself belongs to the near side.
  const struct
  {
    const char* name;
    double cameraX;
    bool box;
  } cases[] = {
      {"at the shape", 5.0, false},
      {"exactly 10 units", -5.0, false},
      {"10.001 units", -5.001, true},
      {"far on the other side", 100.0, true},
  };
  OvBoxLODModifier* modifier = new OvBoxLODModifier;
  modifier->setReference(&mCommand);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setCameraX(c.cameraX);
    const OvGraphics::OvShapeCommand* drawn = modifier->evaluateModified(&mContext);
    if (!c.box) {
      EXPECT_EQ(drawn, &mCommand);
      continue;
    }
    // Fatal on a mismatch, since the lines below read through the pointer.
    ASSERT_EQ(drawn, modifier->getBoxCommand());
    EXPECT_EQ(drawn->getGeometry()->getName(), "OvTestModifier::BoxGeometry");
    EXPECT_EQ(drawn->getShader(), mShader);
    EXPECT_EQ(drawn->getEnvironment(), mEnvironment);
    EXPECT_EQ(drawn->getSortPath(), mCommand.getSortPath());
    // The box needs a transform of its own: it carries the scale from the unit cube to the bound,
    // which must not reach the shape's transform.
    EXPECT_NE(drawn->getTransform(), mTransform);
    // The cube's corners land on the bound's corners, where the shape stands.
    OvVec3<double> low, high;
    // Corner (0, 0, 0) must land on the bound's minimum (-1 + 5, -2, 0) and corner (1, 1, 1) on
    // its maximum (3 + 5, 1, 0). The quad is flat, so both corners have z = 0.
    drawn->getTransform()->getMatrix().transformPoint(OvVec3<double>(0, 0, 0), low);
    drawn->getTransform()->getMatrix().transformPoint(OvVec3<double>(1, 1, 1), high);
    expectNear(low, OvVec3<double>(4, -2, 0));
    expectNear(high, OvVec3<double>(8, 1, 0));
  }
  modifier->destroy();
}

TEST_F(OvBoxLODModifierTest, TheBoxFollowsTheReferencesShaderEnvironmentAndSortPath)
{
  OvBoxLODModifier* modifier = new OvBoxLODModifier;
  modifier->setReference(&mCommand);
  OvGraphics::OvShader* other = OvGraphics::OvShader::create();
  // The test's own reference keeps this shader alive until the command has its old shader back.
  other->addReference();
  // As a shape node does: its command's environment changes at every frame.
  mCommand.setShader(other);
  mCommand.setEnvironment(nullptr);
  mCommand.setSortPath(OvGraphics::OvSortPath::getSortPath("OvBoxLODModifierTestOtherUnit"));
  setCameraX(50.0);
  // The three setters ran after setReference(), so a box command that kept what it took over at
  // that moment would fail the checks below.
  const OvGraphics::OvShapeCommand* drawn = modifier->evaluateModified(&mContext);
  ASSERT_EQ(drawn, modifier->getBoxCommand());
  EXPECT_EQ(drawn->getShader(), other);
  EXPECT_EQ(drawn->getEnvironment(), nullptr);
  EXPECT_EQ(drawn->getSortPath()->getName(), "OvBoxLODModifierTestOtherUnit");
  modifier->destroy();
  // The command must let go of the other shader before that shader is destroyed.
  mCommand.setShader(mShader);
  other->removeReference();
  other->destroy();
}

TEST_F(OvBoxLODModifierTest, WithoutViewReferenceOrTransformTheReferenceComesBack)
{
  // This context has no graphics pipe and therefore no reference view to measure from. The camera
  // is placed far out, so that the missing piece and not the distance brings the reference back.
  OvScene::OvNodeRendererContext bare;
  setCameraX(100.0);
  OvBoxLODModifier* modifier = new OvBoxLODModifier;
  EXPECT_EQ(modifier->evaluateModified(&mContext), nullptr) << "no reference yet";
  modifier->setReference(&mCommand);
  EXPECT_EQ(modifier->evaluateModified(nullptr), &mCommand);
  EXPECT_EQ(modifier->evaluateModified(&bare), &mCommand);
  mCommand.setTransform(nullptr);
  EXPECT_EQ(modifier->evaluateModified(&mContext), &mCommand);
  mCommand.setTransform(mTransform);
  // With the transform back the box is drawn again, which shows that the null transform alone
  // caused the answer before.
  EXPECT_EQ(modifier->evaluateModified(&mContext), modifier->getBoxCommand());

  modifier->setReference(nullptr);
  EXPECT_EQ(modifier->getBoxCommand(), nullptr);
  // No object may stay in the slot list once the reference is gone, or a later change of the old
  // command would still reach the modifier.
  EXPECT_EQ(modifier->getModifiedSlots()[0].first, nullptr);
  EXPECT_EQ(modifier->evaluateModified(&mContext), nullptr);
  modifier->destroy();
}

TEST_F(OvBoxLODModifierTest, CopiesBuildTheirOwnBoxCommandAndTransform)
{
  OvBoxLODModifier* modifier = new OvBoxLODModifier;
  modifier->setReference(&mCommand);
  OvBoxLODModifier* copy = new OvBoxLODModifier(*modifier);
  OvBoxLODModifier* assigned = new OvBoxLODModifier;
  *assigned = *modifier;
  OvBoxLODModifier* empty = new OvBoxLODModifier;
  OvBoxLODModifier* emptyCopy = new OvBoxLODModifier(*empty);
  EXPECT_EQ(emptyCopy->getBoxCommand(), nullptr);
  setCameraX(100.0);
  // Construction and assignment must both build a new command and transform while sharing the cube
  // geometry and the reference.
  for (OvBoxLODModifier* other : {copy, assigned}) {
    ASSERT_NE(other->getBoxCommand(), nullptr);
    EXPECT_NE(other->getBoxCommand(), modifier->getBoxCommand());
    EXPECT_NE(&other->getBoxTransform(), &modifier->getBoxTransform());
    EXPECT_EQ(other->getReference(), &mCommand);
    EXPECT_EQ(other->evaluateModified(&mContext), other->getBoxCommand());
    EXPECT_EQ(other->getBoxCommand()->getGeometry(), modifier->getBoxCommand()->getGeometry()) << "one shared cube";
  }
  // The copies end before the original is evaluated again, so a command or transform shared
  // between them would show here.
  for (OvBoxLODModifier* other : {copy, assigned, empty, emptyCopy})
    other->destroy();
  // The original still draws its own box after its copies are gone.
  const OvGraphics::OvShapeCommand* drawn = modifier->evaluateModified(&mContext);
  ASSERT_EQ(drawn, modifier->getBoxCommand());
  EXPECT_EQ(drawn->getTransform(), &modifier->getBoxTransform());
  EXPECT_EQ(drawn->getShader(), mShader);
  modifier->destroy();
}

TEST(OvBoxLODGeometryTest, TheSharedCubeHasItsFacesInOrderWithOutwardNormals)
{
  OvBoxLODProbe* probe = new OvBoxLODProbe;
  const OvGraphics::OvGeometry* cube = probe->getBoxGeometry();
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(probe->getBoxGeometry(), cube) << "built once";
  EXPECT_EQ(cube->getName(), "OvTestModifier::BoxGeometry");
  ASSERT_EQ(cube->getNbPrimitives(), 1u);
  const OvGraphics::OvPrimitive* primitive = cube->getPrimitive(0);
  EXPECT_EQ(primitive->getPolygonMode(), OvGraphics::OvPrimitive::eFill);
  EXPECT_EQ(primitive->getVertexBuffer(0)->getVertexFormatName(), "P3fNf");
  ASSERT_EQ(primitive->getVertexBuffer(0)->getNbVertices(), 24u);
  const OvGraphics::OvIndexBuffer* indices = primitive->getIndexBuffer();
  EXPECT_EQ(indices->getIndexFormat().getBaseType(), OvFoundation::UInt8);
  // Six faces of four corners make 24 vertices. Corners are repeated rather than shared, because a
  // cube corner belongs to three faces with different normals.
  ASSERT_EQ(indices->getNbIndices(), 24u);
  for (uint32_t i = 0; i < 24; ++i)
    EXPECT_EQ(indices->getIndex(i), i);
  ASSERT_EQ(primitive->getPolygonBuffer()->getNbPolygonIndexRanges(), 1u);
  EXPECT_TRUE(primitive->getPolygonBuffer()->getPolygonIndexRange(0) ==
              OvGraphics::OvPolygonIndexRange(OvGraphics::OvPolygonIndexRange::eQuads, 0, 24));

  // Rows stand in vertex order: row n covers vertices 4n to 4n + 3, so "x = 1" is vertices 20 to
  // 23. Opposite faces list their corners in the same turn, so the outward side follows from the
  // normal and not from the winding.
  const struct
  {
    const char* name;
    std::array<float, 3> normal;
    std::array<std::array<float, 3>, 4> corners;
  } faces[] = {
      {"y = 0", {0, -1, 0}, {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}}},
      {"y = 1", {0, 1, 0}, {{{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}}},
      {"z = 0", {0, 0, -1}, {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}},
      {"z = 1", {0, 0, 1}, {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}}},
      {"x = 0", {-1, 0, 0}, {{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}}},
      {"x = 1", {1, 0, 0}, {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}}},
  };
  const OvGraphics::OvAttributeArray* positions = primitive->getPositionArray();
  const OvGraphics::OvAttributeArray* normals = primitive->getNormalArray();
  ASSERT_NE(positions, nullptr);
  ASSERT_NE(normals, nullptr);
  unsigned vertex = 0;
  for (const auto& face : faces) {
    SCOPED_TRACE(face.name);
    for (const std::array<float, 3>& corner : face.corners) {
      for (unsigned k = 0; k < 3; ++k) {
        EXPECT_EQ(positions->getAsFloat(vertex, k), corner[k]) << "vertex " << vertex;
        EXPECT_EQ(normals->getAsFloat(vertex, k), face.normal[k]) << "vertex " << vertex;
      }
      ++vertex;
    }
  }
  probe->destroy();
}

} // namespace OvBoxLODModifierTestCases
