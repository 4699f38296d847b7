#include "LearningActionEditor/TvsQLearningActionEditorWidget.h"

#include "ui_TvsQLearningActionEditorWidget.h"
#include "Core/TvsJsonDocument.h"

#include "Core/TvsOntology.h"
#include "Core/TvsQLearningAction.h"
#include "Core/TvsQLearningActionMaterialization.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "EditionToolsCommon/TvsOntologyTexts.h"
#include "EditionToolsCommon/TvsQDataElementListDialog.h"
#include "EditionToolsCommon/TvsQDataElementListWidget.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsQMetadataEditorDialog.h"
#include "EditionToolsCommon/TvsRowClicks.h"
#include "EditionToolsCommon/TvsViewFitting.h"
#include "LearningActionMaterializationEditor/TvsQLearningActionMaterializationEditorWidget.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSizePolicy>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace Talvessa {

namespace {

// Files the action under the category. Filed where the server's copy files it (the category
// unticked, then ticked again): appended at the end, the action held a change, marked and sent
// again, for an order no one chose.
void fileUnder(const TvsQLearningAction* base, TvsQLearningAction* action, const QString& category)
{
  const QStringList filed = action->getLAOCategories();
  const QStringList stored = base != nullptr ? base->getLAOCategories() : QStringList();
  const int place = stored.indexOf(category);
  if (filed.contains(category) || place < 0) {
    action->addLAOCategory(category);
    return;
  }
  // After the ones filed before it on the server that the action still holds.
  int at = 0;
  for (int i = 0; i < place; ++i)
    if (const int index = filed.indexOf(stored.at(i)); index >= 0)
      at = std::max(at, index + 1);
  const QStringList after = filed.mid(at);
  for (const QString& name : after)
    action->removeLAOCategory(name);
  action->addLAOCategory(category);
  for (const QString& name : after)
    action->addLAOCategory(name);
}

} // namespace

