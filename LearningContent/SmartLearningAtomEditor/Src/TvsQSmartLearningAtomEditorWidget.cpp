#include "SmartLearningAtomEditor/TvsQSmartLearningAtomEditorWidget.h"

#include "ui_TvsQSmartLearningAtomEditorWidget.h"
#include "Core/TvsJsonDocument.h"

#include "SmartLearningAtomEditor/TvsQLearningActionItemWidget.h"

#include "Core/TvsQLearningContentDataModel.h"
#include "EditionToolsCommon/TvsViewFitting.h"
#include "EditionToolsCommon/TvsQDataElementListDialog.h"
#include "EditionToolsCommon/TvsQDataElementListWidget.h"
#include "EditionToolsCommon/TvsQEditableLabelWidget.h"
#include "EditionToolsCommon/TvsQMetadataEditorDialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QIcon>
#include <QInputDialog>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Talvessa {

namespace {

using M = TvsQLearningContentDataModel;
using Self = TvsQSmartLearningAtomEditorWidget;

using AtomStore = TvsQLearningContentDataModel::ElementStore<TvsQSmartLearningAtom>;
using ActionStore = TvsQLearningContentDataModel::ElementStore<TvsQLearningAction>;

// The identifiers of the activities the atom lists, in its order. A record without identifier
// (or an entry that is no record, another tool's) names no activity: asked for, the empty
// identifier read the server's whole list of activities.
QStringList listedActivityIds(const TvsQSmartLearningAtom& atom)
{
  QStringList ids;
  for (const TvsQSmartLearningAtom::LearningAction& record : atom.getLearningActions())
    if (!record.identifier.isEmpty())
      ids.append(record.identifier);
  return ids;
}

// Makes the activity name the atom. Named where the server's copy names it (the reference taken
// out by a deleted row, then given back by a discard or by adding the activity again): appended
// at the end, it left the activity changed, marked and sent again, for an order no one chose.
void nameAtomIn(ActionStore* actions, TvsQLearningAction* action, const QString& atomId)
{
  const QStringList named = action->getSmartLearningAtoms();
  if (named.contains(atomId))
    return;
  const TvsQLearningAction* base = actions != nullptr ? actions->getBaseElement(action->getIdentifier()) : nullptr;
  const QStringList stored = base != nullptr ? base->getSmartLearningAtoms() : QStringList();
  const int place = stored.indexOf(atomId);
  if (place < 0) {
    action->addSmartLearningAtom(atomId);
    return;
  }
  // After the ones named before it on the server that the activity still names.
  int at = 0;
  for (int i = 0; i < place; ++i)
    if (const int index = named.indexOf(stored.at(i)); index >= 0)
      at = std::max(at, index + 1);
  const QStringList after = named.mid(at);
  for (const QString& id : after)
    action->removeSmartLearningAtom(id);
  action->addSmartLearningAtom(atomId);
  for (const QString& id : after)
    action->addSmartLearningAtom(id);
}

QSize sixtyPercentOf(const QSize& size)
{
  return QSize(static_cast<int>(std::lround(size.width() * 0.6)), static_cast<int>(std::lround(size.height() * 0.6)));
}

} // namespace

TvsQSmartLearningAtomEditorWidget::TvsQSmartLearningAtomEditorWidget(TvsQLearningContentDataModel* dataModel,
                                                                     QWidget* parent)
  : TvsQContentEditorWidgetInterface(dataModel, parent)
  , mUi(new Ui::TvsQSmartLearningAtomEditorWidget)
  , mContextMenu(nullptr)
  , mCreateLearningActionAction(nullptr)
  , mSmartLearningAtom(nullptr)
{
  mUi->setupUi(this);

  mUi->mDescriptionWidget->setMaxLength(100);
  mUi->mDescriptionWidget->setEmptyText(tr("Please enter a description."));
  mUi->mDescriptionWidget->setEditButtonTooltip(tr("Change the description of the current Learning Objective."));
  mUi->mNameWidget->setEditButtonTooltip(tr("Rename the current Learning Objective."));

  TvsQDataElementListWidget* browser = mUi->mLearningActionBrowser;
  connect(browser, &TvsQDataElementListWidget::refreshRequested, this,
          &TvsQSmartLearningAtomEditorWidget::refreshLearningActionBrowser);
  connect(browser, &TvsQDataElementListWidget::itemSelected, this,
          &TvsQSmartLearningAtomEditorWidget::learningActionSelectedInBrowserSlot);
  if (mDataModel) {
    QObject::connect(mDataModel, &M::anonymousLearningActionsUpdated, browser, &TvsQDataElementListWidget::addElements);
    // An activity saved in its editor shows on its row as saved.
    QObject::connect(mDataModel, &M::anonymousLearningActionCommited, browser,
                     &TvsQDataElementListWidget::updateElement);
    // A reading of the objective asked for that brought no element (a reply that is no JSON
    // object is announced by no update) ends the wait as a refused one does.
    QObject::connect(mDataModel, &M::readFailed, this, [this]() {
      if (awaitedReadBroughtNothing<TvsQSmartLearningAtom>(mSmartLearningAtom))
        stopWaitingForAtom();
    });
  }
  browser->setTitle(tr("Browse Learning Activities: "));
  browser->setWidgetButtonsCaption(tr("Add"));
  browser->setWidgetButtonsTooltip(tr("Add this Learning Activity to the current Learning Objective."));
  browser->setRefreshButtonTooltip(tr("Refresh the list of Learning Activities."));
  browser->setSearchBarTooltip(tr("Type in a text to filter Learning Activities by name."));
  browser->setHelpButtonTooltip(
      tr("This is the list of all Learning Activities currently stored on the server. Hover over one and click Add to "
         "add it to the current Learning Objective."));
  browser->refreshList();

  mUi->mHelpButton->setToolTip(
      tr("Right-click in the blank space of the edition area to create a new Learning Activity."));

  mUi->mMetadataButton->setIcon(QIcon(QStringLiteral(":/Talvessa/MetadataIcon")));
  mUi->mMetadataButton->setIconSize(sixtyPercentOf(mUi->mMetadataButton->size()));

  const int width = this->width();
  mUi->mSplitter->setSizes({static_cast<int>(width * 0.2), static_cast<int>(width * 0.8)});

  clear();

  QListWidget* list = mUi->mLearningActionsList;
  list->setDragDropMode(QAbstractItemView::InternalMove);
  list->setDragEnabled(true);
  list->viewport()->setAcceptDrops(true);
  list->setDropIndicatorShown(true);
  list->setSelectionRectVisible(false);
  // Return opens the current row's activity, as a double click on the row does.
  list->installEventFilter(this);

  mContextMenu = new QMenu(this);
  mContextMenu->hide();
  mCreateLearningActionAction = new QAction(tr("Create Learning Activity"), this);
  connect(mContextMenu, &QMenu::triggered, this, &TvsQSmartLearningAtomEditorWidget::contextMenuTriggeredSlot);

  connect(mUi->mNewButton, &QPushButton::clicked, this, &TvsQSmartLearningAtomEditorWidget::newButtonClickedSlot);
  connect(mUi->mOpenButton, &QPushButton::clicked, this, &TvsQSmartLearningAtomEditorWidget::openButtonClickedSlot);
  connect(mUi->mOpenFileButton, &QPushButton::clicked, this,
          &TvsQSmartLearningAtomEditorWidget::openFileButtonClickedSlot);
  connect(mUi->mSaveButton, &QPushButton::clicked, this, &TvsQSmartLearningAtomEditorWidget::saveButtonClickedSlot);
  connect(mUi->mSaveFileButton, &QPushButton::clicked, this,
          &TvsQSmartLearningAtomEditorWidget::saveFileButtonClickedSlot);
  connect(mUi->mHelpButton, &QPushButton::clicked, this, &TvsQSmartLearningAtomEditorWidget::helpButtonClickedSlot);
  connect(mUi->mMetadataButton, &QPushButton::clicked, this,
          &TvsQSmartLearningAtomEditorWidget::metadataButtonClickedSlot);
  connect(mUi->mNameWidget, &TvsQEditableLabelWidget::labelChanged, this,
          &TvsQSmartLearningAtomEditorWidget::smartLearningAtomNameModifiedSlot);
  connect(mUi->mDescriptionWidget, &TvsQEditableLabelWidget::labelChanged, this,
          &TvsQSmartLearningAtomEditorWidget::smartLearningAtomDescriptionModifiedSlot);
}

