#include "EditionToolsCommon/TvsQDataElementListItemWidget.h"
#include "EditionToolsCommon/TvsQMetadataWidget.h"
#include "EditionToolsCommon/TvsViewFitting.h"

#include "ui_TvsQDataElementListItemWidget.h"

#include "Core/TvsQDataElement.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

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
  return mName;
}

void TvsQDataElementListItemWidget::setNameWidth(int width)
{
  mNameWidth = std::max(0, width);
  QLabel* label = mUi->mNameLabel;
  const int margins = nameWidth() - label->fontMetrics().horizontalAdvance(mName);
  const bool shortened = mNameWidth > 0 && nameWidth() > mNameWidth;
  label->setText(shortened ? label->fontMetrics().elidedText(mName, Qt::ElideRight, mNameWidth - margins) : mName);
  label->setToolTip(shortened ? mName : QString());
  // Measured at once with the name it now shows, even while not shown.
  dropLayoutSizes(label, this);
}

int TvsQDataElementListItemWidget::nameWidth() const
{
  // The label's own hint is of the text it shows: the whole name is measured with its margins.
  QLabel* label = mUi->mNameLabel;
  const int shown = label->fontMetrics().horizontalAdvance(label->text());
  return label->sizeHint().width() - shown + label->fontMetrics().horizontalAdvance(mName);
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
  mName = pElement != nullptr ? pElement->getName() : QString();
  setNameWidth(mNameWidth);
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
