#include "LearningGraphEditor/TvsQLearningGraphEditorWidget.h"

#include "Core/TvsQLearningContentDataModel.h"
#include "LearningGraphEditor/Src/TvsGraphItemData.h"
#include "ui_TvsQLearningGraphEditorWidget.h"
#include "LearningGraphEditor/Src/TvsRepaintPacer.h"
#include "EditionToolsCommon/TvsNodeFont.h"
#include "EditionToolsCommon/TvsViewFitting.h"

#include "QGraphEditor/OvQGraph.h"
#include "QGraphEditor/OvQGraphEdge.h"

#include <QAction>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QSet>

#include <cmath>
#include <limits>

using namespace Talvessa;
using OvApplication::OvQGraphEdge;
using OvApplication::OvQGraphNode;

namespace {

OvQGraphNode::Params nodeParams(const QColor& fill, const QColor& selectedFill, const QString& text)
{
  OvQGraphNode::Params params;
  params.shapeParams.fillColor = fill;
  params.shapeParams.selectedFillColor = selectedFill;
  params.shapeParams.width = 210;
  params.shapeParams.height = 140;
  QFont font(QStringLiteral("MS Shell Dlg 2"));
  font.setPointSize(13);
  params.shapeParams.font = font;
  params.shapeParams.text = text;
  // A long name wraps, and the ellipse grows until it holds its lines.
  params.shapeParams.fitToText = true;
  params.shapeParams.textFlags |= Qt::TextWordWrap;
  return params;
}

QSize scaledIconSize(const QSize& button, double factor)
{
  return QSize(int(std::lround(button.width() * factor)), int(std::lround(button.height() * factor)));
}

} // namespace

TvsQLearningGraphEditorWidget::TvsQLearningGraphEditorWidget(TvsQLearningContentDataModel* pModel, QWidget* pParent)
  : TvsQContentEditorWidgetInterface(pModel, pParent)
  , mUi(nullptr)
  , mLearningGraph(nullptr)
  , mCreateLearningGoalAction(nullptr)
  , mCreateSmartLearningAtomAction(nullptr)
  , mRenameAction(nullptr)
  , mOpenInEditorAction(nullptr)
  , mDeleteAction(nullptr)
  , mRepaintPacer(new TvsRepaintPacer(this))
{
  mapNodeFont();
  mUi = new Ui::TvsQLearningGraphEditorWidget;
  setupNodeAppearances();
  mUi->setupUi(this);
  setupBrowser();
  setupTexts();

  const QSize checkSize = mUi->mCheckGraphButton->size();
  mUi->mCheckGraphButton->setIcon(QIcon(QStringLiteral(":/Talvessa/GraphValidation")));
  mUi->mCheckGraphButton->setIconSize(scaledIconSize(checkSize, 0.65));
  const QSize metadataSize = mUi->mMetadataButton->size();
  mUi->mMetadataButton->setIcon(QIcon(QStringLiteral(":/Talvessa/MetadataIcon")));
  mUi->mMetadataButton->setIconSize(scaledIconSize(metadataSize, 0.6));

  mUi->mSmartLearningAtomBrowser->refreshList();

  mUi->mDescriptionWidget->setMaxLength(100);
  mUi->mDescriptionWidget->setEmptyText(tr("Please enter a description."));
  mUi->mDescriptionWidget->setEditButtonTooltip(tr("Change the description of the current Learning Scenario."));
  mUi->mNameWidget->setEditButtonTooltip(tr("Rename the current Learning Scenario."));
  mUi->mHelpButton->setToolTip(
      tr("Right-click in the blank space of the edition area to create a new node (Learning Goal or Learning "
         "objective).\nRight-click a node or an edge to edit or delete it. Double-click a Learning objective node to "
         "open it in an editor.\nDrag and drop a node with the left mouse button to move it around.\nDrag and drop "
         "from a node to another with the right mouse button to create an edge between the two nodes. You can only "
         "create edges between Learning Goals and from a Learning objective to a Learning Goal."));

  const float width = float(this->width());
  mUi->mSplitter->setSizes({int(0.2f * width), int(0.8f * width)});

  clear();

  mCreateLearningGoalAction = new QAction(tr("Create Learning Goal"), this);
  mCreateSmartLearningAtomAction = new QAction(tr("Create Learning objective"), this);
  mRenameAction = new QAction(tr("Rename"), this);
  mOpenInEditorAction = new QAction(tr("Open in an editor..."), this);
  mDeleteAction = new QAction(tr("Delete"), this);

  connectWidgets();
}

