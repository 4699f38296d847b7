#include "EditionToolsCommon/TvsQMetadataWidget.h"

#include "ui_TvsQMetadataWidget.h"

#include "EditionToolsCommon/TvsPlainText.h"
#include "EditionToolsCommon/TvsQCheckableItem.h"
#include "EditionToolsCommon/TvsViewFitting.h"

#include <QCoreApplication>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>

#include <algorithm>
#include <QPushButton>

using namespace Talvessa;

namespace {

// The categories and the values of the built-in metadata definition (":/Talvessa/Metadata"),
// translated in this context.
const char* const cDefinitionContext = "TvsMetadataDefinition";
const char* const cDefinitionTexts[] = {QT_TRANSLATE_NOOP("TvsMetadataDefinition", "Language"),
                                        QT_TRANSLATE_NOOP("TvsMetadataDefinition", "Educational Level"),
                                        QT_TRANSLATE_NOOP("TvsMetadataDefinition", "Type of Content"),
                                        QT_TRANSLATE_NOOP("TvsMetadataDefinition", "French"),
                                        QT_TRANSLATE_NOOP("TvsMetadataDefinition", "English"),
                                        QT_TRANSLATE_NOOP("TvsMetadataDefinition", "Spanish"),
                                        QT_TRANSLATE_NOOP("TvsMetadataDefinition", "Greek"),
                                        QT_TRANSLATE_NOOP("TvsMetadataDefinition", "Italian"),
                                        QT_TRANSLATE_NOOP("TvsMetadataDefinition", "Basic"),
                                        QT_TRANSLATE_NOOP("TvsMetadataDefinition", "Elementary"),
                                        QT_TRANSLATE_NOOP("TvsMetadataDefinition", "Mid-level"),
                                        QT_TRANSLATE_NOOP("TvsMetadataDefinition", "Advanced"),
                                        QT_TRANSLATE_NOOP("TvsMetadataDefinition", "Math")};

// The room a window holding the lists takes beside them: its frame, its margins and the spacing
// between the lists.
constexpr int cRoomAroundLists = 100;

} // namespace

QString TvsQMetadataWidget::displayText(const QString& text)
{
  for (const char* known : cDefinitionTexts)
    if (text == QLatin1String(known))
      return QCoreApplication::translate(cDefinitionContext, known);
  return text;
}

TvsQMetadataWidget::TvsQMetadataWidget(const QString& pCategory, const QStringList& pValues,
                                       const QStringList& pSelected, QWidget* parent)
  : QWidget(parent)
  , mUi(new Ui::TvsQMetadataWidget)
  , mCategory(pCategory)
{
  mUi->setupUi(this);
  mUi->mCategoryLabel->setText(displayText(pCategory));
  // Scoped to the button: unscoped, it also made the button's tooltip (its child) transparent,
  // an empty black box on a screen without compositing.
  mUi->mAddButton->setStyleSheet(QStringLiteral("QPushButton { background-color: rgba(255, 255, 255, 0); }"));
  mUi->mAddButton->setIcon(QIcon(QStringLiteral(":/Talvessa/AddIcon")));
  mUi->mAddButton->setToolTip(tr("Add a value"));
  populateList(pValues);
  tickList(pSelected);
  for (const QString& value : pSelected)
    if (!value.isEmpty() && !pValues.contains(value, Qt::CaseSensitive) && !mUnlisted.contains(value))
      mUnlisted.append(value);
  connect(mUi->mAddButton, &QPushButton::clicked, this, &TvsQMetadataWidget::addEntrySlot);
  mUi->mMetadataListWidget->installEventFilter(this);
}

TvsQMetadataWidget::~TvsQMetadataWidget()
{
  delete mUi;
}

void TvsQMetadataWidget::appendEntry(const QString& value)
{
  auto* entry = new TvsQCheckableItem(value, this);
  entry->setDisplayText(displayText(value));
  QListWidget* list = mUi->mMetadataListWidget;
  auto* row = new QListWidgetItem(list);
  row->setSizeHint(entry->sizeHint());
  list->setItemWidget(row, entry);
  entry->setListWidgetItem(row);
  if (isVisible())
    fitList();
}

void TvsQMetadataWidget::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  fitList();
}

