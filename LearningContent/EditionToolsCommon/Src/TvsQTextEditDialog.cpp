#include "EditionToolsCommon/TvsQTextEditDialog.h"

#include "ui_TvsQTextEditDialog.h"

#include <QTextDocument>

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
  // The document's own characters, with its paragraph breaks as line breaks: the edit's plain
  // text also turned every non-breaking space into a plain one and every line separator into a
  // line break, so that OK on a text left alone changed it.
  QString text = mUi->mTextEdit->document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}
