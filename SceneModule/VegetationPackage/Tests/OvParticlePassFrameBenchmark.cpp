#include "VegetationPackage/OvFireParticleSystemNode.h"
#include "VegetationPackage/OvParticleConfigurator.h"
#include "VegetationPackage/OvParticlePass.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "SceneGraphPackage/OvSceneNode.h"
#include "ScenePassPackage/OvCameraNode.h"
#include "ScenePassPackage/OvCameraPass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

// A frame of 10 fire nodes (a row across the view, each updated to a full flame) on a
// 256 x 256 EGL canvas (llvmpipe) through a camera pass with a frame buffer of its own:
// with soft particles on (the particle pass at half size and the compose pass), against the
// same frame with them installed but off, where the main pass draws the nodes itself. Each
// frame is finished (glFinish); the particle pass must list the 10 nodes.

namespace {

using OvFoundation::OvVec3;

const unsigned cSize = 256;

struct OvFireFrame
{
  OvFireFrame()
  {
    OvGraphics::Testing::startBenchmarkLibrary();
    platform = std::make_unique<OvGraphics::Testing::OvDefaultPlatformScope>(OvGraphics::Testing::OvPlatform::eEGL);
    canvas = std::make_unique<OvGraphics::OvCanvas>(cSize, cSize);
    if (!canvas->initialize(OvGraphics::Testing::makeFormat(cSize, cSize), false))
      return;
    OvGraphics::Testing::OvOffScreenDevice::keepDriverLoaded();
    scene = OvScene::OvSceneNode::create();
    camera = OvScene::OvCameraNode::create();
    camera->setPerspective(1.0, 1.0, 100.0);
    camera->setPosition(OvVec3<double>(0.0, 2.0, 12.0));
    scene->insertChild(camera, 0);
    for (int i = 0; i < 10; ++i) {
      OvScene::OvFireParticleSystemNode* fire = OvScene::OvFireParticleSystemNode::create();
      fire->setEmitterCenter(OvVec3<double>(-4.5 + i, 0.0, 0.0));
      for (int step = 1; step <= 120; ++step)
        fire->update(step / 60.0);
      scene->insertChild(fire, unsigned(i + 1));
    }
    OvScene::OvCameraPass* main = OvScene::OvCameraPass::createCameraPass(
        camera, OvGraphics::OvBaseGraphicsPass::OvPassParameters(
                    OvGraphics::OvBaseGraphicsPass::mscMainCameraPassName, 0.0f, 0, 0, "Default", true, false, 1,
                    OvGraphics::OvPixelFormat::create("RGBA8"), OvGraphics::OvPixelFormat::create("D32"), nullptr, 0,
                    OvGraphics::OvBaseGraphicsPass::eDivisorPowerOfTwo));
    OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
    view->setMainPass(main, true);
    canvas->insertGraphicsViewMultiPass(view, -1);
    configurator.install(camera);
  }
  ~OvFireFrame()
  {
    configurator.uninstall();
    canvas.reset();
    if (scene != nullptr)
      scene->destroy();
    platform.reset();
  }
  void render()
  {
    canvas->render();
    OvGraphics::OvGraphicsDeviceManager::get()->setCurrent(canvas->getGraphicsDevice(), false);
    glFinish();
  }

  std::unique_ptr<OvGraphics::Testing::OvDefaultPlatformScope> platform;
  std::unique_ptr<OvGraphics::OvCanvas> canvas;
  OvScene::OvSceneNode* scene = nullptr;
  OvScene::OvCameraNode* camera = nullptr;
  OvScene::OvParticleConfigurator configurator;
};

void runFireFrame(benchmark::State& state, bool soft)
{
  OvFireFrame frame;
  if (frame.scene == nullptr || frame.configurator.editParticlePass() == nullptr) {
    state.SkipWithError("no EGL canvas");
    return;
  }
  // Every fire node is drawn through the particle pass's list when soft particles are on.
  if (frame.configurator.editParticlePass()->editParticleSystems().size() != 10) {
    state.SkipWithError("the particle pass does not list the 10 fire nodes");
    return;
  }
  frame.configurator.setEnabled(soft);
  frame.render();
  for (auto _ : state)
    frame.render();
}

void BM_FireFrameSoftParticlesOn(benchmark::State& state)
{
  runFireFrame(state, true);
}

void BM_FireFrameSoftParticlesOff(benchmark::State& state)
{
  runFireFrame(state, false);
}

} // namespace

BENCHMARK(BM_FireFrameSoftParticlesOn)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FireFrameSoftParticlesOff)->Unit(benchmark::kMillisecond)->MinTime(2.0);
