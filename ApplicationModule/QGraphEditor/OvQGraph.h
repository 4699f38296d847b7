#pragma once

#include "QGraphEditor/OvQGraphEditorExport.h"

#include <QGraphicsScene>
#include <QRectF>
#include <QHash>
#include <QList>
#include <QString>
#include <QPointF>

namespace OvApplication {

class OvQGraphEdge;
class OvQGraphNode;

// A scene of nodes and edges. The graph owns every node and edge it lists and deletes them
// when it removes them; what is still in the scene goes with the scene. The graph makes at most
// one edge between two nodes, whatever its direction, and removing a node removes its edges; a
// stored graph's edges that repeat a pair, or join a node to itself, are taken as they are and
// drawn apart (createStoredEdge). Null arguments are ignored. GUI thread only.
class OV_QGRAPH_EDITOR_API OvQGraph : public QGraphicsScene
{
  Q_OBJECT

public:
  explicit OvQGraph(QObject* parent);
  ~OvQGraph() override;

  // A node with default parameters at pos.
  OvQGraphNode* createNode(const QPointF& pos);
  void insertNode(OvQGraphNode* node, const QPointF& pos);
  // Null when a node is null or an edge already joins the two nodes, in either direction.
  OvQGraphEdge* createEdge(OvQGraphNode* source, OvQGraphNode* target);
  // An edge of a graph read from elsewhere, made even where an edge already joins the two
  // nodes, either way round, so that no edge it holds goes unseen: the edges that join the same
  // two nodes lie side by side, each on its own line, and those from a node to itself loop out
  // of the node one beyond the other. Null when a node is null.
  OvQGraphEdge* createStoredEdge(OvQGraphNode* source, OvQGraphNode* target);
  // An edge from source to a free point; null for a null source.
  OvQGraphEdge* createEdge(OvQGraphNode* source, const QPointF& point);
  // Gives the edge its target node unless an edge already joins its source and target; the
  // caller checks getTargetNode() afterwards.
  void connectEdge(OvQGraphEdge* edge, OvQGraphNode* target);
  void removeEdge(OvQGraphEdge* edge);
  // Removes and deletes the node's edges first, then the node.
  void removeNode(OvQGraphNode* node);
  void clear();

  // In insertion order.
  const QList<OvQGraphNode*>& getAllNodes() const;
  const QList<OvQGraphEdge*>& getAllEdges() const;
  // Appends, in getAllEdges() order, every edge whose source or target is node.
  void getEdges(OvQGraphNode* node, QList<OvQGraphEdge*>& out);
  // What the graph draws now: its nodes' shown rectangles (hidden hover labels left out) and
  // its edges' bounds; empty for a graph without nodes.
  QRectF shownItemsRect() const;
  // The first node, in getAllNodes() order, whose payload is a map with this "Id" text;
  // null when none has it or for an empty id. Constant time: the graph keeps an index that
  // insertNode, removeNode, clear and the nodes' setData keep up to date.
  OvQGraphNode* findNode(const QString& id) const;
  // Every node whose payload has this "Id" text, in getAllNodes() order; constant time as
  // findNode, and empty where findNode answers null.
  QList<OvQGraphNode*> findNodes(const QString& id) const;

protected slots:
  void nodeHasMovedSlot(OvQGraphNode* pNode);

private:
  friend class OvQGraphNode;

  bool isJoined(OvQGraphNode* a, OvQGraphNode* b) const;
  OvQGraphEdge* addEdge(OvQGraphNode* source, OvQGraphNode* target);
  // Gives each edge that joins the two nodes (a node to itself when they are one) its place
  // among them, in getAllEdges() order.
  void arrangeEdgesBetween(OvQGraphNode* a, OvQGraphNode* b);
  // Constant time for the node inserted last, which is the one clients set up.
  bool isListed(const OvQGraphNode* node) const;
  // Called by a listed node before and after its payload changes.
  void unindexNode(OvQGraphNode* node);
  void indexNode(OvQGraphNode* node);

  QList<OvQGraphNode*> mNodes;
  QList<OvQGraphEdge*> mEdges;
  // "Id" of the payload to the nodes that carry it, in getAllNodes() order.
  QHash<QString, QList<OvQGraphNode*>> mNodeIndex;
};

} // namespace OvApplication
