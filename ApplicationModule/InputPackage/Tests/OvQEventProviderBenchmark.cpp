// 100,000 Qt mouse moves delivered to a widget whose canvas provider routes them to the view
// under the pointer, against 100,000 direct handleEvent calls with the engine event the
// provider would build: on the canvas, whose scene-side handler picks the view as the
// provider does, and, as a floor, on the view itself.

#include "InputPackage/OvManipulator.h"
#include "InputPackage/OvManipulatorEventHandler.h"
#include "InputPackage/OvQEventCanvasProvider.h"
#include "QtIntegration/Tests/OvQtBenchmarkMain.h"

#include "GraphicsPackage/OvCanvas.h"
#include "ViewPackage/OvCanvasEventHandler.h"
#include "ViewPackage/OvGraphicsPass.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <memory>

namespace {

using namespace OvApplication;

// Measures what Qt delivery and view routing add to a mouse move by feeding the same run of
// positions in at three depths: the widget, the canvas and one view. Each benchmark builds its own
// two-view scene and reports moves as items, so the rates compare directly. The events end in a
// manipulator that only counts, which leaves the path to it as the main cost. Scene setup stays
// outside the timed loops; building the events is inside them.
const int cMoves = 100000;

// Counts the moves it takes.
class OvCountingManipulator : public OvManipulator
{
public:
  bool handleEvents() override
  {
    // The event type is not checked, so an enter event sent to a newly hovered view counts as
    // well.
    ++mCount;
    return true;
  }
  long mCount = 0;
};

struct OvBenchmarkScene
{
  OvBenchmarkScene()
    : canvas(200, 100)
  {
    for (int i = 0; i < 2; ++i) {
      OvGraphics::OvGraphicsViewMultiPass* view = OvGraphics::OvGraphicsViewMultiPass::create();
      // For i = 0 the view spans 0 to 0.5, the left 100 of the canvas's 200 pixels; i = 1 gives
      // the right half.
      view->setHorizontalAnchors(0.5 * i, 0.5 * (i + 1));
      OvGraphics::OvGraphicsPass* pass = OvGraphics::OvGraphicsPass::create();
      OvManipulatorEventHandler* handler = new OvManipulatorEventHandler;
      manipulators[i] = new OvCountingManipulator;
      handler->setManipulator(manipulators[i]);
      pass->setEventHandler(handler);
      view->setMainPass(pass, true);
      canvas.insertGraphicsViewMultiPass(view, -1);
      views[i] = view;
    }
    canvas.attachCanvasToViews(true);
  }
  ~OvBenchmarkScene()
  {
    // The destructor body runs before the members are destroyed, so the canvas still exists while
    // the manipulators go.
    for (OvManipulator* manipulator : manipulators)
      manipulator->destroy();
  }
  OvGraphics::OvCanvas canvas;
  OvGraphics::OvGraphicsViewMultiPass* views[2] = {nullptr, nullptr};
  OvCountingManipulator* manipulators[2] = {nullptr, nullptr};
};

void BM_QtMovesThroughTheCanvasProvider(benchmark::State& state)
{
  OvBenchmarkScene scene;
  QWidget widget;
  widget.resize(200, 100);
  // QApplication drops moves without a button for a widget that does not track the mouse; the
  // filter would see none.
  widget.setMouseTracking(true);
  OvQEventCanvasProvider provider;
  provider.setCanvas(&scene.canvas);
  widget.installEventFilter(&provider);
  for (auto _ : state) {
    for (int i = 0; i < cMoves; ++i) {
      // x cycles from 10 to 73: i = 63 gives 73, i = 64 gives 10 again. It stays below 100, so the
      // left view is the one under the pointer.
      const QPoint position(10 + (i & 63), 50);
      QMouseEvent move(QEvent::MouseMove, position, position, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(&widget, &move);
    }
  }
  widget.removeEventFilter(&provider);
  benchmark::DoNotOptimize(scene.manipulators[0]->mCount);
  // Five iterations report 500,000 items.
  state.SetItemsProcessed(int64_t(state.iterations()) * cMoves);
}
BENCHMARK(BM_QtMovesThroughTheCanvasProvider)->Unit(benchmark::kMillisecond);

// The reference: the canvas's handleEvent, routed by the scene library's canvas handler.
void BM_DirectCanvasHandleEvent(benchmark::State& state)
{
  OvBenchmarkScene scene;
  OvGraphics::OvCanvasEventHandler* handler = new OvGraphics::OvCanvasEventHandler;
  handler->setCanvas(&scene.canvas);
  scene.canvas.setEventHandler(handler);
  for (auto _ : state) {
    for (int i = 0; i < cMoves; ++i) {
      OvFoundation::OvInputEvent move;
      move.mType = OvFoundation::OvInputEvent::eEventMove;
      move.mX = 10 + (i & 63);
      move.mY = 50;
      scene.canvas.handleEvent(move);
    }
  }
  scene.canvas.setEventHandler(nullptr);
  benchmark::DoNotOptimize(scene.manipulators[0]->mCount);
  state.SetItemsProcessed(int64_t(state.iterations()) * cMoves);
}
BENCHMARK(BM_DirectCanvasHandleEvent)->Unit(benchmark::kMillisecond);

// The floor: the view's handleEvent called directly.
void BM_DirectViewHandleEvent(benchmark::State& state)
{
  OvBenchmarkScene scene;
  for (auto _ : state) {
    for (int i = 0; i < cMoves; ++i) {
      OvFoundation::OvInputEvent move;
      move.mType = OvFoundation::OvInputEvent::eEventMove;
      move.mX = 10 + (i & 63);
      move.mY = 50;
      // Index 0 is fixed because no x here leaves the left view; nothing is looked up.
      scene.views[0]->handleEvent(move);
    }
  }
  benchmark::DoNotOptimize(scene.manipulators[0]->mCount);
  state.SetItemsProcessed(int64_t(state.iterations()) * cMoves);
}
BENCHMARK(BM_DirectViewHandleEvent)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  // The widget needs a live QApplication, which the benchmark library's stock main does not
  // create.
  return OvApplication::Testing::runQtBenchmarks(argc, argv);
}
