/*
 * Holds a graph of condition vertices, learning material vertices and the edges between them, kept
 * as JSON and stored Base64-encoded under "content". setData decodes that text into mReadGraph and
 * mReadText and starts the working graph mGraph from it. The getters parse records out of mGraph
 * on demand, the setters write back into it and then emit signals, and getData encodes it again
 * when it differs from mReadGraph. One table of global disabilities and interactions decides which
 * edges may exist: setEdge refuses by it, and the node setters drop edges that an edit newly
 * brings into conflict with it.
 */
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsJsonDocument.h"

#include "Core/Src/TvsGraphsonIdentifiers.h"
#include "Core/Src/TvsJsonNumberTexts.h"
#include "Core/Src/TvsJsonTexts.h"
#include "Core/Src/TvsSameRecords.h"
#include "Core/TvsGraphson.h"
#include "Core/TvsQLearningMaterial.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Talvessa;

namespace {

const QString cVerticesKey = QStringLiteral("vertices");
const QString cEdgesKey = QStringLiteral("edges");
const QString cVertexType = QStringLiteral("vertex");
const QString cEdgeType = QStringLiteral("edge");
const QString cVertexIdentifierKey = QStringLiteral("_id");
// "_type" tells a vertex from an edge. What sort of vertex it is stands under "type" without the
// underscore, and the getters go by that one.
const QString cVertexTypeKey = QStringLiteral("_type");
const QString cEdgeIdentifierKey = QStringLiteral("_id");
const QString cEdgeTypeKey = QStringLiteral("_type");
// An edge leaves a condition ("_outV") and enters a learning material ("_inV"); setEdge accepts no
// other direction.
const QString cEdgeSourceKey = QStringLiteral("_outV");
const QString cEdgeTargetKey = QStringLiteral("_inV");

// Category key inside a condition node's conditions map. Its value list is what gets checked
// against a material's interactions; the other categories play no part in that check.
const QString cGlobalDisabilitiesCategory = QStringLiteral("Global_disabilities");

// Which global disabilities exclude a material interaction.
struct InteractionExclusion
{
  // Both texts are matched exactly, including case, against what the material and the condition
  // hold.
  const char* interaction;
  // An unused slot is nullptr, which the loops over this array must skip. A third disability for
  // one interaction needs a larger array.
  const char* disabilities[2];
};

// Each row reads "this interaction is refused if the condition names one of these disabilities".
// An interaction without a row is never refused.
const InteractionExclusion cInteractionExclusions[] = {
    {"Writing", {"Writing_impairment", "Mobility_impairment"}},
    {"Touch", {"Tactile_impairment", nullptr}},
    {"Audio", {"Hearing_impairment", nullptr}},
    {"Reading", {"Reading_impairment", "Visual_impairment"}},
    {"Speech", {"Speech_impairment", nullptr}},
};

// Whether "content" holds a graph: an unreadable one leaves pGraph an empty object, which
// behaves as an empty graph. pText receives the graph's text as it came (empty for none). A
// number beyond the range of a double reads as null, its text kept in pText.
bool decodeGraph(const QJsonValue& content, QJsonObject& pGraph, QByteArray* pText = nullptr)
{
  // Both outputs are cleared before the first return, so a failed decode cannot leave the graph or
  // text of an earlier call behind.
  pGraph = QJsonObject();
  if (pText)
    pText->clear();
  if (!content.isString())
    return false;
  // A character outside Latin-1 becomes '?' in toLatin1, which is not in the Base64 alphabet, so
  // the decoding aborts instead of skipping it and giving a shortened graph.
  const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
      content.toString().toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded)
    return false;
  // "readable" stays empty when the text needs no replacement; the decoded bytes are then parsed
  // directly.
  QByteArray readable;
  Talvessa::JsonNumberTexts::numbersLosingText(*decoded, readable);
  QJsonParseError error;
  const QJsonDocument document = Talvessa::parseJsonDocument(readable.isEmpty() ? *decoded : readable, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject())
    return false;
  pGraph = document.object();
  // The original bytes are kept, not the replaced ones that were parsed: graphText needs the
  // digits as they were written.
  if (pText)
    *pText = *decoded;
  return true;
}

