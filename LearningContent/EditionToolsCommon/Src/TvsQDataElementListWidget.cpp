#include "EditionToolsCommon/TvsQDataElementListWidget.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"
#include "EditionToolsCommon/TvsViewFitting.h"

#include "ui_TvsQDataElementListWidget.h"

#include "Core/TvsQDataElement.h"
#include "Core/TvsQLearningContentDataModel.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>

using namespace Talvessa;

TvsQDataElementListWidget::TvsQDataElementListWidget(QWidget* parent)
  : QWidget(parent)
  , mUi(new Ui::TvsQDataElementListWidget)
{
  mUi->setupUi(this);
  connect(mUi->mSearchBar, &QLineEdit::textChanged, this, &TvsQDataElementListWidget::searchTextChanged);
  connect(mUi->mRefreshButton, &QPushButton::clicked, this, &TvsQDataElementListWidget::refreshButtonClicked);
  connect(mUi->mHelpButton, &QPushButton::clicked, this, &TvsQDataElementListWidget::helpButtonClicked);
  mUi->mListWidget->installEventFilter(this);
  mUi->mSearchBar->installEventFilter(this);
  connect(mUi->mListWidget, &QListWidget::currentItemChanged, this, &TvsQDataElementListWidget::markCurrentRow);
}

TvsQDataElementListWidget::~TvsQDataElementListWidget()
{
  delete mUi;
}

void TvsQDataElementListWidget::setTitle(const QString& text)
{
  mUi->mTitleLabel->setText(text);
}

void TvsQDataElementListWidget::setSearchBarTooltip(const QString& text)
{
  mUi->mSearchBar->setToolTip(text);
}

void TvsQDataElementListWidget::setRefreshButtonTooltip(const QString& text)
{
  mUi->mRefreshButton->setToolTip(text);
}

void TvsQDataElementListWidget::setHelpButtonTooltip(const QString& text)
{
  mUi->mHelpButton->setToolTip(text);
}

void TvsQDataElementListWidget::setWidgetButtonsCaption(const QString& text)
{
  mButtonsCaption = text;
  for (QListWidgetItem* item : qAsConst(mItems))
    if (auto* row = qobject_cast<TvsQDataElementListItemWidget*>(mUi->mListWidget->itemWidget(item)))
      row->setButtonCaption(text);
}

void TvsQDataElementListWidget::setWidgetButtonsTooltip(const QString& text)
{
  mButtonsTooltip = text;
  for (QListWidgetItem* item : qAsConst(mItems))
    if (auto* row = qobject_cast<TvsQDataElementListItemWidget*>(mUi->mListWidget->itemWidget(item)))
      row->setButtonTooltip(text);
}

void TvsQDataElementListWidget::setWidestShare(double share)
{
  mWidestShare = share;
}

void TvsQDataElementListWidget::setKeepsGivenWidth(bool keeps)
{
  mKeepsGivenWidth = keeps;
}

void TvsQDataElementListWidget::focusSearchBar()
{
  mUi->mSearchBar->setFocus(Qt::OtherFocusReason);
}

void TvsQDataElementListWidget::setRowsChosenByDoubleClick(bool chosen)
{
  mChosenByDoubleClick = chosen;
}

void TvsQDataElementListWidget::refreshList()
{
  clearList();
  mListAwaited = true;
  emit refreshRequested();
}

QSize TvsQDataElementListWidget::rowSize(QWidget* row)
{
  // A row is as wide as its whole name and tags on one line need, up to its share of the
  // screen's width (half unless the owner gives less), so that the browser never pushes its
  // editor past the screen nor takes the room of the editor's other parts: there the tags take
  // the lines below the name, and only a name wider than the row alone is shortened. The
  // action button, shown on hover, takes the room left beside the last part or a line of its
  // own: the row is never narrower than its widest part keeps, the button whole, and hovering
  // cuts nothing.
  QListWidget* list = mUi->mListWidget;
  const QWidget* button = row->findChild<QPushButton*>(QStringLiteral("mButton"));
  int width = listRowWidth(row, button);
  int least = width;
  if (const auto* element = qobject_cast<TvsQDataElementListItemWidget*>(row)) {
    least = element->leastWidth();
    width = std::max(least, element->wholeWidth());
  }
  const int widest = listWidthBound(list, mWidestShare) - listChromeWidth(list);
  if (widest > 0)
    width = std::min(width, std::max(widest, least));
  // Only the least the row keeps may widen the list; the list then stretches the row to its own
  // width, and its lines are measured again there (fitRowHeights).
  if (mKeepsGivenWidth)
    width = least;
  // Laid out and shown with its rows, the list keeps its width: rows coming later (after a
  // refresh or a save) shorten their names to it, and the panel no longer jumps wider and
  // narrows the editor's other parts.
  if (mKeptWidth > 0)
    width = std::min(width, std::max(mKeptWidth - listChromeWidth(list), least));
  else
    keepWidthOnceShown();
  if (width + listChromeWidth(list) > list->minimumWidth())
    list->setMinimumWidth(width + listChromeWidth(list));
  // As high as the row's lines are at that width; once placed, as high as they are at the
  // width the list gives it (fitRowHeights).
  return QSize(width, rowHeight(row, width));
}

