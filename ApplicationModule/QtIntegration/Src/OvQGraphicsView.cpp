/*
 * Draws a Qt graphics scene on top of an engine canvas by using an engine GL window as the view's
 * viewport. On each repaint the scene's background step renders the canvas, and Qt then paints the
 * scene items over it. Items and widgets added through the scene are also connected to the canvas
 * or GL viewport of the scene's first view. Input goes to the scene first; the scene records in
 * two static flags whether it accepted a mouse or key event, and the view copies that answer to
 * the original event. Touch is shared out separately between focused items, event filters and the
 * event provider.
 */
#include "QtIntegration/OvQGraphicsView.h"

#include "QtIntegration/OvQEmbeddableGLWindow.h"
#include "QtIntegration/OvQGLWindow.h"
#include "QtIntegration/OvQGraphicsViewItem.h"
#include "QtIntegration/OvQtMixRendering.h"

#include "QtIntegration/OvQEventProvider.h"

#include "GraphicsPackage/OvCanvas.h"
#include "GraphicsPackage/OvGraphicsDevice.h"
#include "GraphicsPackage/OvGraphicsDeviceFormat.h"
#include "GraphicsPackage/OvGraphicsDeviceManager.h"
#include "ViewPackage/OvGraphicsView.h"

#include <QGraphicsProxyWidget>
#include <QPaintEngine>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

using namespace OvGraphics;

namespace OvApplication {

// Written by OvQGraphicsScene::event and read then cleared by the view, both within one base class
// call and its return. Being static, they are shared by all views and scenes, so they hold only
// the latest answer.
bool OvQGraphicsView::sSceneMouseEventAccepted = false;
bool OvQGraphicsView::sSceneKeyEventAccepted = false;

OvQGraphicsView::OvQGraphicsView(QWidget* parent, QGLWidget* shareWidget, Qt::WindowFlags flags)
  : QGraphicsView(parent)
{
  // Keeps event() from offering events to the canvas's view items until the viewport is in place.
  setInteractive(false);
  setWindowFlags(flags);
  const QGLFormat defaults = QGLFormat::defaultFormat();
  // Negative buffer sizes are raised to 0 before the cast, since -1 as unsigned would become
  // 4294967295. Colour depth follows alpha: 32 bits with it, 24 without.
  const OvGraphicsDeviceFormat format(static_cast<unsigned>(width()), static_cast<unsigned>(height()),
                                      defaults.alpha() ? 32 : 24, defaults.alpha(),
                                      static_cast<unsigned>(std::max(defaults.depthBufferSize(), 0)),
                                      static_cast<unsigned>(std::max(defaults.stencilBufferSize(), 0)),
                                      defaults.doubleBuffer(), defaults.stereo(), 0, 0, 4294967296.0f, false);
  // The window is not task driven, so rendering follows the view's repaints. It reads the format
  // only during construction, which is why a local can be passed by address.
  mGLWindow = new OvQGLWindow(this, shareWidget, Qt::WindowFlags(), false, &format);
  setViewport(mGLWindow);
  // The canvas fills the whole background on each render, so partial updates of the viewport are
  // not used.
  setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  setResizeAnchor(QGraphicsView::AnchorViewCenter);
  setTransformationAnchor(QGraphicsView::AnchorViewCenter);
  viewport()->setAutoFillBackground(false);
  setInteractive(true);
}

OvQGraphicsView::~OvQGraphicsView() = default;

const OvCanvas* OvQGraphicsView::getCanvas() const
{
  return editCanvas();
}
OvCanvas* OvQGraphicsView::editCanvas() const
{
  return mGLWindow != nullptr ? mGLWindow->editCanvas() : nullptr;
}
unsigned OvQGraphicsView::getWidth() const
{
  return viewport() != nullptr ? unsigned(viewport()->width()) : 0u;
}
unsigned OvQGraphicsView::getHeight() const
{
  return viewport() != nullptr ? unsigned(viewport()->height()) : 0u;
}

void OvQGraphicsView::installEventFilter(QObject* filter)
{
  QGraphicsView::installEventFilter(filter);
  // The provider is kept apart from the other filters because viewportEvent calls it under a
  // different condition; both kinds are also installed as normal Qt filters.
  if (OvApplication::OvQEventProvider* provider = dynamic_cast<OvApplication::OvQEventProvider*>(filter))
    mEventProvider = provider;
  else
    mEventFilters.push_back(filter);
}

void OvQGraphicsView::removeEventFilter(QObject* filter)
{
  QGraphicsView::removeEventFilter(filter);
  const auto found = std::find_if(mEventFilters.begin(), mEventFilters.end(),
                                  [filter](const QPointer<QObject>& kept) { return kept == filter; });
  if (found != mEventFilters.end())
    mEventFilters.erase(found);
  if (filter == mEventProvider)
    mEventProvider = nullptr;
}

bool OvQGraphicsView::event(QEvent* event)
{
  const bool result = QGraphicsView::event(event);
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    // The base call has already passed the key to the scene, so the flag holds the scene's answer.
    // Clearing it stops a later key that never reaches the scene from inheriting it.
    event->setAccepted(sSceneKeyEventAccepted);
    sSceneKeyEventAccepted = false;
  }
  // Canvas views are asked in index order and the first to handle the event ends the search,
  // overriding the result of the base class.
  if (isInteractive())
    if (OvCanvas* canvas = editCanvas())
      for (unsigned i = 0; i < canvas->getNbGraphicsViews(); ++i)
        if (OvQGraphicsViewItem* item = dynamic_cast<OvQGraphicsViewItem*>(canvas->getGraphicsView(i)))
          if (item->handleEvent(event)) {
            event->accept();
            return true;
          }
  return result;
}