// The graph's text as Qt writes it (indented), with every number that `readText` (read as
// `readGraph`) holds in digits Qt writes otherwise put back where the graph still holds the
// value it read.
QByteArray graphText(const QJsonObject& graph, const QByteArray& readText, const QJsonObject& readGraph)
{
  // This text is already complete JSON for the graph, so each early return below gives a valid
  // result, merely without the restored digits.
  QByteArray text = QJsonDocument(graph).toJson();
  if (readText.isEmpty())
    return text;
  using namespace Talvessa::JsonNumberTexts;
  QByteArray readable;
  const std::vector<std::pair<int, int>> losing = numbersLosingText(readText, readable);
  const std::vector<int> starts = elementStarts(readText);
  // The restoration needs numbers to restore and exactly one root element with a known start to
  // walk the two texts from.
  if (losing.empty() || starts.size() != 1 || starts.front() < 0)
    return text;
  restoreMembers(text, 0, graph, readText, starts.front(), readGraph, losing, false);
  return text;
}

// Takes out of the graph the edges the test refuses and gives their identifiers, in order; the
// rest stays as it came.
QStringList dropEdges(QJsonObject& graph, const std::function<bool(const QJsonObject& edge)>& refuses)
{
  // The graph is left alone until the loop ends, because the test may look up nodes in that same
  // graph while it runs.
  QJsonArray kept;
  QStringList refused;
  for (const QJsonValue& value : graph.value(cEdgesKey).toArray()) {
    if (refuses(value.toObject()))
      refused.append(value.toObject().value(cEdgeIdentifierKey).toString());
    else
      kept.append(value);
  }
  // With nothing refused the edges are not rewritten, not even as an empty array under a key that
  // was absent, so the graph stays equal to what it was.
  if (!refused.isEmpty())
    graph.insert(cEdgesKey, kept);
  return refused;
}

} // namespace

// Names and values of the stored format: changing one makes graphs saved before unreadable to the
// getters. "type" appears twice, once for the sort of a vertex and once, in a condition entry, for
// its category.
const QString TvsQLearningActionMaterialization::msLearningActionMaterializationGraphNodeTypePropertyName =
    QStringLiteral("type");
const QString TvsQLearningActionMaterialization::msLearningActionMaterializationGraphNodeConditionType =
    QStringLiteral("CONDITION");
const QString TvsQLearningActionMaterialization::msLearningActionMaterializationGraphNodeLMType =
    QStringLiteral("LEARNING_MATERIAL");
const QString TvsQLearningActionMaterialization::msLearningActionMaterializationGraphNodeConditionsPropertyName =
    QStringLiteral("conditions");
const QString TvsQLearningActionMaterialization::msLearningActionMaterializationConditionTypePropertyName =
    QStringLiteral("type");
const QString TvsQLearningActionMaterialization::msLearningActionMaterializationConditionValuesPropertyName =
    QStringLiteral("values");
const QString TvsQLearningActionMaterialization::msLearningActionMaterializationContentPropertyName =
    QStringLiteral("content");
const QString TvsQLearningActionMaterialization::msLearningActionMaterializationLearningMaterialLabelPropertyName =
    QStringLiteral("label");
const QString
    TvsQLearningActionMaterialization::msLearningActionMaterializationLearningMaterialDescriptionPropertyName =
        QStringLiteral("description");
const QString
    TvsQLearningActionMaterialization::msLearningActionMaterializationLearningMaterialInteractionsPropertyName =
        QStringLiteral("interactions");
const QString TvsQLearningActionMaterialization::msLearningActionMaterializationLearningMaterialCategoriesPropertyName =
    QStringLiteral("lao_categories");

// Records.

TvsQLearningActionMaterialization::Node::Node() = default;

// The derived constructors pass their own type constant here, so a record built with values
// carries the type its vertex has in the graph.
TvsQLearningActionMaterialization::Node::Node(QString id, const QString& type)
  : id(std::move(id))
  , type(type)
{
}

TvsQLearningActionMaterialization::Node::~Node() = default;

// The derived records call this first and then add their own fields.
bool TvsQLearningActionMaterialization::Node::compare(const Node& other) const
{
  return id == other.id && type == other.type;
}

