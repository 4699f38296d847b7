/*
 * Lets an OpenGL widget either render in its own GL window or be drawn inside a host GL widget,
 * and switches between the two at run time. Standalone, a timer triggers updateGL on the inner
 * window. Embedded, the stacked layout shows a dummy widget whose paintEvent places the first view
 * and calls renderGL inside the host's painting, while an event filter keeps the canvas at the
 * host's pixel size. setEmbedded drives both transitions, and leaving a host replaces the inner
 * window, carrying its first view over. Both modes reach the scene through getCanvas, so mGLWindow
 * must point to a live window.
 */
#include "QtIntegration/OvQEmbeddableGLWindow.h"

#include "QtIntegration/OvQGLWindow.h"
#include "QtIntegration/OvQtMixRendering.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "SystemPackage/OvMainTaskManager.h"
#include "ViewPackage/OvGraphicsViewMultiPass.h"

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTimerEvent>

#include <algorithm>

using namespace OvGraphics;

namespace OvApplication {

// Converts a position between screen and host coordinates, in the direction mEmbedded selects, so
// callers must update that flag first.
OvFoundation::OvVec2<int> OvIsEmbeddable::adaptPosition(const OvFoundation::OvRect<int>& own,
                                                        const OvFoundation::OvRect<int>& host) const
{
  if (!mEmbedded)
    return OvFoundation::OvVec2<int>(own.getOrigin().x + host.getOrigin().x, own.getOrigin().y + host.getOrigin().y);
  // The offset is clamped to keep the widget inside the host: with own x 1200 and width 200, host
  // x 300 and width 800, dx is 900 and the result is 600. A widget wider than its host gets a
  // negative x, because the upper bound is applied last.
  const int dx = own.getOrigin().x - host.getOrigin().x;
  const int dy = own.getOrigin().y - host.getOrigin().y;
  return OvFoundation::OvVec2<int>(std::min(std::max(dx, 0), host.getWidth() - own.getWidth()),
                                   std::min(std::max(dy, 0), host.getHeight() - own.getHeight()));
}

// Shown while embedded: paints the window's canvas through the host's context at its place.
class OvQEmbeddedDummyWidget : public QWidget
{
public:
  explicit OvQEmbeddedDummyWidget(OvQEmbeddableGLWindow* window)
    : QWidget(window)
    , mWindow(window)
  {
  }

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter painter(this);
    OvCanvas* canvas = mWindow->getCanvas();
    if (canvas == nullptr || canvas->getNbGraphicsViewsMultiPass() == 0)
      return;
    // Raw GL calls have to sit between beginNativePainting and endNativePainting, so that QPainter
    // can flush its work first and restore its own state afterwards. The mix calls nest inside
    // that pair.
    painter.beginNativePainting();
    // The widget's lower-left corner in the host's bottom-up device pixels, which the canvas
    // counts; Qt's painter counts logical pixels.
    const qreal ratio = devicePixelRatioF();
    // For a plain translation the inverse holds the negated widget offset, hence the sign changes
    // below.
    const QTransform inverse = painter.deviceTransform().inverted();
    const int x = static_cast<int>(-inverse.dx() * ratio);
    const int pixelHeight = static_cast<int>(height() * ratio);
    // The canvas has the host's height, so this flips the axis: at ratio 1, a canvas 600 high with
    // a widget 200 high at top offset 100 gives y = 600 - 100 - 200 = 300.
    const int y = static_cast<int>(canvas->getHeight()) - static_cast<int>(-inverse.dy() * ratio) - pixelHeight;
    canvas->getGraphicsViewMultiPass(0)->setGeometryPixels(x, y, static_cast<int>(width() * ratio), pixelHeight, false);
    beginMixOrvelinQtRendering();
    mWindow->renderGL();
    if (OvGraphicsDevice* device = canvas->getGraphicsDevice()) {
      device->setTexturingEnabled(false);
      device->setLightingEnabled(false);
      device->editProgramSection().setEnabled(false);
    }
    endMixOrvelinQtRendering();
    painter.endNativePainting();
  }

private:
  OvQEmbeddableGLWindow* mWindow;
};

// Follows the host widget's size while embedded.
class OvQEmbeddedHostFilter : public QObject
{
public:
  explicit OvQEmbeddedHostFilter(OvQEmbeddableGLWindow* window)
    : QObject(window)
    , mWindow(window)
  {
  }

  bool eventFilter(QObject* object, QEvent* event) override
  {
    if (event->type() == QEvent::Resize && object->inherits("QGLWidget"))
      if (OvCanvas* canvas = mWindow->getCanvas()) {
        const QSize size = static_cast<QResizeEvent*>(event)->size();
        const qreal ratio = static_cast<QWidget*>(object)->devicePixelRatioF();
        canvas->setSize(static_cast<unsigned>(size.width() * ratio), static_cast<unsigned>(size.height() * ratio),
                        false);
      }
    // Returning false lets the host handle its own resize event as well.
    return false;
  }

private:
  OvQEmbeddableGLWindow* mWindow;
};

