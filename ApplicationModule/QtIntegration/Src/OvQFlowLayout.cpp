#include "QtIntegration/OvQFlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace OvApplication {

namespace {

// A length or position summed in 64 bits, brought back to what a widget can be given.
int saturated(qint64 value)
{
  return int(std::max<qint64>(-QWIDGETSIZE_MAX, std::min<qint64>(value, QWIDGETSIZE_MAX)));
}

} // namespace

OvQFlowLayout::OvQFlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
  : QLayout(parent)
  , mHorizontalSpace(hSpacing)
  , mVerticalSpace(vSpacing)
{
  setContentsMargins(margin, margin, margin, margin);
}

OvQFlowLayout::OvQFlowLayout(int margin, int hSpacing, int vSpacing)
  : mHorizontalSpace(hSpacing)
  , mVerticalSpace(vSpacing)
{
  setContentsMargins(margin, margin, margin, margin);
}

OvQFlowLayout::~OvQFlowLayout()
{
  // Straight from the list: nothing is laid out again while the layout goes.
  while (!mItemList.isEmpty()) {
    QLayoutItem* item = mItemList.takeFirst();
    if (item == nullptr)
      break;
    delete item;
  }
}

void OvQFlowLayout::addItem(QLayoutItem* item)
{
  mItemList.append(item);
  // A shown layout places the new item at once, as it would a widget.
  invalidate();
}

QLayoutItem* OvQFlowLayout::itemAt(int index) const
{
  return (index >= 0 && index < mItemList.size()) ? mItemList.at(index) : nullptr;
}

QLayoutItem* OvQFlowLayout::takeAt(int index)
{
  if (index < 0 || index >= mItemList.size())
    return nullptr;
  QLayoutItem* item = mItemList.takeAt(index);
  // The items after it move forward.
  invalidate();
  return item;
}

int OvQFlowLayout::count() const
{
  return mItemList.size();
}

QSize OvQFlowLayout::sizeHint() const
{
  return minimumSize();
}

QSize OvQFlowLayout::minimumSize() const
{
  QSize size;
  for (const QLayoutItem* item : mItemList)
    size = size.expandedTo(item->minimumSize());
  // Each side's own margin: margin() is -1 as soon as two sides differ.
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  getContentsMargins(&left, &top, &right, &bottom);
  return QSize(saturated(qint64(size.width()) + left + right), saturated(qint64(size.height()) + top + bottom));
}

Qt::Orientations OvQFlowLayout::expandingDirections() const
{
  return Qt::Orientations();
}

void OvQFlowLayout::setGeometry(const QRect& rect)
{
  QLayout::setGeometry(rect);
  doLayout(rect, false);
}

bool OvQFlowLayout::hasHeightForWidth() const
{
  return true;
}

int OvQFlowLayout::heightForWidth(int width) const
{
  return doLayout(QRect(0, 0, width, 0), true);
}

int OvQFlowLayout::horizontalSpacing() const
{
  return mHorizontalSpace >= 0 ? mHorizontalSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int OvQFlowLayout::verticalSpacing() const
{
  return mVerticalSpace >= 0 ? mVerticalSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int OvQFlowLayout::doLayout(const QRect& rect, bool testOnly) const
{
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  getContentsMargins(&left, &top, &right, &bottom);
  // Positions and heights are summed in 64 bits: many large items or large margins pass the
  // range of int, where the height would come out negative and items land before the first.
  const qint64 effectiveX = qint64(rect.x()) + left;
  const qint64 effectiveRight = qint64(rect.x()) + rect.width() - 1 - right;
  qint64 x = effectiveX;
  qint64 y = qint64(rect.y()) + top;
  qint64 rowHeight = 0;
  // Whether the row holds an item already: items of no height take a row's room as well.
  bool rowStarted = false;

  for (QLayoutItem* item : mItemList) {
    // A hidden widget takes neither room nor a gap; a spacer, empty by nature, keeps its room.
    if (item->isEmpty() && item->spacerItem() == nullptr)
      continue;
    const QWidget* widget = item->widget();
    int spaceX = horizontalSpacing();
    if (spaceX == -1)
      spaceX =
          widget ? widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal) : 0;
    int spaceY = verticalSpacing();
    if (spaceY == -1)
      spaceY =
          widget ? widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical) : 0;
    const QSize hint = item->sizeHint();
    qint64 nextX = x + hint.width() + spaceX;
    // The item covers x to x + width - 1; it wraps only when that passes the last column.
    if (nextX - spaceX - 1 > effectiveRight && rowStarted) {
      x = effectiveX;
      y = y + rowHeight + spaceY;
      nextX = x + hint.width() + spaceX;
      rowHeight = 0;
    }
    if (!testOnly)
      item->setGeometry(QRect(QPoint(saturated(x), saturated(y)), hint));
    x = nextX;
    rowHeight = std::max<qint64>(rowHeight, hint.height());
    rowStarted = true;
  }
  return saturated(y + rowHeight - rect.y() + bottom);
}

int OvQFlowLayout::smartSpacing(QStyle::PixelMetric metric) const
{
  QObject* parentObject = parent();
  if (!parentObject)
    return -1;
  if (parentObject->isWidgetType()) {
    QWidget* parentWidget = static_cast<QWidget*>(parentObject);
    return parentWidget->style()->pixelMetric(metric, nullptr, parentWidget);
  }
  return static_cast<QLayout*>(parentObject)->spacing();
}

} // namespace OvApplication