TvsQSmartLearningAtomEditorWidget::~TvsQSmartLearningAtomEditorWidget()
{
  if (mDataModel) {
    disconnectModel(&M::learningActionUpdated, &Self::learningActionLoaded);
    disconnectModel(&M::smartLearningAtomUpdated, &Self::openRequestReceived);
    disconnectModel(&M::smartLearningAtomUpdated, &Self::serverCopyRead);
    dropSaveReports();
    QObject::disconnect(mDataModel, &M::anonymousLearningActionsUpdated, mUi->mLearningActionBrowser,
                        &TvsQDataElementListWidget::addElements);
    QObject::disconnect(mDataModel, &M::anonymousLearningActionCommited, mUi->mLearningActionBrowser,
                        &TvsQDataElementListWidget::updateElement);
  }
  mContextMenu->disconnect(this);
  for (QPushButton* button : {mUi->mNewButton, mUi->mOpenButton, mUi->mSaveButton, mUi->mOpenFileButton,
                              mUi->mSaveFileButton, mUi->mHelpButton, mUi->mMetadataButton})
    button->disconnect(this);
  mUi->mNameWidget->disconnect(this);
  mUi->mDescriptionWidget->disconnect(this);
  mUi->mLearningActionBrowser->disconnect(this);
  clear();
  delete mCreateLearningActionAction;
  delete mContextMenu;
  delete mUi;
}

template <class Element>
void TvsQSmartLearningAtomEditorWidget::connectModel(ModelSignal<Element> signal, OwnSlot<Element> slot)
{
  if (mDataModel)
    QObject::connect(mDataModel, signal, this, slot);
}

template <class Element>
void TvsQSmartLearningAtomEditorWidget::disconnectModel(ModelSignal<Element> signal, OwnSlot<Element> slot)
{
  if (mDataModel)
    QObject::disconnect(mDataModel, signal, this, slot);
}

TvsQLearningActionItemWidget* TvsQSmartLearningAtomEditorWidget::rowAt(int index) const
{
  QListWidget* list = mUi->mLearningActionsList;
  return qobject_cast<TvsQLearningActionItemWidget*>(list->itemWidget(list->item(index)));
}

namespace {

// The label width a row's layouts were last made to measure with.
const char* const cMeasuredLabelWidth = "measuredLabelWidth";

// Makes the row measure with the width its name's label has now. A row's layouts keep the
// sizes of the label's former width until they are laid out again, level by level over rounds
// of the event loop: measured meanwhile, the row was as wide as with the former width beside
// the label's new one, and its name wrapped and unwrapped at each fitting.
void measureWithLabelWidth(TvsQLearningActionItemWidget* row, TvsQEditableLabelWidget* name)
{
  auto* label = name->findChild<QLabel*>(QStringLiteral("mLabel"));
  if (label == nullptr || row->property(cMeasuredLabelWidth) == QVariant(name->labelWidth()))
    return;
  dropLayoutSizes(label, row);
  row->setProperty(cMeasuredLabelWidth, name->labelWidth());
}

} // namespace

void TvsQSmartLearningAtomEditorWidget::fitRow(QListWidgetItem* item, TvsQLearningActionItemWidget* row)
{
  // The list takes at most two fifths of the screen's width: a name of many words wraps to the
  // room the list leaves it, the row growing in height, rather than push the window past the
  // screen beside the browser. The row is measured in the list, with the fonts it shows there
  // (the style sheet's for the names of rows), and with the sizes its parts have now: its name
  // and the room alone decide where the name wraps.
  QListWidget* list = mUi->mLearningActionsList;
  const QWidget* button = row->findChild<QPushButton*>(QStringLiteral("mDeleteButton"));
  const int widest = listWidthBound(list, 0.4);
  auto* name = row->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"));
  if (name != nullptr && widest > 0) {
    measureWithLabelWidth(row, name);
    const int natural = listRowWidth(row, button) - name->labelWidth() + name->naturalLabelWidth();
    const int excess = natural + listChromeWidth(list) - widest;
    name->setWrapWidth(excess > 0 ? std::max(cShortestListName, name->naturalLabelWidth() - excess) : 0);
    measureWithLabelWidth(row, name);
  }
  const QSize size = fitListRow(list, row, button, widest);
  if (item->sizeHint() != size)
    item->setSizeHint(size);
}

bool TvsQSmartLearningAtomEditorWidget::eventFilter(QObject* watched, QEvent* event)
{
  // A row asks for a new layout before its inner widgets have theirs (a rename): it is fitted
  // once the event loop has laid them all out, each entry then measured as it now is.
  if (event->type() == QEvent::LayoutRequest)
    if (auto* row = qobject_cast<TvsQLearningActionItemWidget*>(watched))
      QTimer::singleShot(0, row, [this, row]() {
        QListWidget* list = mUi->mLearningActionsList;
        for (int i = 0; i < list->count(); ++i)
          if (list->itemWidget(list->item(i)) == row) {
            fitRow(list->item(i), row);
            break;
          }
      });
  // Only a key pressed in the list itself: one that a row's part leaves to its parents (Enter
  // that ends the typing of a row's new name) is no request to open the current row.
  if (watched == mUi->mLearningActionsList && event->type() == QEvent::KeyPress &&
      window()->focusWidget() == mUi->mLearningActionsList) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
      QListWidget* list = mUi->mLearningActionsList;
      if (auto* row = qobject_cast<TvsQLearningActionItemWidget*>(list->itemWidget(list->currentItem()))) {
        editLearningActionRequestedSlot(row);
        return true;
      }
    }
  }
  return TvsQContentEditorWidgetInterface::eventFilter(watched, event);
}

