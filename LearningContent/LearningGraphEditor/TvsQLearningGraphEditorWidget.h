#pragma once

#include "Core/TvsCoreDefs.h"
#include "EditionToolsCommon/TvsQContentEditorWidgetInterface.h"
#include "LearningGraphEditor/TvsLearningGraphEditorExport.h"
#include "QGraphEditor/OvQGraphNode.h"

#include <QColor>
#include <QList>
#include <QHash>
#include <QMap>
#include <QPoint>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAction;
class QGraphicsItem;
class QJsonObject;
class QMenu;

namespace OvApplication {
class OvQGraphEdge;
}

namespace Ui {
class TvsQLearningGraphEditorWidget;
}

namespace Talvessa {

class TvsQDataElement;
class TvsQLearningGraph;
class TvsRepaintPacer;
class TvsQSmartLearningAtom;
struct RequestMetaData;

// The editor tab of one learning graph ("Learning Scenario"): learning goals and learning
// objectives (smart learning atoms) drawn in a graph editor view, kept in step with the data
// model's working copy of the graph in both directions, checked, and saved on the server or
// in files. The working copy is the master: a gesture becomes a call on the graph, and the
// graph's signals change the drawing. The data model owns every element; the editor never
// deletes one. GUI thread only; the name and weight dialogs, the context menu and the file
// and list dialogs run nested event loops.
class TVS_LEARNING_GRAPH_EDITOR_API TvsQLearningGraphEditorWidget : public TvsQContentEditorWidgetInterface
{
  Q_OBJECT

public:
  // The model is not owned and must outlive the widget.
  TvsQLearningGraphEditorWidget(TvsQLearningContentDataModel* pModel, QWidget* pParent);
  ~TvsQLearningGraphEditorWidget() override;

  // An empty id starts a new graph; any other opens that graph.
  void initialize(const QString& pContentId) override;
  // Shows the graph once the model announces it (before returning when it is cached).
  void open(const QString& pContentId) override;
  bool isSaveAwaitingReply() const override;
  // False while the user cancels the save prompt, and while a save of the graph waits for
  // the server's reply (the reply's notice must reach the user before the tab goes).
  bool closeRequested() override;
  bool hasUnsavedChanges() const override;

  // Commits the edited graph without a notice.
  void save();
  // RET_FILE_ERROR for a missing or unreadable file, RET_PARSE_ERROR for text that is not
  // JSON or a graph that breaks the graph's rules (vertices or edges that are no lists, a vertex
  // without identifier or sharing one, an edge to a vertex the graph lacks or into a Learning
  // objective), RET_FAILURE for JSON that is no object (the editor is then unchanged);
  // otherwise the file's graph becomes a new graph of the model under a fresh identifier and is
  // edited.
  TvsRetCode loadGraphFromFile(const QString& pPath);
  // RET_NO_ELEMENT without a graph, RET_FILE_ERROR when the file cannot be written.
  TvsRetCode saveGraphToFile(const QString& pPath);

