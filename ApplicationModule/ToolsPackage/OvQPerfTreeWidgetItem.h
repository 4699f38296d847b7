#pragma once

#include "OvApplicationExport.h"

#include <QTreeWidgetItem>

namespace OvFoundation {
class OvCounter;
}

namespace OvApplication {

// One row of the performance-counter tree: a counter (not owned, valid until the registry
// clears its counters) or, with no counter, the session row. Columns 1 to 5 sort by their
// numbers, the others as texts.
class OV_APPLICATION_API OvQPerfTreeWidgetItem : public QTreeWidgetItem
{
public:
  // The Qt item type of every row of the tree.
  static const int cItemType = 1000;

  // A top-level row.
  OvQPerfTreeWidgetItem(QTreeWidget* view, OvFoundation::OvCounter* counter, int type);
  // Appended to `parent`'s children.
  OvQPerfTreeWidgetItem(QTreeWidgetItem* parent, OvFoundation::OvCounter* counter, int type);

  OvFoundation::OvCounter* counter() const { return mCounter; }

  bool operator<(const QTreeWidgetItem& other) const override;

private:
  OvFoundation::OvCounter* mCounter;
};

} // namespace OvApplication

// Also known by the global name the class had before.
using OvApplication::OvQPerfTreeWidgetItem;