TvsQLearningActionMaterialization::ConditionNode::ConditionNode() = default;

TvsQLearningActionMaterialization::ConditionNode::ConditionNode(QString id,
                                                                const QMap<QString, QStringList>& conditions)
  : Node(std::move(id), msLearningActionMaterializationGraphNodeConditionType)
  , conditions(conditions)
{
}

// Categories compare by key whatever order they were inserted in, but the values within one
// category compare in order: {"a", "b"} differs from {"b", "a"}.
bool TvsQLearningActionMaterialization::ConditionNode::compare(const ConditionNode& other) const
{
  return Node::compare(other) && conditions == other.conditions;
}

TvsQLearningActionMaterialization::LearningMaterialNode::LearningMaterialNode() = default;

TvsQLearningActionMaterialization::LearningMaterialNode::LearningMaterialNode(QString id, const QString& label,
                                                                              const QString& description,
                                                                              const QStringList& interactions,
                                                                              const QStringList& laoCategories)
  : Node(std::move(id), msLearningActionMaterializationGraphNodeLMType)
  , label(label)
  , description(description)
  , interactions(interactions)
  , laoCategories(laoCategories)
{
}

bool TvsQLearningActionMaterialization::LearningMaterialNode::compare(const LearningMaterialNode& other) const
{
  // The lists take part: a record taken again from a material whose interactions or categories
  // changed is a change to save, and the interactions decide which conditions it may serve.
  return Node::compare(other) && label == other.label && description == other.description &&
         interactions == other.interactions && laoCategories == other.laoCategories;
}

TvsQLearningActionMaterialization::Edge::Edge() = default;

TvsQLearningActionMaterialization::Edge::Edge(QString id, QString source, QString target)
  : id(std::move(id))
  , source(std::move(source))
  , target(std::move(target))
{
}

// Element.

TvsQLearningActionMaterialization::TvsQLearningActionMaterialization()
  : TvsQDataElement()
  , mGraph()
{
}

TvsQLearningActionMaterialization::~TvsQLearningActionMaterialization() = default;

// Gives a new element its starting graph. The guard keeps a later call from replacing a graph
// already being edited.
void TvsQLearningActionMaterialization::initialize(const QString& identifier)
{
  if (mIsInitialized)
    return;
  TvsQDataElement::initialize(identifier);
  initializeGraphsonObject(mGraph);
}

void TvsQLearningActionMaterialization::setData(const QJsonObject& data)
{
  // Must come first: the next line reads the content out of mData.
  TvsQDataElement::setData(data);
  decodeGraph(mData.value(msLearningActionMaterializationContentPropertyName), mReadGraph, &mReadText);
  // From here on edits go to mGraph, while mReadGraph stays as the reference for getData.
  // Identifiers changed just below therefore count as a difference, and the next getData writes
  // the graph anew.
  mGraph = mReadGraph;
  // Edges that repeat an identifier (another tool's graph) each get one of their own: removing
  // one by its identifier took the first of them.
  GraphsonIdentifiers::giveRepeatedEdgesTheirOwnIdentifiers(mGraph);
}

// Tells an unreadable content from a readable but empty one. A content that decodes to {} also
// leaves mGraph without keys, but decoding it succeeds, so the answer is false.
bool TvsQLearningActionMaterialization::keepsUnreadableContent() const
{
  if (!mGraph.isEmpty() || !mData.contains(msLearningActionMaterializationContentPropertyName))
    return false;
  // A scratch object takes the result, so asking changes nothing in the element.
  QJsonObject graph;
  return !decodeGraph(mData.value(msLearningActionMaterializationContentPropertyName), graph);
}

// This element carries no name: the getter gives an empty text and setName drops what it is given.
QString TvsQLearningActionMaterialization::getName() const
{
  return QString();
}

void TvsQLearningActionMaterialization::setName(const QString&) {}