int TvsQDataElementListWidget::rowHeight(QWidget* row, int width)
{
  // Never below what its style asks of the row's box (a larger font asks more room).
  const int least = row->minimumSizeHint().height();
  return std::max(least, row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height());
}

void TvsQDataElementListWidget::scheduleRowFit(QWidget* row)
{
  // A row placed by the list (its button shown or hidden) is fitted at once; others once the
  // list has placed them, their width then the list's.
  mRowsToFit.insert(row);
  if (mUi->mListWidget->isPlaced(row))
    fitRowHeights();
  else if (mRowsToFit.size() == 1)
    QTimer::singleShot(0, this, &TvsQDataElementListWidget::fitRowHeights);
}

void TvsQDataElementListWidget::fitRowHeights()
{
  const QSet<QWidget*> rows = mRowsToFit;
  mRowsToFit.clear();
  bool changed = false;
  for (QWidget* row : rows) {
    QListWidgetItem* item = mRowItems.value(row);
    // A row filtered out, or not placed yet, is fitted once the list places it.
    if (item == nullptr || !mUi->mListWidget->isPlaced(row))
      continue;
    const int height = rowHeight(row, row->width());
    if (height > 0 && height != item->sizeHint().height()) {
      mUi->mListWidget->setRowHeight(item, height);
      changed = true;
    }
  }
  if (changed)
    mUi->mListWidget->placeRows();
}

void TvsQDataElementListWidget::keepWidthOnceShown()
{
  if (mKeepingWidth || !mUi->mListWidget->isVisible())
    return;
  mKeepingWidth = true;
  // After the rows that come together: they all take their room first.
  QTimer::singleShot(0, this, [this]() {
    mKeepingWidth = false;
    QListWidget* list = mUi->mListWidget;
    if (mKeptWidth == 0 && list->isVisible() && list->count() > 0)
      mKeptWidth = std::max(list->minimumWidth(), list->width());
  });
}

TvsQDataElementListItemWidget* TvsQDataElementListWidget::makeRow(const TvsQDataElement* element)
{
  auto* row = new TvsQDataElementListItemWidget(element, mUi->mListWidget);
  row->setButtonCaption(mButtonsCaption);
  row->setButtonTooltip(mButtonsTooltip);
  connect(row, &TvsQDataElementListItemWidget::selected, this, &TvsQDataElementListWidget::itemSelectedSlot);
  // Its height follows its lines: the list's width, and its button while hovered. A double
  // click on the row or on one of its tags, which take the presses as buttons do, chooses it.
  row->installEventFilter(this);
  for (QPushButton* part : row->findChildren<QPushButton*>())
    if (part->objectName() != QLatin1String("mButton"))
      part->installEventFilter(this);
  return row;
}

void TvsQDataElementListWidget::makePendingRows()
{
  // Taken out first: the rows made here are the list's own from now on.
  const QList<PendingRow> pending = mPending;
  mPending.clear();
  mPendingIndex.clear();
  for (const PendingRow& row : pending) {
    TvsQDataElementListItemWidget* widget = makeRow(row.element);
    // The same size as the entry's unless the element changed since it came: the entry then
    // takes the size of what its widget shows.
    const QSize size = rowSize(widget);
    if (size != row.item->sizeHint()) {
      row.item->setSizeHint(size);
      mUi->mListWidget->admitRowHeight(size.height());
    }
    mRowItems.insert(widget, row.item);
    mUi->mListWidget->setItemWidget(row.item, widget);
  }
  delete mSizingRow;
  mSizingRow = nullptr;
}