TvsQLearningGraphEditorWidget::~TvsQLearningGraphEditorWidget()
{
  // Everything connected to this widget goes with the QObject base; what is undone here are
  // the model's connections, so that no signal reaches a half-destroyed editor.
  if (mDataModel != nullptr) {
    disconnect(mDataModel, nullptr, this, nullptr);
    disconnect(mDataModel, nullptr, mUi->mSmartLearningAtomBrowser, nullptr);
  }
  if (mLearningGraph != nullptr)
    disconnect(mLearningGraph, nullptr, this, nullptr);
  disconnect(mUi->mGraphEditorWidget, nullptr, this, nullptr);
  disconnect(mUi->mSmartLearningAtomBrowser, nullptr, this, nullptr);
  delete mCreateLearningGoalAction;
  delete mCreateSmartLearningAtomAction;
  delete mRenameAction;
  delete mOpenInEditorAction;
  delete mDeleteAction;
  delete mUi;
}

void TvsQLearningGraphEditorWidget::setupNodeAppearances()
{
  mLearningGoalNodeParams =
      nodeParams(QColor(66, 134, 244, 255), QColor(126, 174, 252, 255), QStringLiteral("Learning Goal"));
  mSmartLearningAtomNodeParams =
      nodeParams(QColor(247, 194, 34, 255), QColor(0, 255, 0), QStringLiteral("Learning objective"));
}

void TvsQLearningGraphEditorWidget::setupBrowser()
{
  TvsQDataElementListWidget* browser = mUi->mSmartLearningAtomBrowser;
  // The browser keeps its share of the editor beside the drawing: a long name is shortened in
  // its row, whole in its tooltip, and never narrows the drawing.
  browser->setKeepsGivenWidth(true);
  connect(browser, &TvsQDataElementListWidget::refreshRequested, this,
          &TvsQLearningGraphEditorWidget::refreshSmartLearningAtomBrowser);
  connect(browser, &TvsQDataElementListWidget::itemSelected, this,
          &TvsQLearningGraphEditorWidget::smartLearningAtomSelectedInBrowserSlot);
  if (mDataModel != nullptr) {
    connect(mDataModel, &TvsQLearningContentDataModel::anonymousSmartLearningAtomUpdated, browser,
            &TvsQDataElementListWidget::addElement);
    // An objective saved in its editor shows on its row as saved.
    connect(mDataModel, &TvsQLearningContentDataModel::anonymousSmartLearningAtomCommited, browser,
            &TvsQDataElementListWidget::updateElement);
  }
}

void TvsQLearningGraphEditorWidget::setupTexts()
{
  TvsQDataElementListWidget* browser = mUi->mSmartLearningAtomBrowser;
  browser->setTitle(tr("Browse Learning objectives: "));
  browser->setWidgetButtonsCaption(tr("Add to graph"));
  browser->setWidgetButtonsTooltip(tr("Add this Learning objective to the current Learning Scenario."));
  browser->setRefreshButtonTooltip(tr("Refresh the list of Learning objectives."));
  browser->setSearchBarTooltip(tr("Type in a text to filter Learning objectives by name."));
  browser->setHelpButtonTooltip(tr("This is the list of all Learning objectives currently stored on the server. "
                                   "Hover over one and click Add to add it to the current Learning Scenario."));
}

