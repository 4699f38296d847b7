/*
 * Keeps a graph of learning goals and atoms as JSON in mData, with arrays of vertices and edges
 * that refer to each other by identifier. Nodes and edges handed to callers are copies read from
 * that JSON, so changes go through the setters, which rewrite one array and then emit a signal.
 * Lookups by identifier go through mIndex, a cache of array positions that is built on first use.
 * Code that adds an item must enter it in the index, and code that removes items or replaces the
 * data must drop the index. Comparison ignores the order of vertices and edges.
 */
#include "Core/TvsQLearningGraph.h"

#include "Core/TvsCoreDefs.h"
#include "Core/TvsGraphson.h"
#include "Core/TvsQSmartLearningAtom.h"

#include "Core/Src/TvsGraphsonIdentifiers.h"

#include <QHash>
#include <QJsonArray>
#include <QMultiHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Talvessa;

namespace {

const QString cVerticesKey = QStringLiteral("vertices");
const QString cEdgesKey = QStringLiteral("edges");
const QString cVertexType = QStringLiteral("vertex");
const QString cEdgeType = QStringLiteral("edge");
const QString cVertexIdentifierKey = QStringLiteral("_id");
// Holds the kind of item, "vertex" or "edge". It is a different key from "type", which tells a
// learning goal from an atom.
const QString cVertexTypeKey = QStringLiteral("_type");
const QString cEdgeIdentifierKey = QStringLiteral("_id");
const QString cEdgeTypeKey = QStringLiteral("_type");
// An edge leaves the vertex named under "_outV" and enters the one named under "_inV"; both hold
// vertex identifiers, not array positions.
const QString cEdgeSourceKey = QStringLiteral("_outV");
const QString cEdgeTargetKey = QStringLiteral("_inV");

const QString cAvailabilityKey = QStringLiteral("Availability");
// Written to an edge each time it is added or edited here, replacing a label it had before.
const QString cDefaultEdgeLabel = QStringLiteral("default");

// Weights are stored as text with six significant digits.
QString weightText(float weight)
{
  // 0.1f widened to double is 0.10000000149, which six digits bring back to "0.1"; 1234567 becomes
  // "1.23457e+06", so digits past the sixth are lost.
  return QString::number(double(weight), 'g', 6);
}

// A weight another program stored as a JSON number is read as that number: taken for 0, it
// would be shown as 0 and saved as 0 by the next edit of the edge.
float readWeight(const QJsonValue& weight)
{
  // Text that is no number, and a missing weight, read as 0.
  return weight.isDouble() ? float(weight.toDouble()) : weight.toString().toFloat();
}

// The weight an edit of the edge stores: the stored one, in the form it was stored (another
// program's JSON number, a text of other digits), while it reads as the weight given; else
// the weight's text.
QJsonValue weightToStore(const QJsonValue& stored, float weight)
{
  // A text is a number when it reads as a double: one beyond the range of a float ("1e39") reads
  // as an infinite weight, and stays in its own digits rather than "inf".
  bool isNumber = stored.isDouble();
  // Text such as "abc" also reads as weight 0, so comparing weights alone would keep it when 0 is
  // given; the flag makes the edit store "0" instead.
  if (stored.isString())
    stored.toString().toDouble(&isNumber);
  // With "0.50" stored, a given 0.5 keeps "0.50", while 0.25 stores "0.25". A missing weight is
  // neither number nor text, so the given weight is always written.
  return isNumber && readWeight(stored) == weight ? stored : QJsonValue(weightText(weight));
}

// Keys missing from the object give empty strings and weight 0 rather than a failure.
TvsQLearningGraph::Edge readEdge(const QJsonObject& edge)
{
  return TvsQLearningGraph::Edge(edge.value(cEdgeIdentifierKey).toString(),
                                 readWeight(edge.value(TvsQLearningGraph::msLearningGraphEdgeWeightPropertyName)),
                                 edge.value(cEdgeSourceKey).toString(), edge.value(cEdgeTargetKey).toString());
}

bool sameNode(const TvsQLearningGraph::Node& first, const TvsQLearningGraph::Node& second)
{
  return first.label == second.label && first.identifier == second.identifier && first.type == second.type;
}

// True when both lists have the same length and every item of the first has an equal item in
// the second, whatever the order. Each item of the second answers for one item of the first
// only: a graph whose vertices or edges repeat an identifier is not taken for its copy after
// one of the repeats was changed. Candidates are found by identifier, so large graphs compare
// in linear time; equality itself stays the item's own rule.
template <typename Item, typename Equal>
bool sameItemsInAnyOrder(const QList<Item>& items, const QList<Item>& otherItems, Equal equal)
{
  // With equal lengths, and each match using up one candidate, finding a match for every item
  // proves that none is left over in the other list.
  if (items.size() != otherItems.size())
    return false;
  // Holds pointers into otherItems, which stays unchanged for the whole call, so no item is
  // copied.
  QMultiHash<QString, const Item*> byIdentifier;
  byIdentifier.reserve(otherItems.size());
  for (const Item& candidate : otherItems)
    byIdentifier.insert(candidate.identifier, &candidate);
  for (const Item& item : items) {
    bool found = false;
    for (auto it = byIdentifier.find(item.identifier); it != byIdentifier.end() && it.key() == item.identifier; ++it) {
      if (equal(item, *it.value())) {
        // Erasing uses the candidate up: identical items a, a against a, b match once, and the
        // second a finds nothing. The iterator is invalid afterwards, hence the break.
        byIdentifier.erase(it);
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

// Vertices that differ as JSON still count as the same when identifier, type and label read alike.
// Other keys are ignored, and a missing key equals an empty string.
bool sameVertexAt(const QJsonValue& value, const QJsonValue& otherValue)
{
  if (value == otherValue)
    return true;
  const QJsonObject vertex = value.toObject();
  const QJsonObject otherVertex = otherValue.toObject();
  for (const QString* key : {&cVertexIdentifierKey, &TvsQLearningGraph::msLearningGraphNodeTypePropertyName,
                             &TvsQLearningGraph::msLearningGraphNodeLabelPropertyName}) {
    if (vertex.value(*key).toString() != otherVertex.value(*key).toString())
      return false;
  }
  return true;
}

// Edges that differ as JSON are compared by what readEdge takes from them, so weight "0.5" equals
// the number 0.5 and a different label does not matter.
bool sameEdgeAt(const QJsonValue& value, const QJsonValue& otherValue)
{
  return value == otherValue || readEdge(value.toObject()).compare(readEdge(otherValue.toObject()));
}

// True when both arrays hold, position by position, items that compare equal: the common case
// of a copy compared with its origin, settled without building lists. False says nothing: the
// items may still be the same in another order.
template <typename Equal> bool samePositions(const QJsonArray& items, const QJsonArray& otherItems, Equal equal)
{
  if (items.size() != otherItems.size())
    return false;
  for (int position = 0; position < items.size(); ++position) {
    if (!equal(items.at(position), otherItems.at(position)))
      return false;
  }
  return true;
}

// Changes one array of the object in place: the array leaves the object while it changes, so
// that it is not shared and is not copied whole.
template <typename Change> void changeArray(QJsonObject& data, const QString& key, Change change)
{
  // A missing key yields an empty array, so the first item added also creates the array. While
  // change runs, the key is absent from data, so change must work on the array it is given.
  QJsonArray array = data.take(key).toArray();
  change(array);
  data.insert(key, array);
}

} // namespace

// These strings are the keys and type values in the stored data; changing one makes graphs already
// saved under the old string unreadable here.
const QString TvsQLearningGraph::msLearningGraphNamePropertyName = QStringLiteral("lg_name");
const QString TvsQLearningGraph::msLearningGraphDescriptionPropertyName = QStringLiteral("lg_descr");
const QString TvsQLearningGraph::msLearningGraphCreatorIdPropertyName = QStringLiteral("creator_id");
const QString TvsQLearningGraph::msLearningGraphNodeTypePropertyName = QStringLiteral("type");
const QString TvsQLearningGraph::msLearningGraphNodeLabelPropertyName = QStringLiteral("label");
const QString TvsQLearningGraph::msLearningGraphNodeLGType = QStringLiteral("LEARNING_GOAL");
const QString TvsQLearningGraph::msLearningGraphNodeSLAType = QStringLiteral("SLA");
const QString TvsQLearningGraph::msLearningGraphEdgeWeightPropertyName = QStringLiteral("weight");
// Edges carry their label under "_label", vertices under "label".
const QString TvsQLearningGraph::msLearningGraphEdgeLabelPropertyName = QStringLiteral("_label");

// Records.

TvsQLearningGraph::Node::Node() = default;
TvsQLearningGraph::Node::Node(const Node& other) = default;

TvsQLearningGraph::Node::Node(const QString& label, const QString& identifier, const QString& type)
  : label(label)
  , identifier(identifier)
  , type(type)
{
}

TvsQLearningGraph::Node& TvsQLearningGraph::Node::operator=(const Node& other) = default;

TvsQLearningGraph::Edge::Edge()
  : identifier()
  , weight(0.0f)
  , sourceId()
  , targetId()
{
}

TvsQLearningGraph::Edge::Edge(const Edge& other) = default;

TvsQLearningGraph::Edge::Edge(QString identifier, float weight, const QString& sourceId, const QString& targetId)
  : identifier(std::move(identifier))
  , weight(weight)
  , sourceId(sourceId)
  , targetId(targetId)
{
}

TvsQLearningGraph::Edge& TvsQLearningGraph::Edge::operator=(const Edge& other) = default;

// Weights must match exactly, with no tolerance.
bool TvsQLearningGraph::Edge::compare(const Edge& other) const
{
  // A weight that reads as not-a-number equals itself: otherwise a graph holding one would
  // never equal its own copy.
  const bool sameWeight = weight == other.weight || (std::isnan(weight) && std::isnan(other.weight));
  return identifier == other.identifier && sameWeight && sourceId == other.sourceId && targetId == other.targetId;
}

// Index.

struct TvsQLearningGraph::Index
{
  QHash<QString, int> vertices;
  QHash<QString, int> edges;
};

namespace {

// For identifiers a, b, a the result is a at 0 and b at 1: the first holder of a repeated
// identifier wins. Items without an identifier are filed under the empty string.
void indexFirstPositions(const QJsonArray& array, const QString& identifierKey, QHash<QString, int>& positions)
{
  positions.reserve(array.size());
  for (int position = 0; position < array.size(); ++position) {
    const QString id = array.at(position).toObject().value(identifierKey).toString();
    if (!positions.contains(id))
      positions.insert(id, position);
  }
}

} // namespace

// Builds both maps in one pass over the data, and later calls return them as they are. The
// reference is good only until invalidateIndex is called.
const TvsQLearningGraph::Index& TvsQLearningGraph::getIndex() const
{
  if (!mIndex) {
    mIndex = std::make_unique<Index>();
    indexFirstPositions(mData.value(cVerticesKey).toArray(), cVertexIdentifierKey, mIndex->vertices);
    indexFirstPositions(mData.value(cEdgesKey).toArray(), cEdgeIdentifierKey, mIndex->edges);
  }
  return *mIndex;
}

void TvsQLearningGraph::invalidateIndex()
{
  mIndex.reset();
}

// Element.

TvsQLearningGraph::TvsQLearningGraph()
  : TvsQDataElement()
{
}

// Defined below Index because destroying what mIndex holds needs the complete type.
TvsQLearningGraph::~TvsQLearningGraph() = default;

// Does nothing once mIsInitialized is set, so a repeated call cannot wipe a filled graph.
void TvsQLearningGraph::initialize(const QString& identifier)
{
  if (mIsInitialized)
    return;
  TvsQDataElement::initialize(identifier);
  initializeGraphsonObject(mData);
  // Inserted after initializeGraphsonObject, so that call cannot overwrite it.
  mData.insert(msLearningGraphCreatorIdPropertyName, getCurrentUserId());
  invalidateIndex();
}

void TvsQLearningGraph::setData(const QJsonObject& data)
{
  TvsQDataElement::setData(data);
  // The index finds one position per identifier, so of two edges sharing one, only the first could
  // be reached by identifier.
  GraphsonIdentifiers::giveRepeatedEdgesTheirOwnIdentifiers(mData);
  // Comes last, since both steps above change the data that index positions and identifiers are
  // taken from.
  invalidateIndex();
}

QString TvsQLearningGraph::getName() const
{
  return mData.value(msLearningGraphNamePropertyName).toString();
}

// Emits nameChanged even when the name is the same as before.
void TvsQLearningGraph::setName(const QString& name)
{
  mData.insert(msLearningGraphNamePropertyName, name);
  emit nameChanged(this, getName());
}

// Runs the cheap checks first, and builds node and edge lists only when a comparison by position
// fails.
bool TvsQLearningGraph::compare(const TvsQDataElement* other) const
{
  if (!TvsQDataElement::compare(other))
    return false;
  // Yields null when other is an element of another class, which then counts as different.
  const auto* graph = qobject_cast<const TvsQLearningGraph*>(other);
  if (graph == nullptr)
    return false;
  if (mData.value(cAvailabilityKey) != graph->getData().value(cAvailabilityKey))
    return false;
  if (getDescription() != graph->getDescription())
    return false;
  if (!samePositions(mData.value(cVerticesKey).toArray(), graph->mData.value(cVerticesKey).toArray(), sameVertexAt)) {
    if (!sameNodes(getLearningGoalNodes(), graph->getLearningGoalNodes()))
      return false;
    if (!sameNodes(getSmartLearningAtomNodes(), graph->getSmartLearningAtomNodes()))
      return false;
  }
  // Edges e1, e2 against e2, e1 fail here and are then matched by identifier below.
  if (samePositions(mData.value(cEdgesKey).toArray(), graph->mData.value(cEdgesKey).toArray(), sameEdgeAt))
    return true;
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

// The vertex keeps the name the atom has at this call; a null atom changes nothing.
void TvsQLearningGraph::setSmartLearningAtomNode(const TvsQSmartLearningAtom* atom)
{
  if (atom == nullptr)
    return;
  setNode(msLearningGraphNodeSLAType, atom->getName(), atom->getIdentifier());
}

// Adds the vertex, or relabels the one that has this identifier. If that one is of the other type,
// the call ends without a change or a signal.
void TvsQLearningGraph::setNode(const QString& type, const QString& label, const QString& identifier)
{
  int index = -1;
  if (hasNode(identifier, index)) {
    QJsonObject vertex = mData.value(cVerticesKey).toArray().at(index).toObject();
    // A learning goal never turns into an atom vertex, nor the reverse.
    if (vertex.value(msLearningGraphNodeTypePropertyName).toString() != type)
      return;
    // Editing the stored vertex instead of building a new one keeps its other keys. Its identifier
    // and position stay too, so edges and index remain valid.
    vertex.insert(msLearningGraphNodeLabelPropertyName, label);
    changeArray(mData, cVerticesKey, [&](QJsonArray& vertices) { vertices.replace(index, vertex); });
    emit nodeUpdated(this, identifier);
    return;
  }
  QJsonObject vertex;
  vertex.insert(msLearningGraphNodeLabelPropertyName, label);
  vertex.insert(msLearningGraphNodeTypePropertyName, type);
  vertex.insert(cVertexIdentifierKey, identifier);
  vertex.insert(cVertexTypeKey, cVertexType);
  int position = -1;
  changeArray(mData, cVerticesKey, [&](QJsonArray& vertices) {
    vertices.append(vertex);
    position = vertices.size() - 1;
  });
  // The hasNode call above has built mIndex, so it is not null here. The identifier was not in it,
  // so the new position is also the first one.
  mIndex->vertices.insert(identifier, position);
  emit nodeAdded(this, identifier);
}

// Leaves node untouched when it returns false.
bool TvsQLearningGraph::getNode(const QString& identifier, Node& node) const
{
  int index = -1;
  if (!hasNode(identifier, index))
    return false;
  const QJsonObject vertex = mData.value(cVerticesKey).toArray().at(index).toObject();
  node =
      Node(vertex.value(msLearningGraphNodeLabelPropertyName).toString(), vertex.value(cVertexIdentifierKey).toString(),
           vertex.value(msLearningGraphNodeTypePropertyName).toString());
  return true;
}

QList<TvsQLearningGraph::Node> TvsQLearningGraph::getNodes(const QString& type) const
{
  QList<Node> nodes;
  // A vertex without a type reads as an empty string, so an empty type would otherwise match such
  // vertices.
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

// Sets index to the first position of the identifier, or to -1 when there is none. It also builds
// the index if needed, which setNode and setEdge rely on when they add an entry.
bool TvsQLearningGraph::hasNode(const QString& identifier, int& index) const
{
  index = getIndex().vertices.value(identifier, -1);
  return index >= 0;
}

bool TvsQLearningGraph::hasEdge(const QString& identifier, int& index) const
{
  index = getIndex().edges.value(identifier, -1);
  return index >= 0;
}

void TvsQLearningGraph::removeNode(const QString& identifier)
{
  removeGraphsonNode(mData, identifier);
  // Removal shifts the items behind the removed one, so cached positions would point at the wrong
  // vertices.
  invalidateIndex();
  emit nodeRemoved(this, identifier);
}

void TvsQLearningGraph::removeEdge(const QString& identifier)
{
  removeGraphsonEdge(mData, identifier);
  invalidateIndex();
  emit edgeRemoved(this, identifier);
}

// Adds an edge, or gives the one with this identifier a new weight and new ends. All checks come
// before the first change, so false means the graph is as it was and no signal was sent.
bool TvsQLearningGraph::setEdge(const QString& identifier, float weight, const QString& sourceId,
                                const QString& targetId)
{
  // Items without an identifier are indexed under the empty string, so an empty end could
  // otherwise match such a vertex.
  if (sourceId.isEmpty() || targetId.isEmpty())
    return false;
  int index = -1;
  // The target is looked up last, so index holds its position when the checks pass; the lines
  // below read the target through it.
  if (!hasNode(sourceId, index) || !hasNode(targetId, index))
    return false;
  // An edge may leave an atom vertex but never enter one.
  const QJsonObject target = mData.value(cVerticesKey).toArray().at(index).toObject();
  if (target.value(msLearningGraphNodeTypePropertyName).toString() == msLearningGraphNodeSLAType)
    return false;

  // From here index is the position of the edge, no longer that of the target.
  if (hasEdge(identifier, index)) {
    QJsonObject edge = mData.value(cEdgesKey).toArray().at(index).toObject();
    edge.insert(msLearningGraphEdgeLabelPropertyName, cDefaultEdgeLabel);
    edge.insert(msLearningGraphEdgeWeightPropertyName,
                weightToStore(edge.value(msLearningGraphEdgeWeightPropertyName), weight));
    edge.insert(cEdgeSourceKey, sourceId);
    edge.insert(cEdgeTargetKey, targetId);
    changeArray(mData, cEdgesKey, [&](QJsonArray& edges) { edges.replace(index, edge); });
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
  int position = -1;
  changeArray(mData, cEdgesKey, [&](QJsonArray& edges) {
    edges.append(edge);
    position = edges.size() - 1;
  });
  // The hasNode calls above have built mIndex, and hasEdge found no such identifier, so this entry
  // replaces none.
  mIndex->edges.insert(identifier, position);
  emit edgeAdded(this, identifier);
  return true;
}

// Changes the weight of an existing edge and leaves its ends as they are, without checking them
// again. An unknown identifier returns false and adds nothing.
bool TvsQLearningGraph::setEdgeValue(const QString& identifier, float weight)
{
  int index = -1;
  if (!hasEdge(identifier, index))
    return false;
  QJsonObject edge = mData.value(cEdgesKey).toArray().at(index).toObject();
  edge.insert(msLearningGraphEdgeLabelPropertyName, cDefaultEdgeLabel);
  edge.insert(msLearningGraphEdgeWeightPropertyName,
              weightToStore(edge.value(msLearningGraphEdgeWeightPropertyName), weight));
  changeArray(mData, cEdgesKey, [&](QJsonArray& edges) { edges.replace(index, edge); });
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

// Returns copies in array order, including edges that repeat an identifier, which getEdge cannot
// reach.
QList<TvsQLearningGraph::Edge> TvsQLearningGraph::getEdges() const
{
  QList<Edge> edges;
  const QJsonArray array = mData.value(cEdgesKey).toArray();
  for (const QJsonValue& value : array)
    edges.append(readEdge(value.toObject()));
  return edges;
}

// Emits no signal itself, unlike the removal of a single node or edge.
void TvsQLearningGraph::clearGraph()
{
  initializeGraphsonObject(mData);
  invalidateIndex();
}
