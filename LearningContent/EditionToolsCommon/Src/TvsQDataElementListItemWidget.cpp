#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"

#include "Core/TvsQDataElement.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Ui {

class TvsQDataElementListItemWidget
{
public:
  void setupUi(QWidget* form)
  {
    form->setObjectName(QStringLiteral("TvsQDataElementListItemWidget"));
    form->resize(481, 103);
    form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(2, 2, 2, 2);
    mGroupBox = new QGroupBox(form);
    mGroupBox->setObjectName(QStringLiteral("mGroupBox"));
    horizontalLayout = new QHBoxLayout(mGroupBox);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(2, 0, 2, 0);
    mNameLabel = new QLabel(mGroupBox);
    mNameLabel->setObjectName(QStringLiteral("mNameLabel"));
    mNameLabel->setFixedHeight(40);
    horizontalLayout->addWidget(mNameLabel);
    horizontalLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    mTypeContentButton = new QPushButton(mGroupBox);
    mTypeContentButton->setObjectName(QStringLiteral("mTypeContentButton"));
    mTypeContentButton->setAutoFillBackground(true);
    horizontalLayout->addWidget(mTypeContentButton);
    mEducationalLevelButton = new QPushButton(mGroupBox);
    mEducationalLevelButton->setObjectName(QStringLiteral("mEducationalLevelButton"));
    mEducationalLevelButton->setAutoFillBackground(true);
    horizontalLayout->addWidget(mEducationalLevelButton);
    mButton = new QPushButton(mGroupBox);
    mButton->setObjectName(QStringLiteral("mButton"));
    mButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
    mButton->setFixedHeight(40);
    horizontalLayout->addWidget(mButton);
    verticalLayout->addWidget(mGroupBox);
    mTypeContentButton->setText(QCoreApplication::translate("TvsQDataElementListItemWidget", "PushButton"));
    mEducationalLevelButton->setText(QCoreApplication::translate("TvsQDataElementListItemWidget", "PushButton"));
    mButton->setText(QCoreApplication::translate("TvsQDataElementListItemWidget", "TODO"));
  }

  QVBoxLayout* verticalLayout;
  QGroupBox* mGroupBox;
  QHBoxLayout* horizontalLayout;
  QLabel* mNameLabel;
  QPushButton* mTypeContentButton;
  QPushButton* mEducationalLevelButton;
  QPushButton* mButton;
};

} // namespace Ui

using namespace Talvessa;

TvsQDataElementListItemWidget::TvsQDataElementListItemWidget(const TvsQDataElement* pElement, QWidget* parent)
  : QWidget(parent)
  , mUi(new Ui::TvsQDataElementListItemWidget)
  , mElement(pElement)
{
  mUi->setupUi(this);
  showElement(pElement);
  mUi->mButton->hide();
  connect(mUi->mButton, &QPushButton::clicked, this, &TvsQDataElementListItemWidget::buttonClickedSlot);
}

TvsQDataElementListItemWidget::~TvsQDataElementListItemWidget()
{
  delete mUi;
}

QString TvsQDataElementListItemWidget::getDisplayedLabel() const
{
  return mUi->mNameLabel->text();
}

QStringList TvsQDataElementListItemWidget::getLanguages() const
{
  return mElement != nullptr ? mElement->getLanguages() : QStringList();
}

QStringList TvsQDataElementListItemWidget::getTypeOfContent() const
{
  return mElement != nullptr ? mElement->getTypeOfContent() : QStringList();
}

QString TvsQDataElementListItemWidget::getEducationalLevel() const
{
  return mElement != nullptr ? mElement->getEducationalLevel() : QString();
}

void TvsQDataElementListItemWidget::setButtonCaption(const QString& text)
{
  mUi->mButton->setText(text);
}

void TvsQDataElementListItemWidget::showElement(const TvsQDataElement* pElement)
{
  mUi->mNameLabel->setText(pElement != nullptr ? pElement->getName() : QString());
  setTags(pElement);
}

void TvsQDataElementListItemWidget::setButtonTooltip(const QString& text)
{
  mUi->mButton->setToolTip(text);
}

void TvsQDataElementListItemWidget::buttonClickedSlot()
{
  emit selected(this, mElement);
}

void TvsQDataElementListItemWidget::setTags(const TvsQDataElement* element)
{
  mUi->mEducationalLevelButton->hide();
  mUi->mTypeContentButton->hide();
  if (element == nullptr)
    return;
  const QString level = element->getEducationalLevel();
  if (!level.isEmpty()) {
    mUi->mEducationalLevelButton->setText(level);
    mUi->mEducationalLevelButton->show();
  }
  const QStringList types = element->getTypeOfContent();
  if (!types.isEmpty()) {
    mUi->mTypeContentButton->setText(types.first());
    mUi->mTypeContentButton->show();
  }
}

void TvsQDataElementListItemWidget::enterEvent(QEvent* event)
{
  QWidget::enterEvent(event);
  mUi->mButton->show();
}

void TvsQDataElementListItemWidget::leaveEvent(QEvent* event)
{
  QWidget::leaveEvent(event);
  mUi->mButton->hide();
}
