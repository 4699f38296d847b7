#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/OvVolumeDecal.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"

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

const unsigned cSize = 32;
const std::array<int, 4> cRed{255, 0, 0, 255};
const std::array<int, 4> cBackground{0, 0, 255, 255};

// A 4 x 4 receiver quad at z = 0 facing a camera 5 units away on an EGL canvas; the receiver
// itself is not drawn, so that only the decal paints it. The volume decal's box is the unit
// cube at the origin, its texture solid red.
class OvVolumeDecalFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(cSize, 8));
    mScene = OvSceneNode::create();
    ASSERT_NO_FATAL_FAILURE(insertFrontCamera(0));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());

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
  // The pixel `dx` to the right of the centre (dx × 0.17 world units at the quad).
  std::array<int, 4> pixel(int dx) { return OvSceneFrameFixture::pixel(int(cSize / 2) + dx, cSize / 2); }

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