void TvsQSmartLearningAtomEditorWidget::disconnectRow(TvsQLearningActionItemWidget* row)
{
  if (!row)
    return;
  row->removeEventFilter(this);
  disconnect(row, &TvsQLearningActionItemWidget::editLearningActionRequested, this,
             &TvsQSmartLearningAtomEditorWidget::editLearningActionRequestedSlot);
  disconnect(row, &TvsQLearningActionItemWidget::deleteLearningActionRequested, this,
             &TvsQSmartLearningAtomEditorWidget::deleteLearningActionRequestedSlot);
}

QString TvsQSmartLearningAtomEditorWidget::shownAtomId() const
{
  // While another atom is asked for, the content identifier names that one already; the rows
  // (an activity that arrives late, a row deleted) are still the shown atom's.
  return mSmartLearningAtom ? mSmartLearningAtom->getIdentifier() : mContentId;
}

bool TvsQSmartLearningAtomEditorWidget::isSaveAwaitingReply() const
{
  return isSaveReported(mContentId);
}

// ---- Editing state

void TvsQSmartLearningAtomEditorWidget::clear()
{
  if (mSmartLearningAtom) {
    disconnect(mSmartLearningAtom, &TvsQDataElement::nameChanged, this,
               &TvsQSmartLearningAtomEditorWidget::smartLearningAtomNameChanged);
    disconnect(mSmartLearningAtom, &TvsQSmartLearningAtom::descriptionChanged, this,
               &TvsQSmartLearningAtomEditorWidget::smartLearningAtomDescriptionChanged);
    disconnect(mSmartLearningAtom, &TvsQSmartLearningAtom::learningActionAdded, this,
               &TvsQSmartLearningAtomEditorWidget::smartLearningAtomLearningActionAdded);
    disconnect(mSmartLearningAtom, &TvsQSmartLearningAtom::learningActionUpdated, this,
               &TvsQSmartLearningAtomEditorWidget::smartLearningAtomLearningActionUpdated);
    disconnect(mSmartLearningAtom, &TvsQSmartLearningAtom::learningActionRemoved, this,
               &TvsQSmartLearningAtomEditorWidget::smartLearningAtomLearningActionRemoved);
  }
  mSmartLearningAtom = nullptr;
  mContentId = QString();

  for (int i = 0; i < mUi->mLearningActionsList->count(); ++i)
    disconnectRow(rowAt(i));
  mUi->mLearningActionsList->clear();

  // An edit still open was for the element shown until now.
  mUi->mNameWidget->cancelEdit();
  mUi->mDescriptionWidget->cancelEdit();
  // With nothing shown the label is empty.
  mUi->mNameWidget->setEmptyText(QString());
  mUi->mNameWidget->setLabel(QString());
  mUi->mDescriptionWidget->setLabel(QString());
  mUi->mNameBox->hide();
  emit widgetNameChangeRequested(this, QString());

  mLoadingLearningActionIds.clear();
  // Removals belong to the atom they were made in: carried over, they would be committed by
  // the save of whichever atom is edited next, while the atom they were removed from keeps
  // listing them on the server.
  mRemovedLearningActionIds.clear();
  mRenamedHere.clear();
  mNamesGivenHere.clear();
  mNamesStoredOtherwiseWhenShown.clear();
  mNamesReadSinceShown.clear();
}

void TvsQSmartLearningAtomEditorWidget::edit(TvsQSmartLearningAtom* atom)
{
  if (!atom || atom->getIdentifier() != mContentId)
    return;
  clear();
  mSmartLearningAtom = atom;
  mContentId = atom->getIdentifier();

  connect(atom, &TvsQDataElement::nameChanged, this, &TvsQSmartLearningAtomEditorWidget::smartLearningAtomNameChanged);
  connect(atom, &TvsQSmartLearningAtom::descriptionChanged, this,
          &TvsQSmartLearningAtomEditorWidget::smartLearningAtomDescriptionChanged);
  connect(atom, &TvsQSmartLearningAtom::learningActionAdded, this,
          &TvsQSmartLearningAtomEditorWidget::smartLearningAtomLearningActionAdded);
  connect(atom, &TvsQSmartLearningAtom::learningActionUpdated, this,
          &TvsQSmartLearningAtomEditorWidget::smartLearningAtomLearningActionUpdated);
  connect(atom, &TvsQSmartLearningAtom::learningActionRemoved, this,
          &TvsQSmartLearningAtomEditorWidget::smartLearningAtomLearningActionRemoved);

  // A save of the atom shown before is no longer reported.
  dropSaveReports();

  // An emptied name reads as in the tab, not as a blank beside the pencil.
  mUi->mNameWidget->setEmptyText(shownName(QString()));
  mUi->mNameWidget->setLabel(atom->getName());
  mUi->mDescriptionWidget->setLabel(atom->getDescription());
  mUi->mNameBox->show();
  emit widgetNameChangeRequested(this, tr("%1 (Learning Objective)").arg(shownName(atom->getName())));

  if (!mDataModel)
    return;
  // One connection, however often atoms are shown in this editor.
  disconnectModel(&M::smartLearningAtomUpdated, &Self::serverCopyRead);
  connectModel(&M::smartLearningAtomUpdated, &Self::serverCopyRead);
  ActionStore* actions = mDataModel->getStore<TvsQLearningAction>();
  QSet<QString> listed;
  for (const QString& id : listedActivityIds(*atom)) {
    // An activity listed twice (another tool's objective) shows one row.
    if (listed.contains(id))
      continue;
    listed.insert(id);
    if (actions->hasBaseElement(id))
      smartLearningAtomLearningActionAdded(atom, id);
    else
      mLoadingLearningActionIds.append(id);
  }
  if (!mLoadingLearningActionIds.isEmpty()) {
    connectModel(&M::learningActionUpdated, &Self::learningActionLoaded);
    // A cached answer comes back inside request and changes the list: walk a copy.
    const QStringList loading = mLoadingLearningActionIds;
    for (const QString& id : loading)
      mDataModel->request<TvsQLearningAction>(id, false);
  }
}

void TvsQSmartLearningAtomEditorWidget::learningActionLoaded(const TvsQLearningAction* pLearningAction,
                                                             const RequestMetaData&)
{
  if (!pLearningAction)
    return;
  const QString id = pLearningAction->getIdentifier();
  if (mLoadingLearningActionIds.contains(id)) {
    mLoadingLearningActionIds.removeAll(id);
    smartLearningAtomLearningActionAdded(mSmartLearningAtom, id);
  }
  if (mLoadingLearningActionIds.isEmpty() && mDataModel)
    disconnectModel(&M::learningActionUpdated, &Self::learningActionLoaded);
}

