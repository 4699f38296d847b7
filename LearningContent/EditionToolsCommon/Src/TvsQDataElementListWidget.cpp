#include "EditionToolsCommon/TvsQDataElementListWidget.h"

#include "Core/TvsQDataElement.h"
#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace Ui {

// The browser's list (beside the form that holds it). Qt's list view places every row widget each time it lays the rows out,
// which it does twice for every row inserted while the list is shown (at the insertion, and
// again for the row's widget and filter state at the next event-loop turn): rows that come one
// by one cost the square of their number. This list lays the rows out once per row added, when
// the row is complete (placeRows), and places a row widget only when the rectangle of its row
// changed, or the widget is not where it was placed or not shown, since placing it again
// would give it the same geometry. While the rows share one height and nothing else moved
// them (the viewport's size, the scroll offsets, the first row's rectangle, the hidden rows),
// a layout after rows were added at the end walks only the new rows: the earlier ones stand
// where they were placed. A change of style, font or direction, a reset and a removal place
// every row again.
class TvsQDataElementRowList : public QListWidget
{
public:
  explicit TvsQDataElementRowList(QWidget* parent)
    : QListWidget(parent)
  {
  }

  // Rows are as wide as the list (never narrower than its widest row), so that while they all
  // have one height the list may take every row's size from the first one. A row of another
  // height, or an emptied list, turns that off or lets it start again.
  void admitRowHeight(int height)
  {
    if (count() == 0) {
      mRowHeight = height;
      setUniformItemSizes(true);
    } else if (height != mRowHeight && uniformItemSizes()) {
      setUniformItemSizes(false);
    }
  }

  // Lays out and places the rows now when the list is shown; a hidden list does it when shown.
  void placeRows()
  {
    if (isVisible())
      executeDelayedItemsLayout();
  }

  void reset() override
  {
    mPlaced.clear();
    mWalked = 0;
    QListWidget::reset();
  }

  // Rows other than the newest were hidden or shown: the next layout walks every row.
  void rowsHiddenChanged() { mWalked = 0; }

protected:
  void rowsInserted(const QModelIndex& parent, int start, int end) override
  {
    // The insertion schedules a layout; the rows are placed when it runs (placeRows, or the
    // next event-loop turn).
    if (parent == rootIndex() && start < mWalked)
      mWalked = start;
    mInserting = true;
    QListWidget::rowsInserted(parent, start, end);
    mInserting = false;
  }

  void updateEditorGeometries() override
  {
    if (mInserting)
      return;
    // A pending layout runs first; it places the rows itself through this function.
    executeDelayedItemsLayout();
    QAbstractItemModel* rows = model();
    QAbstractItemDelegate* delegate = itemDelegate();
    if (rows == nullptr)
      return;
    QStyleOptionViewItem option = viewOptions();
    QList<QWidget*> toHide;
    const int count = rows->rowCount(rootIndex());
    // Rows walked before stand where they were placed while nothing that moves them changed.
    const Arrangement arrangement = currentArrangement(rows);
    const int first = arrangement == mArrangement && mWalked <= count ? mWalked : 0;
    mArrangement = arrangement;
    // A row without its widget yet is walked again by the next layout.
    mWalked = count;
    for (int row = first; row < count; ++row) {
      const QModelIndex index = rows->index(row, 0, rootIndex());
      QWidget* widget = indexWidget(index);
      if (widget == nullptr) {
        mWalked = std::min(mWalked, row);
        continue;
      }
      option.rect = visualRect(index);
      if (!option.rect.isValid()) {
        mPlaced.remove(widget);
        toHide << widget;
        continue;
      }
      auto placed = mPlaced.constFind(widget);
      if (placed != mPlaced.constEnd() && placed->first == option.rect && placed->second == widget->geometry() &&
          !widget->isHidden())
        continue;
      widget->show();
      if (delegate != nullptr)
        delegate->updateEditorGeometry(widget, option, index);
      mPlaced.insert(widget, qMakePair(option.rect, widget->geometry()));
    }
    // Hidden after the walk, as Qt does: hiding may move the focus.
    for (QWidget* widget : qAsConst(toHide))
      widget->hide();
  }

  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override
  {
    mPlaced.clear();
    mWalked = 0;
    QListWidget::rowsAboutToBeRemoved(parent, start, end);
  }

  void changeEvent(QEvent* event) override
  {
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::LayoutDirectionChange) {
      mPlaced.clear();
      mWalked = 0;
    }
    QListWidget::changeEvent(event);
  }

