#include "QGraphEditor/OvQGraphEditorView.h"

#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEdge.h"
#include "QGraphEditor/OvQGraphNode.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace OvApplication;

namespace {

// Nodes keep their drawings in Qt's pixmap cache. At Qt's default of 10 MB a view showing a
// few hundred nodes evicts drawings it shows in the same frame and draws those nodes again on
// every repaint; 64 MB holds a screen of overlapping nodes several times over.
constexpr int cPixmapCacheKilobytes = 64 * 1024;

} // namespace

OvQGraphEditorView::OvQGraphEditorView(QWidget* parent)
  : QGraphicsView(parent)
  , mGraph(nullptr)
  , mContextMenu(new QMenu(this))
  , mCurrentEdge(nullptr)
  , mPressedItem(nullptr)
  , mEdgeLeftItsSource(false)
  , mPanning(false)
{
  mContextMenu->hide();
  if (QPixmapCache::cacheLimit() < cPixmapCacheKilobytes)
    QPixmapCache::setCacheLimit(cPixmapCacheKilobytes);
  resize(20000, 20000);
  mGraph = new OvQGraph(this);
  mGraph->setItemIndexMethod(QGraphicsScene::NoIndex);
  mGraph->setSceneRect(0, 0, 20000, 20000);
  setScene(mGraph);
  setCacheMode(CacheBackground);
  setViewportUpdateMode(BoundingRectViewportUpdate);
  setRenderHint(QPainter::Antialiasing, true);
  setTransformationAnchor(AnchorUnderMouse);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scale(1.0, 1.0);
  mContextMenu->hide();
}

OvQGraphEditorView::~OvQGraphEditorView()
{
  delete mContextMenu;
}

OvQGraph* OvQGraphEditorView::getGraph()
{
  return mGraph;
}

OvQGraphNode* OvQGraphEditorView::createNode(const QPoint& globalPos, const QVariant& data)
{
  if (mGraph == nullptr)
    return nullptr;
  OvQGraphNode* node = mGraph->createNode(toLocalScenePos(globalPos));
  node->setData(data);
  emit nodeCreated(node);
  return node;
}

void OvQGraphEditorView::insertNode(OvQGraphNode* node, const QPoint& globalPos, const QVariant& data)
{
  if (mGraph == nullptr || node == nullptr)
    return;
  mGraph->insertNode(node, toLocalScenePos(globalPos));
  node->setData(data);
}

OvQGraphEdge* OvQGraphEditorView::createEdge(OvQGraphNode* source, OvQGraphNode* target, const QVariant& data)
{
  if (mGraph == nullptr)
    return nullptr;
  OvQGraphEdge* edge = mGraph->createEdge(source, target);
  if (edge == nullptr)
    return nullptr;
  edge->setData(data);
  emit edgeCreated(edge);
  return edge;
}

QPointF OvQGraphEditorView::toLocalScenePos(const QPoint& globalPos)
{
  return mapToScene(mapFromGlobal(globalPos));
}

QPoint OvQGraphEditorView::fromLocalScenePos(const QPointF& scenePos)
{
  return mapToGlobal(mapFromScene(scenePos));
}

void OvQGraphEditorView::forgetRemovedItems()
{
  // The client may remove items from the graph while a gesture goes on: news from the server
  // arrive through the event loop while the right button is held or the menu shows. The edge
  // being drawn and the pressed item, once gone, were used after their deletion.
  if (mGraph == nullptr)
    return;
  if (mCurrentEdge != nullptr && !mGraph->getAllEdges().contains(mCurrentEdge))
    mCurrentEdge = nullptr;
  if (mPressedItem != nullptr && !mGraph->items().contains(mPressedItem))
    mPressedItem = nullptr;
}

