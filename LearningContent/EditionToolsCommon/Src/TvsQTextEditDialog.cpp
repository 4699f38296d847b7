#include "EditionToolsCommon/TvsQTextEditDialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace Ui {

class TvsQTextEditDialog
{
public:
  void setupUi(QDialog* form)
  {
    form->setObjectName(QStringLiteral("TvsQTextEditDialog"));
    form->resize(672, 430);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    mBox = new QGroupBox(form);
    mBox->setObjectName(QStringLiteral("mBox"));
    verticalLayout = new QVBoxLayout(mBox);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    mTextEdit = new QTextEdit(mBox);
    mTextEdit->setObjectName(QStringLiteral("mTextEdit"));
    verticalLayout->addWidget(mTextEdit);
    gridLayout->addWidget(mBox, 1, 0, 1, 2);
    mButtonBox = new QDialogButtonBox(form);
    mButtonBox->setObjectName(QStringLiteral("mButtonBox"));
    mButtonBox->setOrientation(Qt::Horizontal);
    mButtonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    gridLayout->addWidget(mButtonBox, 2, 0);
    form->setWindowTitle(QCoreApplication::translate("TvsQTextEditDialog", "Dialog"));
    QObject::connect(mButtonBox, SIGNAL(accepted()), form, SLOT(accept()));
    QObject::connect(mButtonBox, SIGNAL(rejected()), form, SLOT(reject()));
  }

  QGridLayout* gridLayout;
  QGroupBox* mBox;
  QVBoxLayout* verticalLayout;
  QTextEdit* mTextEdit;
  QDialogButtonBox* mButtonBox;
};

} // namespace Ui

using namespace Talvessa;

TvsQTextEditDialog::TvsQTextEditDialog(const QString& pText, QWidget* parent)
  : QDialog(parent)
  , mUi(new Ui::TvsQTextEditDialog)
{
  mUi->setupUi(this);
  // As plain text, so that the text comes back unchanged even when it looks like markup.
  mUi->mTextEdit->setPlainText(pText);
}

TvsQTextEditDialog::~TvsQTextEditDialog()
{
  delete mUi;
}

QString TvsQTextEditDialog::getText() const
{
  return mUi->mTextEdit->toPlainText();
}
