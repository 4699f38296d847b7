/*
 * Keeps a scene's nodes and edges, the lists of them and an index from payload "Id" to nodes in
 * step with each other. Nodes and edges join the scene and their list in the same call, and
 * removal takes them out of both before deleting them. A node's hasMoved signal leads to
 * nodeHasMovedSlot, which refreshes the edges concerned. Edges that share both ends are spread
 * over lanes by arrangeEdgesBetween, after a stored edge is added and again after one is removed.
 */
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
  // Must follow the append, because indexNode places the node by its position in mNodes.
  indexNode(node);
  // Comes last, so that a hasMoved signal caused by the move finds the node connected and listed.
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
  return addEdge(source, target);
}

OvQGraphEdge* OvQGraph::createStoredEdge(OvQGraphNode* source, OvQGraphNode* target)
{
  if (source == nullptr || target == nullptr)
    return nullptr;
  // Asked before addEdge: afterwards the new edge itself would make the answer true.
  const bool joined = isJoined(source, target);
  OvQGraphEdge* edge = addEdge(source, target);
  // A second edge between two nodes lay on the first, and a second loop on the first loop:
  // neither could be seen or picked.
  if (joined)
    arrangeEdgesBetween(source, target);
  return edge;
}

OvQGraphEdge* OvQGraph::addEdge(OvQGraphNode* source, OvQGraphNode* target)
{
  OvQGraphEdge* edge = new OvQGraphEdge(source, target);
  addItem(edge);
  mEdges.append(edge);
  return edge;
}

void OvQGraph::arrangeEdgesBetween(OvQGraphNode* a, OvQGraphNode* b)
{
  QList<OvQGraphEdge*> joining;
  for (OvQGraphEdge* edge : mEdges)
    if (edge->connects(a, b))
      joining.append(edge);
  if (joining.isEmpty())
    return;
  const int count = joining.size();
  const bool beside = count > 1;
  if (a == b) {
    // Loops are numbered outwards from 0, so each lane equals the number of loops inside it.
    for (int k = 0; k < count; ++k)
      joining[k]->setLane(k, beside);
    return;
  }
  // Lanes counted across the line from the first edge's source: an edge the other way round
  // counts them from its own side.
  const OvQGraphNode* first = joining.first()->getSourceNode();
  for (int k = 0; k < count; ++k) {
    // The lanes are centred on the line between the nodes: two edges get -0.5 and 0.5, three get
    // -1, 0 and 1. A lone edge gets 0.
    const double lane = beside ? k - (count - 1) / 2.0 : 0.0;
    joining[k]->setLane(joining[k]->getSourceNode() == first ? lane : -lane, beside);
  }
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
  // The edge is in mEdges too, so connecting it again to the target it already has finds the edge
  // itself and changes nothing.
  if (edge == nullptr || edge->getSourceNode() == nullptr || isJoined(edge->getSourceNode(), target))
    return;
  edge->setTargetNode(target);
}

void OvQGraph::removeEdge(OvQGraphEdge* edge)
{
  if (edge == nullptr)
    return;
  // The ends and the flag are read now because the edge is gone by the time its neighbours are
  // rearranged.
  OvQGraphNode* source = edge->getSourceNode();
  OvQGraphNode* target = edge->getTargetNode();
  const bool beside = edge->mBeside;
  // removeItem hands ownership back from the scene, which makes the delete below ours to do.
  removeItem(edge);
  mEdges.removeOne(edge);
  delete edge;
  // The edges that lay beside it close up; the last one left takes the line between the nodes.
  if (beside)
    arrangeEdgesBetween(source, target);
}

void OvQGraph::removeNode(OvQGraphNode* node)
{
  if (node == nullptr)
    return;
  disconnect(node, &OvQGraphNode::hasMoved, this, &OvQGraph::nodeHasMovedSlot);
  // Collected in a list of its own, since removeEdge changes mEdges during the loop.
  QList<OvQGraphEdge*> edges;
  getEdges(node, edges);
  for (OvQGraphEdge* edge : edges)
    removeEdge(edge);
  removeItem(node);
  // Needs the node alive with its payload unchanged, as the index key is read from that payload.
  unindexNode(node);
  mNodes.removeOne(node);
  delete node;
}