void OvQGraphEditorView::endLostGestures(Qt::MouseButtons held)
{
  // The release that ends a gesture may go elsewhere: a dialog that opens meanwhile (a message
  // from the server, a save question) takes it. Once its button is no longer held, the view
  // went on panning at every move of the pointer, or drew the rubber-band edge along with it,
  // and the next right press left that edge behind in the graph.
  if (mPanning && !(held & Qt::LeftButton)) {
    mPanning = false;
    setCursor(Qt::ArrowCursor);
  }
  if (mCurrentEdge != nullptr && !(held & Qt::RightButton)) {
    if (mGraph != nullptr)
      mGraph->removeEdge(mCurrentEdge);
    mCurrentEdge = nullptr;
    mPressedItem = nullptr;
  }
}

void OvQGraphEditorView::contextMenuTriggeredSlot(QAction* pAction)
{
  forgetRemovedItems();
  if (pAction != nullptr)
    emit contextMenuActionTriggered(pAction, mContextMenuPosition, mPressedItem);
}

void OvQGraphEditorView::mousePressEvent(QMouseEvent* event)
{
  QGraphicsView::mousePressEvent(event);
  if (event->button() == Qt::RightButton)
    endLostGestures(event->buttons() & ~Qt::RightButton);
  mPressPosition = event->globalPos();
  if (event->button() == Qt::RightButton)
    mEdgeLeftItsSource = false;
  const QPointF scenePos = mapToScene(event->pos());
  QGraphicsItem* item = mGraph != nullptr ? mGraph->itemAt(scenePos, QTransform()) : nullptr;
  if (event->button() == Qt::RightButton && item != nullptr) {
    mPressedItem = item;
    if (OvQGraphNode* node = dynamic_cast<OvQGraphNode*>(item)) {
      mCurrentEdge = mGraph->createEdge(node, scenePos);
      emit edgeCreated(mCurrentEdge);
      event->accept();
    }
  } else if (event->button() == Qt::LeftButton && item == nullptr) {
    mPanning = true;
    setCursor(Qt::ClosedHandCursor);
    mLastPanPosition = mPressPosition;
  }
}

void OvQGraphEditorView::mouseMoveEvent(QMouseEvent* event)
{
  QGraphicsView::mouseMoveEvent(event);
  forgetRemovedItems();
  endLostGestures(event->buttons());
  if ((event->buttons() & Qt::LeftButton) && !mPanning)
    keepDraggedNodesInScene();
  if (mCurrentEdge != nullptr) {
    const QPointF scenePos = mapToScene(event->pos());
    mCurrentEdge->setTargetPoint(scenePos);
    if (const OvQGraphNode* source = mCurrentEdge->getSourceNode())
      mEdgeLeftItsSource = mEdgeLeftItsSource || !source->contains(source->mapFromScene(scenePos));
  } else if (mPanning) {
    const QPointF global = event->globalPos();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(global.x() - mLastPanPosition.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - int(global.y() - mLastPanPosition.y()));
    mLastPanPosition = global;
  }
}

void OvQGraphEditorView::keepDraggedNodesInScene()
{
  // The view scrolls only within the scene's rectangle: a node dragged past its edge (the
  // pointer leaving the view while the view shows that edge) lay where no panning reached it,
  // in the graph but out of the author's hands. It stops at the edge, its box whole inside.
  // Several selected nodes move as one: the first to reach the edge stopping alone had the
  // others pile up on it, the author's layout lost. They stop together, shifted by the same
  // amount, where the box around all of them meets the edge.
  if (mGraph == nullptr)
    return;
  const QRectF bounds = mGraph->sceneRect();
  QList<OvQGraphNode*> dragged;
  QRectF group;
  for (QGraphicsItem* item : mGraph->selectedItems()) {
    auto* node = dynamic_cast<OvQGraphNode*>(item);
    if (node == nullptr || !(node->flags() & QGraphicsItem::ItemIsMovable))
      continue;
    dragged.append(node);
    group = group.isNull() ? node->boxSceneRect() : group.united(node->boxSceneRect());
  }
  if (dragged.isEmpty())
    return;
  QPointF shift;
  if (group.width() <= bounds.width())
    shift.rx() = std::max(bounds.left() - group.left(), 0.0) + std::min(bounds.right() - group.right(), 0.0);
  if (group.height() <= bounds.height())
    shift.ry() = std::max(bounds.top() - group.top(), 0.0) + std::min(bounds.bottom() - group.bottom(), 0.0);
  if (shift.isNull())
    return;
  for (OvQGraphNode* node : dragged)
    node->setPos(node->pos() + shift);
}

