// 1,000,000 commands a round through a graphics pipe on a 64 x 64 off-screen EGL canvas of
// Mesa, with the pipe editor attached (its two stages counting every command, a frame record
// at every device command) against the same pipe without it, in one run. A round is 100
// frames of one device command and 9,999 shape commands under "Retained", each frame flushed;
// the shapes draw one small quad ("Drawn") or only set their state ("Empty", where the pipe's
// own work dominates). Each round ends with glFinish. Compare with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.

#include "ToolsPackage/OvQGraphicsPipeEditor.h"

#include "SystemPackage/OvModuleManager.h"
#include "ViewPackage/OvDeviceCommand.h"
#include "ViewPackage/OvGraphicsPipe.h"
#include "ViewPackage/OvGraphicsPipeManager.h"
#include "ViewPackage/OvShapeCommand.h"
#include "ViewPackage/OvSorter.h"
#include "ViewPackage/Tests/OvPipeDrawingSupport.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <QApplication>

#include <memory>
#include <vector>

namespace {

using namespace OvGraphics;

const unsigned cCanvasSize = 64;
const unsigned cNbFrames = 100;
const unsigned cNbShapesPerFrame = 9999;

// Qt, the engine, the device and the commands, made once for the program (the program's main
// may have made Qt and started the engine already; the engine's start nests).
struct OvPipeEditorBenchScene
{
  OvPipeEditorBenchScene()
  {
    if (QCoreApplication::instance() == nullptr) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
      mApplication = std::make_unique<QApplication>(mArgc, mArgv);
    }
    OvFoundation::Engine::initialize();
    mDevice = std::make_unique<Testing::OvClipSpaceDevice>(cCanvasSize);
    if (mDevice->get() == nullptr)
      return;
    mGeometry = Testing::makeQuadGeometry(-1.0f, -0.97f, -1.0f, -0.97f, Testing::OvPixel{255, 0, 0, 255});
    mGeometry->addReference();
    mDeviceCommand.setSortPath(OvSorter::getSortPath(OvSorter::eDirect));
    mShapes.resize(cNbShapesPerFrame);
    for (OvShapeCommand& shape : mShapes)
      shape.setSortPath(OvSorter::getSortPath(OvSorter::eRetained));
  }
  void setDrawn(bool drawn)
  {
    for (OvShapeCommand& shape : mShapes)
      shape.setGeometry(drawn ? mGeometry : nullptr);
  }

  int mArgc = 1;
  char mName[16] = "pipe-editor";
  char* mArgv[2] = {mName, nullptr};
  std::unique_ptr<QApplication> mApplication;
  std::unique_ptr<Testing::OvClipSpaceDevice> mDevice;
  OvGeometry* mGeometry = nullptr;
  OvDeviceCommand mDeviceCommand;
  std::vector<OvShapeCommand> mShapes;
};

OvPipeEditorBenchScene& benchScene()
{
  static OvPipeEditorBenchScene* sScene = new OvPipeEditorBenchScene;
  return *sScene;
}

void BM_PipeCommands(benchmark::State& state, bool withEditor, bool drawn)
{
  OvPipeEditorBenchScene& scene = benchScene();
  if (scene.mDevice->get() == nullptr) {
    state.SkipWithError("no off-screen device");
    return;
  }
  scene.setDrawn(drawn);
  OvGraphicsPipe* pipe = OvGraphicsPipeManager::get()->createGraphicsPipe(scene.mDevice->get());
  pipe->addReference();
  std::unique_ptr<OvApplication::OvQGraphicsPipeEditor> editor;
  if (withEditor) {
    editor = std::make_unique<OvApplication::OvQGraphicsPipeEditor>();
    if (editor->getGraphicsPipe() != pipe)
      state.SkipWithError("the editor did not attach to the pipe");
  }
  for (auto _ : state) {
    for (unsigned frame = 0; frame < cNbFrames; ++frame) {
      pipe->push(&scene.mDeviceCommand);
      for (const OvShapeCommand& shape : scene.mShapes)
        pipe->push(&shape);
      pipe->flush();
    }
    glFinish();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * cNbFrames * (cNbShapesPerFrame + 1));
  editor.reset();
  OvGraphicsPipeManager::get()->destroyGraphicsPipe(*pipe);
}

BENCHMARK_CAPTURE(BM_PipeCommands, EmptyPipeAlone, false, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PipeCommands, EmptyPipeWithEditor, true, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PipeCommands, DrawnPipeAlone, false, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PipeCommands, DrawnPipeWithEditor, true, true)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