namespace {

OvFoundation::OvRect<int> globalRectangle(const QWidget& widget)
{
  const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
  return OvFoundation::OvRect<int>(origin.x(), origin.y(), widget.width(), widget.height());
}

} // namespace

OvQEmbeddableGLWindow::OvQEmbeddableGLWindow(QWidget* parent, QGLWidget* shareWidget, Qt::WindowFlags flags)
  : QWidget(parent, flags)
  , mShareWidget(shareWidget)
{
  initialize(shareWidget);
}

// Puts the window's own device back on the canvas while the inner window still exists; QWidget's
// destructor deletes the child widgets after this body.
OvQEmbeddableGLWindow::~OvQEmbeddableGLWindow()
{
  if (mOwnDevice != nullptr)
    installContext(mOwnDevice);
}

OvCanvas* OvQEmbeddableGLWindow::getCanvas() const
{
  return mGLWindow != nullptr ? mGLWindow->editCanvas() : nullptr;
}

OvQGLWindow* OvQEmbeddableGLWindow::createGLWindow()
{
  // A replacement window may be created long after construction, so the share widget is passed on
  // only while mLiveShare is still set.
  QGLWidget* share = mLiveShare != nullptr ? mShareWidget : nullptr;
  OvQGLWindow* window = new OvQGLWindow(this, share, Qt::WindowFlags(), true, nullptr);
  // The window renders on this widget's timer, not on the engine tick: its paintGL renders.
  window->setAlwaysRepaint(true);
  if (OvCanvas* canvas = window->editCanvas()) {
    OvFoundation::OvMainTaskManager::get().removeTask(canvas->editRendererTask(),
                                                      OvFoundation::OvCompositeTask::eActionAnyTime);
    canvas->setName("Embedded");
  }
  window->setAttribute(Qt::WA_AcceptTouchEvents);
  return window;
}

// The share pointers must be set before createGLWindow reads them. Insertion order matters too:
// the dummy widget takes layout index 0 and the GL window index 1, which setEmbedded relies on.
void OvQEmbeddableGLWindow::initialize(QGLWidget* share)
{
  mShareWidget = share;
  mLiveShare = share;
  mLayout = new QStackedLayout(this);
  mGLWindow = createGLWindow();
  mOwnDevice = mGLWindow->editGraphicsDevice();
  mDummyWidget = new OvQEmbeddedDummyWidget(this);
  mEventFilter = new OvQEmbeddedHostFilter(this);
  mDummyWidget->setAttribute(Qt::WA_AcceptTouchEvents);
  mLayout->addWidget(mDummyWidget);
  mLayout->addWidget(mGLWindow);
  mLayout->setCurrentIndex(1);
  mTimerId = startTimer(33, Qt::CoarseTimer);
}

void OvQEmbeddableGLWindow::startRepaintTimer()
{
  // A rate of 0 leaves repainting off. The interval is an integer division, so 60 gives 16 ms and
  // rates above 1000 give 0, which Qt fires as often as the event loop allows. mTimerId is
  // overwritten here, so callers kill the old timer first.
  if (mFramerate != 0)
    mTimerId = startTimer(static_cast<int>(1000 / mFramerate), Qt::CoarseTimer);
}

void OvQEmbeddableGLWindow::setFramerate(unsigned fps)
{
  if (fps == mFramerate)
    return;
  mFramerate = fps;
  if (mTimerId != 0) {
    killTimer(mTimerId);
    mTimerId = 0;
  }
  // A timer started while embedded ticks without repainting, since timerEvent checks isEmbedded;
  // setEmbedded kills it at the next change of host.
  startRepaintTimer();
}

void OvQEmbeddableGLWindow::timerEvent(QTimerEvent* event)
{
  if (event->timerId() != mTimerId || mGLWindow == nullptr)
    return;
  if (!isEmbedded())
    mGLWindow->updateGL();
}

void OvQEmbeddableGLWindow::renderGL()
{
  // The device switch waits for the first render after embedding, when the host's context is the
  // current one. installContext clears the flag, so this happens once per embedding; without a
  // device manager it stays pending for the next paint.
  if (mInstallCurrentDevice && OvGraphicsDeviceManager::get() != nullptr)
    installContext(OvGraphicsDeviceManager::get()->editCurrent());
  if (OvCanvas* canvas = getCanvas())
    canvas->render();
}

void OvQEmbeddableGLWindow::touchEvent(QTouchEvent*) {}

void OvQEmbeddableGLWindow::installContext(OvGraphicsDevice* device)
{
  if (OvCanvas* canvas = getCanvas())
    canvas->setGraphicsDevice(device);
  mInstallCurrentDevice = false;
}

