#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"

#include "ui_TvsQDataElementListItemWidget.h"

#include "Core/TvsQDataElement.h"

#include <QPushButton>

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
    mUi->mEducationalLevelButton->setText(TvsQMetadataWidget::displayText(level));
    mUi->mEducationalLevelButton->show();
  }
  const QStringList types = element->getTypeOfContent();
  if (!types.isEmpty()) {
    mUi->mTypeContentButton->setText(TvsQMetadataWidget::displayText(types.first()));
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
