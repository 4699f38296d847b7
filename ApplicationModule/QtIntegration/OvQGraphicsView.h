#pragma once

#include "OvApplicationExport.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>

#include <vector>

class QGLWidget;

namespace OvApplication {
class OvQEventProvider;
}

namespace OvGraphics {
class OvCanvas;
} // namespace OvGraphics

namespace OvApplication {

class OvQGLWindow;
class OvQGraphicsViewItem;

// A graphics view drawn on a Qt-driven GL widget window: the canvas of that window is the
// background of the scene (OvQGraphicsScene) and Qt's items are painted over it. Resizes go
// to the scene rectangle and the canvas. It settles which events the Qt content takes: keys
// and mouse events stay unaccepted unless a scene item accepted them, hovering always reaches
// the engine, the wheel never scrolls, and a touch sequence claimed by Qt content is kept
// from the engine's input provider. GUI thread only.
class OV_APPLICATION_API OvQGraphicsView : public QGraphicsView
{
public:
  explicit OvQGraphicsView(QWidget* parent = nullptr, QGLWidget* shareWidget = nullptr,
                           Qt::WindowFlags flags = Qt::WindowFlags());
  ~OvQGraphicsView() override;

  // The GL window's canvas; null without one.
  const OvGraphics::OvCanvas* getCanvas() const;
  OvGraphics::OvCanvas* editCanvas() const;
  OvQGLWindow* editGLWindow() const { return mGLWindow; }
  // The viewport's size; 0 without a viewport.
  unsigned getWidth() const;
  unsigned getHeight() const;

  // An OvQEventProvider becomes the engine's input provider; other filters are kept in order
  // and offered the touch sequences no Qt content claimed.
  virtual void installEventFilter(QObject* filter);
  virtual void removeEventFilter(QObject* filter);

  // The scene's verdict on the last mouse or key event it received, carried to the view's
  // handling of the same event and cleared there.
  static bool sSceneMouseEventAccepted;
  static bool sSceneKeyEventAccepted;

protected:
  bool event(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;

private:
  // Guarded: a filter deleted without being removed simply drops out, as it does from Qt's
  // own filter list.
  QPointer<QObject> mEventProvider;
  bool mTouchOwned = false;
  std::vector<QPointer<QObject>> mEventFilters;
  OvQGLWindow* mGLWindow = nullptr;
};

// A graphics scene whose background is the canvas of its first view (an OvQGraphicsView),
// rendered when the painter is an OpenGL one. It adds engine view items (their views join
// that canvas) and widgets (embeddable ones are embedded in the view's viewport).
class OV_APPLICATION_API OvQGraphicsScene : public QGraphicsScene
{
public:
  explicit OvQGraphicsScene(QObject* parent = nullptr);

  void addOvItem(OvQGraphicsViewItem* item);
  void removeOvItem(OvQGraphicsViewItem* item);
  // The proxy showing the widget (not owned by the caller: the scene holds it); null for null.
  QGraphicsProxyWidget* addOvWidget(QWidget* widget);
  // The widget becomes a window of its own again; the proxy is not deleted.
  void removeOvWidget(QWidget* widget);

protected:
  bool event(QEvent* event) override;
  void drawBackground(QPainter* painter, const QRectF& rect) override;
};

} // namespace OvApplication

// Also known by the qualified names the library used before.
namespace OvGraphics {
using OvApplication::OvQGraphicsScene;
using OvApplication::OvQGraphicsView;
} // namespace OvGraphics
