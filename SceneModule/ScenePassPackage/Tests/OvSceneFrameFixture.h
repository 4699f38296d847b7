#pragma once

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ResourcePackage/OvGeometry.h"
#include "ResourcePackage/Tests/OvQuadPrimitive.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ScenePassPackage/OvShapeNode.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include "ObjectPackage/Tests/OvReportCollector.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace OvScene {
namespace Testing {

// The red, green and blue of the canvas pixel over the floor point (x, y, 0), seen by a camera
// looking down -z whose orthographic frame is 8 units high and centred on the origin.
inline std::array<int, 3> orthographicFloorPixel(OvGraphics::OvCanvas& canvas, unsigned width, unsigned height,
                                                 double x, double y)
{
  const double halfWidth = 4.0 * double(width) / double(height);
  const int px = int(std::lround((x + halfWidth) / (2 * halfWidth) * width));
  const int py = int(std::lround((y + 4.0) / 8.0 * height));
  OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(canvas.getGraphicsDevice(), false);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFinish();
  unsigned char rgba[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(px, py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

// A frame drawn on an EGL canvas and read back, for the scene frame tests: the platform, the
// canvas, a report collector, and the scene node and camera a case makes. A case's SetUp
// starts the canvas first (under ASSERT_NO_FATAL_FAILURE), then builds its scene and shows
// its pass. TearDown ends the canvas with its views and their passes, then the scene.
class OvSceneFrameFixture : public ::testing::Test
{
protected:
  // An EGL canvas of size x size with the driver kept loaded to process end, and the
  // collector installed for at most `nbReports` reports.
  void startCanvas(unsigned size, unsigned nbReports) { startCanvas(size, size, nbReports); }
  // The same on a canvas of width x height. With `nbReports` 0 the collector stays out and
  // reports go to the handlers installed before.
  void startCanvas(unsigned width, unsigned height, unsigned nbReports)
  {
    mPlatform = std::make_unique<OvGraphics::Testing::OvDefaultPlatformScope>(OvGraphics::Testing::OvPlatform::eEGL);
    mCanvas = std::make_unique<OvGraphics::OvCanvas>(width, height);
    ASSERT_TRUE(mCanvas->initialize(OvGraphics::Testing::makeFormat(width, height), false));
    OvGraphics::Testing::OvOffScreenDevice::keepDriverLoaded();
    if (nbReports > 0)
      mReports.install(nbReports);
  }
  // The EGL platform alone, for a case whose devices its scene view makes: the driver kept
  // loaded to process end and the collector installed for at most `nbReports` reports.
  void startPlatform(unsigned nbReports)
  {
    mPlatform = std::make_unique<OvGraphics::Testing::OvDefaultPlatformScope>(OvGraphics::Testing::OvPlatform::eEGL);
    OvGraphics::Testing::OvOffScreenDevice::keepDriverLoaded();
    mReports.install(nbReports);
  }
  // The canvas of size x size (with the collector as startCanvas installs it) and a new
  // scene whose child 0 is the front camera (insertFrontCamera) or the top-down camera
  // (insertTopDownCamera).
  void startFrontScene(unsigned size, unsigned nbReports)
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(size, nbReports));
    mScene = OvSceneNode::create();
    ASSERT_NO_FATAL_FAILURE(insertFrontCamera(0));
  }
  void startTopDownScene(unsigned size, unsigned nbReports)
  {
    ASSERT_NO_FATAL_FAILURE(startCanvas(size, nbReports));
    mScene = OvSceneNode::create();
    ASSERT_NO_FATAL_FAILURE(insertTopDownCamera(0));
  }
  // A view on the canvas with `pass` as its main pass.
  void showPass(OvGraphics::OvGraphicsPass* pass)
  {
    OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
    view->setMainPass(pass, true);
    ASSERT_TRUE(mCanvas->insertGraphicsViewMultiPass(view, -1));
  }
  // A perspective camera (1 radian, planes 1 and 100) 5 units out on +z looking at the origin
  // over a blue background, inserted into the scene at `index`.
  void insertFrontCamera(unsigned index)
  {
    mCamera = OvCameraNode::create();
    mCamera->setPerspective(1.0, 1.0, 100.0);
    mCamera->setPosition(OvFoundation::OvVec3<double>(0.0, 0.0, 5.0));
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
    ASSERT_TRUE(mScene->insertChild(mCamera, index));
  }
  // An orthographic camera 8 units high (planes 1 and 30) 10 units out on +z, looking down on
  // the z = 0 floor over a blue background, inserted into the scene at `index`.
  void insertTopDownCamera(unsigned index)
  {
    mCamera = OvCameraNode::create();
    mCamera->setOrthographic(8.0, 1.0, 30.0);
    mCamera->setPosition(OvFoundation::OvVec3<double>(0, 0, 10));
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
    ASSERT_TRUE(mScene->insertChild(mCamera, index));
  }
  // A new scene of a red quad over the middle half of the frame (its child 0, given back in
  // `shape` when asked) and an orthographic camera 2 units high (planes -1 and 1) looking at
  // it over a blue background (its child 1).
  void makeRedQuadScene(OvShapeNode** shape = nullptr)
  {
    mScene = OvSceneNode::create();
    OvShapeNode* quad = OvShapeNode::create();
    if (shape != nullptr)
      *shape = quad;
    OvGraphics::OvGeometry* geometry = OvGraphics::OvGeometry::create();
    geometry->insertPrimitive(OvGraphics::Testing::makeQuad(-0.5f, 0.5f, -0.5f, 0.5f, {255, 0, 0, 255}), ~0u);
    quad->setGeometry(geometry);
    ASSERT_TRUE(mScene->insertChild(quad, 0));
    mCamera = OvCameraNode::create();
    mCamera->setOrthographic(2.0, -1.0, 1.0);
    mCamera->setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
    ASSERT_TRUE(mScene->insertChild(mCamera, 1));
  }
  // A camera pass of its own pipes drawing the whole scene through the camera, shown.
  void showCameraPass()
  {
    OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    pass->setRootNode(mScene);
    pass->setCameraNode(mCamera);
    showPass(pass);
  }
  void TearDown() override
  {
    mCanvas.reset();
    if (mScene != nullptr)
      mScene->destroy();
    mReports.uninstall();
    mPlatform.reset();
  }

  // The colour of one pixel of the canvas, (0, 0) at the bottom left.
  std::array<int, 4> pixel(int x, int y)
  {
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(mCanvas->getGraphicsDevice(), false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    unsigned char rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
  }

  std::unique_ptr<OvGraphics::Testing::OvDefaultPlatformScope> mPlatform;
  std::unique_ptr<OvGraphics::OvCanvas> mCanvas;
  OvFoundation::Testing::OvReportCollector mReports;
  OvSceneNode* mScene = nullptr;
  OvCameraNode* mCamera = nullptr;
};

// A scene of its own on a Size x Size canvas, seen from above by the top-down camera (its child
// 0) through a camera pass; a case's nodes join the scene.
template <unsigned Size> class OvTopDownSceneFrameTest : public OvSceneFrameFixture
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startTopDownScene(Size, 8));
    ASSERT_NO_FATAL_FAILURE(showCameraPass());
  }
  // Whether the floor point (x, 0, 0) shows full red.
  bool redAt(double x) { return orthographicFloorPixel(*mCanvas, Size, Size, x, 0.0)[0] == 255; }
};

} // namespace Testing
} // namespace OvScene