void OvQEmbeddableGLWindow::recreateGLWidget()
{
  // Besides restoring the old canvas's device, this cancels a switch still pending from a host
  // that was left before it painted, so the new canvas keeps its own device.
  installContext(mOwnDevice);
  OvQGLWindow* previous = mGLWindow;
  OvQGLWindow* next = createGLWindow();
  if (previous != nullptr && previous->editCanvas() != nullptr && next->editCanvas() != nullptr &&
      previous->editCanvas()->getNbGraphicsViewsMultiPass() > 0) {
    // The view is detached before its old window is deleted, so the scene survives the
    // replacement. Just the view at index 0 is moved.
    OvGraphicsViewMultiPass* view = previous->editCanvas()->removeGraphicsViewMultiPass(0u, false);
    if (view != nullptr)
      next->editCanvas()->insertGraphicsViewMultiPass(view, -1);
  }
  // Removing the old window before adding the new one keeps the GL window at layout index 1.
  // mGLWindow is redirected before the delete so that getCanvas does not reach a destroyed window.
  mLayout->removeWidget(previous);
  mLayout->addWidget(next);
  mGLWindow = next;
  delete previous;
  mOwnDevice = next->editGraphicsDevice();
}

void OvQEmbeddableGLWindow::setEmbedded(QGLWidget* host)
{
  OvIsEmbeddable::setEmbedded(host);
  // A host deleted meanwhile is left as it is: there is nothing to unhook or to measure, and a
  // new widget at its address is another host.
  const bool hostGone = mHostWidget != nullptr && mLiveHost == nullptr;
  // Setting the same live host again, or null when there is no host, ends here without touching
  // the layout or the timer.
  if (host == mHostWidget && !hostGone)
    return;
  // Position and size are taken before the layout changes and resizes below; adaptPosition needs
  // the old values at the end.
  const OvFoundation::OvRect<int> own(pos().x(), pos().y(), width(), height());
  OvFoundation::OvRect<int> hostRectangle(0, 0, 0, 0);
  const bool embeddedBefore = mHostWidget != nullptr;
  // When leaving a live host, its screen origin is what turns the local position back into a
  // screen one: (40, 20) inside a host at (300, 200) becomes (340, 220). If the host is gone and
  // no new one is given, the rectangle stays zero and the position is unchanged.
  if (mHostWidget != nullptr && !hostGone) {
    mHostWidget->removeEventFilter(mEventFilter);
    hostRectangle = globalRectangle(*mHostWidget);
  } else if (host != nullptr)
    hostRectangle = globalRectangle(*host);
  mHostWidget = host;
  mLiveHost = host;

  OvCanvas* canvas = getCanvas();
  if (host != nullptr) {
    if (mTimerId != 0)
      killTimer(mTimerId);
    mTimerId = 0;
    mLayout->setCurrentIndex(0);
    if (canvas != nullptr) {
      // Saved on the first embedding only; moving directly from one host to another would
      // otherwise record the value already forced to false. Swapping and making the context
      // current are left to the host while embedded.
      if (!embeddedBefore) {
        mSavedAutoSwap = canvas->editRendererTask().isAutoSwapEnabled();
        canvas->editRendererTask().setAutoSwapEnabled(false);
        canvas->editRendererTask().setAutoMakeCurrentEnabled(false);
      }
      host->installEventFilter(mEventFilter);
      canvas->setSize(static_cast<unsigned>(host->width() * host->devicePixelRatioF()),
                      static_cast<unsigned>(host->height() * host->devicePixelRatioF()), false);
      // A host of the engine's own window type may draw into a frame buffer of its own, so this
      // canvas is directed to the same output.
      if (OvQGLWindow* glHost = dynamic_cast<OvQGLWindow*>(host))
        if (glHost->editCanvas() != nullptr)
          canvas->setOutputFrameBuffer(glHost->editCanvas()->editOutputFrameBuffer());
    } else
      host->installEventFilter(mEventFilter);
    mInstallCurrentDevice = true;
  } else {
    recreateGLWidget();
    mLayout->setCurrentIndex(1);
    // recreateGLWidget has replaced the window, so the canvas pointer fetched earlier is stale and
    // must be read again.
    canvas = getCanvas();
    if (canvas != nullptr) {
      if (mSavedAutoSwap)
        canvas->editRendererTask().setAutoSwapEnabled(true);
      // While embedded, paintEvent gave the view a fixed pixel rectangle within the host; ratios
      // make it fill the new canvas again.
      if (canvas->getNbGraphicsViewsMultiPass() > 0)
        canvas->getGraphicsViewMultiPass(0)->setGeometryRatio(0.0, 0.0, 1.0, 1.0, false);
    }
    // Qt ignores a resize to the current size, so the height grows by one pixel and returns,
    // forcing the layout to size the new window. The dummy widget is no longer the current page
    // and keeps its size, so the second call restores the original height.
    resize(mDummyWidget->width(), mDummyWidget->height() + 1);
    resize(mDummyWidget->size());
    if (mTimerId != 0)
      killTimer(mTimerId);
    mTimerId = 0;
    startRepaintTimer();
  }
  const OvFoundation::OvVec2<int> corner = adaptPosition(own, hostRectangle);
  move(corner.x, corner.y);
}

} // namespace OvApplication
