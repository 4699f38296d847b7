#pragma once

#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QDialog>
#include <QString>

namespace Ui {
class TvsQNotifyDialog;
}

namespace Talvessa {

// A notice in a window 3 pixels inside the parent's top-right corner. A short-lived one hides
// 5 seconds after the last call; one that stays (a failure) has a Close button and hides only
// when the author closes it or another notice replaces it. GUI thread only.
class TVS_EDITION_TOOLS_COMMON_API TvsQNotifyDialog : public QDialog
{
  Q_OBJECT

public:
  explicit TvsQNotifyDialog(QWidget* parent);
  ~TvsQNotifyDialog() override;

  // Without a parent the notice keeps its position.
  void popup(const QString& pText, bool pStays = false);
  // Whether the notice shown waits for the author's Close.
  bool staysUntilClosed() const { return mStays; }

protected:
  void timerEvent(QTimerEvent* event) override;

private:
  Ui::TvsQNotifyDialog* mUi;
  // 0 while no hide timer is pending.
  int32_t mTimerId;
  bool mStays = false;
};

} // namespace Talvessa
