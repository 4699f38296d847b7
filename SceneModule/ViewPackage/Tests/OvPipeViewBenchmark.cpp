// Frames of a 64 x 64 GLX window canvas under the X server (Xvfb in the test runs): a pipe
// view pushes its prologue and 2,000 shape commands into its pipe and flushes, against a
// plain graphics view that clears and sets its view on the device itself and renders the
// same commands one by one in doRender. Both views share one translucent quad's geometry;
// each frame swaps the window and ends with glFinish.

#include "GraphicsPackage/OvBlendFunction.h"
#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvShader.h"
#include "GraphicsPackage/Tests/OvBenchmarkLibrary.h"
#include "GraphicsPackage/Tests/OvGraphicsTestSupport.h"
#include "OvPipeDrawingSupport.h"
#include "ViewPackage/OvGraphicsPipeView.h"
#include "ViewPackage/OvGraphicsView.h"
#include "GraphicsPackage/OvProjection.h"
#include "ViewPackage/OvShapeCommand.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <vector>

using namespace OvGraphics;
using namespace OvGraphics::Testing;

namespace {

const unsigned cSize = 64;
const unsigned cNbCommands = 2000;

// A graphics view that draws its commands straight on the device.
class OvDirectView : public OvGraphicsView
{
public:
  static OvDirectView* create(const std::vector<OvShapeCommand>* commands)
  {
    OvDirectView* view = new OvDirectView;
    view->mCommands = commands;
    return view;
  }
  void doRender() override
  {
    OvGraphicsDevice& device = *editCanvas()->getGraphicsDevice();
    for (const OvShapeCommand& command : *mCommands)
      command.render(device);
  }

private:
  const std::vector<OvShapeCommand>* mCommands = nullptr;
};

// The window, its canvas and the commands; one view of each kind, only one inserted at a time.
struct OvWindowScene
{
  OvWindowScene()
  {
    startBenchmarkLibrary();
    if (!hasDisplay())
      return;
    mPlatform = std::make_unique<OvDefaultPlatformScope>(OvPlatform::eGLX);
    mDisplay = static_cast<Display*>(OvGraphicsDevice_glx::getDisplay());
    mWindow = XCreateSimpleWindow(mDisplay, RootWindow(mDisplay, DefaultScreen(mDisplay)), 0, 0, cSize, cSize, 0, 0, 0);
    XMapWindow(mDisplay, mWindow);
    XSync(mDisplay, False);
    mCanvas = std::make_unique<OvCanvas>(cSize, cSize, static_cast<uintptr_t>(mWindow));
    if (!mCanvas->initialize(makeFormat(cSize, cSize, 24, false, 24, 8, true), false)) {
      mCanvas.reset();
      return;
    }
    mShader = OvShader::create();
    mShader->addReference();
    mShader->enableBlendFunction();
    mShader->setBlendFunction(
        OvBlendFunction(OvBlendFunction::eSrcAlpha, OvBlendFunction::eInvSrcAlpha, OvBlendFunction::eAdd));
    mShader->disableDepthFunction();
    mGeometry = makeQuadGeometry(-0.5f, 0.5f, -0.5f, 0.5f, OvPixel{255, 0, 0, 8});
    mGeometry->addReference();
    mCommands.resize(cNbCommands);
    for (OvShapeCommand& command : mCommands) {
      command.setGeometry(mGeometry);
      command.setShader(mShader);
    }
  }
  bool ready() const { return mCanvas != nullptr; }

  std::unique_ptr<OvDefaultPlatformScope> mPlatform;
  Display* mDisplay = nullptr;
  Window mWindow = 0;
  std::unique_ptr<OvCanvas> mCanvas;
  OvShader* mShader = nullptr;
  OvGeometry* mGeometry = nullptr;
  std::vector<OvShapeCommand> mCommands;
};

OvWindowScene& scene()
{
  static OvWindowScene* sScene = new OvWindowScene;
  return *sScene;
}

void prepareView(OvGraphicsView& view)
{
  view.setBackgroundColor(OvFoundation::OvColor(0, 0, 1, 1));
  view.editProjection().setOrthographicFrustum(-1, 1, -1, 1, -1, 1);
}

void runFrames(benchmark::State& state, OvWindowScene& s, OvGraphicsView* view)
{
  s.mCanvas->insertGraphicsView(view, -1);
  for (auto _ : state) {
    s.mCanvas->render();
    glFinish();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * cNbCommands);
  s.mCanvas->removeGraphicsView(*view, true);
}

void BM_PlainGraphicsViewFrame(benchmark::State& state)
{
  OvWindowScene& s = scene();
  if (!s.ready()) {
    state.SkipWithError("no X server or no GLX device");
    return;
  }
  OvDirectView* view = OvDirectView::create(&s.mCommands);
  prepareView(*view);
  runFrames(state, s, view);
}
BENCHMARK(BM_PlainGraphicsViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PipeViewFrame(benchmark::State& state)
{
  OvWindowScene& s = scene();
  if (!s.ready()) {
    state.SkipWithError("no X server or no GLX device");
    return;
  }
  OvGraphicsPipeView* view = OvGraphicsPipeView::create(eOwnPipe);
  prepareView(*view);
  for (OvShapeCommand& command : s.mCommands)
    view->insertPreGraphicsCommand(&command, -1);
  runFrames(state, s, view);
}
BENCHMARK(BM_PipeViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
