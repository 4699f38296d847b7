#pragma once

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <epoxy/gl.h>

#include <memory>

namespace OvScene {
namespace Testing {

// A scene with its camera on an offscreen EGL canvas of its own, for the frame benchmarks.
// `canvas` is null when no EGL canvas can be made here. A pass shown on the canvas draws the
// scene; `frame` renders it, makes the canvas's device current again and waits for the frame,
// so that what was drawn can be read back.
struct OvSceneCanvas
{
  OvSceneCanvas(unsigned width, unsigned height)
  {
    OvGraphics::Testing::startBenchmarkLibrary();
    platform = std::make_unique<OvGraphics::Testing::OvDefaultPlatformScope>(OvGraphics::Testing::OvPlatform::eEGL);
    canvas = std::make_unique<OvGraphics::OvCanvas>(width, height);
    if (!canvas->initialize(OvGraphics::Testing::makeFormat(width, height), false)) {
      canvas.reset();
      return;
    }
    OvGraphics::Testing::OvOffScreenDevice::keepDriverLoaded();
    scene = OvSceneNode::create();
    camera = OvCameraNode::create();
    scene->insertChild(camera, 0);
  }
  ~OvSceneCanvas()
  {
    canvas.reset();
    if (scene != nullptr)
      scene->destroy();
    platform.reset();
  }
  OvSceneCanvas(const OvSceneCanvas&) = delete;
  OvSceneCanvas& operator=(const OvSceneCanvas&) = delete;

  // The pass as the main pass of the canvas's one view.
  void show(OvGraphics::OvGraphicsPass* pass)
  {
    OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
    view->setMainPass(pass, true);
    canvas->insertGraphicsViewMultiPass(view, -1);
  }
  // A camera pass of its own pipes over the whole scene, through its camera.
  void showThroughTheCamera()
  {
    OvCameraPass* pass = OvCameraPass::create(OvGraphics::eOwnPipe, OvGraphics::eOwnPipe);
    pass->setRootNode(scene);
    pass->setCameraNode(camera);
    show(pass);
  }
  void frame()
  {
    canvas->render();
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(canvas->getGraphicsDevice(), false);
    glFinish();
  }

  std::unique_ptr<OvGraphics::Testing::OvDefaultPlatformScope> platform;
  std::unique_ptr<OvGraphics::OvCanvas> canvas;
  OvSceneNode* scene = nullptr;
  OvCameraNode* camera = nullptr;
};

} // namespace Testing
} // namespace OvScene
