/*
 * Checks the command that a fixed-size modifier answers for a reference command: the reference
 * itself when nothing has to change, or the modifier's own command with a scaled transform. The
 * fixture supplies the reference command, a view and a camera found through the context's pass; a
 * test sets the modifier up, hands it the reference, places the quad and then evaluates. The scale
 * is read back from the matrix of the answered command. Further tests cover picking without a
 * pipe, copying, changes of the reference, and storing the settings in text and binary streams.
 */
#include "SceneGraphPackage/Tests/OvSceneGraphTestSupport.h"
#include "SceneGraphPackage/Tests/OvShapeModifierFixture.h"

#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "ScenePassPackage/OvFixedSizeModifier.h"
#include "SceneGraphPackage/OvNodeRendererContext.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSortPath.h"
#include "ViewPackage/OvView.h"
#include "GraphicsPackage/OvViewport.h"

#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"

#include <gtest/gtest.h>

#include <cmath>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvFixedSizeModifierTestCases {

using OvFoundation::OvMat4;
using OvFoundation::OvVec3;
using OvScene::OvFixedSizeModifier;

// A quad command placed on the -Z axis of a camera at the origin, found through the
// context's camera pass; the reference view's viewport is 800 pixels high unless a case
// says otherwise.
class OvFixedSizeModifierTest : public OvScene::Testing::OvShapeModifierFixture
{
protected:
  // The base SetUp has to come first: the geometry, view, pipe and context used below belong to
  // the base fixture.
  void SetUp() override
  {
    OvShapeModifierFixture::SetUp();
    mGeometry->insertPrimitive(OvGraphics::Testing::makeQuad(-1.0f, 1.0f, -1.0f, 1.0f, {255, 0, 0, 255}), ~0u);
    setViewHeight(800);
    mCamera = OvScene::OvCameraNode::create();
    mCamera->setPerspective(1.0, 1.0, 1000.0);
    mPass = OvScene::OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    mPass->setCameraNode(mCamera);
    mContext.setReferenceScenePass(mPass);
    // The pass names the camera; the view measured stays the fixture's, whose viewport each
    // case sets (setting the pass made the pass's own view the pipe's reference).
    mPipe->editContext().setReferenceView(mView);
  }
  // Taken down against the order of building: the context lets go of the pass before the pass is
  // destroyed, the pass goes before the camera it names, and the base fixture comes last.
  void TearDown() override
  {
    mContext.setReferenceScenePass(nullptr);
    mPass->destroy(true);
    mCamera->destroy();
    OvShapeModifierFixture::TearDown();
  }
  void setViewHeight(uint32_t height)
  {
    OvGraphics::OvViewport viewport;
    viewport.setWidth(800);
    viewport.setHeight(height);
    mView->setViewport(viewport);
  }
  // The camera looks down -Z from the origin, so depth d is a translation of -d. The frame has no
  // turn or scale, which lets drawnScale read the modifier's factor directly.
  void placeAtDepth(double depth)
  {
    OvMat4<double> frame;
    frame.setTranslation(OvVec3<double>(0.0, 0.0, -depth));
    mTransform->setMatrix(frame);
  }
  // The scale the evaluation drew with: 1 for the reference command itself.
  static double drawnScale(const OvGraphics::OvShapeCommand* command)
  {
    // Element (0, 0) equals the scale only while the frame is not turned; a quarter turn about Y
    // would make it 0 whatever the scale.
    return command->getTransform()->getMatrix()(0, 0);
  }

  OvScene::OvCameraNode* mCamera = nullptr;
  OvScene::OvCameraPass* mPass = nullptr;
};

