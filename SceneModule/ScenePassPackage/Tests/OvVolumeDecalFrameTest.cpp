#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/OvVolumeDecal.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "GraphicsPackage/Tests/OvTestTextures.h"
#include "MeshToolsPackage/OvPrimitiveBuilder.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvPrimitive.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvVolumeDecalFrameTestCases {

using namespace OvScene;
using OvFoundation::OvVec3;
typedef OvVec3<double> VecD;
using OvGraphics::Testing::OvDefaultPlatformScope;
using OvGraphics::Testing::OvPlatform;

const unsigned cSize = 32;
const std::array<int, 4> cRed{255, 0, 0, 255};
const std::array<int, 4> cBackground{0, 0, 255, 255};

// A 4 x 4 receiver quad at z = 0 facing a camera 5 units away on an EGL canvas; the receiver
// itself is not drawn, so that only the decal paints it. The volume decal's box is the unit
// cube at the origin, its texture solid red.
class OvVolumeDecalFrameTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mPlatform = std::make_unique<OvDefaultPlatformScope>(OvPlatform::eEGL);
    mCanvas = std::make_unique<OvGraphics::OvCanvas>(cSize, cSize);
    ASSERT_TRUE(mCanvas->initialize(OvGraphics::Testing::makeFormat(cSize, cSize), false));
    OvGraphics::Testing::OvOffScreenDevice::keepDriverLoaded();
    mReports.install(8);
    mScene = OvSceneNode::create();
    OvCameraNode* camera = OvCameraNode::create();
    camera->setPerspective(1.0, 1.0, 100.0);
    camera->setPosition(VecD(0.0, 0.0, 5.0));
    camera->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
    ASSERT_TRUE(mScene->insertChild(camera, 0));
    OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    pass->setRootNode(mScene);
    pass->setCameraNode(camera);
    OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
    view->setMainPass(pass, true);
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));

    mReceiver = OvShapeNode::create();
    OvGraphics::OvPrimitive* primitive = OvGraphics::OvPrimitiveBuilder::create("P3fNf");
    OvGraphics::OvPrimitiveBuilder builder;
    builder.begin(primitive, 7);
    builder.setCurrentNormal(VecD(0, 0, 1));
    for (const VecD& corner : {VecD(-2, -2, 0), VecD(2, -2, 0), VecD(2, 2, 0), VecD(-2, 2, 0)})
      builder.addVertex(corner);
    builder.addTriangle(0, 1, 2);
    builder.addTriangle(2, 3, 0);
    builder.end();
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(primitive, ~0u);
    mReceiver->setGeometry(geometry);
    mReceiver->setEnabled(false);
    ASSERT_TRUE(mScene->insertChild(mReceiver, ~0u));

    OvDecalParameters* parameters = OvDecalParameters::create();
    parameters->setNormal(VecD(0, 0, 1));
    parameters->setDirection(VecD(0, 1, 0));
    mDecal = OvVolumeDecal::create(parameters, nullptr);
    parameters->destroy();
    mDecal->setManaged(false);
    OvGraphics::OvTexture* texture = OvGraphics::Testing::solidTexture(255, 0, 0);
    OvGraphics::OvTextureUnitState* state = OvGraphics::OvTextureUnitState::create();
    state->setTexture(texture);
    texture->removeReference();
    OvGraphics::OvShader* shader = mDecal->editShader();
    shader->insertTextureUnitState(state, 0);
    shader->setTexturingActivation(OvFoundation::eEnabled);
    shader->editMaterial()->setEmissiveRGB(OvFoundation::OvColor(1, 1, 1, 1));
    shader->editMaterial()->setDiffuseRGB(OvFoundation::OvColor(0, 0, 0, 1));
    shader->editMaterial()->setAmbientRGB(OvFoundation::OvColor(0, 0, 0, 1));
    mDecal->addReceiver(mReceiver, true);
    ASSERT_TRUE(mScene->insertChild(mDecal, ~0u));
  }
  void TearDown() override
  {
    mCanvas.reset();
    if (mScene != nullptr)
      mScene->destroy();
    mReports.uninstall();
    mPlatform.reset();
  }

  // The pixel `dx` to the right of the centre (dx × 0.17 world units at the quad).
  std::array<int, 4> pixel(int dx)
  {
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    unsigned char rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(int(cSize / 2) + dx, cSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
  }

  std::unique_ptr<OvDefaultPlatformScope> mPlatform;
  std::unique_ptr<OvGraphics::OvCanvas> mCanvas;
  OvFoundation::Testing::OvReportCollector mReports;
  OvSceneNode* mScene = nullptr;
  OvShapeNode* mReceiver = nullptr;
  OvVolumeDecal* mDecal = nullptr;
};

TEST_F(OvVolumeDecalFrameTest, PaintsTheReceiverOnlyInsideItsBox)
{
  struct Case
  {
    const char* name;
    OvFoundation::OvActivationState clipping;
    std::array<int, 4> inside;
    std::array<int, 4> outside;
  };
  // Pixel 1 lies within the box (x = 0.17), pixel 8 on the quad but past the box (x = 1.4).
  const Case cases[] = {{"clipped at the box faces", OvFoundation::eEnabled, cRed, cBackground},
                        {"whole triangles without clipping", OvFoundation::eDisabled, cRed, cRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mDecal->setClipActivationState(c.clipping);
    mCanvas->render();
    mCanvas->render();
    EXPECT_EQ(pixel(0), cRed);
    EXPECT_EQ(pixel(1), c.inside);
    EXPECT_EQ(pixel(8), c.outside);
    EXPECT_EQ(pixel(-8), c.outside);
  }
  mDecal->setClipActivationState(OvFoundation::eEnabled);
  mDecal->setEnabled(false);
  mCanvas->render();
  EXPECT_EQ(pixel(0), cBackground) << "a disabled decal draws nothing";
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

TEST_F(OvVolumeDecalFrameTest, ACurrentMesaDeviceIsCapable)
{
  OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
  EXPECT_EQ(OvVolumeDecal::checkHardwareCapabilities(), OvVolumeDecal::eHardwareCapable);
  OvVolumeDecal* decal = OvVolumeDecal::create();
  EXPECT_NE(decal->getShader()->getProgramActivation(), OvFoundation::eDisabled) << "the program is kept";
  decal->destroy();
}

} // namespace OvVolumeDecalFrameTestCases
