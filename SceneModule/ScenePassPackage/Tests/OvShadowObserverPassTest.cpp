/*
 * Checks the pass that draws the boxes of a shadow pass as wireframe cubes, by reading its state
 * and calling its preRender directly rather than rendering a canvas. A global test environment,
 * registered during static initialisation, surrounds the tests. The table gBoxes ties each box to
 * its getter and expected look, and the first two tests walk it through member function pointers.
 * The tests create passes and nodes by hand and end them with destroy, passes before the nodes
 * they were made from.
 */
#include "ScenePassPackage/OvShadowObserverPass.h"

#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/OvTransform.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvShadowPass.h"
#include "ViewPackage/OvGraphicsPassRendererContext.h"
#include "ViewPackage/OvShapeCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OvScene;
using OvFoundation::OvMat4;
using OvFoundation::OvVec3;

namespace {

::testing::Environment* const gObserverEnvironment =
    ::testing::AddGlobalTestEnvironment(new OvGraphics::Testing::OvLibraryEnvironment);

// A shadow pass whose box matrices a test sets.
class OvProbeBoxShadowPass : public OvShadowPass
{
public:
  OvProbeBoxShadowPass()
    : OvShadowPass(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0))
  {
  }
};

// Sets only the x offset, so translation(7) moves a box to (7, 0, 0) and a test can recognise it
// by reading back one number.
OvMat4<double> translation(double x)
{
  OvMat4<double> m;
  m.setTranslation(OvVec3<double>(x, 0, 0));
  return m;
}

// One expected box. The rows hold no pass, so the same table serves whichever pass a test has
// created.
struct OvBoxRow
{
  const char* name;
  // Called as (pass->*row.command)(). It returns a reference, which lets a test compare the
  // command's address as well as its contents.
  const OvGraphics::OvShapeCommand& (OvShadowObserverPass::*command)() const;
  OvFoundation::OvColor emissive;
  // The expected material activation of the command's shader: enabled for receivers and casters,
  // left at the default for the two others.
  OvFoundation::OvActivationState material;
};

// Row order matters: row i is compared with pre-graphics command i, so reordering the rows fails
// the drawing order check.
const OvBoxRow gBoxes[] = {
    {"receivers", &OvShadowObserverPass::getShadowReceiverCommand, OvFoundation::OvColor(0, 1, 0, 1),
     OvFoundation::eEnabled},
    {"casters", &OvShadowObserverPass::getShadowCasterCommand, OvFoundation::OvColor(1, 0, 0, 1),
     OvFoundation::eEnabled},
    {"crop", &OvShadowObserverPass::getCropCommand, OvFoundation::OvColor(0, 1, 1, 1),
     OvFoundation::eDefaultActivation},
    {"casters in light space", &OvShadowObserverPass::getCasterBoundInLightSpaceCommand,
     OvFoundation::OvColor(1, 1, 0, 1), OvFoundation::eDefaultActivation},
};

} // namespace

// Four wireframe unit cubes at the origin before the scene, receivers first, then casters,
// crop and casters in light space.
TEST(OvShadowObserverPassTest, ANewPassDrawsFourCoincidentUnitCubesInOrder)
{
  OvShadowObserverPass* pass =
      OvShadowObserverPass::create(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0));
  // Fatal on a mismatch, because the loop below asks for commands 0 to 3.
  ASSERT_EQ(pass->getNbPreGraphicsCommands(), 4u);
  // The receivers' geometry is the reference: the loop expects the other three commands to hold
  // this same pointer, so its primitive and bound are checked only once.
  const OvGraphics::OvGeometry* shared = pass->getShadowReceiverCommand().getGeometry();
  ASSERT_NE(shared, nullptr);
  ASSERT_EQ(shared->getNbPrimitives(), 1u);
  EXPECT_EQ(shared->getPrimitive(0)->getPolygonMode(), OvGraphics::OvPrimitive::eLine);
  const OvFoundation::OvVolume<double>& bound = shared->getBound();
  // Width 1 about a centre of 0 puts the cube's x between -0.5 and 0.5, so a box matrix's scale is
  // directly the drawn size.
  EXPECT_DOUBLE_EQ(bound.getWidth(), 1.0);
  EXPECT_DOUBLE_EQ(bound.getCenter().x, 0.0);
  for (unsigned i = 0; i < 4; ++i) {
    const OvBoxRow& row = gBoxes[i];
    SCOPED_TRACE(row.name);
    const OvGraphics::OvShapeCommand& command = (pass->*row.command)();
    // Compares addresses: the command drawn must be the very object the getter returns, not an
    // equal copy.
    EXPECT_EQ(pass->getPreGraphicsCommand(i), &command) << "drawing order";
    EXPECT_EQ(command.getGeometry(), shared);
    EXPECT_TRUE(command.getTransform()->getMatrix().isIdentity());
    const OvGraphics::OvMaterial* material = command.getShader()->getMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->getEmissive().getRed(), row.emissive.getRed());
    EXPECT_EQ(material->getEmissive().getGreen(), row.emissive.getGreen());
    EXPECT_EQ(material->getEmissive().getBlue(), row.emissive.getBlue());
    EXPECT_EQ(command.getShader()->getMaterialActivation(), row.material);
    EXPECT_EQ(command.getShader()->getProgramActivation(), OvFoundation::eDisabled);
  }
  pass->destroy(true);
}