TEST_F(OvFixedSizeModifierTest, PerspectiveScalesFollowTheDepth)
{
  // With the default distance of 100 the factor is depth / 100, held at 1 or more unless noZoom is
  // set. The view height and adjustScale multiply the result afterwards: "view size, near" has 50
  // / 100 held at 1, times 2 for a view 400 high, times 1.5, which makes 3. A view of height 0
  // contributes no factor, so no division by zero reaches the scale.
  const struct
  {
    const char* name;
    bool noZoom;
    bool ignoreViewSize;
    uint32_t viewHeight;
    double adjustScale;
    double depth;
    bool own;
    double scale;
  } cases[] = {
      {"nearer than the distance", false, false, 800, 1.0, 50.0, false, 1.0},
      {"twice the distance", false, false, 800, 1.0, 200.0, true, 2.0},
      {"noZoom near", true, false, 800, 1.0, 50.0, true, 0.5},
      {"adjusted", false, false, 800, 3.0, 200.0, true, 6.0},
      {"view size, far", false, true, 400, 1.0, 200.0, true, 4.0},
      {"view size, noZoom near", true, true, 400, 1.0, 50.0, true, 1.0},
      {"view size, near", false, true, 400, 1.5, 50.0, true, 3.0},
      {"view of height 0, far", false, true, 0, 1.0, 200.0, true, 2.0},
      {"view of height 0, near", false, true, 0, 1.0, 50.0, false, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvFixedSizeModifier* modifier = new OvFixedSizeModifier(c.noZoom);
    modifier->setIgnoreViewSize(c.ignoreViewSize);
    modifier->setAdjustScale(c.adjustScale);
    // The modifier builds its own command from the reference, so evaluating needs this call first.
    modifier->setReference(&mCommand);
    setViewHeight(c.viewHeight);
    placeAtDepth(c.depth);
    const OvGraphics::OvShapeCommand* drawn = modifier->evaluateModified(&mContext);
    // Identity is compared, not just the scale: "view size, noZoom near" comes to 0.5 * 2 = 1 and
    // is still answered with the modifier's own command.
    EXPECT_EQ(drawn, c.own ? modifier->getOwnCommand() : &mCommand);
    EXPECT_NEAR(drawnScale(drawn), c.scale, 1e-9);
    EXPECT_NEAR(drawn->getTransform()->getMatrix()(2, 3), -c.depth, 1e-9) << "the shape keeps its place";
    EXPECT_EQ(drawn->getGeometry(), mGeometry);
    modifier->destroy();
  }
}

TEST_F(OvFixedSizeModifierTest, OrthographicScalesFollowTheApertureWhateverNoZoomSays)
{
  // The factor is aperture / 100 held at 1 or more, so 50 gives the reference and 300 gives 3. The
  // noZoom twins of both rows expect the same answers.
  const struct
  {
    const char* name;
    bool noZoom;
    double aperture;
    bool own;
    double scale;
  } cases[] = {
      {"aperture 50", false, 50.0, false, 1.0},
      {"aperture 50, noZoom", true, 50.0, false, 1.0},
      {"aperture 300", false, 300.0, true, 3.0},
      {"aperture 300, noZoom", true, 300.0, true, 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mCamera->setOrthographic(c.aperture, 1.0, 1000.0);
    OvFixedSizeModifier* modifier = new OvFixedSizeModifier(c.noZoom);
    modifier->setReference(&mCommand);
    // By the perspective rule a depth of 500 would give a scale of 5, so an answer of 3 or 1 shows
    // that the depth plays no part here.
    placeAtDepth(500.0);
    const OvGraphics::OvShapeCommand* drawn = modifier->evaluateModified(&mContext);
    EXPECT_EQ(drawn, c.own ? modifier->getOwnCommand() : &mCommand);
    EXPECT_NEAR(drawnScale(drawn), c.scale, 1e-9);
    modifier->destroy();
  }
}

TEST_F(OvFixedSizeModifierTest, UnusableSettingsAnswerTheReference)
{
  // With noZoom and depth 200 a usable setup would answer the modifier's own command at twice the
  // size, so getting the reference back shows that the setting of the row stopped the scaling.
  const struct
  {
    const char* name;
    double distance;
    bool withCamera;
  } cases[] = {{"distance 0", 0.0, true}, {"negative distance", -5.0, true}, {"no camera", 100.0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvFixedSizeModifier* modifier = new OvFixedSizeModifier(true);
    modifier->setFixedSizeDistance(c.distance);
    modifier->setReference(&mCommand);
    mPass->setCameraNode(c.withCamera ? mCamera : nullptr);
    placeAtDepth(200.0);
    EXPECT_EQ(modifier->evaluateModified(&mContext), &mCommand);
    modifier->destroy();
  }
  // The last row left the pass without a camera; the fixture's setup is put back.
  mPass->setCameraNode(mCamera);
}

// A pick has no pipe: the pass it picks through gives the view, so that the shape is met
// where it is drawn; a context without pipe, pass or view answers the reference.
TEST_F(OvFixedSizeModifierTest, APickWithoutPipeScalesByThePassItPicksThrough)
{
  OvGraphics::OvView* passView = mPass->getViewSafe();
  ASSERT_NE(passView, nullptr);
  // The view of the pass gets a height of 400 while the fixture's view stays at 800. The expected
  // scale 200 / 100 * 2 = 4 therefore comes from the view of the pass; the fixture's view would
  // give 2.
  OvGraphics::OvViewport viewport;
  viewport.setWidth(800);
  viewport.setHeight(400);
  passView->setViewport(viewport);
  OvFixedSizeModifier* modifier = new OvFixedSizeModifier(false);
  modifier->setIgnoreViewSize(true);
  modifier->setReference(&mCommand);
  placeAtDepth(200.0);
  // This context carries nothing but the pass picked through, set as its scene pass and not as the
  // reference scene pass that the fixture's context uses.
  OvScene::OvNodeRendererContext pick;
  pick.setScenePass(mPass);
  const OvGraphics::OvShapeCommand* picked = modifier->evaluateModified(&pick);
  EXPECT_EQ(picked, modifier->getOwnCommand());
  EXPECT_NEAR(drawnScale(picked), 4.0, 1e-9);
  const OvScene::OvNodeRendererContext nothing;
  EXPECT_EQ(modifier->evaluateModified(&nothing), &mCommand);
  modifier->destroy();
}

TEST_F(OvFixedSizeModifierTest, CopiesBuildTheirOwnCommandAndTransform)
{
  OvFixedSizeModifier* modifier = new OvFixedSizeModifier(true);
  modifier->setReference(&mCommand);
  // Both ways of copying are tried after the original has built its command, when a plain copy of
  // the members would share it.
  OvFixedSizeModifier* copy = new OvFixedSizeModifier(*modifier);
  OvFixedSizeModifier* assigned = new OvFixedSizeModifier;
  *assigned = *modifier;
  // Sharing the command or the transform would let one modifier change, or destroy, what another
  // one draws with.
  for (OvFixedSizeModifier* other : {copy, assigned}) {
    EXPECT_NE(other->getOwnCommand(), nullptr);
    EXPECT_NE(other->getOwnCommand(), modifier->getOwnCommand());
    EXPECT_NE(&other->getScaleTransform(), &modifier->getScaleTransform());
    EXPECT_TRUE(other->isNoZoom());
  }
  copy->destroy();
  assigned->destroy();
  // The original still draws through its own command after its copies are gone.
  placeAtDepth(200.0);
  const OvGraphics::OvShapeCommand* drawn = modifier->evaluateModified(&mContext);
  EXPECT_EQ(drawn, modifier->getOwnCommand());
  EXPECT_NEAR(drawnScale(drawn), 2.0, 1e-9);
  // Without a reference the modifier gives up its own command, and evaluating answers null; a
  // caller has to expect that.
  modifier->setReference(nullptr);
  EXPECT_EQ(modifier->getOwnCommand(), nullptr);
  EXPECT_EQ(modifier->evaluateModified(&mContext), nullptr);
  modifier->destroy();
}

// The shape at depth 200 (scale 2 by the defaults), turned a quarter about Y and scaled by 3.
TEST_F(OvFixedSizeModifierTest, IgnoringTheScaleDropsTheShapesOwnScaleAndKeepsItsPlaceAndTurn)
{
  OvMat4<double> frame;
  frame.setTranslationRotationScale(OvVec3<double>(0.0, 0.0, -200.0),
                                    OvFoundation::OvQuat<double>(OvVec3<double>(0, 1, 0), M_PI / 2),
                                    OvVec3<double>(3.0, 3.0, 3.0));
  mTransform->setMatrix(frame);
  // The shape's own scale of 3 times the modifier's 2 gives axes of length 6; with the own scale
  // ignored only the 2 is left.
  const struct
  {
    const char* name;
    bool ignoreScale;
    double axisLength;
  } cases[] = {{"the shape's scale kept", false, 6.0}, {"the shape's scale dropped", true, 2.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvFixedSizeModifier* modifier = new OvFixedSizeModifier;
    modifier->setIgnoreScale(c.ignoreScale);
    modifier->setReference(&mCommand);
    const OvGraphics::OvShapeCommand* drawn = modifier->evaluateModified(&mContext);
    ASSERT_EQ(drawn, modifier->getOwnCommand());
    // The frame is turned here, so the lengths of the three axis columns are measured instead of
    // the single element that drawnScale reads.
    const OvMat4<double>& m = drawn->getTransform()->getMatrix();
    for (unsigned column = 0; column < 3; ++column) {
      const OvVec3<double> axis(m(0, column), m(1, column), m(2, column));
      EXPECT_NEAR(axis.getLength(), c.axisLength, 1e-9) << "axis " << column;
    }
    // Local +X goes where the turn sends it (world -Z), the origin stays at the shape's place.
    EXPECT_NEAR(m(2, 0) / c.axisLength, -1.0, 1e-9);
    // The scale works about the shape's own origin: the translation column comes through unscaled.
    EXPECT_NEAR(m(0, 3), 0.0, 1e-9);
    EXPECT_NEAR(m(2, 3), -200.0, 1e-9);
    modifier->destroy();
  }
}

// The own command takes the geometry of the first reference only; shader, environment and
// sort path follow every reference.
TEST_F(OvFixedSizeModifierTest, TheOwnCommandKeepsTheFirstGeometryAndFollowsTheLook)
{
  OvFixedSizeModifier* modifier = new OvFixedSizeModifier;
  modifier->setReference(&mCommand);
  OvGraphics::OvGeometry* other = OvGraphics::OvGeometry::create();
  // The test takes a count of its own on the new geometry and shader, so that they last through
  // the exchanges on the command until they are destroyed at the end.
  other->addReference();
  OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
  shader->addReference();
  mCommand.setGeometry(other);
  mCommand.setShader(shader);
  mCommand.setSortPath(OvGraphics::OvSortPath::getSortPath("OvFixedSizeModifierTestOtherUnit"));
  // Setting the same command again is what passes its changed shader and sort path on to the
  // modifier's own command.
  modifier->setReference(&mCommand);
  const OvGraphics::OvShapeCommand* own = modifier->getOwnCommand();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->getGeometry(), mGeometry) << "taken at creation only";
  EXPECT_EQ(own->getShader(), shader);
  EXPECT_EQ(own->getSortPath()->getName(), "OvFixedSizeModifierTestOtherUnit");
  EXPECT_EQ(own->getTransform(), &modifier->getScaleTransform());
  modifier->destroy();
  // The command gets the fixture's geometry and shader back before the temporary ones are
  // destroyed, so that it does not name destroyed objects.
  mCommand.setGeometry(mGeometry);
  mCommand.setShader(mShader);
  other->removeReference();
  other->destroy();
  shader->removeReference();
  shader->destroy();
}

// Saves a modifier whose settings differ from the defaults and loads it from both formats, then
// from a text that claims an older class version. Values equal to the defaults would prove
// nothing, since a reader that skipped the fields would pass too.
TEST(OvFixedSizeModifierStreamTest, TheFourFieldsRoundTripInOrder)
{
  OvFixedSizeModifier* modifier = new OvFixedSizeModifier(true);
  modifier->setFixedSizeDistance(42.5);
  modifier->setIgnoreViewSize(true);
  modifier->setAdjustScale(0.25);
  // Set to true so that the false found after loading shows that this setting does not travel with
  // the stream.
  modifier->setIgnoreScale(true);
  const std::string text = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(modifier);
  const std::size_t distance = text.find("distance");
  const std::size_t view = text.find("ignoreViewSize");
  const std::size_t adjust = text.find("adjustScale");
  const std::size_t zoom = text.find("noZoom");
  // Checking the last position is enough: a name that is not found has the largest possible
  // position, so the three comparisons below would fail for any of the other names.
  ASSERT_NE(zoom, std::string::npos);
  EXPECT_LT(distance, view);
  EXPECT_LT(view, adjust);
  EXPECT_LT(adjust, zoom);
  for (const std::string& bytes :
       {text, OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(modifier)}) {
    // The same loop serves both formats; comparing the bytes with the text decides which stream
    // class reads them.
    OvFixedSizeModifier* read = OvFixedSizeModifier::cast(
        bytes == text ? OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(bytes)
                      : OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3BinaryStream>(bytes));
    ASSERT_NE(read, nullptr);
    EXPECT_DOUBLE_EQ(read->getFixedSizeDistance(), 42.5);
    EXPECT_TRUE(read->isIgnoreViewSize());
    EXPECT_DOUBLE_EQ(read->getAdjustScale(), 0.25);
    EXPECT_TRUE(read->isNoZoom());
    EXPECT_FALSE(read->isIgnoreScale()) << "not stored";
    read->destroy();
  }

  // Stored as class version 0, the fields are not read: every default stays.
  std::string versionZero = text;
  const std::string versionOne = "<OvFixedSizeModifier>\n1\n</OvFixedSizeModifier>";
  const std::size_t at = versionZero.find(versionOne);
  // If the class record were written differently the test stops here, instead of replacing at a
  // position that does not exist.
  ASSERT_NE(at, std::string::npos);
  // Only the version digit changes and the length stays the same. The stored fields are still in
  // the text, with values such as 42.5, so finding the defaults shows that they were passed over.
  versionZero.replace(at, versionOne.size(), "<OvFixedSizeModifier>\n0\n</OvFixedSizeModifier>");
  OvFixedSizeModifier* old =
      OvFixedSizeModifier::cast(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3TextStream>(versionZero));
  ASSERT_NE(old, nullptr);
  EXPECT_DOUBLE_EQ(old->getFixedSizeDistance(), 100.0);
  EXPECT_FALSE(old->isIgnoreViewSize());
  EXPECT_DOUBLE_EQ(old->getAdjustScale(), 1.0);
  EXPECT_FALSE(old->isNoZoom());
  old->destroy();
  modifier->destroy();
}

} // namespace OvFixedSizeModifierTestCases