// Not a plain getter: when the graph has changed it rewrites "content" and moves the reference to
// the graph just written. A second call without an edit in between then returns at the first test.
const QJsonObject& TvsQLearningActionMaterialization::getData()
{
  // A graph that is still the one the content gave goes back in the text it came in: written
  // anew, another tool's text changed bytes (indentation, key order, a number a double does not
  // hold) with no edit made. A graph without keys is one that a content it could not read left:
  // that content goes back as it came rather than an empty graph over it.
  if (mData.contains(msLearningActionMaterializationContentPropertyName) && mGraph == mReadGraph)
    return mData;
  // Numbers another tool wrote in digits of its own keep them where the edit left their values.
  const QByteArray text = graphText(mGraph, mReadText, mReadGraph);
  // Base64 output is pure ASCII, so fromLatin1 loses nothing; decodeGraph reverses this step.
  mData.insert(msLearningActionMaterializationContentPropertyName, QString::fromLatin1(text.toBase64()));
  // mReadText and mReadGraph must describe the same graph, since the next graphText call looks up
  // digits in one by values in the other. Replace both or neither.
  mReadText = text;
  // "content" now holds this graph: a graph edited back to the one read before must be written
  // again, not taken for the content that the last write replaced.
  mReadGraph = mGraph;
  return mData;
}

// Past the base class check, equality goes by the parsed records and not by the JSON. A vertex of
// a third type, or an extra key on a known vertex, makes no difference here, though it does in
// getData, which compares whole graphs.
bool TvsQLearningActionMaterialization::compare(const TvsQDataElement* other) const
{
  if (!TvsQDataElement::compare(other))
    return false;
  const auto* materialization = qobject_cast<const TvsQLearningActionMaterialization*>(other);
  if (materialization == nullptr)
    return false;

  // Generic so that it serves both node kinds, each through its own compare.
  const auto sameNode = [](const auto& node, const auto& candidate) { return node.compare(candidate); };
  if (!sameRecordsInAnyOrder(getLearningMaterialNodes(), materialization->getLearningMaterialNodes(), sameNode))
    return false;
  if (!sameRecordsInAnyOrder(getConditionNodes(), materialization->getConditionNodes(), sameNode))
    return false;
  return sameRecordsInAnyOrder(getEdges(), materialization->getEdges(), [](const Edge& edge, const Edge& candidate) {
    return edge.id == candidate.id && edge.source == candidate.source && edge.target == candidate.target;
  });
}

QString TvsQLearningActionMaterialization::getConditionNodeType() const
{
  return msLearningActionMaterializationGraphNodeConditionType;
}

QString TvsQLearningActionMaterialization::getLearningMaterialNodeType() const
{
  return msLearningActionMaterializationGraphNodeLMType;
}

namespace {

// Builds the record from a vertex. Missing conditions give an empty map, and an entry without a
// category lands under the empty key. The map sorts by category, so the order of the stored
// entries is not kept.
TvsQLearningActionMaterialization::ConditionNode readConditionNode(const QJsonObject& vertex)
{
  QMap<QString, QStringList> conditions;
  const QJsonArray entries =
      vertex.value(TvsQLearningActionMaterialization::msLearningActionMaterializationGraphNodeConditionsPropertyName)
          .toArray();
  // A category that appears twice keeps its last entry.
  for (const QJsonValue& value : entries) {
    const QJsonObject entry = value.toObject();
    conditions.insert(
        entry.value(TvsQLearningActionMaterialization::msLearningActionMaterializationConditionTypePropertyName)
            .toString(),
        JsonTexts::stringTexts(entry.value(
            TvsQLearningActionMaterialization::msLearningActionMaterializationConditionValuesPropertyName)));
  }
  return TvsQLearningActionMaterialization::ConditionNode(vertex.value(cVertexIdentifierKey).toString(), conditions);
}

// Builds the record from a vertex; a missing identifier, label or description reads as an empty
// text, not as an error.
TvsQLearningActionMaterialization::LearningMaterialNode readLearningMaterialNode(const QJsonObject& vertex)
{
  using Materialization = TvsQLearningActionMaterialization;
  return Materialization::LearningMaterialNode(
      vertex.value(cVertexIdentifierKey).toString(),
      vertex.value(Materialization::msLearningActionMaterializationLearningMaterialLabelPropertyName).toString(),
      vertex.value(Materialization::msLearningActionMaterializationLearningMaterialDescriptionPropertyName).toString(),
      JsonTexts::variantTexts(
          vertex.value(Materialization::msLearningActionMaterializationLearningMaterialInteractionsPropertyName)),
      JsonTexts::variantTexts(
          vertex.value(Materialization::msLearningActionMaterializationLearningMaterialCategoriesPropertyName)));
}

// A vertex without a "type" text compares as empty and so belongs to neither node kind.
bool isVertexOfType(const QJsonObject& vertex, const QString& type)
{
  return vertex.value(TvsQLearningActionMaterialization::msLearningActionMaterializationGraphNodeTypePropertyName)
             .toString() == type;
}

} // namespace