  void setGraphEditorBackgroundColor(const QColor& pColor);
  // Fill colours of learning-goal nodes, drawn and to come; text colours stay.
  void setLearningGoalColor(const QColor& pColor);
  // Fill colours of learning-objective nodes, with black or white text to suit them.
  void setSmartLearningAtomColor(const QColor& pColor);

protected slots:
  void newButtonClickedSlot();
  void openButtonClickedSlot();
  void openFileButtonClickedSlot();
  void saveButtonClickedSlot() override;
  void metadataButtonClickedSlot() override;
  void saveFileButtonClickedSlot();
  void helpButtonClickedSlot();
  void checkGraphButtonClickedSlot();
  void graphRenamedSlot(const QString& pLabel);
  void graphDescriptionChangedSlot(const QString& pText);
  void learningGraphNameChanged(const TvsQDataElement* pSender, const QString& pName);
  void learningGraphDescriptionChanged(const TvsQLearningGraph* pSender, const QString& pDescription);
  void learningGraphNodeAdded(const TvsQLearningGraph* pSender, const QString& pNodeId);
  void learningGraphNodeUpdated(const TvsQLearningGraph* pSender, const QString& pNodeId);
  void learningGraphNodeRemoved(const TvsQLearningGraph* pSender, const QString& pNodeId);
  void learningGraphEdgeAdded(const TvsQLearningGraph* pSender, const QString& pEdgeId);
  void learningGraphEdgeUpdated(const TvsQLearningGraph* pSender, const QString& pEdgeId);
  void learningGraphEdgeRemoved(const TvsQLearningGraph* pSender, const QString& pEdgeId);
  void smartLearningAtomNameChanged(const TvsQDataElement* pSender, const QString& pName);
  void smartLearningAtomSelectedInBrowserSlot(const TvsQDataElement* pElement);
  void openRequestReceived(const TvsQLearningGraph* pLearningGraph, const RequestMetaData& pRequestMetaData);
  void refreshSmartLearningAtomBrowser();
  void refreshLearningGraphBrowser();
  void smartLearningAtomLoaded(const TvsQSmartLearningAtom* pSLA, const RequestMetaData&);
  void learningGraphCommited(const TvsQLearningGraph* pLearningGraph, const RequestMetaData&);
  void contextMenuOpenedSlot(QMenu* pContextMenu, const QPoint& pGlobalMousePos, QGraphicsItem* pTarget);
  void contextMenuActionTriggeredSlot(QAction* pAction, const QPoint& pGlobalMousePos, QGraphicsItem* pTarget);
  void itemDoubleClickedSlot(QGraphicsItem* pItem, const QPoint& pGlobalMousePos);
  void editEdge(OvApplication::OvQGraphEdge* pEdge, const QPoint& pGlobalMousePos);
  void editNode(OvApplication::OvQGraphNode* pNode, const QPoint& pGlobalMousePos);
  void edgeCreatedSlot(OvApplication::OvQGraphEdge* pEdge);
  void edgeConnectedSlot(OvApplication::OvQGraphEdge* pEdge, const QPoint& pGlobalMousePos);

protected:
  void discardChanges() override;
  QString saveQuestion(const QString& pContentType, const QString& pName) const override;
  // Forgets the graph and empties the editor.
  void clear();
  // Starts a new graph; the editor stays empty when the model can make none. Asks nothing.
  void createNew();
  // One more than the largest edge number in use, 1 when there is none.
  int createEdgeId();
  // Shows the graph and follows it; ignored when null or not the graph of getContentId().
  void edit(TvsQLearningGraph* pGraph);
  // The first drawn edge (node) whose data "Id" is that text, or null.
  OvApplication::OvQGraphEdge* findEdge(const QString& pId);
  OvApplication::OvQGraphNode* findNode(const QString& pId);

private:
  // Before another element replaces the one shown: when the shown one has changes, asks as
  // closing does; false when the author cancels. Discard reverts the shown element.
  bool leaveShownElement(const QString& pNextId);
  // Ends the wait for a scenario that did not come: the tab is again the one of what it shows.
  void stopWaitingForGraph();
  // The node-name dialog at that place, starting from that text ("Enter name" when empty);
  // false when it is cancelled or the editor shows another graph by the time it ends.
  bool askNodeName(const QPoint& pGlobalMousePos, const QString& pText, QString& pName);
  // The nodes of an atom the server does not hold show its identifier and a warning colour;
  // they can only be deleted.
  void markSmartLearningAtomMissing(const QString& id);
  // Every drawn node whose data "Id" is that text, in the graph's node order (for an empty
  // text, every node: the caller compares).
  QList<OvApplication::OvQGraphNode*> nodesCarrying(const QString& pId) const;
  // After a node's box changed from pBefore (scene coordinates): when it now meets a node that
  // it did not meet, the node moves clear of the others.
  void keepClearOfOthersAfterGrowth(OvApplication::OvQGraphNode* pNode, const QRectF& pBefore);
  // The graph check: the first fault found is reported through notifyInformation.
  bool checkLGValidity(const QJsonObject& graph);
  bool checkSLAValidity(const QString& id, QStringList& paTypes, QList<QMap<QString, QVariant>>& actions);
  bool checkLAValidity(const QString& id, QStringList& paTypes, QList<QMap<QString, QVariant>>& actions);
  // Platform-agent conditions of a materialization's vertices (unused by the check).
  QList<QVariant> getPAconditionlist(const QList<QVariant>& vertices);
  void extractPATypeFromMaterializationCondition(QStringList& types, const QList<QVariant>& vertices);
  bool isPATypeInLearningActionMaterialization(QStringList& requiredTypes, const QMap<QString, QVariant>& action);