bool TvsQDataElementListWidget::eventFilter(QObject* watched, QEvent* event)
{
  if ((event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) && watched->isWidgetType() &&
      mRowItems.contains(static_cast<QWidget*>(watched)))
    scheduleRowFit(static_cast<QWidget*>(watched));
  // Sent once the list's children are shown, before anything of it is painted or placed.
  if (watched == mUi->mListWidget && event->type() == QEvent::Show && !mPending.isEmpty())
    makePendingRows();
  if (watched == mUi->mListWidget && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    markCurrentRow();
  if (event->type() == QEvent::KeyPress && keyPressed(watched, static_cast<QKeyEvent*>(event)))
    return true;
  if (event->type() == QEvent::MouseButtonDblClick && rowDoubleClicked(watched, event))
    return true;
  return QWidget::eventFilter(watched, event);
}

bool TvsQDataElementListWidget::rowDoubleClicked(QObject* watched, QEvent* event)
{
  if (!mChosenByDoubleClick || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !watched->isWidgetType())
    return false;
  // The row itself, or one of its tags.
  auto* widget = static_cast<QWidget*>(watched);
  auto* row = qobject_cast<TvsQDataElementListItemWidget*>(widget);
  if (row == nullptr && qobject_cast<QPushButton*>(widget) != nullptr)
    for (QWidget* parent = widget->parentWidget(); parent != nullptr && row == nullptr; parent = parent->parentWidget())
      row = qobject_cast<TvsQDataElementListItemWidget*>(parent);
  QListWidgetItem* item = mRowItems.value(row, nullptr);
  if (item == nullptr || item->isHidden())
    return false;
  event->accept();
  row->activate();
  return true;
}

bool TvsQDataElementListWidget::keyPressed(QObject* watched, QKeyEvent* event)
{
  QListWidget* list = mUi->mListWidget;
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (watched == mUi->mSearchBar) {
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_PageDown) {
      // Into the rows, on the first the search keeps unless the current row is one of them.
      QListWidgetItem* current = list->currentItem();
      if (current == nullptr || current->isHidden()) {
        for (int i = 0; i < list->count(); ++i)
          if (!list->item(i)->isHidden()) {
            list->setCurrentRow(i);
            break;
          }
      }
      list->setFocus(Qt::TabFocusReason);
      return true;
    }
    // Taken, so that a dialog around the browser presses none of its buttons unseen.
    return enter && event->modifiers() == Qt::NoModifier;
  }
  if (watched != list || !enter)
    return false;
  QListWidgetItem* current = list->currentItem();
  if (current != nullptr && !current->isHidden())
    if (auto* row = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(current))) {
      row->activate();
      return true;
    }
  return true;
}

void TvsQDataElementListWidget::markCurrentRow()
{
  QListWidget* list = mUi->mListWidget;
  QListWidgetItem* current = list->hasFocus() ? list->currentItem() : nullptr;
  for (QListWidgetItem* item : qAsConst(mItems)) {
    QWidget* row = list->itemWidget(item);
    if (row == nullptr || row->property("current").toBool() == (item == current))
      continue;
    row->setProperty("current", item == current);
    // The style sheet's rules for the row's parts read the property when polished again.
    for (QWidget* part : row->findChildren<QWidget*>()) {
      part->style()->unpolish(part);
      part->style()->polish(part);
    }
    row->update();
  }
}

void TvsQDataElementListWidget::addElement(const TvsQDataElement* pElement, const RequestMetaData& pRequestMetaData)
{
  // The list is of what the server holds: an element started here and never stored (a new
  // one an editor left, or one being loaded from a file) has no place in it, and its base
  // element bears no name yet.
  if (pElement == nullptr || !pElement->isCommited())
    return;
  // Kinds whose list is read one element at a time have come with their first element.
  if (pRequestMetaData.success)
    mListAwaited = false;
  const QString key = pElement->getIdentifier();
  if (mItems.contains(key)) {
    updateElement(pElement, pRequestMetaData);
    return;
  }
  insertRow(pElement, mUi->mListWidget->count());
}