bool TvsQMetadataWidget::eventFilter(QObject* watched, QEvent* event)
{
  // With the keyboard, Space only highlighted the row: ticking took the mouse.
  if (watched == mUi->mMetadataListWidget && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      QListWidget* list = mUi->mMetadataListWidget;
      if (auto* entry = qobject_cast<TvsQCheckableItem*>(list->itemWidget(list->currentItem()));
          entry != nullptr && !key->isAutoRepeat()) {
        list->setCurrentItem(list->currentItem(), QItemSelectionModel::ClearAndSelect);
        entry->toggle();
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TvsQMetadataWidget::fitList()
{
  // As wide as the widest entry needs, its buttons included: the delete button, shown on
  // hover, would cut the name otherwise. No wider than its share of the screen, though: a list
  // as wide as a value of thousands of characters made a dialog far wider than the screen, its
  // buttons out of reach. A longer value shows shortened, whole in its tooltip. The lists that
  // stand beside it share the screen's width, less the room of the window around them: a fixed
  // quarter of a small screen cut values of a few words ("Intermédiaire" read "Intermédi…" on
  // 800 pixels) in a dialog with room to spare for them.
  //
  // A list whose neighbours need less than their share takes what they leave: an equal share
  // each, and a room guessed for the window around them, cut "Mathématiques" on 800 pixels in
  // a dialog that had room to spare for it. Once the window is laid out the room around the
  // lists is what it takes beside them.
  QListWidget* list = mUi->mMetadataListWidget;
  const int chrome = listChromeWidth(list);
  const QScreen* shownOn = screen();
  QList<TvsQMetadataWidget*> lists{this};
  if (QWidget* holder = parentWidget())
    lists = holder->findChildren<TvsQMetadataWidget*>(QString(), Qt::FindDirectChildrenOnly);
  if (!lists.contains(this))
    lists.append(this);
  const QMargins margins = layout() != nullptr ? layout()->contentsMargins() : QMargins();
  int widestAllowed = 0;
  if (shownOn != nullptr) {
    const int screenWidth = shownOn->availableGeometry().width();
    int room = cRoomAroundLists;
    int listsWidth = 0;
    int othersNeed = 0;
    for (const TvsQMetadataWidget* other : qAsConst(lists)) {
      listsWidth += other->width();
      if (other != this)
        othersNeed += other->wholeWidth();
    }
    const QWidget* shown = window();
    if (shown != this && shown->isVisible() && shown->frameGeometry().width() > listsWidth)
      room = shown->frameGeometry().width() - listsWidth;
    const int equalShare = (screenWidth - room) / lists.size();
    widestAllowed = std::max(equalShare, screenWidth - room - othersNeed) - margins.left() - margins.right() - chrome;
  }
  int widest = 0;
  for (TvsQCheckableItem* entry : entries()) {
    // The delete button keeps its room while hidden: the name is never cut when it shows.
    if (auto* remove = entry->findChild<QPushButton*>(QStringLiteral("mDeleteButton"))) {
      QSizePolicy policy = remove->sizePolicy();
      policy.setRetainSizeWhenHidden(true);
      remove->setSizePolicy(policy);
    }
    entry->ensurePolished();
    const QString whole = displayText(entry->getName());
    entry->setDisplayText(whole);
    auto* label = entry->findChild<QLabel*>(QStringLiteral("mItemLabel"));
    if (label != nullptr)
      label->setToolTip(QString());
    int width = entry->sizeHint().width();
    if (label != nullptr && widestAllowed > 0 && width > widestAllowed) {
      const int room = std::max(0, label->sizeHint().width() - (width - widestAllowed));
      entry->setDisplayText(label->fontMetrics().elidedText(whole, Qt::ElideRight, room));
      label->setToolTip(plainToolTip(whole));
      width = entry->sizeHint().width();
      QListWidgetItem* row = entry->getListWidgetItem();
      row->setSizeHint(QSize(width, row->sizeHint().height()));
    }
    widest = std::max(widest, width);
  }
  if (widest > 0)
    list->setMinimumWidth(std::max(list->minimumWidth(), widest + chrome));
}

int TvsQMetadataWidget::wholeWidth() const
{
  // The entries as they would show whole: a shortened one measured with its whole text.
  int widest = 0;
  for (TvsQCheckableItem* entry : entries()) {
    int width = entry->sizeHint().width();
    if (const auto* label = entry->findChild<QLabel*>(QStringLiteral("mItemLabel")))
      width += label->fontMetrics().horizontalAdvance(displayText(entry->getName())) -
               label->fontMetrics().horizontalAdvance(label->text());
    widest = std::max(widest, width);
  }
  const QMargins margins = layout() != nullptr ? layout()->contentsMargins() : QMargins();
  const int listNeed = widest > 0 ? widest + listChromeWidth(mUi->mMetadataListWidget) : 0;
  return std::max(minimumSizeHint().width(), listNeed + margins.left() + margins.right());
}

QList<TvsQCheckableItem*> TvsQMetadataWidget::entries() const
{
  QList<TvsQCheckableItem*> found;
  QListWidget* list = mUi->mMetadataListWidget;
  for (int i = 0; i < list->count(); ++i)
    if (auto* entry = qobject_cast<TvsQCheckableItem*>(list->itemWidget(list->item(i))))
      found.append(entry);
  return found;
}

QListWidgetItem* TvsQMetadataWidget::rowNamed(const QString& value) const
{
  for (TvsQCheckableItem* entry : entries())
    if (entry->getName() == value)
      return entry->getListWidgetItem();
  return nullptr;
}

void TvsQMetadataWidget::populateList(const QStringList& values)
{
  // Two entries of one name were ticked together, and unticking one left the value ticked.
  for (const QString& value : values)
    if (rowNamed(value) == nullptr)
      appendEntry(value);
}

void TvsQMetadataWidget::tickList(const QStringList& selected)
{
  for (TvsQCheckableItem* entry : entries())
    if (selected.contains(entry->getName(), Qt::CaseSensitive))
      entry->setCheckedState(true);
}

void TvsQMetadataWidget::addEntrySlot()
{
  QInputDialog dialog;
  dialog.setWindowTitle(tr("Metadata settings"));
  dialog.setLabelText(tr("Name"));
  askForNewName(&dialog, tr("Enter name"));
  placeDialogAt(&dialog, mUi->mAddButton->mapToGlobal(mUi->mAddButton->rect().center()));
  if (dialog.exec() != QDialog::Accepted)
    return;
  const QString value = dialog.textValue().trimmed();
  if (value.isEmpty())
    return;
  // A value listed already is not listed twice: the author finds it where it stands. Typed as
  // it shows in the author's language, a built-in value is that value, not a second one that
  // reads the same.
  QListWidgetItem* row = rowNamed(value);
  const QList<TvsQCheckableItem*> listed = entries();
  for (auto entry = listed.begin(); row == nullptr && entry != listed.end(); ++entry)
    if (displayText((*entry)->getName()) == value)
      row = (*entry)->getListWidgetItem();
  if (row != nullptr) {
    mUi->mMetadataListWidget->setCurrentItem(row);
    mUi->mMetadataListWidget->scrollToItem(row);
    return;
  }
  appendEntry(value);
  // A value the element holds shows ticked once listed, as it is: unticked, OK dropped it from
  // the element. One educational level at most stays ticked.
  if (!mUnlisted.contains(value))
    return;
  if (mCategory == QLatin1String("Educational Level"))
    for (TvsQCheckableItem* entry : entries())
      if (entry->isChecked())
        return;
  if (auto* entry = qobject_cast<TvsQCheckableItem*>(mUi->mMetadataListWidget->itemWidget(rowNamed(value))))
    entry->setCheckedState(true);
}

void TvsQMetadataWidget::removeEntrySlot(TvsQCheckableItem* pItem)
{
  if (pItem == nullptr || pItem->getListWidgetItem() == nullptr)
    return;
  const int row = mUi->mMetadataListWidget->row(pItem->getListWidgetItem());
  if (row < 0)
    return;
  // The list deletes the entry widget later: the entry may be the sender of this call.
  delete mUi->mMetadataListWidget->takeItem(row);
}

void TvsQMetadataWidget::checkedItemSlot(TvsQCheckableItem* pItem)
{
  if (pItem == nullptr || mCategory != QLatin1String("Educational Level"))
    return;
  for (TvsQCheckableItem* entry : entries())
    if (entry != pItem && entry->isChecked())
      entry->setCheckedState(false);
}

void TvsQMetadataWidget::processMetadata()
{
  QVariantList names;
  QVariantList ticked;
  for (TvsQCheckableItem* entry : entries()) {
    names.append(entry->getName());
    if (entry->isChecked())
      ticked.append(entry->getName());
  }
  for (const QString& value : qAsConst(mUnlisted))
    if (!names.contains(value))
      ticked.append(value);
  if (!names.isEmpty())
    mInsertedMetadatas.insert(mCategory, names);
  if (!ticked.isEmpty())
    mMetadatas.insert(mCategory, ticked);
}

QMap<QString, QVariant> TvsQMetadataWidget::getInsertedMetadatas() const
{
  return mInsertedMetadatas;
}

QMap<QString, QVariant> TvsQMetadataWidget::getMetadatas() const
{
  return mMetadatas;
}
