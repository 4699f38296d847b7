#include "EditionToolsCommon/TvsQCheckableItem.h"

#include "EditionToolsCommon/TvsQMetadataWidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace Ui {

class TvsQCheckableItem
{
public:
  void setupUi(QWidget* form)
  {
    form->setObjectName(QStringLiteral("TvsQCheckableItem"));
    form->resize(400, 41);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    mItemLabel = new QLabel(form);
    mItemLabel->setObjectName(QStringLiteral("mItemLabel"));
    gridLayout->addWidget(mItemLabel, 0, 0);
    mIconButton = new QPushButton(form);
    mIconButton->setObjectName(QStringLiteral("mIconButton"));
    mIconButton->setMaximumSize(24, 24);
    gridLayout->addWidget(mIconButton, 0, 1);
    mDeleteButton = new QPushButton(form);
    mDeleteButton->setObjectName(QStringLiteral("mDeleteButton"));
    mDeleteButton->setCheckable(true);
    mDeleteButton->setMaximumSize(24, 24);
    gridLayout->addWidget(mDeleteButton, 0, 2);
    retranslateUi(form);
  }

  void retranslateUi(QWidget* form)
  {
    form->setWindowTitle(QCoreApplication::translate("TvsQCheckableItem", "Form"));
    mItemLabel->setText(QCoreApplication::translate("TvsQCheckableItem", "TextLabel"));
  }

  QGridLayout* gridLayout;
  QLabel* mItemLabel;
  QPushButton* mIconButton;
  QPushButton* mDeleteButton;
};

} // namespace Ui

using namespace Talvessa;

namespace {

const char* const cTransparentButton = "background-color: rgba(255, 255, 255, 0);";

} // namespace

TvsQCheckableItem::TvsQCheckableItem(const QString& pName, QWidget* parent)
  : QWidget(parent)
  , mUi(new Ui::TvsQCheckableItem)
  , mMetadataWidget(qobject_cast<TvsQMetadataWidget*>(parent))
  , mListWidgetItem(nullptr)
  , mName(pName)
  , mChecked(false)
{
  mUi->setupUi(this);
  mUi->mItemLabel->setText(pName);
  mUi->mIconButton->setStyleSheet(QLatin1String(cTransparentButton));
  mUi->mDeleteButton->setStyleSheet(QLatin1String(cTransparentButton));
  mUi->mDeleteButton->hide();
  mUi->mDeleteButton->setIcon(QIcon(QStringLiteral(":/Talvessa/DeleteIcon")));
  connect(mUi->mDeleteButton, &QPushButton::clicked, this, &TvsQCheckableItem::removeItemSlot);
  if (mMetadataWidget != nullptr) {
    connect(this, &TvsQCheckableItem::removeItemRequested, mMetadataWidget, &TvsQMetadataWidget::removeEntrySlot);
    connect(this, &TvsQCheckableItem::itemChecked, mMetadataWidget, &TvsQMetadataWidget::checkedItemSlot);
  }
}

TvsQCheckableItem::~TvsQCheckableItem()
{
  delete mUi;
}

QString TvsQCheckableItem::getName() const
{
  return mName;
}

void TvsQCheckableItem::setName(const QString& name)
{
  mName = name;
  mUi->mItemLabel->setText(name);
}

bool TvsQCheckableItem::isChecked() const
{
  return mChecked;
}

void TvsQCheckableItem::setCheckedState(bool state)
{
  mUi->mIconButton->setIcon(state ? QIcon(QStringLiteral(":/Talvessa/TickIcon")) : QIcon());
  mChecked = state;
}

void TvsQCheckableItem::setListWidgetItem(QListWidgetItem* item)
{
  if (item != nullptr)
    mListWidgetItem = item;
}

QListWidgetItem* TvsQCheckableItem::getListWidgetItem() const
{
  return mListWidgetItem;
}

void TvsQCheckableItem::removeItemSlot()
{
  emit removeItemRequested(this);
}

void TvsQCheckableItem::enterEvent(QEvent* event)
{
  mUi->mDeleteButton->show();
  QWidget::enterEvent(event);
}

void TvsQCheckableItem::leaveEvent(QEvent* event)
{
  mUi->mDeleteButton->hide();
  QWidget::leaveEvent(event);
}

void TvsQCheckableItem::mouseReleaseEvent(QMouseEvent* event)
{
  const bool wasChecked = mChecked;
  if (wasChecked) {
    mUi->mIconButton->setIcon(QIcon());
  } else {
    mUi->mIconButton->setIcon(QIcon(QStringLiteral(":/Talvessa/TickIcon")));
    emit itemChecked(this);
  }
  mChecked = !wasChecked;
  QWidget::mouseReleaseEvent(event);
}