// Finds the first vertex that matches both type and identifier. When it returns false, "node" is
// untouched, so callers must test the result before using it.
bool TvsQLearningActionMaterialization::getConditionNode(const QString& id, ConditionNode& node) const
{
  const QJsonArray vertices = mGraph.value(cVerticesKey).toArray();
  for (const QJsonValue& value : vertices) {
    const QJsonObject vertex = value.toObject();
    if (isVertexOfType(vertex, msLearningActionMaterializationGraphNodeConditionType) &&
        vertex.value(cVertexIdentifierKey).toString() == id) {
      node = readConditionNode(vertex);
      return true;
    }
  }
  return false;
}

// Gives the condition vertices in stored order and passes over the rest. The records are copies:
// changing one does not change the graph.
QList<TvsQLearningActionMaterialization::ConditionNode> TvsQLearningActionMaterialization::getConditionNodes() const
{
  QList<ConditionNode> nodes;
  const QJsonArray vertices = mGraph.value(cVerticesKey).toArray();
  for (const QJsonValue& value : vertices) {
    const QJsonObject vertex = value.toObject();
    if (isVertexOfType(vertex, msLearningActionMaterializationGraphNodeConditionType))
      nodes.append(readConditionNode(vertex));
  }
  return nodes;
}

// The counterpart of getConditionNode for materials: an identifier that belongs to a condition is
// not found here, which is how setEdge tells the two ends apart.
bool TvsQLearningActionMaterialization::getLearningMaterialNode(const QString& id, LearningMaterialNode& node) const
{
  const QJsonArray vertices = mGraph.value(cVerticesKey).toArray();
  for (const QJsonValue& value : vertices) {
    const QJsonObject vertex = value.toObject();
    if (isVertexOfType(vertex, msLearningActionMaterializationGraphNodeLMType) &&
        vertex.value(cVertexIdentifierKey).toString() == id) {
      node = readLearningMaterialNode(vertex);
      return true;
    }
  }
  return false;
}

QList<TvsQLearningActionMaterialization::LearningMaterialNode>
TvsQLearningActionMaterialization::getLearningMaterialNodes() const
{
  QList<LearningMaterialNode> nodes;
  const QJsonArray vertices = mGraph.value(cVerticesKey).toArray();
  for (const QJsonValue& value : vertices) {
    const QJsonObject vertex = value.toObject();
    if (isVertexOfType(vertex, msLearningActionMaterializationGraphNodeLMType))
      nodes.append(readLearningMaterialNode(vertex));
  }
  return nodes;
}

bool TvsQLearningActionMaterialization::getEdge(const QString& id, Edge& edge) const
{
  // hasEdge fills the index, which is used at once on the same unchanged array.
  int index = -1;
  if (!hasEdge(id, index))
    return false;
  const QJsonObject object = mGraph.value(cEdgesKey).toArray().at(index).toObject();
  edge = Edge(object.value(cEdgeIdentifierKey).toString(), object.value(cEdgeSourceKey).toString(),
              object.value(cEdgeTargetKey).toString());
  return true;
}

QList<TvsQLearningActionMaterialization::Edge> TvsQLearningActionMaterialization::getEdges() const
{
  QList<Edge> edges;
  const QJsonArray array = mGraph.value(cEdgesKey).toArray();
  for (const QJsonValue& value : array) {
    const QJsonObject object = value.toObject();
    edges.append(Edge(object.value(cEdgeIdentifierKey).toString(), object.value(cEdgeSourceKey).toString(),
                      object.value(cEdgeTargetKey).toString()));
  }
  return edges;
}

