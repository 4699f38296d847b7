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
#include "ScenePassPackage/Tests/OvSceneCanvas.h"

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

struct OvFireFrame : OvScene::Testing::OvSceneCanvas
{
  OvFireFrame()
    : OvSceneCanvas(cSize, cSize)
  {
    if (canvas == nullptr)
      return;
    camera->setPerspective(1.0, 1.0, 100.0);
    camera->setPosition(OvVec3<double>(0.0, 2.0, 12.0));
    for (int i = 0; i < 10; ++i) {
      OvScene::OvFireParticleSystemNode* fire = OvScene::OvFireParticleSystemNode::create();
      fire->setEmitterCenter(OvVec3<double>(-4.5 + i, 0.0, 0.0));
      for (int step = 1; step <= 120; ++step)
        fire->update(step / 60.0);
      scene->insertChild(fire, unsigned(i + 1));
    }
    show(OvScene::OvCameraPass::createCameraPass(
        camera, OvGraphics::OvBaseGraphicsPass::OvPassParameters(
                    OvGraphics::OvBaseGraphicsPass::mscMainCameraPassName, 0.0f, 0, 0, "Default", true, false, 1,
                    OvGraphics::OvPixelFormat::create("RGBA8"), OvGraphics::OvPixelFormat::create("D32"), nullptr, 0,
                    OvGraphics::OvBaseGraphicsPass::eDivisorPowerOfTwo)));
    configurator.install(camera);
  }
  ~OvFireFrame() { configurator.uninstall(); }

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
  frame.frame();
  for (auto _ : state)
    frame.frame();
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
