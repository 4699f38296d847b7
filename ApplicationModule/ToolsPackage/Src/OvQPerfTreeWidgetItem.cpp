/*
 * A tree row tied to a counter: it sorts by number in the middle columns and by the base item's
 * rule in the first and last.
 */
#include "ToolsPackage/OvQPerfTreeWidgetItem.h"

#include <QTreeWidget>

namespace OvApplication {

OvQPerfTreeWidgetItem::OvQPerfTreeWidgetItem(QTreeWidget* view, OvFoundation::OvCounter* counter, int type)
  : QTreeWidgetItem(view, type)
  , mCounter(counter)
{
}

OvQPerfTreeWidgetItem::OvQPerfTreeWidgetItem(QTreeWidgetItem* parent, OvFoundation::OvCounter* counter, int type)
  : QTreeWidgetItem(parent, type)
  , mCounter(counter)
{
}

bool OvQPerfTreeWidgetItem::operator<(const QTreeWidgetItem& other) const
{
  const QTreeWidget* tree = treeWidget();
  const int column = tree != nullptr ? tree->sortColumn() : 0;
  // With five columns, 1 to 3 compare as numbers, so 9 sorts before 10, which a text compare would
  // reverse.
  if (tree != nullptr && column > 0 && column < tree->columnCount() - 1)
    // A text that is no number reads as 0.
    return text(column).toDouble() < other.text(column).toDouble();
  return QTreeWidgetItem::operator<(other);
}

} // namespace OvApplication
