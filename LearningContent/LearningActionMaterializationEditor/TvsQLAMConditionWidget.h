#pragma once

#include "LearningActionMaterializationEditor/TvsLearningActionMaterializationEditorExport.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QJsonArray;
class QJsonObject;
class QTreeWidgetItem;

namespace Ui {
class TvsQLAMConditionWidget;
}

namespace Talvessa {

// The five condition categories, in the order the conditions dialog shows them: the
// identifiers that stand in a condition entry's "type" and name the ontology category, and
// the titles shown for them at the same positions (source texts, shown in the interface
// language).
TVS_LAM_EDITOR_API const QStringList& conditionCategoryIds();
TVS_LAM_EDITOR_API const QStringList& conditionCategoryTitles();

// One panel of the conditions dialog: the values of one condition category (the names of the
// categories below it in the ontology) as a tree of check boxes, each value chosen on its own.
// The panel asks to be as wide as its widest value; narrower, its tree scrolls sideways.
// A category missing from the ontology, or an unreadable ontology, gives an empty tree. The
// title label is enabled exactly while some value is checked. GUI thread only.
class TVS_LAM_EDITOR_API TvsQLAMConditionWidget : public QWidget
{
  Q_OBJECT

public:
  // `category` is one of conditionCategoryIds(); another one shows its own name as the title
  // and an empty tree, and getCategory() then gives an empty text.
  TvsQLAMConditionWidget(const QString& category, QWidget* parent);
  ~TvsQLAMConditionWidget() override;

  QSize sizeHint() const override;

  // Checks exactly the given value names; names not in the tree are ignored.
  void fill(const QJsonArray& values);
  // The identifier of the category shown; empty when it is not one of the five.
  QString getCategory() const;
  // The checked value names in ascending name order.
  QStringList getConditions() const;
  // Whether the tree holds a value of that name.
  bool offers(const QString& name) const;

protected:
  void populateTree(const QJsonObject& category, QTreeWidgetItem* parent, bool isRoot);
  QTreeWidgetItem* createTreeWidgetItem(QTreeWidgetItem* parent, const QString& name);

protected slots:
  void treeItemChanged(QTreeWidgetItem* pItem, int pColumn);

private:
  Ui::TvsQLAMConditionWidget* mUi;
  // One of conditionCategoryIds(), or empty.
  QString mCategory;
  // In the order in which the items became checked.
  QList<QTreeWidgetItem*> mCheckedItems;
  // A name that occurs twice in the subtree maps to the item made last.
  QMap<QString, QTreeWidgetItem*> mItemsByName;
};

} // namespace Talvessa
