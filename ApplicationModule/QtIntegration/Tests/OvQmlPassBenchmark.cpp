#include "QtIntegration/OvQmlPass.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

// Runs in the package's benchmark program, whose main body starts Qt and the engine. The
// passes need OpenGL contexts from Qt: run the program with QT_QPA_PLATFORM=xcb on an X server
// (Xvfb).
namespace {

using OvApplication::OvQmlPass;

const int cWidth = 1280;
const int cHeight = 720;

// A static document: 200 rounded, labelled tiles over a background, and one marker that the
// changing frames move.
const char* const cDocument =
    "import QtQuick 2.2\n"
    "Rectangle {\n"
    "  color: '#202020'\n"
    "  Repeater {\n"
    "    model: 200\n"
    "    Rectangle {\n"
    "      x: (index % 20) * 64; y: Math.floor(index / 20) * 72; width: 60; height: 68; radius: 6\n"
    "      color: Qt.rgba((index % 7) / 7, (index % 5) / 5, 0.5, 0.8)\n"
    "      Text { anchors.centerIn: parent; text: 'Tile ' + index; color: 'white' }\n"
    "    }\n"
    "  }\n"
    "  Rectangle { objectName: 'marker'; width: 100; height: 100; color: 'red' }\n"
    "}\n";

// The document in a file of its own, for the whole run.
QUrl documentUrl()
{
  static QTemporaryDir folder;
  static QUrl url;
  if (url.isEmpty()) {
    QFile file(folder.filePath("Tiles.qml"));
    if (file.open(QIODevice::WriteOnly))
      file.write(cDocument);
    url = QUrl::fromLocalFile(file.fileName());
  }
  return url;
}

bool hasOpenGL()
{
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

struct OvPassDestroyer
{
  void operator()(OvQmlPass* pass) const { pass->destroy(true); }
};

// A pass over a 1280 x 720 view showing the document, its first frame done; counts the
// renders of its Qt Quick window.
struct OvPassFixture
{
  OvPassFixture()
    : mPass(OvQmlPass::create())
  {
    mPass->adaptView(cWidth, cHeight, false, OvFoundation::OvRect<float>(0, 0, cWidth, cHeight), nullptr);
    mPass->setQml(documentUrl(), false);
    frame();
    frame();
    if (QQuickWindow* window = static_cast<QQuickWindow*>(mPass->getQuickWindow()))
      QObject::connect(window, &QQuickWindow::afterRendering, [this] { ++mRenders; });
    if (mPass->getQuickItem() != nullptr)
      mMarker = mPass->getQuickItem()->findChild<QQuickItem*>("marker");
  }
  ~OvPassFixture()
  {
    mPass->cleanupGraphicsRessources(false);
    mPass->cleanupModelRessources(false);
  }
  void frame()
  {
    mPass->preRender();
    mPass->doRender();
    mPass->postRender();
  }

  std::unique_ptr<OvQmlPass, OvPassDestroyer> mPass;
  QQuickItem* mMarker = nullptr;
  unsigned mRenders = 0;
};

void BM_QmlPassUnchangedFrame(benchmark::State& state)
{
  if (!hasOpenGL()) {
    state.SkipWithError("no OpenGL context: run on xcb under an X server");
    return;
  }
  OvPassFixture fixture;
  for (auto _ : state)
    fixture.frame();
  if (fixture.mRenders != 0)
    state.SkipWithError("an unchanged frame ran a Qt Quick render");
  state.counters["quick_renders"] = fixture.mRenders;
}
BENCHMARK(BM_QmlPassUnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_QmlPassChangingFrame(benchmark::State& state)
{
  if (!hasOpenGL()) {
    state.SkipWithError("no OpenGL context: run on xcb under an X server");
    return;
  }
  OvPassFixture fixture;
  if (fixture.mMarker == nullptr) {
    state.SkipWithError("the document did not load");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    fixture.mMarker->setX(++step % 1000);
    fixture.frame();
    // One pixel read back waits for the frame to be drawn.
    benchmark::DoNotOptimize(fixture.mPass->getPixelColor(nullptr, 0, 0));
  }
  if (fixture.mRenders != static_cast<unsigned>(state.iterations()))
    state.SkipWithError("not one Qt Quick render per changed frame");
  state.counters["quick_renders"] = fixture.mRenders;
}
BENCHMARK(BM_QmlPassChangingFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The reference: a bare render control drawing the same document into a framebuffer object.
void BM_BareRenderControlChangingFrame(benchmark::State& state)
{
  if (!hasOpenGL()) {
    state.SkipWithError("no OpenGL context: run on xcb under an X server");
    return;
  }
  QSurfaceFormat format;
  format.setAlphaBufferSize(8);
  format.setDepthBufferSize(16);
  format.setStencilBufferSize(8);
  QOpenGLContext context;
  context.setFormat(format);
  context.create();
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  QQmlEngine engine;
  // Deleted in Qt's order, with the context current: render control, window, framebuffer.
  std::unique_ptr<QQuickRenderControl> owner(new QQuickRenderControl);
  QQuickRenderControl& control = *owner;
  std::unique_ptr<QQuickWindow> windowOwner(new QQuickWindow(&control));
  QQuickWindow& window = *windowOwner;
  window.setColor(Qt::transparent);
  QQmlComponent component(&engine, documentUrl());
  QQuickItem* root = qobject_cast<QQuickItem*>(component.create());
  if (root == nullptr) {
    state.SkipWithError("the document did not load");
    return;
  }
  root->setParent(&window);
  root->setParentItem(window.contentItem());
  root->setSize(QSizeF(cWidth, cHeight));
  window.setGeometry(0, 0, cWidth, cHeight);
  QQuickItem* marker = root->findChild<QQuickItem*>("marker");
  context.makeCurrent(&surface);
  control.initialize(&context);
  std::unique_ptr<QOpenGLFramebufferObject> fboOwner(new QOpenGLFramebufferObject(
      QSize(cWidth, cHeight), QOpenGLFramebufferObject::CombinedDepthStencil, GL_TEXTURE_2D));
  QOpenGLFramebufferObject& fbo = *fboOwner;
  window.setRenderTarget(&fbo);
  QOpenGLFunctions* gl = context.functions();
  const auto render = [&] {
    context.makeCurrent(&surface);
    window.resetOpenGLState();
    control.polishItems();
    control.sync();
    control.render();
    gl->glFlush();
    fbo.bind();
    unsigned char pixel[4];
    gl->glReadPixels(0, cHeight - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    QOpenGLFramebufferObject::bindDefault();
    benchmark::DoNotOptimize(pixel);
    context.doneCurrent();
  };
  render();
  int step = 0;
  for (auto _ : state) {
    marker->setX(++step % 1000);
    render();
  }
  context.makeCurrent(&surface);
  owner.reset();
  windowOwner.reset();
  fboOwner.reset();
  context.doneCurrent();
}
BENCHMARK(BM_BareRenderControlChangingFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