// Adds the condition or replaces the conditions of an existing one. If the identifier belongs to a
// vertex of another type, nothing changes and no signal goes out.
void TvsQLearningActionMaterialization::setConditionNode(const QString& id,
                                                         const QMap<QString, QStringList>& conditions)
{
  // This is a copy. Changes to it reach the element only when it is inserted into mGraph again.
  QJsonArray vertices = mGraph.value(cVerticesKey).toArray();
  int index = -1;
  const bool exists = hasNode(id, index);

  // QMap iterates in ascending key order, which is the stored order of the entries.
  QJsonArray entries;
  for (auto it = conditions.cbegin(); it != conditions.cend(); ++it) {
    QJsonObject entry;
    entry.insert(msLearningActionMaterializationConditionTypePropertyName, it.key());
    entry.insert(msLearningActionMaterializationConditionValuesPropertyName, JsonTexts::toArray(it.value()));
    entries.append(entry);
  }

  if (!exists) {
    QJsonObject vertex;
    vertex.insert(msLearningActionMaterializationGraphNodeTypePropertyName,
                  msLearningActionMaterializationGraphNodeConditionType);
    vertex.insert(cVertexIdentifierKey, id);
    vertex.insert(cVertexTypeKey, cVertexType);
    vertex.insert(msLearningActionMaterializationGraphNodeConditionsPropertyName, entries);
    vertices.append(vertex);
    mGraph.insert(cVerticesKey, vertices);
    // Emitted once the graph holds the vertex, so a receiver that calls getConditionNode finds it.
    emit conditionNodeAdded(this, id);
    return;
  }

  QJsonObject vertex = vertices.at(index).toObject();
  if (!isVertexOfType(vertex, msLearningActionMaterializationGraphNodeConditionType))
    return;
  // Has to be read before the vertex is replaced, since the edge test below needs the disabilities
  // the condition had until now.
  ConditionNode before;
  getConditionNode(id, before);
  // Replaces one key on the vertex read from the graph, so its other keys survive the edit.
  vertex.insert(msLearningActionMaterializationGraphNodeConditionsPropertyName, entries);
  vertices.replace(index, vertex);
  mGraph.insert(cVerticesKey, vertices);

  // An edge that the condition now refuses and allowed before (a global disability added that
  // excludes an interaction of its material) goes, as setEdge would refuse it: kept, the
  // materialization offered under the condition a material its learner cannot use. What the
  // element was given refusing already stays as it came.
  const QStringList disabilities = conditions.value(cGlobalDisabilitiesCategory);
  const QStringList disabilitiesBefore = before.conditions.value(cGlobalDisabilitiesCategory);
  // With a material that needs "Reading", going from no disabilities to "Visual_impairment" drops
  // the edge: allowed before, refused now. Going from "Reading_impairment" to both keeps it,
  // because it was refused already.
  const QStringList refused = dropEdges(mGraph, [&](const QJsonObject& edge) {
    LearningMaterialNode material;
    // The order matters: "material" is filled by the lookup, and the two comparisons after it run
    // only if that succeeded. An edge whose target is no material is kept.
    return edge.value(cEdgeSourceKey).toString() == id &&
           getLearningMaterialNode(edge.value(cEdgeTargetKey).toString(), material) &&
           !compareGlobalDisabilitiesAndInteractions(disabilities, material.interactions) &&
           compareGlobalDisabilitiesAndInteractions(disabilitiesBefore, material.interactions);
  });
  // Signals wait until the nodes and edges are both in their final state; the removed edges are
  // told first, the node's update last.
  for (const QString& edgeId : refused)
    emit edgeRemoved(this, edgeId);
  emit conditionNodeUpdated(this, id);
}

