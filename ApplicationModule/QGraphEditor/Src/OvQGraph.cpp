#include "QGraphEditor/OvQGraph.h"

#include "QGraphEditor/OvQGraphEdge.h"
#include "QGraphEditor/OvQGraphNode.h"

using namespace OvApplication;

OvQGraph::OvQGraph(QObject* parent)
  : QGraphicsScene(parent)
{
}

OvQGraph::~OvQGraph() = default;

OvQGraphNode* OvQGraph::createNode(const QPointF& pos)
{
  OvQGraphNode* node = new OvQGraphNode();
  insertNode(node, pos);
  return node;
}

void OvQGraph::insertNode(OvQGraphNode* node, const QPointF& pos)
{
  if (node == nullptr)
    return;
  connect(node, &OvQGraphNode::hasMoved, this, &OvQGraph::nodeHasMovedSlot);
  addItem(node);
  mNodes.append(node);
  node->setPos(pos);
}

bool OvQGraph::isJoined(OvQGraphNode* a, OvQGraphNode* b) const
{
  for (OvQGraphEdge* edge : mEdges)
    if (edge->connects(a, b))
      return true;
  return false;
}

OvQGraphEdge* OvQGraph::createEdge(OvQGraphNode* source, OvQGraphNode* target)
{
  if (source == nullptr || target == nullptr || isJoined(source, target))
    return nullptr;
  OvQGraphEdge* edge = new OvQGraphEdge(source, target);
  addItem(edge);
  mEdges.append(edge);
  return edge;
}

OvQGraphEdge* OvQGraph::createEdge(OvQGraphNode* source, const QPointF& point)
{
  if (source == nullptr)
    return nullptr;
  OvQGraphEdge* edge = new OvQGraphEdge(source, point);
  addItem(edge);
  mEdges.append(edge);
  return edge;
}

void OvQGraph::connectEdge(OvQGraphEdge* edge, OvQGraphNode* target)
{
  if (edge == nullptr || edge->getSourceNode() == nullptr || isJoined(edge->getSourceNode(), target))
    return;
  edge->setTargetNode(target);
}

void OvQGraph::removeEdge(OvQGraphEdge* edge)
{
  if (edge == nullptr)
    return;
  removeItem(edge);
  mEdges.removeOne(edge);
  delete edge;
}

void OvQGraph::removeNode(OvQGraphNode* node)
{
  if (node == nullptr)
    return;
  disconnect(node, &OvQGraphNode::hasMoved, this, &OvQGraph::nodeHasMovedSlot);
  QList<OvQGraphEdge*> edges;
  getEdges(node, edges);
  for (OvQGraphEdge* edge : edges)
    removeEdge(edge);
  removeItem(node);
  mNodes.removeOne(node);
  delete node;
}

void OvQGraph::clear()
{
  const QList<OvQGraphEdge*> edges = mEdges;
  for (OvQGraphEdge* edge : edges)
    removeEdge(edge);
  const QList<OvQGraphNode*> nodes = mNodes;
  for (OvQGraphNode* node : nodes)
    removeNode(node);
}

const QList<OvQGraphNode*>& OvQGraph::getAllNodes() const
{
  return mNodes;
}

const QList<OvQGraphEdge*>& OvQGraph::getAllEdges() const
{
  return mEdges;
}

void OvQGraph::getEdges(OvQGraphNode* node, QList<OvQGraphEdge*>& out)
{
  if (node == nullptr)
    return;
  for (OvQGraphEdge* edge : mEdges)
    if (edge->getSourceNode() == node || edge->getTargetNode() == node)
      out.append(edge);
}

void OvQGraph::nodeHasMovedSlot(OvQGraphNode* pNode)
{
  if (pNode == nullptr)
    return;
  QList<OvQGraphEdge*> edges;
  getEdges(pNode, edges);
  for (OvQGraphEdge* edge : edges)
    edge->refresh();
}