void OvQGraphicsView::wheelEvent(QWheelEvent* event)
{
  // Skips QGraphicsView's handler, so the wheel neither scrolls the view nor reaches the scene;
  // QWidget ignores the event and lets it pass to the parent.
  QWidget::wheelEvent(event);
}

void OvQGraphicsView::resizeEvent(QResizeEvent* event)
{
  const QSize size = event->size();
  if (scene() != nullptr)
    scene()->setSceneRect(0, 0, size.width(), size.height());
  // The scene counts logical pixels, the canvas the device pixels of the GL viewport.
  if (OvCanvas* canvas = editCanvas()) {
    // A resize to 800 by 600 at ratio 2 gives a scene of 800 by 600 and a canvas of 1600 by 1200.
    const qreal ratio = viewport() != nullptr ? viewport()->devicePixelRatioF() : devicePixelRatioF();
    canvas->setSize(static_cast<unsigned>(size.width() * ratio), static_cast<unsigned>(size.height() * ratio), false);
  }
  QGraphicsView::resizeEvent(event);
}

bool OvQGraphicsView::viewportEvent(QEvent* event)
{
  const bool result = QGraphicsView::viewportEvent(event);
  bool claimed = false;
  const QEvent::Type type = event->type();
  const bool touch = type == QEvent::TouchBegin || type == QEvent::TouchUpdate || type == QEvent::TouchEnd;
  if (touch) {
    // A view item that is both focused and visible claims the touch, and the loop stops at the
    // first one.
    if (OvCanvas* canvas = editCanvas())
      for (unsigned i = 0; i < canvas->getNbGraphicsViews() && !claimed; ++i)
        if (OvQGraphicsViewItem* item = dynamic_cast<OvQGraphicsViewItem*>(canvas->getGraphicsView(i)))
          claimed = item->hasFocus() && item->isVisible();
    // Failing that, a focused proxy claims it if its widget is visible and not transparent for
    // mouse events.
    if (scene() != nullptr)
      for (QGraphicsItem* item : scene()->items()) {
        if (claimed)
          break;
        if (!item->hasFocus() || !item->isWidget())
          continue;
        QGraphicsProxyWidget* proxy = dynamic_cast<QGraphicsProxyWidget*>(item);
        if (proxy != nullptr && proxy->widget() != nullptr)
          claimed = proxy->widget()->testAttribute(Qt::WA_WState_Visible) &&
                    !proxy->widget()->testAttribute(Qt::WA_TransparentForMouseEvents);
      }
  }
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick ||
      type == QEvent::MouseMove) {
    event->setAccepted(sSceneMouseEventAccepted);
    sSceneMouseEventAccepted = false;
  }
  // A move with no button held ends up ignored even when the scene accepted it.
  if (type == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
    event->ignore();
  if (touch) {
    // Stored filters are tried only when no focused item claimed the touch; the first to return
    // true claims it and stops the loop.
    if (claimed) {
      if (type == QEvent::TouchBegin)
        event->accept();
    } else
      for (const QPointer<QObject>& filter : mEventFilters)
        if (filter != nullptr && filter->eventFilter(this, event)) {
          claimed = true;
          break;
        }
    // Ownership is decided on TouchBegin alone and lasts for the sequence. If Begin is accepted
    // and claimed, the provider sees neither it nor the following Update and End; otherwise it
    // receives all of them.
    if (type == QEvent::TouchBegin && event->isAccepted() && claimed)
      mTouchOwned = true;
    if (!mTouchOwned && mEventProvider != nullptr)
      mEventProvider->eventFilter(this, event);
    // Cleared after the provider check above, so the End of an owned sequence is still kept from
    // the provider.
    if (type == QEvent::TouchEnd)
      mTouchOwned = false;
    if (mTouchOwned)
      event->accept();
  }
  return result;
}

OvQGraphicsScene::OvQGraphicsScene(QObject* parent)
  : QGraphicsScene(parent)
{
  // With no brush, the base drawBackground paints nothing over the rendered canvas.
  setBackgroundBrush(Qt::NoBrush);
}

namespace {

OvCanvas* firstViewCanvas(const QGraphicsScene& scene)
{
  // Only the first view counts; the result is null if the scene has no view or the first one is of
  // another class.
  const QList<QGraphicsView*> list = scene.views();
  if (list.isEmpty())
    return nullptr;
  OvQGraphicsView* view = dynamic_cast<OvQGraphicsView*>(list.first());
  return view != nullptr ? view->editCanvas() : nullptr;
}

} // namespace