void TvsQDataElementListWidget::insertRow(const TvsQDataElement* pElement, int position)
{
  const QString key = pElement->getIdentifier();
  QListWidgetItem* item = new QListWidgetItem();
  if (mUi->mListWidget->isVisible()) {
    TvsQDataElementListItemWidget* row = makeRow(pElement);
    item->setSizeHint(rowSize(row));
    mUi->mListWidget->admitRowHeight(item->sizeHint().height());
    mUi->mListWidget->insertItem(position, item);
    mRowItems.insert(row, item);
    mUi->mListWidget->setItemWidget(item, row);
  } else {
    // A list not shown makes no row widget: one row, never shown, takes each element in turn
    // to size its entry as the element's own widget would.
    item->setSizeHint(pendingRowSize(pElement));
    mUi->mListWidget->admitRowHeight(item->sizeHint().height());
    mUi->mListWidget->insertItem(position, item);
    mPendingIndex.insert(item, mPending.size());
    mPending.append({item, pElement, pElement->getName()});
  }
  mItems.insert(key, item);
  // Another browser's refresh may find the element gone from the server: the model deletes it,
  // and a row left behind chose, filtered and showed tags of a deleted element.
  mElementsGone.insert(key, connect(pElement, &QObject::destroyed, this, [this, key]() { dropRow(key); }));
  filterWidget(item, mUi->mSearchBar->text());
  mUi->mListWidget->placeRows();
}

QSize TvsQDataElementListWidget::pendingRowSize(const TvsQDataElement* element)
{
  if (mSizingRow == nullptr) {
    mSizingRow = new TvsQDataElementListItemWidget(nullptr, mUi->mListWidget);
    mSizingRow->setObjectName(QStringLiteral("mSizingRow"));
    mSizingRow->hide();
  }
  mSizingRow->showElement(element);
  mSizingRow->setButtonCaption(mButtonsCaption);
  // A layout of a widget never shown keeps the sizes of its inner widgets until it is
  // activated: the sizes of the previous element are dropped.
  for (QWidget* child : mSizingRow->findChildren<QWidget*>())
    child->updateGeometry();
  return rowSize(mSizingRow);
}

void TvsQDataElementListWidget::updateElement(const TvsQDataElement* pElement, const RequestMetaData& pRequestMetaData)
{
  if (pElement == nullptr)
    return;
  const QString key = pElement->getIdentifier();
  QListWidgetItem* item = mItems.value(key);
  if (item == nullptr) {
    // An element the server has just taken for the first time (created in an editor) joins
    // the list where the server's list places it, by identifier; a refused creation does not.
    if (!pRequestMetaData.success || !pElement->isCommited())
      return;
    const auto next = mItems.upperBound(key);
    insertRow(pElement, next == mItems.cend() ? mUi->mListWidget->count() : mUi->mListWidget->row(next.value()));
    return;
  }
  // The row shows the element it was made for, the model's base element, changed in place.
  QSize size;
  const auto pending = mPendingIndex.constFind(item);
  if (pending != mPendingIndex.constEnd()) {
    PendingRow& row = mPending[*pending];
    row.name = row.element->getName();
    size = pendingRowSize(row.element);
  } else if (auto* row = qobject_cast<TvsQDataElementListItemWidget*>(mUi->mListWidget->itemWidget(item))) {
    row->followElement();
    size = rowSize(row);
  } else {
    return;
  }
  if (size != item->sizeHint()) {
    item->setSizeHint(size);
    mUi->mListWidget->admitRowHeight(size.height());
  }
  filterWidget(item, mUi->mSearchBar->text());
  mUi->mListWidget->placeRows();
}

void TvsQDataElementListWidget::dropRow(const QString& key)
{
  mElementsGone.remove(key);
  QListWidgetItem* item = mItems.take(key);
  if (item == nullptr)
    return;
  const auto pending = mPendingIndex.constFind(item);
  if (pending != mPendingIndex.constEnd()) {
    mPending.removeAt(*pending);
    mPendingIndex.clear();
    for (int i = 0; i < mPending.size(); ++i)
      mPendingIndex.insert(mPending.at(i).item, i);
  }
  QListWidget* list = mUi->mListWidget;
  auto* row = qobject_cast<TvsQDataElementListItemWidget*>(list->itemWidget(item));
  mRowItems.remove(row);
  mRowsToFit.remove(row);
  list->takeItem(list->row(item));
  // Taking the item out leaves its row widget in the list's viewport.
  delete row;
  delete item;
  mUi->mListWidget->placeRows();
}

