#pragma once

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QHash>
#include <QListWidget>
#include <QPair>
#include <QRect>
#include <QStyle>

#include <algorithm>

namespace Ui {

// The list of the browser's form (TvsQDataElementListWidget.ui). Qt's list view places every
// row widget each time it lays the rows out, which it does twice for every row inserted while the list is shown (at the insertion, and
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

  // The row's entry takes that height (its widget's lines changed: it is hovered, or its width
  // changed). The rows after it move; the list takes every row's size from the first one again
  // once they share one height.
  void setRowHeight(QListWidgetItem* changed, int height)
  {
    changed->setSizeHint(QSize(changed->sizeHint().width(), height));
    bool shared = true;
    for (int i = 1; i < count() && shared; ++i)
      shared = item(i)->sizeHint().height() == item(0)->sizeHint().height();
    mRowHeight = count() > 0 ? item(0)->sizeHint().height() : -1;
    if (uniformItemSizes() != shared)
      setUniformItemSizes(shared);
    rowHiddenChanged(row(changed));
    scheduleDelayedItemsLayout();
  }

  // Whether the list placed the row widget where it stands, shown.
  bool isPlaced(QWidget* widget) const
  {
    const auto placed = mPlaced.constFind(widget);
    return placed != mPlaced.constEnd() && placed->second == widget->geometry() && widget->isVisible();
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

  // The row was hidden or shown: it and every row after it moved, and the next layout walks them
  // (a row that came since the last layout is walked anyway).
  void rowHiddenChanged(int row) { mWalked = std::min(mWalked, std::max(row, 0)); }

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

} // namespace Ui
