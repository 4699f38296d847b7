#include "EditionToolsCommon/TvsQNotifyDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimerEvent>

namespace Ui {

class TvsQNotifyDialog
{
public:
  void setupUi(QDialog* form)
  {
    form->setObjectName(QStringLiteral("TvsQNotifyDialog"));
    form->resize(385, 175);
    form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0);
    mNotificationText = new QLabel(form);
    mNotificationText->setObjectName(QStringLiteral("mNotificationText"));
    mNotificationText->setMinimumWidth(16);
    mNotificationText->setBaseSize(100, 400);
    mNotificationText->setWordWrap(true);
    mNotificationText->setTextInteractionFlags(Qt::NoTextInteraction);
    gridLayout->addWidget(mNotificationText, 1, 0);
    gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    mCloseButton = new QPushButton(form);
    mCloseButton->setObjectName(QStringLiteral("mCloseButton"));
    mCloseButton->setText(QCoreApplication::translate("TvsQNotifyDialog", "Close"));
    gridLayout->addWidget(mCloseButton, 3, 0, Qt::AlignRight);
    form->setWindowTitle(QCoreApplication::translate("TvsQNotifyDialog", "Dialog"));
  }

  QGridLayout* gridLayout;
  QLabel* mNotificationText;
  QPushButton* mCloseButton;
};

} // namespace Ui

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