void TvsQDataElementListWidget::addElements(QList<const TvsQDataElement*> pElements,
                                            const RequestMetaData& pRequestMetaData)
{
  if (pRequestMetaData.success)
    mListAwaited = false;
  for (const TvsQDataElement* element : pElements)
    addElement(element, pRequestMetaData);
}

void TvsQDataElementListWidget::searchTextChanged(const QString& pText)
{
  for (QListWidgetItem* item : qAsConst(mItems))
    filterWidget(item, pText);
}

void TvsQDataElementListWidget::refreshButtonClicked()
{
  refreshList();
}

void TvsQDataElementListWidget::itemSelectedSlot(TvsQDataElementListItemWidget* pRow, const TvsQDataElement* pElement)
{
  // The row the author chose is the current one: Return and the arrows go on from it. The list
  // made its first row current when the click brought the focus in, and Return then chose that
  // one, which the author never touched.
  if (QListWidgetItem* item = mRowItems.value(pRow, nullptr))
    if (mUi->mListWidget->currentItem() != item)
      mUi->mListWidget->setCurrentItem(item);
  emit itemSelected(pElement);
}

void TvsQDataElementListWidget::helpButtonClicked()
{
  showHelpBelow(mUi->mHelpButton);
}

void TvsQDataElementListWidget::clearList()
{
  for (QListWidgetItem* item : qAsConst(mItems))
    if (auto* row = qobject_cast<TvsQDataElementListItemWidget*>(mUi->mListWidget->itemWidget(item)))
      disconnect(row, &TvsQDataElementListItemWidget::selected, this, &TvsQDataElementListWidget::itemSelectedSlot);
  mRowItems.clear();
  mRowsToFit.clear();
  mUi->mListWidget->clear();
  mItems.clear();
  for (const QMetaObject::Connection& gone : qAsConst(mElementsGone))
    disconnect(gone);
  mElementsGone.clear();
  mPending.clear();
  mPendingIndex.clear();
}

namespace {

// A text as the search compares it: letter case and accents set aside (authors type
// "matematicas" for "matemáticas", and Greek capitals drop the tonos: "ΠΙΤΣΑ" for "πίτσα").
QString searchForm(const QString& text)
{
  const QString decomposed = text.normalized(QString::NormalizationForm_KD);
  QString kept;
  kept.reserve(decomposed.size());
  for (const QChar c : decomposed)
    if (c.category() != QChar::Mark_NonSpacing)
      kept.append(c);
  return kept.toCaseFolded();
}

bool matches(const QString& label, const QString& level, const QStringList& languages, const QStringList& types,
             const QString& text)
{
  const QString sought = searchForm(text);
  // A metadata value as stored, or as the row's tags show it in the author's language.
  const auto hit = [&sought](const QString& value) {
    return searchForm(value).contains(sought) || searchForm(TvsQMetadataWidget::displayText(value)).contains(sought);
  };
  if (searchForm(label).contains(sought) || hit(level))
    return true;
  return std::any_of(languages.cbegin(), languages.cend(), hit) || std::any_of(types.cbegin(), types.cend(), hit);
}

} // namespace

void TvsQDataElementListWidget::filterWidget(QListWidgetItem* item, const QString& text)
{
  if (item == nullptr)
    return;
  // Only a change of state lays the list out again.
  bool hide = false;
  if (!text.isEmpty()) {
    auto pending = mPendingIndex.constFind(item);
    if (pending != mPendingIndex.constEnd()) {
      const PendingRow& row = mPending.at(*pending);
      hide = !matches(row.name, row.element->getEducationalLevel(), row.element->getLanguages(),
                      row.element->getTypeOfContent(), text);
    } else {
      hide = !filterModalities(qobject_cast<TvsQDataElementListItemWidget*>(mUi->mListWidget->itemWidget(item)), text);
    }
  }
  if (item->isHidden() != hide) {
    mUi->mListWidget->rowHiddenChanged(mUi->mListWidget->row(item));
    item->setHidden(hide);
  }
}

bool TvsQDataElementListWidget::filterModalities(TvsQDataElementListItemWidget* widget, const QString& text)
{
  if (widget == nullptr)
    return false;
  return matches(widget->getDisplayedLabel(), widget->getEducationalLevel(), widget->getLanguages(),
                 widget->getTypeOfContent(), text);
}