TvsQLearningActionEditorWidget::TvsQLearningActionEditorWidget(TvsQLearningContentDataModel* dataModel, QWidget* parent)
  : TvsQContentEditorWidgetInterface(dataModel, parent)
  , mUi(new Ui::TvsQLearningActionEditorWidget)
  , mLearningAction(nullptr)
  , mLAMEditorWidget(nullptr)
{
  mUi->setupUi(this);

  QJsonObject category;
  loadOntologyCategory(QStringLiteral("Learning_action"), category);
  populateTree(category, mUi->mLearningActionTree->invisibleRootItem(), true);
  // The execution's view beside it keeps its room: a category wider than the tree scrolls.
  showTreeItemsWhole(mUi->mLearningActionTree);
  // A category double-clicked is filed under, as with a click, not filed and taken out again.
  guardCheckDoubleClicks(mUi->mLearningActionTree);

  mUi->mDescriptionWidget->setMaxLength(100);
  mUi->mDescriptionWidget->setEmptyText(tr("Please enter a description."));
  mUi->mDescriptionWidget->setEditButtonTooltip(tr("Change the description of the current learning activity."));
  mUi->mNameWidget->setEditButtonTooltip(tr("Rename the current learning activity."));

  mUi->mHelpButton->setToolTip(
      tr("In the Categories tab, select the categories this Learning activity corresponds to.\n"
         "In the Execution tab:\n"
         "Right-click in the blank space of the edition area to create a new Condition node.\n"
         "Right-click a node or an edge to edit or delete it.Double-click a Condition node to edit it.\n"
         "Drag and drop a node with the left mouse button to move it around.\n"
         "Drag and drop from a node to another with the right mouse button to create an edge between the two "
         "nodes. You can only create edges between Conditions and from a Condition to a Learning Material node.\n"
         "Hover over a Learning Material node to see more information about it."));

  mUi->mMetadataButton->setIcon(QIcon(QStringLiteral(":/Talvessa/MetadataIcon")));
  const QSize buttonSize = mUi->mMetadataButton->size();
  mUi->mMetadataButton->setIconSize(
      QSize(int(std::lround(buttonSize.width() * 0.6)), int(std::lround(buttonSize.height() * 0.6))));

  clear();

  mLAMEditorWidget = new TvsQLearningActionMaterializationEditorWidget(dataModel, mUi->mMaterialization_2);
  mUi->mMaterialization2->addWidget(mLAMEditorWidget);
  // The execution's own height is what its drawing and list of materials would like, not what
  // they need: taken as its least, it pushed the editor's bottom out of the smallest window.
  // Here it grows into the room there is and shrinks down to what it needs.
  QSizePolicy executionPolicy = mLAMEditorWidget->sizePolicy();
  executionPolicy.setVerticalPolicy(QSizePolicy::Expanding);
  mLAMEditorWidget->setSizePolicy(executionPolicy);
  // The execution's notices reach the author as the editor's own.
  connect(mLAMEditorWidget, &TvsQLearningActionMaterializationEditorWidget::notifyInformation, this,
          &TvsQContentEditorWidgetInterface::notifyInformation);
  // The author reads the editor left to right: Tab goes through the execution (its list of
  // materials, its drawing) before the categories beside it, which the form built first.
  QWidget* lastExecutionStop = nullptr;
  for (QWidget* stop = mLAMEditorWidget->nextInFocusChain(); mLAMEditorWidget->isAncestorOf(stop);
       stop = stop->nextInFocusChain())
    if (stop->focusPolicy() != Qt::NoFocus)
      lastExecutionStop = stop;
  if (lastExecutionStop)
    setTabOrder(lastExecutionStop, mUi->mLearningActionTree);

  connectTree(true);
  // Every reading of the action shown, whoever asked for it (another editor, a list of the
  // open dialog), may bring the server's newer content into an untouched working copy.
  if (mDataModel != nullptr) {
    connect(mDataModel, &TvsQLearningContentDataModel::learningActionUpdated, this,
            [this](const TvsQLearningAction* pAction, const RequestMetaData&) {
              if (pAction != nullptr)
                serverCopyRead(pAction->getIdentifier());
            });
    connect(mDataModel, &TvsQLearningContentDataModel::learningActionsUpdated, this,
            [this](const QList<const TvsQLearningAction*>&, const RequestMetaData&) {
              if (mLearningAction != nullptr)
                serverCopyRead(mLearningAction->getIdentifier());
            });
    // A reading of the activity asked for that brought no element (a reply that is no JSON
    // object is announced by no update) ends the wait as a refused one does.
    connect(mDataModel, &TvsQLearningContentDataModel::readFailed, this, [this]() {
      if (awaitedReadBroughtNothing<TvsQLearningAction>(mLearningAction))
        stopWaitingForAction();
    });
  }
  connect(mUi->mNewButton, &QPushButton::clicked, this, &TvsQLearningActionEditorWidget::newButtonClickedSlot);
  connect(mUi->mOpenButton, &QPushButton::clicked, this, &TvsQLearningActionEditorWidget::openButtonClickedSlot);
  connect(mUi->mOpenFileButton, &QPushButton::clicked, this,
          &TvsQLearningActionEditorWidget::openFileButtonClickedSlot);
  connect(mUi->mSaveButton, &QPushButton::clicked, this, [this]() { saveButtonClickedSlot(); });
  connect(mUi->mSaveFileButton, &QPushButton::clicked, this,
          &TvsQLearningActionEditorWidget::saveFileButtonClickedSlot);
  connect(mUi->mHelpButton, &QPushButton::clicked, this, &TvsQLearningActionEditorWidget::helpButtonClickedSlot);
  connect(mUi->mMetadataButton, &QPushButton::clicked, this, [this]() { metadataButtonClickedSlot(); });
  connect(mUi->mNameWidget, &TvsQEditableLabelWidget::labelChanged, this,
          &TvsQLearningActionEditorWidget::learningActionRenamedSlot);
  connect(mUi->mDescriptionWidget, &TvsQEditableLabelWidget::labelChanged, this,
          &TvsQLearningActionEditorWidget::learningActionDescriptionChangedSlot);
}

