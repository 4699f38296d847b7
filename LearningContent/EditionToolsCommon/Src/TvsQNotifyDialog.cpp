#include "EditionToolsCommon/TvsQNotifyDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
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
    form->setWindowTitle(QCoreApplication::translate("TvsQNotifyDialog", "Dialog"));
  }

  QGridLayout* gridLayout;
  QLabel* mNotificationText;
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
}

TvsQNotifyDialog::~TvsQNotifyDialog()
{
  delete mUi;
}

void TvsQNotifyDialog::popup(const QString& pText)
{
  mUi->mNotificationText->setText(pText);
  if (QWidget* owner = parentWidget()) {
    const QPoint corner = owner->mapToGlobal(owner->rect().topRight()) + QPoint(-3, 3);
    QRect frame = geometry();
    frame.moveTopRight(corner);
    setGeometry(frame);
  }
  if (mTimerId != 0)
    killTimer(mTimerId);
  show();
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