  // Steps of the constructor.
  void setupNodeAppearances();
  void setupBrowser();
  void setupTexts();
  void connectWidgets();
  // Steps of edit().
  void drawLearningGoals(const QPointF& centre, QMap<QString, OvApplication::OvQGraphNode*>& drawn);
  void drawSmartLearningAtoms(const QPointF& centre, QMap<QString, OvApplication::OvQGraphNode*>& drawn);
  // The node of an atom that the model does not hold yet, at position: "Loading..." until it
  // arrives (listed among the atoms being loaded).
  OvApplication::OvQGraphNode* drawLoadingAtom(const QPoint& position, const TvsQLearningGraph::Node& vertex);
  void drawEdges(const QMap<QString, OvApplication::OvQGraphNode*>& drawn);
  OvApplication::OvQGraphEdge* drawEdge(const QString& id, float weight, OvApplication::OvQGraphNode* source,
                                        OvApplication::OvQGraphNode* target);
  // The centre of the view in global coordinates.
  QPointF viewCentre() const;
  void followSmartLearningAtom(const QString& id, bool follow);
  // The model read the edited graph from the server again. A working copy without changes of
  // its own then takes the server's content, silently: the drawing and the texts follow it here,
  // the nodes already drawn staying where they are.
  void serverCopyRead(const TvsQLearningGraph* pLearningGraph, const RequestMetaData& pRequestMetaData);
  // What a save of the graph sends with it: the objectives it draws and their activities; and
  // those of them whose local changes the server has not taken (a refused save, a change in
  // another tab), which are the graph's unsaved changes too.
  QList<SavedElement> dependencies() const;
  QList<SavedElement> changedDependencies() const;

  Ui::TvsQLearningGraphEditorWidget* mUi;
  TvsQLearningGraph* mLearningGraph;
  QAction* mCreateLearningGoalAction;
  QAction* mCreateSmartLearningAtomAction;
  QAction* mRenameAction;
  QAction* mOpenInEditorAction;
  QAction* mDeleteAction;
  QStringList mLoadingSmartLearningAtomIds;
  // Atoms the graph refers to that the server answered it does not hold.
  QStringList mMissingSmartLearningAtomIds;
  // True while open() asks the model for its graph: an answer inside that call came from the
  // model's cache, any later one from the server.
  bool mAskingForGraph = false;
  // True while edit() draws a graph that came from the server: the model asked for each of
  // its atoms that it did not hold before it announced the graph.
  bool mAtomsAskedWithGraph = false;
  // Holds the window to one repaint a frame while the atoms of an opened graph arrive, each
  // of which would repaint it otherwise.
  TvsRepaintPacer* mRepaintPacer;
  // The graph the last loadGraphFromFile made, while it may still be released: loading the
  // next file ends it unless it was sent to the server since (it then belongs to the model).
  QString mFileGraphId;
  QMap<QString, QPoint> mNewNodePositions;
  // The names the atoms renamed through this graph's nodes had before, for a Discard, and the
  // names given them here last: a Discard takes back only a name another tab has not changed
  // since.
  QHash<QString, QString> mNamesBeforeRename;
  QHash<QString, QString> mNamesGivenHere;
  // Set by a check that met an objective or activity still being read from the server: it
  // decides nothing, and the graph's availability stays as it is.
  bool mCheckMetReadInFlight = false;
  QMap<QString, QPoint> mNewEdgePositions;
  OvApplication::OvQGraphNode::Params mLearningGoalNodeParams;
  OvApplication::OvQGraphNode::Params mSmartLearningAtomNodeParams;
};

} // namespace Talvessa