void OvQGraph::clear()
{
  const QList<OvQGraphEdge*> edges = mEdges;
  for (OvQGraphEdge* edge : edges)
    removeEdge(edge);
  // With the index emptied first, unindexNode returns at once for each node removed below.
  mNodeIndex.clear();
  const QList<OvQGraphNode*> nodes = mNodes;
  for (OvQGraphNode* node : nodes)
    removeNode(node);
}

namespace {

QString identifierOf(const OvQGraphNode* node)
{
  // A payload that does not convert to a map yields an empty text, which indexNode leaves out; a
  // numeric Id of 7 yields "7".
  return node->getData().toMap().value(QStringLiteral("Id")).toString();
}

} // namespace

OvQGraphNode* OvQGraph::findNode(const QString& id) const
{
  const auto found = mNodeIndex.constFind(id);
  return found == mNodeIndex.constEnd() || found->isEmpty() ? nullptr : found->first();
}

QList<OvQGraphNode*> OvQGraph::findNodes(const QString& id) const
{
  // value() returns an empty list for an unknown id and, unlike operator[], adds no entry.
  return mNodeIndex.value(id);
}

void OvQGraph::indexNode(OvQGraphNode* node)
{
  const QString id = identifierOf(node);
  if (id.isEmpty())
    return;
  QList<OvQGraphNode*>& carriers = mNodeIndex[id];
  if (carriers.isEmpty()) {
    carriers.append(node);
    return;
  }
  // Keep the order of the node list, so that the first carrier is the one a walk finds.
  const int position = mNodes.indexOf(node);
  // With nodes A, B, C and carriers A, C, giving B the same id starts at 2, steps back past C to 1
  // and inserts there, for A, B, C.
  int at = carriers.size();
  while (at > 0 && mNodes.indexOf(carriers[at - 1]) > position)
    --at;
  carriers.insert(at, node);
}

bool OvQGraph::isListed(const OvQGraphNode* node) const
{
  return (!mNodes.isEmpty() && mNodes.last() == node) || mNodes.contains(const_cast<OvQGraphNode*>(node));
}

void OvQGraph::unindexNode(OvQGraphNode* node)
{
  // Has to run before the payload changes; with the new id the old entry would not be found and
  // would keep pointing to the node.
  const QString id = identifierOf(node);
  const auto found = mNodeIndex.find(id);
  if (found == mNodeIndex.end())
    return;
  found->removeOne(node);
  if (found->isEmpty())
    mNodeIndex.erase(found);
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
  // One test covers both ends, so a loop is appended once and removeNode does not delete it twice.
  for (OvQGraphEdge* edge : mEdges)
    if (edge->getSourceNode() == node || edge->getTargetNode() == node)
      out.append(edge);
}

QRectF OvQGraph::shownItemsRect() const
{
  QRectF rect;
  for (const OvQGraphNode* node : mNodes)
    rect = rect.united(node->shownSceneRect());
  for (const OvQGraphEdge* edge : mEdges)
    rect = rect.united(edge->sceneBoundingRect());
  return rect;
}

void OvQGraph::nodeHasMovedSlot(OvQGraphNode* pNode)
{
  if (pNode == nullptr)
    return;
  QList<OvQGraphEdge*> edges;
  getEdges(pNode, edges);
  // The labels the node has come to lie on move off it.
  const QRectF box = pNode->boxSceneRect();
  // Edges already collected are skipped, so none is refreshed twice. The refreshes wait until the
  // list is complete, because they can move the label rectangles tested here.
  for (OvQGraphEdge* edge : getAllEdges())
    if (!edges.contains(edge) && edge->getLabelRect().intersects(box))
      edges.append(edge);
  for (OvQGraphEdge* edge : edges)
    edge->refresh();
}