TvsQLearningActionEditorWidget::~TvsQLearningActionEditorWidget()
{
  for (QPushButton* button : {mUi->mNewButton, mUi->mOpenButton, mUi->mSaveButton, mUi->mOpenFileButton,
                              mUi->mSaveFileButton, mUi->mHelpButton, mUi->mMetadataButton})
    disconnect(button, nullptr, this, nullptr);
  connectTree(false);
  disconnect(mUi->mNameWidget, nullptr, this, nullptr);
  disconnect(mUi->mDescriptionWidget, nullptr, this, nullptr);
  subscribeOpen(false);
  subscribeCommit(false);
  if (mLearningAction != nullptr)
    disconnect(mLearningAction, nullptr, this, nullptr);
  // The materialization editor goes with its parent widget; it must not follow the action
  // any more.
  mLAMEditorWidget->open(nullptr);
  mLAMEditorWidget = nullptr;
  delete mUi;
}

TvsQLearningActionMaterializationEditorWidget* TvsQLearningActionEditorWidget::editLAMEditorWidget()
{
  return mLAMEditorWidget;
}

// ---- Connections ----

void TvsQLearningActionEditorWidget::subscribeOpen(bool on)
{
  if (mDataModel == nullptr)
    return;
  using M = TvsQLearningContentDataModel;
  if (on)
    connect(mDataModel, &M::learningActionUpdated, this, &TvsQLearningActionEditorWidget::openRequestReceived);
  else
    disconnect(mDataModel, &M::learningActionUpdated, this, &TvsQLearningActionEditorWidget::openRequestReceived);
}

void TvsQLearningActionEditorWidget::subscribeCommit(bool on)
{
  if (mDataModel == nullptr)
    return;
  mFollowingCommit = on;
  using M = TvsQLearningContentDataModel;
  if (on)
    connect(mDataModel, &M::learningActionCommited, this, &TvsQLearningActionEditorWidget::learningActionCommited,
            Qt::UniqueConnection);
  else
    disconnect(mDataModel, &M::learningActionCommited, this, &TvsQLearningActionEditorWidget::learningActionCommited);
}

void TvsQLearningActionEditorWidget::connectTree(bool on)
{
  if (on)
    connect(mUi->mLearningActionTree, &QTreeWidget::itemChanged, this, &TvsQLearningActionEditorWidget::itemChangedSlot,
            Qt::UniqueConnection);
  else
    disconnect(mUi->mLearningActionTree, &QTreeWidget::itemChanged, this,
               &TvsQLearningActionEditorWidget::itemChangedSlot);
}

// ---- Category tree ----

void TvsQLearningActionEditorWidget::populateTree(const QJsonObject& category, QTreeWidgetItem* parent, bool isRoot)
{
  const QString name = category.value(QStringLiteral("CATEGORY_NAME")).toString();
  QTreeWidgetItem* item = isRoot ? parent : createTreeWidgetItem(parent, name);
  for (const QJsonValue& child : category.value(QStringLiteral("CHILDREN")).toArray())
    populateTree(child.toObject(), item, false);
}

QTreeWidgetItem* TvsQLearningActionEditorWidget::createTreeWidgetItem(QTreeWidgetItem* parent, const QString& name)
{
  auto* item = new QTreeWidgetItem(parent);
  // Shown in the author's language; filed under the ontology's name.
  item->setText(0, ontologyTermText(name));
  item->setCheckState(0, Qt::Unchecked);
  item->setExpanded(true);
  item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
  mCategoryItems.insert(name, item);
  return item;
}

void TvsQLearningActionEditorWidget::itemChangedSlot(QTreeWidgetItem* pItem, int pColumn)
{
  if (pItem == nullptr || mLearningAction == nullptr)
    return;
  for (auto it = mCategoryItems.cbegin(); it != mCategoryItems.cend(); ++it) {
    if (it.value() != pItem)
      continue;
    if (pItem->checkState(pColumn) != Qt::Unchecked)
      fileUnder(mDataModel != nullptr
                    ? mDataModel->getStore<TvsQLearningAction>()->getBaseElement(mLearningAction->getIdentifier())
                    : nullptr,
                mLearningAction, it.key());
    else
      mLearningAction->removeLAOCategory(it.key());
    return;
  }
}