// Adds the material or overwrites its four fields, leaving other keys of an existing vertex in
// place. As with conditions, an identifier held by another type of vertex ends the call without a
// change or a signal.
void TvsQLearningActionMaterialization::setLearningMaterialNode(const QString& id, const QString& label,
                                                                const QString& description,
                                                                const QStringList& interactions,
                                                                const QStringList& laoCategories)
{
  QJsonArray vertices = mGraph.value(cVerticesKey).toArray();
  int index = -1;
  const bool exists = hasNode(id, index);

  QJsonObject vertex;
  if (exists) {
    vertex = vertices.at(index).toObject();
    if (!isVertexOfType(vertex, msLearningActionMaterializationGraphNodeLMType))
      return;
  } else {
    vertex.insert(msLearningActionMaterializationGraphNodeTypePropertyName,
                  msLearningActionMaterializationGraphNodeLMType);
    vertex.insert(cVertexTypeKey, cVertexType);
    vertex.insert(cVertexIdentifierKey, id);
  }
  vertex.insert(msLearningActionMaterializationLearningMaterialLabelPropertyName, label);
  vertex.insert(msLearningActionMaterializationLearningMaterialDescriptionPropertyName, description);
  vertex.insert(msLearningActionMaterializationLearningMaterialInteractionsPropertyName,
                JsonTexts::toArray(interactions));
  vertex.insert(msLearningActionMaterializationLearningMaterialCategoriesPropertyName,
                JsonTexts::toArray(laoCategories));

  if (exists) {
    // "vertex" already carries the new interactions, but the array still holds the old vertex
    // until the replace below; read after it, old and new would be equal and no edge would be
    // dropped.
    const QStringList interactionsBefore = readLearningMaterialNode(vertices.at(index).toObject()).interactions;
    vertices.replace(index, vertex);
    mGraph.insert(cVerticesKey, vertices);

    // An edge from a condition that refuses the material's new interactions and allowed the
    // ones before (the material now needs reading, the condition is for the visually impaired)
    // goes, as setEdge would refuse it; the rest stays as it came, as for an edited condition.
    const QStringList refused = dropEdges(mGraph, [&](const QJsonObject& edge) {
      ConditionNode condition;
      // Edges to other materials, and edges whose source is no condition, are kept without further
      // test.
      if (edge.value(cEdgeTargetKey).toString() != id ||
          !getConditionNode(edge.value(cEdgeSourceKey).toString(), condition))
        return false;
      const QStringList disabilities = condition.conditions.value(cGlobalDisabilitiesCategory);
      // For a condition with "Visual_impairment" and "Hearing_impairment", a change from "Reading"
      // to "Audio" keeps the edge, since both are refused. A change from "Touch" to "Audio" drops
      // it.
      return !compareGlobalDisabilitiesAndInteractions(disabilities, interactions) &&
             compareGlobalDisabilitiesAndInteractions(disabilities, interactionsBefore);
    });
    for (const QString& edgeId : refused)
      emit edgeRemoved(this, edgeId);
    emit learningMaterialNodeUpdated(this, id);
  } else {
    // A new vertex skips the edge test: there are no earlier interactions to compare with.
    vertices.append(vertex);
    mGraph.insert(cVerticesKey, vertices);
    emit learningMaterialNodeAdded(this, id);
  }
}

// Copies the material's present values into the graph under the material's own identifier, so
// calling it again for the same material updates that node. Later changes to the material do not
// reach the graph until then. A null material is ignored.
void TvsQLearningActionMaterialization::setLearningMaterialNode(const TvsQLearningMaterial* material)
{
  if (material == nullptr)
    return;
  setLearningMaterialNode(material->getIdentifier(), material->getName(), material->getDescription(),
                          material->getInteractions(), material->getCategories());
}

