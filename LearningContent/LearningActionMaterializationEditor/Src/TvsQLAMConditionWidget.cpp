/*
 * Shows the values of one condition category as a tree of check boxes and reads the ticked ones
 * back. The constructor fills the tree from the ontology, fill ticks the values of an existing
 * condition, and getConditions returns the names ticked. Rows show translated text, while
 * mItemsByName ties them to the ontology names that go in and out. Ticks, by the author or by
 * fill, pass through treeItemChanged, which enables the title while something is ticked.
 */
#include "LearningActionMaterializationEditor/TvsQLAMConditionWidget.h"

#include "ui_TvsQLAMConditionWidget.h"

#include "Core/TvsOntology.h"
#include "EditionToolsCommon/TvsOntologyTexts.h"
#include "EditionToolsCommon/TvsRowClicks.h"
#include "EditionToolsCommon/TvsViewFitting.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTreeWidget>

namespace Talvessa {

const QStringList& conditionCategoryIds()
{
  static const QStringList ids{QStringLiteral("Learner"), QStringLiteral("Global_disabilities"),
                               QStringLiteral("Learning_environment"), QStringLiteral("Actuator"),
                               QStringLiteral("Difficulty")};
  return ids;
}

// Runs parallel to conditionCategoryIds, so both lists must keep the same order:
// "Learning_environment" at index 2 is titled "Environment". The texts stay untranslated here
// because the list is built once; callers translate at use.
const QStringList& conditionCategoryTitles()
{
  static const QStringList titles{
      QLatin1String(QT_TRANSLATE_NOOP("Talvessa::TvsQLAMConditionWidget", "Learner")),
      QLatin1String(QT_TRANSLATE_NOOP("Talvessa::TvsQLAMConditionWidget", "Global Disabilities")),
      QLatin1String(QT_TRANSLATE_NOOP("Talvessa::TvsQLAMConditionWidget", "Environment")),
      QLatin1String(QT_TRANSLATE_NOOP("Talvessa::TvsQLAMConditionWidget", "Platform Agent")),
      QLatin1String(QT_TRANSLATE_NOOP("Talvessa::TvsQLAMConditionWidget", "Difficulty"))};
  return titles;
}

TvsQLAMConditionWidget::TvsQLAMConditionWidget(const QString& category, QWidget* parent)
  : QWidget(parent)
  , mUi(new Ui::TvsQLAMConditionWidget)
{
  mUi->setupUi(this);
  connect(mUi->mConditionsTreeWidget, &QTreeWidget::itemChanged, this, &TvsQLAMConditionWidget::treeItemChanged);
  const int position = conditionCategoryIds().indexOf(category);
  // An unknown category leaves mCategory unset and the tree empty, and its raw text becomes the
  // title.
  if (position >= 0)
    mCategory = category;
  mUi->mCategoryTitleLabel->setText(position >= 0 ? tr(conditionCategoryTitles().at(position).toLatin1().constData())
                                                  : category);
  mUi->mCategoryTitleLabel->setEnabled(false);
  QJsonObject ontologyCategory;
  if (position >= 0 && loadOntologyCategory(category, ontologyCategory) == RET_SUCCESS)
    populateTree(ontologyCategory, mUi->mConditionsTreeWidget->invisibleRootItem(), true);
  showTreeItemsWhole(mUi->mConditionsTreeWidget);
  // A value double-clicked is chosen, as with a click.
  guardCheckDoubleClicks(mUi->mConditionsTreeWidget);
}

TvsQLAMConditionWidget::~TvsQLAMConditionWidget()
{
  // The tree is a child widget and outlives mUi, which is deleted next; a late itemChanged would
  // make treeItemChanged read freed memory.
  disconnect(mUi->mConditionsTreeWidget, nullptr, this, nullptr);
  delete mUi;
}

QSize TvsQLAMConditionWidget::sizeHint() const
{
  QSize hint = QWidget::sizeHint();
  hint.setWidth(qMax(hint.width(), treeWidthForItems(mUi->mConditionsTreeWidget)));
  return hint;
}

void TvsQLAMConditionWidget::populateTree(const QJsonObject& category, QTreeWidgetItem* parent, bool isRoot)
{
  const QString name = category.value(QStringLiteral("CATEGORY_NAME")).toString();
  // The root category gets no row: its children become the top-level rows.
  QTreeWidgetItem* item = isRoot ? parent : createTreeWidgetItem(parent, name);
  const QJsonArray children = category.value(QStringLiteral("CHILDREN")).toArray();
  for (const QJsonValue& child : children)
    populateTree(child.toObject(), item, false);
}

QTreeWidgetItem* TvsQLAMConditionWidget::createTreeWidgetItem(QTreeWidgetItem* parent, const QString& name)
{
  auto* item = new QTreeWidgetItem(parent);
  // Shown in the author's language; the condition keeps the ontology's name.
  item->setText(0, ontologyTermText(name));
  item->setCheckState(0, Qt::Unchecked);
  item->setExpanded(true);
  // Without ItemIsAutoTristate, ticking a parent leaves its children as they are.
  item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
  mItemsByName.insert(name, item);
  return item;
}

void TvsQLAMConditionWidget::treeItemChanged(QTreeWidgetItem* pItem, int)
{
  if (pItem == nullptr)
    return;
  if (pItem->checkState(0) != Qt::Unchecked) {
    // itemChanged also reports changes other than ticks, so a ticked item may already be listed.
    if (!mCheckedItems.contains(pItem))
      mCheckedItems.append(pItem);
  } else {
    mCheckedItems.removeAll(pItem);
  }
  mUi->mCategoryTitleLabel->setEnabled(!mCheckedItems.isEmpty());
}

void TvsQLAMConditionWidget::fill(const QJsonArray& values)
{
  mUi->mCategoryTitleLabel->setEnabled(!values.isEmpty());
  // Clearing first makes fill replace the earlier choice. With rows A and B ticked, the values B
  // and X leave only B ticked, as X has no row.
  for (QTreeWidgetItem* item : qAsConst(mItemsByName))
    item->setCheckState(0, Qt::Unchecked);
  for (const QJsonValue& value : values)
    if (QTreeWidgetItem* item = mItemsByName.value(value.toString(), nullptr))
      item->setCheckState(0, Qt::Checked);
}

QString TvsQLAMConditionWidget::getCategory() const
{
  return mCategory;
}

// Reads the rows' check states, so names come in the order of mItemsByName, not of the clicks.
QStringList TvsQLAMConditionWidget::getConditions() const
{
  QStringList names;
  for (auto it = mItemsByName.cbegin(); it != mItemsByName.cend(); ++it)
    if (it.value()->checkState(0) == Qt::Checked)
      names.append(it.key());
  return names;
}

bool TvsQLAMConditionWidget::offers(const QString& name) const
{
  return mItemsByName.contains(name);
}

} // namespace Talvessa
