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
// would give it the same geometry. A change of style, font or direction, a reset and a
// removal place every row again.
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
    QListWidget::reset();
  }

protected:
  void rowsInserted(const QModelIndex& parent, int start, int end) override
  {
    // The insertion schedules a layout; the rows are placed when it runs (placeRows, or the
    // next event-loop turn).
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
    for (int row = 0; row < count; ++row) {
      const QModelIndex index = rows->index(row, 0, rootIndex());
      QWidget* widget = indexWidget(index);
      if (widget == nullptr)
        continue;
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
    QListWidget::rowsAboutToBeRemoved(parent, start, end);
  }

  void changeEvent(QEvent* event) override
  {
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::LayoutDirectionChange)
      mPlaced.clear();
    QListWidget::changeEvent(event);
  }

private:
  // The row rectangle each widget was placed for, and the geometry it was given then.
  QHash<QWidget*, QPair<QRect, QRect>> mPlaced;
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

void TvsQDataElementListWidget::addElement(const TvsQDataElement* pElement, const RequestMetaData&)
{
  if (pElement == nullptr)
    return;
  const QString key = pElement->getIdentifier();
  if (mItems.contains(key))
    return;
  QListWidgetItem* item = new QListWidgetItem();
  auto* row = new TvsQDataElementListItemWidget(pElement, mUi->mListWidget);
  row->setButtonCaption(mButtonsCaption);
  row->setButtonTooltip(mButtonsTooltip);
  connect(row, &TvsQDataElementListItemWidget::selected, this, &TvsQDataElementListWidget::itemSelectedSlot);
  item->setSizeHint(rowSize(row));
  mUi->mListWidget->admitRowHeight(item->sizeHint().height());
  mUi->mListWidget->addItem(item);
  mUi->mListWidget->setItemWidget(item, row);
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
}

void TvsQDataElementListWidget::filterWidget(QListWidgetItem* item, const QString& text)
{
  if (item == nullptr)
    return;
  // Only a change of state lays the list out again.
  bool hide = false;
  if (!text.isEmpty())
    hide = !filterModalities(qobject_cast<TvsQDataElementListItemWidget*>(mUi->mListWidget->itemWidget(item)), text);
  if (item->isHidden() != hide)
    item->setHidden(hide);
}

bool TvsQDataElementListWidget::filterModalities(TvsQDataElementListItemWidget* widget, const QString& text)
{
  if (widget == nullptr)
    return false;
  if (widget->getDisplayedLabel().contains(text, Qt::CaseInsensitive) ||
      widget->getEducationalLevel().contains(text, Qt::CaseInsensitive))
    return true;
  for (const QString& language : widget->getLanguages())
    if (language.contains(text, Qt::CaseInsensitive))
      return true;
  for (const QString& type : widget->getTypeOfContent())
    if (type.contains(text, Qt::CaseInsensitive))
      return true;
  return false;
}