void TvsQLearningGraphEditorWidget::connectWidgets()
{
  using Self = TvsQLearningGraphEditorWidget;
  connect(mUi->mNewButton, &QPushButton::clicked, this, &Self::newButtonClickedSlot);
  connect(mUi->mOpenButton, &QPushButton::clicked, this, &Self::openButtonClickedSlot);
  connect(mUi->mOpenFileButton, &QPushButton::clicked, this, &Self::openFileButtonClickedSlot);
  connect(mUi->mSaveButton, &QPushButton::clicked, this, &Self::saveButtonClickedSlot);
  connect(mUi->mSaveFileButton, &QPushButton::clicked, this, &Self::saveFileButtonClickedSlot);
  connect(mUi->mHelpButton, &QPushButton::clicked, this, &Self::helpButtonClickedSlot);
  connect(mUi->mCheckGraphButton, &QPushButton::clicked, this, &Self::checkGraphButtonClickedSlot);
  connect(mUi->mMetadataButton, &QPushButton::clicked, this, &Self::metadataButtonClickedSlot);
  connect(mUi->mNameWidget, &TvsQEditableLabelWidget::labelChanged, this, &Self::graphRenamedSlot);
  connect(mUi->mDescriptionWidget, &TvsQEditableLabelWidget::labelChanged, this, &Self::graphDescriptionChangedSlot);
  OvApplication::OvQGraphEditorView* view = mUi->mGraphEditorWidget;
  connect(view, &OvApplication::OvQGraphEditorView::contextMenuOpened, this, &Self::contextMenuOpenedSlot);
  connect(view, &OvApplication::OvQGraphEditorView::contextMenuActionTriggered, this,
          &Self::contextMenuActionTriggeredSlot);
  connect(view, &OvApplication::OvQGraphEditorView::edgeCreated, this, &Self::edgeCreatedSlot);
  connect(view, &OvApplication::OvQGraphEditorView::edgeConnected, this, &Self::edgeConnectedSlot);
  connect(view, &OvApplication::OvQGraphEditorView::itemDoubleClicked, this, &Self::itemDoubleClickedSlot);
  // A reading of the scenario asked for that brought no element (a reply that is no JSON
  // object is announced by no update) ends the wait as a refused one does.
  if (mDataModel != nullptr)
    connect(mDataModel, &TvsQLearningContentDataModel::readFailed, this, [this]() {
      if (awaitedReadBroughtNothing<TvsQLearningGraph>(mLearningGraph))
        stopWaitingForGraph();
    });
  // An edge dragged back onto the node it left was dropped without a word: the author is told
  // why, as for the other edges refused.
  connect(view, &OvApplication::OvQGraphEditorView::edgeDroppedOnItsSource, this,
          [this](OvApplication::OvQGraphNode*, const QPoint& at) {
            if (mLearningGraph != nullptr)
              showToolTipAt(at, tr("No edge: an edge cannot start and end on the same node."), mUi->mGraphEditorWidget);
          });
}

void TvsQLearningGraphEditorWidget::clear()
{
  if (mLearningGraph != nullptr) {
    disconnect(mLearningGraph, nullptr, this, nullptr);
    // The drawn atoms are no longer followed either.
    for (OvQGraphNode* node : mUi->mGraphEditorWidget->getGraph()->getAllNodes()) {
      const QVariantMap data = node->getData().toMap();
      if (data.value(GraphItemData::type()).toString() == GraphItemData::smartLearningAtomType())
        followSmartLearningAtom(data.value(GraphItemData::id()).toString(), false);
    }
  }
  if (mDataModel != nullptr)
    disconnect(mDataModel, &TvsQLearningContentDataModel::learningGraphUpdated, this,
               &TvsQLearningGraphEditorWidget::serverCopyRead);
  mLearningGraph = nullptr;
  mContentId.clear();
  // An edit still open was for the element shown until now.
  mUi->mNameWidget->cancelEdit();
  mUi->mDescriptionWidget->cancelEdit();
  mUi->mNameWidget->setLabel(QString());
  mUi->mDescriptionWidget->setLabel(QString());
  mUi->mNameBox->hide();
  emit widgetNameChangeRequested(this, QString());
  mUi->mGraphEditorWidget->getGraph()->clear();
  mLoadingSmartLearningAtomIds.clear();
  mMissingSmartLearningAtomIds.clear();
  mNamesBeforeRename.clear();
  mNamesGivenHere.clear();
  mRepaintPacer->stop();
}

