#pragma once

#include "Core/TvsCoreExport.h"
#include "Core/TvsQDataElement.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QMap>

namespace Talvessa {

class TvsQLearningMaterial;

// How a learning action is carried out: a graph of condition vertices and learning-material
// vertices, edges running from a condition to a material it allows. The graph is kept apart
// from the element object and travels in its "content" key, as indented JSON in Base64.
class TVS_CORE_API TvsQLearningActionMaterialization : public TvsQDataElement
{
  Q_OBJECT

public:
  struct TVS_CORE_API Node
  {
    Node();
    Node(QString id, const QString& type);
    virtual ~Node();

    // Same identifier and type.
    virtual bool compare(const Node& other) const;

    QString id;
    QString type;
  };

  struct TVS_CORE_API ConditionNode : public Node
  {
    ConditionNode();
    // The type is "CONDITION".
    ConditionNode(QString id, const QMap<QString, QStringList>& conditions);

    using Node::compare;
    // Also the same categories with the same values in the same order.
    virtual bool compare(const ConditionNode& other) const;

    // Values per category, ordered by category.
    QMap<QString, QStringList> conditions;
  };

  struct TVS_CORE_API LearningMaterialNode : public Node
  {
    LearningMaterialNode();
    // The type is "LEARNING_MATERIAL".
    LearningMaterialNode(QString id, const QString& label, const QString& description, const QStringList& interactions,
                         const QStringList& laoCategories);

    using Node::compare;
    // Every field: identifier, type, label, description, interactions and categories.
    virtual bool compare(const LearningMaterialNode& other) const;

    QString label;
    QString description;
    QStringList interactions;
    QStringList laoCategories;
  };

  struct TVS_CORE_API Edge
  {
    Edge();
    Edge(QString id, QString source, QString target);

    QString id;
    // The condition vertex ("_outV").
    QString source;
    // The learning-material vertex ("_inV").
    QString target;
  };

  TvsQLearningActionMaterialization();
  ~TvsQLearningActionMaterialization() override;

  void initialize(const QString& identifier) override;
  // The graph is then read from the object's "content"; an unreadable one gives an empty graph.
  void setData(const QJsonObject& data) override;
  // A materialization has no name: always empty, and setName does nothing.
  QString getName() const override;
  void setName(const QString& name) override;
  // Base comparison, then the same material nodes, condition nodes and edges in any order.
  bool compare(const TvsQDataElement* other) const override;

  using TvsQDataElement::getData;
  // Writes the current graph into "content" first, unless the graph is still the one that
  // content holds (as read or as last written, or that a content it could not read left): that
  // content is kept, byte for byte. The const getData returns the object as last written.
  virtual const QJsonObject& getData();
  // Whether the element holds a "content" that gives no graph (not a text, not Base64, or
  // not a JSON object) and the graph has not been changed since: that content is what
  // getData keeps, and the empty graph shown is not what it holds.
  bool keepsUnreadableContent() const;

  QString getConditionNodeType() const;
  QString getLearningMaterialNodeType() const;

  bool getConditionNode(const QString& id, ConditionNode& node) const;
  QList<ConditionNode> getConditionNodes() const;
  bool getLearningMaterialNode(const QString& id, LearningMaterialNode& node) const;
  QList<LearningMaterialNode> getLearningMaterialNodes() const;
  bool getEdge(const QString& id, Edge& edge) const;
  QList<Edge> getEdges() const;

  // Adds or updates a vertex of that kind; an identifier held by the other kind is left alone.
  // An update drops the edges of the vertex that setEdge would now refuse and allowed before
  // (a condition's new disabilities, a material's new interactions), each announced by
  // edgeRemoved before the vertex's update; edges the graph held refused already stay.
  void setConditionNode(const QString& id, const QMap<QString, QStringList>& conditions);
  void setLearningMaterialNode(const QString& id, const QString& label, const QString& description,
                               const QStringList& interactions, const QStringList& laoCategories);
  void setLearningMaterialNode(const TvsQLearningMaterial* material);

  // Adds or re-points an edge from a condition vertex to a learning-material vertex whose
  // interactions the condition's "Global_disabilities" do not exclude; false, with nothing
  // changed, otherwise.
  bool setEdge(const QString& id, const QString& source, const QString& target);

  // Both remove what is there (a vertex with its edges) and always emit their signal.
  void removeNode(const QString& id);
  void removeEdge(const QString& id);
  void clearGraph();

  static const QString msLearningActionMaterializationGraphNodeTypePropertyName;
  static const QString msLearningActionMaterializationGraphNodeConditionType;
  static const QString msLearningActionMaterializationGraphNodeLMType;
  static const QString msLearningActionMaterializationGraphNodeConditionsPropertyName;
  static const QString msLearningActionMaterializationConditionTypePropertyName;
  static const QString msLearningActionMaterializationConditionValuesPropertyName;
  static const QString msLearningActionMaterializationContentPropertyName;
  static const QString msLearningActionMaterializationLearningMaterialLabelPropertyName;
  static const QString msLearningActionMaterializationLearningMaterialDescriptionPropertyName;
  static const QString msLearningActionMaterializationLearningMaterialInteractionsPropertyName;
  static const QString msLearningActionMaterializationLearningMaterialCategoriesPropertyName;

  // Why setEdge refuses an edge from the condition node `source` to the learning-material
  // node `target` for want of access: the first global disability of the condition that
  // excludes an interaction of the material, and that interaction; two empty texts when none
  // does (or the nodes are not of those kinds).
  QPair<QString, QString> findExcludedInteraction(const QString& source, const QString& target) const;

signals:
  void conditionNodeAdded(const TvsQLearningActionMaterialization* pSender, const QString& pNodeId);
  void conditionNodeUpdated(const TvsQLearningActionMaterialization* pSender, const QString& pNodeId);
  void learningMaterialNodeAdded(const TvsQLearningActionMaterialization* pSender, const QString& pNodeId);
  void learningMaterialNodeUpdated(const TvsQLearningActionMaterialization* pSender, const QString& pNodeId);
  void nodeRemoved(const TvsQLearningActionMaterialization* pSender, const QString& pNodeId);
  void edgeAdded(const TvsQLearningActionMaterialization* pSender, const QString& pEdgeId);
  void edgeUpdated(const TvsQLearningActionMaterialization* pSender, const QString& pEdgeId);
  void edgeRemoved(const TvsQLearningActionMaterialization* pSender, const QString& pEdgeId);

protected:
  // The owning learning action gives its materialization the identifier of the nested object.
  friend class TvsQLearningAction;

  bool hasNode(const QString& id, int& index) const;
  bool hasEdge(const QString& id, int& index) const;
  // False when one of the material's interactions is excluded by one of the disabilities.
  bool compareGlobalDisabilitiesAndInteractions(const QStringList& globalDisabilities,
                                                const QStringList& interactions) const;

  // The graph document: "vertices" and "edges".
  QJsonObject mGraph;
  // The graph that the object's "content" holds, as setData read it or getData last wrote it
  // (empty when it holds none): while the graph is still that one, "content" goes back with the
  // text it holds.
  QJsonObject mReadGraph;
  // That graph's text, as "content" holds it (empty when it holds none).
  QByteArray mReadText;
};

} // namespace Talvessa
