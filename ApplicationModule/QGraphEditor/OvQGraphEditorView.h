#pragma once

#include "QGraphEditor/OvQGraphEditorExport.h"

#include <QGraphicsView>
#include <QPoint>
#include <QPointF>
#include <QVariant>

class QAction;
class QGraphicsItem;
class QMenu;

namespace OvApplication {

class OvQGraph;
class OvQGraphEdge;
class OvQGraphNode;

// The widget in which a user edits an OvQGraph with the mouse: a left drag moves nodes or
// pans, a right drag from node to node draws an edge, the wheel zooms, a right click opens
// the context menu that listeners fill, a double click reports the item under the pointer.
// Every point passed in or out is in global (screen) coordinates. GUI thread only; the
// context menu runs a nested event loop inside the mouse release.
class OV_QGRAPH_EDITOR_API OvQGraphEditorView : public QGraphicsView
{
  Q_OBJECT

public:
  explicit OvQGraphEditorView(QWidget* parent);
  ~OvQGraphEditorView() override;

  OvQGraph* getGraph();
  // Emits nodeCreated; null without a graph.
  OvQGraphNode* createNode(const QPoint& globalPos, const QVariant& data);
  // Emits nothing.
  void insertNode(OvQGraphNode* node, const QPoint& globalPos, const QVariant& data);
  // Null, without data or signal, when the graph refuses the edge; else emits edgeCreated.
  OvQGraphEdge* createEdge(OvQGraphNode* source, OvQGraphNode* target, const QVariant& data);

  QPointF toLocalScenePos(const QPoint& globalPos);
  QPoint fromLocalScenePos(const QPointF& scenePos);

signals:
  // Listeners add their actions to the menu during this call; an empty menu is not shown. Both
  // signals give the point that was clicked, wherever the menu shows.
  void contextMenuOpened(QMenu* pContextMenu, const QPoint& pGlobalMousePos, QGraphicsItem* pTarget);
  void contextMenuActionTriggered(QAction* pAction, const QPoint& pGlobalMousePos, QGraphicsItem* pTarget);
  void itemDoubleClicked(QGraphicsItem* pItem, const QPoint& pGlobalMousePos);
  void nodeCreated(OvQGraphNode* pNode);
  // Also for the rubber-band edge of every right press on a node; that edge is deleted
  // again unless the drag ends on another node.
  void edgeCreated(OvQGraphEdge* pEdge);
  // Also when the graph refused the target: the edge then has no target node.
  void edgeConnected(OvQGraphEdge* pEdge, const QPoint& pGlobalMousePos);
  // A right drag from a node that left the node and ended on it again: its rubber-band edge is
  // deleted already. Listeners tell the author why no edge was drawn. A press that stays on
  // the node (a click that moved a little) is no such drag.
  void edgeDroppedOnItsSource(OvQGraphNode* pNode, const QPoint& pGlobalMousePos);

protected slots:
  void contextMenuTriggeredSlot(QAction* pAction);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  void runContextMenu(const QPoint& globalPos, QGraphicsItem* target);
  void keepDraggedNodesInScene();
  void forgetRemovedItems();
  void endLostGestures(Qt::MouseButtons held);

  OvQGraph* mGraph;
  QMenu* mContextMenu;
  OvQGraphEdge* mCurrentEdge;
  QGraphicsItem* mPressedItem;
  QPoint mPressPosition;
  // Whether the rubber-band edge of the right press has been outside its source node.
  bool mEdgeLeftItsSource;
  // Global position of the click that opened the context menu: where the actions act. The menu
  // itself may stand elsewhere (Qt moves it inward near the screen's edges).
  QPoint mContextMenuPosition;
  bool mPanning;
  QPointF mLastPanPosition;
};

} // namespace OvApplication
