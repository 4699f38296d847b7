#pragma once

#include "LearningActionMaterializationEditor/TvsLearningActionMaterializationEditorExport.h"
#include "QGraphEditor/OvQGraphEdge.h"
#include "QGraphEditor/OvQGraphNode.h"

#include <QJsonArray>
#include <QMap>
#include <QMetaObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QAction;
class QColor;
class QGraphicsItem;
class QMenu;

namespace OvApplication {
class OvQGraphEditorView;
}

namespace Ui {
class TvsQLearningActionMaterializationEditorWidget;
}

namespace Talvessa {

class TvsQDataElement;
class TvsQLearningAction;
class TvsQLearningActionMaterialization;
class TvsQLearningContentDataModel;

// Edits the materialization of one learning action as a graph: condition nodes lead to the
// learning materials they allow. Beside the graph a browser lists the learning materials of
// the server; choosing one adds it to the graph. Every change the author asks for goes to the
// materialization, and nodes and edges enter and leave the view when the materialization
// announces them. The learning action and the data model are not owned; an action the data
// model deletes (a list refresh finds it gone from the server) empties the view. The widget
// writes nothing to the server. GUI thread only.
class TVS_LAM_EDITOR_API TvsQLearningActionMaterializationEditorWidget : public QWidget
{
  Q_OBJECT

public:
  // pDataModel must not be null. Requests the list of learning materials at once.
  TvsQLearningActionMaterializationEditorWidget(TvsQLearningContentDataModel* pDataModel, QWidget* pParent);
  ~TvsQLearningActionMaterializationEditorWidget() override;

  // Shows the action's materialization, laid out in columns; null empties the view.
  void open(TvsQLearningAction* pLearningAction);

  void setConditionColor(const QColor& pColor);
  void setLearningMaterialColor(const QColor& pColor);
  void setGraphEditorBackgroundColor(const QColor& pColor);

signals:
  // A notice for the author, such as a material chosen in the browser that the graph holds
  // already; the editor that shows this widget passes it on to the application.
  void notifyInformation(const QString& pMessage);

protected:
  void clear();
  // One more than the largest decimal "Id" of the edges (a text that is no number counts
  // as 0), so a new edge never takes the identifier of an edge of the materialization.
  int createEdgeId();
  // The first edge or node, in the graph's order, whose payload "Id" is pId; null if none.
  OvApplication::OvQGraphEdge* findEdge(const QString& pId);
  OvApplication::OvQGraphNode* findNode(const QString& pId);
  // Places the nodes in columns by their distance from the nodes that no edge enters.
  void rearrangeGraph();

  // Conversions between a condition map, a condition array [{"type", "values"}] and the texts
  // shown; they read no member state.
  QString buildConditionString(const QJsonArray& conditions);
  QJsonArray buildConditionsArray(const QMap<QString, QStringList>& conditions);
  QMap<QString, QStringList> buildConditionsMap(const QVariant& conditions);
  QString buildTooltipString(const QString& identifier, const QString& description, const QStringList& interactions,
                             const QStringList& devices);
  QStringList getAllowedPlatformAgents(const QStringList& categories);