void TvsQSmartLearningAtomEditorWidget::serverCopyRead(const TvsQSmartLearningAtom* pSLA, const RequestMetaData&)
{
  if (!mSmartLearningAtom || !pSLA || !mDataModel || pSLA->getIdentifier() != mSmartLearningAtom->getIdentifier())
    return;
  // A working copy without changes of the author's follows another author's save when the
  // model reads it again; one with changes was left as it was, and nothing here changes. Shown
  // as first read, the editor showed a description and activities that a save no longer held,
  // and an activity added on the server had no row to remove it by. A text being typed in a
  // label stays as typed.
  TvsQSmartLearningAtom* atom = mSmartLearningAtom;
  smartLearningAtomNameChanged(atom, atom->getName());
  smartLearningAtomDescriptionChanged(atom, atom->getDescription());

  const QStringList listed = listedActivityIds(*atom);
  // Rows of activities the atom no longer lists go; the activities keep what they hold: the
  // removal was the other author's, saved with them, and no change of this one's to send.
  QListWidget* list = mUi->mLearningActionsList;
  for (int i = list->count() - 1; i >= 0; --i) {
    TvsQLearningActionItemWidget* row = rowAt(i);
    if (!row || listed.contains(row->getLearningActionId()))
      continue;
    // An activity renamed here goes with its next save no longer naming the atom, as the
    // server's atom no longer lists it.
    TvsQLearningAction* action = row->getLearningAction();
    if (action && mRenamedHere.contains(action->getIdentifier()) &&
        mDataModel->hasLocalChanges<TvsQLearningAction>(action->getIdentifier()))
      action->removeSmartLearningAtom(atom->getIdentifier());
    dropRow(i);
  }
  mLoadingLearningActionIds.erase(std::remove_if(mLoadingLearningActionIds.begin(), mLoadingLearningActionIds.end(),
                                                 [&listed](const QString& id) { return !listed.contains(id); }),
                                  mLoadingLearningActionIds.end());
  // Activities new to the atom get their rows, as on opening. The other author saved each with
  // the atom, naming it: one the model holds from an older reading, not naming it, is read
  // again first. A row made over that older reading gave it the atom's name as a change of this
  // author's, and the save sent the older activity back over the other author's. The same
  // holds for each activity the server's atom lists, whether or not the copy followed: a
  // Discard shows the server's atom with those rows.
  const QString atomId = atom->getIdentifier();
  ActionStore* actions = mDataModel->getStore<TvsQLearningAction>();
  const auto olderReading = [&](const QString& id) {
    const TvsQLearningAction* base = actions->getBaseElement(id);
    return base == nullptr || !base->getSmartLearningAtoms().contains(atomId);
  };
  QSet<QString> shown;
  for (int i = 0; i < list->count(); ++i)
    if (TvsQLearningActionItemWidget* row = rowAt(i))
      shown.insert(row->getLearningActionId());
  QStringList asked;
  for (const QString& id : listed) {
    if (shown.contains(id) || mLoadingLearningActionIds.contains(id))
      continue;
    shown.insert(id);
    if (olderReading(id)) {
      mLoadingLearningActionIds.append(id);
      asked.append(id);
    } else {
      smartLearningAtomLearningActionAdded(atom, id);
    }
  }
  if (!mLoadingLearningActionIds.isEmpty()) {
    disconnectModel(&M::learningActionUpdated, &Self::learningActionLoaded);
    connectModel(&M::learningActionUpdated, &Self::learningActionLoaded);
  }
  for (const QString& id : listedActivityIds(*pSLA))
    if (!asked.contains(id) && actions->hasBaseElement(id) && olderReading(id))
      asked.append(id);
  for (const QString& id : asked)
    mDataModel->request<TvsQLearningAction>(id, true);
}

// ---- Rows

void TvsQSmartLearningAtomEditorWidget::smartLearningAtomLearningActionAdded(const TvsQSmartLearningAtom* pSender,
                                                                             const QString& pLearningActionId)
{
  if (!mDataModel)
    return;
  TvsQLearningAction* action = mDataModel->getStore<TvsQLearningAction>()->getLocalCopy(pLearningActionId);
  if (!action)
    return;
  // A record that names its activity otherwise already when the row comes (the activity renamed
  // and saved while this atom was not shown) is no change made in this editor: the row shows the
  // activity's name, and the atom's next save stores it.
  if (const TvsQSmartLearningAtom* atom = pSender != nullptr ? pSender : mSmartLearningAtom)
    for (const TvsQSmartLearningAtom::LearningAction& record : atom->getLearningActions())
      if (record.identifier == pLearningActionId && record.name != action->getName())
        mNamesStoredOtherwiseWhenShown.insert(pLearningActionId, action->getName());
  QListWidget* list = mUi->mLearningActionsList;
  QListWidgetItem* item = new QListWidgetItem();
  TvsQLearningActionItemWidget* row = new TvsQLearningActionItemWidget(action, list);
  list->addItem(item);
  // In the list first: its name's label was styled before the row's parts had their names, and
  // takes the style sheet's font for the names of rows only when the row is placed in the list.
  list->setItemWidget(item, row);
  fitRow(item, row);
  row->installEventFilter(this);
  mRemovedLearningActionIds.removeOne(pLearningActionId);
  nameAtomIn(mDataModel->getStore<TvsQLearningAction>(), action, shownAtomId());
  connect(action, &TvsQDataElement::nameChanged, this, &TvsQSmartLearningAtomEditorWidget::learningActionNameChanged,
          Qt::UniqueConnection);
  if (auto* name = row->findChild<TvsQEditableLabelWidget*>(QStringLiteral("mNameWidget"))) {
    // An emptied name reads as in the tab and the browser, not as a blank beside the pencil.
    name->setEmptyText(shownName(QString()));
    name->setLabel(action->getName());
    // After the row's own connection, which renames the activity.
    connect(name, &TvsQEditableLabelWidget::labelChanged, this, [this, pLearningActionId, row]() {
      mRenamedHere.insert(pLearningActionId);
      if (const TvsQLearningAction* renamed = row->getLearningAction())
        mNamesGivenHere.insert(pLearningActionId, renamed->getName());
    });
  }
  connect(row, &TvsQLearningActionItemWidget::editLearningActionRequested, this,
          &TvsQSmartLearningAtomEditorWidget::editLearningActionRequestedSlot);
  connect(row, &TvsQLearningActionItemWidget::deleteLearningActionRequested, this,
          &TvsQSmartLearningAtomEditorWidget::deleteLearningActionRequestedSlot);
}

void TvsQSmartLearningAtomEditorWidget::dropRow(int index)
{
  QListWidget* list = mUi->mLearningActionsList;
  TvsQLearningActionItemWidget* row = rowAt(index);
  QListWidgetItem* item = list->takeItem(index);
  if (row)
    disconnectRow(row);
  // Taking the item out leaves its row widget in the list's viewport.
  delete row;
  delete item;
}