void OvQGraphEditorView::mouseReleaseEvent(QMouseEvent* event)
{
  QGraphicsView::mouseReleaseEvent(event);
  forgetRemovedItems();
  if (mPanning) {
    mPanning = false;
    setCursor(Qt::ArrowCursor);
  }
  const QPoint delta = event->globalPos() - mPressPosition;
  if (event->button() != Qt::RightButton)
    return;

  QList<QGraphicsItem*> items;
  if (mGraph != nullptr)
    items = mGraph->items(mapToScene(event->pos()), Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
  items.removeAll(mCurrentEdge);
  QGraphicsItem* top = items.isEmpty() ? nullptr : items.first();

  if (top != nullptr && top != mPressedItem) {
    OvQGraphNode* node = dynamic_cast<OvQGraphNode*>(top);
    if (mCurrentEdge != nullptr && node != nullptr && node != mCurrentEdge->getSourceNode()) {
      mGraph->connectEdge(mCurrentEdge, node);
      OvQGraphEdge* edge = mCurrentEdge;
      mCurrentEdge = nullptr;
      emit edgeConnected(edge, event->globalPos());
    } else if (mCurrentEdge != nullptr) {
      mGraph->removeEdge(mCurrentEdge);
      mCurrentEdge = nullptr;
    }
  } else {
    OvQGraphNode* source = nullptr;
    if (mCurrentEdge != nullptr) {
      source = mCurrentEdge->getSourceNode();
      mGraph->removeEdge(mCurrentEdge);
      mCurrentEdge = nullptr;
    }
    if (delta.manhattanLength() == 0)
      runContextMenu(event->globalPos(), top);
    else if (source != nullptr && top == source && mEdgeLeftItsSource)
      // Dragged back onto the node it left: the edge went without a word, as if the gesture had
      // not been seen.
      emit edgeDroppedOnItsSource(source, event->globalPos());
  }
  mPressedItem = nullptr;
  mPressPosition = QPoint(0, 0);
}

void OvQGraphEditorView::runContextMenu(const QPoint& globalPos, QGraphicsItem* target)
{
  emit contextMenuOpened(mContextMenu, globalPos, target);
  if (mContextMenu->actions().isEmpty())
    return;
  const QMetaObject::Connection connection =
      connect(mContextMenu, &QMenu::triggered, this, &OvQGraphEditorView::contextMenuTriggeredSlot);
  // Not the menu's own position: near the screen's right or bottom edge Qt shows the menu to the
  // left of or above the click, and a node asked for would land there.
  mContextMenuPosition = globalPos;
  mContextMenu->exec(globalPos);
  // Actions that the menu owns are deleted.
  mContextMenu->clear();
  disconnect(connection);
}

void OvQGraphEditorView::mouseDoubleClickEvent(QMouseEvent* event)
{
  // Items never receive double clicks: the base handling is not called.
  if (event->button() != Qt::LeftButton || mGraph == nullptr)
    return;
  QGraphicsItem* item = mGraph->itemAt(mapToScene(event->pos()), QTransform());
  if (item != nullptr)
    emit itemDoubleClicked(item, event->globalPos());
}

void OvQGraphEditorView::wheelEvent(QWheelEvent* event)
{
  // The base handling is not called: the wheel never scrolls.
  const ViewportAnchor anchor = transformationAnchor();
  setTransformationAnchor(AnchorUnderMouse);
  const QPoint angle = event->angleDelta();
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  const double factor = delta > 0 ? 1.1 : 0.9;
  // The scale stays a number: a long spin (a touchpad sends many small steps) took it past the
  // largest to infinity or past the smallest to zero, where every later step kept it, and the
  // view never zoomed back.
  const QTransform current = transform();
  if (std::isnormal(current.m11() * factor) && std::isnormal(current.m22() * factor))
    scale(factor, factor);
  setTransformationAnchor(anchor);
}