  // One candidate identifier for a node the author asks for; generateIdentifier() here.
  // Candidates that a node already holds are drawn again.
  virtual QString drawNodeIdentifier() const;

protected slots:
  void materializationConditionNodeAdded(const TvsQLearningActionMaterialization* pSender, const QString& pNodeId);
  void materializationConditionNodeUpdated(const TvsQLearningActionMaterialization* pSender, const QString& pNodeId);
  void materializationLearningMaterialNodeAdded(const TvsQLearningActionMaterialization* pSender,
                                                const QString& pNodeId);
  void materializationLearningMaterialNodeUpdated(const TvsQLearningActionMaterialization* pSender,
                                                  const QString& pNodeId);
  void materializationNodeRemoved(const TvsQLearningActionMaterialization* pSender, const QString& pNodeId);
  void materializationEdgeAdded(const TvsQLearningActionMaterialization* pSender, const QString& pEdgeId);
  void materializationEdgeUpdated(const TvsQLearningActionMaterialization* pSender, const QString& pEdgeId);
  void materializationEdgeRemoved(const TvsQLearningActionMaterialization* pSender, const QString& pEdgeId);
  void refreshLearningMaterialBrowser();
  void learningMaterialSelectedInBrowserSlot(const TvsQDataElement* pElement);
  void contextMenuOpenedSlot(QMenu* pContextMenu, const QPoint& pGlobalMousePos, QGraphicsItem* pTarget);
  void contextMenuActionTriggeredSlot(QAction* pAction, const QPoint& pGlobalMousePos, QGraphicsItem* pTarget);
  void itemDoubleClickedSlot(QGraphicsItem* pItem, const QPoint& pGlobalMousePos);
  // Runs the conditions dialog modally on a condition node; an accepted dialog sets the
  // node's conditions in the materialization.
  void editNode(OvApplication::OvQGraphNode* pNode, const QPoint& pGlobalMousePos);
  void edgeCreatedSlot(OvApplication::OvQGraphEdge* pEdge);
  void edgeConnectedSlot(OvApplication::OvQGraphEdge* pEdge, const QPoint& pGlobalMousePos);

private:
  // The conditions dialog under that title, starting from those conditions; false when it is
  // cancelled. The result keeps the given categories and values that the dialog does not offer.
  bool askConditions(const QString& pTitle, const QJsonArray& pConditions, QJsonArray& pResult);
  OvApplication::OvQGraphEditorView* graphView() const;
  TvsQLearningActionMaterialization* shownMaterialization() const;
  bool isShownMaterialization(const TvsQLearningActionMaterialization* sender) const;
  // The view's centre in global coordinates: where opened and announced nodes are created.
  QPoint viewCentre() const;
  // A node put where another stands would hide it: it moves to the nearest place in the view
  // where it stands clear of every other node.
  void standClear(OvApplication::OvQGraphNode* node) const;
  // Zooms the view out, when a node falls outside it, until the whole drawing shows.
  void showWholeGraph();
  // A node identifier that no node of the shown materialization, and no node still awaited,
  // carries; empty when none turns up.
  QString newNodeIdentifier() const;
  // Asks for a condition node at p; the node shows up with the dialog open once the
  // materialization announces it.
  void requestConditionNode(const QPoint& p, const QMap<QString, QStringList>& conditions);
  // What a condition node shows: its condition text, or the kind's name when it has none.
  QString conditionNodeText(const QJsonArray& conditions);
  OvApplication::OvQGraphNode* createConditionNode(const QString& id, const QJsonArray& conditions,
                                                   const QPoint& globalPos);
  OvApplication::OvQGraphNode* createLearningMaterialNode(const QString& id, const QString& label,
                                                          const QString& description, const QStringList& interactions,
                                                          const QStringList& categories, const QPoint& globalPos);
  // Draws the materialization's edge between the two nodes, beside an edge that joins them
  // already; null when the view draws nothing.
  OvApplication::OvQGraphEdge* drawEdge(const QString& id, OvApplication::OvQGraphNode* source,
                                        OvApplication::OvQGraphNode* target);
  void connectMaterialization(TvsQLearningActionMaterialization* materialization);
  void disconnectMaterialization(TvsQLearningActionMaterialization* materialization);
  void createTemplates();

  Ui::TvsQLearningActionMaterializationEditorWidget* mUi;
  TvsQLearningContentDataModel* mDataModel;
  TvsQLearningAction* mLearningAction;
  QAction* mCreateConditionAction;
  QAction* mDeleteAction;
  QAction* mEditAction;
  QAction* mDuplicateAction;
  // Node identifier to the global position at which the author asked for it.
  QMap<QString, QPoint> mNewNodePositions;
  OvApplication::OvQGraphNode::Params mConditionNodeParams;
  OvApplication::OvQGraphNode::Params mLearningMaterialNodeParams;
  OvApplication::OvQGraphEdge::Params mEdgeParams;
  QList<QMetaObject::Connection> mConnections;
  // Follows the destruction of the action shown.
  QMetaObject::Connection mActionGone;
};

} // namespace Talvessa