void TvsQSmartLearningAtomEditorWidget::smartLearningAtomLearningActionRemoved(const TvsQSmartLearningAtom*,
                                                                               const QString& pLearningActionId)
{
  QListWidget* list = mUi->mLearningActionsList;
  for (int i = 0; i < list->count(); ++i) {
    TvsQLearningActionItemWidget* row = rowAt(i);
    // By identifier: the row of an action the server no longer holds goes too.
    if (!row || row->getLearningActionId() != pLearningActionId)
      continue;
    mRemovedLearningActionIds.append(pLearningActionId);
    if (TvsQLearningAction* action = row->getLearningAction())
      action->removeSmartLearningAtom(shownAtomId());
    dropRow(i);
    return;
  }
}

void TvsQSmartLearningAtomEditorWidget::smartLearningAtomLearningActionUpdated(const TvsQSmartLearningAtom*,
                                                                               const QString&)
{
}

void TvsQSmartLearningAtomEditorWidget::deleteLearningActionRequestedSlot(
    TvsQLearningActionItemWidget* pLearningActionWidget)
{
  if (!pLearningActionWidget || !mSmartLearningAtom)
    return;
  // Also the row of an action the server no longer holds: the atom lists it until removed.
  // Every record of it goes: one left over would bring the row back when the atom reopens.
  const QString id = pLearningActionWidget->getLearningActionId();
  // Deleted from the keyboard, the row takes the focus with it: it stays in the list, not back
  // at the window's first button.
  const QWidget* focus = QApplication::focusWidget();
  if (focus && pLearningActionWidget->isAncestorOf(focus))
    mUi->mLearningActionsList->setFocus(Qt::OtherFocusReason);
  while (mSmartLearningAtom && mSmartLearningAtom->removeLearningAction(id)) {
  }
}

void TvsQSmartLearningAtomEditorWidget::editLearningActionRequestedSlot(
    TvsQLearningActionItemWidget* pLearningActionWidget)
{
  if (!pLearningActionWidget || !pLearningActionWidget->getLearningAction())
    return;
  emit contentEditionRequested(DT_LEARNING_ACTION, pLearningActionWidget->getLearningAction()->getIdentifier());
}

void TvsQSmartLearningAtomEditorWidget::editLearningAction(TvsQLearningActionItemWidget* pLearningActionWidget,
                                                           const QPoint& pGlobalPos)
{
  if (!pLearningActionWidget || !pLearningActionWidget->getLearningAction())
    return;
  TvsQLearningAction* action = pLearningActionWidget->getLearningAction();
  QInputDialog dialog(this);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setWindowTitle(tr("Learning Activity settings"));
  dialog.setLabelText(tr("Name"));
  dialog.setTextValue(action->getName());
  placeDialogAt(&dialog, pGlobalPos);
  if (dialog.exec() == QDialog::Accepted) {
    mRenamedHere.insert(action->getIdentifier());
    action->setName(dialog.textValue());
    mNamesGivenHere.insert(action->getIdentifier(), action->getName());
  }
}

// ---- Adding and creating learning actions

void TvsQSmartLearningAtomEditorWidget::learningActionSelectedInBrowserSlot(const TvsQDataElement* pElement)
{
  const TvsQLearningAction* selected = qobject_cast<const TvsQLearningAction*>(pElement);
  if (!selected || !mSmartLearningAtom || !mDataModel)
    return;
  // Listed already, it stays as it is, and the author is told: set again, its record took the
  // degree of a new one (1), the objective marked changed for an edit the author never made.
  if (listedActivityIds(*mSmartLearningAtom).contains(selected->getIdentifier())) {
    emit notifyInformation(tr("%1 is in this Learning Objective already").arg(shownName(selected->getName())));
    return;
  }
  TvsQLearningAction* action = mDataModel->getStore<TvsQLearningAction>()->getLocalCopy(selected->getIdentifier());
  if (action)
    mSmartLearningAtom->setLearningAction(action, 1.0f);
}

void TvsQSmartLearningAtomEditorWidget::contextMenuEvent(QContextMenuEvent* event)
{
  mContextMenu->addAction(mCreateLearningActionAction);
  mContextMenu->exec(event->globalPos());
  mContextMenu->clear();
}

void TvsQSmartLearningAtomEditorWidget::contextMenuTriggeredSlot(QAction* pAction)
{
  if (pAction != mCreateLearningActionAction || !mSmartLearningAtom || !mDataModel)
    return;
  TvsQLearningAction* action = mDataModel->createNewElement<TvsQLearningAction>();
  if (!action)
    return;
  action->setName(tr("Learning Activity"));
  mSmartLearningAtom->setLearningAction(action, 1.0f);
}

// ---- Name and description

void TvsQSmartLearningAtomEditorWidget::smartLearningAtomNameModifiedSlot(const QString& pLabel)
{
  if (mSmartLearningAtom)
    mSmartLearningAtom->setName(pLabel);
}

void TvsQSmartLearningAtomEditorWidget::smartLearningAtomDescriptionModifiedSlot(const QString& pText)
{
  if (mSmartLearningAtom)
    mSmartLearningAtom->setDescription(pText);
}

void TvsQSmartLearningAtomEditorWidget::smartLearningAtomNameChanged(const TvsQDataElement* pSender, const QString&)
{
  if (!pSender || pSender != mSmartLearningAtom)
    return;
  mUi->mNameWidget->setLabel(mSmartLearningAtom->getName());
  emit widgetNameChangeRequested(this, tr("%1 (Learning Objective)").arg(shownName(mSmartLearningAtom->getName())));
}

void TvsQSmartLearningAtomEditorWidget::smartLearningAtomDescriptionChanged(const TvsQSmartLearningAtom* pSender,
                                                                            const QString&)
{
  if (pSender && pSender == mSmartLearningAtom)
    mUi->mDescriptionWidget->setLabel(mSmartLearningAtom->getDescription());
}

// ---- New, initialize and opening from the server

void TvsQSmartLearningAtomEditorWidget::initialize(const QString& id)
{
  if (!id.isEmpty())
    open(id);
  else
    createNew();
}

void TvsQSmartLearningAtomEditorWidget::createNew()
{
  clear();
  if (!mDataModel)
    return;
  TvsQSmartLearningAtom* atom = mDataModel->createNewElement<TvsQSmartLearningAtom>();
  if (!atom)
    return;
  atom->setName(tr("New Learning Objective"));
  mContentId = atom->getIdentifier();
  edit(atom);
  noteStartedNew(atom);
}

void TvsQSmartLearningAtomEditorWidget::newButtonClickedSlot()
{
  confirmOpenEdits();
  if (mSmartLearningAtom && mDataModel &&
      !leaveChanges(hasUnsavedChanges(), tr("Learning Objective"), mSmartLearningAtom->getName()))
    return;
  createNew();
}

