#include "EditionToolsCommon/TvsQMetadataWidget.h"

#include "ui_TvsQMetadataWidget.h"

#include "EditionToolsCommon/TvsQCheckableItem.h"

#include <QIcon>
#include <QInputDialog>
#include <QPushButton>

using namespace Talvessa;

TvsQMetadataWidget::TvsQMetadataWidget(const QString& pCategory, const QStringList& pValues,
                                       const QStringList& pSelected, QWidget* parent)
  : QWidget(parent)
  , mUi(new Ui::TvsQMetadataWidget)
{
  mUi->setupUi(this);
  mUi->mCategoryLabel->setText(pCategory);
  mUi->mAddButton->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0);"));
  mUi->mAddButton->setIcon(QIcon(QStringLiteral(":/Talvessa/AddIcon")));
  populateList(pValues);
  tickList(pSelected);
  connect(mUi->mAddButton, &QPushButton::clicked, this, &TvsQMetadataWidget::addEntrySlot);
}

TvsQMetadataWidget::~TvsQMetadataWidget()
{
  delete mUi;
}

void TvsQMetadataWidget::appendEntry(const QString& value)
{
  auto* entry = new TvsQCheckableItem(value, this);
  auto* row = new QListWidgetItem(mUi->mMetadataListWidget);
  row->setSizeHint(entry->sizeHint());
  mUi->mMetadataListWidget->setItemWidget(row, entry);
  entry->setListWidgetItem(row);
}

void TvsQMetadataWidget::populateList(const QStringList& values)
{
  for (const QString& value : values)
    appendEntry(value);
}

void TvsQMetadataWidget::tickList(const QStringList& selected)
{
  for (int i = 0; i < mUi->mMetadataListWidget->count(); ++i)
    if (auto* entry =
            qobject_cast<TvsQCheckableItem*>(mUi->mMetadataListWidget->itemWidget(mUi->mMetadataListWidget->item(i))))
      if (selected.contains(entry->getName(), Qt::CaseSensitive))
        entry->setCheckedState(true);
}

void TvsQMetadataWidget::addEntrySlot()
{
  bool accepted = false;
  const QString name = QInputDialog::getText(nullptr, tr("Metadata settings"), tr("Name"), QLineEdit::Normal,
                                             tr("Enter name"), &accepted);
  if (accepted)
    appendEntry(name);
}

void TvsQMetadataWidget::removeEntrySlot(TvsQCheckableItem* pItem)
{
  if (pItem == nullptr || pItem->getListWidgetItem() == nullptr)
    return;
  const int row = mUi->mMetadataListWidget->row(pItem->getListWidgetItem());
  if (row < 0)
    return;
  // The list deletes the entry widget later: the entry may be the sender of this call.
  delete mUi->mMetadataListWidget->takeItem(row);
}

void TvsQMetadataWidget::checkedItemSlot(TvsQCheckableItem* pItem)
{
  if (pItem == nullptr || mUi->mCategoryLabel->text() != QLatin1String("Educational Level"))
    return;
  for (int i = 0; i < mUi->mMetadataListWidget->count(); ++i) {
    auto* entry =
        qobject_cast<TvsQCheckableItem*>(mUi->mMetadataListWidget->itemWidget(mUi->mMetadataListWidget->item(i)));
    if (entry != nullptr && entry != pItem && entry->isChecked())
      entry->setCheckedState(false);
  }
}

void TvsQMetadataWidget::processMetadata()
{
  QVariantList names;
  QVariantList ticked;
  for (int i = 0; i < mUi->mMetadataListWidget->count(); ++i) {
    auto* entry =
        qobject_cast<TvsQCheckableItem*>(mUi->mMetadataListWidget->itemWidget(mUi->mMetadataListWidget->item(i)));
    if (entry == nullptr)
      continue;
    names.append(entry->getName());
    if (entry->isChecked())
      ticked.append(entry->getName());
  }
  const QString category = mUi->mCategoryLabel->text();
  if (!names.isEmpty())
    mInsertedMetadatas.insert(category, names);
  if (!ticked.isEmpty())
    mMetadatas.insert(category, ticked);
}

QMap<QString, QVariant> TvsQMetadataWidget::getInsertedMetadatas() const
{
  return mInsertedMetadatas;
}

QMap<QString, QVariant> TvsQMetadataWidget::getMetadatas() const
{
  return mMetadatas;
}