void TvsQLearningActionEditorWidget::setCategoryChecked(const TvsQLearningAction* sender, const QString& category,
                                                        bool checked)
{
  connectTree(false);
  if (sender != nullptr && sender == mLearningAction)
    if (QTreeWidgetItem* item = mCategoryItems.value(category, nullptr))
      item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  connectTree(true);
}

void TvsQLearningActionEditorWidget::learningActionLaoCategoryAdded(const TvsQLearningAction* pSender,
                                                                    const QString& pLAOCategory)
{
  setCategoryChecked(pSender, pLAOCategory, true);
}

void TvsQLearningActionEditorWidget::learningActionLaoCategoryRemoved(const TvsQLearningAction* pSender,
                                                                      const QString& pLAOCategory)
{
  setCategoryChecked(pSender, pLAOCategory, false);
}

// ---- Showing an action ----

void TvsQLearningActionEditorWidget::clear()
{
  if (mLearningAction != nullptr) {
    disconnect(mLearningAction, nullptr, this, nullptr);
    if (mLearningAction->getMaterialization() != nullptr)
      disconnect(mLearningAction->getMaterialization(), nullptr, this, nullptr);
  }
  mLearningAction = nullptr;
  mContentId = QString();
  // An edit still open was for the element shown until now.
  mUi->mNameWidget->cancelEdit();
  mUi->mDescriptionWidget->cancelEdit();
  // With nothing shown the label is empty.
  mUi->mNameWidget->setEmptyText(QString());
  mUi->mNameWidget->setLabel(QString());
  mUi->mDescriptionWidget->setLabel(QString());
  emit widgetNameChangeRequested(this, QString());
  mUi->mLearningActionTree->hide();
  mUi->mNameBox->hide();
  tickCategories(QStringList());
}

void TvsQLearningActionEditorWidget::tickCategories(const QStringList& pNames)
{
  for (auto it = mCategoryItems.cbegin(); it != mCategoryItems.cend(); ++it) {
    const Qt::CheckState state = pNames.contains(it.key()) ? Qt::Checked : Qt::Unchecked;
    if (it.value()->checkState(0) != state)
      it.value()->setCheckState(0, state);
  }
}

void TvsQLearningActionEditorWidget::edit(TvsQLearningAction* action)
{
  if (action == nullptr || action->getIdentifier() != mContentId)
    return;
  clear();
  mLearningAction = action;
  mContentId = action->getIdentifier();
  connect(action, &TvsQDataElement::nameChanged, this, &TvsQLearningActionEditorWidget::learningActionNameChanged);
  connect(action, &TvsQLearningAction::descriptionChanged, this,
          &TvsQLearningActionEditorWidget::learningActionDescriptionChanged);
  connect(action, &TvsQLearningAction::laoCategoryAdded, this,
          &TvsQLearningActionEditorWidget::learningActionLaoCategoryAdded);
  connect(action, &TvsQLearningAction::laoCategoryRemoved, this,
          &TvsQLearningActionEditorWidget::learningActionLaoCategoryRemoved);
  // Before the materialization editor follows it: the editor forgets the action first.
  connect(action, &QObject::destroyed, this, [this]() { learningActionGone(); });
  mShownName = action->getName();
  subscribeCommit(false);
  connectTree(false);
  mUi->mLearningActionTree->show();
  mUi->mNameBox->show();
  // An emptied name reads as in the tab, not as a blank beside the pencil.
  mUi->mNameWidget->setEmptyText(shownName(QString()));
  mUi->mNameWidget->setLabel(action->getName());
  mUi->mDescriptionWidget->setLabel(action->getDescription());
  emit widgetNameChangeRequested(this, tr("%1 (Learning Activity)").arg(shownName(action->getName())));
  tickCategories(action->getLAOCategories());
  connectTree(true);
  mLAMEditorWidget->open(action);
  // The embedded editor follows the graph's own notices: what it draws is the graph as it stands.
  if (TvsQLearningActionMaterialization* graph = action->getMaterialization()) {
    mShownGraph = graph->getData();
    using G = TvsQLearningActionMaterialization;
    // While a drawing anew waits, the drawing is not yet the graph as it stands.
    const auto drawn = [this, graph]() {
      if (!mGraphRedrawPending)
        mShownGraph = graph->getData();
    };
    for (auto notice :
         {&G::conditionNodeAdded, &G::conditionNodeUpdated, &G::learningMaterialNodeAdded,
          &G::learningMaterialNodeUpdated, &G::nodeRemoved, &G::edgeAdded, &G::edgeUpdated, &G::edgeRemoved})
      connect(graph, notice, this, drawn);
  } else {
    mShownGraph = QJsonObject();
  }
  // The empty graph shown is not what the activity holds: the author hears it once per activity
  // shown, not again when the same one is shown anew (a discard).
  const TvsQLearningActionMaterialization* materialization = action->getMaterialization();
  if (materialization == nullptr || !materialization->keepsUnreadableContent()) {
    mUnreadableToldId = QString();
  } else if (mUnreadableToldId != action->getIdentifier()) {
    mUnreadableToldId = action->getIdentifier();
    notifyFailure(tr("The materials and conditions of '%1' could not be read. They are kept as they are until you "
                     "change the graph.")
                      .arg(shownName(action->getName())));
  }
}

