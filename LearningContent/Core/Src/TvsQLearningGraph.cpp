#include "Core/TvsQLearningGraph.h"

#include "Core/TvsCoreDefs.h"
#include "Core/TvsGraphson.h"
#include "Core/TvsQSmartLearningAtom.h"

#include <QJsonArray>
#include <QMultiHash>

#include <algorithm>
#include <utility>

using namespace Talvessa;

namespace {

const QString cVerticesKey = QStringLiteral("vertices");
const QString cEdgesKey = QStringLiteral("edges");
const QString cVertexType = QStringLiteral("vertex");
const QString cEdgeType = QStringLiteral("edge");
const QString cVertexIdentifierKey = QStringLiteral("_id");
const QString cVertexTypeKey = QStringLiteral("_type");
const QString cEdgeIdentifierKey = QStringLiteral("_id");
const QString cEdgeTypeKey = QStringLiteral("_type");
const QString cEdgeSourceKey = QStringLiteral("_outV");
const QString cEdgeTargetKey = QStringLiteral("_inV");

const QString cAvailabilityKey = QStringLiteral("Availability");
const QString cDefaultEdgeLabel = QStringLiteral("default");

// Weights are stored as text with six significant digits.
QString weightText(float weight)
{
  return QString::number(double(weight), 'g', 6);
}

TvsQLearningGraph::Edge readEdge(const QJsonObject& edge)
{
  return TvsQLearningGraph::Edge(
      edge.value(cEdgeIdentifierKey).toString(),
      edge.value(TvsQLearningGraph::msLearningGraphEdgeWeightPropertyName).toString().toFloat(),
      edge.value(cEdgeSourceKey).toString(), edge.value(cEdgeTargetKey).toString());
}

bool sameNode(const TvsQLearningGraph::Node& first, const TvsQLearningGraph::Node& second)
{
  return first.label == second.label && first.identifier == second.identifier && first.type == second.type;
}

// True when both lists have the same length and every item of the first has an equal item in
// the second, whatever the order. Candidates are found by identifier, so large graphs compare
// in linear time; equality itself stays the item's own rule.
template <typename Item, typename Equal>
bool sameItemsInAnyOrder(const QList<Item>& items, const QList<Item>& otherItems, Equal equal)
{
  if (items.size() != otherItems.size())
    return false;
  QMultiHash<QString, const Item*> byIdentifier;
  byIdentifier.reserve(otherItems.size());
  for (const Item& candidate : otherItems)
    byIdentifier.insert(candidate.identifier, &candidate);
  for (const Item& item : items) {
    bool found = false;
    for (auto it = byIdentifier.constFind(item.identifier); it != byIdentifier.cend() && it.key() == item.identifier; ++it) {
      if (equal(item, *it.value())) {
        found = true;
        break;
      }
    }
    if (!found)
      return false;
  }
  return true;
}

bool sameNodes(const QList<TvsQLearningGraph::Node>& nodes, const QList<TvsQLearningGraph::Node>& otherNodes)
{
  return sameItemsInAnyOrder(nodes, otherNodes, sameNode);
}

} // namespace

const QString TvsQLearningGraph::msLearningGraphNamePropertyName = QStringLiteral("lg_name");
const QString TvsQLearningGraph::msLearningGraphDescriptionPropertyName = QStringLiteral("lg_descr");
const QString TvsQLearningGraph::msLearningGraphCreatorIdPropertyName = QStringLiteral("creator_id");
const QString TvsQLearningGraph::msLearningGraphNodeTypePropertyName = QStringLiteral("type");
const QString TvsQLearningGraph::msLearningGraphNodeLabelPropertyName = QStringLiteral("label");
const QString TvsQLearningGraph::msLearningGraphNodeLGType = QStringLiteral("LEARNING_GOAL");
const QString TvsQLearningGraph::msLearningGraphNodeSLAType = QStringLiteral("SLA");
const QString TvsQLearningGraph::msLearningGraphEdgeWeightPropertyName = QStringLiteral("weight");
const QString TvsQLearningGraph::msLearningGraphEdgeLabelPropertyName = QStringLiteral("_label");

// Records.

TvsQLearningGraph::Node::Node() = default;
TvsQLearningGraph::Node::Node(const Node& other) = default;

TvsQLearningGraph::Node::Node(const QString& label, const QString& identifier, const QString& type)
    : label(label), identifier(identifier), type(type)
{
}

TvsQLearningGraph::Node& TvsQLearningGraph::Node::operator=(const Node& other) = default;

TvsQLearningGraph::Edge::Edge() : identifier(), weight(0.0f), sourceId(), targetId()
{
}

TvsQLearningGraph::Edge::Edge(const Edge& other) = default;