private:
  // What places every row of a list whose rows share one height: a change of any of it may
  // move rows already placed.
  struct Arrangement
  {
    bool uniform = false;
    QSize viewport;
    int horizontalOffset = 0;
    int verticalOffset = 0;
    QRect firstRow;
    int spacing = 0;
    int flow = 0;
    int viewMode = 0;
    bool wrapping = false;
    bool operator==(const Arrangement& o) const
    {
      return uniform && o.uniform && viewport == o.viewport && horizontalOffset == o.horizontalOffset &&
             verticalOffset == o.verticalOffset && firstRow == o.firstRow && spacing == o.spacing && flow == o.flow &&
             viewMode == o.viewMode && wrapping == o.wrapping;
    }
  };

  Arrangement currentArrangement(QAbstractItemModel* rows) const
  {
    Arrangement a;
    a.uniform = uniformItemSizes() && rows->rowCount(rootIndex()) > 0;
    a.viewport = viewport()->size();
    a.horizontalOffset = horizontalOffset();
    a.verticalOffset = verticalOffset();
    if (a.uniform)
      a.firstRow = visualRect(rows->index(0, 0, rootIndex()));
    a.spacing = spacing();
    a.flow = int(flow());
    a.viewMode = int(viewMode());
    a.wrapping = isWrapping();
    return a;
  }

  // The row rectangle each widget was placed for, and the geometry it was given then.
  QHash<QWidget*, QPair<QRect, QRect>> mPlaced;
  // The rows placed by the walks since every row was last walked, and what placed them.
  int mWalked = 0;
  Arrangement mArrangement;
  bool mInserting = false;
  int mRowHeight = -1;
};

class TvsQDataElementListWidget
{
public:
  void setupUi(QWidget* form)
  {
    form->setObjectName(QStringLiteral("TvsQDataElementListWidget"));
    form->resize(373, 583);
    form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(3);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    QMargins margins = horizontalLayout->contentsMargins();
    margins.setTop(0);
    horizontalLayout->setContentsMargins(margins);
    mTitleLabel = new QLabel(form);
    mTitleLabel->setObjectName(QStringLiteral("mTitleLabel"));
    horizontalLayout->addWidget(mTitleLabel);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    mHelpButton = new QPushButton(form);
    mHelpButton->setObjectName(QStringLiteral("mHelpButton"));
    mHelpButton->setFixedSize(36, 36);
    horizontalLayout->addWidget(mHelpButton);
    gridLayout->addLayout(horizontalLayout, 1, 0, 1, 3);
    mSearchIcon = new QLabel(form);
    mSearchIcon->setObjectName(QStringLiteral("mSearchIcon"));
    mSearchIcon->setFixedSize(20, 20);
    gridLayout->addWidget(mSearchIcon, 2, 0);
    mSearchBar = new QLineEdit(form);
    mSearchBar->setObjectName(QStringLiteral("mSearchBar"));
    gridLayout->addWidget(mSearchBar, 2, 1);
    mRefreshButton = new QPushButton(form);
    mRefreshButton->setObjectName(QStringLiteral("mRefreshButton"));
    mRefreshButton->setFixedSize(40, 40);
    gridLayout->addWidget(mRefreshButton, 2, 2);
    mListWidget = new TvsQDataElementRowList(form);
    mListWidget->setObjectName(QStringLiteral("mListWidget"));
    gridLayout->addWidget(mListWidget, 3, 0, 1, 3);
  }

  QGridLayout* gridLayout;
  QHBoxLayout* horizontalLayout;
  QLabel* mTitleLabel;
  QPushButton* mHelpButton;
  QLabel* mSearchIcon;
  QLineEdit* mSearchBar;
  QPushButton* mRefreshButton;
  TvsQDataElementRowList* mListWidget;
};

} // namespace Ui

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

void TvsQDataElementListWidget::refreshList()
{
  clearList();
  emit refreshRequested();
}

QSize TvsQDataElementListWidget::rowSize(QWidget* row)
{
  // A row is as wide as its content needs, its action button (shown on hover) included, and
  // the list is never narrower than its widest row and the vertical scroll bar, so that no
  // row is cut at the side.
  row->ensurePolished();
  int width = row->minimumSizeHint().width();
  auto* button = row->findChild<QPushButton*>(QStringLiteral("mButton"));
  if (button && button->isHidden())
    width += button->sizeHint().width() + std::max(0, row->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
  QListWidget* list = mUi->mListWidget;
  const int listWidth = width + 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  if (listWidth > list->minimumWidth())
    list->setMinimumWidth(listWidth);
  return QSize(width, row->sizeHint().height());
}

TvsQDataElementListItemWidget* TvsQDataElementListWidget::makeRow(const TvsQDataElement* element)
{
  auto* row = new TvsQDataElementListItemWidget(element, mUi->mListWidget);
  row->setButtonCaption(mButtonsCaption);
  row->setButtonTooltip(mButtonsTooltip);
  connect(row, &TvsQDataElementListItemWidget::selected, this, &TvsQDataElementListWidget::itemSelectedSlot);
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
    mUi->mListWidget->setItemWidget(row.item, widget);
  }
  delete mSizingRow;
  mSizingRow = nullptr;
}