void TvsQLearningActionEditorWidget::learningActionGone()
{
  // The model removes it: neither the action nor the model may be asked anything now. An action
  // with the author's changes, or one whose save is on its way, is never deleted so.
  mLearningAction = nullptr;
  if (mFileActionId == mContentId)
    mFileActionId = QString();
  subscribeCommit(false);
  const QString name = mShownName;
  clear();
  notifyFailure(
      tr("The Learning Activity '%1' is no longer on the server: it has been deleted there.").arg(shownName(name)));
}

void TvsQLearningActionEditorWidget::serverCopyRead(const QString& pId)
{
  if (mLearningAction == nullptr || mDataModel == nullptr || pId != mLearningAction->getIdentifier() ||
      mDataModel->hasLocalChanges<TvsQLearningAction>(pId))
    return;
  // The name follows through the copy's own notice; the description, the categories and the
  // graph are taken from the copy as it now stands.
  mUi->mDescriptionWidget->setLabel(mLearningAction->getDescription());
  connectTree(false);
  tickCategories(mLearningAction->getLAOCategories());
  connectTree(true);
  redrawGraph();
}

void TvsQLearningActionEditorWidget::redrawGraph()
{
  if (mLearningAction == nullptr)
    return;
  // A menu open on the graph acts, once chosen, on the node or edge it was opened on: drawn
  // anew under it, that item was deleted, and the author's choice was lost or went to the item
  // drawn in its place. The graph is drawn anew once the menu has closed.
  if (QApplication::activePopupWidget() != nullptr) {
    if (!mGraphRedrawPending) {
      mGraphRedrawPending = true;
      QTimer::singleShot(50, this, [this]() {
        mGraphRedrawPending = false;
        redrawGraph();
      });
    }
    return;
  }
  TvsQLearningActionMaterialization* graph = mLearningAction->getMaterialization();
  const QJsonObject content = graph != nullptr ? graph->getData() : QJsonObject();
  if (content != mShownGraph) {
    mShownGraph = content;
    mLAMEditorWidget->open(mLearningAction);
  }
}

void TvsQLearningActionEditorWidget::learningActionRenamedSlot(const QString& pLabel)
{
  if (mLearningAction != nullptr)
    mLearningAction->setName(pLabel);
}

void TvsQLearningActionEditorWidget::learningActionDescriptionChangedSlot(const QString& pText)
{
  if (mLearningAction != nullptr)
    mLearningAction->setDescription(pText);
}

void TvsQLearningActionEditorWidget::learningActionNameChanged(const TvsQDataElement* pSender, const QString&)
{
  if (pSender == nullptr || pSender != mLearningAction)
    return;
  mShownName = mLearningAction->getName();
  mUi->mNameWidget->setLabel(mLearningAction->getName());
  emit widgetNameChangeRequested(this, tr("%1 (Learning activity)").arg(shownName(mLearningAction->getName())));
}

