// Frames of a multipass view on a 1920 x 1080 off-screen EGL canvas of Mesa: five passes (four
// intermediate ones into the view's pooled frame buffers, each published for the next, and the
// last into the canvas) against the same view with its main pass alone. Each pass clears its
// colour and depth; the frame ends with glFinish so that the figure is the device's work.

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "GraphicsObjectPackage/OvPixelFormat.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

const unsigned cWidth = 1920;
const unsigned cHeight = 1080;

OvGraphicsPass* makePass(const std::string& name, float priority)
{
  OvGraphicsPass* pass = OvGraphicsPass::create();
  pass->configurePass(OvBaseGraphicsPass::OvPassParameters(
      name, priority, 0, 0, "Default", false, false, 1, OvPixelFormat::create("R8G8B8A8"), OvPixelFormat::create("D32"),
      nullptr, 0, OvBaseGraphicsPass::eDivisorPowerOfTwo));
  pass->setBackgroundColor(OvFoundation::OvColor(priority / 8.0f, 0.5f, 0.25f, 1.0f));
  return pass;
}

void renderFrames(benchmark::State& state, unsigned nbPasses)
{
  OvGraphics::Testing::startBenchmarkLibrary();
  OvDefaultPlatformScope platform(OvPlatform::eEGL);
  std::unique_ptr<OvCanvas> canvas = std::make_unique<OvCanvas>(cWidth, cHeight);
  if (!canvas->initialize(makeFormat(cWidth, cHeight), false)) {
    state.SkipWithError("no off-screen device");
    return;
  }
  OvOffScreenDevice::keepDriverLoaded();
  OvGraphicsViewMultiPass* view = OvGraphicsViewMultiPass::create();
  view->setMainPass(makePass("Main", -4.0f), true);
  for (unsigned i = 1; i < nbPasses; ++i)
    view->addPass(makePass("Pass" + std::to_string(i), float(i)));
  canvas->insertGraphicsViewMultiPass(view, -1);
  canvas->render();
  glFinish();
  for (auto _ : state) {
    canvas->render();
    glFinish();
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  canvas.reset();
}

void BM_MultiPassViewFivePasses(benchmark::State& state)
{
  renderFrames(state, 5);
}
BENCHMARK(BM_MultiPassViewFivePasses)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MultiPassViewMainPassOnly(benchmark::State& state)
{
  renderFrames(state, 1);
}
BENCHMARK(BM_MultiPassViewMainPassOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
