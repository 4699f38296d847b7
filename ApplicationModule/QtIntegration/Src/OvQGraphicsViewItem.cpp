/*
 * Places rendered views as rectangle items in a Qt graphics scene and lets the user drag them
 * while Alt enables moving. Areas are exchanged in whole pixels with the origin at the bottom
 * left, while Qt's y axis points down, so the base item flips y on both reading and writing. Hover
 * and key handlers switch a shared movable flag, which dragging and highlighting test through one
 * check. The scene and 2D shape variants clamp an area, then give it to both the Qt item and the
 * engine view. A proxy widget forwards touch events to the widget it embeds.
 */
#include "QtIntegration/OvQGraphicsViewItem.h"
#include "ObjectPackage/OvClassRegistration.h"

#include "QtIntegration/OvQEmbeddableGLWindow.h"

#include "GraphicsPackage/OvProjection.h"
#include "GraphicsPackage/OvViewpoint.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTouchEvent>

using namespace OvGraphics;

namespace OvApplication {

const QColor OvQGraphicsViewItem::cDefaultHighlightBrushColor(200, 214, 251, 128);
const QColor OvQGraphicsViewItem::cDefaultHighlightPenColor(183, 202, 245, 255);

OvQGraphicsViewItem::OvQGraphicsViewItem()
  : QObject()
  , QGraphicsRectItem()
  , mHighlightPen(cDefaultHighlightPenColor)
  , mHighlightBrush(cDefaultHighlightBrushColor)
{
  setAcceptDrops(false);
  // Without hover events the enter and leave handlers, which switch the highlight, would not be
  // called by Qt.
  setAcceptHoverEvents(true);
  setAcceptedMouseButtons(Qt::LeftButton);
  // canMove() reads the movable flag back, so clearing it on an item also stops the dragging done
  // here.
  setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsFocusable);
  setPen(Qt::NoPen);
  setBrush(Qt::NoBrush);
}

// Gives an empty rectangle at the origin while the item is in no scene, since the flip needs the
// scene's height.
OvFoundation::OvRect<int> OvQGraphicsViewItem::getAbsoluteArea() const
{
  const QGraphicsScene* owner = scene();
  if (owner == nullptr)
    return OvFoundation::OvRect<int>(0, 0, 0, 0);
  const QRectF sceneRect = owner->sceneRect();
  const QRectF r = mapRectToScene(rect());
  // In a scene 600 high, a rectangle at Qt y 100 with height 200 gets the bottom-up y 600 - 100 -
  // 200 = 300.
  return OvFoundation::OvRect<int>(static_cast<int>(r.x()), static_cast<int>(sceneRect.height() - r.y() - r.height()),
                                   static_cast<int>(r.width()), static_cast<int>(r.height()));
}

void OvQGraphicsViewItem::setAbsoluteArea(const OvFoundation::OvRect<int>& area)
{
  const QGraphicsScene* owner = scene();
  if (owner == nullptr)
    return;
  const double sceneHeight = owner->sceneRect().height();
  const double width = area.getWidth();
  const double height = area.getHeight();
  // The inverse flip: y 300 with height 200 in a scene 600 high returns to Qt y 100. Only the
  // item's rectangle changes, not its position.
  setRect(mapRectFromScene(area.getOrigin().x, sceneHeight - area.getOrigin().y - height, width, height));
}

// Moves the origin and keeps the size; without a scene the area comes back unchanged.
OvFoundation::OvRect<int> OvQGraphicsViewItem::constrainAbsoluteArea(const OvFoundation::OvRect<int>& area) const
{
  const QGraphicsScene* owner = scene();
  if (owner == nullptr)
    return area;
  const QRectF sceneRect = owner->sceneRect();
  const int maxX = static_cast<int>(sceneRect.width() - area.getWidth());
  const int maxY = static_cast<int>(sceneRect.height() - area.getHeight());
  // In a scene 800 wide, an area 200 wide has maxX 600: an x of 700 becomes 600 and an x of -50
  // becomes 0.
  const int x = std::min(std::max(area.getOrigin().x, 0), maxX);
  const int y = std::min(std::max(area.getOrigin().y, 0), maxY);
  return OvFoundation::OvRect<int>(x, y, area.getWidth(), area.getHeight());
}

bool OvQGraphicsViewItem::handleEvent(QEvent* event)
{
  if (!QGraphicsItem::isEnabled())
    return false;
  if (event->type() == QEvent::KeyPress)
    keyPressEvent(static_cast<QKeyEvent*>(event));
  else if (event->type() == QEvent::KeyRelease)
    keyReleaseEvent(static_cast<QKeyEvent*>(event));
  // False is returned even for a key that was handled, so the result doesn't tell the caller
  // whether the item used the event.
  return false;
}

void OvQGraphicsViewItem::onSceneResized(const QRectF&)
{
  setAbsoluteArea(getAbsoluteArea());
}

bool OvQGraphicsViewItem::canMove() const
{
  return QGraphicsItem::isEnabled() && mMovableMode && (flags() & QGraphicsItem::ItemIsMovable);
}

// The event may be null, as keyPressEvent() passes it; then the flag is left as it was and Qt's
// base handler is skipped.
void OvQGraphicsViewItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
  if (event != nullptr && (event->modifiers() & Qt::AltModifier))
    mMovableMode = true;
  if (canMove()) {
    setPen(mHighlightPen);
    setBrush(mHighlightBrush);
    if (event != nullptr)
      QGraphicsRectItem::hoverEnterEvent(event);
  }
}

void OvQGraphicsViewItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
  if (canMove() && event != nullptr)
    QGraphicsRectItem::hoverMoveEvent(event);
}

void OvQGraphicsViewItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
  // Tested before the flag is cleared below, because canMove() depends on that flag.
  if (canMove()) {
    setPen(Qt::NoPen);
    setBrush(Qt::NoBrush);
    mMovableMode = false;
    if (event != nullptr)
      QGraphicsRectItem::hoverLeaveEvent(event);
  }
}

void OvQGraphicsViewItem::keyPressEvent(QKeyEvent* event)
{
  if (QGraphicsItem::isEnabled() && isUnderMouse() && (event->modifiers() & Qt::AltModifier)) {
    hoverEnterEvent(nullptr);
    mMovableMode = true;
  }
}

void OvQGraphicsViewItem::keyReleaseEvent(QKeyEvent* event)
{
  // Releasing any key while Alt is not held ends the movable mode, even when the cursor is
  // elsewhere.
  if (QGraphicsItem::isEnabled() && !(event->modifiers() & Qt::AltModifier)) {
    // Must come before the flag is cleared: otherwise canMove() would fail and the highlight would
    // stay.
    hoverLeaveEvent(nullptr);
    mMovableMode = false;
  }
}

void OvQGraphicsViewItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
  if (!canMove() || !(event->buttons() & Qt::LeftButton))
    return;
  // Both points are in item coordinates, which stay fixed during the drag because only the
  // rectangle is changed.
  const QPointF d = event->pos() - event->lastPos();
  OvFoundation::OvRect<int> area = getAbsoluteArea();
  // The vertical step is negated for the bottom-up area: a drag of (5, 10) takes the origin (100,
  // 300) to (105, 290).
  area.setOrigin(OvFoundation::OvVec2<int>(area.getOrigin().x + static_cast<int>(d.x()),
                                           area.getOrigin().y + static_cast<int>(-d.y())));
  setAbsoluteArea(area);
}

OvQGraphicsSceneViewItem::OvQGraphicsSceneViewItem(OvPipeSharingPolicy scenePipeSharingPolicy,
                                                   OvPipeSharingPolicy graphicsPipeSharingPolicy)
  : OvScene::OvSceneView(scenePipeSharingPolicy, graphicsPipeSharingPolicy)
  , OvQGraphicsViewItem()
{
}

OvFoundation::OvRect<int> OvQGraphicsSceneViewItem::getAbsoluteArea() const
{
  return OvGraphicsView::getAbsoluteArea();
}

void OvQGraphicsSceneViewItem::setAbsoluteArea(const OvFoundation::OvRect<int>& area)
{
  // Clamped once so that the item and the view hold the same area. Without a scene, the item
  // ignores the call but the view still takes the area.
  const OvFoundation::OvRect<int> kept = constrainAbsoluteArea(area);
  OvQGraphicsViewItem::setAbsoluteArea(kept);
  OvGraphicsView::setAbsoluteArea(kept);
}

OvQGraphicsSceneViewItem* OvQGraphicsSceneViewItem::cast(OvFoundation::OvObject* object)
{
  // The type test guards the static_cast below, which checks nothing itself; a null object or an
  // unset type gives null.
  if (object == nullptr || msType == nullptr || !object->getObjectType().isA(*msType))
    return nullptr;
  return static_cast<OvQGraphicsSceneViewItem*>(object);
}

OV_CLASS_DEFINITION(OvQGraphicsSceneViewItem, "OvQGraphicsSceneViewItem", OvScene::OvSceneView, 0) {}

OvQGraphicsShape2DViewItem::OvQGraphicsShape2DViewItem()
  : OvQGraphicsViewItem()
  , OvShape2DView()
{
  // Identity matrices here and below leave coordinates untransformed by viewpoint and projection.
  editViewpoint().setMatrix(OvFoundation::OvMat4<double>::cIdentity);
  editProjection().setMatrix(OvFoundation::OvMat4<double>::cIdentity);
  setClearOrder(0);
}

OvFoundation::OvRect<int> OvQGraphicsShape2DViewItem::getAbsoluteArea() const
{
  return OvGraphicsView::getAbsoluteArea();
}

void OvQGraphicsShape2DViewItem::setAbsoluteArea(const OvFoundation::OvRect<int>& area)
{
  const OvFoundation::OvRect<int> kept = constrainAbsoluteArea(area);
  OvQGraphicsViewItem::setAbsoluteArea(kept);
  OvGraphicsView::setAbsoluteArea(kept);
}

OvQGraphicsProxyWidget::OvQGraphicsProxyWidget()
  : QGraphicsProxyWidget(nullptr, Qt::WindowFlags())
{
  // Qt delivers touch events only to items that ask for them, and sceneEvent() relies on receiving
  // them.
  setAcceptTouchEvents(true);
}

bool OvQGraphicsProxyWidget::sceneEvent(QEvent* event)
{
  switch (event->type()) {
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TouchEnd:
    if (OvQEmbeddableGLWindow* embeddable = dynamic_cast<OvQEmbeddableGLWindow*>(widget()))
      embeddable->touchEvent(static_cast<QTouchEvent*>(event));
    else if (QWidget* proxied = widget())
      QCoreApplication::sendEvent(proxied, event);
    // Touch events count as handled whatever the widget did with them, even with no widget set; Qt
    // sends the later updates only when the touch begin was handled.
    return true;
  default:
    return QGraphicsWidget::sceneEvent(event);
  }
}

OvQGraphicsItemIntersected* OvQGraphicsItemIntersected::cast(OvFoundation::OvObject* object)
{
  if (object == nullptr || msType == nullptr || !object->getObjectType().isA(*msType))
    return nullptr;
  return static_cast<OvQGraphicsItemIntersected*>(object);
}

OV_CLASS_DEFINITION(OvQGraphicsItemIntersected, "OvQGraphicsItemIntersected", OvIntersected, 0) {}

} // namespace OvApplication
