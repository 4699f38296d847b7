#include "QtIntegration/OvGraphicsDevice_qt5.h"
#include "QtIntegration/OvQOpenGLWindow.h"

#include "GraphicsPackage/OvCanvas.h"
#include "ObjectPackage/OvRCPointer.h"
#include "ViewPackage/OvGraphicsView.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QElapsedTimer>
#include <QWindow>

#include <cmath>
#include <memory>
#include <vector>

// Runs in the package's benchmark program, whose main body starts Qt and the engine. The
// windows need OpenGL contexts from Qt: run the program with QT_QPA_PLATFORM=xcb on an X
// server (Xvfb).
namespace {

using OvApplication::OvGraphicsDevice_qt5;
using OvApplication::OvQOpenGLWindow;
using OvGraphics::OvCanvas;
using OvGraphics::OvGraphicsDevicePImp;
using OvGraphics::OvGraphicsView;

const int cSide = 512;
const int cNbTriangles = 1000;

// 1,000 small triangles over the square [-1, 1] x [-1, 1], as x, y pairs.
std::vector<float> triangleVertices()
{
  std::vector<float> vertices;
  vertices.reserve(cNbTriangles * 6);
  for (int i = 0; i < cNbTriangles; ++i) {
    const float x = -1.0f + 2.0f * float(i % 40) / 40.0f;
    const float y = -1.0f + 2.0f * float(i / 40) / 25.0f;
    const float values[] = {x, y, x + 0.05f, y, x, y + 0.08f};
    vertices.insert(vertices.end(), values, values + 6);
  }
  return vertices;
}

// The GL calls of one frame's drawing, made by both windows: the triangles from a vertex buffer
// through attribute 0 (the fixed-function position), then glFinish.
class OvTriangleBatch
{
public:
  void draw()
  {
    ++mFrames;
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    if (!mBuffer.isCreated()) {
      const std::vector<float> vertices = triangleVertices();
      mBuffer.create();
      mBuffer.bind();
      mBuffer.allocate(vertices.data(), int(vertices.size() * sizeof(float)));
      mBuffer.release();
    }
    mBuffer.bind();
    gl->glEnableVertexAttribArray(0);
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl->glDrawArrays(GL_TRIANGLES, 0, cNbTriangles * 3);
    gl->glDisableVertexAttribArray(0);
    mBuffer.release();
  }
  void destroy() { mBuffer.destroy(); }
  unsigned mFrames = 0;

private:
  QOpenGLBuffer mBuffer{QOpenGLBuffer::VertexBuffer};
};

// The engine's view: the canvas clears it, then it draws the batch.
class OvTriangleView : public OvGraphicsView
{
public:
  void doRender() override { mBatch.draw(); }
  OvTriangleBatch mBatch;
};

// The reference: a bare QOpenGLWidget clearing and drawing the same batch in paintGL.
class OvBareWidget : public QOpenGLWidget
{
public:
  OvTriangleBatch mBatch;

protected:
  void paintGL() override
  {
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glViewport(0, 0, width(), height());
    gl->glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    mBatch.draw();
    gl->glFinish();
  }
};

// One frame: Qt is asked to repaint and its events run until the batch was drawn once more.
void paintOneFrame(QOpenGLWidget& widget, const OvTriangleBatch& batch)
{
  const unsigned before = batch.mFrames;
  widget.update();
  while (batch.mFrames == before)
    QCoreApplication::processEvents();
}

// Shows the widget and paints it until its frames are warm; false without an OpenGL context.
bool showWarm(QOpenGLWidget& widget)
{
  widget.resize(cSide, cSide);
  widget.show();
  QElapsedTimer waited;
  waited.start();
  while (widget.windowHandle() == nullptr || !widget.windowHandle()->isExposed()) {
    if (waited.elapsed() > 5000)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return widget.context() != nullptr && widget.context()->isValid();
}

void BM_OpenGLWindowFrame(benchmark::State& state)
{
  OvGraphics::OvGraphicsDevicePImp* before = OvGraphicsDevicePImp::getDefault();
  OvFoundation::OvRCPointer<OvGraphicsDevicePImp> previous(before);
  OvGraphicsDevicePImp::setDefault(new OvGraphicsDevice_qt5);
  {
    OvQOpenGLWindow window(nullptr, Qt::WindowFlags(), false);
    OvTriangleView* view = new OvTriangleView;
    view->setBackgroundColor(OvFoundation::OvColor(0.2f, 0.3f, 0.4f, 1.0f));
    window.editCanvas()->insertGraphicsView(view, -1);
    if (!showWarm(window) || window.editGraphicsDevice() == nullptr) {
      state.SkipWithError("no OpenGL context: run on xcb under an X server");
    } else {
      for (int i = 0; i < 10; ++i)
        paintOneFrame(window, view->mBatch);
      for (auto _ : state)
        paintOneFrame(window, view->mBatch);
    }
    window.makeCurrent();
    view->mBatch.destroy();
    window.doneCurrent();
  }
  OvGraphicsDevicePImp::setDefault(previous.editPointer());
  QCoreApplication::processEvents();
}
BENCHMARK(BM_OpenGLWindowFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_BareOpenGLWidgetFrame(benchmark::State& state)
{
  {
    OvBareWidget widget;
    if (!showWarm(widget)) {
      state.SkipWithError("no OpenGL context: run on xcb under an X server");
    } else {
      for (int i = 0; i < 10; ++i)
        paintOneFrame(widget, widget.mBatch);
      for (auto _ : state)
        paintOneFrame(widget, widget.mBatch);
    }
    widget.makeCurrent();
    widget.mBatch.destroy();
    widget.doneCurrent();
  }
  QCoreApplication::processEvents();
}
BENCHMARK(BM_BareOpenGLWidgetFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
