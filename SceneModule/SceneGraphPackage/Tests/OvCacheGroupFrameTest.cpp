#include "SceneGraphPackage/OvCacheGroupNode.h"

#include "GraphicsPackage/OvShader.h"
#include "ResourcePackage/OvCacheDataLoaderItem.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/OvObjectResourceCacheData.h"
#include "ResourcePackage/OvResourceManager.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ScenePassPackage/Tests/OvSceneFrameFixture.h"

#include "ObjectPackage/OvSaveAttribute.h"
#include "ObjectPackage/OvURL.h"
#include "ObjectPackage/Tests/OvTemporaryFolder.h"
#include "StreamPackage/OvIOManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Compiled together with the other tests of the program: its names stay its own.
namespace OvCacheGroupFrameTestCases {

using namespace OvScene;
using OvFoundation::OvVec3;

const int cSize = 32;
typedef std::array<int, 4> OvRGBA;
const OvRGBA cBackground{0, 0, 255, 255};
const OvRGBA cRed{255, 0, 0, 255};

// A scene holding the cache group of a file of the test's folder, seen by the front camera
// (5 units out on +z) through a camera pass on an EGL canvas; the file holds a red square of
// side 2 about the origin.
class OvCacheGroupFrameTest : public OvScene::Testing::OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    mManager = OvGraphics::OvResourceManager::get();
    ASSERT_NE(mManager, nullptr);
    ASSERT_TRUE(mManager->threadsEnabled());
    ASSERT_NO_FATAL_FAILURE(mFolder.create("ov-cache-group-frame-"));
    ASSERT_NO_FATAL_FAILURE(startFrontScene(cSize, 8));
    OvShapeNode* square = OvShapeNode::create();
    OvGraphics::OvShader* shader = OvGraphics::OvShader::create();
    shader->disableDepthFunction();
    square->setShader(shader);
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-1.0f, 1.0f, -1.0f, 1.0f, {255, 0, 0, 255}), ~0u);
    square->setGeometry(geometry);
    mURL.fromLocalPath((mFolder.getPath() / "square.k3a").string());
    ASSERT_TRUE(OvFoundation::OvIOManager::get().saveObject(mURL, square, OvFoundation::OvSaveAttribute::null()));
    square->destroy();
    mNode = OvCacheGroupNode::create(mURL);
    ASSERT_NE(mNode, nullptr);
    ASSERT_TRUE(mScene->insertChild(mNode, 1));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  void TearDown() override
  {
    mManager->wait();
    OvSceneFrameFixture::TearDown();
    mFolder.remove();
  }
  // Frames, with the manager's update between them, until the centre shows `wanted` or 20
  // seconds have gone; the centre of the last frame.
  OvRGBA drawUntil(const OvRGBA& wanted)
  {
    const int interval = mManager->getUpdateInterval();
    mManager->setUpdateInterval(0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    OvRGBA centre;
    do {
      mCanvas->render();
      mManager->editTask().update();
      centre = pixel(cSize / 2, cSize / 2);
      if (centre == wanted)
        break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
    mManager->setUpdateInterval(interval);
    return centre;
  }

  OvGraphics::OvResourceManager* mManager = nullptr;
  OvFoundation::Testing::OvTemporaryFolder mFolder;
  OvFoundation::OvURL mURL;
  OvCacheGroupNode* mNode = nullptr;
};

TEST_F(OvCacheGroupFrameTest, TheViewLoadsTheContentItSeesAndDrawsItAgainAfterAnUnload)
{
  mCanvas->render();
  EXPECT_EQ(pixel(cSize / 2, cSize / 2), cBackground) << "nothing is loaded before the first frame";
  EXPECT_EQ(drawUntil(cRed), cRed) << "the frames ask for the file and draw what it holds";
  ASSERT_EQ(mNode->getNbChildren(), 1u);
  EXPECT_EQ(pixel(1, 1), cBackground);
  const OvVec3<double> loadedCentre = mNode->getBound().getCenter();

  mNode->unload();
  EXPECT_EQ(mNode->getNbChildren(), 0u);
  mCanvas->render();
  EXPECT_EQ(pixel(cSize / 2, cSize / 2), cBackground) << "an unloaded group draws nothing";
  EXPECT_EQ(mNode->getBound().getCenter(), loadedCentre) << "and keeps its bound";

  EXPECT_EQ(drawUntil(cRed), cRed) << "seen again, it loads again";
  EXPECT_EQ(mNode->getNbChildren(), 1u);
  EXPECT_EQ(mReports.take(), std::vector<std::string>());
}

} // namespace OvCacheGroupFrameTestCases