void TvsQSmartLearningAtomEditorWidget::discardChanges()
{
  // The atom goes back, and the activities renamed here that the server has not taken (kept, a
  // discarded rename showed again on reopening, marked, though never saved); a change another
  // editor made to an activity is that editor's to keep or discard.
  if (!mSmartLearningAtom || !mDataModel)
    return;
  // The activities listed now, whose back references to this atom were made here.
  QStringList listed;
  for (int i = 0; i < mUi->mLearningActionsList->count(); ++i)
    if (TvsQLearningAction* action = rowAt(i) != nullptr ? rowAt(i)->getLearningAction() : nullptr)
      listed.append(action->getIdentifier());
  // Only the name goes back: the activity's own editor may hold other unsaved changes of it (a
  // category, its description, its execution), which a revert of the whole activity lost. A
  // name given since in the activity's own tab is that tab's, and stays.
  ActionStore* renamedActions = mDataModel->getStore<TvsQLearningAction>();
  for (const QString& id : changedActivities()) {
    if (!mRenamedHere.contains(id))
      continue;
    TvsQLearningAction* action = renamedActions->findLocalCopy(id);
    const TvsQLearningAction* base = renamedActions->getBaseElement(id);
    if (action != nullptr && base != nullptr && action->getName() != base->getName() &&
        action->getName() == mNamesGivenHere.value(id))
      action->setName(base->getName());
  }
  mRenamedHere.clear();
  mNamesGivenHere.clear();
  // Shown again once reverted: an editor that stays (the window's close cancelled at a later
  // tab) kept the discarded rows and labels, no longer counted as changes. Showing the rows
  // again gives the activities removed here their reference back.
  TvsQSmartLearningAtom* atom = mSmartLearningAtom;
  const QString atomId = atom->getIdentifier();
  // An atom the server never got (a new one, or one opened from a file, whose base element
  // holds the file and has nothing to go back to) is named by none of its activities: the
  // references its rows made go, whatever it lists.
  AtomStore* atoms = mDataModel->getStore<TvsQSmartLearningAtom>();
  const TvsQSmartLearningAtom* base = atoms->getBaseElement(atomId);
  const bool unsent = base != nullptr && !base->isCommited() && !atoms->isCommitInFlight(atomId);
  if (mDataModel->discardLocalChanges<TvsQSmartLearningAtom>(atomId)) {
    // A new atom the server never got goes back to what this editor started, its name with
    // it, not to its empty base: shown unnamed, it was then saved unnamed.
    if (const QJsonObject started = startedNewContent(atomId); unsent && !started.isEmpty()) {
      atom->setData(started);
      atom->setName(atom->getName());
    }
    edit(atom);
  } else if (!unsent) {
    return;
  }
  // An activity added here goes back without its reference to the atom: kept, it was saved
  // with the activity (by another tab listing it, or Save Everything) naming an atom the
  // server never got.
  const QStringList kept = unsent ? QStringList() : listedActivityIds(*atom);
  // With the rows shown again for what the atom lists now.
  const QStringList dropped = listed + listedActivityIds(*atom);
  ActionStore* actions = mDataModel->getStore<TvsQLearningAction>();
  for (const QString& id : dropped)
    if (!kept.contains(id))
      if (TvsQLearningAction* action = actions->findLocalCopy(id))
        action->removeSmartLearningAtom(atomId);
}

void TvsQSmartLearningAtomEditorWidget::open(const QString& id)
{
  if (!leaveShownElement(id))
    return;
  mContentId = id;
  if (!mDataModel)
    return;
  connectModel(&M::smartLearningAtomUpdated, &Self::openRequestReceived);
  mDataModel->request<TvsQSmartLearningAtom>(id, false);
  readServerCopyOfHeld<TvsQSmartLearningAtom>(id);
}

void TvsQSmartLearningAtomEditorWidget::stopWaitingForAtom()
{
  // The objective asked for did not come. Left claiming it, the tab went on showing another
  // objective (or nothing) under its identifier: asked for again, the application only showed
  // this tab, and the objective never opened.
  disconnectModel(&M::smartLearningAtomUpdated, &Self::openRequestReceived);
  mContentId = mSmartLearningAtom ? mSmartLearningAtom->getIdentifier() : QString();
}

bool TvsQSmartLearningAtomEditorWidget::leaveShownElement(const QString& pNextId)
{
  return TvsQContentEditorWidgetInterface::leaveShownElement(mSmartLearningAtom, pNextId, tr("Learning Objective"));
}

void TvsQSmartLearningAtomEditorWidget::openRequestReceived(const TvsQSmartLearningAtom* pSLA,
                                                            const RequestMetaData& pRequestMetaData)
{
  if (!mDataModel)
    return;
  // The answer for another atom (one asked for before this one, or by another editor) is not
  // the one awaited: taken as it, it ended the wait, and the atom asked for never showed.
  const QString answered = pSLA ? pSLA->getIdentifier() : pRequestMetaData.requestedId;
  if (!answered.isEmpty() && answered != mContentId)
    return;
  AtomStore* atoms = mDataModel->getStore<TvsQSmartLearningAtom>();
  disconnectModel(&M::smartLearningAtomUpdated, &Self::openRequestReceived);
  if (!pSLA && !answered.isEmpty()) {
    stopWaitingForAtom();
    return;
  }
  // The atom on screen told of again (subscribed after the open dialog, another editor asks for
  // it): shown again, it lost the removals and renames made here since it was opened.
  if (mSmartLearningAtom && atoms->findLocalCopy(answered) == mSmartLearningAtom)
    return;
  if (pSLA)
    edit(atoms->getLocalCopy(pSLA->getIdentifier()));
}

void TvsQSmartLearningAtomEditorWidget::openButtonClickedSlot()
{
  if (!mDataModel)
    return;
  disconnectModel(&M::smartLearningAtomUpdated, &Self::openRequestReceived);
  dropSaveReports();

  chooseElementToOpen<TvsQSmartLearningAtom>(
      &M::anonymousSmartLearningAtomUpdated, &TvsQDataElementListWidget::addElement,
      {tr("Learning Objectives"), tr("Select a Learning Objective: "),
       tr("Open this Learning Objective in the editor."), tr("Refresh the list of Learning Objectives."),
       tr("Type in a text to filter Learning Objectives by name."),
       tr("This is the list of all Learning Objectives currently stored on the server. Hover over one and click Open "
          "to open it in the editor.")});
  connectModel(&M::smartLearningAtomUpdated, &Self::openRequestReceived);
}

void TvsQSmartLearningAtomEditorWidget::refreshSmartLearningAtomBrowser()
{
  if (mDataModel)
    mDataModel->requestAll<TvsQSmartLearningAtom>();
}

void TvsQSmartLearningAtomEditorWidget::refreshLearningActionBrowser()
{
  if (mDataModel)
    mDataModel->requestAll<TvsQLearningAction>();
}

// ---- Saving on the server

void TvsQSmartLearningAtomEditorWidget::saveButtonClickedSlot()
{
  confirmOpenEdits();
  if (!mSmartLearningAtom || !mDataModel)
    return;
  // What the save may send: the atom, the activities removed from it and those it holds.
  const SavedElement atom(DT_SMART_LEARNING_ATOM, mSmartLearningAtom->getIdentifier());
  QList<SavedElement> candidates{atom};
  for (const QString& id : mRemovedLearningActionIds + listedActivityIds(*mSmartLearningAtom) + changedActivities())
    if (!candidates.contains({DT_LEARNING_ACTION, id}))
      candidates.append({DT_LEARNING_ACTION, id});
  save();
  // Each reply to what went out is part of the report. Nothing sent: nothing follows, and the
  // press is answered.
  if (!reportSave(atom, mSmartLearningAtom->getName(), candidates))
    notifyNothingToSave(mSmartLearningAtom->getName());
}