TvsQLearningGraph::Edge::Edge(QString identifier, float weight, const QString& sourceId, const QString& targetId)
    : identifier(std::move(identifier)), weight(weight), sourceId(sourceId), targetId(targetId)
{
}

TvsQLearningGraph::Edge& TvsQLearningGraph::Edge::operator=(const Edge& other) = default;

bool TvsQLearningGraph::Edge::compare(const Edge& other) const
{
  return identifier == other.identifier && weight == other.weight && sourceId == other.sourceId &&
         targetId == other.targetId;
}

// Element.

TvsQLearningGraph::TvsQLearningGraph() : TvsQDataElement()
{
}

TvsQLearningGraph::~TvsQLearningGraph() = default;

void TvsQLearningGraph::initialize(const QString& identifier)
{
  if (mIsInitialized)
    return;
  TvsQDataElement::initialize(identifier);
  initializeGraphsonObject(mData);
  mData.insert(msLearningGraphCreatorIdPropertyName, getCurrentUserId());
}

QString TvsQLearningGraph::getName() const
{
  return mData.value(msLearningGraphNamePropertyName).toString();
}

void TvsQLearningGraph::setName(const QString& name)
{
  mData.insert(msLearningGraphNamePropertyName, name);
  emit nameChanged(this, getName());
}

bool TvsQLearningGraph::compare(const TvsQDataElement* other) const
{
  if (!TvsQDataElement::compare(other))
    return false;
  const auto* graph = qobject_cast<const TvsQLearningGraph*>(other);
  if (graph == nullptr)
    return false;
  if (mData.value(cAvailabilityKey) != graph->getData().value(cAvailabilityKey))
    return false;
  if (getDescription() != graph->getDescription())
    return false;
  if (!sameNodes(getLearningGoalNodes(), graph->getLearningGoalNodes()))
    return false;
  if (!sameNodes(getSmartLearningAtomNodes(), graph->getSmartLearningAtomNodes()))
    return false;

  return sameItemsInAnyOrder(getEdges(), graph->getEdges(),
                             [](const Edge& edge, const Edge& candidate) { return edge.compare(candidate); });
}

QString TvsQLearningGraph::getDescription() const
{
  return mData.value(msLearningGraphDescriptionPropertyName).toString();
}

void TvsQLearningGraph::setDescription(const QString& description)
{
  mData.insert(msLearningGraphDescriptionPropertyName, description);
  emit descriptionChanged(this, description);
}

QString TvsQLearningGraph::getLearningGoalNodeType() const
{
  return msLearningGraphNodeLGType;
}

QString TvsQLearningGraph::getSmartLearningAtomNodeType() const
{
  return msLearningGraphNodeSLAType;
}

void TvsQLearningGraph::setLearningGoalNode(const QString& label, const QString& identifier)
{
  setNode(msLearningGraphNodeLGType, label, identifier);
}

void TvsQLearningGraph::setSmartLearningAtomNode(const QString& label, const QString& identifier)
{
  setNode(msLearningGraphNodeSLAType, label, identifier);
}

void TvsQLearningGraph::setSmartLearningAtomNode(const TvsQSmartLearningAtom* atom)
{
  if (atom == nullptr)
    return;
  setNode(msLearningGraphNodeSLAType, atom->getName(), atom->getIdentifier());
}

void TvsQLearningGraph::setNode(const QString& type, const QString& label, const QString& identifier)
{
  QJsonArray vertices = mData.value(cVerticesKey).toArray();
  int index = -1;
  if (hasNode(identifier, index)) {
    QJsonObject vertex = vertices.at(index).toObject();
    // A learning goal never turns into an atom vertex, nor the reverse.
    if (vertex.value(msLearningGraphNodeTypePropertyName).toString() != type)
      return;
    vertex.insert(msLearningGraphNodeLabelPropertyName, label);
    vertices.replace(index, vertex);
    mData.insert(cVerticesKey, vertices);
    emit nodeUpdated(this, identifier);
    return;
  }
  QJsonObject vertex;
  vertex.insert(msLearningGraphNodeLabelPropertyName, label);
  vertex.insert(msLearningGraphNodeTypePropertyName, type);
  vertex.insert(cVertexIdentifierKey, identifier);
  vertex.insert(cVertexTypeKey, cVertexType);
  vertices.append(vertex);
  mData.insert(cVerticesKey, vertices);
  emit nodeAdded(this, identifier);
}

bool TvsQLearningGraph::getNode(const QString& identifier, Node& node) const
{
  int index = -1;
  if (!hasNode(identifier, index))
    return false;
  const QJsonObject vertex = mData.value(cVerticesKey).toArray().at(index).toObject();
  node = Node(vertex.value(msLearningGraphNodeLabelPropertyName).toString(),
              vertex.value(cVertexIdentifierKey).toString(),
              vertex.value(msLearningGraphNodeTypePropertyName).toString());
  return true;
}

