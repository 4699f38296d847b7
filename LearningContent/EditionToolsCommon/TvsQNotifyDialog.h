#pragma once

#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QDialog>
#include <QString>

namespace Ui {
class TvsQNotifyDialog;
}

namespace Talvessa {

// A short-lived notice: popup() shows the text in a popup window 3 pixels inside the
// parent's top-right corner and hides it 5 seconds after the last call. GUI thread only.
class TVS_EDITION_TOOLS_COMMON_API TvsQNotifyDialog : public QDialog
{
  Q_OBJECT

public:
  explicit TvsQNotifyDialog(QWidget* parent);
  ~TvsQNotifyDialog() override;

  // Without a parent the notice keeps its position.
  void popup(const QString& pText);

protected:
  void timerEvent(QTimerEvent* event) override;

private:
  Ui::TvsQNotifyDialog* mUi;
  // 0 while no hide timer is pending.
  int32_t mTimerId;
};

} // namespace Talvessa