void TvsQLearningActionEditorWidget::learningActionDescriptionChanged(const TvsQLearningAction* pSender, const QString&)
{
  if (pSender != nullptr && pSender == mLearningAction)
    mUi->mDescriptionWidget->setLabel(mLearningAction->getDescription());
}

// ---- New, initialize and opening from the server ----

void TvsQLearningActionEditorWidget::initialize(const QString& id)
{
  if (!id.isEmpty())
    open(id);
  else
    createNew();
}

void TvsQLearningActionEditorWidget::createNew()
{
  clear();
  if (mDataModel == nullptr)
    return;
  TvsQLearningAction* action = mDataModel->createNewElement<TvsQLearningAction>();
  if (action == nullptr)
    return;
  action->setName(tr("New Learning Activity"));
  mContentId = action->getIdentifier();
  edit(action);
  noteStartedNew(action);
}

void TvsQLearningActionEditorWidget::newButtonClickedSlot()
{
  confirmOpenEdits();
  if (mLearningAction != nullptr && mDataModel != nullptr &&
      !leaveChanges(hasOwnChanges(), tr("learning activity"), mLearningAction->getName()))
    return;
  createNew();
}

void TvsQLearningActionEditorWidget::discardChanges()
{
  if (mLearningAction == nullptr || mDataModel == nullptr)
    return;
  // Shown again once reverted: an editor that stays (the window's close cancelled at a later
  // tab) showed the discarded categories and materialization, no longer counted as changes.
  TvsQLearningAction* action = mLearningAction;
  // The objectives an activity names are changed in the objectives' editors (an activity taken
  // out of an objective there, or added to one), and are theirs to save or discard: put back
  // with this editor's changes, a link taken out came back, and the objective's save then left
  // the server's activity naming an objective that no longer lists it.
  const QStringList named = action->getSmartLearningAtoms();
  if (!mDataModel->discardLocalChanges<TvsQLearningAction>(action->getIdentifier()))
    return;
  if (action->getSmartLearningAtoms() != named) {
    for (const QString& atom : action->getSmartLearningAtoms())
      action->removeSmartLearningAtom(atom);
    for (const QString& atom : named)
      action->addSmartLearningAtom(atom);
  }
  edit(action);
}

void TvsQLearningActionEditorWidget::open(const QString& id)
{
  if (!leaveShownElement(id))
    return;
  mContentId = id;
  if (mDataModel == nullptr)
    return;
  subscribeOpen(true);
  mDataModel->request<TvsQLearningAction>(id, false);
  readServerCopyOfHeld<TvsQLearningAction>(id);
}

void TvsQLearningActionEditorWidget::stopWaitingForAction()
{
  // The activity asked for did not come. Left claiming it, the tab went on showing another
  // activity (or nothing) under its identifier: asked for again, the application only showed
  // this tab, and the activity never opened.
  subscribeOpen(false);
  mContentId = mLearningAction != nullptr ? mLearningAction->getIdentifier() : QString();
}

bool TvsQLearningActionEditorWidget::leaveShownElement(const QString& pNextId)
{
  return TvsQContentEditorWidgetInterface::leaveShownElement(mLearningAction, pNextId, tr("learning activity"));
}

void TvsQLearningActionEditorWidget::openRequestReceived(const TvsQLearningAction* pLearningAction,
                                                         const RequestMetaData& pRequestMetaData)
{
  // The answer for another action (one asked for before this one, or by another editor) is
  // not the one awaited: taken as it, it ended the wait, and the action asked for never showed.
  const QString answered = pLearningAction != nullptr ? pLearningAction->getIdentifier() : pRequestMetaData.requestedId;
  if (!answered.isEmpty() && answered != mContentId)
    return;
  subscribeOpen(false);
  if (pLearningAction == nullptr && !answered.isEmpty())
    stopWaitingForAction();
  if (pLearningAction == nullptr || mDataModel == nullptr)
    return;
  // The action shown already (the wait after the open dialog) follows its new reading through
  // serverCopyRead: shown anew, it lost the text being typed in its name or description and
  // the arrangement of its graph.
  TvsQLearningAction* copy = mDataModel->getStore<TvsQLearningAction>()->getLocalCopy(pLearningAction->getIdentifier());
  if (copy != nullptr && copy == mLearningAction)
    return;
  edit(copy);
}

