// Frames of 100,000 shape commands on a 64 x 64 off-screen EGL canvas of Mesa: every command
// is pushed into a graphics pipe under the sort path of one sorting unit and the pipe is
// flushed, against the same primitives drawn straight on the device (the geometry rendered
// once per command, and the commands rendered one by one without a pipe). All commands share
// one small triangle's geometry and the default shader; each frame ends with glFinish so that
// the figure includes the device's work.

#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "OvPipeDrawingSupport.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSorter.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

const unsigned cSize = 64;
const unsigned cNbCommands = 100000;

// The device, the shared geometry and the commands of every benchmark of the program.
struct OvBenchScene
{
  OvBenchScene()
  {
    startBenchmarkLibrary();
    mDevice = std::make_unique<OvClipSpaceDevice>(cSize);
    if (mDevice->get() == nullptr)
      return;
    mGeometry = makeQuadGeometry(-1.0f, -0.97f, -1.0f, -0.97f, OvPixel{255, 0, 0, 255});
    mGeometry->addReference();
    mCommands.resize(cNbCommands);
    for (OvShapeCommand& command : mCommands)
      command.setGeometry(mGeometry);
  }
  OvGraphicsDevice* device() const { return mDevice->get(); }

  std::unique_ptr<OvClipSpaceDevice> mDevice;
  OvGeometry* mGeometry = nullptr;
  std::vector<OvShapeCommand> mCommands;
};

OvBenchScene& scene()
{
  static OvBenchScene* sScene = new OvBenchScene;
  return *sScene;
}

void BM_PipeFrame(benchmark::State& state, OvSorter::OvFixedSortingUnit unit)
{
  OvBenchScene& s = scene();
  if (s.device() == nullptr) {
    state.SkipWithError("no off-screen device");
    return;
  }
  const OvFoundation::OvRCPointer<OvSortPath> path = OvSorter::getSortPath(unit);
  for (OvShapeCommand& command : s.mCommands)
    command.setSortPath(path);
  OvGraphicsPipe* pipe = OvGraphicsPipeManager::get()->createGraphicsPipe(s.device());
  pipe->addReference();
  for (auto _ : state) {
    for (const OvShapeCommand& command : s.mCommands)
      pipe->push(&command);
    pipe->flush();
    glFinish();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * cNbCommands);
  OvGraphicsPipeManager::get()->destroyGraphicsPipe(*pipe);
}

void BM_DirectGeometryFrame(benchmark::State& state)
{
  OvBenchScene& s = scene();
  if (s.device() == nullptr) {
    state.SkipWithError("no off-screen device");
    return;
  }
  // The shader once, as the shapes set it; then every primitive straight on the device.
  OvShader::getDefault()->render(*s.device());
  for (auto _ : state) {
    for (unsigned i = 0; i < cNbCommands; ++i)
      s.mGeometry->render(*s.device());
    glFinish();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * cNbCommands);
}
BENCHMARK(BM_DirectGeometryFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DirectCommandFrame(benchmark::State& state)
{
  OvBenchScene& s = scene();
  if (s.device() == nullptr) {
    state.SkipWithError("no off-screen device");
    return;
  }
  for (auto _ : state) {
    for (const OvShapeCommand& command : s.mCommands)
      command.render(*s.device());
    glFinish();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * cNbCommands);
}
BENCHMARK(BM_DirectCommandFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_CAPTURE(BM_PipeFrame, Direct, OvSorter::eDirect)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PipeFrame, Retained, OvSorter::eRetained)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PipeFrame, FrontToBack, OvSorter::eFrontToBack)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PipeFrame, MetaProgramSorted, OvSorter::eMetaProgramSorted)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PipeFrame, StateSorted, OvSorter::eStateSorted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PipeFrame, ShaderSorted, OvSorter::eShaderSorted)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PipeFrame, ShadowUnit, OvSorter::eShadowUnit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PipeFrame, BackToFront, OvSorter::eBackToFront)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PipeFrame, PolygonBackToFront, OvSorter::ePolygonBackToFront)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PipeFrame, 2DOverlayUnit, OvSorter::e2DOverlayUnit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PipeFrame, DefaultOpaqueUnit, OvSorter::eDefaultOpaqueUnit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
