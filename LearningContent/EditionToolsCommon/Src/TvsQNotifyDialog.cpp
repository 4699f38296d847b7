#include "EditionToolsCommon/TvsQNotifyDialog.h"

#include "ui_TvsQNotifyDialog.h"

#include <QPushButton>
#include <QTimerEvent>

using namespace Talvessa;

TvsQNotifyDialog::TvsQNotifyDialog(QWidget* parent)
  : QDialog(parent)
  , mUi(new Ui::TvsQNotifyDialog)
  , mTimerId(0)
{
  mUi->setupUi(this);
  setWindowFlags(Qt::Popup);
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

void TvsQNotifyDialog::popup(const QString& pText, bool pStays)
{
  // A notice that stays must not vanish at the first click elsewhere, as a popup does.
  if (pStays != mStays) {
    hide();
    setWindowFlags(pStays ? Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint : Qt::Popup);
  }
  mStays = pStays;
  mUi->mCloseButton->setVisible(pStays);
  mUi->mNotificationText->setText(pText);
  if (QWidget* owner = parentWidget()) {
    const QPoint corner = owner->mapToGlobal(owner->rect().topRight()) + QPoint(-3, 3);
    QRect frame = geometry();
    frame.moveTopRight(corner);
    setGeometry(frame);
  }
  if (mTimerId != 0)
    killTimer(mTimerId);
  mTimerId = 0;
  show();
  if (!pStays)
    mTimerId = startTimer(5000, Qt::CoarseTimer);
}

void TvsQNotifyDialog::timerEvent(QTimerEvent* event)
{
  if (event->timerId() != mTimerId || mTimerId == 0)
    return;
  hide();
  killTimer(mTimerId);
  mTimerId = 0;
}