void TvsQLearningActionEditorWidget::openButtonClickedSlot()
{
  if (mDataModel == nullptr)
    return;
  subscribeOpen(false);
  chooseElementToOpen<TvsQLearningAction>(
      &TvsQLearningContentDataModel::anonymousLearningActionsUpdated, &TvsQDataElementListWidget::addElements,
      {tr("Learning activities"), tr("Select a Learning activity: "), tr("Open this Learning activity in the editor."),
       tr("Refresh the list of Learning activities."), tr("Type in a text to filter Learning activities by name."),
       tr("This is the list of all Learning activities currently stored on the server. Hover "
          "over one and click Open to open it in the editor.")});
  subscribeOpen(true);
}

void TvsQLearningActionEditorWidget::refreshLearningActionBrowser()
{
  if (mDataModel != nullptr)
    mDataModel->requestAll<TvsQLearningAction>();
}

// ---- Saving on the server ----

void TvsQLearningActionEditorWidget::saveButtonClickedSlot()
{
  confirmOpenEdits();
  subscribeCommit(true);
  if (mLearningAction == nullptr || mDataModel == nullptr) {
    subscribeCommit(false);
    return;
  }
  const QString id = mLearningAction->getIdentifier();
  mDataModel->commit<TvsQLearningAction>(id, false);
  // Nothing went out (no change to send): no report of this commit will come, and staying
  // subscribed would announce another editor's commit of a learning action as this one.
  if (!mDataModel->getStore<TvsQLearningAction>()->isCommitInFlight(id)) {
    subscribeCommit(false);
    notifyNothingToSave(mLearningAction->getName());
  }
}

void TvsQLearningActionEditorWidget::save()
{
  if (mLearningAction != nullptr && mDataModel != nullptr)
    mDataModel->commit<TvsQLearningAction>(mLearningAction->getIdentifier(), false);
}

void TvsQLearningActionEditorWidget::learningActionCommited(const TvsQLearningAction* pLearningAction,
                                                            const RequestMetaData& pMetaData)
{
  // Another action's commit report is not this editor's: it waits for its own.
  if (pLearningAction != nullptr && mLearningAction != nullptr &&
      pLearningAction->getIdentifier() != mLearningAction->getIdentifier())
    return;
  if (mLearningAction != nullptr)
    notifyCommitReply(mLearningAction->getName(), pMetaData);
  subscribeCommit(false);
}

// ---- Local files ----

void TvsQLearningActionEditorWidget::openFileButtonClickedSlot()
{
  // The file's activity replaces the one shown: its changes, and what an edit still open holds,
  // are asked about as for New.
  const QString path = askOpenFilePath({tr("JSON files (*.json)")});
  if (!path.isEmpty())
    confirmOpenEdits();
  openElementFile(
      path, tr("FAILURE: %1 could not be opened as a Learning Activity (%2)"),
      TvsQDataElement::msDataElementNamePropertyName, mLearningAction != nullptr, hasUnsavedChanges(),
      tr("learning activity"), mLearningAction != nullptr ? mLearningAction->getName() : QString(),
      [this](const QString& pPath) { return loadLAFromFile(pPath); }, fileListKeys());
}

QStringList TvsQLearningActionEditorWidget::fileListKeys()
{
  return {TvsQLearningAction::msLearningActionSLAsPropertyName,
          TvsQLearningAction::msLearningActionLAOCategoriesPropertyName};
}