void TvsQSmartLearningAtomEditorWidget::save()
{
  if (!mSmartLearningAtom || !mDataModel)
    return;
  ActionStore* actions = mDataModel->getStore<TvsQLearningAction>();
  QStringList untold;
  for (const QString& id : std::as_const(mRemovedLearningActionIds)) {
    // A removal tells the server's activity that it no longer belongs here. An activity created
    // here and removed before the server ever got it has nothing to be told: sent, it would
    // stand on the server as an activity of no objective that the author never kept.
    const TvsQLearningAction* removed = actions->getBaseElement(id);
    if (removed == nullptr || (!removed->isCommited() && !actions->isCommitInFlight(id)))
      continue;
    actions->getLocalCopy(id);
    // Told once the server has taken it, with nothing left to send and nothing on its way.
    if (!mDataModel->hasLocalChanges<TvsQLearningAction>(id) && !actions->isCommitInFlight(id))
      continue;
    mDataModel->commit<TvsQLearningAction>(id, false);
    // Until then the removal stays to be told: a commit refused or left without an answer (a
    // server that restarted, or was out of reach) goes again with the next save, which the
    // atom's own commit does not do, for the atom no longer lists the activity.
    untold.append(id);
  }
  mRemovedLearningActionIds = untold;

  for (int i = 0; i < mUi->mLearningActionsList->count(); ++i) {
    TvsQLearningActionItemWidget* row = rowAt(i);
    if (TvsQLearningAction* action = row ? row->getLearningAction() : nullptr)
      // Sent with the atom, each of its activities names it (an editor kept after a discard of
      // an atom the server never got shows rows whose references went).
      nameAtomIn(actions, action, mSmartLearningAtom->getIdentifier());
  }
  // Names the server's activities came with while shown are no change of the author's: they go
  // with the atom when it goes anyway. Alone they sent the atom with a change nobody made here
  // over what the server holds, or had it refused over another author's save of it since.
  const bool goesAnyway = hasAuthorChanges(mSmartLearningAtom) || storesOtherNamesThanRows();
  nameRecordsAsRows(*mSmartLearningAtom, goesAnyway ? QHash<QString, QString>() : mNamesReadSinceShown);

  mDataModel->commit<TvsQSmartLearningAtom>(mSmartLearningAtom->getIdentifier(), false);
  // The atom's commit sends its activities with it; when it had nothing to send, an activity
  // whose change the server has not taken yet (a refused rename) goes on its own.
  for (const QString& id : changedActivities())
    if (!actions->isCommitInFlight(id))
      mDataModel->commit<TvsQLearningAction>(id, false);
}

void TvsQSmartLearningAtomEditorWidget::learningActionNameChanged(const TvsQDataElement* pSender, const QString&)
{
  const auto* action = qobject_cast<const TvsQLearningAction*>(pSender);
  if (action == nullptr || mSmartLearningAtom == nullptr || mDataModel == nullptr)
    return;
  // The activity now holds the name the server holds, without a change of this program's: its
  // server copy came renamed by another author (a list refreshed), or a discard gave its stored
  // name back. That is no change made here: the row shows it, and it goes with the atom when
  // the atom goes anyway.
  const QString id = action->getIdentifier();
  const ActionStore* actions = mDataModel->getStore<TvsQLearningAction>();
  const TvsQLearningAction* stored = actions->getBaseElement(id);
  if (stored == nullptr || actions->findLocalCopy(id) != action || stored->getName() != action->getName() ||
      mDataModel->hasLocalChanges<TvsQLearningAction>(id))
    return;
  for (const TvsQSmartLearningAtom::LearningAction& record : mSmartLearningAtom->getLearningActions())
    if (record.identifier == id && record.name != action->getName())
      mNamesReadSinceShown.insert(id, action->getName());
}

void TvsQSmartLearningAtomEditorWidget::nameRecordsAsRows(TvsQSmartLearningAtom& pAtom,
                                                          const QHash<QString, QString>& pKept) const
{
  for (int i = 0; i < mUi->mLearningActionsList->count(); ++i) {
    TvsQLearningActionItemWidget* row = rowAt(i);
    const TvsQLearningAction* action = row ? row->getLearningAction() : nullptr;
    if (!action)
      continue;
    const auto kept = pKept.constFind(action->getIdentifier());
    if (kept != pKept.cend() && kept.value() == action->getName())
      continue;
    for (const TvsQSmartLearningAtom::LearningAction& record : pAtom.getLearningActions())
      if (record.identifier == action->getIdentifier() && record.name != action->getName())
        pAtom.renameLearningAction(action->getIdentifier(), action->getName());
  }
}

void TvsQSmartLearningAtomEditorWidget::smartLearningAtomCommited(const TvsQSmartLearningAtom* pSLA,
                                                                  const RequestMetaData& pRequestMetaData)
{
  // The reports of this editor's saves follow the model's committed signals themselves; a reply
  // handed to this slot is taken as they take one.
  takeCommitReply(DT_SMART_LEARNING_ATOM, pSLA, pRequestMetaData);
}

// ---- Local files

void TvsQSmartLearningAtomEditorWidget::openFileButtonClickedSlot()
{
  // The file's objective replaces the one shown: its changes, and what an edit still open holds,
  // are asked about as for New.
  const QString path = askOpenFilePath({});
  if (!path.isEmpty())
    confirmOpenEdits();
  openElementFile(
      path, tr("FAILURE: %1 could not be opened as a Learning Objective (%2)"),
      TvsQSmartLearningAtom::msSmartLearningAtomNamePropertyName, mSmartLearningAtom != nullptr, hasUnsavedChanges(),
      tr("Learning Objective"), mSmartLearningAtom != nullptr ? mSmartLearningAtom->getName() : QString(),
      [this](const QString& pPath) { return loadSLAFromFile(pPath); }, fileListKeys());
}

QStringList TvsQSmartLearningAtomEditorWidget::fileListKeys()
{
  return {TvsQSmartLearningAtom::msSmartLearningAtomLearningActionsPropertyName};
}

