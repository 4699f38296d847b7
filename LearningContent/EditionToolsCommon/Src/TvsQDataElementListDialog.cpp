#include "EditionToolsCommon/TvsQDataElementListDialog.h"

#include "EditionToolsCommon/TvsQDataElementListWidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

class TvsQDataElementListDialog
{
public:
  void setupUi(QDialog* form)
  {
    form->setObjectName(QStringLiteral("TvsQDataElementListDialog"));
    form->resize(672, 430);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    mGroupBox = new QGroupBox(form);
    mGroupBox->setObjectName(QStringLiteral("mGroupBox"));
    mLayout = new QVBoxLayout(mGroupBox);
    mLayout->setObjectName(QStringLiteral("mLayout"));
    mListWidget = new Talvessa::TvsQDataElementListWidget(mGroupBox);
    mListWidget->setObjectName(QStringLiteral("mListWidget"));
    mLayout->addWidget(mListWidget);
    gridLayout->addWidget(mGroupBox, 0, 0, 1, 2);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    mCancelButton = new QPushButton(form);
    mCancelButton->setObjectName(QStringLiteral("mCancelButton"));
    gridLayout->addWidget(mCancelButton, 1, 1);
    form->setWindowTitle(QCoreApplication::translate("TvsQDataElementListDialog", "Dialog"));
    mCancelButton->setText(QCoreApplication::translate("TvsQDataElementListDialog", "Cancel"));
  }

  QGridLayout* gridLayout;
  QGroupBox* mGroupBox;
  QVBoxLayout* mLayout;
  Talvessa::TvsQDataElementListWidget* mListWidget;
  QPushButton* mCancelButton;
};

} // namespace Ui

using namespace Talvessa;

TvsQDataElementListDialog::TvsQDataElementListDialog(QWidget* parent)
  : QDialog(parent)
  , mUi(new Ui::TvsQDataElementListDialog)
  , mSelection(nullptr)
{
  mUi->setupUi(this);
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

void TvsQDataElementListDialog::itemSelectedSlot(const TvsQDataElement* pElement)
{
  mSelection = pElement;
  accept();
}

void TvsQDataElementListDialog::cancelButtonClickedSlot()
{
  reject();
}