TvsRetCode TvsQLearningActionEditorWidget::loadLAFromFile(const QString& path)
{
  QJsonDocument document;
  if (const TvsRetCode read =
          readElementFile(path, document, TvsQDataElement::msDataElementNamePropertyName, fileListKeys());
      read != RET_SUCCESS)
    return read;
  clear();
  if (mDataModel == nullptr)
    return RET_FAILURE;
  auto* store = mDataModel->getStore<TvsQLearningAction>();
  // Each load makes a new element: the one the previous load made goes, unless it was saved
  // since (its commit sent or confirmed) or an atom lists it, so that loading file after file
  // keeps memory bounded.
  if (!mFileActionId.isEmpty()) {
    const QString previous = mFileActionId;
    mFileActionId = QString();
    // The materialization editor still shows the previous action's working copy.
    if (mLAMEditorWidget != nullptr)
      mLAMEditorWidget->open(nullptr);
    mDataModel->releaseNewElement<TvsQLearningAction>(previous);
  }
  // The file's action becomes a new element, which no atom lists yet: the atoms the saved one
  // belonged to do not list the copy, and it must not claim them.
  QJsonObject content = document.object();
  content.remove(TvsQLearningAction::msLearningActionSLAsPropertyName);
  document.setObject(content);
  TvsQLearningAction* action = mDataModel->createLocalCopyFromDocument<TvsQLearningAction>(document);
  if (action == nullptr)
    return RET_FAILURE;
  // The loaded action was never on the server, yet its working copy equals its base
  // element: marked as unsaved, the next save sends it instead of reporting nothing.
  store->unconfirmedCommits.insert(action->getIdentifier());
  mFileActionId = action->getIdentifier();
  mContentId = action->getIdentifier();
  edit(action);
  return RET_SUCCESS;
}

void TvsQLearningActionEditorWidget::saveFileButtonClickedSlot()
{
  // The file takes what an edit still open holds, and is proposed under the name typed. With no
  // action there is nothing to write: the author is not asked for a file that would stay
  // unwritten.
  confirmOpenEdits();
  if (mLearningAction == nullptr)
    return;
  const QString path = askSaveFilePath(mLearningAction->getName(), tr("JSON files (*.json)"));
  if (path.isEmpty() || mLearningAction == nullptr)
    return;
  notifyFileSaveResult(mLearningAction->getName(), path, saveLAToFile(path));
}

TvsRetCode TvsQLearningActionEditorWidget::saveLAToFile(const QString& path)
{
  if (mLearningAction == nullptr)
    return RET_NO_ELEMENT;
  return writeJsonToFile(path, QJsonDocument(mLearningAction->getData()));
}

// ---- Closing, metadata and help ----

bool TvsQLearningActionEditorWidget::hasUnsavedChanges() const
{
  return mLearningAction && mDataModel && hasOwnChanges();
}

bool TvsQLearningActionEditorWidget::hasOwnChanges() const
{
  return mLearningAction != nullptr && mDataModel != nullptr && hasAuthorChanges(mLearningAction) &&
         !onlyNamesListingObjectives(mLearningAction->getIdentifier());
}

bool TvsQLearningActionEditorWidget::closeRequested()
{
  confirmOpenEdits();
  if (mLearningAction == nullptr || mDataModel == nullptr)
    return TvsQContentEditorWidgetInterface::closeRequested();
  return closeOverSave(hasOwnChanges(), tr("learning activity"), mLearningAction->getName());
}

QString TvsQLearningActionEditorWidget::saveQuestion(const QString& /*pContentType*/, const QString& pName) const
{
  return tr("Do you want to save the learning activity %1?").arg(pName);
}

bool TvsQLearningActionEditorWidget::isSaveAwaitingReply() const
{
  return mFollowingCommit && mLearningAction != nullptr && mDataModel != nullptr &&
         mDataModel->getStore<TvsQLearningAction>()->isCommitInFlight(mLearningAction->getIdentifier());
}

void TvsQLearningActionEditorWidget::metadataButtonClickedSlot()
{
  if (mLearningAction == nullptr)
    return;
  TvsQMetadataEditorDialog dialog(mLearningAction, this);
  dialog.setWindowTitle(tr("Metadata edition"));
  if (dialog.exec() == QDialog::Accepted)
    keepStoredMetadataOrder(mLearningAction);
}

void TvsQLearningActionEditorWidget::helpButtonClickedSlot()
{
  showHelpBelow(mUi->mHelpButton);
}

} // namespace Talvessa