bool TvsQDataElementListWidget::eventFilter(QObject* watched, QEvent* event)
{
  // Sent once the list's children are shown, before anything of it is painted or placed.
  if (watched == mUi->mListWidget && event->type() == QEvent::Show && !mPending.isEmpty())
    makePendingRows();
  return QWidget::eventFilter(watched, event);
}

void TvsQDataElementListWidget::addElement(const TvsQDataElement* pElement, const RequestMetaData&)
{
  if (pElement == nullptr)
    return;
  const QString key = pElement->getIdentifier();
  if (mItems.contains(key))
    return;
  QListWidgetItem* item = new QListWidgetItem();
  if (mUi->mListWidget->isVisible()) {
    TvsQDataElementListItemWidget* row = makeRow(pElement);
    item->setSizeHint(rowSize(row));
    mUi->mListWidget->admitRowHeight(item->sizeHint().height());
    mUi->mListWidget->addItem(item);
    mUi->mListWidget->setItemWidget(item, row);
  } else {
    // A list not shown makes no row widget: one row, never shown, takes each element in turn
    // to size its entry as the element's own widget would.
    if (mSizingRow == nullptr) {
      mSizingRow = new TvsQDataElementListItemWidget(nullptr, mUi->mListWidget);
      mSizingRow->setObjectName(QStringLiteral("mSizingRow"));
      mSizingRow->hide();
    }
    mSizingRow->showElement(pElement);
    mSizingRow->setButtonCaption(mButtonsCaption);
    // A layout of a widget never shown keeps the sizes of its inner widgets until it is
    // activated: the sizes of the previous element are dropped.
    for (QWidget* child : mSizingRow->findChildren<QWidget*>())
      child->updateGeometry();
    item->setSizeHint(rowSize(mSizingRow));
    mUi->mListWidget->admitRowHeight(item->sizeHint().height());
    mUi->mListWidget->addItem(item);
    mPendingIndex.insert(item, mPending.size());
    mPending.append({item, pElement, pElement->getName()});
  }
  mItems.insert(key, item);
  filterWidget(item, mUi->mSearchBar->text());
  mUi->mListWidget->placeRows();
}

void TvsQDataElementListWidget::addElements(QList<const TvsQDataElement*> pElements,
                                            const RequestMetaData& pRequestMetaData)
{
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

void TvsQDataElementListWidget::itemSelectedSlot(TvsQDataElementListItemWidget*, const TvsQDataElement* pElement)
{
  emit itemSelected(pElement);
}

void TvsQDataElementListWidget::helpButtonClicked()
{
  QToolTip::showText(mUi->mHelpButton->mapToGlobal(QPoint(0, 0)), mUi->mHelpButton->toolTip(), mUi->mHelpButton);
}

void TvsQDataElementListWidget::clearList()
{
  for (QListWidgetItem* item : qAsConst(mItems))
    if (auto* row = qobject_cast<TvsQDataElementListItemWidget*>(mUi->mListWidget->itemWidget(item)))
      disconnect(row, &TvsQDataElementListItemWidget::selected, this, &TvsQDataElementListWidget::itemSelectedSlot);
  mUi->mListWidget->clear();
  mItems.clear();
  mPending.clear();
  mPendingIndex.clear();
}

namespace {

bool matches(const QString& label, const QString& level, const QStringList& languages, const QStringList& types,
             const QString& text)
{
  if (label.contains(text, Qt::CaseInsensitive) || level.contains(text, Qt::CaseInsensitive))
    return true;
  for (const QString& language : languages)
    if (language.contains(text, Qt::CaseInsensitive))
      return true;
  for (const QString& type : types)
    if (type.contains(text, Qt::CaseInsensitive))
      return true;
  return false;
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
    // The newest row moves no other row; a row before it moves every row after it.
    if (item != mUi->mListWidget->item(mUi->mListWidget->count() - 1))
      mUi->mListWidget->rowsHiddenChanged();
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
