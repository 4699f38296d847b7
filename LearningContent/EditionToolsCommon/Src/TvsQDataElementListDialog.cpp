#include "EditionToolsCommon/TvsQDataElementListDialog.h"

#include "ui_TvsQDataElementListDialog.h"

#include "EditionToolsCommon/TvsQDataElementListWidget.h"

#include <QPushButton>

using namespace Talvessa;

TvsQDataElementListDialog::TvsQDataElementListDialog(QWidget* parent)
  : QDialog(parent)
  , mUi(new Ui::TvsQDataElementListDialog)
  , mSelection(nullptr)
{
  mUi->setupUi(this);
  // A double click on a row opens its element, as Return on it and its button do.
  mUi->mListWidget->setRowsChosenByDoubleClick(true);
  connect(mUi->mCancelButton, &QPushButton::clicked, this, &TvsQDataElementListDialog::cancelButtonClickedSlot);
  connect(mUi->mListWidget, &TvsQDataElementListWidget::itemSelected, this,
          &TvsQDataElementListDialog::itemSelectedSlot);
}

TvsQDataElementListDialog::~TvsQDataElementListDialog()
{
  delete mUi;
}

TvsQDataElementListWidget* TvsQDataElementListDialog::getListWidget()
{
  return mUi->mListWidget;
}

const TvsQDataElement* TvsQDataElementListDialog::getSelection()
{
  return mSelection;
}

void TvsQDataElementListDialog::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  // What the author types at once looks for the element to open.
  mUi->mListWidget->focusSearchBar();
}

void TvsQDataElementListDialog::itemSelectedSlot(const TvsQDataElement* pElement)
{
  mSelection = pElement;
  accept();
}

void TvsQDataElementListDialog::cancelButtonClickedSlot()
{
  reject();
}