TvsRetCode TvsQSmartLearningAtomEditorWidget::loadSLAFromFile(const QString& path)
{
  QJsonDocument document;
  if (const TvsRetCode read =
          readElementFile(path, document, TvsQSmartLearningAtom::msSmartLearningAtomNamePropertyName, fileListKeys());
      read != RET_SUCCESS)
    return read;
  if (!mDataModel)
    return RET_FAILURE;
  // A new, uncommitted atom under a fresh identifier, its base element holding the file's
  // content. It was never on the server, yet its working copy equals its base element: marked
  // as unsaved, the next save sends it instead of reporting nothing.
  TvsQSmartLearningAtom* atom = mDataModel->createLocalCopyFromDocument<TvsQSmartLearningAtom>(document);
  if (!atom)
    return RET_FAILURE;
  mDataModel->getStore<TvsQSmartLearningAtom>()->unconfirmedCommits.insert(atom->getIdentifier());
  mContentId = atom->getIdentifier();
  edit(atom);
  // Each load makes a new atom: the one the previous load made goes once nothing shows it,
  // unless it was saved since (its commit sent or confirmed) or a graph draws it, so that
  // loading file after file keeps memory bounded.
  const QString previous = std::exchange(mFileAtomId, atom->getIdentifier());
  if (!previous.isEmpty())
    mDataModel->releaseNewElement<TvsQSmartLearningAtom>(previous);
  return RET_SUCCESS;
}

void TvsQSmartLearningAtomEditorWidget::saveFileButtonClickedSlot()
{
  // The file takes what an edit still open holds, and is proposed under the name typed. With no
  // atom there is nothing to write: the author is not asked for a file that would stay unwritten.
  confirmOpenEdits();
  if (!mSmartLearningAtom)
    return;
  const QString path = askSaveFilePath(mSmartLearningAtom->getName(), tr("JSON files (*.json)"));
  if (path.isEmpty() || !mSmartLearningAtom)
    return;
  notifyFileSaveResult(mSmartLearningAtom->getName(), path, saveSLAToFile(path));
}

TvsRetCode TvsQSmartLearningAtomEditorWidget::saveSLAToFile(const QString& path)
{
  if (!mSmartLearningAtom)
    return RET_NO_ELEMENT;
  // The file lists the activities under the names they have now, as a save to the server
  // sends them; the atom shown stays as it is until that save.
  TvsQSmartLearningAtom written;
  written.initialize(mSmartLearningAtom->getIdentifier());
  written.setData(mSmartLearningAtom->getData());
  nameRecordsAsRows(written);
  return writeJsonToFile(path, QJsonDocument(written.getData()));
}

// ---- Closing, metadata and help

bool TvsQSmartLearningAtomEditorWidget::hasUnsavedChanges() const
{
  if (!mSmartLearningAtom || !mDataModel)
    return false;
  if (hasAuthorChanges(mSmartLearningAtom))
    return true;
  // The activities the atom holds are saved with it: a change of one the server has not taken
  // (a rename in this editor it refused) is this editor's too.
  if (!changedActivities().isEmpty())
    return true;
  // An activity renamed and saved elsewhere (another objective's row, its own editor) while the
  // atom is shown shows its new name here while the atom still stores the former one: only this
  // atom's save stores it. A name stored otherwise when the atom was opened is not counted.
  return storesOtherNamesThanRows();
}

bool TvsQSmartLearningAtomEditorWidget::storesOtherNamesThanRows() const
{
  for (int i = 0; i < mUi->mLearningActionsList->count(); ++i) {
    TvsQLearningActionItemWidget* row = rowAt(i);
    const TvsQLearningAction* action = row ? row->getLearningAction() : nullptr;
    if (!action)
      continue;
    const auto shown = mNamesStoredOtherwiseWhenShown.constFind(action->getIdentifier());
    if (shown != mNamesStoredOtherwiseWhenShown.cend() && shown.value() == action->getName())
      continue;
    const auto read = mNamesReadSinceShown.constFind(action->getIdentifier());
    if (read != mNamesReadSinceShown.cend() && read.value() == action->getName())
      continue;
    for (const TvsQSmartLearningAtom::LearningAction& record : mSmartLearningAtom->getLearningActions())
      if (record.identifier == action->getIdentifier() && record.name != action->getName())
        return true;
  }
  return false;
}

QStringList TvsQSmartLearningAtomEditorWidget::changedActivities() const
{
  QStringList changed;
  if (!mSmartLearningAtom || !mDataModel)
    return changed;
  for (const QString& id : listedActivityIds(*mSmartLearningAtom))
    if (!changed.contains(id) && mDataModel->hasLocalChanges<TvsQLearningAction>(id) && !isOnlyNamingTheAtom(id))
      changed.append(id);
  // An activity renamed here whose row went since (deleted by the author, or taken out of the
  // atom by another author's save) is still this editor's change: left out, a Discard kept the
  // rename, and a save lost it without a word. One the server never got is not sent once
  // removed.
  ActionStore* actions = mDataModel->getStore<TvsQLearningAction>();
  for (const QString& id : mRenamedHere) {
    const TvsQLearningAction* base = actions->getBaseElement(id);
    if (!changed.contains(id) && base != nullptr && (base->isCommited() || actions->isCommitInFlight(id)) &&
        mDataModel->hasLocalChanges<TvsQLearningAction>(id))
      changed.append(id);
  }
  return changed;
}

bool TvsQSmartLearningAtomEditorWidget::isOnlyNamingTheAtom(const QString& pId) const
{
  // An objective stored by another tool may list an activity that does not name it: shown, the
  // activity's row names the objective in the activity, which then differs from the server's
  // copy. That is no change of the author's: counted, an objective opened and left alone asked
  // to be saved on closing, and a save sent the activity with nothing changed by anyone.
  ActionStore* actions = mDataModel->getStore<TvsQLearningAction>();
  const TvsQLearningAction* base = actions->getBaseElement(pId);
  const TvsQLearningAction* local = actions->findLocalCopy(pId);
  const QString atomId = mSmartLearningAtom->getIdentifier();
  if (base == nullptr || local == nullptr || base->getSmartLearningAtoms().contains(atomId) ||
      !local->getSmartLearningAtoms().contains(atomId))
    return false;
  TvsQLearningAction named;
  named.initialize(pId);
  named.setData(base->getData());
  named.addSmartLearningAtom(atomId);
  return named.compare(local);
}

bool TvsQSmartLearningAtomEditorWidget::closeRequested()
{
  confirmOpenEdits();
  if (!mSmartLearningAtom || !mDataModel)
    return TvsQContentEditorWidgetInterface::closeRequested();
  return closeOverSave(hasUnsavedChanges(), tr("Learning Objective"), mSmartLearningAtom->getName());
}

QString TvsQSmartLearningAtomEditorWidget::saveQuestion(const QString& /*pContentType*/, const QString& pName) const
{
  return tr("Do you want to save the Learning Objective %1?").arg(pName);
}

void TvsQSmartLearningAtomEditorWidget::metadataButtonClickedSlot()
{
  // With no atom, the dialog would take the author's choices and keep them nowhere.
  if (!mSmartLearningAtom)
    return;
  TvsQMetadataEditorDialog dialog(mSmartLearningAtom, this);
  dialog.setWindowTitle(tr("Metadata edition"));
  if (dialog.exec() == QDialog::Accepted)
    keepStoredMetadataOrder(mSmartLearningAtom);
}

void TvsQSmartLearningAtomEditorWidget::helpButtonClickedSlot()
{
  showHelpBelow(mUi->mHelpButton);
}

} // namespace Talvessa