// Adds an edge, or moves the one with this identifier to new ends. The source must be a condition,
// the target a learning material, and the two must not exclude each other. A false result means
// that nothing was changed or emitted.
bool TvsQLearningActionMaterialization::setEdge(const QString& id, const QString& source, const QString& target)
{
  int index = -1;
  if (source.isEmpty() || target.isEmpty() || !hasNode(source, index) || !hasNode(target, index))
    return false;
  ConditionNode condition;
  if (!getConditionNode(source, condition))
    return false;
  LearningMaterialNode material;
  if (!getLearningMaterialNode(target, material))
    return false;
  // A condition with "Hearing_impairment" and a material with "Audio" stop here;
  // findExcludedInteraction names that pair to a caller that wants the reason.
  if (!compareGlobalDisabilitiesAndInteractions(condition.conditions.value(cGlobalDisabilitiesCategory),
                                                material.interactions))
    return false;

  QJsonArray edges = mGraph.value(cEdgesKey).toArray();
  // The index still holds the target node's position from the test at the top; hasEdge overwrites
  // it with the edge's.
  if (hasEdge(id, index)) {
    // Starting from the stored edge keeps its identifier, its type and whatever other keys it came
    // with.
    QJsonObject edge = edges.at(index).toObject();
    edge.insert(cEdgeSourceKey, source);
    edge.insert(cEdgeTargetKey, target);
    edges.replace(index, edge);
    mGraph.insert(cEdgesKey, edges);
    emit edgeUpdated(this, id);
    return true;
  }

  QJsonObject edge;
  edge.insert(cEdgeIdentifierKey, id);
  edge.insert(cEdgeTypeKey, cEdgeType);
  edge.insert(cEdgeSourceKey, source);
  edge.insert(cEdgeTargetKey, target);
  edges.append(edge);
  mGraph.insert(cEdgesKey, edges);
  emit edgeAdded(this, id);
  return true;
}

// The signal follows the removal without a look at its outcome, so receivers should be ready for
// an identifier that they do not know.
void TvsQLearningActionMaterialization::removeNode(const QString& id)
{
  removeGraphsonNode(mGraph, id);
  emit nodeRemoved(this, id);
}

void TvsQLearningActionMaterialization::removeEdge(const QString& id)
{
  removeGraphsonEdge(mGraph, id);
  emit edgeRemoved(this, id);
}

// Sets the working graph back without a signal for the nodes and edges that go. mReadGraph stays,
// so getData still sees whether the result differs from the content.
void TvsQLearningActionMaterialization::clearGraph()
{
  initializeGraphsonObject(mGraph);
}

// Looks by identifier alone. Callers that need a certain type check the vertex afterwards, as the
// node setters do.
bool TvsQLearningActionMaterialization::hasNode(const QString& id, int& index) const
{
  return hasGraphsonNode(mGraph, id, index);
}

bool TvsQLearningActionMaterialization::hasEdge(const QString& id, int& index) const
{
  return hasGraphsonEdge(mGraph, id, index);
}

// Gives the first clash as (disability, interaction). The material's interactions are tried in
// order, then the table's slots: with "Mobility_impairment" and "Writing_impairment" against
// "Writing", the answer names "Writing_impairment", the first slot. An empty pair means no clash,
// or that one of the nodes was not found.
QPair<QString, QString> TvsQLearningActionMaterialization::findExcludedInteraction(const QString& source,
                                                                                   const QString& target) const
{
  ConditionNode condition;
  LearningMaterialNode material;
  if (!getConditionNode(source, condition) || !getLearningMaterialNode(target, material))
    return {};
  const QStringList disabilities = condition.conditions.value(cGlobalDisabilitiesCategory);
  for (const QString& interaction : material.interactions)
    for (const InteractionExclusion& exclusion : cInteractionExclusions)
      if (interaction == QLatin1String(exclusion.interaction))
        for (const char* disability : exclusion.disabilities)
          if (disability != nullptr && disabilities.contains(QLatin1String(disability)))
            return {QLatin1String(disability), interaction};
  return {};
}

// True means compatible: no interaction has a table row naming one of the disabilities.
// {"Visual_impairment"} with {"Touch", "Reading"} gives false at "Reading", while an empty list on
// either side gives true. It must follow the same table and matching as findExcludedInteraction,
// or an edge would be refused with no pair to show for it.
bool TvsQLearningActionMaterialization::compareGlobalDisabilitiesAndInteractions(const QStringList& globalDisabilities,
                                                                                 const QStringList& interactions) const
{
  for (const QString& interaction : interactions) {
    for (const InteractionExclusion& exclusion : cInteractionExclusions) {
      if (interaction != QLatin1String(exclusion.interaction))
        continue;
      for (const char* disability : exclusion.disabilities)
        if (disability != nullptr && globalDisabilities.contains(QLatin1String(disability)))
          return false;
    }
  }
  return true;
}
