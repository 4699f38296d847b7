/*
 * Shows the contents of the data model as four lists, with one row widget for each base element
 * that is not null. The lists are created once; refresh() empties and refills them from the
 * model's stores.
 */
#include "ContentWorkbench/TvsQCWBDataModelDebugWidget.h"

#include "ContentWorkbench/TvsQCWBDataModelElementDebugWidget.h"
#include "Core/TvsQLearningContentDataModel.h"

#include <QListWidget>
#include <QListWidgetItem>
#include <QVBoxLayout>

namespace Talvessa {

TvsQCWBDataModelDebugWidget::TvsQCWBDataModelDebugWidget(TvsQLearningContentDataModel* dataModel, QWidget* parent)
  : QWidget(parent)
  , mDataModel(dataModel)
{
  setObjectName(QStringLiteral("TvsQCWBDataModelDebugWidget"));
  auto* layout = new QVBoxLayout(this);
  // The order is shared with refresh(), which fills the lists by index: 0 graphs, 1 atoms, 2
  // actions, 3 materials.
  const char* const names[] = {"mLearningGraphsList", "mSmartLearningAtomsList", "mLearningActionsList",
                               "mLearningMaterialsList"};
  for (int i = 0; i < 4; ++i) {
    mLists[i] = new QListWidget(this);
    mLists[i]->setObjectName(QLatin1String(names[i]));
    layout->addWidget(mLists[i]);
  }
}

TvsQCWBDataModelDebugWidget::~TvsQCWBDataModelDebugWidget() = default;

QListWidget* TvsQCWBDataModelDebugWidget::getList(int index) const
{
  return index >= 0 && index < 4 ? mLists[index] : nullptr;
}

template <class T> void TvsQCWBDataModelDebugWidget::fill(QListWidget* list)
{
  // Cleared before the model is tested, so that without a model no old rows stay.
  list->clear();
  if (!mDataModel)
    return;
  const auto* store = mDataModel->getStore<T>();
  for (auto it = store->baseElements.cbegin(); it != store->baseElements.cend(); ++it) {
    if (!it.value())
      continue;
    auto* row = new TvsQCWBDataModelElementDebugWidget(it.value(), store->findLocalCopy(it.key()), list);
    auto* item = new QListWidgetItem(list);
    // An item does not take its size from the widget set on it; without this hint the row would be
    // cut to the height of a text line.
    item->setSizeHint(row->sizeHint());
    list->setItemWidget(item, row);
  }
}

void TvsQCWBDataModelDebugWidget::refresh()
{
  fill<TvsQLearningGraph>(mLists[0]);
  fill<TvsQSmartLearningAtom>(mLists[1]);
  fill<TvsQLearningAction>(mLists[2]);
  fill<TvsQLearningMaterial>(mLists[3]);
}

} // namespace Talvessa