QList<TvsQLearningGraph::Node> TvsQLearningGraph::getNodes(const QString& type) const
{
  QList<Node> nodes;
  if (type.isEmpty())
    return nodes;
  const QJsonArray vertices = mData.value(cVerticesKey).toArray();
  for (const QJsonValue& value : vertices) {
    const QJsonObject vertex = value.toObject();
    if (vertex.value(msLearningGraphNodeTypePropertyName).toString() == type)
      nodes.append(Node(vertex.value(msLearningGraphNodeLabelPropertyName).toString(),
                        vertex.value(cVertexIdentifierKey).toString(), type));
  }
  return nodes;
}

QList<TvsQLearningGraph::Node> TvsQLearningGraph::getLearningGoalNodes() const
{
  return getNodes(msLearningGraphNodeLGType);
}

QList<TvsQLearningGraph::Node> TvsQLearningGraph::getSmartLearningAtomNodes() const
{
  return getNodes(msLearningGraphNodeSLAType);
}

bool TvsQLearningGraph::hasNode(const QString& identifier, int& index) const
{
  return hasGraphsonNode(mData, identifier, index);
}

bool TvsQLearningGraph::hasEdge(const QString& identifier, int& index) const
{
  return hasGraphsonEdge(mData, identifier, index);
}

void TvsQLearningGraph::removeNode(const QString& identifier)
{
  removeGraphsonNode(mData, identifier);
  emit nodeRemoved(this, identifier);
}

void TvsQLearningGraph::removeEdge(const QString& identifier)
{
  removeGraphsonEdge(mData, identifier);
  emit edgeRemoved(this, identifier);
}

bool TvsQLearningGraph::setEdge(const QString& identifier, float weight, const QString& sourceId,
                                const QString& targetId)
{
  if (sourceId.isEmpty() || targetId.isEmpty())
    return false;
  int index = -1;
  if (!hasNode(sourceId, index) || !hasNode(targetId, index))
    return false;
  // An edge may leave an atom vertex but never enter one.
  const QJsonObject target = mData.value(cVerticesKey).toArray().at(index).toObject();
  if (target.value(msLearningGraphNodeTypePropertyName).toString() == msLearningGraphNodeSLAType)
    return false;

  QJsonArray edges = mData.value(cEdgesKey).toArray();
  if (hasEdge(identifier, index)) {
    QJsonObject edge = edges.at(index).toObject();
    edge.insert(msLearningGraphEdgeLabelPropertyName, cDefaultEdgeLabel);
    edge.insert(msLearningGraphEdgeWeightPropertyName, weightText(weight));
    edge.insert(cEdgeSourceKey, sourceId);
    edge.insert(cEdgeTargetKey, targetId);
    edges.replace(index, edge);
    mData.insert(cEdgesKey, edges);
    emit edgeUpdated(this, identifier);
    return true;
  }
  QJsonObject edge;
  edge.insert(msLearningGraphEdgeWeightPropertyName, weightText(weight));
  edge.insert(msLearningGraphEdgeLabelPropertyName, cDefaultEdgeLabel);
  edge.insert(cEdgeIdentifierKey, identifier);
  edge.insert(cEdgeTypeKey, cEdgeType);
  edge.insert(cEdgeSourceKey, sourceId);
  edge.insert(cEdgeTargetKey, targetId);
  edges.append(edge);
  mData.insert(cEdgesKey, edges);
  emit edgeAdded(this, identifier);
  return true;
}

bool TvsQLearningGraph::setEdgeValue(const QString& identifier, float weight)
{
  int index = -1;
  if (!hasEdge(identifier, index))
    return false;
  QJsonArray edges = mData.value(cEdgesKey).toArray();
  QJsonObject edge = edges.at(index).toObject();
  edge.insert(msLearningGraphEdgeLabelPropertyName, cDefaultEdgeLabel);
  edge.insert(msLearningGraphEdgeWeightPropertyName, weightText(weight));
  edges.replace(index, edge);
  mData.insert(cEdgesKey, edges);
  emit edgeUpdated(this, identifier);
  return true;
}

bool TvsQLearningGraph::getEdge(const QString& identifier, Edge& edge) const
{
  int index = -1;
  if (!hasEdge(identifier, index))
    return false;
  edge = readEdge(mData.value(cEdgesKey).toArray().at(index).toObject());
  return true;
}

QList<TvsQLearningGraph::Edge> TvsQLearningGraph::getEdges() const
{
  QList<Edge> edges;
  const QJsonArray array = mData.value(cEdgesKey).toArray();
  for (const QJsonValue& value : array)
    edges.append(readEdge(value.toObject()));
  return edges;
}

void TvsQLearningGraph::clearGraph()
{
  initializeGraphsonObject(mData);
}