void TvsQLearningGraphEditorWidget::createNew()
{
  clear();
  if (mDataModel == nullptr)
    return;
  TvsQLearningGraph* graph = mDataModel->createNewElement<TvsQLearningGraph>();
  if (graph == nullptr)
    return;
  graph->setName(tr("New Learning Scenario"));
  graph->setDescription(QString());
  mContentId = graph->getIdentifier();
  edit(graph);
  noteStartedNew(graph);
}

bool TvsQLearningGraphEditorWidget::hasUnsavedChanges() const
{
  if (mLearningGraph == nullptr || mDataModel == nullptr)
    return false;
  // The objectives and activities the graph's save sends are saved with it: one the server has
  // not taken (a refused objective) keeps the graph unsaved until a save sends it again.
  return hasAuthorChanges(mLearningGraph) || !changedDependencies().isEmpty();
}

QList<TvsQContentEditorWidgetInterface::SavedElement> TvsQLearningGraphEditorWidget::dependencies() const
{
  QList<SavedElement> elements;
  if (mLearningGraph == nullptr || mDataModel == nullptr)
    return elements;
  auto* atoms = mDataModel->getStore<TvsQSmartLearningAtom>();
  for (const TvsQLearningGraph::Node& node : mLearningGraph->getSmartLearningAtomNodes()) {
    elements.append({DT_SMART_LEARNING_ATOM, node.identifier});
    const TvsQSmartLearningAtom* atom = atoms->findLocalCopy(node.identifier);
    if (atom == nullptr)
      atom = atoms->getBaseElement(node.identifier);
    if (atom != nullptr)
      for (const TvsQSmartLearningAtom::LearningAction& action : atom->getLearningActions())
        elements.append({DT_LEARNING_ACTION, action.identifier});
  }
  return elements;
}

QList<TvsQContentEditorWidgetInterface::SavedElement> TvsQLearningGraphEditorWidget::changedDependencies() const
{
  QList<SavedElement> changed;
  if (mDataModel == nullptr)
    return changed;
  for (const SavedElement& element : dependencies()) {
    // An activity that only names an objective listing it on the server (its row shown in the
    // objective's tab) holds no change to save with the graph.
    const bool local = element.first == DT_SMART_LEARNING_ATOM
                           ? mDataModel->hasLocalChanges<TvsQSmartLearningAtom>(element.second)
                           : mDataModel->hasLocalChanges<TvsQLearningAction>(element.second) &&
                                 !onlyNamesListingObjectives(element.second);
    if (local && !changed.contains(element))
      changed.append(element);
  }
  return changed;
}

bool TvsQLearningGraphEditorWidget::closeRequested()
{
  confirmOpenEdits();
  if (mLearningGraph == nullptr || mDataModel == nullptr)
    return TvsQContentEditorWidgetInterface::closeRequested();
  return closeOverSave(hasUnsavedChanges(), tr("Learning Scenario"), mLearningGraph->getName());
}

QString TvsQLearningGraphEditorWidget::saveQuestion(const QString& /*pContentType*/, const QString& pName) const
{
  return tr("Do you want to save the Learning Scenario %1?").arg(pName);
}

bool TvsQLearningGraphEditorWidget::isSaveAwaitingReply() const
{
  // A reply that the model announces with no committed signal (a refused creation whose body
  // names no element) still ends the commit: the tab is not held open for good.
  return mLearningGraph != nullptr && isSaveReported(mLearningGraph->getIdentifier());
}

