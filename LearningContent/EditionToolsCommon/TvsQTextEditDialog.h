#pragma once

#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QDialog>
#include <QString>

namespace Ui {
class TvsQTextEditDialog;
}

namespace Talvessa {

// A modal dialog that edits a multi-line text; callers read getText() after an accepted run.
class TVS_EDITION_TOOLS_COMMON_API TvsQTextEditDialog : public QDialog
{
  Q_OBJECT

public:
  TvsQTextEditDialog(const QString& pText, QWidget* parent);
  ~TvsQTextEditDialog() override;

  // The edit's text, character for character, its paragraphs ended by line breaks.
  QString getText() const;

private:
  Ui::TvsQTextEditDialog* mUi;
};

} // namespace Talvessa
