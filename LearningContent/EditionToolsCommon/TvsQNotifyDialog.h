#pragma once

#include "EditionToolsCommon/TvsEditionToolsCommonExport.h"

#include <QDialog>
#include <QPointer>
#include <QString>

namespace Ui {
class TvsQNotifyDialog;
}

namespace Talvessa {

// A notice in a window 3 pixels inside the parent's top-right corner. A short-lived one hides
// 5 seconds after the last call and takes neither clicks nor focus (they reach the window
// beneath); one that stays (a failure) has a Close button and hides only when the author
// closes it or another notice replaces it. GUI thread only.
class TVS_EDITION_TOOLS_COMMON_API TvsQNotifyDialog : public QDialog
{
  Q_OBJECT

public:
  explicit TvsQNotifyDialog(QWidget* parent);
  ~TvsQNotifyDialog() override;

  // Without a parent the notice keeps its position. It never lies over a modal dialog open.
  void popup(const QString& pText, bool pStays = false);
  // The notice sits below that widget (3 pixels under it) while it is visible, so as never
  // to cover it; not owned, may be null.
  void setKeepClearOf(QWidget* pWidget);
  // Whether the notice shown waits for the author's Close.
  bool staysUntilClosed() const { return mStays; }
  // A notice that waits for its Close hides as if closed: what it asked for is done.
  void withdraw();

protected:
  void timerEvent(QTimerEvent* event) override;

private:
  static Qt::WindowFlags shortLivedFlags();
  // pFrame moved below (or above) the modal dialog open, when it would lie over it.
  QRect clearOfModalWindow(const QRect& pFrame) const;
  QSize sizeForText() const;
  // What the notice adds around its text's width: its margins and the label's.
  int textChrome() const;
  // The screen the notice shows on, where its owner is; invalid without a screen.
  QRect screenRoom() const;
  // The widest text line the notice can show within that screen.
  int widestTextOnScreen() const;
  static QRect onScreenOf(const QWidget* pOwner, const QRect& pFrame);

  Ui::TvsQNotifyDialog* mUi;
  // 0 while no hide timer is pending.
  int32_t mTimerId;
  bool mStays = false;
  QSize mFormSize;
  QPointer<QWidget> mKeepClearOf;
};

} // namespace Talvessa
