#include "EditionToolsCommon/TvsQNotifyDialog.h"

#include "ui_TvsQNotifyDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>

using namespace Talvessa;

TvsQNotifyDialog::TvsQNotifyDialog(QWidget* parent)
  : QDialog(parent)
  , mUi(new Ui::TvsQNotifyDialog)
  , mTimerId(0)
{
  mUi->setupUi(this);
  setWindowFlags(shortLivedFlags());
  // Shown, the notice leaves the keyboard and the active window where they were.
  setAttribute(Qt::WA_ShowWithoutActivating);
  mUi->mNotificationText->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  mUi->mCloseButton->hide();
  connect(mUi->mCloseButton, &QPushButton::clicked, this, [this]() {
    mStays = false;
    hide();
  });
}

TvsQNotifyDialog::~TvsQNotifyDialog()
{
  delete mUi;
}

Qt::WindowFlags TvsQNotifyDialog::shortLivedFlags()
{
  // Not a popup: a popup takes the next click anywhere for itself, so the click the author
  // meant for the window beneath would only close it. A short-lived notice takes no input at
  // all; every click goes through it.
  return Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput;
}

void TvsQNotifyDialog::setKeepClearOf(QWidget* pWidget)
{
  mKeepClearOf = pWidget;
}

void TvsQNotifyDialog::popup(const QString& pText, bool pStays)
{
  // A notice that stays takes the click on its Close button.
  if (pStays != mStays) {
    hide();
    setWindowFlags(pStays ? Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint : shortLivedFlags());
  }
  mStays = pStays;
  mUi->mCloseButton->setVisible(pStays);
  mUi->mNotificationText->setText(pText);
  if (QWidget* owner = parentWidget()) {
    QPoint corner = owner->mapToGlobal(owner->rect().topRight()) + QPoint(-3, 3);
    // Below the widget it must leave visible (the editors' tabs), when that one shows.
    if (mKeepClearOf != nullptr && mKeepClearOf->isVisible())
      corner.setY(std::max(corner.y(), mKeepClearOf->mapToGlobal(mKeepClearOf->rect().bottomLeft()).y() + 1 + 3));
    QRect frame = geometry();
    frame.moveTopRight(corner);
    frame = clearOfModalWindow(frame);
    setGeometry(frame);
  }
  if (mTimerId != 0)
    killTimer(mTimerId);
  mTimerId = 0;
  show();
  if (!pStays)
    mTimerId = startTimer(5000, Qt::CoarseTimer);
}

QRect TvsQNotifyDialog::clearOfModalWindow(const QRect& pFrame) const
{
  // A dialog the author answers (the modal one) blocks the notice, which cannot take a click
  // meanwhile: laid over it, it hid the dialog's own buttons. It goes below the dialog, or
  // above where the screen has no room below.
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || modal == this || !modal->isVisible() || !modal->frameGeometry().intersects(pFrame))
    return pFrame;
  const QRect dialog = modal->frameGeometry();
  const QScreen* screen = modal->screen();
  const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
  QRect frame = pFrame;
  frame.moveTop(dialog.bottom() + 1 + 3);
  if (room.isValid() && frame.bottom() > room.bottom()) {
    frame.moveBottom(dialog.top() - 1 - 3);
    if (frame.top() < room.top())
      return pFrame;
  }
  return frame;
}

void TvsQNotifyDialog::timerEvent(QTimerEvent* event)
{
  if (event->timerId() != mTimerId || mTimerId == 0)
    return;
  hide();
  killTimer(mTimerId);
  mTimerId = 0;
}
