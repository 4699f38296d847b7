#include "EditionToolsCommon/TvsQTextEditDialog.h"

#include "ui_TvsQTextEditDialog.h"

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