// Behind a shadow pass the boxes take its matrices; behind any other pass, or first, they
// keep theirs; a clone starts from identity boxes.
TEST(OvShadowObserverPassTest, BoxesFollowTheShadowPassRenderedJustBefore)
{
  OvShadowObserverPass* pass =
      OvShadowObserverPass::create(OvGraphics::OvPipeSharingPolicy(0), OvGraphics::OvPipeSharingPolicy(0));
  // The frame stage, public on the graphics pass.
  OvGraphics::OvGraphicsPass* stage = pass;
  pass->setCropMatrix(translation(7));
  EXPECT_EQ(pass->getCropCommand().getTransform()->getMatrix().getTranslation().x, 7.0);
  EXPECT_TRUE(pass->getShadowCasterCommand().getTransform()->getMatrix().isIdentity()) << "only the crop box moved";

  OvGraphics::OvGraphicsPassRendererContext first;
  // The default context names no previous pass, so the crop box must still be at 7 afterwards.
  stage->preRender(first);
  EXPECT_EQ(pass->getCropCommand().getTransform()->getMatrix().getTranslation().x, 7.0) << "no previous pass";

  OvShadowPass* shadow = new OvProbeBoxShadowPass;
  // The fourth argument is the pass rendered just before. This is what makes the boxes follow it.
  OvGraphics::OvGraphicsPassRendererContext behind(nullptr, nullptr, nullptr, shadow, false);
  stage->preRender(behind);
  // Only the crop row shows the copying, going from 7 back to identity; the other three boxes were
  // identity already and must remain so.
  for (const OvBoxRow& row : gBoxes) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE((pass->*row.command)().getTransform()->getMatrix().isIdentity()) << "the shadow pass's own identity";
  }

  OvShadowObserverPass* copy = OvShadowObserverPass::cast(pass->clone());
  ASSERT_NE(copy, nullptr);
  // Moved after cloning, so a copy that shared its receiver box with the original would show 3
  // here.
  pass->setShadowReceiverMatrix(translation(3));
  EXPECT_TRUE(copy->getShadowReceiverCommand().getTransform()->getMatrix().isIdentity());
  EXPECT_EQ(copy->getNbPreGraphicsCommands(), 4u) << "its own boxes";
  copy->destroy(true);
  shadow->destroy(true);
  pass->destroy(true);
}

TEST(OvShadowObserverPassTest, TheFactoryMakesAShadowLabelledPassBoundToCamerasOnly)
{
  OvSceneNode* scene = OvSceneNode::create();
  // A plain scene node is accepted too: the pass is complete, with frame buffer and boxes, but has
  // no camera node.
  OvShadowObserverPass* plain = OvShadowObserverPass::createShadowObserverPass(scene);
  EXPECT_EQ(plain->getName(), "Shadow");
  EXPECT_EQ(plain->getPriority(), -5.0f);
  EXPECT_EQ(plain->getSize(), OvFoundation::OvVec2<int>(512, 512));
  EXPECT_EQ(plain->getProgramLabelId(), 1) << "\"Shadow\"";
  EXPECT_NE(plain->getFrameBuffer(), nullptr);
  EXPECT_EQ(plain->getCameraNode(), nullptr);
  EXPECT_EQ(plain->getNbPreGraphicsCommands(), 4u);
  OvCameraNode* camera = OvCameraNode::create();
  OvShadowObserverPass* bound = OvShadowObserverPass::createShadowObserverPass(camera);
  EXPECT_EQ(bound->getCameraNode(), camera);
  bound->destroy(true);
  plain->destroy(true);
  camera->destroy();
  scene->destroy();
}