void OvQGraphicsScene::addOvItem(OvQGraphicsViewItem* item)
{
  if (item == nullptr)
    return;
  // The canvas is found through the view, so the scene must already be attached to one for the
  // item to be inserted there.
  if (OvCanvas* canvas = firstViewCanvas(*this))
    if (OvGraphicsView* view = dynamic_cast<OvGraphicsView*>(item))
      canvas->insertGraphicsView(view, -1);
  addItem(item);
  // Lets the item follow the scene rectangle, which the view's resizeEvent sets; removeOvItem
  // undoes this connection.
  QObject::connect(this, &QGraphicsScene::sceneRectChanged, item, &OvQGraphicsViewItem::onSceneResized);
}

void OvQGraphicsScene::removeOvItem(OvQGraphicsViewItem* item)
{
  if (item == nullptr)
    return;
  if (OvCanvas* canvas = firstViewCanvas(*this))
    if (OvGraphicsView* view = dynamic_cast<OvGraphicsView*>(item))
      canvas->removeGraphicsView(*view, false);
  QObject::disconnect(this, &QGraphicsScene::sceneRectChanged, item, &OvQGraphicsViewItem::onSceneResized);
  removeItem(item);
}

QGraphicsProxyWidget* OvQGraphicsScene::addOvWidget(QWidget* widget)
{
  if (widget == nullptr)
    return nullptr;
  // A widget can have only one proxy, so an existing one is reused and told to accept touch.
  QGraphicsProxyWidget* proxy = widget->graphicsProxyWidget();
  if (proxy != nullptr) {
    proxy->setAcceptTouchEvents(true);
    addItem(proxy);
  } else {
    proxy = new OvQGraphicsProxyWidget;
    proxy->setWidget(widget);
    addItem(proxy);
  }
  if (OvIsEmbeddable* embeddable = dynamic_cast<OvIsEmbeddable*>(widget)) {
    const QList<QGraphicsView*> list = views();
    // The host is null when there is no view or its viewport is not a GL widget.
    QGLWidget* host = list.isEmpty() ? nullptr : dynamic_cast<QGLWidget*>(list.first()->viewport());
    embeddable->setEmbedded(host);
  }
  return proxy;
}

void OvQGraphicsScene::removeOvWidget(QWidget* widget)
{
  if (widget == nullptr)
    return;
  QGraphicsProxyWidget* proxy = widget->graphicsProxyWidget();
  if (proxy != nullptr) {
    removeItem(proxy);
    // Detaches the widget so the proxy no longer owns it and the caller can go on using it.
    proxy->setWidget(nullptr);
  }
  widget->hide();
  widget->show();
  if (OvIsEmbeddable* embeddable = dynamic_cast<OvIsEmbeddable*>(widget))
    embeddable->setEmbedded(nullptr);
}

bool OvQGraphicsScene::event(QEvent* event)
{
  const bool result = QGraphicsScene::event(event);
  switch (event->type()) {
  case QEvent::GraphicsSceneMouseMove:
  case QEvent::GraphicsSceneMousePress:
  case QEvent::GraphicsSceneMouseRelease:
  case QEvent::GraphicsSceneMouseDoubleClick:
    // Read after the base call, because delivery to the items settles whether the event is
    // accepted.
    OvQGraphicsView::sSceneMouseEventAccepted = event->isAccepted();
    break;
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
    OvQGraphicsView::sSceneKeyEventAccepted = event->isAccepted();
    break;
  default:
    break;
  }
  return result;
}

void OvQGraphicsScene::drawBackground(QPainter* painter, const QRectF& rect)
{
  painter->beginNativePainting();
  const QPaintEngine* engine = painter->paintEngine();
  // Other paint engines, such as those for printing or images, have no GL surface for the canvas;
  // the native painting bracket must still be closed before leaving.
  if (engine == nullptr || (engine->type() != QPaintEngine::OpenGL && engine->type() != QPaintEngine::OpenGL2)) {
    painter->endNativePainting();
    return;
  }
  OvCanvas* canvas = firstViewCanvas(*this);
  if (canvas != nullptr) {
    OvGraphicsDevice* device = canvas->getGraphicsDevice();
    // The canvas's device is made current before rendering, as another window's device may have
    // been used since the last repaint.
    if (device != nullptr && OvGraphicsDeviceManager::get() != nullptr)
      OvGraphicsDeviceManager::get()->setCurrent(device, false);
    beginMixOrvelinQtRendering();
    canvas->render();
    // Rendering can leave texturing, lighting or a shader program on, which would disturb what Qt
    // draws next in the same context.
    if (device != nullptr) {
      device->setTexturingEnabled(false);
      device->setLightingEnabled(false);
      device->editProgramSection().setEnabled(false);
    }
    endMixOrvelinQtRendering();
    OvApplication::Detail::finishMixedBackground(static_cast<int>(sceneRect().width()),
                                                 static_cast<int>(sceneRect().height()));
  }
  painter->endNativePainting();
  QGraphicsScene::drawBackground(painter, rect);
}

} // namespace OvApplication
