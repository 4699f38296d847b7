#pragma once

#include "Core/TvsCoreExport.h"
#include "Core/TvsQDataElement.h"

#include <QList>

#include <memory>

namespace Talvessa {

class TvsQSmartLearningAtom;

// A learning scenario: learning-goal and smart-learning-atom vertices joined by weighted
// edges, held in graph document form in the element object itself. No edge lacks an end
// vertex and no edge enters a smart-learning-atom vertex.
class TVS_CORE_API TvsQLearningGraph : public TvsQDataElement
{
  Q_OBJECT

public:
  struct TVS_CORE_API Node
  {
    Node();
    Node(const Node& other);
    Node(const QString& label, const QString& identifier, const QString& type);
    Node& operator=(const Node& other);

    QString label;
    QString identifier;
    QString type;
  };

  struct TVS_CORE_API Edge
  {
    Edge();
    Edge(const Edge& other);
    Edge(QString identifier, float weight, const QString& sourceId, const QString& targetId);
    Edge& operator=(const Edge& other);

    bool compare(const Edge& other) const;

    QString identifier;
    float weight;
    QString sourceId;
    QString targetId;
  };

  TvsQLearningGraph();
  ~TvsQLearningGraph() override;

  // Also starts empty vertex and edge arrays and records the current user as creator.
  void initialize(const QString& identifier) override;
  void setData(const QJsonObject& data) override;

  QString getName() const override;
  void setName(const QString& name) override;

  // Base comparison, then "Availability", description, vertices and edges in any order.
  bool compare(const TvsQDataElement* other) const override;

  QString getDescription() const;
  void setDescription(const QString& description);

  QString getLearningGoalNodeType() const;
  QString getSmartLearningAtomNodeType() const;

  void setLearningGoalNode(const QString& label, const QString& identifier);
  void setSmartLearningAtomNode(const QString& label, const QString& identifier);
  void setSmartLearningAtomNode(const TvsQSmartLearningAtom* atom);

  bool getNode(const QString& identifier, Node& node) const;
  QList<Node> getLearningGoalNodes() const;
  QList<Node> getSmartLearningAtomNodes() const;

  // Both always emit their signal; removing a vertex removes its edges silently.
  void removeNode(const QString& identifier);
  void removeEdge(const QString& identifier);

  // Adds or moves an edge; false, with nothing changed, when an end vertex is missing or the
  // target is a smart-learning-atom vertex.
  bool setEdge(const QString& identifier, float weight, const QString& sourceId, const QString& targetId);
  // False when the edge does not exist.
  bool setEdgeValue(const QString& identifier, float weight);
  bool getEdge(const QString& identifier, Edge& edge) const;
  QList<Edge> getEdges() const;

  void clearGraph();

  static const QString msLearningGraphNamePropertyName;
  static const QString msLearningGraphDescriptionPropertyName;
  static const QString msLearningGraphCreatorIdPropertyName;
  static const QString msLearningGraphNodeTypePropertyName;
  static const QString msLearningGraphNodeLabelPropertyName;
  static const QString msLearningGraphNodeLGType;
  static const QString msLearningGraphNodeSLAType;
  static const QString msLearningGraphEdgeWeightPropertyName;
  static const QString msLearningGraphEdgeLabelPropertyName;

signals:
  void descriptionChanged(const TvsQLearningGraph* pSender, const QString& pDescription);
  void nodeAdded(const TvsQLearningGraph* pSender, const QString& pNodeId);
  void nodeUpdated(const TvsQLearningGraph* pSender, const QString& pNodeId);
  void nodeRemoved(const TvsQLearningGraph* pSender, const QString& pNodeId);
  void edgeAdded(const TvsQLearningGraph* pSender, const QString& pEdgeId);
  void edgeUpdated(const TvsQLearningGraph* pSender, const QString& pEdgeId);
  void edgeRemoved(const TvsQLearningGraph* pSender, const QString& pEdgeId);

protected:
  // Adds a vertex, or relabels one of the same type; a vertex of another type stays as it is.
  void setNode(const QString& type, const QString& label, const QString& identifier);
  // An empty type gives no vertices.
  QList<Node> getNodes(const QString& type) const;
  bool hasNode(const QString& identifier, int& index) const;
  bool hasEdge(const QString& identifier, int& index) const;

private:
  // Where the first vertex and the first edge of each identifier sit in the object's arrays.
  // Built on first use after the arrays were replaced or shortened; every append keeps it in
  // step, so that building a graph item by item costs constant time per item.
  struct Index;
  const Index& getIndex() const;
  void invalidateIndex();

  mutable std::unique_ptr<Index> mIndex;
};

} // namespace Talvessa
