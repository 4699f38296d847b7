/*
 * Renders two overlapping decals through a camera pass onto a small canvas and reads back the
 * centre pixel, which shows the decal drawn last. The fixture sets up the scene and the pass, and
 * a helper builds each decal in one solid colour, detached from any manager. The test creates the
 * decals a few milliseconds apart, since their creation stamps and not their places in the graph
 * must decide which one ends on top. It then removes them one after the other until the background
 * shows.
 */
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvDecalManager.h"
#include "ScenePassPackage/OvDecalParameters.h"
#include "ScenePassPackage/OvFlatDecal.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/OvMaterial.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"
#include "GraphicsPackage/Tests/OvTestTextures.h"
#include "ResourcePackage/OvTexture.h"
#include "ResourcePackage/OvTextureUnitState.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <thread>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvDecalFrameTestCases {

using namespace OvScene;
using OvFoundation::OvVec3;
using OvGraphics::Testing::OvDefaultPlatformScope;
using OvGraphics::Testing::OvPlatform;

const unsigned cSize = 32;
const std::array<int, 4> cRed{255, 0, 0, 255};
const std::array<int, 4> cGreen{0, 255, 0, 255};

// Two overlapping flat decals facing a camera 5 units away on an EGL canvas, each textured
// with one solid colour through the default decal shader: red made first, green after it.
class OvDecalFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startFrontScene(cSize, 8));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }

  // A 2 x 2 decal at the origin facing +z, drawn in one colour, unmanaged.
  static OvFlatDecal* makeDecal(const std::array<int, 4>& color)
  {
    OvDecalParameters* parameters = OvDecalParameters::create();
    parameters->setNormal(OvVec3<double>(0, 0, 1));
    parameters->setDirection(OvVec3<double>(0, 1, 0));
    parameters->setSize(OvVec3<double>(2, 1, 2));
    OvFlatDecal* decal = OvFlatDecal::create(parameters, nullptr);
    parameters->destroy();
    // Fresh parameters name the default manager, so the decal has just joined it. Leaving it here
    // makes the test the one that ends the decal, and keeps the shared manager empty for other
    // tests.
    decal->setManaged(false);
    OvGraphics::OvTexture* texture =
        OvGraphics::Testing::solidTexture(static_cast<unsigned char>(color[0]), static_cast<unsigned char>(color[1]),
                                          static_cast<unsigned char>(color[2]));
    OvGraphics::OvTextureUnitState* state = OvGraphics::OvTextureUnitState::create();
    state->setTexture(texture);
    // The test gives up its own reference only after the state has been handed the texture; the
    // other way round the texture could end before anything else holds it.
    texture->removeReference();
    OvGraphics::OvShader* shader = decal->editShader();
    shader->insertTextureUnitState(state, 0);
    shader->setTexturingActivation(OvFoundation::eEnabled);
    // Lit by its emission alone: the texture's colour, at the material's opacity.
    shader->editMaterial()->setEmissiveRGB(OvFoundation::OvColor(1, 1, 1, 1));
    shader->editMaterial()->setDiffuseRGB(OvFoundation::OvColor(0, 0, 0, 1));
    shader->editMaterial()->setAmbientRGB(OvFoundation::OvColor(0, 0, 0, 1));
    return decal;
  }

  std::array<int, 4> centre() { return pixel(cSize / 2, cSize / 2); }
};

TEST_F(OvDecalFrameTest, TheNewerDecalCoversTheOlderWhateverThePushOrder)
{
  const struct
  {
    const char* name;
    bool newerFirstInTheGraph;
  } cases[] = {{"older pushed first", false}, {"newer pushed first", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvFlatDecal* older = makeDecal(cRed);
    // The stamps count milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    OvFlatDecal* newer = makeDecal(cGreen);
    // The premise of the case: with two equal stamps nothing would say which decal is newer, and
    // the colour read below would prove nothing.
    ASSERT_LT(older->getTimeStampedCommand().getTimeStamp().getTime(),
              newer->getTimeStampedCommand().getTimeStamp().getTime());
    ASSERT_TRUE(mScene->insertChild(c.newerFirstInTheGraph ? newer : older, ~0u));
    ASSERT_TRUE(mScene->insertChild(c.newerFirstInTheGraph ? older : newer, ~0u));
    mCanvas->render();
    mCanvas->render();
    EXPECT_EQ(centre(), cGreen);
    // Each decal is destroyed while it is still a child of the scene. The background seen at the
    // end of the round shows that both have left, so the next case starts from an empty scene.
    older->destroy();
    mCanvas->render();
    EXPECT_EQ(centre(), cGreen) << "the newer alone";
    newer->destroy();
    mCanvas->render();
    EXPECT_EQ(centre(), (std::array<int, 4>{0, 0, 255, 255})) << "nothing left but the background";
  }
}

} // namespace OvDecalFrameTestCases
