#pragma once

#include "Core/TvsQDataElement.h"
#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QDialog>

namespace Ui {
class TvsQDataElementListDialog;
}

namespace Talvessa {

class TvsQDataElementListWidget;

// A modal "open" dialog around an element browser: a row's action button (or Return on the
// current row, or a double click on a row) accepts the dialog with that element as the selection, Cancel rejects it. The
// search bar has the focus when the dialog opens. GUI thread only.
class TVS_EDITION_TOOLS_COMMON_API TvsQDataElementListDialog : public QDialog
{
  Q_OBJECT

public:
  explicit TvsQDataElementListDialog(QWidget* parent);
  ~TvsQDataElementListDialog() override;

  // Owners set its titles, connect it and fill it.
  TvsQDataElementListWidget* getListWidget();
  // Null until a row was chosen.
  const TvsQDataElement* getSelection();

protected slots:
  void itemSelectedSlot(const TvsQDataElement* pElement);
  void cancelButtonClickedSlot();

protected:
  // The search bar takes the focus as the dialog opens.
  void showEvent(QShowEvent* event) override;

private:
  Ui::TvsQDataElementListDialog* mUi;
  const TvsQDataElement* mSelection;
};

} // namespace Talvessa