int TvsQLearningGraphEditorWidget::createEdgeId()
{
  QSet<int> used;
  for (OvQGraphEdge* edge : mUi->mGraphEditorWidget->getGraph()->getAllEdges())
    used.insert(edge->getData().toMap().value(GraphItemData::id()).toString().toInt(nullptr, 10));
  // Edges that are not drawn (an end of another kind, or missing) keep their numbers too: a
  // new edge must not take one and so replace that edge.
  if (mLearningGraph != nullptr)
    for (const TvsQLearningGraph::Edge& edge : mLearningGraph->getEdges())
      used.insert(edge.identifier.toInt(nullptr, 10));
  int largest = 0;
  for (const int number : used)
    largest = std::max(largest, number);
  if (largest < std::numeric_limits<int>::max())
    return largest + 1;
  // No number follows the largest: the first one free.
  int free = 1;
  while (used.contains(free))
    ++free;
  return free;
}

void TvsQLearningGraphEditorWidget::contextMenuOpenedSlot(QMenu* pContextMenu, const QPoint&, QGraphicsItem* pTarget)
{
  if (pContextMenu == nullptr)
    return;
  if (pTarget == nullptr) {
    pContextMenu->addAction(mCreateLearningGoalAction);
    pContextMenu->addAction(mCreateSmartLearningAtomAction);
    return;
  }
  pContextMenu->addAction(mDeleteAction);
  auto* node = dynamic_cast<OvQGraphNode*>(pTarget);
  if (node == nullptr)
    return;
  const QVariantMap data = node->getData().toMap();
  if (GraphItemData::isPlaceholder(data))
    return;
  pContextMenu->addAction(mRenameAction);
  if (data.value(GraphItemData::type()).toString() == GraphItemData::smartLearningAtomType())
    pContextMenu->addAction(mOpenInEditorAction);
}

void TvsQLearningGraphEditorWidget::contextMenuActionTriggeredSlot(QAction* pAction, const QPoint& pGlobalMousePos,
                                                                   QGraphicsItem* pTarget)
{
  if (pAction == nullptr || mLearningGraph == nullptr || mDataModel == nullptr)
    return;
  auto* node = dynamic_cast<OvQGraphNode*>(pTarget);
  auto* edge = dynamic_cast<OvQGraphEdge*>(pTarget);
  const QVariantMap nodeData = node != nullptr ? node->getData().toMap() : QVariantMap();

  // A node is created once its name is confirmed: Cancel leaves the graph as it was.
  if (pAction == mCreateLearningGoalAction) {
    QString name;
    if (!askNodeName(pGlobalMousePos, tr("Learning Goal"), name))
      return;
    const QString id = generateIdentifier();
    // Recorded before the call: the graph announces the node inside it.
    mNewNodePositions.insert(id, pGlobalMousePos);
    mLearningGraph->setLearningGoalNode(name, id);
  } else if (pAction == mCreateSmartLearningAtomAction) {
    QString name;
    if (!askNodeName(pGlobalMousePos, QString(), name))
      return;
    TvsQSmartLearningAtom* atom = mDataModel->createNewElement<TvsQSmartLearningAtom>();
    if (atom == nullptr)
      return;
    atom->setName(name);
    mNewNodePositions.insert(atom->getIdentifier(), pGlobalMousePos);
    mLearningGraph->setSmartLearningAtomNode(atom);
  } else if (pAction == mOpenInEditorAction) {
    if (node != nullptr && nodeData.value(GraphItemData::type()).toString() == GraphItemData::smartLearningAtomType())
      emit contentEditionRequested(DT_SMART_LEARNING_ATOM, nodeData.value(GraphItemData::id()).toString());
  } else if (pAction == mRenameAction) {
    if (node != nullptr)
      editNode(node, pGlobalMousePos);
  } else if (pAction == mDeleteAction) {
    if (edge != nullptr)
      mLearningGraph->removeEdge(edge->getData().toMap().value(GraphItemData::id()).toString());
    else if (node != nullptr)
      mLearningGraph->removeNode(nodeData.value(GraphItemData::id()).toString());
  }
}
